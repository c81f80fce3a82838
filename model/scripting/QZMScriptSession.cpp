// Script methods for login, server and tenant.
#include "CQZTenantInfoTO.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMScriptIDs.h"
#include "QZMScriptProvider.h"
#include "QZServices.h"

using namespace qzscript;

namespace {

// Ends the session through the UI when it is loaded, so that its panels and
// documents hear of it; the saved filters were the session's. Ended when
// this client holds no session any more: a logout whose answer was lost
// (or that never reached the server) still ended it here, and the server
// ends its own after a while (the model logs which it was). A logout the
// UI stopped (the panels' layout could not be stored) keeps the session.
bool16 EndSession(IQZUtils& utils) {
  const bool16 wasLoggedIn = utils.IsLoggedIn();
  const bool16 ended = utils.IsUIPluginLoaded() ? utils.LogoutThroughUI() : utils.Logout();
  const bool16 endedHere = ended || (wasLoggedIn && !utils.IsLoggedIn());
  if (endedHere) utils.ClearFilterData();
  return endedHere;
}

// Puts the session into the tenant of that name, as the server lists the
// user's tenants; false for a name the user has no tenant of, or a tenant
// the server would not set.
bool16 EnterNamedTenant(IQZUtils& utils, const PMString& tenantName) {
  for (const auto& offered : utils.GetServerTenantList()) {
    if (offered.Key() != tenantName) continue;
    if (!utils.SetTenant(offered.Value())) return kFalse;
    utils.UpdateSessionInfo();
    return kTrue;
  }
  return kFalse;
}

}  // namespace

