// The workspace's display setting, set inside a command so that the page
// previews made around it see the setting they asked for.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IHostSettings.h"
#include "IQZMIntData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMObserverIDs.h"

// Copies the ID held in the command's own integer data into the workspace's display setting, and
// leaves the setting alone when either is absent. The boss table registered below joins the
// command to that data.
class CQZMSetActiveDisplaysetIDCmd : public Command {
 public:
  explicit CQZMSetActiveDisplaysetIDCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IQZMIntData> id(this, IID_IQZMDISPLAYSETIDDATA);
    if (!id) return;
    if (InterfacePtr<IDisplaySetting> display = qzcommands::WorkspaceData<IDisplaySetting>(IID_IDISPLAYSETTING))
      display->SetActiveDisplaySetID(id->Get());
  }
};
CREATE_PMINTERFACE(CQZMSetActiveDisplaysetIDCmd, kQZMSetActiveDisplaysetIDCmdImpl)

namespace {
// The constant exists for its initialiser: the lambda registers the boss during static
// initialisation, with no explicit call.
const bool gSetActiveDisplaysetIDBossRegistered = [] {
  // Do looks up its ID under IID_IQZMDISPLAYSETIDDATA, so without that entry it would return
  // early.
  ComponentRegistry::RegisterBossTable("QuzaraModel", {{kQZMSetActiveDisplaysetIDCmdBoss,
                                                        "kQZMSetActiveDisplaysetIDCmdBoss",
                                                        {{IID_ICOMMAND, kQZMSetActiveDisplaysetIDCmdImpl},
                                                         {IID_IQZMDISPLAYSETIDDATA, kQZMIntDataImpl}}}});
  return true;
}();
}  // namespace
