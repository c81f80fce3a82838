#include "QZSessionService.h"

#include <sys/utsname.h>

#include <cctype>
#include <exception>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "IQZMProcessTask.h"
#include "FileUtils.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IQZConfigurationData.h"
#include "IQZCookieListData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZMPrefData.h"
#include "IQZProfileDetails.h"
#include "IQZServerResponseData.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "MainLoop.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLogRedaction.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZServerFacade.h"
#include "QZServices.h"
#include "QZWriteRoad.h"
#include "QuzaraException.h"
#include "UtilsBoss.h"

namespace {

const PMString kClassName("7QZUtils");
const char* const kClientType = "ROLE_INDESIGN_PI_USER";

template <class T>
InterfacePtr<T> Workspace(PMIID iid = PMIID(T::kDefaultIID)) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  if (!workspace) return InterfacePtr<T>();
  return InterfacePtr<T>(workspace.get(), iid);
}

bool HasWorkspace() {
  ISession* session = GetExecutionContextSession();
  if (!session) return false;
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return static_cast<bool>(workspace);
}

using QZServices::Utils;

// Broadcasts are the utility service's to schedule.
void Broadcast(int32 messageID) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Broadcast(messageID, PMString());
}

// The jobs of a session that ends are no one's to see: the workspace's list,
// every jobs panel's list and the scripts' list are emptied, each through the
// controller of its own boss where there is one. With `onlyListed` a list
// that holds no jobs is left alone, its panel told of no change.
void ClearEveryJobList(IQZUtils* utils, bool onlyListed = false) {
  const auto clear = [onlyListed](IPMUnknown* boss) {
    if (!boss) return;
    if (onlyListed) {
      InterfacePtr<IQZJobsModel> model{boss, IID_IQZJOBSMODEL};
      if (!model || model->GetJobCount(PMString(), kFalse) == 0) return;
    }
    if (InterfacePtr<IQZJobsController> controller{boss, IID_IQZJOBSCONTROLLER}) return controller->ClearJobs();
    if (InterfacePtr<IQZJobsModel> model{boss, IID_IQZJOBSMODEL}) model->Clear();
  };
  if (InterfacePtr<IQZJobsModel> workspaceModel = Workspace<IQZJobsModel>(IID_IQZJOBSMODEL)) clear(workspaceModel.get());
  InterfacePtr<IQZUIFacade> ui(Workspace<IQZUIFacade>(IID_IQZUIFACADE));
  if (ui && utils)
    for (int32 widgetID : ui->GetPanelIDs()) clear(utils->GetPanelByWidgetID(widgetID));
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (IQZJobsModel* scriptModel = prefs ? prefs->GetScriptJobsModel() : nullptr) clear(scriptModel);
}

// The lists still hold the jobs of the tenant the session left: a path or an
// ID would find them, and every action on one fail on the server as a job
// deleted. They go. A workspace list that was read is read anew, in the
// tenant now in use, so that a path's first part is again matched in the
// user's jobs; lists not yet read (the tenant is chosen at login, before the
// list, or after the logout of a switch emptied them) are left to the login
// that reads them.
void MoveJobListsToTenant(IQZUtils* utils) {
  InterfacePtr<IQZJobsModel> workspaceModel = Workspace<IQZJobsModel>(IID_IQZJOBSMODEL);
  const bool listed = workspaceModel && workspaceModel->GetJobCount(PMString(), kFalse) > 0;
  ClearEveryJobList(utils, true);
  if (listed && utils) utils->ListJobs();
}

PMString BaseURL() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetServerURL() : PMString();
}

void LogInfo(const char* method, const PMString& message = PMString()) { ModelLogInfo(kClassName, method, message); }

// The three request lines; `loggedParams` is the query as it may be shown.
// The parameters go through the one masking of the logs, so no caller can
// log a secret by passing its query as it is sent.
void LogRequest(const char* method, const PMString& servletPath, const PMString& params) {
  ModelLogDebug(kClassName, method, PMString(" - strBaseUrl :") + BaseURL());
  ModelLogDebug(kClassName, method, PMString(" - strServletpath :") + servletPath);
  ModelLogDebug(kClassName, method,
                PMString(" - strParams :") + PMString(QZLogRedaction::RedactParameters(params.GetUTF8String())));
}

