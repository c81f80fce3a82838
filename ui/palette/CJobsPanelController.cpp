// The controller on every jobs panel's boss. It keeps the few records the
// detail pane's editors fill (assignment data, transitions, target media, the
// jobs being edited) and the updates-cancelled flag; everything else it asks
// of its boss: the panel's jobs model and controller, its jobs-grid column
// info and its widgets, found by ID over the panel's whole widget tree.
#include "CJobsPanelController.h"

#include <algorithm>
#include <cstddef>

#include "ComponentModel.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsController.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZJobSelection.h"
#include "QZJobsTONodeID.h"
#include "QZServices.h"
#include "CJobsUIUtils.h"
#include "IQZUtils.h"
#include "QZUIUtils.h"

namespace {
// Deep enough for any panel's widget tree.
constexpr int32 kWholeTree = 9999;
}  // namespace

// The boss goes to the base class; the methods below ask `this` for the other interfaces of that
// boss. The fields start from the defaults in the header: no hold open, no reading held, updates
// not cancelled.
CJobsPanelController::CJobsPanelController(IPMUnknown* boss) : CPMUnknown<IJobsPanelController>(boss) {}

CJobsPanelController::~CJobsPanelController() = default;


void CJobsPanelController::LogInfo(const char* method, const PMString& text) {
  QZUIUtils::LogInfo(PMString("CJobsPanelController"), PMString(method), text);
}

// --- records kept by the controller ---

CQZAssignmentDataTO CJobsPanelController::GetAssignmentData() { return fAssignmentData; }
void CJobsPanelController::SetAssignmentData(const CQZAssignmentDataTO& data) { fAssignmentData = data; }
K2Vector<CQZTransitionTO> CJobsPanelController::GetTransitionTOList() { return fTransitionTOList; }
void CJobsPanelController::SetTransitionTOList(const K2Vector<CQZTransitionTO>& transitions) {
  fTransitionTOList = transitions;
}
K2Vector<CQZTargetMediaTO> CJobsPanelController::GetTargetMediaTOList() { return fTargetMediaTOList; }
void CJobsPanelController::SetTargetMediaTOList(const K2Vector<CQZTargetMediaTO>& media) {
  fTargetMediaTOList = media;
}

// Looks through the list last given to SetTransitionTOList. The name must match as PMString
// compares it, and the first match wins when two transitions share a name. An empty ID means no
// match, which is also the answer before a list was set.
PMString CJobsPanelController::GetTransitionID(const PMString& statusName) {
  for (const CQZTransitionTO& transition : fTransitionTOList)
    if (transition.GetName() == statusName) return transition.GetID();
  return PMString();
}

// Works on the target media list as GetTransitionID does on the transitions: first match by name,
// empty when there is none.
PMString CJobsPanelController::GetSelectedMediaTypeUID(const PMString& mediaTypeName) {
  for (const CQZTargetMediaTO& media : fTargetMediaTOList)
    if (media.GetName() == mediaTypeName) return media.GetUniqueID();
  return PMString();
}

// Any non-zero flag is stored as kTrue, so 2 and -1 read back the same as 1.
void CJobsPanelController::SetUpdatesCancelledFlag(int16 flag) { fUpdatesCancelled = flag ? kTrue : kFalse; }
// The copies come in the order of fJobsToEdit and share no record with it, so changing one leaves
// the kept records as they were. Each is allocated with new, so a caller that drops the list
// without ReleaseJobs leaks every record in it.
K2Vector<CQZJobTO*> CJobsPanelController::GetEditedJobTOs() {
  K2Vector<CQZJobTO*> copies;
  copies.reserve(fJobsToEdit.size());
  for (const CQZJobTO& job : fJobsToEdit) copies.push_back(new CQZJobTO(job));
  return copies;
}

// --- the panel's boss ---

int32 CJobsPanelController::GetPanelID() {
  InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
  // -1 stands for a boss without a control view.
  return view ? view->GetWidgetID() : -1;
}

