// The session and application actions answered through the model's
// utilities, the plug-in's dialogs and the host's preferences dialog.
#include <string>

#include "CJobsUIUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZSessionActions.h"
#include "QZUIUtils.h"
#include "SelectableDialogs.h"

namespace {

class HostSessionActions : public QZSessionActions {
 public:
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
  bool IsLoggedIn() override { return utils_ && utils_->IsLoggedIn(); }
  void ProcessLogin() override { QZUIUtils::ProcessLogin(); }
  void Logout() override { (void)QZUIUtils::Logout(); }
  void HandleException(const std::exception& error) override { (void)QZUIUtils::HandleException(error); }
  PMString CurrentTenantID() override { return utils_ ? utils_->GetTenantID() : PMString(); }
  PMString StoredTenantID() override { return utils_ ? utils_->GetPrefDataValue() : PMString(); }
  void PreSwitchTenantProcess() override { QZUIUtils::PreSwitchTenantProcess(); }
  void PostSwitchTenantProcess() override { QZUIUtils::PostSwitchTenantProcess(); }
  void ShowDialog(int32 dialogRsrcID) override {
    CJobsUIUtils::ShowDialog(dialogRsrcID, static_cast<IControlView*>(nullptr), PMString(), 0);
  }
  void ShowPreferences(int32 panelWidgetID) override {
    (void)HostSelectableDialogs::ShowPreferences(WidgetID(panelWidgetID));
  }
  void OpenJobDetailsDlg(int32 functionType) override {
    (void)CJobsUIUtils::OpenJobDetailsDlg(functionType, nullptr, PMString(), PMString(), kInvalidUIDRef, PMString());
  }

 private:
  InterfacePtr<IQZUtils> utils_;
};

}  // namespace

bool QZRunSessionActionHandler(const char* handler) {
  const std::string name(handler);
  HostSessionActions actions;
  if (name == "ShowQuzaraLogFolder") actions.ShowQuzaraLogFolder();
  else if (name == "ProcessLoginLogout") actions.ProcessLoginLogout();
  else if (name == "HandleSwitchTenant") actions.HandleSwitchTenant();
  else if (name == "CreatePrefComponent") actions.CreatePrefComponent();
  else if (name == "OpenNewJobDialog") actions.OpenNewJobDialog(QZSessionActions::kNewJob);
  else if (name == "OpenNewJobFromDocumentDialog") actions.OpenNewJobDialog(QZSessionActions::kNewJobFromDocument);
  else return false;
  return true;
}
