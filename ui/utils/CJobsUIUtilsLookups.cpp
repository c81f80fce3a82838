// Job lookups: each one call of the jobs model, the jobs controller or the
// document utilities, with the choice of the object asked.
#include <memory>


#include "CJobsUIUtils.h"
#include "IPanelMgr.h"
#include "IQZMDocumentUtils.h"
#include "ISession.h"
#include "QZUIID.h"
#include "UIDRef.h"
#include "UtilsBoss.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// Checked-out state codes the lookups answer without a model.
constexpr int32 kNotCheckedOutState = 2;

// Answers questions about jobs by passing them to the model or controller that fits the call: the
// one handed in, the one on a given panel, or the workspace's. Where none is found the answer is a
// neutral value, such as an empty string, 0 or null. The methods differ in what they do with the
// caller's pointer: some fill an empty model pointer so that later calls reuse it, some leave it
// alone, and some take over the controller reference they are given.
template <class T>
InterfacePtr<T> CJobsUIUtilsLookupsQueryWorkspaceInterface() {
  return QZUIWorkspaceObjects::Query<T>();
}

// The given controller with a reference of this call's own, else the
// workspace's; the caller's pointer is never touched.
InterfacePtr<IQZJobsController> CJobsUIUtilsLookupsChooseController(IQZJobsController* given) {
  return QZUIWorkspaceObjects::Controller(given);
}
}  // namespace

// A pointer already set is kept; an empty one is filled in the caller's own variable. So a loop
// over GetJobName queries the workspace's model once, and the caller holds that model until its
// pointer goes.
void CJobsUIUtils::GetValidJobModel(InterfacePtr<IQZJobsModel>& model) {
  if (!model) model = CJobsUIUtilsLookupsQueryWorkspaceInterface<IQZJobsModel>();
}

PMString CJobsUIUtils::GetJobName(InterfacePtr<IQZJobsModel>& model, const PMString& jobID) {
  GetValidJobModel(model);
  return model ? model->GetJobName(jobID) : PMString();
}

PMString CJobsUIUtils::GetJobID(InterfacePtr<IQZJobsModel>& model, int32 index, const PMString& parentJobID) {
  GetValidJobModel(model);
  return model ? model->GetJobID(index, parentJobID) : PMString();
}

// 0 also comes back with no model, so it cannot be told from an index of 0 given by the model.
int32 CJobsUIUtils::GetChildIndex(InterfacePtr<IQZJobsModel>& model, const PMString& parentJobID,
                                  const PMString& jobID) {
  GetValidJobModel(model);
  return model ? model->GetChildIndex(parentJobID, jobID) : 0;
}

// Unlike GetJobName, this leaves an empty caller's pointer empty: the workspace's model is held
// only for this call.
int32 CJobsUIUtils::GetJobsCount(InterfacePtr<IQZJobsModel>& model, const PMString& parentJobID,
                                 int16 fetchChildren) {
  if (model) return model->GetJobCount(parentJobID, fetchChildren != 0);
  InterfacePtr<IQZJobsModel> borrowed = CJobsUIUtilsLookupsQueryWorkspaceInterface<IQZJobsModel>();
  return borrowed ? borrowed->GetJobCount(parentJobID, fetchChildren != 0) : 0;
}

bool CJobsUIUtils::HasSubJobs(InterfacePtr<IQZJobsModel>& model, const PMString& jobID) {
  if (model) return model->HasSubJobs(jobID);
  InterfacePtr<IQZJobsModel> borrowed = CJobsUIUtilsLookupsQueryWorkspaceInterface<IQZJobsModel>();
  return borrowed ? borrowed->HasSubJobs(jobID) : false;
}

// Uses up one reference on the controller, so a caller that goes on using its pointer must add one
// first. The model is queried from the controller itself; the workspace's is not tried.
int32 CJobsUIUtils::GetJobCheckedoutState(const PMString& jobID, IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> owned(controller);  // the caller's reference, released here
  if (!owned) return kNotCheckedOutState;
  InterfacePtr<IQZJobsModel> model(owned.get(), IID_IQZJOBSMODEL);
  return model ? model->GetJobCheckedoutState(jobID, 0, UIDRef()) : kNotCheckedOutState;
}

PMString CJobsUIUtils::GetJobIcon(const PMString& jobID, IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> owned(controller);  // the caller's reference, released here
  return owned ? owned->GetJobIcon(jobID) : PMString();
}

// Asks only the panel's own controller; a panel without one gives an empty list, the same as a job
// without children.
K2Vector<PMString> CJobsUIUtils::GetChildrenJobIDs(const PMString& jobID, IControlView* panelView) {
  if (!panelView) return K2Vector<PMString>();
  InterfacePtr<IQZJobsController> controller(panelView, IID_IQZJOBSCONTROLLER);
  return controller ? controller->GetChildrenJobIDs(jobID) : K2Vector<PMString>();
}

PMString CJobsUIUtils::GetParentByID(const PMString& jobID, InterfacePtr<IControlView>& panelView) {
  if (!panelView) return PMString();
  InterfacePtr<IQZJobsModel> model(panelView.get(), IID_IQZJOBSMODEL);
  return model ? model->GetParentByID(jobID) : PMString();
}

void CJobsUIUtils::ListJobs(IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> chosen = CJobsUIUtilsLookupsChooseController(controller);
  if (chosen) chosen->ListJobs(1);
}

IControlView* CJobsUIUtils::GetJobsPanelView() {
  InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
  return panels ? panels->GetPanelFromWidgetID(kQZUIJobsPanelWidgetID) : nullptr;
}

K2Vector<PMString> CJobsUIUtils::GetOpenQuzaraDocJobs() {
  InterfacePtr<IQZMDocumentUtils> documents = UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS);
  return documents ? documents->GetOpenQuzaraDocJobs() : K2Vector<PMString>();
}

// Deletes each job at the end of its turn in the loop; null entries do no harm. The vector is a
// copy but the jobs are not, so the caller's own pointers dangle afterwards, and each job may be
// listed only once.
void CJobsUIUtils::ReleaseJobs(K2Vector<CQZJobTO*> jobs) {
  for (CQZJobTO* job : jobs) std::unique_ptr<CQZJobTO> owned(job);
}

// The caller owns the returned job and must delete it, as GetCheckOutByID does through its
// unique_ptr. The result is null when there is no controller.
CQZJobTO* CJobsUIUtils::FetchJobDetails(const PMString& jobID, IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> chosen = CJobsUIUtilsLookupsChooseController(controller);
  return chosen ? chosen->FindJob(jobID) : nullptr;
}

CQZJobTO* CJobsUIUtils::FetchJobDetailsFromServer(const PMString& jobID, IQZJobsController* controller) {
  InterfacePtr<IQZJobsController> chosen = CJobsUIUtilsLookupsChooseController(controller);
  return chosen ? chosen->GetJobDetails(jobID, kFalse) : nullptr;
}

PMString CJobsUIUtils::GetParentJobID(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = CJobsUIUtilsLookupsQueryWorkspaceInterface<IQZJobsModel>();
  return model ? model->GetParentJobID(jobID) : PMString();
}

PMString CJobsUIUtils::GetCheckOutByID(const PMString& jobID) {
  std::unique_ptr<CQZJobTO> job(FetchJobDetails(jobID));
  return job ? job->GetCheckedOutBy().GetCheckOutByID() : PMString();
}
