// The session and application actions answered through the model's
// utilities, the plug-in's dialogs and the host's preferences dialog.
#include <string>

#include "CJobsUIUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZSessionActions.h"
#include "QZUIActionHandlers.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"

namespace {

// Unlike the panel and story hosts it takes no panel view, since these actions do not depend on
// the panel they were called from. One object serves one action.
class HostSessionActions : public QZSessionActions {
 public:
  // The utilities may be missing, so the hooks that use utils_ test it first.
  HostSessionActions() : utils_(QZServices::Utils()) {}

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString(method), text);
  }
  void Log(const char* method, const PMString& text) override {
    QZUIUtils::Log(PMString("QZUIActionComponent"), PMString(method), text);
  }
  void RevealLogFolder() override {
    if (utils_) (void)utils_->ShowQuzaraLogFolder();
  }
  // Missing utilities read as logged out, which sends ProcessLoginLogout() to ProcessLogin()
  // rather than to Logout().
  bool IsLoggedIn() override { return utils_ && utils_->IsLoggedIn(); }
  void ProcessLogin() override { QZUIUtils::ProcessLogin(); }
  void Logout() override { (void)QZUIUtils::Logout(); }
  void HandleException(const std::exception& error) override { (void)QZUIUtils::HandleException(error); }
  PMString CurrentTenantID() override { return utils_ ? utils_->GetTenantID() : PMString(); }
  // Without the utilities both tenant hooks return an empty string. HandleSwitchTenant() then
  // stops after the dialog, because an empty choice means no switch.
  PMString StoredTenantID() override { return utils_ ? utils_->GetPrefDataValue() : PMString(); }
  void PreSwitchTenantProcess() override { QZUIUtils::PreSwitchTenantProcess(); }
  void PostSwitchTenantProcess() override { QZUIUtils::PostSwitchTenantProcess(); }
  void ShowDialog(int32 dialogRsrcID) override {
    // There is no view to open the dialog over; the cast gives the null argument its pointer type.
    CJobsUIUtils::ShowDialog(dialogRsrcID, static_cast<IControlView*>(nullptr), PMString(), 0);
  }
  void ShowPreferences(int32 panelWidgetID) override {
    (void)HostSelectableDialogs::ShowPreferences(WidgetID(panelWidgetID));
  }
  // A new job has no ID yet, so the job ID, the document reference and the view are passed empty.
  // What tells the two kinds apart is functionType: 0 starts from nothing, 1 from the front
  // document.
  void OpenJobDetailsDlg(int32 functionType) override {
    (void)CJobsUIUtils::OpenJobDetailsDlg(functionType, nullptr, PMString(), PMString(), kInvalidUIDRef, PMString());
  }

 private:
  InterfacePtr<IQZUtils> utils_;
};

}  // namespace

const QZUIActionHandlers& QZSessionActionHandlers() {
  // Two entries lead to OpenNewJobDialog(), one with kNewJob and one with kNewJobFromDocument, so
  // the menu can offer both under separate names.
  static const QZUIActionHandlers table = {
      {"ShowQuzaraLogFolder", [](const QZUIActionCall&) { HostSessionActions().ShowQuzaraLogFolder(); }},
      {"ProcessLoginLogout", [](const QZUIActionCall&) { HostSessionActions().ProcessLoginLogout(); }},
      {"HandleSwitchTenant", [](const QZUIActionCall&) { HostSessionActions().HandleSwitchTenant(); }},
      {"CreatePrefComponent", [](const QZUIActionCall&) { HostSessionActions().CreatePrefComponent(); }},
      {"OpenNewJobDialog",
       [](const QZUIActionCall&) { HostSessionActions().OpenNewJobDialog(QZSessionActions::kNewJob); }},
      {"OpenNewJobFromDocumentDialog",
       [](const QZUIActionCall&) { HostSessionActions().OpenNewJobDialog(QZSessionActions::kNewJobFromDocument); }},
  };
  return table;
}

bool QZRunSessionActionHandler(const char* handler) {
  // A default call record is enough here, because the entries of this table ignore their argument.
  return QZUIRunActionHandler(QZSessionActionHandlers(), handler, QZUIActionCall());
}