PMString FromUTF8(const std::string& bytes) {
  PMString text(bytes);
  text.SetTranslatable(kFalse);
  return text;
}

// Long enough for a large check-in over a slow line; a process that never
// ends must still not keep the user from logging out.
constexpr int64 kUploadsFinishMs = 5 * 60 * 1000;

// A logout or a tenant switch that comes while the user's check-ins,
// creations or uploads are under way (a script that checks in and logs out
// at once, a quick click) would leave them to fail against an ended session,
// or send them on in another tenant, where the server knows none of their
// jobs: the user's work would not reach the server. The session's writes
// finish first: the main loop runs, and with it the processes' idle tasks,
// until none is left or the bound passes. `method` names the caller in the log.
void LetUploadsFinish(const char* method) {
  if (!IsModelProcessQueued()) return;
  LogInfo(method, "Waiting for the running check-ins and uploads to finish");
  if (!HostMainLoop::RunUntil([] { return !IsModelProcessQueued(); }, kUploadsFinishMs))
    ModelLogError(kClassName, method, "A check-in or upload still runs; the session changes under it");
}

// The tenant of the session as the server holds it; empty when it cannot
// be read.
PMString ServerTenantOfSession(IQZServerFacade& facade, const PMString& base) {
  try {
    const PMString reply = PMString::Verbatim(
        facade.CallServlet(base, "/home/user/rest/sessionInfo.xml", PMString(), IQZServerFacade::kMethodGet));
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    IIDXMLDOMNode* node = document ? CQZMXmlUtils::GetNodeByName("tenantID", document.get()) : nullptr;
    return node ? CQZMXmlUtils::GetNodeValue(node) : PMString();
  } catch (const std::exception& e) {
    ModelLogError(kClassName, "SetTenant", PMString(e.what()));
    return PMString();
  }
}

// A write's outcome as the reply its records are filled from: the server's
// own where one came, a success where the change was read back, else an
// error reply carrying the road's words.
PMString ReplyOfWrite(const QZWriteRoad::Outcome& outcome) {
  if (outcome.Replied() || outcome.reply.Refused()) return PMString::Verbatim(outcome.reply.text);
  if (outcome.Made()) {
    PMString reply("<ServerResponse><success>true</success><message>");
    reply.Append(outcome.words);
    reply.Append("</message></ServerResponse>");
    return reply;
  }
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const int32 code = outcome.reply.code > 0 ? outcome.reply.code : kQZMTransportFailedErrorCode;
  return utils ? utils->GetErrorResponse(outcome.words, code) : outcome.words;
}

}  // namespace

std::string QZSessionService::Call(const PMString& servletPath, const PMString& query, int32 method) {
  // Without a session workspace there is no server to ask.
  if (!HasWorkspace()) return std::string();
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) return std::string();
  return facade->CallServlet(BaseURL(), servletPath, query, method);
}

std::string QZSessionService::Call(const PMString& servletPath, IQZServerFacade::ParameterMap parameters,
                                   int32 method) {
  if (!HasWorkspace()) return std::string();
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) return std::string();
  return facade->CallServlet(BaseURL(), servletPath, std::move(parameters), method);
}

std::string QZSessionService::CallSignIn(const PMString& servletPath, IQZServerFacade::ParameterMap parameters) {
  // A server found unreachable leaves the transport sending nothing until a
  // connection is asked for again; a login is that request, so a user whose
  // server came back can sign in instead of getting an empty answer.
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade || !HasWorkspace()) return std::string();
  facade->SetConnected();
  QZServerReply reply = facade->ServletReply(BaseURL(), servletPath, std::move(parameters), IQZServerFacade::kMethodPost);
  // The server answered from another address of its host (an http address
  // moved to https): that address is the server's from now on.
  if (!reply.movedTo.empty() && reply.Done()) {
    fMovedTo = PMString::Verbatim(reply.movedTo);
    ModelLogInfo(kClassName, "Login", PMString("The server's address moved to ") + fMovedTo);
    if (InterfacePtr<IQZMPrefData> prefs = Workspace<IQZMPrefData>()) prefs->SetServerURL(fMovedTo);
  }
  return std::move(reply).Answer();
}

