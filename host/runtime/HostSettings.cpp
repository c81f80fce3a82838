// The display setting and the boolean workspace preference, with the command
// that sets the preference.
#include "Command.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "IBoolData.h"
#include "IHostSettings.h"
#include "ISession.h"
#include "IUIDData.h"

namespace {

// Puts two values on bosses and registers them, along with a command boss, in the "Host" table.
// The display set ID is a plain field, read and written directly. The boolean can also be set by
// the command, which takes the new value and the target from data interfaces on its own boss,
// finds the preference there and calls its Set.
class DisplaySetting : public CPMUnknown<IDisplaySetting> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetActiveDisplaySetID() const override { return fID; }
  void SetActiveDisplaySetID(int32 id) override { fID = id; }

 private:
  int32 fID = kTypical;
};
CREATE_PMINTERFACE(DisplaySetting, kDisplaySettingImpl)

class WorkspaceBoolPref : public CPMUnknown<IWorkspaceBoolPref> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 Get() const override { return fValue ? kTrue : kFalse; }
  void Set(bool16 value) override {
    // Anything but kFalse is stored as true, so after Set(2) Get returns kTrue.
    fValue = value != kFalse;
    // On a document it is a change of the document.
    HostDocs::Touch(GetBoss());
  }

 private:
  bool fValue = false;
};
CREATE_PMINTERFACE(WorkspaceBoolPref, kWorkspaceBoolPrefImpl)

class SetWorkspaceBoolPrefCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IBoolData> value(GetBoss(), IID_IBOOLDATA);
    InterfacePtr<IUIDData> target(GetBoss(), IID_IUIDDATA);
    InterfacePtr<IWorkspaceBoolPref> pref;
    // A target left at kInvalidUIDRef means the session's workspace; any other reference names the
    // object whose preference is set.
    if (target && target->GetRef() == kInvalidUIDRef) {
      InterfacePtr<IWorkspace> workspace(GetExecutionContextSession() ? GetExecutionContextSession()->QueryWorkspace()
                                                                       : nullptr);
      pref = InterfacePtr<IWorkspaceBoolPref>(workspace.get(), IID_IWORKSPACEBOOLPREF);
    } else if (target) {
      pref = InstantiateInterface<IWorkspaceBoolPref>(target->GetRef());
    }
    // A missing target interface, session or workspace also ends here, with pref still empty and
    // nothing changed.
    if (!value || !pref) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    pref->Set(value->Get());
  }
};
CREATE_PMINTERFACE(SetWorkspaceBoolPrefCmd, kSetWorkspaceBoolPrefCmdImpl)

const bool gSettingsBossesRegistered = [] {
  // HostSession.cpp registers kWorkspaceBoss too, with other interfaces; the command relies on
  // finding the preference on that same boss.
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kWorkspaceBoss,
                   "kWorkspaceBoss",
                   {{IID_IDISPLAYSETTING, kDisplaySettingImpl}, {IID_IWORKSPACEBOOLPREF, kWorkspaceBoolPrefImpl}}},
                  {kSetWorkspaceBoolPrefCmdBoss,
                   "kSetWorkspaceBoolPrefCmdBoss",
                   {{IID_ICOMMAND, kSetWorkspaceBoolPrefCmdImpl},
                    {IID_IBOOLDATA, kBoolDataImpl},
                    {IID_IUIDDATA, kUIDDataImpl}}},
              });
  return true;
}();

}  // namespace
