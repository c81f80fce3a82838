// The command that asks a jobs panel, once the command queue runs it, to
// select the jobs an upload made or changed. The panel's boss is held by the
// command's observer data (its code is the protocol to tell), as for the
// notify-observer command: a panel boss has no place in a database.
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "IQZMNotifyObserverData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "QZMReportCommandIDs.h"
#include "QZNotifySelectJobs.h"

class QZNotifySelectJobsCmd : public Command {
 public:
  explicit QZNotifySelectJobsCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {}

  void DoNotify() override {
    InterfacePtr<IQZMNotifyObserverData> target(this, IID_IQZMNOTIFYOBSERVERDATA);
    InterfacePtr<IStringData> jobIDs(this, IID_IQZMBROADCASTJOBIDSDATA);
    if (!target || !target->GetTarget() || !jobIDs) return;
    InterfacePtr<ISubject> subject(target->GetTarget(), IID_ISUBJECT);
    if (!subject) return;
    PMString joined = jobIDs->Get();
    // The change is the class of the boss told; the text stays this command's.
    subject->Change(GetBossClass(target->GetTarget()), PMIID(static_cast<uint32>(target->GetCode())), &joined);
  }
};

CREATE_PMINTERFACE(QZNotifySelectJobsCmd, kQZMNotifySelectJobsCmdImpl)


bool QZNotifySelectJobs::Schedule(const PMString& joinedJobIDs, IPMUnknown* target) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMNotifySelectJobsCmdBoss));
  InterfacePtr<IQZMNotifyObserverData> targetData(cmd, IID_IQZMNOTIFYOBSERVERDATA);
  InterfacePtr<IStringData> ids(cmd, IID_IQZMBROADCASTJOBIDSDATA);
  if (!cmd || !targetData || !ids) return false;
  ids->Set(joinedJobIDs);
  targetData->Set(static_cast<int32>(kQZMSelectJobsMsg.Get()), target);
  cmd->SetUndoability(ICommand::kRegularUndo);
  return CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority) == kSuccess;
}
