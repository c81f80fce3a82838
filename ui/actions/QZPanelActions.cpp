/*
 * Runs the panel's menu actions as short sequences of hooks: test what is needed, report what was
 * refused, then open a dialog or pass the call to the panel. Assigning and deleting open their
 * dialog as soon as one selected job qualifies. Refreshing all panels is the longest sequence,
 * from the open layouts through jobs, filters and session to the popup of new assignments.
 */
#include "QZPanelActions.h"

void QZPanelActions::HandleAssignJobs() {
  if (!HasPanelController()) return;
  if (KeepsWritingNote()) return;
  const K2Vector<PMString> selected = Selection();
  const K2Vector<PMString> assignable = JobsToAssign();
  // With three jobs selected and two assignable, the alert appears and the dialog still follows.
  // With none assignable only the alert appears.
  if (assignable.size() < selected.size()) ShowAccessDenied("0x1aa100kQZUIChangeAssignmentKey");
  if (!assignable.empty()) ShowDialog(kAssignDialog);
}

void QZPanelActions::HandleDeleteJobs() {
  K2Vector<PMString> jobs = Selection();
  bool refused = false;
  // Walks from the back because erasing shifts only the entries behind i, which are already
  // checked. For A, B, C with B refused, A keeps index 0. The test before the decrement ends the
  // loop at zero without wrapping the unsigned index, and an empty selection skips it.
  for (size_t i = jobs.size(); i-- > 0;) {
    if (CanMarkForDeletion(StatusOf(jobs[i]))) continue;
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    refused = true;
  }
  if (refused) ShowAccessDenied("0x1aa100kQZUIDeletionKey");
  if (!jobs.empty()) ShowDialog(kDeleteDialog);
}

void QZPanelActions::HandleDuplicateJobs() {
  LogInfo("HandleDuplicateJobs", PMString());
  if (!HasPanelController()) return;
  PanelDuplicateJobs();
}

void QZPanelActions::HandleMoveToRootJob() {
  LogInfo("HandleMoveToRootJob", PMString());
  if (!Confirm(PMString("0x1aa100kQZUIMoveToRootMenuKey"), PMString("0x1aa100kQZUIMoveToRootMessageKey"),
               kMoveToRootQuestionDialog))
    return;
  if (!HasPanelController()) return;
  const K2Vector<PMString> jobs = TopLevelSelectedJobs();
  if (!HasJobsController()) return;
  MoveToRoot(jobs);
}

void QZPanelActions::HandleShowJobDetails() {
  LogInfo("HandleShowJobDetails", PMString());
  if (HasPanelController()) PanelSetDetailPanelState();
}

void QZPanelActions::SwitchOrientation() {
  LogInfo("SwitchOrientation", PMString());
  if (HasPanelController()) PanelSetSwitchOrientation();
}

void QZPanelActions::HandleRefreshPanelAction() {
  LogInfo("HandleRefreshPanelAction", PMString());
  if (HasPanelController()) PanelRefresh();
}

void QZPanelActions::HandleRefreshAllPanelsAction() {
  LogInfo("HandleRefreshAllPanelsAction", PMString());
  if (!CanRefreshAll()) return;
  // Read before anything is listed again: the assignments shown at the end
  // are those made since the panels last heard from the server.
  const int64 since = LastResultTime();
  UpdatePlacedItemsForAllOpenDocuments();
  ListJobs();
  FetchFilters();
  UpdateConfigurationData();
  UpdateSessionInfo();
  Broadcast(kRefreshAllMsg, PMString());
  UpdatePlacedICMLState();
  ShowNewJobAssignmentsPopup(since);
  RefreshOpenDocs();
}

void QZPanelActions::UpdateTitleAndOpenDialog(const PMString& titleKey, int32 dialogRsrcID) {
  if (HasPanelController()) PanelUpdateTitleAndOpenDialog(titleKey, dialogRsrcID);
}
