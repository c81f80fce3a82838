// Job questions and operations that most callers (scripts, dialogs, the job
// processes, the documents) ask of the utility service rather than of a jobs
// model: the workspace's jobs model or controller answers. Without one, each
// answers the value that lets its caller carry on without a verdict: queries
// that would refuse something (a transition, a media type, files for a job)
// let it pass, the others answer nothing.
#include <memory>

#include "IControlView.h"
#include "IDataBase.h"
#include "IStory.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"
#include "QZWorkspaceJobs.h"

namespace {

using qzutils::WorkspaceJobsModel;
InterfacePtr<IQZJobsController> WorkspaceController() {
  return QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
}

template <class R, class Ask>
R AskModel(R fallback, Ask&& ask) {
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  return model ? ask(*model) : fallback;
}

template <class Do>
void TellModel(Do&& tell) {
  if (InterfacePtr<IQZJobsModel> model = WorkspaceJobsModel()) tell(*model);
}

// A panel the facade still lists but which is gone, or carries no model, is
// passed over: the panels after it still get the call.
template <class Tell>
void TellEveryJobsModel(IQZUtils& utils, Tell&& tell) {
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return;
  tell(*model);
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel(utils.GetPanelByWidgetID(widgetID), IID_IQZJOBSMODEL);
    if (panelModel) tell(*panelModel);
  }
}

}  // namespace

// --- queries ---

bool16 QZUtils::DoesNameChildJobExist(const PMString& jobID, const PMString& name) {
  return AskModel(bool16(kFalse), [&](IQZJobsModel& m) { return m.DoesNameChildJobExist(jobID, name); });
}

CQZJobTO* QZUtils::GetJobByPath(const PMString& path) {
  return AskModel<CQZJobTO*>(nullptr, [&](IQZJobsModel& m) { return m.GetJobByPath(path); });
}

CQZJobTO* QZUtils::GetJobByParentAndName(const PMString& name, const PMString& parentJobID) {
  return AskModel<CQZJobTO*>(nullptr, [&](IQZJobsModel& m) { return m.GetChildJobByName(name, parentJobID); });
}

// One record whenever there is a model, an empty one when it holds none.
K2Vector<CQZJobTO> QZUtils::GetLatestJobTOs() {
  return AskModel(K2Vector<CQZJobTO>(), [](IQZJobsModel& m) { return K2Vector<CQZJobTO>{m.GetJobTO()}; });
}

PMString QZUtils::GetParentJobID(const PMString& jobID) {
  return AskModel(PMString(), [&](IQZJobsModel& m) { return m.GetParentJobID(jobID); });
}

CQZJobTO* QZUtils::GetParentJob(const PMString& jobID) {
  return AskModel<CQZJobTO*>(nullptr, [&](IQZJobsModel& m) {
    const PMString parentID = m.GetParentJobID(jobID);
    return parentID.IsEmpty() ? nullptr : IQZJobsModel::Known(m.FindJob(parentID));
  });
}

K2Vector<PMString> QZUtils::GetChildJobIDs(const PMString& jobID) {
  return AskModel(K2Vector<PMString>(), [&](IQZJobsModel& m) { return m.GetChildrenJobIDs(jobID); });
}

CQZAssignmentDataTO QZUtils::GetAssignmentData(const PMString& jobID) {
  return AskModel(CQZAssignmentDataTO(), [&](IQZJobsModel& m) { return m.GetJobAssignmentData(jobID); });
}

bool16 QZUtils::IsStatusTransitionValid(const PMString& transitionName, const PMString& jobID) {
  return AskModel(bool16(kTrue), [&](IQZJobsModel& m) { return m.IsValidStatusTransition(transitionName, jobID); });
}

bool16 QZUtils::IsAssignedTo(const PMString& userName, const PMString& jobID) {
  return AskModel(bool16(kFalse), [&](IQZJobsModel& m) { return m.IsAssignedTo(userName, jobID); });
}

bool16 QZUtils::DoesJobAcceptFiles(const PMString& jobID) {
  return AskModel(bool16(kTrue), [&](IQZJobsModel& m) { return m.DoesJobAcceptsFiles(jobID); });
}

bool16 QZUtils::IsMediaTypeListValid(const PMString& mediaTypeNames) {
  return AskModel(bool16(kTrue), [&](IQZJobsModel& m) { return m.IsValidMediaTypeList(mediaTypeNames); });
}

bool16 QZUtils::IsJobBusy(const PMString& jobID) {
  return AskModel(bool16(kFalse), [&](IQZJobsModel& m) { return m.IsJobBusy(jobID); });
}

PMString QZUtils::GetLocalFile(const PMString& jobID) {
  return AskModel(PMString(), [&](IQZJobsModel& m) { return m.GetLocalFile(jobID); });
}

K2Vector<PMString> QZUtils::GetJobNames(const K2Vector<PMString>& jobIDs) {
  return AskModel(K2Vector<PMString>(), [&](IQZJobsModel& m) { return m.GetJobNames(jobIDs); });
}

PMString QZUtils::GetFileID(const PMString& jobID, const PMString& fileName) {
  return AskModel(PMString(), [&](IQZJobsModel& m) {
    const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(m.FindJob(jobID)));
    return job ? job->GetFileID(fileName) : PMString();
  });
}

