// Asks the UI to check jobs out again (a layout that a check-in process
// checked out once more), from the command queue: the process's idle task
// never calls into the UI itself.
#include <exception>
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMNotificationIDs.h"

class CQZMNotifyCheckOutJobCmd : public Command {
 public:
  explicit CQZMNotifyCheckOutJobCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    try {
      InterfacePtr<IStringData> jobIDs(this, IID_IQZMBROADCASTJOBIDSDATA);
      if (!jobIDs) return;
      PMString joined = jobIDs->Get();
      qzcommands::NotifyWorkspace(kQZMCheckOutJobMsg, &joined);
    } catch (const std::exception& e) {
      if (InterfacePtr<IQZUtils> utils = qzcommands::Utils()) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMNotifyCheckOutJobCmd, kQZMNotifyCheckOutJobCmdImpl)
