// Asks the UI to save a job's working file and upload it, from the command
// queue. Nothing in the model sends it yet; the UI's observer answers it.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMNotificationIDs.h"

class CQZMNotifyInitiateUploadJobCmd : public Command {
 public:
  explicit CQZMNotifyInitiateUploadJobCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      InterfacePtr<IStringData> text(this, IID_ISTRINGDATA);
      if (!text) return;
      PMString copy = text->Get();
      qzcommands::NotifyWorkspace(kQZMInitiateUploadJobMsg, &copy);
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMNotifyInitiateUploadJobCmd, kQZMNotifyInitiateUploadJobCmdImpl)
