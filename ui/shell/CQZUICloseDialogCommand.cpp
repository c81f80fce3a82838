// The command that asks the open job dialogs to close: run from the command
// queue after the failure handler that asked for it has returned, so no
// dialog closes under the handler still using it.
#include "Command.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IStringData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
class CQZUICloseDialogCommand : public Command {
 public:
  explicit CQZUICloseDialogCommand(IPMUnknown* boss) : Command(boss) {}

  void Do() override {}

  bool16 IsNameRequired() const override { return kFalse; }
  bool16 LowMemIsOK() const override { return kFalse; }

  // The dialogs watch the subject of the command's first item: the
  // workspace, which NotifyCloseDialog names. Receivers that want the text
  // read it from the sender's string data.
  void DoNotify() override {
    QZUIUtils::LogInfo("CQZUICloseDialogCommand", "DoNotify", PMString());
    const UIDList* items = GetItemList();
    if (!items || items->Length() == 0) return;
    InterfacePtr<ISubject> subject = InstantiateInterface<ISubject>(items->GetRef(0), IID_ISUBJECT);
    InterfacePtr<IStringData> name(this, IID_IQZUICLOSEDIALOGNAME);
    if (subject && name) subject->Change(kQZUICloseDialogCmdBoss, kQZUICloseDialogMsg, this);
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUICloseDialogCommand, kQZUICloseDialogCmdImpl)
