// Job and profile queries of the utility service: the jobs area answers them.
#include "QZJobQueries.h"
#include "QZUtils.h"

// Passes questions about jobs and profiles to QZJobQueries and returns its answers unchanged. IDs
// are handed on unchecked, so what an empty or unknown one gives is decided there. AddJobs is the
// exception: it joins two job lists by itself.
PMString QZUtils::GetJobName(const PMString& jobID) { return QZJobQueries::GetJobName(jobID); }
// GetJobTrueFileName calls the same query, so a change to it alters both answers.
PMString QZUtils::GetWorkingFileName(const PMString& jobID) { return QZJobQueries::GetWorkingFileName(jobID); }
PMString QZUtils::GetWorkingFileExtension(const PMString& jobID) { return QZJobQueries::GetWorkingFileExtension(jobID); }
// The jobs model's true file name; the preview file has its own query.
PMString QZUtils::GetJobTrueFileName(const PMString& jobID) { return QZJobQueries::GetWorkingFileName(jobID); }
PMString QZUtils::GetProfileNameForJob(const PMString& jobID) { return QZJobQueries::GetProfileNameForJob(jobID); }
PMString QZUtils::GetJobAssignee(const PMString& jobID) { return QZJobQueries::GetJobAssignee(jobID); }
PMString QZUtils::GetStatusName(const PMString& jobID) { return QZJobQueries::GetStatusName(jobID); }
PMString QZUtils::GetStatusTORefID(const PMString& jobID) { return QZJobQueries::GetStatusTORefID(jobID); }
PMString QZUtils::GetMediaTypeValues(const PMString& jobID) { return QZJobQueries::GetMediaTypeValues(jobID); }
PMString QZUtils::GetUTCModifiedDateString(const PMString& jobID) { return QZJobQueries::GetUTCModifiedDateString(jobID); }
PMString QZUtils::GetJobAttribute(const PMString& jobID) { return QZJobQueries::GetJobAttribute(jobID); }
PMString QZUtils::GetCheckedOutUser(const PMString& jobID) { return QZJobQueries::GetCheckedOutUser(jobID); }
PMString QZUtils::GetCheckoutContext(const PMString& jobID) { return QZJobQueries::GetCheckoutContext(jobID); }
bool16 QZUtils::IsJobCheckedOut(const PMString& jobID) { return QZJobQueries::IsJobCheckedOut(jobID); }
// The placement support in QZUtilsPlacing.cpp relies on this answer too.
bool16 QZUtils::IsJobDeleted(const PMString& jobID) { return QZJobQueries::IsJobDeleted(jobID); }
bool16 QZUtils::IsTextJob(const PMString& jobID) { return QZJobQueries::IsTextJob(jobID); }
bool16 QZUtils::CanCheckIn(const PMString& jobID) { return QZJobQueries::CanCheckIn(jobID); }
// The document comes as a UIDRef because a UID is unique only within its own database.
PMString QZUtils::GetPlacedLinkID(const UIDRef& document, const PMString& linkToID) {
  return QZJobQueries::GetPlacedLinkID(document, linkToID);
}

// Appends copies of the source jobs in their order and does not look for duplicates: 2 jobs in
// target and 3 in source make 5. The two must be different vectors, since insert may not read from
// the vector it is growing.
void QZUtils::AddJobs(K2Vector<CQZJobTO>& target, const K2Vector<CQZJobTO>& source) {
  target.insert(target.end(), source.begin(), source.end());
}
// UpdatePlacedJobs gives these keys to the model's DownloadForeground, so their form must stay one
// that call accepts.
K2Vector<PMString> QZUtils::GetJobVersionKeys(const K2Vector<CQZJobTO>& jobs) { return QZJobQueries::GetJobVersionKeys(jobs); }

// Turns a profile name into its ID. The profile queries below that take an argument expect the ID,
// so a caller that has only a name comes here first.
PMString QZUtils::GetProfileID(const PMString& profileName) { return QZJobQueries::GetProfileID(profileName); }
K2Vector<CQZDNATO> QZUtils::GetProfileNames() { return QZJobQueries::GetProfileNames(); }
K2Vector<CQZDNATO> QZUtils::GetChildProfiles(const PMString& profileID) { return QZJobQueries::GetChildProfiles(profileID); }
CQZDNATO QZUtils::GetDNADetails(const PMString& profileID) { return QZJobQueries::GetDNADetails(profileID); }
bool16 QZUtils::CanProfileHaveContent(const PMString& profileID) { return QZJobQueries::CanProfileHaveContent(profileID); }
bool16 QZUtils::IsProfileFlagSet(const PMString& profileID) { return QZJobQueries::IsProfileFlagSet(profileID); }
// The jobs model's own answer, 3 for a job it cannot find; only without a
// model is a job taken for one nobody holds.
int32 QZUtils::GetJobCheckedoutState(const PMString& jobID, int16 contextTest, IDataBase* db, UID item) {
  Log("INFO", ClassName(), "GetJobCheckedoutState", PMString());
  // The database and item are joined into one UIDRef without a check, so a null database reaches
  // the query as it is.
  return QZJobQueries::GetJobCheckedoutState(jobID, contextTest, UIDRef(db, item));
}
