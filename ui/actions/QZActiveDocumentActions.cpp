#include "QZActiveDocumentActions.h"
#include "QZUIUtils.h"

namespace {
K2Vector<PMString> One(const PMString& id) {
  K2Vector<PMString> list;
  list.push_back(id);
  return list;
}

// A layout and a job placed in it, selected together, both name the
// layout's document; it is updated, and the user asked or told, once.
K2Vector<PMString> OncePerDocument(const K2Vector<PMString>& docJobIDs) {
  K2Vector<PMString> once;
  for (const PMString& id : docJobIDs) {
    bool seen = false;
    for (const PMString& kept : once) seen = seen || kept == id;
    if (!seen) once.push_back(id);
  }
  return once;
}
}  // namespace

bool QZActiveDocumentActions::PassesEditingGuard() {
  if (!IsAnyJobBeingEdited()) return true;
  Ask(PMString("0x1aa100kQZUIQuzaraWarningDialogTitleKey"), PMString("0x1aa100kQZUIJobIsBeingEditedMessageKey"),
      kMessageDialog);
  return false;
}

void QZActiveDocumentActions::CheckInActiveDocument() {
  LogInfo("CheckInActiveDocument", PMString());
  if (!PassesEditingGuard()) return;
  const PMString jobID = FrontDocJobID();
  for (int32 attempt = 0;; ++attempt) {
    try {
      const K2Vector<PMString> records = JobsForCheckIn(One(jobID));
      // The placed jobs of the layout are dealt with even when the job itself
      // can no longer be checked in.
      if (!CanProcessCheckin(jobID)) return;
      if (records.size() != 1) return;
      break;
    } catch (const std::exception& error) {
      // The questions put to the server before the check-in failed: the
      // failure alone would not tell the person that their check-in was
      // never made, nor what became of the job and their edits.
      if (!ReportCheckInNotMade(error, jobID, attempt)) return;
    }
  }
  // The dialog tells its own failures (the check-in sent or not).
  DiscardJobEdits(One(jobID));
  OpenJobDetailsDlg(kCheckInFunction, jobID, ParentJobID(jobID), kInvalidUIDRef, true);
}

void QZActiveDocumentActions::SaveVersionActiveDocument() {
  LogInfo("SaveVersionActiveDocument", PMString());
  if (!HasJobsController()) return;
  if (!PassesEditingGuard()) return;
  K2Vector<PMString> jobs;
  if (IsInCopy()) {
    jobs = ActiveInCopyJobIDs();
    UpdateBeforeSave(jobs);
  } else {
    const PMString jobID = FrontDocJobID();
    if (!CanProcessSaveVersion(jobID)) return;
    jobs.push_back(jobID);
    for (const PMString& story : PlacedICMLJobs()) jobs.push_back(story);
  }
  SaveVersion(jobs);
}

void QZActiveDocumentActions::CancelCheckoutActiveDocument() {
  LogInfo("CancelCheckoutActiveDocument", PMString());
  if (!PassesEditingGuard()) return;
  if (!Ask(PMString("0x1aa100kQZUICancelCheckoutTitlekey"), PMString("0x1aa100kQZUICancelCheckoutMsgKey"),
           kCancelQuestionDialog))
    return;
  if (!HasJobsController()) return;
  const K2Vector<PMString> jobs = One(FrontDocJobID());
  DiscardJobEdits(jobs);
  AbortCheckout(jobs);
}

void QZActiveDocumentActions::EditActiveLayoutJob() {
  LogInfo("EditActiveLayoutJob", PMString());
  const PMString jobID = FrontDocJobID();
  const K2Vector<PMString> jobs = One(jobID);
  if (!Lock(jobs)) return;
  // The lock is the dialog's to release once it saved; on any other way out
  // the server would keep the job locked for nobody.
  int16 result = 0;
  try {
    result = OpenJobDetailsDlg(kEditFunction, jobID, ParentJobID(jobID), kInvalidUIDRef, false);
  } catch (...) {
    UnLock(jobs);
    throw;
  }
  if (result == 0) UnLock(jobs);
}

void QZActiveDocumentActions::CreateNewChildJob() {
  LogInfo("CreateNewChildJob", PMString());
  const K2Vector<PMString> selection = Selection();
  if (selection.size() != 1) return;
  if (HasPanelController() && !CheckForJobInEditMode()) return;
  OpenJobDetailsDlg(kNewChildFunction, PMString(), selection[0], kInvalidUIDRef, false);
}