IQZServerFacade::ParameterMap QZSessionService::SignInParameters(const PMString& userName,
                                                                 const PMString& tenantName) {
  IQZServerFacade::ParameterMap parameters;
  parameters["clientType"] = kClientType;
  parameters["cspiVersion"] = "1.0.0(CC)";
  parameters["j_username"] = userName.GetUTF8String();
  parameters["osVersion"] = GetOSVersion().GetUTF8String();
  if (!tenantName.IsEmpty()) parameters["tenantName"] = tenantName.GetUTF8String();
  return parameters;
}

bool16 QZSessionService::IsLoggedIn() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs && !prefs->GetSessionID().IsEmpty() ? kTrue : kFalse;
}

// --- login, tenant choice and password ---

bool16 QZSessionService::Login(const PMString& userName, const PMString& password, const PMString& tenantName) {
  IQZServerFacade::ParameterMap parameters = SignInParameters(userName, tenantName);
  parameters["j_password"] = password.GetUTF8String();
  std::string reply;
  fMovedTo = PMString();
  const PMString sessionBefore = GetCookieValue(PMString("QUZARA_SESSION"));
  try {
    reply = CallSignIn("/home/signIn", std::move(parameters));
  } catch (const QuzaraException& e) {
    // A server that cannot be reached (or fails the request) answers with an
    // error reply (the transport logged it): it goes into the login record
    // like a refusal, so the dialog and a script show its words, not nothing.
    reply = e.what();
  }
  // UTF-8 both ways: a non-ASCII message reaches the dialog as the server wrote it.
  const bool16 loggedIn = HandleSignInReply(FromUTF8(reply));
  if (loggedIn && !fMovedTo.IsEmpty()) {
    // The person is told the address the server moved to, with the login.
    if (InterfacePtr<IQZServerResponseData> login = Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA)) {
      PMString words = HostStrings::Translate("0x1aae00kQZMServerMovedMsgKey");
      const int32 at = words.IndexOfString("%address%");
      if (at >= 0) words = words.Substring(0, at) + fMovedTo + words.Substring(at + 9);
      else words.Append(PMString(" ") + fMovedTo);
      words.SetTranslatable(kFalse);
      login->SetMessage(words);
    }
  }
  fMovedTo = PMString();
  if (!loggedIn) {
    // The server may have opened the session before its reply was lost (a
    // reply cut short, on the wire or passed on as complete by a proxy): the
    // session cookie came, a readable reply did not. That session is
    // nobody's; it is ended on the server rather than left open.
    const PMString sessionAfter = GetCookieValue(PMString("QUZARA_SESSION"));
    if (!sessionAfter.IsEmpty() && sessionAfter != sessionBefore) EndSessionOpenedOnTheWay();
    InterfacePtr<IQZServerResponseData> login(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    // A page that is not the server's reply carries no message the record can read.
    if (login && login->GetMessage().IsEmpty())
      login->SetMessage(PMString("0x1a4f00kCommunicatingErrorKey", PMString::kTranslateDuringCall));
  }
  return loggedIn;
}

void QZSessionService::EndSessionOpenedOnTheWay() {
  ModelLogError(kClassName, "Login", "The sign-in reply was lost after the server opened a session; ending it");
  const PMString query = PMString("clientType=") + kClientType;
  LogRequest("Login", "/home/logout", query);
  try {
    Call("/home/logout", query, IQZServerFacade::kMethodGet);
  } catch (const std::exception& e) {
    ModelLogError(kClassName, "Login", PMString(e.what()));
  }
  // The cookie of the ended session goes with no later request.
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->ResetCookie();
  if (InterfacePtr<IQZCookieListData> cookies = Workspace<IQZCookieListData>()) cookies->SetCookieList(K2Vector<PMString>());
}

