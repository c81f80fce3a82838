// The edit state across the jobs panels, the unsaved-note question, the
// comparisons of a multi-selection and the node path of a job. The edit
// guards walk the live jobs panels, the active-document panel included, so
// an edit there is protected and ended like any other.
#include <functional>
#include <string>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "QZJobSelection.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

namespace {

constexpr int32 kRefreshWarningDialogRsrcID = kQZUIRefreshWarningDialogRsrcID;
constexpr int32 kSaveNoteWarningDialogRsrcID = kQZUISaveNoteWarningDialogRsrcID;

// Each live jobs panel's controller, once per panel; stops when `visit`
// answers true and answers whether it did.
bool AnyPanel(const std::function<bool(IJobsPanelController&)>& visit) {
  // GetPanelIDs() may name a panel twice, so finished IDs are kept here. Without this a visitor
  // that ends edits would run twice on the same controller.
  K2Vector<WidgetID> seen;
  for (WidgetID widgetID : CJobsPanelUtils::GetPanelIDs()) {
    bool duplicate = false;
    for (WidgetID done : seen) duplicate = duplicate || done == widgetID;
    if (duplicate) continue;
    seen.push_back(widgetID);
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(widgetID));
    // A visitor that returns false for each panel makes this a plain walk over all of them, which
    // is how the edit-ending methods below use it. The question methods return their test result
    // and so stop at the first match.
    if (controller && visit(*controller)) return true;
  }
  return false;
}

// Ends job, name and standard metadata editing together, starting with the job lock. It makes no
// ToggleNoteEditMode call; ValidateNoteEdit does that after its own question.
void LeaveEditMode(IJobsPanelController& controller) {
  controller.HandleJobLock(0);
  controller.ToggleNameEditMode(0);
  controller.ToggleStandardMetaDataEditMode(0);
}

// Each job from the second on has the value; the first is not looked at.
bool16 AllAfterFirst(const PMString& value, const K2Vector<CQZJobTO*>& jobs,
                     const std::function<PMString(CQZJobTO&)>& field) {
  // An empty list or a single job passes, as there is nothing to compare. A null entry from index
  // 1 on counts as different: for value A and jobs [x, A, null] the answer is kFalse at index 2.
  for (size_t i = 1; i < jobs.size(); ++i)
    if (!jobs[i] || field(*jobs[i]) != value) return kFalse;
  return kTrue;
}

// Compares the two lists without regard to order: "Print, Web" matches "Web, Print", while "Print,
// Web" against "Print" already fails on the size.
bool16 SameMediaTypes(const K2Vector<PMString>& values, const CQZJobTO& job) {
  const K2Vector<PMString> own = QZUIUtils::BuildArrayFromString(job.GetMediaTypeValues(), PMString(", "));
  if (own.size() != values.size()) return kFalse;
  for (const PMString& value : values)
    if (!QZUIUtils::IsStringFound(value, own)) return kFalse;
  return kTrue;
}

}  // namespace

bool16 CJobsPanelUtils::IsJobInEditModeInAnyPanel(const PMString& jobID) {
  return AnyPanel([&jobID](IJobsPanelController& panel) { return panel.IsJobInEditMode(jobID) != kFalse; });
}

bool16 CJobsPanelUtils::IsAnyPanelInEditMode() {
  return AnyPanel([](IJobsPanelController& panel) { return panel.IsJobInEditMode() != kFalse; });
}

// Despite the name, this only ends edits and starts none: a panel that is not editing is left as
// it is. The visitor returns false so that the walk reaches each panel.
void CJobsPanelUtils::ToggleAllPanelsEditMode() {
  AnyPanel([](IJobsPanelController& panel) {
    if (panel.IsJobInEditMode()) LeaveEditMode(panel);
    return false;
  });
}

// Only panels editing this job leave edit mode; edits to other jobs in other panels stay open.
void CJobsPanelUtils::DiscardJobEdits(const PMString& jobID) {
  AnyPanel([&jobID](IJobsPanelController& panel) {
    if (panel.IsJobInEditMode(jobID)) LeaveEditMode(panel);
    return false;
  });
}

// The whole list is tested in one call per panel, so a panel leaves edit mode at most once however
// many of the IDs it is editing.
void CJobsPanelUtils::DiscardJobEdits(const K2Vector<PMString>& jobIDs) {
  AnyPanel([&jobIDs](IJobsPanelController& panel) {
    if (panel.IsJobsInEditMode(jobIDs)) LeaveEditMode(panel);
    return false;
  });
}

