// The session operations of the utility service: each forwards to the
// session area, which holds the logic.
#include "IQZMPrefData.h"
#include "IQZUIFacade.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {
// Runs f on the preference data and returns its result by value, or the fallback when the
// workspace has no such data. The return type is deduced from the fallback alone, so callers write
// bool16(kFalse) or PMString() to fix it.
template <class R, class F>
R QZUtilsSessionWithPrefs(R fallback, F&& f) {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? f(*prefs) : fallback;
}

// The UI plug-in puts its facade on the session workspace; without it the
// model answers the fallback the caller passes.
template <class R, class F>
R WithUI(R fallback, F&& f) {
  // The facade is held only while f runs, so f must not keep the reference.
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui ? f(*ui) : fallback;
}
}  // namespace

bool16 QZUtils::IsUIPluginLoaded() {
  // The lambda ignores the facade it gets: that it was called at all is the proof that the UI is
  // there.
  const bool16 loaded = WithUI(bool16(kFalse), [](IQZUIFacade&) { return bool16(kTrue); });
  AddLogEntry(ClassName(), "IsUIPluginLoaded", loaded ? "UI Plugin Loaded" : "No UI plugin");
  return loaded;
}
bool16 QZUtils::LogoutThroughUI() {
  AddLogEntry(ClassName(), "LogoutThroughUI", PMString());
  // Without the UI this gives kFalse, the same as a logout the UI did not carry out, so the caller
  // cannot tell the two apart. Logout goes to the session instead and needs no UI.
  return WithUI(bool16(kFalse), [](IQZUIFacade& ui) { return bool16(ui.Logout() ? kTrue : kFalse); });
}
bool16 QZUtils::HandleSessionExpired() {
  // Any nonzero answer of the facade becomes kTrue; kFalse also stands for no UI.
  return WithUI(bool16(kFalse), [](IQZUIFacade& ui) { return bool16(ui.HandleSessionExpired() ? kTrue : kFalse); });
}

// The server is the base URL under another name, read through GetBaseURL, while setting it goes to
// the session.
PMString QZUtils::GetQuzaraServer() { return GetBaseURL(); }
ErrorCode QZUtils::SetQuzaraServer(const PMString& server) { return fSession.SetQuzaraServer(server); }
bool16 QZUtils::IsRegionServer() {
  // Without preference data the server counts as not regional.
  return QZUtilsSessionWithPrefs(bool16(kFalse), [](IQZMPrefData& p) { return p.IsRegionServer(); });
}
K2Vector<PMString> QZUtils::GetRegions() {
  // An empty list can mean no regions or no preference data.
  return QZUtilsSessionWithPrefs(K2Vector<PMString>(), [](IQZMPrefData& p) { return p.GetRegions(); });
}
void QZUtils::CacheRegionList() {
  // There is no value to return and so no fallback to give, which is why the data is queried
  // directly and not through the helper.
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  if (prefs) prefs->CacheRegionList();
}
PMString QZUtils::GetDomain(const PMString& region) {
  // The result is kept in a local so that it can be logged before it is returned; without
  // preference data both the log entry and the answer are empty.
  const PMString domain = QZUtilsSessionWithPrefs(PMString(), [&](IQZMPrefData& p) { return p.GetDomain(region); });
  AddLogEntry(ClassName(), "GetDomain", domain);
  return domain;
}
PMString QZUtils::GetRegion(const PMString& domain) {
  // The reverse of GetDomain, from domain to region, with the same empty answer when there is no
  // preference data.
  const PMString region = QZUtilsSessionWithPrefs(PMString(), [&](IQZMPrefData& p) { return p.GetRegion(domain); });
  AddLogEntry(ClassName(), "GetRegion", region);
  return region;
}
// This name comes from the session, whereas the region lookups around it read the preference data,
// so the two can be available at different times.
PMString QZUtils::GetDomainName() { return fSession.GetDomainName(); }
PMString QZUtils::GetRegionByName(const PMString& name) {
  return QZUtilsSessionWithPrefs(PMString(), [&](IQZMPrefData& p) { return p.GetRegionByName(name); });
}
PMString QZUtils::GetRegionName() {
  return QZUtilsSessionWithPrefs(PMString(), [](IQZMPrefData& p) { return p.GetRegionName(); });
}
PMString QZUtils::GetRegionNameForDomain(const PMString& domain) {
  return QZUtilsSessionWithPrefs(PMString(), [&](IQZMPrefData& p) { return p.GetRegionNameForDomain(domain); });
}
PMString QZUtils::GetOSVersion() { return fSession.GetOSVersion(); }

