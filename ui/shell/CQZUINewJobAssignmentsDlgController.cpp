// The new-assignments dialog's controller: its steps are
// QZNewAssignmentsLogic's, over the dialog's job records, its list of rows
// (resource 63910: the job's name, its assignee, its working file), the
// jobs panels and the model's pending flag.
#include "CGenericJobDialogController.h"
#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "IViewListBoxControlData.h"
#include "QZNewAssignmentsLogic.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kCQZUINewJobAssignmentsDlgControllerClassName = "CQZUINewJobAssignmentsDlgController";

// Supplies the data and widget access that the base class's steps call back for. One instance
// serves a single filling of the dialog and keeps no rows or jobs of its own.
class HostNewAssignments : public QZNewAssignmentsLogic {
 public:
  // A missing list widget is tolerated here: list_ then stays null, and ClearRows reports it.
  HostNewAssignments(IPMUnknown* dialog, IControlView* list) : dialog_(dialog), list_(list, IID_IVIEWLISTBOXCONTROLDATA) {}

 protected:
  bool GetJobs(K2Vector<CQZJobTO>& jobs) override {
    InterfacePtr<IQZJobTOListData> data(dialog_, IID_IQZUIJOBTOLISTDATA);
    // False means the dialog carries no job data at all; an empty job list still returns true,
    // with jobs emptied.
    if (!data) return false;
    jobs = data->GetJobs();
    return true;
  }
  bool ClearRows() override {
    if (!list_) return false;
    list_->Clear(kFalse, kFalse);
    return true;
  }
  // Uses list_ without testing it, so it may be called only after ClearRows has returned true.
  void AddRow(const PMString& jobName, const PMString& assignee, const PMString& fileName) override {
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUINewAssignmentsRowRsrcID));
    // A row that cannot be created is left out, and later calls still add theirs.
    if (!row) return;
    QZUIUtils::SetText(row.get(), kQZUIAssignmentRowJobNameWidgetID, jobName);
    QZUIUtils::SetText(row.get(), kQZUIAssignmentRowAssigneeWidgetID, assignee);
    QZUIUtils::SetText(row.get(), kQZUIAssignmentRowFileNameWidgetID, fileName);
    // Appending keeps the rows in the order of the calls.
    list_->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
  }
  void RedrawList() override {
    if (InterfacePtr<IControlView> view(list_.get(), IID_ICONTROLVIEW); view) view->Invalidate();
  }
  void SetPanelsLastResultTime() override { CJobsPanelUtils::SetPanelsLastResultTime(); }
  void ClearPendingFlag() override {
    if (InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils()) utils->SetNewAssignmentsDialogOpen(kFalse);
  }

 private:
  // Not reference-counted: the dialog must outlive this object, which holds because the controller
  // creates it as a temporary inside its own call.
  IPMUnknown* dialog_;
  InterfacePtr<IViewListBoxControlData> list_;
};

class CQZUINewJobAssignmentsDlgController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kCQZUINewJobAssignmentsDlgControllerClassName, "InitializeDialogFields", PMString());
    // The temporary lives until the end of this statement, so the list reference it holds is
    // released as soon as the rows are filled.
    HostNewAssignments(this, FindWidget(kQZUINewAssignmentsListWidgetID)).InitializeDialogFields();
  }
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  // The dialog only displays assignments, so confirming it writes nothing back.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
};
}  // namespace

CREATE_PMINTERFACE(CQZUINewJobAssignmentsDlgController, kQZUINewJobAssignmentsDlgControllerImpl)
