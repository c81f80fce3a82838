// Locks taken while a job's details are edited, the opening of working
// files, the revert to a job's previous version, and a saved working file's
// revision handed to the jobs model.
#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// The server's reason for a refused lock or unlock, shown once; the reply
// record is cleared so that the next request starts from nothing.
void ShowLockFailure() {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  if (!utils) return;
  PMString text = utils->GetErrorMessage(utils->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA));
  // The model answers with its own string key for the codes it knows.
  if (!text.IsEmpty()) text.Translate();
  if (text.IsEmpty()) text = utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA);
  text.SetTranslatable(kFalse);
  if (!text.IsEmpty()) QZUIUtils::ShowMessageDialog("0x1aa100kQZUIWarningStringKey", text, kQZUIMessageDialogRsrcID);
  utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
}
}  // namespace

bool16 CJobsUIUtils::Lock(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController> controller) {
  InterfacePtr<IQZJobsController> chosen = QZUIWorkspaceObjects::Controller(controller.get());
  if (!chosen) return kFalse;
  const int32 locked = chosen->Lock(jobIDs);
  if (locked == static_cast<int32>(jobIDs.size())) return kTrue;
  ShowLockFailure();
  // A partial lock never stays: the locks taken are given back (a job this
  // call did not lock is left as it is by the model).
  UnLock(jobIDs, chosen);
  return kFalse;
}

int32 CJobsUIUtils::UnLock(K2Vector<PMString> jobIDs, InterfacePtr<IQZJobsController> controller) {
  InterfacePtr<IQZJobsController> chosen = QZUIWorkspaceObjects::Controller(controller.get());
  if (!chosen) return 0;
  const int32 unlocked = chosen->UnLock(jobIDs);
  if (unlocked != static_cast<int32>(jobIDs.size())) ShowLockFailure();
  return unlocked;
}

void CJobsUIUtils::OpenJobs(K2Vector<PMString> jobIDs, int16 flag, int32 uiFlags) {
  InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
  if (controller) controller->OpenFiles(jobIDs, flag, uiFlags);
}

PMString CJobsUIUtils::RevertToPrevious(const PMString& jobID, IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> chosen = QZUIWorkspaceObjects::Controller(controller);
  return chosen ? chosen->RevertToPrevious(jobID) : PMString();
}

void CJobsUIUtils::SetRevisionForJob(const PMString& panelWidgetID, const PMString& jobID, const PMString& filePath) {
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  if (!utils) return;
  const UIDRef document = utils->GetDocumentByPath(filePath);
  if (document.GetDataBase() && document.GetUID() != kInvalidUID)
    CJobFileManager::CloseDocument(document, kTrue, K2::kSuppressUI);
  InterfacePtr<IQZJobsModel> model;
  const int32 widgetID = panelWidgetID.GetAsNumber();
  if (IControlView* panel = utils->GetPanelByWidgetID(widgetID))
    model = InterfacePtr<IQZJobsModel>(panel, IID_IQZJOBSMODEL);
  if (!model) model = QZUIWorkspaceObjects::Query<IQZJobsModel>();
  if (model) model->UpdateRevisionData(jobID, filePath);
}
