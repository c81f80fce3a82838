/*
 * Fixes the order in which the placed jobs of open layouts are refreshed and leaves the actual
 * queries and changes to virtual hooks. UpdateActiveDoc is the core: it fetches the changed jobs,
 * splits off the current ones, then updates links and clears the undo history. The multi-document
 * methods loop over it, while withdrawing and saving edits are separate sequences.
 */
#include "QZLayoutUpdates.h"
#include "QZUIDialogRsrcIDs.h"

void QZLayoutUpdates::UpdateActiveDoc(const PMString& jobID) {
  if (!HasJobsController()) return;
  if (!VerifyDocumentJob(jobID)) return;
  const K2Vector<CQZJobTO> otherLayouts = OtherOpenLayoutJobs(jobID);
  K2Vector<CQZJobTO> toUpdate = FetchModifiedJobs(jobID);
  // This call also shrinks toUpdate, so the test for emptiness must follow it. If A and B were
  // fetched and A is current, toUpdate keeps B and upToDate holds A.
  const K2Vector<CQZJobTO> upToDate = RemoveUpToDateJobs(toUpdate);
  bool processLinks = true;
  if (toUpdate.empty()) {
    ShowMessage(PMString("0x1aa100kQZUIUpdatedPlacedJobsMessageTitle"),
                PMString("0x1aa100kQZUINoplacedJobsToUpdateMessageKey"), kQZUIMessageDialogRsrcID);
    // No changed placed job at all: the document and its undo history stay
    // as they are.
    if (upToDate.empty()) processLinks = false;
  }
  if (processLinks) {
    ProcessUpdateLinks(jobID, toUpdate, upToDate);
    ClearUndoStackOfJobDocument(jobID);
  }
  if (!otherLayouts.empty()) ResetCheckForUpdateJobsTimestamp(otherLayouts);
}

void QZLayoutUpdates::UpdatePlacedItemsForAllOpenDocuments() {
  K2Vector<PMString> jobIDs;
  for (const OpenDocument& doc : OpenDocuments())
    if (!doc.readOnly && !doc.jobID.IsEmpty()) jobIDs.push_back(doc.jobID);
  for (const PMString& jobID : jobIDs) UpdateActiveDoc(jobID);
}

void QZLayoutUpdates::UpdateOpenDocs(const K2Vector<PMString>& jobIDs) {
  for (const PMString& jobID : jobIDs) UpdateActiveDoc(jobID);
}

void QZLayoutUpdates::WithdrawDocument() {
  const UIDRef front = FrontDocRef();
  const bool valid = !(front == kInvalidUIDRef);
  const bool readOnly = valid && HasReadOnlyTag(front);
  const bool readOnlyPrev = valid && HasReadOnlyPrevVersionTag(front);
  // Checked before saving, so that the document is not written when there is no model to withdraw
  // it.
  if (!HasWorkspaceJobsModel()) return;
  if (valid) SaveDocumentSilently(front);
  Withdraw(front, valid ? DocJobID(front) : PMString(), readOnly, readOnlyPrev);
}

void QZLayoutUpdates::SaveEditedJobs(const K2Vector<PMString>& jobIDs) {
  for (const PMString& jobID : jobIDs)
    if (IsJobInEditModeInAnyPanel(jobID)) SaveJob(jobID);
}
