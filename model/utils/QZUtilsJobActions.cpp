// Job creation, revisions and the other job actions of the utility service:
// the jobs area builds and the jobs model does the work; here the models, the
// open documents and the UI facade are found.
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZTransferData.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZJobActions.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceJobs.h"

namespace {

using qzutils::WorkspaceJobsModel;

// The workspace jobs model, when the job's document is open; null otherwise.
InterfacePtr<IQZJobsModel> ModelOfOpenJob(const PMString& jobID) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents || documents->GetJobDocRef(jobID, kTrue) == kInvalidUIDRef) return InterfacePtr<IQZJobsModel>();
  return WorkspaceJobsModel();
}

}  // namespace

bool16 QZUtils::CreateJob(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                          const PMString& parentJobID, const PMString& parentJobPath) {
  return QZJobActions::CreateJob(jobName, profileName, workFile, parentJobID, parentJobPath);
}

ErrorCode QZUtils::ExportToICML(const PMString& jobID) {
  ModelLogInfo(ClassName(), "ExportToICML", PMString());
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  return model ? model->ProcessScriptExportToICML(jobID) : ErrorCode(kFailure);
}

void QZUtils::UpdateDesign(const PMString& jobID) {
  if (InterfacePtr<IQZJobsModel> model = ModelOfOpenJob(jobID)) model->UpdateDesign(jobID);
}

void QZUtils::SetUpdateDesignFlag(const PMString& jobID, int16 flag) {
  if (InterfacePtr<IQZJobsModel> model = ModelOfOpenJob(jobID)) model->SetUpdateDesignFlag(jobID, flag);
}

bool16 QZUtils::IsUpdateDesignFlagSet(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(ModelOfOpenJob(jobID));
  return model ? model->IsUpdateDesignFlagSet(jobID) : kFalse;
}

UIDRef QZUtils::GetOpenDocRef(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  return model ? model->GetOpenDocRef(jobID) : kInvalidUIDRef;
}

void QZUtils::UnloadPlaceGunJobs(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (WorkspaceJobsModel() && ui) ui->UnloadPlaceGun(K2Vector<PMString>(jobIDs));
}

void QZUtils::UnloadPlaceGun(const PMString& jobID) {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (WorkspaceJobsModel() && ui) ui->UnloadPlaceGun(jobID);
}

// Each jobs panel's progress; the workspace's own is ClearWorkspaceTransferData's.
void QZUtils::ClearTransferData() {
  ModelLogInfo(ClassName(), "ClearTransferData", PMString());
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZTransferData> progress(GetPanelByWidgetID(widgetID), IID_IQZTRANSFERDATA);
    if (progress) progress->ClearTransferData();
  }
}
