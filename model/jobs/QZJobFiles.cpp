#include "QZJobFiles.h"

#include "CJobFileManager.h"
#include "IQZJobsModel.h"
#include "IQZMCheckinJobsData.h"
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

InterfacePtr<IQZMCheckinJobsData> List(PMIID iid) { return QueryWorkspaceData<IQZMCheckinJobsData>(iid); }

bool16 Listed(PMIID iid, const PMString& jobID, const char* method) {
  InterfacePtr<IQZMCheckinJobsData> list(List(iid));
  const bool16 listed = list && list->ContainsJob(jobID) ? kTrue : kFalse;
  ModelLogInfo(kClassName, method, listed ? PMString("True") : PMString("False"));
  return listed;
}

void Add(PMIID iid, const PMString& jobID) {
  InterfacePtr<IQZMCheckinJobsData> list(List(iid));
  if (list && !list->ContainsJob(jobID)) list->AddJob(jobID);
}

void Remove(PMIID iid, const PMString& jobID) {
  if (InterfacePtr<IQZMCheckinJobsData> list = List(iid)) list->RemoveJob(jobID);
}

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

void AddToOpenReadOnlyJobs(const PMString& jobID) { Add(IID_IQZMOPENREADONLYJOBS, jobID); }
void AddToOpenReadOnlyVersionJobs(const PMString& jobID) { Add(IID_IQZMOPENREADONLYPREVVERSIONJOBS, jobID); }

bool16 IsOpenReadOnly(const PMString& jobID) { return Listed(IID_IQZMOPENREADONLYJOBS, jobID, "IsOpenReadOnly"); }

bool16 IsOpenReadOnlyPrevVersion(const PMString& jobID) {
  return Listed(IID_IQZMOPENREADONLYPREVVERSIONJOBS, jobID, "IsOpenReadOnlyPrevVersion");
}

void RemoveFromOpenReadOnlyJobs(const PMString& jobID) { Remove(IID_IQZMOPENREADONLYJOBS, jobID); }

void RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) {
  Remove(IID_IQZMOPENREADONLYPREVVERSIONJOBS, jobID);
}

void ClearOpenReadOnlyJobs() {
  for (PMIID iid : {IID_IQZMOPENREADONLYJOBS, IID_IQZMOPENREADONLYPREVVERSIONJOBS})
    if (InterfacePtr<IQZMCheckinJobsData> list = List(iid)) list->ClearJobs();
}

}  // namespace QZJobFiles