ErrorCode QZMScriptProvider::Login(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("Login");
  PMString user, password, tenant;
  ReadText(request, ID("qzPa"), user);
  ReadText(request, ID("qzPb"), password);
  ReadText(request, ID("qzQq"), tenant);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // The password goes to the model's login only; no line here carries it.
  bool16 ok = utils ? utils->LoginScriptCall(user, password, tenant) : kFalse;
  PMString line = Text(" - strResponse :");
  line.Append(GetServerMessage(IID_IQZLOGINRESPONSEDATA));
  Debug("Login", line);
  // A user with several tenants names the one to work in: the session is
  // put into it, so that GetTenant and the jobs are that tenant's. The
  // server signs in whatever the name, into no tenant for a name it does
  // not know; a script that went on would work in a session of no tenant
  // (or of another) believing it in the one named. That login is refused,
  // as SetTenant refuses an unknown tenant, and its session ended.
  if (ok && !tenant.IsEmpty() && !EnterNamedTenant(*utils, tenant)) {
    PMString refused = Text("The user has no tenant of the name given at login: ");
    refused.Append(tenant);
    ModelLogError(ClassName(), Text("Login"), refused);
    EndSession(*utils);
    ok = kFalse;
  }
  // Every failed login is the one code, whether the password was refused,
  // the tenant unknown or the server not reached: scripts test for it. Why
  // it failed is in the lines above, in the log.
  ErrorCode result = kLoginFailedError;
  if (ok) {
    AppendBool(request, target, method, kTrue);
    result = kSuccess;
  }
  Debug("Login", Text(ok ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::Logout(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("Logout");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool16 ok = utils ? EndSession(*utils) : kFalse;
  ErrorCode result = kLogoutFailedError;
  if (ok) {
    AppendBool(request, target, method, kTrue);
    result = kSuccess;
  }
  Debug("Logout", Text(ok ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::GetLoginURL(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetLoginURL");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const PMString url = NoTranslate(utils ? utils->GetLoginURL() : PMString());
  AppendText(request, target, method, url);
  PMString line = Text(" - strLoginUrl :");
  line.Append(url);
  Debug("GetLoginURL", line);
  return kSuccess;
}

ErrorCode QZMScriptProvider::SetTenant(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("SetTenant");
  PMString tenantID;
  ReadText(request, ID("qzPc"), tenantID);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool16 set = utils ? utils->SetTenant(tenantID) : kFalse;
  // The session's record names the tenant now in use, so GetTenant answers
  // the tenant just chosen.
  if (set) utils->UpdateSessionInfo();
  PMString message = GetServerMessage(IID_IQZTENANTLISTRESPONSEDATA);
  // A server that accepts quietly says nothing: the script still learns
  // whether the tenant was taken.
  if (message.IsEmpty()) message = NoTranslate(Text(set ? "Success" : "Failure!"));
  AppendText(request, target, method, message);
  Debug("SetTenant", Text("Success"));
  return kSuccess;
}

ErrorCode QZMScriptProvider::IsLoggedIn(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("IsLoggedIn");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool16 in = utils && utils->IsLoggedIn() ? kTrue : kFalse;
  Debug("IsLoggedIn", Text(in ? " - bIsLoggedIn :Success" : " - bIsLoggedIn :Failure!"));
  AppendBool(request, target, method, in);
  Debug("IsLoggedIn", Text("Success"));
  return kSuccess;
}

ErrorCode QZMScriptProvider::SetQuzaraServer(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("SetQuzaraServer");
  PMString server;
  ReadText(request, ID("qzPe"), server);
  PMString line = Text(" - strQuzaraServer :");
  line.Append(server);
  Debug("SetQuzaraServer", line);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const ErrorCode result = utils ? utils->SetQuzaraServer(server) : kFailure;
  // The text goes back on failure too, for a script that catches the error.
  AppendText(request, target, method, NoTranslate(Text(result == kSuccess ? "Success" : "Failure!")));
  Debug("SetQuzaraServer", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::ShowQuzaraLogFolder(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("ShowQuzaraLogFolder");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const ErrorCode result = utils ? utils->ShowQuzaraLogFolder() : kFailure;
  AppendText(request, target, method, NoTranslate(Text(result == kSuccess ? "Success" : "Failure!")));
  Debug("ShowQuzaraLogFolder", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::GetQuzaraServer(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetQuzaraServer");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const PMString server = NoTranslate(utils ? utils->GetQuzaraServer() : PMString());
  AppendText(request, target, method, server);
  PMString line = Text(" - strQuzaraServer :");
  line.Append(server);
  Debug("GetQuzaraServer", line);
  Debug("GetQuzaraServer", Text("Success"));
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetTenant(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetTenant");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const PMString tenant = NoTranslate(utils ? utils->GetTenantName() : PMString());
  AppendText(request, target, method, tenant);
  PMString line = Text(" - strTenant :");
  line.Append(tenant);
  Debug("GetTenant", line);
  Debug("GetTenant", Text("Success"));
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetTenantFlag(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetTenantFlag");
  ErrorCode result = kNotLoggedInError;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils && utils->IsLoggedIn()) {
    ScriptData data;
    ScriptID flag = 0;
    result = request->ExtractRequestData(ID("qzPt"), data);
    if (result == kSuccess) result = data.GetEnumeration(flag);
    if (result == kSuccess) {
      const CQZTenantInfoTO tenant = utils->GetTenantInfo();
      bool16 answer = kFalse;
      if (flag == ID("qzna")) answer = tenant.IsDPSEnabled();
      else if (flag == ID("qznb")) answer = tenant.IsHTMLEditorEnabled();
      else if (flag == ID("qzne")) answer = tenant.IsToolboxExportEnabled();
      else if (flag == ID("qznf")) answer = tenant.IsToolboxTaggingEnabled();
      AppendBool(request, target, method, answer);
    }
  }
  LogScriptResult(result, Text("GetTenantFlag"));
  return result;
}

PMString QZMScriptProvider::GetServerMessage(PMIID iid) {
  Info("GetServerMessage");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const PMString message = utils ? utils->GetServerResponseMessage(iid) : PMString();
  PMString line = Text("Server Message : ");
  line.Append(message);
  Debug("GetServerMessage", line);
  return message;
}
