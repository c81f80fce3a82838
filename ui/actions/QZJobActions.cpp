/*
 * Runs the job actions as sequences of hooks: checks that can end the action come before the panel
 * operation or dialog they protect, and an early return leaves the remaining steps undone. The
 * selection decides which jobs are meant, while the front document's job decides whether a layout
 * update is needed first. UpdateBeforeSave and HandleDeletedJobsOnLayout share the same ending, in
 * which stories gone from a layout are first told to the user and then checked in.
 */
#include "QZJobActions.h"

void QZJobActions::HandleCheckout(bool withChildren) {
  LogInfo("HandleCheckout", PMString());
  if (!HasPanelController()) return;
  // Placed jobs must be brought up to date first; it has warned or updated.
  if (!CanProcessCheckout()) return;
  if (KeepsWritingNote()) return;
  PanelCheckout(withChildren ? 1 : 0);
}

void QZJobActions::HandleAbortCheckout() {
  LogInfo("HandleAbortCheckout", PMString());
  if (!Confirm(PMString("0x1aa100kQZUICancelCheckoutTitlekey"), PMString("0x1aa100kQZUICancelCheckoutMsgKey"),
               kCancelCheckOutQuestion))
    return;
  if (!CanProcessCancelCheckout()) return;
  if (!HasPanelController()) return;
  if (KeepsWritingNote()) return;
  // Edit mode is left only once no check can stop the action any more, so a refusal leaves the
  // user's editing as it was.
  if (PanelIsJobInEditMode()) PanelToggleFromEditMode();
  PanelAbortCheckout();
}

void QZJobActions::HandleSaveVersion() {
  LogInfo("HandleSaveVersion", PMString());
  if (!HasPanelController()) return;
  const K2Vector<PMString> selection = Selection();
  if (IsInCopy()) {
    // In InCopy the returned stories are not looked at: the version is saved whatever the update
    // found.
    UpdateBeforeSave(selection);
    PanelSaveVersion();
    return;
  }
  const PMString frontJobID = FrontDocJobID();
  bool frontJobSelected = false;
  for (const PMString& id : selection)
    if (!frontJobID.IsEmpty() && id == frontJobID) frontJobSelected = true;
  // The check concerns the front layout's job, not the selected ones, and is needed only when the
  // selection touches that layout. With job 7 in front, selecting 3 and 7 runs it; selecting 3
  // alone runs it only if 3 is placed there. An empty front ID never counts as selected.
  if (IsAnyJobPlacedOnDoc(frontJobID, selection) || frontJobSelected) {
    if (!CanProcessSaveVersion(frontJobID)) return;
  }
  PanelSaveVersion();
}

void QZJobActions::HandleCheckIn() {
  LogInfo("HandleCheckIn", PMString());
  if (!HasPanelController()) return;
  if (PanelIsJobInEditMode()) PanelToggleFromEditMode();
  PanelCheckIn();
}

void QZJobActions::HandleSingleJobCheckIn() {
  LogInfo("HandleSingleJobCheckIn", PMString());
  HandleDeletedJobsOnLayout();
  const K2Vector<PMString> selection = Selection();
  if (selection.size() == 1 && !CanProcessCheckin(selection[0])) return;
  const K2Vector<PMString> records = JobsForCheckIn(selection);
  // The fetched records decide here, not the selection: two selected jobs of which one can be
  // checked in still open the dialog, for that one.
  if (records.size() != 1) return;
  if (HasPanelController() && PanelIsJobInEditMode()) PanelToggleFromEditMode();
  OpenJobDetailsDlg(kCheckInFunction, records[0], ParentJobID(records[0]));
}

void QZJobActions::EditJob() {
  LogInfo("EditJob", PMString());
  const K2Vector<PMString> selection = Selection();
  if (selection.size() != 1) return;
  const PMString jobID = selection[0];
  if (!Lock(jobID)) return;
  // The lock is the dialog's to release once it saved; on any other way out
  // the server would keep the job locked for nobody.
  int16 result = 0;
  try {
    result = OpenJobDetailsDlg(kEditFunction, jobID, ParentJobID(jobID));
  } catch (...) {
    UnLock(jobID);
    throw;
  }
  // Any result but 0 leaves the lock to the dialog, so unlocking here on every path would release
  // it twice.
  if (result == 0) UnLock(jobID);
}

void QZJobActions::HandlePlace() {
  LogInfo("HandlePlace", PMString());
  if (!HasPanelController()) return;
  PanelPlace();
}

void QZJobActions::HandleInsertText() {
  LogInfo("HandleInsertText", PMString());
  const K2Vector<PMString> selection = Selection();
  if (selection.empty()) return;
  InsertText(selection[0]);
}

void QZJobActions::RevertToPrevious() {
  LogInfo("RevertToPrevious", PMString());
  if (!HasPanelController()) return;
  PanelRevertToPrevious();
}

void QZJobActions::HandleOpenWorkingFileAction() {
  LogInfo("HandleOpenWorkingFileAction", PMString());
  const K2Vector<PMString> selection = Selection();
  if (!HasPanelController() || selection.empty()) return;
  // Only the first selected job is looked at, yet its answer settles the action for all:
  // PanelOpenFiles below gets the whole selection, and PanelCheckout is given no IDs.
  const WorkingFile file = FetchWorkingFile(selection[0]);
  if (!file.found) return;
  // A story is checked out rather than opened where the user may, and
  // always where it is not native (in InDesign).
  if (file.inCopyStory && (file.canCheckout || !file.nativeHere)) {
    PanelCheckout(0);
    return;
  }
  PanelOpenFiles(selection);
}

