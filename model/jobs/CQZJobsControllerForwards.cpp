// The jobs controller's operations handed to the model of this boss.
#include "CQZJobsController.h"

using QZServices::Utils;

namespace {

// A note as its log line shows it: whole when short, else its beginning and
// its length. A note may be megabytes, and the line would be a copy of it
// (twice over, with the line's own text) for no reader's use.
PMString LoggedNote(const PMString& note) {
  // The limit is inclusive: a note of 256 characters is logged whole, one of 257 is cut and gets
  // the suffix.
  constexpr int32 kLoggedChars = 256;
  if (note.CharCount() <= kLoggedChars) return note;
  // Not between the two halves of a character beyond the first plane.
  const textchar last = note[kLoggedChars - 1];
  // The value range is that of a leading surrogate, which needs the unit after it. With 0xD83D at
  // index 255 the cut keeps 255 units and drops the half; with 0xDE00 there, the pair is already
  // complete and 256 are kept.
  PMString logged = note.Substring(0, last >= 0xD800 && last <= 0xDBFF ? kLoggedChars - 1 : kLoggedChars);
  // The number is the length of the whole note, not of the part kept: a note of 300 ends in "...
  // (300 characters in all)".
  logged.Append(PMString("... (" + std::to_string(note.CharCount()) + " characters in all)"));
  return logged;
}

}  // namespace

// Without a model the answer is an empty list, which a caller cannot tell from a model that found
// no names.
K2Vector<PMString> CQZJobsController::BuildJobNames(const K2Vector<CQZJobTO>& jobs) {
  Log("BuildJobNames");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->BuildJobNames(jobs) : K2Vector<PMString>();
}

int32 CQZJobsController::CanOpenReadOnly(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->CanOpenReadOnly(jobIDs) : 0;
}

// Without a model nothing is done and the caller is not told, since there is no result to carry
// it.
void CQZJobsController::DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) {
  Log("DownloadAndUpdateLinks");
  if (InterfacePtr<IQZJobsModel> model = Model()) model->DownloadAndUpdateLinks(jobID, jobs);
}

// kFalse stands both for jobs without children and for a missing model, so it is no proof that the
// children were looked for.
bool16 CQZJobsController::IsHavingChildren(const K2Vector<PMString>& jobIDs) {
  Log("IsHavingChildren");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->IsHavingChildren(jobIDs) : kFalse;
}

K2Vector<PMString> CQZJobsController::GetDocJobsToUpdate(const K2Vector<PMString>& jobIDs) {
  Log("GetDocJobsToUpdate");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->GetDocJobsToUpdate(jobIDs) : K2Vector<PMString>();
}

PMString CQZJobsController::GetJobIcon(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->GetJobIcon(jobID) : PMString();
}

// The times go to the model as the text they came in; nothing here parses or checks them.
K2Vector<CQZJobTO> CQZJobsController::FetchModfiedJobs(const PMString& jobTimes) {
  Log("FetchModfiedJobs");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->FetchModfiedJobs(jobTimes) : K2Vector<CQZJobTO>();
}

// Count is given the method's name, the label for the number, and the question to put to the
// model. The lambda captures jobIDs by reference, so Count has to run it before returning and must
// not keep it for later.
int32 CQZJobsController::CanCheckout(const K2Vector<PMString>& jobIDs) {
  return Count("CanCheckout", "nCanCheckoutJobsCount : ", [&](IQZJobsModel& m) { return m.CanCheckout(jobIDs); });
}

int32 CQZJobsController::CanAssign(const K2Vector<PMString>& jobIDs) {
  return Count("CanAssign", "nCanAssignJobsCount : ", [&](IQZJobsModel& m) { return m.CanAssign(jobIDs); });
}

int32 CQZJobsController::IsAnyJobLocked(const K2Vector<PMString>& jobIDs) {
  return Count("IsAnyJobLocked", "nIsAnyJobLockedJobsCount : ",
               [&](IQZJobsModel& m) { return m.IsAnyJobLocked(jobIDs); });
}

// The model's second argument is left empty here, so the question is put for the job ID alone.
int32 CQZJobsController::CanHaveNewChildren(const PMString& jobID) {
  Log("CanHaveNewChildren");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->CanHaveNewChildren(jobID, PMString()) : 0;
}

// SaveVersion puts this same question to the model before and after its work and takes the
// difference as the number saved: 3 before and 1 after give 2. A change in what the model counts
// here changes that result too.
int32 CQZJobsController::CanSaveVersion(const K2Vector<PMString>& jobIDs) {
  return Count("CanSaveVersion", "nCanSaveVersionJobsCount : ",
               [&](IQZJobsModel& m) { return m.CanSaveVersion(jobIDs); });
}

int32 CQZJobsController::CanCheckIn(const K2Vector<PMString>& jobIDs) {
  return Count("CanCheckIn", "nCanCheckInJobsCount : ", [&](IQZJobsModel& m) { return m.CanCheckIn(jobIDs); });
}

int32 CQZJobsController::CanConvertFileName(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->CanConvertFileName(jobIDs) : 0;
}

// Flag is used as Count is, for questions answered with yes or no.
bool16 CQZJobsController::CanUpdateJobs(const K2Vector<PMString>& jobIDs) {
  return Flag("CanUpdateJobs", "bCanUpdate : ", [&](IQZJobsModel& m) { return m.CanUpdateJobs(jobIDs); });
}

int32 CQZJobsController::CanAbortCheckout(const K2Vector<PMString>& jobIDs) {
  return Count("CanAbortCheckout", "nCanAbortCheckoutCount : ",
               [&](IQZJobsModel& m) { return m.CanAbortCheckout(jobIDs); });
}

