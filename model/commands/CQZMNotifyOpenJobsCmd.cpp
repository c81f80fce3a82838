// Tells the workspace's observers which jobs to open, once the command that
// made them (a creation, check-in or download) has finished.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IQZMIntData.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"

class CQZMNotifyOpenJobsCmd : public Command {
 public:
  explicit CQZMNotifyOpenJobsCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IStringData> keys(this, IID_IQZMBROADCASTJOBIDSDATA);
    InterfacePtr<IQZMIntData> protocol(this, IID_IQZMOPENJOBSPROTOCOLDATA);
    if (!keys || !protocol) return;
    // The command's own copy: it outlives every observer's call.
    PMString joined = keys->Get();
    qzcommands::NotifyWorkspace(PMIID(static_cast<uint32>(protocol->Get())), &joined);
  }
};

CREATE_PMINTERFACE(CQZMNotifyOpenJobsCmd, kQZMNotifyOpenJobsCmdImpl)