bool16 QZSessionService::HandleSignInReply(const PMString& reply) {
  InterfacePtr<IQZServerResponseData> login(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
  if (!login) return kFalse;
  const bool json = reply.IndexOfString("{") == 0;
  if (json) login->SetJSONResponse(reply);
  else login->SetXMLResponse(reply);
  if (!login->IsSuccess()) return kFalse;

  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (prefs) prefs->SetSessionID(GetCookieValue("QUZARA_SESSION"));
  // The XML reader keeps no result list: count the tenants of either form.
  InterfacePtr<IQZServerResponseData> tenants(Workspace<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA));
  size_t tenantCount = login->GetResultList().size();
  if (!json && tenants) {
    tenants->SetXMLResponseWithResultList(reply);
    tenantCount = tenants->GetResultList().size();
  }
  InterfacePtr<IQZCookieListData> cookies(Workspace<IQZCookieListData>());
  if (tenantCount > 1) {
    if (json && tenants && cookies) tenants->SetJSONResponse(reply);
  } else {
    SetTenant(GetCookieValue("Tenant"));
  }
  Broadcast(kQZMLoggedInMsg);
  return kTrue;
}

bool16 QZSessionService::LoginScriptCall(const PMString& userName, const PMString& password,
                                         const PMString& tenantName) {
  LogInfo("LoginScriptCall");
  if (!Login(userName, password, tenantName)) {
    // A script runs unattended: the refusal goes to the log and back to the
    // script as its error, never into a dialog somebody would have to close.
    InterfacePtr<IQZServerResponseData> login(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    if (login && !login->GetMessage().IsEmpty())
      ModelLogError(kClassName, "LoginScriptCall", login->GetMessage());
    return kFalse;
  }
  SetUsername(userName);
  SetPassword(password);
  if (GetTenantListFromServer()) SetTenantList(GetServerTenantList());
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils && utils->IsUIPluginLoaded()) {
    // The UI hears it at once and runs the steps its login dialog would.
    InterfacePtr<ISubject> subject(Workspace<ISubject>(IID_ISUBJECT));
    if (subject) subject->Change(kQZMNotificationChange, kQZMPostLoginMsg, nullptr);
    return kTrue;
  }
  // Without the UI plug-in the model runs the post-login steps itself.
  PostLoginProcess();
  if (utils) utils->LoadFilters();
  return kTrue;
}

bool16 QZSessionService::SetTenant(const PMString& tenantID) {
  LogInfo("SetTenant");
  // The session's writes under way (a creation's upload, a check-in) finish
  // in the tenant they were started in: moved to another, the server would
  // refuse them and the work would not arrive.
  if (IsLoggedIn()) LetUploadsFinish("SetTenant");
  const PMString query = PMString("tenantID=") + FileUtils::PMStringToURL(tenantID) + "&clientType=" + kClientType;
  LogRequest("SetTenant", "/home/tenant/rest/set.xml", query);
  // A GET that changes the session: on the road of the writes, sent once;
  // a reply lost after the server switched is read back from the session's
  // record.
  PMString reply;
  if (HasWorkspace()) {
    if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) {
      const PMString base = BaseURL();
      const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
          QZWrites::Write::kTenant,
          [&] { return facade->ServletReply(base, "/home/tenant/rest/set.xml", query, IQZServerFacade::kMethodGet); },
          [&] {
            const PMString held = ServerTenantOfSession(*facade, base);
            if (held.IsEmpty()) return QZWriteRoad::Found::kCannotTell;
            return held == tenantID ? QZWriteRoad::Found::kMade : QZWriteRoad::Found::kNotMade;
          });
      reply = ReplyOfWrite(outcome);
    }
  }
  InterfacePtr<IQZCookieListData> cookies(Workspace<IQZCookieListData>());
  InterfacePtr<IQZServerResponseData> record(Workspace<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA));
  bool16 success = kFalse;
  if (cookies && record) {
    record->SetXMLResponse(reply);
    success = record->IsSuccess();
  }
  InterfacePtr<IQZUtils> utils(Utils());
  if (success) {
    InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
    const bool16 moved = prefs && prefs->GetTenantID() != tenantID ? kTrue : kFalse;
    SetTenantID(tenantID);
    // Profiles are the tenant's own: another tenant may use the same IDs.
    InterfacePtr<IQZProfileDetails> profiles(Workspace<IQZProfileDetails>(IID_IQZPROFILEDETAILS));
    if (profiles) profiles->ClearProfileDetails();
    if (moved) MoveJobListsToTenant(utils.get());
  }
  // Whatever the answer, the jobs grid shows the custom-metadata columns of
  // the tenant the session is in now.
  if (utils) utils->AddCustomMetaDataColumnInfo(utils->GetCustomMetaDataFields(0));
  return success;
}

