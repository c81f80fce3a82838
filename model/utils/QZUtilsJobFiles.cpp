// The utility service's operations on job files and the read-only lists:
// forwarded to the jobs area.
#include "QZJobFiles.h"
#include "QZUtils.h"

K2Vector<CQZJobTO> QZUtils::GetCheckedOutJobs() { return QZJobFiles::GetCheckedOutJobs(); }
void QZUtils::FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag) {
  QZJobFiles::FetchJobsAndUpdate(jobIDs, flag);
}
void QZUtils::AddToOpenReadOnlyJobs(const PMString& jobID) { QZJobFiles::AddToOpenReadOnlyJobs(jobID); }
void QZUtils::AddToOpenReadOnlyVersionJobs(const PMString& jobID) { QZJobFiles::AddToOpenReadOnlyVersionJobs(jobID); }
bool16 QZUtils::IsOpenReadOnly(const PMString& jobID) { return QZJobFiles::IsOpenReadOnly(jobID); }
bool16 QZUtils::IsOpenReadOnlyPrevVersion(const PMString& jobID) { return QZJobFiles::IsOpenReadOnlyPrevVersion(jobID); }
void QZUtils::RemoveFromOpenReadOnlyJobs(const PMString& jobID) { QZJobFiles::RemoveFromOpenReadOnlyJobs(jobID); }
void QZUtils::RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) {
  QZJobFiles::RemoveFromOpenReadOnlyPrevVersionJobs(jobID);
}
void QZUtils::ClearOpenReadOnlyJobs() { QZJobFiles::ClearOpenReadOnlyJobs(); }