PMString QZUtils::GetJobFileIdentifier(const PMString& jobID) {
  return AskModel(PMString(), [&](IQZJobsModel& m) { return m.GetJobFileIdentifier(jobID); });
}

K2Vector<CQZJobTO> QZUtils::GetJobsForCheckIn(const K2Vector<PMString>& jobIDs, int16 flag) {
  return AskModel(K2Vector<CQZJobTO>(), [&](IQZJobsModel& m) { return m.GetJobsToCheckIn(jobIDs, flag); });
}

// Whether the layout may be closed (and so checked for updates) given the
// stories of it that are being edited; nothing known says no.
bool16 QZUtils::CanCheckForUpdates(const PMString& jobID, const UIDRef& document) {
  return AskModel(bool16(kFalse), [&](IQZJobsModel& m) {
    return m.CanCloseLayout(jobID, document.GetDataBase(), document.GetUID()) ? kTrue : kFalse;
  });
}

// --- operations ---

bool16 QZUtils::UpdateCustomMetaData(const PMString& jobID, const PMString& fieldName, const PMString& value) {
  const bool16 updated = AskModel(
      bool16(kFalse), [&](IQZJobsModel& m) { return m.UpdateCustomMetaDataByName(jobID, fieldName, value); });
  if (updated) Broadcast(kQZMJobDetailsChangedMsg, PMString());
  return updated;
}

bool16 QZUtils::DownloadJob(const PMString& jobID, const PMString& location, int16 force) {
  ModelLogInfo(ClassName(), "DownloadJob", PMString());
  return AskModel(bool16(kFalse),
                  [&](IQZJobsModel& m) { return m.DownloadJob(jobID, force, location).IsEmpty() ? kFalse : kTrue; });
}

int16 QZUtils::CheckOutJobForScriptCall(const PMString& jobID, int16 flag) {
  ModelLogInfo(ClassName(), "CheckOutJobForScriptCall", PMString());
  return AskModel(int16(0), [&](IQZJobsModel& m) { return m.CheckOutJobForScriptCall(jobID, flag); });
}

// Whatever went on (also a job the model could not find) may have changed
// the user's jobs, so the workspace's list is fetched again and the panels hear.
int16 QZUtils::CheckInJobForScriptCall(const PMString& jobID, const PMString& newJobName, const PMString& statusName,
                                       const PMString& assigneeName, int16 assigneeIsGroup, int16 notifyAssignee,
                                       const IDFile& file, const PMString& mediaTypeNames, const PMString& note) {
  ModelLogInfo(ClassName(), "CheckInJobForScriptCall", PMString());
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return 1;
  const int16 result = model->CheckInJobForScriptCall(jobID, newJobName, statusName, assigneeName, assigneeIsGroup,
                                                      notifyAssignee, file, mediaTypeNames, note);
  if (result != 0) {
    ListJobs();
    Broadcast(IQZJobsController::kJobsCheckedOutMsg, PMString());
  }
  return result;
}

// Any text back from the controller, a warning too, means the assignment is
// not the plain success the script asked for.
bool16 QZUtils::AssignJob(const PMString& jobID, const PMString& assignee) {
  ModelLogInfo(ClassName(), "AssignJob", PMString());
  InterfacePtr<IQZJobsController> controller(WorkspaceController());
  if (!controller) return kFalse;
  return controller->AssignJobs(assignee, K2Vector<PMString>{jobID}, kFalse, PMString()).IsEmpty() ? kTrue : kFalse;
}

void QZUtils::CheckInForeground(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "CheckInForeground", PMString());
  TellModel([&](IQZJobsModel& m) {
    K2Vector<PMString> ids(jobIDs);
    m.CheckInForeground(ids, -1);
  });
}

void QZUtils::CancelCheckout(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "CancelCheckout", PMString());
  TellModel([&](IQZJobsModel& m) { m.AbortCheckout(K2Vector<PMString>(jobIDs), kTrue, kTrue); });
}

K2Vector<CQZJobTO> QZUtils::GetJobDetails(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "GetJobDetails", PMString());
  InterfacePtr<IQZJobsController> controller(WorkspaceController());
  return controller ? controller->GetJobDetails(jobIDs) : K2Vector<CQZJobTO>();
}

void QZUtils::DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "DownloadAndUpdateLinks", PMString());
  TellModel([&](IQZJobsModel& m) { m.DownloadAndUpdateLinks(jobID, jobs); });
}

void QZUtils::AddToArticleCheckInData(const PMString& jobID) {
  TellModel([&](IQZJobsModel& m) { m.AddToArticleCheckInData(jobID); });
}

// --- the workspace's model and every open panel's ---

void QZUtils::ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "ResetCheckForUpdateJobsTimestamp", PMString());
  TellEveryJobsModel(*this, [&](IQZJobsModel& m) { m.ResetCheckForUpdateJobsTimestamp(jobs); });
}

void QZUtils::ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "ResetTimestampOfJobs", PMString());
  TellEveryJobsModel(*this, [&](IQZJobsModel& m) { m.ResetTimestampOfJobs(jobs); });
}

// The model answers the server's message on a refusal; a refusal without one
// reads like success here, as it does to the model's other callers.
bool16 QZUtils::SetProfile(const PMString& jobID, const PMString& profileID) {
  return AskModel(kFalse, [&](IQZJobsModel& model) { return model.SetProfile(jobID, profileID).IsEmpty() ? kTrue : kFalse; });
}