bool16 QZSessionService::SwitchTenant(const PMString& tenantID) {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  const PMString userName = prefs ? prefs->GetUsername() : PMString();
  const PMString password = prefs ? prefs->GetPassword() : PMString();
  InterfacePtr<IQZUtils> utils(Utils());
  const bool16 savedLogin = utils ? utils->GetSavedLoginFlag() : kTrue;
  // A single sign-on session has no password to sign in again with: its
  // session is kept through the logout and only the tenant changes.
  const bool16 singleSignOn = IsSAMLLogin();
  // The logout forgets how the user signed in; the new session is signed
  // in the same way, and what depends on it (Change Password) stays.
  const int32 loginType = GetCurrentMode();
  fSwitchingTenant = kTrue;
  if (utils) utils->LogoutThroughUI();
  // Without the UI the logout above did nothing: end a password session here.
  if (!singleSignOn && IsLoggedIn()) Logout();
  fSwitchingTenant = kFalse;
  // What the logout scheduled (its broadcast) runs before the new login.
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  if (utils) utils->SetUserDataCommand(userName, savedLogin);
  if (prefs) prefs->SetPassword(password);
  if (!singleSignOn) {
    if (!Login(userName, password, PMString())) {
      InterfacePtr<IQZServerResponseData> login(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
      InterfacePtr<IQZServerResponseData> tenants(Workspace<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA));
      if (login && tenants) tenants->SetMessage(login->GetMessage());
      return kFalse;
    }
  }
  SetLoginType(loginType);
  return SetTenant(tenantID);
}

PMString QZSessionService::ChangePassword(const PMString& userName, const PMString& oldPassword,
                                          const PMString& newPassword) {
  LogInfo("ChangePassword");
  if (!HasWorkspace()) return PMString();
  const PMString query = PMString("username=") + FileUtils::PMStringToURL(userName) + "&oldPassword=" + FileUtils::PMStringToURL(oldPassword) +
                         "&newPassword=" + FileUtils::PMStringToURL(newPassword) + "&clientType=" + kClientType;
  LogRequest("ChangePassword", "/home/rest/password/change.xml", query);
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) return PMString();
  const PMString base = BaseURL();
  // On the road of the writes: a reply lost after the server changed the
  // password is read back by a sign-in of its own (apart from the session)
  // with the new password, then the old one; the person is told which holds.
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kPassword,
      [&] { return facade->ServletReply(base, "/home/rest/password/change.xml", query, IQZServerFacade::kMethodPost); },
      [&] {
        const QZServerReply withNew = facade->CheckSignIn(base, userName, newPassword);
        if (withNew.Done()) return QZWriteRoad::Found::kMade;
        if (!withNew.Refused()) return QZWriteRoad::Found::kCannotTell;
        const QZServerReply withOld = facade->CheckSignIn(base, userName, oldPassword);
        return withOld.Done() ? QZWriteRoad::Found::kNotMade : QZWriteRoad::Found::kCannotTell;
      });
  const PMString reply = ReplyOfWrite(outcome);
  InterfacePtr<IQZServerResponseData> record(
      Workspace<IQZServerResponseData>(IID_IQZCHANGEPASSWORDRESPONSEDATA));
  if (!record) return PMString();
  record->SetXMLResponse(reply);
  if (record->IsSuccess()) SetPassword(newPassword);
  return record->GetMessage();
}

ErrorCode QZSessionService::SetPassword(const PMString& password) {
  LogInfo("SetPassword");
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) return kFailure;
  prefs->SetPassword(password);
  return kSuccess;
}

bool16 QZSessionService::IsValidPassword(const PMString& password) {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) return password.IsEmpty() ? kTrue : kFalse;
  return prefs->GetPassword() == password ? kTrue : kFalse;
}

PMString QZSessionService::GetCookieValue(const PMString& cookieName) {
  InterfacePtr<IQZCookieListData> cookies(Workspace<IQZCookieListData>());
  return cookies ? cookies->GetCookieValue(cookieName) : PMString();
}

// --- login start, single sign-on and tokens ---

PMString QZSessionService::StartLogin(const PMString& userName, const PMString& tenantName) {
  return FromUTF8(CallSignIn("/home/login/start.xml", SignInParameters(userName, tenantName)));
}

