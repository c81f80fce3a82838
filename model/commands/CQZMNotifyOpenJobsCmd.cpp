// Tells the workspace's observers which jobs to open, once the command that
// made them (a creation, check-in or download) has finished. The joined keys
// live on the command's stack for the length of the change: receivers copy
// what they keep, so nothing is left for anyone to free.
#include <typeinfo>

#include "Command.h"
#include "ComponentModel.h"
#include "IQZMIntData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"

class CQZMNotifyOpenJobsCmd : public Command {
 public:
  explicit CQZMNotifyOpenJobsCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IWorkspace> workspace(qzcommands::Workspace());
    InterfacePtr<IStringData> keys(this, IID_IQZMBROADCASTJOBIDSDATA);
    InterfacePtr<IQZMIntData> protocol(this, IID_IQZMOPENJOBSPROTOCOLDATA);
    if (!workspace || !keys || !protocol) return;
    InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
    if (!subject) return;
    PMString joined = keys->Get();
    subject->Change(kQZMNotifyOpenJobsCmdBoss, PMIID(protocol->Get()), &joined);
  }
};

CREATE_PMINTERFACE(CQZMNotifyOpenJobsCmd, kQZMNotifyOpenJobsCmdImpl)
