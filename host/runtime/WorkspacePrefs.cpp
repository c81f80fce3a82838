/*
 * Holds a display setting and a boolean preference as plain members, and changes the boolean
 * through a command. The boolean is registered on both the workspace and the document boss, the
 * display setting on the workspace alone. The command takes its value and target from data
 * interfaces on its own boss, and PrefOf turns the target into the preference to set.
 */
#include "IWorkspacePrefs.h"

#include "CPMUnknown.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostIDs.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "ISession.h"
#include "IUIDData.h"
#include "InterfacePtr.h"

namespace {

class DisplaySettings : public CPMUnknown<IDisplaySettings> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetDisplaySetting() const override { return fSetting; }
  void SetDisplaySetting(int32 setting) override { fSetting = setting; }

 private:
  int32 fSetting = kTypicalDisplay;
};
CREATE_PMINTERFACE(DisplaySettings, kDisplaySettingsImpl)

class WorkspaceBoolPref : public CPMUnknown<IWorkspaceBoolPref> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 Get() const override { return fValue; }
  void Set(bool16 value) override { fValue = value; }

 private:
  bool16 fValue = kFalse;
};
CREATE_PMINTERFACE(WorkspaceBoolPref, kWorkspaceBoolPrefImpl)

// The preference of the workspace `ref` names; null when it names none.
InterfacePtr<IWorkspaceBoolPref> PrefOf(const UIDRef& ref) {
  // A ref with a database is looked up directly, a document for instance; one without a database
  // means the session's workspace.
  if (ref.GetDataBase()) return InstantiateInterface<IWorkspaceBoolPref>(ref, IID_IWORKSPACEBOOLPREF);
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<IWorkspaceBoolPref>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return InterfacePtr<IWorkspaceBoolPref>(workspace.get(), IID_IWORKSPACEBOOLPREF);
}

class SetWorkspaceBoolPrefCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IBoolData> value(this, IID_IBOOLDATA);
    InterfacePtr<IUIDData> target(this, IID_IUIDDATA);
    // Without target data the preference stays null, so the command fails instead of falling back
    // to the workspace.
    InterfacePtr<IWorkspaceBoolPref> pref(target ? PrefOf(target->GetRef()) : InterfacePtr<IWorkspaceBoolPref>());
    // Failure is reported through the global error code, and no preference has been changed by
    // then.
    if (!value || !pref) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    pref->Set(value->Get());
  }
};
CREATE_PMINTERFACE(SetWorkspaceBoolPrefCmd, kSetWorkspaceBoolPrefCmdImpl)

const bool gWorkspacePrefsRegistered = [] {
  // Runs during static initialization, as the initializer of the constant. The command's boss
  // needs the bool and UID data listed here, because Do queries both from itself.
  ComponentRegistry::RegisterBossTable(
      "Host",
      {
          {kWorkspaceBoss,
           "kWorkspaceBoss",
           {{IID_IDISPLAYSETTINGS, kDisplaySettingsImpl}, {IID_IWORKSPACEBOOLPREF, kWorkspaceBoolPrefImpl}}},
          {kDocBoss, "kDocBoss", {{IID_IWORKSPACEBOOLPREF, kWorkspaceBoolPrefImpl}}},
          {kSetWorkspaceBoolPrefCmdBoss,
           "kSetWorkspaceBoolPrefCmdBoss",
           {{IID_ICOMMAND, kSetWorkspaceBoolPrefCmdImpl},
            {IID_IBOOLDATA, kBoolDataImpl},
            {IID_IUIDDATA, kUIDDataImpl}}},
      });
  return true;
}();

}  // namespace
