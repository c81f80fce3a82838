// Operations of the utility service that are not built yet. Each is one call
// that logs "not built" once and answers the neutral value; none throws.
//
// GetSessionTimestamp and NotifyClearFilterPanel are only named: what they
// answer or send is not known yet (the clear-filter-panel notice carries the
// job ID of a document being closed, which this call has no way to name).
#include <memory>

#include "QZNotBuilt.h"
#include "QZUtils.h"
#include "QZWorkspaceJobs.h"

int64 QZUtils::GetSessionTimestamp() { return qzmodel::NotBuilt("GetSessionTimestamp", 0); }

// Whether the job places other jobs: its link list as the session's model
// holds it; false for a job the model cannot find.
bool16 QZUtils::HasPlacedJobs(const PMString& jobID) {
  if (jobID.IsEmpty()) return kFalse;
  const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID);
  return job && !job->GetPlacedJobsList().empty() ? kTrue : kFalse;
}
void QZUtils::NotifyClearFilterPanel() { qzmodel::NotBuilt("NotifyClearFilterPanel"); }
