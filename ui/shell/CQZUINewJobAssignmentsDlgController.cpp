// The new-assignments dialog: one row per job newly assigned to the user
// (its name, its assignee, its working file). Opening it moves every
// filtered jobs panel's new-assignment time to now and clears the model's
// pending flag, so the same assignments are not announced twice.
#include "CGenericJobDialogController.h"
#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "IViewListBoxControlData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kClassName = "CQZUINewJobAssignmentsDlgController";

// Names from the server are shown as they are, never looked up as keys.
PMString Shown(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

class CQZUINewJobAssignmentsDlgController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kClassName, "InitializeDialogFields", PMString());
    InterfacePtr<IQZJobTOListData> data(this, IID_IQZUIJOBTOLISTDATA);
    if (!data) return;
    const K2Vector<CQZJobTO> jobs = data->Get();
    BuildAssignmentDetailsList(jobs);
    CJobsPanelUtils::SetPanelsLastResultTime();
    if (InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils()) utils->SetNewAssignmentsDialogOpen(kFalse);
  }
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}

 private:
  void BuildAssignmentDetailsList(const K2Vector<CQZJobTO>& jobs) {
    InterfacePtr<IViewListBoxControlData> list(FindWidget(kQZUINewAssignmentsListWidgetID),
                                               IID_IVIEWLISTBOXCONTROLDATA);
    if (!list) return;
    list->Clear(kFalse, kFalse);
    for (const CQZJobTO& job : jobs) AddDetailsRow(list, job);
    if (InterfacePtr<IControlView> view(list.get(), IID_ICONTROLVIEW); view) view->Invalidate();
  }

  void AddDetailsRow(InterfacePtr<IViewListBoxControlData>& list, const CQZJobTO& job) {
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUINewAssignmentsRowRsrcID));
    if (!row) return;
    QZUIUtils::SetText(row.get(), kQZUIAssignmentRowJobNameWidgetID, Shown(job.GetJobName()));
    QZUIUtils::SetText(row.get(), kQZUIAssignmentRowAssigneeWidgetID, Shown(job.GetAssigneeName()));
    QZUIUtils::SetText(row.get(), kQZUIAssignmentRowFileNameWidgetID, Shown(job.GetTrueFileName()));
    list->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
  }
};
}  // namespace

CREATE_PMINTERFACE(CQZUINewJobAssignmentsDlgController, kQZUINewJobAssignmentsDlgControllerImpl)
