// The utility service's operations that belong to the jobs models: it only
// finds the models and forwards.
#include <memory>

#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

void QZUtils::ListJobs() {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (jobsModel) jobsModel->ListJobs(1, kTrue);
}

// The workspace's copy first, then each open panel's, from their own trees.
K2Vector<CQZJobTO*> QZUtils::FindJobInAllModels(const PMString& jobID) {
  K2Vector<CQZJobTO*> copies;
  InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (workspaceModel)
    if (CQZJobTO* copy = workspaceModel->FindJobInList(jobID)) copies.push_back(copy);
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!ui) return copies;
  for (int32 panelID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel(GetJobsModel(panelID));
    if (!panelModel || panelModel.get() == workspaceModel.get()) continue;
    if (CQZJobTO* copy = panelModel->FindJobInList(jobID)) copies.push_back(copy);
  }
  return copies;
}

bool16 QZUtils::CanHaveNewChildren(const PMString& jobID, const PMString& profileID) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return jobsModel ? jobsModel->CanHaveNewChildren(jobID, profileID) : kFalse;
}

namespace {
bool IsRootPath(const PMString& path) { return path.IsEmpty() || path == "/"; }
}  // namespace

bool16 QZUtils::DoesChildProfileExist(const PMString& jobID, const PMString& profileName) {
  if (IsRootPath(jobID)) return kTrue;
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return jobsModel ? jobsModel->DoesChildProfileExists(jobID, profileName) : kFalse;
}

IQZJobsModel* QZUtils::GetVisibleAllJobsModel() {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!ui) return nullptr;
  for (int32 panelID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel(GetPanelByWidgetID(panelID), IID_IQZJOBSMODEL);
    if (panelModel && panelModel->GetFilterID().IsEqual("AllJobsFilterID", kTrue) &&
        ui->IsPanelWithWidgetIDVisible(panelID))
      return panelModel.forget();
  }
  return nullptr;
}

// Nothing is cached between calls: a temporary model is loaded for each
// question, so each sees the server's tree as it is then.
template <class R, class Ask>
R QZUtils::AskWholeTree(R failed, Ask&& ask) {
  InterfacePtr<IQZJobsModel> allJobs(GetVisibleAllJobsModel());
  if (allJobs) return ask(*allJobs);
  InterfacePtr<IQZJobsModel> temporary(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
  if (!temporary) return failed;
  temporary->ProcessAllJobs(0);
  return ask(*temporary);
}

bool16 QZUtils::IsValidJobPath(const PMString& path) {
  if (IsRootPath(path)) return kTrue;
  return AskWholeTree(bool16(kFalse), [&path](IQZJobsModel& model) {
    return model.GetJobIDFromPath(path).IsEmpty() ? kFalse : kTrue;
  });
}

bool16 QZUtils::DoesChildProfileExistInPath(const PMString& path, const PMString& profileName) {
  if (IsRootPath(path)) return kTrue;
  return AskWholeTree(bool16(kFalse), [&](IQZJobsModel& model) {
    return model.DoesChildProfileExists(model.GetJobIDFromPath(path), profileName);
  });
}

bool16 QZUtils::CanParentHaveNewChildren(const PMString& path, const PMString& profile) {
  if (IsRootPath(path)) return kTrue;
  return AskWholeTree(bool16(kFalse), [&](IQZJobsModel& model) {
    return model.CanHaveNewChildren(model.GetJobIDFromPath(path), profile);
  });
}

bool16 QZUtils::CanParentHaveChildProfile(const PMString& path, const PMString& profileName) {
  if (IsRootPath(path)) return kTrue;
  PMString lower = profileName;
  lower.ToLower();
  if (lower.IsEmpty() || lower == "none" || lower == "null") return kTrue;
  return AskWholeTree(bool16(kFalse), [&](IQZJobsModel& model) {
    return model.IsProfileAllowed(model.GetJobIDFromPath(path), GetProfileID(profileName));
  });
}

bool16 QZUtils::IsJobNameInUse(const PMString& jobName) {
  return AskWholeTree(bool16(kFalse),
                      [&jobName](IQZJobsModel& model) { return model.GetJobCountByName(jobName) > 0 ? kTrue : kFalse; });
}

// A revision is asked of the whole tree, since the path may name any job.
// Without any model nothing was uploaded, so the caller hears a failure.
int16 QZUtils::CreateNewRevision(const PMString& jobPath, const IDFile& file) {
  ModelLogInfo(ClassName(), "CreateNewRevision", PMString());
  return AskWholeTree(int16(0), [&](IQZJobsModel& model) { return model.CreateNewRevision(jobPath, file); });
}

// The caller's record stays as it was: the model works on a copy.
PMString QZUtils::CreateJobWithDetails(const CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                       int16 notifyAssignee, const PMString& workingFile, const PMString& parentPath) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobsModel) return PMString();
  CQZJobTO copy(job);
  return jobsModel->CreateJobWithDetails(copy, parentJobID, checkOutJob, notifyAssignee, workingFile, parentPath);
}

K2Vector<CQZJobTO> QZUtils::BuildJobTOArray(const PMString& replyText) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return jobsModel ? jobsModel->BuildJobTOArray(replyText) : K2Vector<CQZJobTO>();
}

// Each job once: a job named twice (by its ID and a palette node of it) must
// not be downloaded or relinked twice.
K2Vector<CQZJobTO> QZUtils::BuildJobTOArray(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return jobsModel ? jobsModel->BuildJobList(jobIDs) : K2Vector<CQZJobTO>();
}

K2Vector<CQZJobTO> QZUtils::GetJobTOArray(const PMString& replyXML) { return BuildJobTOArray(replyXML); }
