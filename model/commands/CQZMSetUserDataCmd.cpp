// The set-user-data command: the user name and the saved-login flag into the
// model preference data of the session workspace.
#include <exception>

#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IBoolData.h"
#include "IQZMPrefData.h"
#include "IStringData.h"
#include "QZCommandSupport.h"

class CQZMSetUserDataCmd : public Command {
 public:
  explicit CQZMSetUserDataCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    // The only command that writes no log line: the user name stays out of it.
    try {
      InterfacePtr<IStringData> userName(this, IID_ISTRINGDATA);
      InterfacePtr<IBoolData> savedLogin(this, IID_IBOOLDATA);
      InterfacePtr<IQZMPrefData> prefs(qzcommands::WorkspaceData<IQZMPrefData>());
      if (userName && savedLogin && prefs) {
        prefs->SetUsername(userName->Get());
        prefs->SetSavedLoginFlag(savedLogin->Get());
        return;
      }
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
};

CREATE_PMINTERFACE(CQZMSetUserDataCmd, kQZMSetUserDataCmdImpl)