int32 CJobsPanelController::GetDetailPanelState() {
  InterfacePtr<IQZJobGridColumnInfo> info(this, PMIID(IQZJobGridColumnInfo::kDefaultIID));
  // Without column info the answer is 0, so a caller cannot tell that case from a stored state of
  // 0.
  return info ? info->GetDetailPanelState() : 0;
}
void CJobsPanelController::SetDetailPanelState(int32 state) {
  InterfacePtr<IQZJobGridColumnInfo> info(this, PMIID(IQZJobGridColumnInfo::kDefaultIID));
  if (info) info->SetDetailPanelState(state);
}
int32 CJobsPanelController::GetDetailPanelOrientation() {
  InterfacePtr<IQZJobGridColumnInfo> info(this, PMIID(IQZJobGridColumnInfo::kDefaultIID));
  return info ? info->GetDetailPanelOrientation() : 0;
}
void CJobsPanelController::SetDetailPanelOrientation(int32 orientation) {
  InterfacePtr<IQZJobGridColumnInfo> info(this, PMIID(IQZJobGridColumnInfo::kDefaultIID));
  if (info) info->SetDetailPanelOrientation(orientation);
}
void CJobsPanelController::SavePanelPreference() {
  LogInfo("SavePanelPreference", PMString());
  InterfacePtr<IQZJobGridColumnInfo> info(this, PMIID(IQZJobGridColumnInfo::kDefaultIID));
  if (info) info->SavePanelPreference(kFalse);
}
void CJobsPanelController::ProcessPreferences() {
  LogInfo("ProcessPreferences", PMString());
  InterfacePtr<IQZJobGridColumnInfo> info(this, PMIID(IQZJobGridColumnInfo::kDefaultIID));
  if (info) info->ProcessPreferences();
}

IQZJobsModel::QZJobSortOrder CJobsPanelController::GetSortDirection() {
  InterfacePtr<IQZJobsModel> model(this, PMIID(IQZJobsModel::kDefaultIID));
  // Callers get a usable order even without a model: ascending is the fallback.
  if (!model) return IQZJobsModel::kSortAscending;
  return static_cast<IQZJobsModel::QZJobSortOrder>(model->GetSortDirection());
}
void CJobsPanelController::SetSortDirection(const PMString& columnKey, IQZJobsModel::QZJobSortOrder order) {
  InterfacePtr<IQZJobsModel> model(this, PMIID(IQZJobsModel::kDefaultIID));
  if (model) model->SetSortDirection(columnKey, order);
}
PMString CJobsPanelController::GetJobName(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(this, PMIID(IQZJobsModel::kDefaultIID));
  return model ? model->GetJobName(jobID) : PMString();
}
bool16 CJobsPanelController::IsMyJobFilter() {
  InterfacePtr<IQZJobsModel> model(this, PMIID(IQZJobsModel::kDefaultIID));
  // && binds tighter than ?:, so the whole test is the condition: a missing model gives kFalse and
  // its filter ID is never asked for.
  return model && model->GetFilterID() == PMString("MyJobsFilterID") ? kTrue : kFalse;
}
PMString CJobsPanelController::GetJobAssignee(const PMString& jobID) {
  // This is the jobs controller, another interface on the same boss, not this panel controller.
  InterfacePtr<IQZJobsController> controller(this, PMIID(IQZJobsController::kDefaultIID));
  return controller ? controller->GetJobAssignee(jobID) : PMString();
}
void CJobsPanelController::OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, K2::UIFlags uiFlags) {
  LogInfo("OpenFiles", PMString());
  InterfacePtr<IQZJobsController> controller(this, PMIID(IQZJobsController::kDefaultIID));
  if (controller) controller->OpenFiles(jobIDs, flag, uiFlags);
}

// --- widgets of the panel ---

IControlView* CJobsPanelController::GetWidgetControlView(WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID, kWholeTree) : nullptr;
}
bool16 CJobsPanelController::IsWidgetVisible(WidgetID widgetID) {
  IControlView* view = GetWidgetControlView(widgetID);
  return view && view->IsVisible() ? kTrue : kFalse;
}
void CJobsPanelController::ShowOrHideWidget(WidgetID widgetID, int16 show) {
  if (IControlView* view = GetWidgetControlView(widgetID)) view->Show(show ? kTrue : kFalse);
}
void CJobsPanelController::EnableOrDisableWidget(WidgetID widgetID, int16 enable) {
  if (IControlView* view = GetWidgetControlView(widgetID)) view->Enable(enable ? kTrue : kFalse);
}
void CJobsPanelController::InvalidateWidget(WidgetID widgetID) {
  if (IControlView* view = GetWidgetControlView(widgetID)) view->Invalidate();
}

