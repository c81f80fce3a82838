// The utility service's story-job queries: the workspace's jobs model holds
// the job, its record answers.
#include <memory>

#include "CJobFileManager.h"
#include "IQZJobsModel.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

std::unique_ptr<CQZJobTO> FindJob(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return std::unique_ptr<CQZJobTO>(jobsModel ? jobsModel->FindJob(jobID) : nullptr);
}

}  // namespace

bool16 QZUtils::IsICMLJob(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = FindJob(jobID);
  return job && CJobFileManager::IsInCopyFile(job->GetWorkFile()) ? kTrue : kFalse;
}

bool16 QZUtils::IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) {
  const std::unique_ptr<CQZJobTO> job = FindJob(jobID);
  return job ? job->IsICMLJobCheckedOutByCurrentUser() : kFalse;
}

void QZUtils::AbortInCopyCheckout(const PMString& jobID) {
  if (const std::unique_ptr<CQZJobTO> job = FindJob(jobID)) job->AbortInCopyCheckout();
}
