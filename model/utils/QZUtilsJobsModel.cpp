// The utility service's operations that belong to the jobs models: it only
// finds the models and forwards.
#include <memory>

#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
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
  InterfacePtr<IQZUIFacade> ui(QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE));
  if (!ui) return copies;
  for (int32 panelID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel(GetJobsModel(panelID));
    if (!panelModel || panelModel.get() == workspaceModel.get()) continue;
    if (CQZJobTO* copy = panelModel->FindJobInList(jobID)) copies.push_back(copy);
  }
  return copies;
}
