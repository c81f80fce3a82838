// Whether a job places other jobs, from the session model's copy of the job.
#include <memory>

#include "QZUtils.h"
#include "QZWorkspaceJobs.h"

// Whether the job places other jobs: its link list as the session's model
// holds it; false for a job the model cannot find.
bool16 QZUtils::HasPlacedJobs(const PMString& jobID) {
  if (jobID.IsEmpty()) return kFalse;
  const std::unique_ptr<CQZJobTO> job = qzutils::CopyOfWorkspaceJob(jobID);
  return job && !job->GetPlacedJobsList().empty() ? kTrue : kFalse;
}