// --- the selection ---

InterfacePtr<ITreeViewController> CJobsPanelController::QueryTreeController() {
  IControlView* tree = GetWidgetControlView(kQZUIJobsTreeWidgetID);
  // Both a missing tree widget and a tree without the interface end as a null pointer, so callers
  // need a single test.
  return tree ? InterfacePtr<ITreeViewController>(tree, IID_ITREEVIEWCONTROLLER) : InterfacePtr<ITreeViewController>();
}

// Three steps: no session gives an empty list; outside a hold, or for any form but bare IDs
// without children, the tree is read afresh; otherwise the first question of the hold reads the
// tree and later ones get a copy of that reading.
K2Vector<PMString> CJobsPanelController::GetSelectedJobs(int16 withChildren, int16 bareIds) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Asked before the held reading: a rule that lost the session on the way
  // sees no selection, as without a hold.
  if (!utils || !utils->IsLoggedIn()) return K2Vector<PMString>();
  // Only the form (0, 1) is ever held. Answering (1, 1) or (0, 0) from the held list would lose
  // the children or the node paths, so those go to the tree even within a hold.
  if (fSelectionHolds == 0 || withChildren || !bareIds) return ReadSelectedJobs(withChildren, bareIds);
  if (!fHeldSelectionRead) {
    fHeldSelection = ReadSelectedJobs(0, 1);
    fHeldSelectionRead = true;
  }
  return fHeldSelection;
}

K2Vector<PMString> CJobsPanelController::GetFirstSelectedJobs(int32 most) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // The test on `most` also guards the casts below: -1 turned into size_t would be a huge count
  // and ask for the whole selection.
  if (!utils || !utils->IsLoggedIn() || most <= 0) return K2Vector<PMString>();
  // Within a hold the answer is the held reading's, as GetSelectedJobs'.
  if (fSelectionHolds > 0 && fHeldSelectionRead) {
    // The smaller of the two counts keeps the end iterator inside the list: 5 held jobs and `most`
    // 2 give 2, while 1 held job and `most` 3 give 1.
    const size_t count = std::min(fHeldSelection.size(), static_cast<size_t>(most));
    return K2Vector<PMString>(fHeldSelection.begin(), fHeldSelection.begin() + static_cast<std::ptrdiff_t>(count));
  }
  // Reached also within a hold that has not been read yet. The short answer is not kept as the
  // held reading, because it may be only part of the selection and GetSelectedJobs would then hand
  // it out as the whole.
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  return tree ? QZJobSelection::FirstJobs(*tree, static_cast<size_t>(most)) : K2Vector<PMString>();
}

// Holds nest, so this only counts. Nothing is read until a question comes, and each call needs its
// own ReleaseSelection.
void CJobsPanelController::HoldSelection() { ++fSelectionHolds; }

void CJobsPanelController::ReleaseSelection() {
  // With two holds open the first release takes the count from 2 to 1 and keeps the reading; the
  // second takes it to 0 and drops it. A release with no hold open leaves the count at 0 rather
  // than taking it below, which would upset the next hold.
  if (fSelectionHolds > 0 && --fSelectionHolds > 0) return;
  DropHeldSelection();
}

// Called once a selection made here is in place, not before: an observer
// told of the change on the way may have read the selection between.
void CJobsPanelController::DropHeldSelection() {
  // The flag is kept apart from the list because an empty selection is a valid reading: judging by
  // an empty list would read the tree again at every question.
  fHeldSelectionRead = false;
  fHeldSelection.clear();
}

