// The plug-in's start-up and shutdown service: wires the UI into the host
// and the model once the host has loaded its plug-ins, in an order that
// matters (the create-panels command is queued before missing working files
// are restored, and the notification observer exists only once that command
// has run).
#include <exception>

#include "CJobsPanelUtils.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostTools.h"
#include "HostUI.h"
#include "IDataBase.h"
#include "IQZMDocumentUtils.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "IHostApplication.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IResponder.h"
#include "ISession.h"
#include "IHostTextEditing.h"
#include "IStartupShutdownService.h"
#include "IStory.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "QZUICommandInterception.h"
#include "QZUIColumnMenu.h"
#include "QZUIMenus.h"
#include "QZUIStartupShutdown.h"
#include "UtilsBoss.h"
#include "QZUINotificationObserverHold.h"
#include "QZUIUtils.h"

namespace {
const PMString kCQZUIStartupShutdownImplClassName("CQZUIStartupShutdownImpl");
// The command that creates the jobs panels and menus and attaches the
// notification observer.

InterfacePtr<IWorkspace> SessionWorkspace() {
  ISession* session = GetExecutionContextSession();
  return InterfacePtr<IWorkspace>(session ? session->QueryWorkspace() : nullptr);
}

// A panel's layout changed less than the deferred save's delay before the
// host quits (a sort chosen, a column hidden) is saved now: its timer would
// never fire.
void SavePendingPanelLayouts() {
  for (WidgetID id : CJobsPanelUtils::GetPanelIDs()) {
    IControlView* panel = CJobsPanelUtils::GetJobsPanelView(id);
    InterfacePtr<IQZJobGridColumnInfo> columns =
        panel ? InterfacePtr<IQZJobGridColumnInfo>(panel, IID_IQZGRIDCOLUMNINFO) : InterfacePtr<IQZJobGridColumnInfo>();
    if (!columns || !columns->IsSavePending()) continue;
    try {
      columns->SavePanelPreference(kTrue);
    } catch (const std::exception& failure) {
      QZUIUtils::LogError(kCQZUIStartupShutdownImplClassName, "Shutdown", PMString::Verbatim(failure.what()));
    }
  }
}

class CQZUIStartupShutdownImpl : public CPMUnknown<IStartupShutdownService> {
 public:
  using CPMUnknown::CPMUnknown;
  void Startup() override { QZUIStartupShutdown::Startup(this); }
  void Shutdown() override {
    SavePendingPanelLayouts();
    QZUIStartupShutdown::StartStopMouseWatcher(0);
    QZUIStartupShutdown::ListenToLinkedFramePresses(0);
    // Nothing of the plug-in sees the host's commands once it has shut down.
    QZUICommandInterceptorInstall::Remove();
    // The notification observer the create-panels command made.
    QZUINotificationObserverHold::Release();
  }
};

class CQZUIStartupShutdownProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("Quzara UI start-up"); }
  ServiceID GetServiceID() const override { return kStartupShutdownService; }
};
}  // namespace

void QZUIStartupShutdown::Startup(IPMUnknown* serviceBoss) {
  SwitchWorkspacePreferenceOn();
  InstallCommandInterceptor(serviceBoss);
  SetScriptModel();
  // The session starts with the pointer tool.
  if (InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>()) editing->ResetTool(nullptr);
  StartStopMouseWatcher(1);
  ListenToLinkedFramePresses(1);
  QZColumnMenu::Install();
  QZUIMenus::Declare();
  if (SchedulePanelsCommand()) QZUIUtils::CopyMissingFiles();
}

void QZUIStartupShutdown::SwitchWorkspacePreferenceOn() {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils && !utils->GetLayoutFlag(nullptr)) utils->SetWorkspacePreferenceFlag(nullptr, kTrue);
}

// The interceptor is made from its own boss and installed once by the
// interceptor's own installer, which also takes it off again.
void QZUIStartupShutdown::InstallCommandInterceptor(IPMUnknown*) { QZUICommandInterceptorInstall::Install(); }

void QZUIStartupShutdown::SetScriptModel() {
  InterfacePtr<IQZJobsModel> model(CreateObject2<IQZJobsModel>(kQZMScriptJobsModelBoss, IID_IQZJOBSMODEL));
  InterfacePtr<IWorkspace> workspace = SessionWorkspace();
  InterfacePtr<IQZMPrefData> prefs(workspace.get(), PMIID(IQZMPrefData::kDefaultIID));
  // The preference data keeps the model; this reference goes with the call.
  if (model && prefs) prefs->SetScriptJobsModel(model.get());
}

void QZUIStartupShutdown::StartStopMouseWatcher(int16 start) {
  ISession* application = GetExecutionContextSession();
  InterfacePtr<IEventWatcher> watcher(application, IID_IQZUIMOUSEWATCHER);
  if (!watcher) return;
  if (start)
    watcher->StartWatching();
  else
    watcher->StopWatching();
}

void QZUIStartupShutdown::ListenToLinkedFramePresses(int16 start) {
  if (!start) {
    HostTools::SetLinkedFramePressHandler(nullptr);
    return;
  }
  HostTools::SetLinkedFramePressHandler([](const UIDRef& frame) -> bool16 {
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    const PMString jobID = documents ? documents->GetItemLinkJobID(frame) : PMString();
    // Only a story's text comes in with its check-out; a placed picture is
    // left to the host's own words.
    if (jobID.IsEmpty() || !utils || !(utils->IsTextJob(jobID) || utils->IsICMLJob(jobID))) return kFalse;
    // In the companion editor a story the user checked out through this
    // frame, in a layout not opened by its check-out (or not yet taken in),
    // is taken in here and checked out in the host: the caret goes into it.
    if (utils->IsInCopy() && utils->IsICMLJob(jobID) && QZUIUtils::GetCheckedoutState(jobID, frame) == 0) {
      IDataBase* db = frame.GetDataBase();
      const UIDRef link = documents->GetLinkFromItemRef(frame);
      InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(UIDRef(db, db->GetRootUID()));
      if (link.GetDataBase() && stories && stories->AddPlacedStory(link.GetUID()) != kInvalidUID) {
        QZUIUtils::UpdatePlacedICMLState(0, frame);
        const UIDRef story = documents->QueryItemTextModel(frame);
        if (story.GetDataBase() && QZUIUtils::CanCheckinStory(story)) return kTrue;
      }
    }
    HostUI::ShowStatusMessage(PMString("0x1aa100kQZUIPlacedStoryCheckOutKey"));
    return kTrue;
  });
}

bool QZUIStartupShutdown::SchedulePanelsCommand() {
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUINotifyCreatePanelsCmdBoss));
  if (!command) {
    // The plug-in registers the command's boss: only a broken registration
    // comes here, and start-up then stops short of the panels' files.
    QZUIUtils::LogError(kCQZUIStartupShutdownImplClassName, "Startup", "the create-panels command is not registered");
    return false;
  }
  if (!SessionWorkspace()) return false;  // released unscheduled
  // The workspace has no database here: the command finds it through the
  // session, so its item list stays empty.
  command->SetItemList(UIDList());
  command->SetUndoability(ICommand::kRegularUndo);
  CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
  return true;
}

CREATE_PMINTERFACE(CQZUIStartupShutdownImpl, kQZUIStartupShutdownImpl)
CREATE_PMINTERFACE(CQZUIStartupShutdownProvider, kQZUIStartupShutdownProviderImpl)
