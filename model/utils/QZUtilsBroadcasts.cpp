// Broadcasts, model commands and the refresh of the jobs panels: the commands
// themselves are the commands area's; here they meet the jobs models and the
// UI plug-in's facade.
#include "IQZJobsModel.h"
#include "IQZUIFacade.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZModelCommands.h"
#include "QZNotBuilt.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

InterfacePtr<IQZUIFacade> UIFacade() { return QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE); }

// A jobs panel's own jobs model. The UI plug-in's panels are not built yet,
// so no panel is found and callers skip it.
IQZJobsModel* PanelJobsModel(int32 widgetID) {
  (void)widgetID;
  return qzmodel::NotBuilt("PanelJobsModel", static_cast<IQZJobsModel*>(nullptr));
}

}  // namespace

void QZUtils::Broadcast(int32 messageID, const PMString& text) {
  ModelLogInfo(ClassName(), "Broadcast", text);
  if (messageID == kQZMJobsReloadedMsg) RefreshPanels();
  QZModelCommands::Broadcast(messageID, text);
}

void QZUtils::Broadcast(int32 messageID, const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "Broadcast", PMString());
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!model) return;
  model->UpdateJobs(K2Vector<CQZJobTO>(jobs));
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  for (int32 widgetID : ui->GetPanelIDs()) {
    if (IQZJobsModel* panelModel = PanelJobsModel(widgetID)) panelModel->UpdateJobs(K2Vector<CQZJobTO>(jobs));
  }
  Broadcast(messageID, PMString());
}

// The data travels as the command's own text: the command stores it in the
// workspace's broadcast text only when it is delivered, so a second broadcast
// queued meanwhile cannot overwrite it first.
void QZUtils::BroadcastWithData(const PMString& data, int32 messageID) {
  if (!InterfacePtr<IStringData>(QueryWorkspaceData<IStringData>(IID_IQZMBROADCASTTEXT))) return;
  Broadcast(messageID, data);
}

void QZUtils::BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) {
  QZModelCommands::BroadcastJobs(layoutJobID, jobs);
}

void QZUtils::SendLoginNotification() { QZModelCommands::Broadcast(kQZMDeferredAddToolboxMenuMsg, PMString()); }
void QZUtils::SendLogoutNotification() { QZModelCommands::Broadcast(kQZMDeferredRemoveToolboxMenuMsg, PMString()); }

void QZUtils::RefreshPanels() {
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return;
  ListJobs();
  for (int32 widgetID : ui->GetPanelIDs()) {
    // A panel's list is refreshed by its own jobs model (when it has a filter).
    if (PanelJobsModel(widgetID)) qzmodel::NotBuilt("RefreshPanels");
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
