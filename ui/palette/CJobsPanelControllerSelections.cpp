// The jobs panel controller's selections handed to job operations (the jobs
// the user may duplicate or reassign, the top-level jobs, the jobs placed in
// a document), the expanded test of a job's row, and the breadcrumb line
// above the tree. The list logic is QZPanelSelections'.
#include "CJobsPanelController.h"

#include <memory>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "QZJobsTONodeID.h"
#include "QZPanelSelections.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZUIPaletteIDs.h"
#include "QZWorkspaceData.h"

namespace {
constexpr WidgetID kBreadcrumbWidgetID{qzpalette::kBreadcrumbWidgetID};

PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  text.SetTranslatable(kFalse);
  return text;
}

// Frees the fetched records whatever way the caller leaves.
struct FetchedJobs {
  K2Vector<CQZJobTO*> jobs;
  explicit FetchedJobs(K2Vector<CQZJobTO*> fetched) : jobs(std::move(fetched)) {}
  ~FetchedJobs() {
    for (CQZJobTO* job : jobs) delete job;
  }
  FetchedJobs(const FetchedJobs&) = delete;
  FetchedJobs& operator=(const FetchedJobs&) = delete;
};
}  // namespace

// --- selections for job operations ---

K2Vector<PMString> CJobsPanelController::GetJobsToDuplicate() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return K2Vector<PMString>();
  return QZPanelSelections::FilterByStatus(
      GetSelectedJobs(0, 1), [&utils](const PMString& id) { return utils->GetStatusTORefID(id); },
      [&utils](const PMString& status) { return utils->CanDuplicate(status) != kFalse; });
}

K2Vector<PMString> CJobsPanelController::GetJobsToAssign() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return K2Vector<PMString>();
  return QZPanelSelections::FilterByStatus(
      GetSelectedJobs(0, 1), [&utils](const PMString& id) { return utils->GetStatusTORefID(id); },
      [&utils](const PMString& status) { return utils->CanChangeAssignment(status) != kFalse; });
}

K2Vector<PMString> CJobsPanelController::GetTopLevelSelectedJobs() {
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  return QZPanelSelections::TopLevel(GetSelectedJobs(0, 1), [&controller](const PMString& id) {
    return std::unique_ptr<CQZJobTO>(CJobsUIUtils::FetchJobDetails(id, controller.get()));
  });
}

bool16 CJobsPanelController::IsNodeExpanded(const PMString& jobID) {
  IControlView* treeView = GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewMgr> tree =
      treeView ? InterfacePtr<ITreeViewMgr>(treeView, IID_ITREEVIEWMGR) : InterfacePtr<ITreeViewMgr>();
  if (!tree) return kFalse;
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  const PMString nodeID = CJobsPanelUtils::MakeJobID(jobID, panel);
  return tree->IsNodeExpanded(QZJobsTONodeID::Create(nodeID));
}

// --- the breadcrumb ---

void CJobsPanelController::ShowBreadcrumbWithText(const PMString& text) {
  fHasOutcome = false;
  ShowLine(text);
}

void CJobsPanelController::ShowOutcomeLine(const PMString& text) {
  fHasOutcome = true;
  fOutcome = text;
  fOutcomeSelection = GetSelectedJobs(0, 1);
  ShowLine(text);
}

void CJobsPanelController::EndOutcomeLine() {
  if (!fHasOutcome) return;
  fHasOutcome = false;
  ShowBreadcrumb();
}

void CJobsPanelController::ShowLine(const PMString& text) {
  ShowOrHideWidget(qzpalette::kJobsCountWidgetID, 0);
  ShowOrHideWidget(kBreadcrumbWidgetID, 1);
  IControlView* line = GetWidgetControlView(kBreadcrumbWidgetID);
  InterfacePtr<ITextControlData> data =
      line ? InterfacePtr<ITextControlData>(line, IID_ITEXTCONTROLDATA) : InterfacePtr<ITextControlData>();
  if (!data) return;
  PMString shown(text);
  shown.SetTranslatable(kFalse);
  data->SetString(shown, kTrue, kTrue);
}

void CJobsPanelController::ShowBreadcrumb() {
  InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
  if (!panel) return;
  // A download under way keeps its line (a check-out's file the server is
  // slow to send shows nothing else): the selection's path comes back once
  // the line is done.
  InterfacePtr<IQZTransferData> transfer(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (transfer && !transfer->GetProgressText().IsEmpty()) {
    ShowBreadcrumbWithText(transfer->GetProgressText());
    return;
  }
  // An outcome stays until the person chooses other rows: the model change
  // that follows the action it tells of came some milliseconds after it and
  // put the path back before anyone could read it. Only then is the whole
  // selection compared; the line itself needs no more than two jobs (one
  // job's path, or several), and a search selects thousands.
  if (fHasOutcome && GetSelectedJobs(0, 1) == fOutcomeSelection) {
    ShowLine(fOutcome);
    return;
  }
  fHasOutcome = false;
  fOutcomeSelection.clear();
  const K2Vector<PMString> selected = GetFirstSelectedJobs(2);
  ShowOrHideWidget(qzpalette::kJobsCountWidgetID, selected.empty() ? 1 : 0);
  ShowOrHideWidget(kBreadcrumbWidgetID, selected.empty() ? 0 : 1);
  if (selected.empty()) return;
  ShowLine(selected.size() == 1 ? GetBreadcrumb(selected[0]) : GetBreadcrumbForMultipleJobs());
}

PMString CJobsPanelController::GetBreadcrumb(const PMString& jobID) {
  InterfacePtr<IQZJobsController> controller(this, IID_IQZJOBSCONTROLLER);
  const std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(jobID, controller.get()));
  if (!job) return PMString();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  PMString text = utils && utils->CanShowOtherUsersJobs() ? job->GetJobPath(PMString(QZPanelSelections::kSeparator))
                                                          : job->GetJobName();
  text.SetTranslatable(kFalse);
  return text;
}

PMString CJobsPanelController::GetBreadcrumbForMultipleJobs() {
  const PMString multipleValues = Translated("0x1aa100kQZUIMultipleValuesKey");
  PMString text = Translated("0x1aa100kQZUIHomeKey");
  text.Append(QZPanelSelections::kSeparator);
  text.Append(multipleValues);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || !utils->CanShowOtherUsersJobs()) return text;
  const FetchedJobs selected(GetSelectedJobTOs());
  if (QZPanelSelections::IsSameAncestry(selected.jobs))
    text = QZPanelSelections::GetBreadcrumbForSameAncestry(selected.jobs, multipleValues);
  return text;
}
