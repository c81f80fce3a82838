// The model's synchronous door to the UI plug-in. The facade sits on the
// session workspace only while the UI plug-in is loaded; without it every call
// here answers the value that lets the model carry on on its own (a login
// prompt or a check-out check that cannot be asked counts as passed).
#include "IControlView.h"
#include "IQZJobsController.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

using QZServices::UIFacade;

}  // namespace

void QZUtils::AddRemarksAdornment(const UIDRef& item) {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->AddRemarksAdornment(item);
}

void QZUtils::AddRouteArticlesDynamicMenu(const UIDRef& item) {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->AddRouteArticlesDynamicMenu(item);
}

void QZUtils::AddToolboxMenu() {
  ModelLogInfo(ClassName(), "AddToolboxMenu", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->AddToolboxMenu();
}

void QZUtils::RemoveToolboxMenu() {
  ModelLogInfo(ClassName(), "RemoveToolboxMenu", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->RemoveToolboxMenu();
}

void QZUtils::ApplyPanelPreferences() {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->ApplyPanelPreferences();
}

void QZUtils::ClearPanelNotification() {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->ClearPanelNotification();
}

void QZUtils::SetPanelNotification(const PMString& text) {
  PMString line(text);
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->SetPanelNotification(line);
}

void QZUtils::ClearUndoStack(const UIDRef& item) {
  ModelLogInfo(ClassName(), "ClearUndoStack", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->ClearUndoStack(item);
}

void QZUtils::HandleDocumentFilterPanel() {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->HandleDocumentFilterPanel();
}

bool16 QZUtils::IsDocumentVisible(const UIDRef& document) {
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  return ui ? ui->IsDocumentVisible(document) : kFalse;
}

bool16 QZUtils::IsPanelWithWidgetIDVisible(int32 widgetID) {
  ModelLogInfo(ClassName(), "IsPanelWithWidgetIDVisible", PMString());
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  return ui ? ui->IsPanelWithWidgetIDVisible(widgetID) : kFalse;
}

void QZUtils::NotifyCloseDialog(const PMString& dialogName) {
  ModelLogInfo(ClassName(), "NotifyCloseDialog", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->NotifyCloseDialog(dialogName);
}

void QZUtils::NotifyRefreshRemarksPanel() {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->NotifyRefreshRemarksPanel();
}

void QZUtils::ProcessLogin() {
  ModelLogInfo(ClassName(), "ProcessLogin", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->ProcessLogin();
}

bool16 QZUtils::PromptAndLogInUser() {
  ModelLogInfo(ClassName(), "PromptAndLogInUser", PMString());
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  return ui ? ui->PromptAndLogInUser() : kTrue;
}

void QZUtils::SetDocItemsAdornment(const UIDRef& document) {
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->SetDocItemsAdornment(document);
}

void QZUtils::SetItemAdornment(const UIDRef& item) {
  ModelLogInfo(ClassName(), "SetItemAdornment", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->SetItemAdornment(item);
}

void QZUtils::ShowOrHidePanel(int32 widgetID, int16 show) {
  ModelLogInfo(ClassName(), "ShowOrHidePanel", PMString());
  if (InterfacePtr<IQZUIFacade> ui = UIFacade()) ui->ShowOrHidePanel(widgetID, show);
}

bool16 QZUtils::VerifyCheckoutState(CQZJobTO* job, const UIDRef& document) {
  ModelLogInfo(ClassName(), "VerifyCheckoutState", PMString());
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  return ui ? ui->VerifyCheckoutState(job, document) : kTrue;
}

// The workspace's own controller comes first; of the panels, a panel that is
// gone or carries no controller is passed over and the walk goes on, so a
// closed panel cannot hide the one holding the layout.
IQZJobsController* QZUtils::GetJobsControllerOfCancelledUpdatedLayout() {
  ModelLogInfo(ClassName(), "GetJobsControllerOfCancelledUpdatedLayout", PMString());
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller) return nullptr;
  if (controller->HasCurrentJob()) return controller.forget();
  InterfacePtr<IQZUIFacade> ui(UIFacade());
  if (!ui) return nullptr;
  for (int32 widgetID : ui->GetPanelIDs()) {
    InterfacePtr<IQZJobsController> panelController(GetPanelByWidgetID(widgetID), IID_IQZJOBSCONTROLLER);
    if (panelController && panelController->HasCurrentJob()) return panelController.forget();
  }
  return nullptr;
}