// No question is asked when nothing is being edited. If the dialog is declined, kFalse tells the
// caller to stop and the edits stay open; if it is accepted, the edits end in all panels before
// kTrue is returned, so the caller can go on at once.
bool16 CJobsPanelUtils::CanDiscardJobEdits() {
  if (!IsAnyPanelInEditMode()) return kTrue;
  if (!QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIRefershWarningTitlekey"),
                                    PMString("0x1aa100kQZUIRefereshActionMsgKey"), kRefreshWarningDialogRsrcID))
    return kFalse;
  ToggleAllPanelsEditMode();
  return kTrue;
}

bool16 CJobsPanelUtils::CanRefreshAll() { return CanDiscardJobEdits(); }

// kTrue means the user stays with the note; kFalse means the caller may go on, either because no
// filled note is being edited or because the dialog was accepted.
bool16 CJobsPanelUtils::ValidateNoteEdit(InterfacePtr<IJobsPanelController>& controller, WidgetID) {
  if (!controller || !controller->IsNoteInEditMode() || controller->GetSelectedJobs(0, 1).empty()) return kFalse;
  InterfacePtr<IPanelControlData> panel(controller.get(), IID_IPANELCONTROLDATA);
  if (!panel) return kFalse;
  const PMString note = controller->GetTextControlData(panel.get(), kQZUINoteEditWidgetID);
  const PMString noteJobID = controller->GetTextControlData(panel.get(), kQZUINoteJobIDWidgetID);
  if (note.IsEmpty() || noteJobID.IsEmpty()) return kFalse;
  if (QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUISaveNoteWarningTitlekey"),
                                   PMString("0x1aa100kQZUISaveNoteConfirmationMsgKey"), kSaveNoteWarningDialogRsrcID)) {
    // On acceptance note editing is switched off first, so a second call finds no note in edit
    // mode and does not ask again.
    controller->ToggleNoteEditMode(0);
    return kFalse;
  }
  // On refusal the node IDs listed in the panel and the note's job ID decide which rows are
  // selected again, so that the selection goes back to the job the note belongs to.
  const PMString shown = controller->GetTextControlData(panel.get(), kQZUISelectedNodeIDsWidgetID);
  controller->SelectJobsByNodeIDs(
      QZJobSelection::RowsOfNote(QZUIUtils::BuildArrayFromString(shown, PMString(",")), noteJobID), 0);
  return kTrue;
}

// This method and the four after it differ only in the field they read; AllAfterFirst does the
// comparing.
bool16 CJobsPanelUtils::IsSameJob(const PMString& value, const K2Vector<CQZJobTO*>& jobs) {
  return AllAfterFirst(value, jobs, [](CQZJobTO& job) { return job.GetJobName(); });
}
bool16 CJobsPanelUtils::IsSameProfile(const PMString& value, const K2Vector<CQZJobTO*>& jobs) {
  return AllAfterFirst(value, jobs, [](CQZJobTO& job) { return job.GetDnaRefTo()->GetDnaRefName(); });
}
bool16 CJobsPanelUtils::IsSameStatus(const PMString& value, const K2Vector<CQZJobTO*>& jobs) {
  return AllAfterFirst(value, jobs, [](CQZJobTO& job) { return job.GetWorkflowStatusRef()->GetName(); });
}
bool16 CJobsPanelUtils::IsSameAssignee(const PMString& value, const K2Vector<CQZJobTO*>& jobs) {
  return AllAfterFirst(value, jobs, [](CQZJobTO& job) { return job.GetAssignedTo()->GetAssignedToName(); });
}
bool16 CJobsPanelUtils::IsSameWorkingFile(const PMString& value, const K2Vector<CQZJobTO*>& jobs) {
  return AllAfterFirst(value, jobs, [](CQZJobTO& job) { return job.GetUITrueFileName(); });
}
bool16 CJobsPanelUtils::IsSameMediaType(const PMString& value, const K2Vector<CQZJobTO*>& jobs) {
  // The value is split once, before the loop, because media types are compared as sets of names
  // and not as one text.
  const K2Vector<PMString> values = QZUIUtils::BuildArrayFromString(value, PMString(", "));
  for (size_t i = 1; i < jobs.size(); ++i)
    if (!jobs[i] || !SameMediaTypes(values, *jobs[i])) return kFalse;
  return kTrue;
}

PMString CJobsPanelUtils::MakeJobID(const PMString& jobID, InterfacePtr<IControlView>& panel) {
  // Each ancestor once: a parent chain that loops back ends there.
  K2Vector<PMString> seen{jobID};
  // The path starts at the job and goes outwards: job 7 under 5 under 2 gives "7@5@2". If 5 named
  // 7 as its parent, the walk would stop at "7@5".
  PMString path(jobID);
  PMString parent = CJobsUIUtils::GetParentByID(jobID, panel);
  while (!parent.IsEmpty() && !QZUIUtils::IsStringFound(parent, seen)) {
    seen.push_back(parent);
    path.Append("@");
    path.Append(parent);
    parent = CJobsUIUtils::GetParentByID(parent, panel);
  }
  return path;
}
