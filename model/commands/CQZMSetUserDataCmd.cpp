// The set-user-data command: the user name and the saved-login flag into the
// model preference data of the session workspace.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "IBoolData.h"
#include "IQZMPrefData.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"

class CQZMSetUserDataCmd : public Command {
 public:
  explicit CQZMSetUserDataCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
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
