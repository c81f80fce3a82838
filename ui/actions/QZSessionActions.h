#pragma once
// The menu actions that work on the login session or the application rather
// than on jobs: log in or out, switch tenant, reveal the log folder, the
// preferences, and starting a new job from nothing or from the front
// document. Everything asked of the model, the dialogs and the host goes
// through the hooks, so that the action component answers them through the
// host and tests answer them with a table.
#include <exception>

#include "PMString.h"
#include "PMTypes.h"
#include "QZUIID.h"

class IControlView;

class QZSessionActions {
 public:
  virtual ~QZSessionActions() = default;

  void ShowQuzaraLogFolder();
  // Handles its own failures: the action is never run again after a new
  // login.
  void ProcessLoginLogout();
  void HandleSwitchTenant();
  void CreatePrefComponent();
  // 0: a new job; 1: a new job from the front document.
  void OpenNewJobDialog(int32 functionType);

  static constexpr int32 kSwitchTenantDialog = kQZUISwitchTenantDialogRsrcID;
  static constexpr int32 kPreferencesPanelWidgetID = 0x1AA1D0;
  static constexpr int32 kNewJob = 0;
  static constexpr int32 kNewJobFromDocument = 1;

 protected:
  virtual void LogInfo(const char* method, const PMString& text) = 0;
  // A line of level "log".
  virtual void Log(const char* method, const PMString& text) = 0;
  virtual void RevealLogFolder() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual void ProcessLogin() = 0;
  virtual void Logout() = 0;
  virtual void HandleException(const std::exception& error) = 0;
  virtual PMString CurrentTenantID() = 0;
  // The tenant the switch-tenant dialog stored; empty when none was chosen.
  virtual PMString StoredTenantID() = 0;
  virtual void PreSwitchTenantProcess() = 0;
  virtual void PostSwitchTenantProcess() = 0;
  virtual void ShowDialog(int32 dialogRsrcID) = 0;
  virtual void ShowPreferences(int32 panelWidgetID) = 0;
  virtual void OpenJobDetailsDlg(int32 functionType) = 0;
};

// The handlers above run by their name in the action table, through the
// host; false for a name that is none of them.
bool QZRunSessionActionHandler(const char* handler);
