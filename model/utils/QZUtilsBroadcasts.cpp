// Broadcasts, model commands and the refresh of the jobs panels: the commands
// themselves are the commands area's; here they meet the jobs models and the
// UI plug-in's facade.
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZModelCommands.h"
#include "IQZJobGridColumnInfo.h"
#include "ISubject.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZOwnJobChanges.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"
#include "QZWorkspaceJobs.h"

namespace {

using QZServices::UIFacade;

// A jobs panel's own jobs model: null for a panel that is gone or carries
// none (callers skip it then), and never the workspace's model in its place.
InterfacePtr<IQZJobsModel> PanelJobsModel(IQZUtils& utils, int32 widgetID) {
  return InterfacePtr<IQZJobsModel>(utils.GetPanelByWidgetID(widgetID), IID_IQZJOBSMODEL);
}

using qzutils::WorkspaceJobsModel;

}  // namespace

void QZUtils::Broadcast(int32 messageID, const PMString& text) {
  ModelLogInfo(ClassName(), "Broadcast", text);
  if (messageID == kQZMJobsReloadedMsg) RefreshPanels();
  QZModelCommands::Broadcast(messageID, text);
}

void QZUtils::Broadcast(int32 messageID, const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "Broadcast", PMString());
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return;
  model->UpdateJobs(K2Vector<CQZJobTO>(jobs));
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    if (InterfacePtr<IQZJobsModel> panelModel = PanelJobsModel(*this, widgetID))
      panelModel->UpdateJobs(K2Vector<CQZJobTO>(jobs));
  }
  Broadcast(messageID, PMString());
}

// The data travels as the command's own text: the command stores it in the
// workspace's broadcast text only when it is delivered, so a second broadcast
// queued meanwhile cannot overwrite it first.
void QZUtils::BroadcastWithData(const PMString& data, int32 messageID) {
  InterfacePtr<IStringData> broadcastText(QueryWorkspaceData<IStringData>(IID_IQZMBROADCASTTEXT));
  if (!broadcastText) return;
  // Set at once, so that the receivers of a broadcast queued before this one
  // already read the new data; the command sets it again when delivered, so
  // that each of several queued together reads its own.
  broadcastText->Set(data);
  QZModelCommands::BroadcastWithData(messageID, data);
}

void QZUtils::BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) {
  QZModelCommands::BroadcastJobs(layoutJobID, jobs);
}

void QZUtils::OpenJobs(const K2Vector<CQZJobTO>& jobs, int32 protocol) {
  ModelLogInfo(ClassName(), "OpenJobs", PMString());
  if (jobs.empty()) return;
  QZModelCommands::NotifyOpenJobs(GetJobVersionKeys(jobs), protocol);
}

void QZUtils::SendLoginNotification() { QZModelCommands::Broadcast(kQZMDeferredAddToolboxMenuMsg, PMString()); }
void QZUtils::SendLogoutNotification() { QZModelCommands::Broadcast(kQZMDeferredRemoveToolboxMenuMsg, PMString()); }
// The context menu that asks is about to open: queued, the change would come
// after it.
void QZUtils::SetToolboxMenuEnabled(int16 enable) {
  QZModelCommands::BroadcastNow(kQZMSetToolboxMenuEnabledMsg, enable ? "true" : "false");
}

void QZUtils::RefreshPanels() {
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  ListJobs();
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel = PanelJobsModel(*this, widgetID);
    if (panelModel && !panelModel->GetFilterID().IsEmpty()) panelModel->ListJobs(kTrue, kTrue);
  }
}

void QZUtils::RemoveJobs(const K2Vector<PMString>& jobIDs) {
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return;
  model->RemoveJobs(K2Vector<PMString>(jobIDs));
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    if (InterfacePtr<IQZJobsModel> panelModel = PanelJobsModel(*this, widgetID))
      panelModel->RemoveJobs(K2Vector<PMString>(jobIDs));
  }
}

// A panel that is gone or has no model is passed over: the panels after it
// still get the jobs.
void QZUtils::UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) {
  // These come back from the user's own actions (check-out, assignment,
  // cancel, restore): none of them is news to the user later.
  QZOwnJobChanges::Record(jobs);
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return;
  model->UpdateAssignedJobs(K2Vector<CQZJobTO>(jobs));
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel = PanelJobsModel(*this, widgetID);
    if (!panelModel || panelModel->IsNoFilterSelected()) continue;
    panelModel->UpdateAssignedJobs(K2Vector<CQZJobTO>(jobs));
  }
}

// A panel that is gone is passed over, so the panels after it still learn
// that the job's document opened or closed.
void QZUtils::SetJobOpened(const PMString& jobID, int16 opened) {
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return;
  model->SetJobOpened(jobID, opened);
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> panelModel = PanelJobsModel(*this, widgetID);
    if (!panelModel || panelModel->IsNoFilterSelected()) continue;
    panelModel->SetJobOpened(jobID, opened);
  }
}

void QZUtils::UpdateLinks(const K2Vector<CQZJobTO>& jobs, bool16 reload) {
  ModelLogInfo(ClassName(), "UpdateLinks", PMString());
  InterfacePtr<IQZJobsModel> model(WorkspaceJobsModel());
  if (!model) return;
  for (const CQZJobTO& job : jobs) {
    if (reload)
      model->ReloadPlacedJob(CQZJobTO(job));
    else
      model->ReLinkPlacedJob(CQZJobTO(job));
  }
}

ErrorCode QZUtils::RelinkLinkCommand(const K2Vector<CQZJobTO>& jobs, bool16 reload) {
  return QZModelCommands::RelinkLinks(jobs, reload);
}

ErrorCode QZUtils::SetBaseURLCommand(const PMString& serverURL, const PMString& regionName) {
  return QZModelCommands::SetBaseURL(serverURL, regionName);
}

ErrorCode QZUtils::SetUserDataCommand(const PMString& userName, bool16 savedLoginFlag) {
  return QZModelCommands::SetUserData(userName, savedLoginFlag);
}

ErrorCode QZUtils::ShowBackgroundMessage(const PMString& message, const PMString& title, int32 dialogID) {
  return QZModelCommands::ShowBackgroundMessage(message, title, dialogID);
}

void QZUtils::UpdateAdornments(const K2Vector<PMString>& jobIDs) {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->UpdateAdornments(K2Vector<PMString>(jobIDs));
}

void QZUtils::UpdateItemAdornments(const UIDList& items) {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->UpdateAdornments(UIDList(items));
}

void QZUtils::UpdatePlacedICMLState() {
  ModelLogInfo(ClassName(), "UpdatePlacedICMLState", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->UpdatePlacedICMLState();
}

// The custom-metadata columns go, and the panels hear it at once (not through
// the command queue) so that they rebuild their header rows before anything
// else reads the columns.
void QZUtils::ReloadPanelPreferences() {
  InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO));
  if (!columns) return;
  columns->RemoveCustomMetaData();
  InterfacePtr<ISubject> subject(QueryWorkspaceData<ISubject>(IID_ISUBJECT));
  if (subject) subject->Change(kQZMNotificationChange, kQZMPanelPreferencesChangedMsg, nullptr);
}
