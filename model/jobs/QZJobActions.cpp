#include "QZJobActions.h"

#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace QZJobActions {

CQZMCreateOrUpdateJobData NewJobData(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                                     const PMString& parentJobID, const PMString& parentJobPath) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  CQZJobTO job;
  job.SetJobName(jobName);
  const PMString profileID = utils ? utils->GetProfileID(profileName) : PMString();
  if (!profileID.IsEmpty()) {
    job.GetDnaRefTo()->SetDnaRefName(profileName);
    job.GetDnaRefTo()->SetDnaRefID(profileID);
    const PMString workflowID = utils->GetDNAInfo(profileID).GetWorkflowRefTO().GetID();
    const K2Vector<CQZWorkflowStatusTO> statuses = utils->GetWorkflowStatusList(workflowID);
    if (!statuses.empty()) {
      job.GetWorkflowStatusRef()->SetName(statuses[0].GetName());
      job.GetWorkflowStatusRef()->SetID(statuses[0].GetID());
    }
  }
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(workFile.GetPathString());
  data.SetParentJobID(parentJobID);
  data.SetParentJobPath(parentJobPath);
  data.SetCheckOutJob(0);
  data.SetNotifyAssignee(0);
  return data;
}

int16 CreateJob(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                const PMString& parentJobID, const PMString& parentJobPath) {
  ModelLogInfo("7QZUtils", "CreateJob", jobName);
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return 0;
  const CQZMCreateOrUpdateJobData data = NewJobData(jobName, profileName, workFile, parentJobID, parentJobPath);
  if (workFile.IsEmpty() ? !model->CreateNewJob(data, parentJobID) : !model->CreateNewJob(data)) return 0;
  // The script that made the job may ask for its parent's children next. The
  // list nests under a folder only the children its view admits (my jobs:
  // the user's own), which a folder's children are then taken for: the
  // lists are read again (as a creation without a file does) and the
  // parent's children with them, all the server holds.
  if (!workFile.IsEmpty())
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->ListJobs();
  const PMString parentID = parentJobID.IsEmpty() && !parentJobPath.IsEmpty() ? model->GetJobIDByPath(parentJobPath)
                                                                               : parentJobID;
  if (!parentID.IsEmpty()) model->FetchSubJobs(parentID);
  return 1;
}

}  // namespace QZJobActions
