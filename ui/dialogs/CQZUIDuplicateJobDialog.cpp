// The duplicate dialogs (with and without the children question): the label
// says what will be copied; OK copies the jobs the user may duplicate with
// their children, the second button the selected jobs alone.
#include "CDialogObserver.h"
#include "CGenericJobDialogController.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "QZJobDialogOwner.h"
#include "QZJobDialogRules.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "WidgetIDs.h"

namespace {

// Both answers to the duplicate dialogs end in CJobsUIUtils::DuplicateJobs, whose second argument
// is 1 to take the children along and 0 to leave them. The controller builds the label as the
// dialog opens and, on OK, copies the panel's GetJobsToDuplicate list. The observer listens to the
// second button, copies the panel's selected jobs and closes the dialog itself. Each handler asks
// the panel for its jobs again at the press, so nothing is carried over from the label.
class CQZUIDuplicateJobDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo("CQZUIDuplicateJobDialogController", "InitializeDialogFields", "");
    SetTextControlData(kQZUIDuplicateJobLabelWidgetID, BuildMessageString(), kTrue);
  }

  // kInvalidWidgetID means that no widget is at fault, so OK goes on to ApplyDialogFields.
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::RunWriteWithRetry("0x1aa100kQZUIDuplicateNotSentMsgKey", [this] {
      QZUIUtils::LogInfo("CQZUIDuplicateJobDialogController", "ApplyDialogFields", "");
      // Panel, job list and controller are fetched inside the lambda, so a repeated run works with
      // what they are then.
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      const K2Vector<PMString> jobs = panel ? panel->GetJobsToDuplicate() : K2Vector<PMString>();
      InterfacePtr<IQZJobsController> controller(QueryJobController());
      CJobsUIUtils::DuplicateJobs(jobs, 1, PMString(), controller);
    });
  }

 private:
  PMString BuildMessageString() {
    InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
    const K2Vector<PMString> jobs = panel ? panel->GetJobsToDuplicate() : K2Vector<PMString>();
    InterfacePtr<IQZJobsController> controller(QueryJobController());
    const bool children = CJobsUIUtils::IsHavingChildren(jobs, controller) != kFalse;
    PMString name;
    // Only a single job without children is named. One job with children, or three jobs, leaves
    // the name empty and the label goes by the count and the children flag. The size test also
    // guards jobs[0].
    if (!children && jobs.size() == 1) {
      InterfacePtr<IQZJobsModel> model(QueryJobModel());
      name = CJobsUIUtils::GetJobName(model, jobs[0]);
    }
    return QZJobDialogRules::DuplicateLabel(static_cast<int32>(jobs.size()), children, name);
  }
};

class CQZUIDuplicateJobDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIDuplicateWithoutChildrenButtonWidgetID, IID_IBOOLEANCONTROLDATA);
  }
  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kQZUIDuplicateWithoutChildrenButtonWidgetID, IID_IBOOLEANCONTROLDATA);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (protocol != IID_IBOOLEANCONTROLDATA || WidgetOf(theSubject) != kQZUIDuplicateWithoutChildrenButtonWidgetID)
      return;
    IControlView* owner = QZJobDialogOwner(this);
    InterfacePtr<IJobsPanelController> panel(owner, IID_IJOBSPANELCONTROLLER);
    if (!panel) return;
    InterfacePtr<IQZJobsController> controller(owner, IID_IQZJOBSCONTROLLER);
    const K2Vector<PMString> jobs = panel->GetSelectedJobs(0, 1);
    // Told as the OK button's duplicate is, whatever the answer came to.
    QZUIUtils::RunWriteWithRetry("0x1aa100kQZUIDuplicateNotSentMsgKey",
                                 [&] { CJobsUIUtils::DuplicateJobs(jobs, 0, PMString(), controller); });
    // Closed last, because the owner, and through it the panel and the controller, was reached
    // from this dialog.
    CloseDialog(kFalse);
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIDuplicateJobDialogController, kQZUIDuplicateJobDialogControllerImpl)
CREATE_PMINTERFACE(CQZUIDuplicateJobDialogObserver, kCQZUIDuplicateJobDialogObserverImpl)
