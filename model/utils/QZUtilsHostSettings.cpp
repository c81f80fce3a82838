// The host's workspace settings the model reads and sets: the display setting
// of the session workspace and the boolean workspace preference, which every
// document's workspace carries as well.
#include "CmdUtils.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IUIDData.h"
#include "IHostSettings.h"
#include "ModelLog.h"
#include "QZModelCommands.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

InterfacePtr<IDisplaySetting> DisplaySettings() {
  return QueryWorkspaceData<IDisplaySetting>(IID_IDISPLAYSETTING);
}

// The document's own workspace, or the session's without a document; the
// invalid reference stands for the session's.
UIDRef WorkspaceRef(IPMUnknown* document) {
  InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
  IDataBase* db = doc ? doc->GetDocDataBase() : nullptr;
  return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
}

InterfacePtr<IWorkspaceBoolPref> WorkspacePref(IPMUnknown* document) {
  if (document) return InterfacePtr<IWorkspaceBoolPref>(document, IID_IWORKSPACEBOOLPREF);
  return QueryWorkspaceData<IWorkspaceBoolPref>(IID_IWORKSPACEBOOLPREF);
}

}  // namespace

bool16 QZUtils::IsHighQualityDisplay() {
  InterfacePtr<IDisplaySetting> display(DisplaySettings());
  const bool16 high =
      display && display->GetActiveDisplaySetID() == IDisplaySetting::kHighQuality ? kTrue : kFalse;
  ModelLogInfo(ClassName(), "IsHighQualityDisplay", GetBoolAsString(high));
  return high;
}

int32 QZUtils::GetAppPreferenceValue() {
  InterfacePtr<IDisplaySetting> display(DisplaySettings());
  return display ? display->GetActiveDisplaySetID() : 0;
}

void QZUtils::SetActiveDisplaySetID(int32 id) { QZModelCommands::SetActiveDisplaySetID(id); }

bool16 QZUtils::GetLayoutFlag(IPMUnknown* document) {
  InterfacePtr<IWorkspaceBoolPref> pref(WorkspacePref(document));
  return pref ? pref->Get() : kFalse;
}

ErrorCode QZUtils::SetWorkspacePreferenceFlag(IPMUnknown* document, int16 value) {
  if (!WorkspacePref(document)) return kFailure;
  const UIDRef workspace = WorkspaceRef(document);
  // A document that names no workspace must not set the session's instead.
  if (document && workspace == kInvalidUIDRef) return kFailure;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSetWorkspaceBoolPrefCmdBoss));
  if (!command) return kFailure;
  InterfacePtr<IBoolData> flag(command.get(), IID_IBOOLDATA);
  InterfacePtr<IUIDData> target(command.get(), IID_IUIDDATA);
  if (!flag || !target) return kFailure;
  flag->Set(value ? kTrue : kFalse);
  target->Set(workspace);
  return CmdUtils::ProcessCommand(command.get());
}