bool16 QZSessionService::ContinueLogin(const PMString& shot) {
  LogInfo("ContinueLogin");
  const PMString query = PMString("shot=") + FileUtils::PMStringToURL(shot);
  const PMString reply = FromUTF8(Call("/home/login/continue.xml", query, IQZServerFacade::kMethodPost));
  InterfacePtr<IQZServerResponseData> login(Workspace<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
  if (!login) return kFalse;
  login->SetXMLResponse(reply);
  const bool16 result = login->IsSuccess();
  if (result && login->GetQueryContext() == PMString("#CS_PI#")) {
    InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
    if (prefs) prefs->SetSessionID(GetCookieValue("QUZARA_SESSION"));
  }
  return result;
}

void QZSessionService::SetLoginType(int32 type) {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (prefs) prefs->SetLoginType(type);
}

int32 QZSessionService::GetCurrentMode() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetLoginType() : 0;
}

bool16 QZSessionService::IsSAMLLogin() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->IsSAMLLogin() : kFalse;
}

PMString QZSessionService::GetToken() {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) return PMString();
  const PMString reply = FromUTF8(
      facade->CallServlet(CreateSecureURL(BaseURL()), "/home/login/token.xml", PMString(), IQZServerFacade::kMethodPost));
  if (reply.IsEmpty() || !CQZMXmlUtils::IsSuccess(reply)) return PMString();
  return CQZMXmlUtils::GetXMLElementContent(reply, "string");
}

void QZSessionService::StoreToken(const PMString& token) {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (prefs) prefs->StoreToken(token);
}

PMString QZSessionService::GetStoredToken() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetStoredToken() : PMString();
}

QZSessionService::TenantList QZSessionService::GetServerTenantList() {
  InterfacePtr<IQZServerResponseData> tenants(Workspace<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA));
  return tenants ? tenants->GetResultList() : TenantList();
}

PMString QZSessionService::GetPrefDataValue() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetTenantID() : PMString();
}

// --- logout and session values ---

bool16 QZSessionService::Logout() {
  LogInfo("Logout");
  if (IsLoggedIn()) LetUploadsFinish("Logout");
  const bool partial = fSwitchingTenant && IsSAMLLogin();
  bool16 result = kFalse;
  if (!partial && IsLoggedIn()) {
    const PMString query = PMString("clientType=") + kClientType;
    LogRequest("Logout", "/home/logout", query);
    // A GET that ends the session: sent once, its redirect not followed;
    // nothing reads it back (the session ends here whatever the server did).
    if (HasWorkspace()) {
      if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) {
        const PMString base = BaseURL();
        const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
            QZWrites::Write::kLogout,
            [&] { return facade->ServletReply(base, "/home/logout", query, IQZServerFacade::kMethodGet); },
            QZWriteRoad::Look());
        result = outcome.Made() && CQZMXmlUtils::IsSuccess(PMString::Verbatim(outcome.reply.text));
        if (!outcome.Made()) ModelLogError(kClassName, "Logout", outcome.words);
      }
    }
  }
  LogInfo("Logout", "Cleanup on logout");
  if (!partial) {
    InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
    if (prefs) prefs->ClearSessionData();
  }
  // The counters and the auto-refresh timer belong to topics built later;
  // their placeholders answer for them.
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) {
    utils->ClearRunningThreadCount();
    utils->ClearOpenReadOnlyJobs();
    utils->StartAutoRefreshTimer(kFalse);
  }
  ClearEveryJobList(utils.get());
  // The next session may be another user's or tenant's, with other profiles.
  InterfacePtr<IQZProfileDetails> profiles(Workspace<IQZProfileDetails>(IID_IQZPROFILEDETAILS));
  if (profiles) profiles->ClearProfileDetails();
  CJobFileManager::StartDeletePreviewFileProcess(kFalse);
  Broadcast(kQZMLoggedOutMsg);
  return result;
}

PMString QZSessionService::GetSessionInfo() {
  return FromUTF8(Call("/home/user/rest/sessionInfo.xml", PMString(), IQZServerFacade::kMethodGet));
}

