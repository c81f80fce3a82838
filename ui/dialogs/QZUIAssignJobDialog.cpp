// The assign dialog: the jobs selected in a jobs panel (those whose status
// lets the user change the assignment) go to one user or group, with an
// optional note and notification, in one request. The assignee is read
// from the row the user picked, so a group named like a user is the group.
#include <exception>
#include <memory>

#include "QZCloseDialogWatch.h"
#include "CDialogObserver.h"
#include "CGenericJobDialogController.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "IDropDownListController.h"
#include "ISubject.h"
#include "QZJobDialogRules.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "WidgetIDs.h"

namespace {

// Compared with the name the drop-down reports as selected, so it has to stay the same text as the
// list's unassigned entry; otherwise the notify box would be enabled with nobody to notify.
const PMString kUnassigned("0x1aa100kUnassignedUserKey");

// A null view is ignored, so callers pass the result of FindWidget straight in.
void QZUIAssignJobDialogEnableWidget(IControlView* view, bool enable) {
  if (!view) return;
  if (enable)
    view->Enable();
  else
    view->Disable();
}

// Keeps one copy of the assignee list from opening to OK: the drop-down is filled from it, and the
// picked row is later looked up in it by position.
class QZUIAssignJobDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  // The order matters: the list is stored before the drop-down is filled from it, and the notify
  // box comes after because it reads the selection just made. Without a panel or a list the
  // widgets are left as they were.
  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::RunWithRetry([this] {
      QZUIUtils::LogInfo("QZUIAssignJobDialogController", "InitializeDialogFields", "");
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!panel) return;
      InterfacePtr<IQZJobsController> controller(QueryJobController());
      std::unique_ptr<CQZAssignmentDataTO> data(CJobsUIUtils::GetAssignedToList(panel->GetJobsToAssign(), controller));
      if (!data) return;
      fAssignmentData = *data;
      PopulateAssignToDropDownList(panel.get());
      InitializeNotifyAsigneeChkBoxState();
      SetTextControlData(kQZUIAssignNoteWidgetID, PMString(), kTrue);
    });
  }

  // Returns the widget that fails, or kInvalidWidgetID when the dialog may be applied. The
  // unassigned entry has a name and so passes; only an empty selection is refused.
  WidgetID ValidateDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo("QZUIAssignJobDialogController", "ValidateDialogFields", "");
    IControlView* dropDown = FindWidget(kQZUIAssignToDropDownWidgetID);
    if (dropDown && QZUIUtils::GetDDSelectedName(dropDown).IsEmpty()) return kQZUIAssignToDropDownWidgetID;
    return kInvalidWidgetID;
  }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::RunWriteWithRetry("0x1aa100kQZUIAssignNotSentMsgKey", [this] {
      QZUIUtils::LogInfo("QZUIAssignJobDialogController", "ApplyDialogFields", "");
      IControlView* dropDown = FindWidget(kQZUIAssignToDropDownWidgetID);
      InterfacePtr<IJobsPanelController> panel(QueryJobPanelController());
      if (!dropDown || !panel) return;
      InterfacePtr<IQZJobsController> controller(QueryJobController());
      // The row picked says whether a group or a user is meant; the
      // unassigned entry gives no ID, which removes the assignment.
      const PMString assignee =
          QZJobDialogRules::AssigneeIDAt(fAssignmentData, GetSelectedDropDownListElement(kQZUIAssignToDropDownWidgetID));
      // The panel is asked again at OK rather than the jobs being remembered from opening.
      // Duplicates are dropped so that a job goes into the request once.
      const K2Vector<PMString> jobs = CJobsUIUtils::RemoveDuplicate(panel->GetJobsToAssign());
      PMString note = GetTextControlData(kQZUIAssignNoteWidgetID);
      if (!QZUIUtils::IsValidString(note)) note = PMString();
      const int16 notify = GetTriStateControlData(kQZUINotifyAssigneeCheckBoxWidgetID) ? 1 : 0;
      // The result is the error text; an empty one means success.
      PMString error = CJobsUIUtils::AssignJobs(assignee, jobs, notify, note, controller);
      if (error.IsEmpty()) return;
      // The text is a finished message, not a key, so the host must not try to translate it.
      error.SetTranslatable(kFalse);
      QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIAssignFailedTitleKey"), error, kQZUIMessageDialogRsrcID);
    });
  }

 private:
  void PopulateAssignToDropDownList(IJobsPanelController* panel) {
    IControlView* dropDown = FindWidget(kQZUIAssignToDropDownWidgetID);
    CJobsUIUtils::PopulateAssignToDropDown(dropDown, fAssignmentData);
    if (!panel) return;
    const int32 index = panel->GetAssigneeDDIndex(dropDown);
    // A negative index means no row to preselect, and the drop-down keeps its selection.
    if (index >= 0) SelectDropDownListElement(kQZUIAssignToDropDownWidgetID, index, kTrue);
    QZUIAssignJobDialogEnableWidget(FindWidget(kOKButtonWidgetID), !QZUIUtils::GetDDSelectedName(dropDown).IsEmpty());
  }

  // Sets the opening state only; later selections are handled by the observer's
  // ProcessCheckBoxState.
  void InitializeNotifyAsigneeChkBoxState() {
    const PMString name = QZUIUtils::GetDDSelectedName(FindWidget(kQZUIAssignToDropDownWidgetID));
    QZUIAssignJobDialogEnableWidget(FindWidget(kQZUINotifyAssigneeCheckBoxWidgetID), !name.IsEmpty() && name != kUnassigned);
  }

  // Must match the rows on show, since a row is resolved by its index. With two groups, rows 3 and
  // 4 are the groups, 5 the separator and 6 the first user.
  CQZAssignmentDataTO fAssignmentData;
};

class QZUIAssignJobDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;

  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIAssignToDropDownWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    fCloseWatch.Attach(this);
  }

  // Mirrors AutoAttach: whatever is attached there has to be released here.
  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kQZUIAssignToDropDownWidgetID, IID_IDROPDOWNLISTCONTROLLER);
    fCloseWatch.Detach(this);
  }

  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    // A close notice ends the handling here, before any widget is read.
    if (QZCloseDialogWatch::IsClose(protocol)) {
      CloseDialog(kFalse);
      return;
    }
    if (protocol == IID_IDROPDOWNLISTCONTROLLER && WidgetOf(theSubject) == kQZUIAssignToDropDownWidgetID)
      ProcessCheckBoxState();
  }

 private:
  // Repeats the controller's opening rule for OK after each new selection, so OK is enabled only
  // while the selected entry has a name.
  void ProcessCheckBoxState() {
    IPanelControlData* panel = GetPanelControlData();
    if (!panel) return;
    IControlView* dropDown = panel->FindWidget(kQZUIAssignToDropDownWidgetID);
    QZUIUtils::HandleNotifyAssigneeChkBox(dropDown, panel->FindWidget(kQZUINotifyAssigneeCheckBoxWidgetID), 0);
    QZUIAssignJobDialogEnableWidget(panel->FindWidget(kOKButtonWidgetID), !QZUIUtils::GetDDSelectedName(dropDown).IsEmpty());
  }

  QZCloseDialogWatch fCloseWatch;
};

}  // namespace

// These bind the classes to the implementation IDs through which the host creates them.
CREATE_PMINTERFACE(QZUIAssignJobDialogController, kQZUIAssignJobDialogControllerImpl)
CREATE_PMINTERFACE(QZUIAssignJobDialogObserver, kQZUIAssignJobDialogObserverImpl)
