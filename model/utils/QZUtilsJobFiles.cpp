// The utility service's operations on job files, forwarded to the jobs area.
#include "QZJobFiles.h"
#include "QZUtils.h"

K2Vector<CQZJobTO> QZUtils::GetCheckedOutJobs() { return QZJobFiles::GetCheckedOutJobs(); }
void QZUtils::FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag) {
  QZJobFiles::FetchJobsAndUpdate(jobIDs, flag);
}
