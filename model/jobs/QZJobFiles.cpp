#include "QZJobFiles.h"

#include "CJobFileManager.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobDetails.h"
#include "QZMID.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace QZJobFiles {

namespace {

const char kClassName[] = "7QZUtils";

}  // namespace

K2Vector<CQZJobTO> GetCheckedOutJobs() {
  ModelLogInfo(kClassName, "GetCheckedOutJobs", PMString());
  K2Vector<CQZJobTO> jobs;
  CJobFileManager::FetchCheckedOutJobs(&jobs);
  return jobs;
}

void FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 /*flag*/) {
  ModelLogInfo(kClassName, "FetchJobsAndUpdate", PMString());
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobsModel || jobIDs.empty()) return;
  const K2Vector<CQZJobTO> jobs = qzjobs::GetJobDetails(jobIDs, kClassName);
  if (!jobs.empty()) jobsModel->UpdateJobs(jobs);
}

}  // namespace QZJobFiles
