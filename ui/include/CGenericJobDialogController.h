#pragma once
// The common base of the controllers of the dialogs that work on jobs: the
// jobs panel a dialog was opened over, the jobs controller that serves it and
// the jobs model behind that controller. The job dialogs, and the shell's
// dialogs that work on jobs, derive from it; it is declared here, among what
// the UI areas offer one another, so the shell need not include the dialogs.
// Each query returns a new reference the caller releases, or nil.
#include "CDialogController.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZMID.h"

class CGenericJobDialogController : public CDialogController {
 public:
  using CDialogController::CDialogController;

  // The owner's jobs controller, else the workspace's; nil when neither has
  // one.
  IQZJobsController* QueryJobController() const {
    if (IControlView* owner = GetOwner())
      if (IPMUnknown* own = owner->QueryInterface(IID_IQZJOBSCONTROLLER)) return static_cast<IQZJobsController*>(own);
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    return workspace ? static_cast<IQZJobsController*>(workspace->QueryInterface(IID_IQZJOBSCONTROLLER)) : nullptr;
  }
  // The owner's panel controller; nil without an owner that is a jobs panel.
  IJobsPanelController* QueryJobPanelController() const {
    IControlView* owner = GetOwner();
    return owner ? static_cast<IJobsPanelController*>(owner->QueryInterface(PMIID(IJobsPanelController::kDefaultIID)))
                 : nullptr;
  }
  // The jobs model on the boss of the jobs controller found above.
  IQZJobsModel* QueryJobModel() const {
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    return controller ? static_cast<IQZJobsModel*>(controller->QueryInterface(IID_IQZJOBSMODEL)) : nullptr;
  }

 protected:
  // The open dialog whose panel carries this controller (borrowed), nil
  // when it is not open.
  IDialog* GetDialog() const {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
    if (!mgr || !panel) return nullptr;
    for (IDialog* dialog : mgr->GetOpenDialogs())
      if (dialog->GetDialogPanel() == panel.get()) return dialog;
    return nullptr;
  }
  // What the dialog was opened over (borrowed), nil for nothing.
  IControlView* GetOwner() const {
    IDialog* dialog = GetDialog();
    return dialog ? dialog->GetOwner() : nullptr;
  }
};