void QZSessionService::UpdateSessionInfo() {
  LogInfo("UpdateSessionInfo");
  const PMString reply = GetSessionInfo();
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (prefs) prefs->SetSessionInfo(reply);
}

bool16 QZSessionService::GetTenantListFromServer() {
  LogInfo("GetTenantListFromServer");
  if (!HasWorkspace()) return kFalse;
  const PMString reply = FromUTF8(Call("/home/rest/tenant/listForUser.xml", PMString(), IQZServerFacade::kMethodGet));
  InterfacePtr<IQZServerResponseData> tenants(Workspace<IQZServerResponseData>(IID_IQZTENANTLISTRESPONSEDATA));
  if (!tenants) return kFalse;
  tenants->SetXMLResponseWithResultList(reply);
  return tenants->IsSuccess();
}

ErrorCode QZSessionService::SetTenantList(const TenantList& tenants) {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) return kFailure;
  prefs->SetTenantList(tenants);
  return kSuccess;
}

QZSessionService::TenantList QZSessionService::GetTenantList() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetTenantList() : TenantList();
}

ErrorCode QZSessionService::SetTenantName(const PMString& tenantName) {
  LogInfo("SetTenantName");
  ModelLogDebug(kClassName, "SetTenantName", PMString(" - strTenantName :") + tenantName);
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) return kFailure;
  prefs->SetTenantName(tenantName);
  return kSuccess;
}

PMString QZSessionService::GetTenantName() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  PMString name = prefs ? prefs->GetSessionTenantName() : PMString();
  name.SetTranslatable(kFalse);
  return name;
}

ErrorCode QZSessionService::SetTenantID(const PMString& tenantID) {
  LogInfo("SetTenantID");
  ModelLogDebug(kClassName, "SetTenantID", PMString(" - strTenantID :") + tenantID);
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) return kFailure;
  // Another tenant's profiles may carry the same IDs: the kept ones go.
  if (prefs->GetTenantID() != tenantID) {
    InterfacePtr<IQZProfileDetails> profiles(Workspace<IQZProfileDetails>(IID_IQZPROFILEDETAILS));
    if (profiles) profiles->ClearProfileDetails();
  }
  prefs->SetTenantID(tenantID);
  return kSuccess;
}

PMString QZSessionService::GetTenantID() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetSessionTenantID() : PMString();
}

PMString QZSessionService::GetOldTenantID() {
  LogInfo("GetOldTenantID");
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  const PMString id = prefs ? prefs->GetOldTenantID() : PMString();
  ModelLogDebug(kClassName, "GetOldTenantID", PMString(" - strOldTenantID :") + id);
  return id;
}

ErrorCode QZSessionService::SetUsername(const PMString& userName) {
  LogInfo("SetUsername");
  ModelLogDebug(kClassName, "SetUsername", PMString(" - strUserName :") + userName);
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  if (!prefs) return kFailure;
  prefs->SetUsername(userName);
  return kSuccess;
}

PMString QZSessionService::GetUsername() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetUsername() : PMString();
}

PMString QZSessionService::GetSessionUserName() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetSessionUserName() : PMString();
}

K2Vector<PMString> QZSessionService::GetUserRoles() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetUserRoles() : K2Vector<PMString>();
}

PMString QZSessionService::GetClientType() {
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  return prefs ? prefs->GetClientType() : PMString();
}

void QZSessionService::PostLoginProcess() {
  LogInfo("PostLoginProcess");
  UpdateSessionInfo();
  // Job folders of the old layout move into this tenant's work folder.
  if (InterfacePtr<IQZMFolderMigrationUtil> migration = UtilsBoss::Query<IQZMFolderMigrationUtil>())
    migration->MigrateOldFolders();
  ResetConfigurationData();
  UpdateConfigurationData();
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->ListJobs();
  // The native transfer log's folder is named after the application.
  std::string application = HostSession::GetApplicationName();
  for (char& c : application) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  SetNativeLogApplicationName(application);
  InterfacePtr<IQZMPrefData> prefs(Workspace<IQZMPrefData>());
  SetNativeLogTimeDifference(prefs ? prefs->GetTimeDifference() : 0);
  // A clean-up that fails must not fail the login.
  try {
    CJobFileManager::DeleteOldFiles();
  } catch (const std::exception& e) {
    ModelLogError(kClassName, "PostLoginProcess", PMString(e.what()));
  }
  CJobFileManager::StartDeletePreviewFileProcess(kTrue);
}