void QZActiveDocumentActions::CreateNewChildJobForPageItem() {
  LogInfo("CreateNewChildJobForPageItem", PMString());
  if (HasPanelController() && !CheckForJobInEditMode()) return;
  const PMString parentJobID = FrontDocJobID();
  const UIDRef item = FirstSelectedItem();
  if (item == kInvalidUIDRef) return;
  OpenJobDetailsDlg(kNewChildForPageItemFunction, PMString(), parentJobID, item, true);
}

void QZActiveDocumentActions::HandleWithdrawDocument() {
  LogInfo("HandleWithdrawDocument", PMString());
  for (int32 attempt = 0;; ++attempt) {
    try {
      if (!PassesEditingGuard()) return;
      const FrontDocument front = FrontDoc();
      if (!front.readOnly &&
          !Ask(PMString("0x1aa100kQZUIRefershWarningTitlekey"),
               PMString("0x1aa100kQZUIWithdrawDocumentWarningMessageKey"), kQuestionDialog))
        return;
      if (!HasWorkspaceJobsModel()) return;
      if (!(front.ref == kInvalidUIDRef)) SaveDocumentSilently(front.ref);
      WithdrawDocument(front.ref, DocJobID(front.ref), front.readOnly, front.readOnlyPrevVersion);
      return;
    } catch (const std::exception& error) {
      if (attempt > 0) {
        ReportRepeatedFailure(error);
        return;
      }
      if (!HandleException(error)) return;
    }
  }
}

void QZActiveDocumentActions::UpdateSelectedJobsActiveDocuments() {
  LogInfo("UpdateSelectedJobsActiveDocuments", PMString());
  if (!HasJobsController()) return;
  for (const PMString& jobID : OncePerDocument(DocJobsToUpdate(Selection()))) UpdateActiveDoc(jobID);
}

void QZActiveDocumentActions::CheckForSelectedJobUpdates() {
  LogInfo("CheckForSelectedJobUpdates", PMString());
  if (!HasJobsController()) return;
  // One flag for all of them: a layout the user cancelled stays cancelled
  // for the jobs after it.
  bool cancelled = false;
  for (const PMString& jobID : OncePerDocument(DocJobsToUpdate(Selection()))) CheckForUpdates(jobID, cancelled, true);
}

void QZActiveDocumentActions::CheckForPlacedItemsUpdates() {
  LogInfo("CheckForPlacedItemsUpdates", PMString());
  if (!PassesEditingGuard()) return;
  bool cancelled = false;
  CheckForUpdates(FrontDocJobID(), cancelled, true);
}

void QZActiveDocumentActions::UpdatePlacedItemsForActiveQuzaraDoc() {
  LogInfo("UpdatePlacedItemsForActiveQuzaraDoc", PMString());
  if (!PassesEditingGuard()) return;
  if (FrontDoc().readOnly) return;
  const PMString jobID = FrontDocJobID();
  if (!jobID.IsEmpty()) UpdateActiveDoc(jobID);
}

void QZActiveDocumentActions::CheckoutAllChildren() {
  LogInfo("CheckoutAllChildren", PMString());
  if (!PassesEditingGuard()) return;
  if (!HasJobsController()) return;
  const PMString jobID = FrontDocJobID();
  if (jobID.IsEmpty()) return;
  Checkout(ChildJobsToCheckout(jobID));
}

void QZActiveDocumentActions::DownloadAllPlacedImages() {
  if (!HasJobsModel()) return;
  const PMString jobID = FrontDocJobID();
  if (jobID.IsEmpty()) return;
  if (!FindJob(jobID)) return;
  DownloadBackground(PlacedAssetsToDownload(jobID));
}

void QZActiveDocumentActions::DownloadPlacedJob() {
  if (!HasJobsModel()) return;
  const UIDRef item = FirstSelectedItem();
  if (item == kInvalidUIDRef) return;
  const PMString jobID = FrameJobID(item);
  if (jobID.IsEmpty()) return;
  DownloadBackground(PlacedJobsToUpdate(One(jobID)));
}

void QZActiveDocumentActions::ReportRepeatedFailure(const std::exception& error) { QZUIUtils::HandleExceptionOnce(error, 1); }
