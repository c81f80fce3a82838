// The command that asks the open job dialogs to close: run from the command
// queue after the failure handler that asked for it has returned, so no
// dialog closes under the handler still using it.
#include "Command.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "ISession.h"
#include "IStringData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "QZUIID.h"

namespace {
class CQZUICloseDialogCommand : public Command {
 public:
  explicit CQZUICloseDialogCommand(IPMUnknown* boss) : Command(boss) {}

  void Do() override {}

  void DoNotify() override {
    InterfacePtr<IStringData> name(this, IID_IQZUICLOSEDIALOGNAME);
    PMString jobID = name ? name->Get() : PMString();
    jobID.SetTranslatable(kFalse);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
    if (subject) subject->Change(ClassID(kQZUICloseDialogMsg.Get()), kQZUICloseDialogMsg, &jobID);
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUICloseDialogCommand, kQZUICloseDialogCmdImpl)