// --- configuration, messages and versions ---

void QZSessionService::UpdateConfigurationData() {
  LogInfo("UpdateConfigurationData");
  InterfacePtr<IQZConfigurationData> configuration(Workspace<IQZConfigurationData>());
  if (!configuration) return;
  const PMString query =
      PMString("configurationDataLastModified=") + PMString(std::to_string(configuration->GetLatestUpdated()));
  const PMString reply =
      FromUTF8(Call("/home/rest/updatedConfigurationData.xml", query, IQZServerFacade::kMethodGet));
  configuration->ParseConfigurationData(reply);
}

void QZSessionService::ResetConfigurationData() {
  LogInfo("ResetConfigurationData");
  InterfacePtr<IQZConfigurationData> configuration(Workspace<IQZConfigurationData>());
  if (configuration) configuration->ResetConfigurationData();
}

PMString QZSessionService::GetSystemMessages() {
  LogInfo("GetSystemMessages");
  const PMString query = PMString("clientType=") + kClientType;
  LogRequest("GetSystemMessages", "/home/notifications.json", query);
  return FromUTF8(Call("/home/notifications.json", query, IQZServerFacade::kMethodGet));
}

PMString QZSessionService::GetServerVersion() {
  const PMString version = FromUTF8(Call("/home/info/version.txt", PMString(), IQZServerFacade::kMethodGet));
  LogInfo("GetServerVersion", version);
  return version;
}

PMString QZSessionService::GetServerAPIVersion() {
  const PMString version = FromUTF8(Call("/home/info/apiVersion.txt", PMString(), IQZServerFacade::kMethodGet));
  LogInfo("GetServerAPIVersion", version);
  return version;
}

// --- server address ---

ErrorCode QZSessionService::SetQuzaraServer(const PMString& server) {
  LogInfo("SetQuzaraServer");
  if (IsLoggedIn()) return kFailure;
  InterfacePtr<IQZUtils> utils(Utils());
  return utils ? utils->SetBaseURLCommand(server, PMString()) : kFailure;
}

PMString QZSessionService::GetDomainName() {
  std::string url = BaseURL().GetUTF8String();
  const size_t slashes = url.find("//");
  if (url.find("http") != std::string::npos && slashes != std::string::npos) url.erase(0, slashes + 2);
  // Every path into the work folder asks for the domain, a weblink's at
  // each resolution, and the work path logs itself: a line of its own here
  // is written only with verbose logging on.
  if (GetVerboseLoggingEnabled()) LogInfo("GetDomainName", PMString(url));
  return PMString(url);
}

PMString QZSessionService::GetOSVersion() {
  utsname name{};
  if (uname(&name) != 0) return PMString();
  return PMString(std::string(name.sysname) + " " + name.release);
}

PMString QZSessionService::CreateSecureURL(const PMString& url) {
  std::string text = url.GetUTF8String();
  const size_t slashes = text.find("//");
  if (text.compare(0, 4, "http") == 0 && slashes != std::string::npos && slashes > 0) text.erase(0, slashes + 2);
  return PMString("https://" + text);
}

PMString QZSessionService::GetManageFiltersURL() {
  const PMString base = CreateSecureURL(BaseURL());
  LogInfo("GetManageFiltersURL", PMString("strBaseUrl = ") + base);
  // Without a token the web client asks the user to sign in.
  std::string token;
  try {
    token = GetToken().GetUTF8String();
  } catch (const std::exception&) {
    token.clear();
  }
  // The role and the token travel as query values; the token is a password
  // for one sign-in and stays out of the log.
  const std::string address = base.GetUTF8String() + "/home/redirectToWebClient.html?clientType=" +
                              QZServerFacade::EscapeURLComponent(GetClientType().GetUTF8String()) +
                              "&filter=mf&shot=" + QZServerFacade::EscapeURLComponent(token);
  LogInfo("GetManageFiltersURL", PMString("strManageFiltersURL = ") + PMString(QZLogRedaction::RedactParameters(address)));
  PMString result(address);
  result.SetTranslatable(kFalse);
  return result;
}