// The arguments go to the session unchanged and nothing is logged here; they include the password,
// so a log entry added to this call must leave it out.
bool16 QZUtils::Login(const PMString& userName, const PMString& password, const PMString& tenantName) {
  return fSession.Login(userName, password, tenantName);
}
// Scripts have their own entry into the session, so a change to Login there does not by itself
// reach this call.
bool16 QZUtils::LoginScriptCall(const PMString& userName, const PMString& password, const PMString& tenantName) {
  return fSession.LoginScriptCall(userName, password, tenantName);
}
bool16 QZUtils::SetTenant(const PMString& tenantID) { return fSession.SetTenant(tenantID); }
bool16 QZUtils::SwitchTenant(const PMString& tenantID) { return fSession.SwitchTenant(tenantID); }
// The outcome is the session's text, not a flag, so callers have to read the string to learn how
// it went.
PMString QZUtils::ChangePassword(const PMString& userName, const PMString& oldPassword,
                                 const PMString& newPassword) {
  return fSession.ChangePassword(userName, oldPassword, newPassword);
}
ErrorCode QZUtils::SetPassword(const PMString& password) { return fSession.SetPassword(password); }
bool16 QZUtils::IsValidPassword(const PMString& password) { return fSession.IsValidPassword(password); }
PMString QZUtils::GetCookieValue(const PMString& cookieName) { return fSession.GetCookieValue(cookieName); }

// This object keeps nothing between StartLogin and ContinueLogin; whatever has to last from one to
// the other is up to the session.
PMString QZUtils::StartLogin(const PMString& userName, const PMString& tenantName) {
  return fSession.StartLogin(userName, tenantName);
}
bool16 QZUtils::ContinueLogin(const PMString& shot) { return fSession.ContinueLogin(shot); }
void QZUtils::SetLoginType(int32 type) { fSession.SetLoginType(type); }
int32 QZUtils::GetCurrentMode() { return fSession.GetCurrentMode(); }
// Only mode 1 allows changes: mode 1 gives kTrue, while 0 or 2 gives kFalse. A new mode is
// therefore refused until it is added to this test.
bool16 QZUtils::CanChangeJobData() { return fSession.GetCurrentMode() == 1 ? kTrue : kFalse; }
bool16 QZUtils::IsSAMLLogin() { return fSession.IsSAMLLogin(); }
PMString QZUtils::GetToken() { return fSession.GetToken(); }
void QZUtils::StoreToken(const PMString& token) { fSession.StoreToken(token); }
PMString QZUtils::GetStoredToken() { return fSession.GetStoredToken(); }
K2Vector<KeyValuePair<PMString, PMString>> QZUtils::GetServerTenantList() { return fSession.GetServerTenantList(); }
PMString QZUtils::GetPrefDataValue() { return fSession.GetPrefDataValue(); }

bool16 QZUtils::Logout() { return fSession.Logout(); }
PMString QZUtils::GetSessionInfo() { return fSession.GetSessionInfo(); }
void QZUtils::UpdateSessionInfo() { fSession.UpdateSessionInfo(); }
// Returns only a flag; the tenants themselves are read through the calls that return a list.
bool16 QZUtils::GetTenantListFromServer() { return fSession.GetTenantListFromServer(); }
ErrorCode QZUtils::SetTenantList(const K2Vector<KeyValuePair<PMString, PMString>>& tenants) {
  return fSession.SetTenantList(tenants);
}
K2Vector<KeyValuePair<PMString, PMString>> QZUtils::GetTenantList() { return fSession.GetTenantList(); }
ErrorCode QZUtils::SetTenantName(const PMString& tenantName) { return fSession.SetTenantName(tenantName); }
PMString QZUtils::GetTenantName() { return fSession.GetTenantName(); }
ErrorCode QZUtils::SetTenantID(const PMString& tenantID) { return fSession.SetTenantID(tenantID); }
PMString QZUtils::GetOldTenantID() { return fSession.GetOldTenantID(); }
ErrorCode QZUtils::SetUsername(const PMString& userName) { return fSession.SetUsername(userName); }
PMString QZUtils::GetUsername() { return fSession.GetUsername(); }
PMString QZUtils::GetSessionUserName() { return fSession.GetSessionUserName(); }
K2Vector<PMString> QZUtils::GetUserRoles() { return fSession.GetUserRoles(); }
PMString QZUtils::GetClientType() { return fSession.GetClientType(); }
void QZUtils::PostLoginProcess() { fSession.PostLoginProcess(); }

void QZUtils::UpdateConfigurationData() { fSession.UpdateConfigurationData(); }
void QZUtils::ResetConfigurationData() { fSession.ResetConfigurationData(); }
PMString QZUtils::GetSystemMessages() { return fSession.GetSystemMessages(); }
PMString QZUtils::GetServerVersion() { return fSession.GetServerVersion(); }
PMString QZUtils::GetServerAPIVersion() { return fSession.GetServerAPIVersion(); }
bool16 QZUtils::GetSavedLoginFlag() {
  // Unlike the other flags read here, this one falls back to kTrue. SetPersistentFlag writes the
  // same preference and fails without the data, so SetPersistentFlag(0) then gives kFailure and
  // this still answers kTrue.
  return QZUtilsSessionWithPrefs(bool16(kTrue), [](IQZMPrefData& p) { return p.GetSavedLoginFlag(); });
}
// Called on the class and not on fSession, so it takes nothing from this service's session object.
PMString QZUtils::CreateSecureURL(const PMString& url) { return QZSessionService::CreateSecureURL(url); }