PMString CQZJobsController::GetPreviewFile(const PMString& jobID) {
  Log("GetPreviewFile");
  InterfacePtr<IQZJobsModel> model = Model();
  // The path is kept in a local so that it can be logged before it is returned; without a model it
  // is empty and the log line ends after its label.
  const PMString path = model ? model->GetPreviewFile(jobID) : PMString();
  Log("GetPreviewFile", PMString("strPreviewFile : ") + path);
  return path;
}

PMString CQZJobsController::AddNoteToJob(const PMString& note, const PMString& jobID) {
  // Shortened for the log alone: the model below gets the note in full. The line is written before
  // the model is fetched, so it appears even when there is none to take the note.
  Log("AddNoteToJob", PMString("strNoteContent : ") + LoggedNote(note));
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->AddNoteToJob(note, jobID) : PMString();
}

// The note's ID comes before the job's, and both are PMString: swapped arguments would compile
// without a word.
PMString CQZJobsController::RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) {
  Log("RemoveNoteFromJob");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->RemoveNoteFromJob(noteID, jobID) : PMString();
}

bool16 CQZJobsController::CanEdit(const K2Vector<PMString>& jobIDs) {
  // The model answers with a number, and anything above zero becomes kTrue: 1 and 3 give the same
  // answer. How many it counted is lost to the caller.
  return Flag("CanEdit", "bCanEdit : ", [&](IQZJobsModel& m) { return m.CanEdit(jobIDs) > 0; });
}

K2Vector<PMString> CQZJobsController::GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) {
  Log("GetCheckedOutByUsers");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->GetCheckedOutByUsers(jobIDs) : K2Vector<PMString>();
}

bool16 CQZJobsController::SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 option) {
  Log("SaveJobDetails");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->SaveJobDetails(data, option) : kFalse;
}

// The pointer is handed on as it came: it is not tested for null here, and this method neither
// copies nor deletes the job.
bool16 CQZJobsController::SaveJobName(CQZJobTO* job, int32 option) {
  Log("SaveJobName");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->SaveJobName(job, option) : kFalse;
}

PMString CQZJobsController::GetHierarchy(const PMString& jobID) {
  Log("GetHierarchy");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->GetHierarchy(jobID) : PMString();
}

// Nothing is fetched here: the caller brings the reply's text, and the model gets it unparsed.
void CQZJobsController::UpdateFromHierarchy(const PMString& reply) {
  Log("UpdateFromHierarchy");
  if (InterfacePtr<IQZJobsModel> model = Model()) model->UpdateFromHierarchy(reply);
}

int32 CQZJobsController::CanPlace(const K2Vector<PMString>& jobIDs) {
  return Count("CanPlace", "", [&](IQZJobsModel& m) { return m.CanPlace(jobIDs); });
}

// RevertToPrevious ends here too, with the name of the second entry in the list of versions. An
// empty result can mean that there was no model.
PMString CQZJobsController::RestoreToVersion(const PMString& jobID, const PMString& versionName) {
  Log("RestoreToVersion");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->RestoreToVersion(jobID, versionName) : PMString();
}

bool16 CQZJobsController::CanRestoreVersion(const PMString& jobID) {
  return Flag("CanRestoreVersion", "", [&](IQZJobsModel& m) { return m.CanRestoreVersion(jobID); });
}

// RevertToPrevious does not ask this question itself; its own guard is that fewer than two
// versions end it with an empty text.
bool16 CQZJobsController::CanRevertToPrevious(const PMString& jobID) {
  return Flag("CanRevertToPrevious", "", [&](IQZJobsModel& m) { return m.CanRevertToPrevious(jobID); });
}

bool16 CQZJobsController::CanManageVersions(const PMString& jobID) {
  return Flag("CanManageVersions", "", [&](IQZJobsModel& m) { return m.CanManageVersions(jobID); });
}

bool16 CQZJobsController::CanUpdateWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  return Flag("CanUpdateWFJob", "", [&](IQZJobsModel& m) { return m.CanUpdateWFJob(jobIDs, value, option); });
}

bool16 CQZJobsController::CanReplaceWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  return Flag("CanReplaceWFJob", "", [&](IQZJobsModel& m) { return m.CanReplaceWFJob(jobIDs, value, option); });
}

bool16 CQZJobsController::UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  Log("UpdateWordsFlowJob");
  InterfacePtr<IQZJobsModel> model = Model();
  // The && keeps a missing model from being called, and the choice after it brings the model's
  // answer down to exactly kTrue or kFalse.
  return model && model->UpdateWordsFlowJob(jobIDs, value, option) ? kTrue : kFalse;
}

bool16 CQZJobsController::ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) {
  Log("ReplaceWordsFlowJob");
  InterfacePtr<IQZJobsModel> model = Model();
  return model && model->ReplaceWordsFlowJob(jobIDs, value, option) ? kTrue : kFalse;
}

void CQZJobsController::SetCanCloseOnCheckin(const K2Vector<PMString>& jobIDs, int16 flag) {
  Log("SetCanCloseOnCheckin");
  // One flag goes with the whole list, so jobs that need different settings take separate calls.
  if (InterfacePtr<IQZJobsModel> model = Model()) model->SetCanCloseOnCheckin(jobIDs, flag);
}

K2Vector<PMString> CQZJobsController::UpdatePlacedItemsForActiveQuzaraDoc(const PMString& text) {
  Log("UpdatePlacedItemsForActiveQuzaraDoc");
  InterfacePtr<IQZJobsModel> model = Model();
  return model ? model->UpdatePlacedItemsForActiveQuzaraDoc(text) : K2Vector<PMString>();
}