void QZJobActions::HandleOpenReadOnly() {
  K2Vector<PMString> jobs = Selection();
  if (jobs.empty() || !HasPanelView() || !HasPanelJobsModel()) return;
  int32 denied = 0;
  int32 deleted = 0;
  // Runs from the back because an erase moves only the entries behind it, which have been visited
  // already. The index is unsigned, so it is tested before it is lowered: three jobs give 2, 1, 0.
  for (size_t i = jobs.size(); i-- > 0;) {
    // A copy, because the entry may be erased before the ID is used again below. A job that is
    // denied is still asked about, and can count as deleted too.
    const PMString id = jobs[i];
    if (!CanAccessReadOnly(id)) {
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
      ++denied;
    }
    if (IsJobDeleted(id)) ++deleted;
  }
  // Denied jobs are only reported; those left in the list are still opened if none was deleted.
  if (denied > 0) ShowAccessDenied("0x1aa100kQZUIOpenReadOnlyKey");
  if (deleted > 0) {
    ShowAlert(PMString("0x1aa100kQZUIWarningStringKey"), PMString("0x1aa100kQZMReadOnlyJobDeletedJobsMsgKey"),
              kMessageDialog);
    Broadcast(kJobsDeletedMsg, PMString());
    return;
  }
  if (!jobs.empty()) OpenReadOnly(jobs);
}

bool QZJobActions::CanProcessSaveVersion(const PMString& jobID) {
  if (!CanCheckForUpdates(jobID)) return true;
  bool cancelled = false;
  const bool updated = CheckForUpdates(jobID, cancelled);
  // Three ways out: an update that worked answers true, a cancelled one without an update answers
  // false in silence, and one that failed without being cancelled goes on to the message.
  if (cancelled || updated) return updated;
  Confirm(PMString("0x1aa100kQZUISaveVersionDialogTitleKey"), PMString("0x1aa100kQZUICannotSaveVersionMessageKey"),
          kMessageDialog);
  return false;
}

// Follows the same steps as CanProcessSaveVersion, with its own title and message; a change to the
// one usually belongs in the other.
bool QZJobActions::CanProcessCheckin(const PMString& jobID) {
  if (!CanCheckForUpdates(jobID)) return true;
  bool cancelled = false;
  const bool updated = CheckForUpdates(jobID, cancelled);
  if (cancelled || updated) return updated;
  Confirm(PMString("0x1aa100kQZUIWarningStringKey"), PMString("0x1aa100kQZUICannotContinueCheckinMessageKey"),
          kMessageDialog);
  return false;
}

K2Vector<PMString> QZJobActions::UpdateBeforeSave(const K2Vector<PMString>& jobIDs) {
  K2Vector<PMString> deleted;
  if (jobIDs.empty() || !HasJobsController()) return deleted;
  const PMString frontJobID = FrontDocJobID();
  PMString layoutJobID;
  // The first job checked out in the front layout's context settles the search, since there is
  // only one front layout to update. Jobs without such a context are passed over, so an empty
  // front ID cannot match them.
  for (const PMString& id : jobIDs) {
    const PMString linked = LinkedJobForCheckoutContext(id);
    if (!linked.IsEmpty() && linked == frontJobID) {
      layoutJobID = linked;
      break;
    }
  }
  if (layoutJobID.IsEmpty()) return deleted;
  // NewLinkIDs below reads from the job the controller holds, so the old one is dropped first and
  // the list is read only after the update.
  ClearCurrentJob();
  UpdateLayoutBeforeSave(layoutJobID);
  deleted = NewLinkIDs();
  ShowDeletedJobsInCancelledUpdatedLayout(deleted);
  if (!deleted.empty()) CheckinDeletedJobsInCancelledUpdatedLayout(deleted);
  UpdateCurrentJobLinks(layoutJobID, jobIDs);
  return deleted;
}

void QZJobActions::HandleDeletedJobsOnLayout() {
  K2Vector<PMString> deleted;
  if (!CancelledLayoutNewLinkIDs(deleted)) return;
  ShowDeletedJobsInCancelledUpdatedLayout(deleted);
  if (!deleted.empty()) CheckinDeletedJobsInCancelledUpdatedLayout(deleted);
}

// The message is put together from two translated halves with the names between them, as in "A,
// B". It is marked as not translatable afterwards, since it is finished text and no key.
void QZJobActions::ShowDeletedJobsInCancelledUpdatedLayout(const K2Vector<PMString>& jobIDs) {
  if (jobIDs.empty()) return;
  PMString message = Translate("0x1a4f00kQZMPlacementWarningMessageKey");
  const K2Vector<PMString> names = JobNames(jobIDs);
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) message.Append(PMString(", "));
    message.Append(names[i]);
  }
  message.Append(Translate("0x1a4f00kQZMPlacementWarningMessage2Key"));
  message.SetTranslatable(kFalse);
  ShowAlert(PMString("0x1a4f00kQZMPlacementWarningDlgTitleKey"), message, kMessageDialog);
}

void QZJobActions::HandleConvertFileNameAction() {
  LogInfo("HandleConvertFileNameAction", PMString());
  if (!HasJobsController()) return;
  const K2Vector<PMString> selection = Selection();
  if (!selection.empty()) ConvertFileName(selection);
}
