/*
 * Builds the data for a new job and hands it to the workspace's jobs model. The profile is looked
 * up by name and leads to its workflow, whose status list supplies the job's first status. The
 * creation then takes one of two model calls, depending on whether there is a working file.
 */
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
  // An unknown profile name, or missing utilities, leaves the job without profile and status, but
  // the data is still returned. A non-empty ID also proves that `utils` is set, so it is used
  // below without another check.
  if (!profileID.IsEmpty()) {
    job.GetDnaRefTo()->SetDnaRefName(profileName);
    job.GetDnaRefTo()->SetDnaRefID(profileID);
    const PMString workflowID = utils->GetDNAInfo(profileID).GetWorkflowRefTO().GetID();
    const K2Vector<CQZWorkflowStatusTO> statuses = utils->GetWorkflowStatusList(workflowID);
    // The job starts in the first status of the list; with an empty list its status reference
    // stays untouched.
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
  // Without a file the parent's ID is passed as an argument as well as in the data; with a file
  // the data alone carries it.
  if (workFile.IsEmpty() ? !model->CreateNewJob(data, parentJobID) : !model->CreateNewJob(data)) return 0;
  // The lists are read again, as a creation without a file reads them: the
  // parent's children loaded in the list before are one short now, and a
  // new list has them asked again at the next ask.
  if (!workFile.IsEmpty())
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->ListJobs();
  // Reached only after the model accepted the creation. Missing utilities skip the new listing but
  // do not turn the result into a failure.
  return 1;
}

}  // namespace QZJobActions
