/*
 * Runs the session and application menu actions as short sequences of hook calls, keeping no state
 * between them. Login and logout share one entry that branches on the current state, while the
 * tenant switch compares the tenant before and after its dialog.
 */
#include "QZSessionActions.h"

void QZSessionActions::ShowQuzaraLogFolder() {
  LogInfo("ShowQuzaraLogFolder", PMString());
  RevealLogFolder();
}

void QZSessionActions::ProcessLoginLogout() {
  Log("ProcessLoginLogout", PMString());
  try {
    if (!IsLoggedIn())
      ProcessLogin();
    else
      Logout();
  } catch (const std::exception& error) {
    HandleException(error);
  }
}

void QZSessionActions::HandleSwitchTenant() {
  LogInfo("HandleSwitchTenant", PMString());
  // Read before the dialog opens, since the dialog may store another tenant.
  const PMString before = CurrentTenantID();
  PreSwitchTenantProcess();
  ShowDialog(kSwitchTenantDialog);
  const PMString chosen = StoredTenantID();
  // Tenant IDs are compared as they are: one differing only in letter case
  // is another tenant.
  if (chosen.IsEmpty() || chosen.GetUTF8String() == before.GetUTF8String()) return;
  PostSwitchTenantProcess();
}

void QZSessionActions::CreatePrefComponent() { ShowPreferences(kPreferencesPanelWidgetID); }

void QZSessionActions::OpenNewJobDialog(int32 functionType) { OpenJobDetailsDlg(functionType); }
