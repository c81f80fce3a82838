#pragma once
// A dialog that closes when the workspace says so (the close-dialog
// message, sent when a logout or a tenant switch ends what the dialog was
// for): its observer attaches once when it opens and detaches when it goes.
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "QZUIID.h"

class QZCloseDialogWatch {
 public:
  void Attach(IObserver* observer) {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
    if (!subject || subject->IsAttached(observer, kQZUICloseDialogMsg)) return;
    subject->AttachObserver(observer, kQZUICloseDialogMsg);
    fWorkspace = subject;
  }
  void Detach(IObserver* observer) {
    if (fWorkspace) fWorkspace->DetachObserver(observer, kQZUICloseDialogMsg);
    fWorkspace = InterfacePtr<ISubject>();
  }
  static bool IsClose(PMIID protocol) { return protocol == kQZUICloseDialogMsg; }

 private:
  InterfacePtr<ISubject> fWorkspace;
};