K2Vector<PMString> CJobsPanelController::ReadSelectedJobs(int16 withChildren, int16 bareIds) {
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  if (!tree) return K2Vector<PMString>();
  // The rows are moved on, never copied: a search selects thousands, each
  // row a block of its own. By job ID, two selected rows of one job are that
  // job once (the Home › Multiple values of two jobs, and the one-job
  // actions greyed, otherwise); node paths tell the rows apart.
  NodeIDList nodes = tree->GetSelectedItems();
  // Must come before the IDs are built: once children are added, the rows can no longer be
  // compared one for one.
  if (bareIds) nodes = QZJobSelection::OnePerJob(std::move(nodes));
  return JobsOfNodes(nodes, withChildren, bareIds);
}

// Takes the rows as the caller lists them. Unlike ReadSelectedJobs it does not reduce them to one
// per job, so two rows of one job are both passed on.
K2Vector<PMString> CJobsPanelController::BuildJobs(const K2Vector<NodeID>& nodes, int16 withChildren, int16 bareIds) {
  return JobsOfNodes(nodes, withChildren, bareIds);
}

K2Vector<PMString> CJobsPanelController::JobsOfNodes(const std::vector<NodeID>& nodes, int16 withChildren,
                                                    int16 bareIds) {
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  // The callback is how children are looked up, through this panel's view. It refers to the local
  // `panel`, so it must not be kept beyond this call.
  return QZJobSelection::BuildJobs(nodes, withChildren != 0, bareIds != 0, [&panel](const PMString& jobID) {
    return CJobsUIUtils::GetChildrenJobIDs(jobID, panel.get());
  });
}

// Asks for one job only, so the answer does not need the whole selection built. It is kFalse
// without a session, as GetFirstSelectedJobs then gives nothing.
bool16 CJobsPanelController::AnyJobSelected() { return GetFirstSelectedJobs(1).empty() ? kFalse : kTrue; }

// Reads the tree each time, even within a hold, because the names follow the display order and the
// held list holds IDs. A job selected in two rows is named once.
K2Vector<PMString> CJobsPanelController::GetSelectedJobNames() {
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  if (!tree) return K2Vector<PMString>();
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  return QZJobSelection::BuildJobNames(QZJobSelection::OnePerJob(tree->GetSelectedItemsDisplayOrder()), model);
}

bool16 CJobsPanelController::IsJobSelected(const PMString& nodeKey) {
  LogInfo("IsJobSelected", PMString("strJobID : ") + nodeKey);
  // (0, 0) asks for node paths, so the key has to be a row's path; this form passes by the held
  // reading and sees the tree as it is now.
  for (const PMString& path : GetSelectedJobs(0, 0))
    if (path == nodeKey) return kTrue;
  return kFalse;
}

void CJobsPanelController::SelectJob(const PMString& nodeKey, int16 notify, int16 deselectOthers) {
  LogInfo("SelectJob", PMString("strJobID : ") + nodeKey);
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  if (!tree) return;
  // Has to come before Select: the other way round it would clear the new row as well.
  if (deselectOthers) tree->DeselectAll(kFalse, kTrue);
  tree->Select(QZJobsTONodeID::Create(nodeKey), notify ? kTrue : kFalse, kTrue);
  DropHeldSelection();
}

void CJobsPanelController::SelectJobs(const K2Vector<PMString>& jobIDs, int16 notify) {
  LogInfo("SelectJobs", PMString());
  InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  // Both are needed before anything changes; returning here leaves the selection, and so any held
  // reading of it, as it was.
  if (!model || !tree) return;
  QZJobSelection::SelectJobIDs(*tree, *model, jobIDs, notify != 0);
  DropHeldSelection();
}

// Despite the parameter's name the strings are used as node paths, so no model is needed to find
// the rows, as it is in SelectJobs.
void CJobsPanelController::SelectJobsByNodeIDs(const K2Vector<PMString>& jobIDs, int16 notify) {
  LogInfo("SelectJobsByNodeIDs", PMString());
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  if (!tree) return;
  QZJobSelection::SelectPaths(*tree, jobIDs, notify != 0);
  DropHeldSelection();
}

// Ties the class to the implementation ID by which a boss carries it.
CREATE_PMINTERFACE(CJobsPanelController, kQZUIJobsPanelControllerImpl)
