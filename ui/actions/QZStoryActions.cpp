/*
 * Decides whether an action on stories, ICML or Word-document jobs may go on, and in which order
 * its steps run. Each public method logs its name, makes checks that can end it early and leaves
 * the work itself to hooks. The two check-outs share PrepareCheckout(), and several actions stop
 * at PassesEditingGuard() while a job is being edited. Nothing is stored here between the steps,
 * but some hooks depend on an earlier one having run.
 */
#include "QZStoryActions.h"

bool QZStoryActions::PassesEditingGuard() {
  if (!IsAnyJobBeingEdited()) return true;
  // The dialog only informs: its answer is dropped, and the action ends whichever way it is
  // closed.
  Ask(PMString("0x1aa100kQZUIQuzaraWarningDialogTitleKey"), PMString("0x1aa100kQZUIJobIsBeingEditedMessageKey"),
      kMessageDialog);
  return false;
}

bool QZStoryActions::PrepareCheckout(const K2Vector<PMString>& jobIDs) {
  // Edits saved and files refreshed here stay so when a later step ends it.
  SaveEditedJobs(jobIDs);
  RefreshLocalFiles(jobIDs);
  // Only 0 lets the check-out go on. Any other value ends it before the linked jobs are updated
  // and verified.
  if (HandleInCopyCheckout(jobIDs) != 0) return false;
  UpdateLinkedJobs(jobIDs);
  return VerifyInCopyCheckout(jobIDs) == 0;
}

void QZStoryActions::CheckOutInCopyJob() {
  LogInfo("CheckOutInCopyJob", PMString());
  if (!HasJobsController()) return;
  K2Vector<PMString> jobs = StoryJobs();
  // The list is shortened in place, which is why it is not const. With three jobs and one refused,
  // the message appears and the other two go on; with all three refused, the empty list ends the
  // action below.
  if (RemoveCheckoutDeniedJobs(jobs) > 0)
    Ask(PMString("0x1aa100kQZUICheckOutJobsTitlekey"), PMString("0x1aa100kQZUICheckoutDeniedMultipleJobskey"),
        kMessageDialog);
  if (jobs.empty() || !CanProcessCheckout()) return;
  if (!PassesEditingGuard()) return;
  if (!PrepareCheckout(jobs)) return;
  // Comes after the last check, so a check-out that was stopped earlier records no context.
  SetCheckoutContext();
  Checkout(jobs);
}

void QZStoryActions::CheckinInCopyJob() {
  LogInfo("CheckinInCopyJob", PMString());
  if (!HasJobsController()) return;
  const K2Vector<PMString> jobs = StoryJobs();
  if (jobs.empty()) return;
  if (!PassesEditingGuard()) return;
  // A single job gets the check-in dialog; two or more are checked in together without it.
  if (jobs.size() == 1)
    OpenCheckInDialog(jobs[0]);
  else
    CheckIn(jobs);
}

void QZStoryActions::AbortInCopyJob() {
  LogInfo("AbortInCopyJob", PMString());
  if (!HasJobsController()) return;
  const K2Vector<PMString> jobs = StoryJobs();
  DiscardJobEdits(jobs);
  AbortCheckout(jobs);
}

void QZStoryActions::CheckOutAllInCopyStories() {
  LogInfo("CheckOutAllInCopyStories", PMString());
  BeginCommandSequence();
  // The destructor ends the sequence, so the early returns below and an exception are covered
  // alike. It stands after BeginCommandSequence() so that there is a sequence to end.
  struct SequenceEnd {
    QZStoryActions* self;
    ~SequenceEnd() { self->EndCommandSequence(); }
  } end{this};
  if (!PassesEditingGuard()) return;
  // Must come before ProcessCheckoutAllCommand(): the host's answer to this question also creates
  // the command that is processed there.
  if (!CanMakeCheckoutAllCommand()) return;
  const K2Vector<PMString> jobs = PlacedICMLJobsForCheckOut();
  if (!PrepareCheckout(jobs)) return;
  ProcessCheckoutAllCommand(jobs);
}

void QZStoryActions::CheckInAllInCopyStories() {
  LogInfo("CheckInAllInCopyStories", PMString());
  K2Vector<PMString> jobs = PlacedICMLJobsForCheckIn();
  // No layout in front places stories to check in: the story being edited
  // (in the companion editor, the story document in front) is "all".
  if (jobs.empty())
    for (const PMString& id : StoryJobs())
      if (!id.IsEmpty()) jobs.push_back(id);
  if (jobs.empty() || !HasSessionJobsModel()) return;
  PrepareForCheckInAllICMLJobs();
  ModelCheckIn(jobs);
}

void QZStoryActions::SaveVersionAllInCopyStories() {
  LogInfo("SaveVersionAllInCopyStories", PMString());
  if (!PassesEditingGuard()) return;
  // Saved before the placed jobs are listed, so the list is taken from the document after its
  // save.
  SaveFrontDocument();
  const K2Vector<PMString> jobs = PlacedICMLJobsForSaveVersion();
  if (!HasSessionJobsModel()) return;
  UpdateBeforeSave(jobs);
  ModelSaveVersion(jobs);
}

void QZStoryActions::ExportSelectedTextFrameContentToICML() {
  LogInfo("ExportSelectedTextFrameContentToICML", PMString());
  const UIDRef item = FirstSelectedItem();
  if (item == kInvalidUIDRef) return;
  if (!HasSessionJobsModel()) return;
  ExportFrameToICML(item);
}

void QZStoryActions::ExportSelectedJobToICML() {
  LogInfo("ExportSelectedJobToICML", PMString());
  if (!HasPanelController()) return;
  const K2Vector<PMString> selection = Selection();
  if (selection.empty()) return;
  ExportJobToICML(selection[0]);
}

void QZStoryActions::UpdateWFJob() {
  LogInfo("UpdateWFJob", PMString());
  const K2Vector<PMString> selection = Selection();
  if (selection.empty()) return;
  const UIDRef doc = FrontDocRef();
  if (doc == kInvalidUIDRef) return;
  if (!HasPanelController()) return;
  PanelUpdateWordsFlowJob(selection, doc);
}

void QZStoryActions::ReplaceWFJob() {
  LogInfo("ReplaceWFJob", PMString());
  const K2Vector<PMString> selection = Selection();
  if (selection.empty()) return;
  const UIDRef doc = FrontDocRef();
  if (doc == kInvalidUIDRef) return;
  if (!HasPanelController()) return;
  PanelReplaceWordsFlowJob(selection, doc);
}
