// The set-server command: writes the server's base URL and region name into
// the model preference data of the session workspace.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IQZMPrefData.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"

class CQZMSetServerCmd : public Command {
 public:
  explicit CQZMSetServerCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      if (Write()) return;
    } catch (const std::exception& e) {
      // A command that failed inside must not let its caller log "Success".
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }

 private:
  bool Write() {
    InterfacePtr<IStringData> server(this, IID_ISTRINGDATA);
    if (!server) return false;
    InterfacePtr<IQZMPrefData> prefs(qzcommands::WorkspaceData<IQZMPrefData>());
    if (!prefs) return false;
    prefs->SetServerURL(server->Get());
    InterfacePtr<IStringData> region(this, IID_IQZREGIONSTRINGDATA);
    if (!region) return false;
    prefs->SetRegionName(region->Get());
    return true;
  }
};

CREATE_PMINTERFACE(CQZMSetServerCmd, kQZMSetServerCmdImpl)
