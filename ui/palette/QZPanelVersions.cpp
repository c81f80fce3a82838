/*
 * Carries out the version actions of a jobs panel: reverting, restoring, settling converted
 * documents, and updating or replacing Word-document jobs. The decisions are made here, while the
 * selection, the questions to the user and the work itself go through virtual hooks. The class
 * holds no data between calls, so the selection and the presence of a controller or model are
 * asked for anew in the methods that need them.
 */
#include "QZPanelVersions.h"

#include "QZUITextReplace.h"

void QZPanelVersions::RevertToPrevious() {
  LogInfo("RevertToPrevious");
  // The loop runs over the list returned at its start, so a selection that changes during the
  // dialogs or reverts does not alter which jobs are visited.
  for (const PMString& id : SelectedJobs()) {
    // Known before anything is asked: a question whose yes can do nothing
    // would leave the person waiting for a change that never comes.
    const K2Vector<PMString> versions = VersionNames(id);
    // A job the server holds no version of has nothing to go back to: the
    // person hears it in the words Manage Versions uses, not silence.
    if (versions.empty()) {
      PMString told = Translate("0x1aa100kQZUIWhyNotNoVersionsKey");
      told.SetTranslatable(kFalse);
      InformUser(told);
      continue;
    }
    if (versions.size() == 1) {
      PMString told = QZUIReplaceEvery(Translate("0x1aa100kQZUINoEarlierVersionMsgKey"), PMString("%JobName%"), JobName(id));
      told.SetTranslatable(kFalse);
      InformUser(told);
      continue;
    }
    PMString message =
        QZUIReplaceEvery(Translate("0x1aa100kQZUIRevertToPreviousConfirmationMsgKey"), PMString("%JobName%"), JobName(id));
    message.SetTranslatable(kFalse);
    if (!Confirm(PMString("0x1aa100kQZUIRevertToPreviousDlgTitleKey"), message, kRevertQuestion)) continue;
    // The current version comes first, so index 1 is the one before it: of 5, 4, 3 the job goes
    // back to 4. The two size checks above make sure that entry exists.
    RevertJob(id, versions[1]);
  }
}

PMString QZPanelVersions::RestoreToVersion(const PMString& jobID, const PMString& versionName) {
  return HasJobsController() ? Restore(jobID, versionName) : PMString();
}

bool16 QZPanelVersions::CanRestoreVersion() {
  LogInfo("CanRestoreVersion");
  const K2Vector<PMString> selected = SelectedJobs();
  if (selected.empty() || !HasJobsController()) return kFalse;
  // The first selected job alone decides, however many are selected.
  return CanRestore(selected[0]) ? kTrue : kFalse;
}

void QZPanelVersions::HandleConvertedDocs(const K2Vector<PMString>& jobIDs) {
  LogInfo("HandleConvertedDocs");
  if (!HasJobsModel() || !HasJobsController()) return;
  for (const PMString& id : jobIDs) {
    if (!IsConverted(id)) continue;
    const bool confirmed =
        Confirm(PMString("0x1aa100kQZUICheckOutJobsTitlekey"), PMString("0x1aa100kQZUIDocumentVersionOldMsgKey"),
                kQuestionDialog);
    // Called for a no as well, since declining has work of its own to do.
    ProcessConvertedDocConfirmation(confirmed, id);
  }
}

int32 QZPanelVersions::ProcessConvertedDocConfirmation(bool confirmed, const PMString& jobID) {
  if (!HasJobsModel()) return 0;
  if (confirmed) {
    PrepareForEditing(jobID);
    return 0;
  }
  return AbortCheckout(jobID);
}

bool16 QZPanelVersions::UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 document, int32 uid) {
  // Either right is enough to go on. The rights are those of the panel's selection, while the
  // update below works on `jobIDs`.
  if (!CanCheckInSelection() && !CanCheckoutSelection()) {
    InformUser(GetCannotUpdateWordsFlowMessage());
    return kFalse;
  }
  return HasJobsController() && UpdateWordsFlow(jobIDs, document, uid, false) ? kTrue : kFalse;
}

bool16 QZPanelVersions::ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 document, int32 uid) {
  LogInfo("ReplaceWordsFlowJob");
  if (!CanCheckInSelection() && !CanCheckoutSelection()) {
    InformUser(GetCannotUpdateWordsFlowMessage());
    return kFalse;
  }
  // The final true is what makes this a replacement; UpdateWordsFlowJob passes false.
  return HasJobsController() && UpdateWordsFlow(jobIDs, document, uid, true) ? kTrue : kFalse;
}

PMString QZPanelVersions::GetCannotUpdateWordsFlowMessage() {
  const K2Vector<PMString> selected = SelectedJobs();
  // Without a controller the list stays empty, and %username% is then replaced by empty text. With
  // several users or jobs the message names the first of each.
  const K2Vector<PMString> users = HasJobsController() ? CheckedOutBy(selected) : K2Vector<PMString>();
  PMString text = Translate("0x1aa100kQZUICannotUpdateWordsFlowMessageKey");
  text = QZUIReplaceEvery(text, PMString("%username%"), users.empty() ? PMString() : users[0]);
  text = QZUIReplaceEvery(text, PMString("%jobname%"), selected.empty() ? PMString() : JobName(selected[0]));
  text.SetTranslatable(kFalse);
  return text;
}
