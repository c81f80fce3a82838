// Login, session and tenant helpers of the UI: what the login dialog, the
// tenant and account dialogs and the model (through the UI facade) call to
// start, renew and end sessions. The model does the talking to the server;
// these decide what the user is shown.
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>

#include "IHostTextEditing.h"
#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "CQZMXmlUtils.h"
#include "CQZUIRenewLoginDialogController.h"
#include "IBoolData.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "HostLayoutView.h"
#include "HostUI.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerFacade.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "QZMID.h"
#include "QZMessageText.h"
#include "QZServerCodes.h"
#include "QZServerReply.h"
#include "QZServices.h"
#include "IStringData.h"
#include "HostWorkspace.h"
#include "ISession.h"
#include "QZUIID.h"
#include "QuzaraException.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kQZUIUtilsLoginClassName = "QZUIUtils";

InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// A value as it may stand in a query: only RFC 3986's unreserved characters
// are kept, every other byte of its UTF-8 is escaped.
std::string EncodeComponent(const std::string& utf8) {
  std::string out;
  for (unsigned char c : utf8) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Names of query items whose values are secrets: session values, passwords
// and the one-time values of single-sign-on and signed-in web pages.
bool IsSecretName(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* part : {"password", "passwd", "token", "secret", "session", "shot", "cookie"})
    if (name.find(part) != std::string::npos) return true;
  return false;
}

InterfacePtr<IWorkspace> QZUIUtilsLoginQueryWorkspace() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IWorkspace>(session->QueryWorkspace()) : InterfacePtr<IWorkspace>();
}
}  // namespace

void QZUIUtils::ProcessLogin() {
  LogInfo(kQZUIUtilsLoginClassName, "ProcessLogin", "");
  // A login is a fresh start with the server: usable again if it was found
  // unreachable before, and no cookie of an earlier session sent along.
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) {
    facade->SetConnected();
    facade->ResetCookie();
  }
  CJobsUIUtils::ShowDialog(kQZUILoginDialogRsrcID, nullptr, PMString(), 0);
  PostLoginProcess();
}

void QZUIUtils::PostLoginProcess() {
  LogInfo(kQZUIUtilsLoginClassName, "PostLoginProcess", "");
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils || !utils->IsLoggedIn()) return;
  LogQZVersionInfo();
  // A half-typed edit is taken as done before the session's work begins.
  if (InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>())
    if (editing->IsEditingText()) editing->EndTextEditing(nullptr);
  ShowSystemMessages();
  LoadQuzaraPreferences();
  utils->PostLoginProcess();
  utils->SendLoginNotification();
  FetchFilters();
  utils->CheckFrontDocumentTenant();
  // The panels of the user's last session come back.
  SetActiveDocumentPanel();
  LoadPanelPreferences();
  SetActiveFilters();
  SettleRestoredPanels();
  SetLinkWarningFlag(kTrue);
  // The jobs panels set up their column headers again.
  utils->Broadcast(kQZMInitializeHeaderMsg, PMString());
  // Open job documents are drawn again with the new session's state, and
  // the front document's placed stories show whether the user holds them.
  InvalidateOpenDocs();
  if (InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>()) {
    const UIDRef front = layout->GetFrontDocument();
    if (front.GetDataBase()) UpdatePlacedICMLState(front);
  }
  utils->StartAutoRefreshTimer(kTrue);
  // The open job documents' remarks are the server's again.
  RebuildRemarks();
  ShowSessionLine();
}

void QZUIUtils::ShowSessionLine() {
  InterfacePtr<IQZUtils> utils = Utils();
  PMString line;
  if (utils && utils->IsLoggedIn()) {
    PMString user = utils->GetSessionUserName();
    if (user.IsEmpty()) user = utils->GetUsername();
    line = HostStrings::Translate(PMString("0x1aa100kQZUISessionLineKey"));
    line = TextReplace(line, PMString("%User%"), user);
    line = TextReplace(line, PMString("%Tenant%"), utils->GetTenantName());
  } else {
    line = HostStrings::Translate(PMString("0x1aa100kQZUINotLoggedInLineKey"));
  }
  line.SetTranslatable(kFalse);
  HostUI::SetSessionLine(line);
}

void QZUIUtils::PreSwitchTenantProcess() {
  LogInfo(kQZUIUtilsLoginClassName, "PreSwitchTenantProcess", "");
  // The open panels are recorded with their preferences before the
  // workspace is stored, so the next tenant's session finds them.
  CJobsPanelUtils::SetActivePanels();
  CJobsPanelUtils::SaveAllActivePanelPreferences();
  SavePreferenceAndUserWorkspace();
}

void QZUIUtils::PostSwitchTenantProcess() {
  LogInfo(kQZUIUtilsLoginClassName, "PostSwitchTenantProcess", "");
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return;
  LogQZVersionInfo();
  ShowSystemMessages();
  LoadQuzaraPreferences();
  utils->PostLoginProcess();
  FetchFilters();
  utils->CheckFrontDocumentTenant();
  LoadPanelPreferences(kFalse);
  // The new tenant's toolbox, read afresh.
  AddToolBoxMenu();
  LoadToolboxMenu();
  SetActiveFilters();
  SettleRestoredPanels();
  utils->StartAutoRefreshTimer(kTrue);
  ShowSessionLine();
}

void QZUIUtils::LoadQuzaraPreferences() {
  LogInfo(kQZUIUtilsLoginClassName, "LoadQuzaraPreferences", "");
  InterfacePtr<IWorkspace> workspace = QZUIUtilsLoginQueryWorkspace();
  InterfacePtr<IQZQuzaraPreference> preferences(workspace.get(), PMIID(IQZQuzaraPreference::kDefaultIID));
  if (preferences) preferences->LoadPreferences();
}

int16 QZUIUtils::PromptAndLogInUser() {
  LogInfo("QZUtils", "PromptAndLogInUser", "");
  if (ShowCustomMessageDialog(kQZUILogInPromptDialogRsrcID, PMString(), PMString()) != kQZUILogInPromptButtonWidgetID)
    return 1;
  ProcessLogin();
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return 1;
  if (utils->IsSAMLLogin()) {
    // The login goes on in the browser: it cannot be confirmed now.
    ShowMessageDialog("0x1aa100kQZUICheckoutStateVerificationTitlekey",
                      PMString("0x1aa100kQZUICannotLoginMsgKey", PMString::kTranslateDuringCall),
                      kQZUIMessageDialogRsrcID);
    return 1;
  }
  return utils->IsLoggedIn() ? 4 : 1;
}

int16 QZUIUtils::HandleSessionExpired() {
  LogInfo(kQZUIUtilsLoginClassName, "HandleSessionExpired", "");
  // A second expiry report while the user is renewing opens nothing more.
  if (CQZUIRenewLoginDialogController::m_RenewDialogActive) return kFalse;
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return kFalse;
  utils->SetLoginType(GetLoginType(utils->GetUsername(), utils->GetTenantName()));
  // Single sign-on cannot be renewed with a password: the full login, after
  // saying why. Everyone else is asked for the password alone.
  int32 rsrcID = kQZUIRenewLoginDialogRsrcID;
  if (utils->IsSAMLLogin()) {
    ShowMessageDialog("0x1aa100kQZUISessionExpiredTitlekey", "0x1aa100kQZUISessionExpiredMsgKey",
                      kQZUIMessageDialogRsrcID);
    rsrcID = kQZUILoginDialogRsrcID;
  }
  InterfacePtr<IDialog> dialog(CJobsUIUtils::CreateNewDialog(rsrcID, 0));
  IControlView* panel = dialog ? dialog->GetDialogPanel() : nullptr;
  if (!panel) return kFalse;
  dialog->Open(nullptr, kTrue);
  InterfacePtr<IBoolData> succeeded(panel, IID_IQZUILOGINSUCCEEDED);
  if (succeeded && succeeded->Get()) {
    try {
      PostLoginProcess();
    } catch (const std::exception&) {
      // The session is renewed all the same; the panels refresh below.
    }
    utils->Broadcast(kQZMSessionExpiredMsg, PMString());
    return kTrue;
  }
  utils->SetSessionID(PMString());
  Logout();
  return kFalse;
}

int32 QZUIUtils::GetLoginType(PMString userName, PMString tenantName) {
  LogInfo(kQZUIUtilsLoginClassName, "GetLoginType", "");
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return 0;
  try {
    PMString reply = utils->StartLogin(userName, tenantName);
    reply.SetTranslatable(kFalse);
    if (!CQZMXmlUtils::IsSuccess(reply)) {
      PMString message = CQZMXmlUtils::GetMessage(reply);
      message.SetTranslatable(kFalse);
      // No reply is a server that could not be reached; a reply that is not
      // the server's (cut, another format) came from a server that was
      // reached. Neither is a refusal: the user is told which in plain words.
      if (message.IsEmpty())
        message = PMString(reply.IsEmpty() ? "0x1aa100kQZUIServerUnreachableMsgKey"
                                           : "0x1aa100kQZUIServerAnswerUnreadableMsgKey");
      ShowMessageDialog("0x1aa100kQZUILoginErrorTitlekey", message, kQZUIMessageDialogRsrcID);
      return 0;
    }
    const PMString context = CQZMXmlUtils::GetXMLElementContent(reply, "queryContext");
    if (context == PMString("auth_QZ")) return 1;
    if (context == PMString("auth_SAML")) return 2;
    return 0;
  } catch (const std::exception& failure) {
    PMString message = CQZMXmlUtils::FailureWords(failure);
    message.SetTranslatable(kFalse);
    if (message.IsEmpty()) message = PMString("0x1aa100kQZUIServerUnreachableMsgKey");
    ShowMessageDialog("0x1aa100kQZUILoginErrorTitlekey", message, kQZUIMessageDialogRsrcID);
    return 0;
  }
}

int16 QZUIUtils::CanAllowLogin() {
  LogInfo(kQZUIUtilsLoginClassName, "CanAllowLogin", "");
  InterfacePtr<IQZUtils> utils = Utils();
  const bool16 allowed = (utils && utils->IsLoggedIn()) || (CompareServerAPIVersion() && CompareCCPIVersion());
  PMString verdict("bCanAllowLogin : ");
  verdict += allowed ? "True" : "False";
  LogInfo(kQZUIUtilsLoginClassName, "CanAllowLogin", verdict);
  return allowed;
}

PMString QZUIUtils::BuildSAMLLoginURL(PMString userName, PMString token, PMString tenantName) {
  InterfacePtr<IQZUtils> utils = Utils();
  std::string url = utils ? utils->GetBaseURL().GetUTF8String() : std::string();
  PMString version("0x1aa100kQZUICurrentVersionKey", PMString::kTranslateDuringCall);
  url += "/home/login/start.html?";
  url += "j_username=" + EncodeComponent(userName.GetUTF8String());
  url += "&cspiVersion=" + EncodeComponent(version.GetUTF8String() + "(CC)");
  url += "&clientType=ROLE_INDESIGN_PI_USER";
  url += "&forToken=" + EncodeComponent(token.GetUTF8String());
  if (!tenantName.IsEmpty()) url += "&tenantName=" + EncodeComponent(tenantName.GetUTF8String());
  return PMString::Verbatim(url);
}

void QZUIUtils::HandleRedirectURL() {
  // A login the server answers with a page to visit names it as the first
  // entry of the login reply's result list, under the "redirectURL" context.
  InterfacePtr<IWorkspace> workspace = QZUIUtilsLoginQueryWorkspace();
  InterfacePtr<IQZServerResponseData> reply(workspace.get(), IID_IQZLOGINRESPONSEDATA);
  if (!reply || reply->GetQueryContext() != PMString("redirectURL")) return;
  const K2Vector<IQZServerResponseData::Result> results = reply->GetResultList();
  if (results.empty()) return;
  PMString redirect = results[0].Key();
  redirect.SetTranslatable(kFalse);
  if (!redirect.IsEmpty()) ShowURL(redirect);
}

void QZUIUtils::CopyMissingFiles() { CJobFileManager::CopyMissingFiles(); }

namespace {
PMString& TenantSwitchingTo() {
  static PMString tenant;
  return tenant;
}
}  // namespace

void QZUIUtils::SetTenantSwitchingTo(const PMString& tenantName) { TenantSwitchingTo() = tenantName; }
PMString QZUIUtils::GetTenantSwitchingTo() { return TenantSwitchingTo(); }

PMString QZUIUtils::GetTenantID(PMString tenantName) {
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return PMString();
  for (const auto& tenant : utils->GetTenantList())
    if (tenant.Key() == tenantName) return tenant.Value();
  return PMString();
}

void QZUIUtils::SavePreferenceAndUserWorkspace() {
  InterfacePtr<IWorkspace> workspace = QZUIUtilsLoginQueryWorkspace();
  InterfacePtr<IQZJobGridColumnInfo> columns(workspace.get(), PMIID(IQZJobGridColumnInfo::kDefaultIID));
  if (columns) columns->SavePreferenceAndUserWorkspace();
}

void QZUIUtils::PreLogoutProcess() {
  LogInfo(kQZUIUtilsLoginClassName, "PreLogoutProcess", "");
  try {
    RecordOpenPanels();
    CJobsPanelUtils::SaveAllActivePanelPreferences();
    SavePreferenceAndUserWorkspace();
  } catch (const QuzaraException&) {
    // The panels' preferences could not be stored: the logout stops here,
    // so the user's layout is not lost with the session. The failure goes
    // on as it came, with the code and words it carries.
    throw;
  } catch (const std::exception& failure) {
    throw QuzaraException(failure.what());
  } catch (...) {
    LogInfo(kQZUIUtilsLoginClassName, "PreLogoutProcess", "Caught Exception.");
  }
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->SendLogoutNotification();
}

int16 QZUIUtils::Logout() {
  LogInfo(kQZUIUtilsLoginClassName, "Logout", "");
  InterfacePtr<IQZUtils> utils = Utils();
  if (!utils) return kFalse;
  bool16 loggedOut = kFalse;
  try {
    PreLogoutProcess();
    loggedOut = utils->Logout();
    utils->ClearCheckinJobs();
    utils->ClearCheckoutJobs();
    utils->ClearTransferData();
    LogInfo(kQZUIUtilsLoginClassName, "Logout", "Cleanup on logout!");
    utils->ClearFilterData();
    // Without a session the panels lose their filters' names, the remarks
    // panel empties and the documents' adornments are drawn logged out.
    CJobsPanelUtils::ResetPanelNames();
    CJobsPanelUtils::ResetActiveDocPanel();
    NotifyRefreshRemarksPanel();
    InvalidateOpenDocs();
  } catch (const std::exception& failure) {
    HandleException(failure);
  }
  ShowSessionLine();
  return loggedOut;
}

namespace {
// What the person's work under way left unsent, for the failure's
// message ("" when nothing is under way).
PMString& UnsentWorkNote() {
  static PMString note;
  return note;
}
}  // namespace

bool16 QZUIUtils::HandleException(const std::exception& failure) {
  const int32 code = CQZMXmlUtils::FailureCode(failure);
  if (code == QZServerCode::kSessionExpired) {
    // Renewed: the caller repeats its operation, nothing is reported.
    if (HandleSessionExpired()) return kTrue;
  } else if (code == QZServerCode::kUnreachable) {
    // The server could not be reached: the session is over. The user is
    // told so with the failure, in one message, so that the emptied panels
    // and the Log in command that follow are not a silent logout. Another
    // request failing the same way while that message is up (its dialog
    // turns the loop) is told by it already, and its log-out follows.
    static bool telling = false;
    if (!telling) {
      struct Telling {
        Telling() { telling = true; }
        ~Telling() { telling = false; }
      } scope;
      InterfacePtr<IQZUtils> utils = Utils();
      const bool sessionWasLive = utils && !utils->GetTenantID().IsEmpty();
      if (sessionWasLive)
        ShowLostConnectionLogout(failure);
      else
        ShowErrorMessage(failure);
      Logout();
    }
  } else if (!UnsentWorkNote().IsEmpty()) {
    // The cause, then what it left of the person's work in the caller's words.
    PMString message = CQZMXmlUtils::FailureWords(failure);
    if (message.IsEmpty()) message = PMString::Verbatim(failure.what());
    message = HostStrings::Translate(message);
    qzmessage::AppendParagraph(message, UnsentWorkNote());
    message.SetTranslatable(kFalse);
    ShowMessageDialog(PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey", PMString::kTranslateDuringCall), message,
                      kQZUIMessageDialogRsrcID);
  } else {
    ShowErrorMessage(failure);
  }
  NotifyCloseDialog(PMString());
  return kFalse;
}

QZUIUtils::UnsentWorkScope::UnsentWorkScope(const PMString& note) : previous_(UnsentWorkNote()) {
  UnsentWorkNote() = note;
}
QZUIUtils::UnsentWorkScope::~UnsentWorkScope() { UnsentWorkNote() = previous_; }

void QZUIUtils::ShowLostConnectionLogout(const std::exception& failure) {
  PMString message = CQZMXmlUtils::FailureWords(failure);
  if (message.IsEmpty()) message = PMString("0x1aa100kQZUIServerUnreachableMsgKey", PMString::kTranslateDuringCall);
  qzmessage::AppendParagraph(message, UnsentWorkNote());
  qzmessage::AppendParagraph(message, PMString("0x1aa100kQZUILostConnectionLogoutMsgKey", PMString::kTranslateDuringCall));
  // The server's words are shown as they are, never looked up as a key.
  message.SetTranslatable(kFalse);
  ShowMessageDialog(PMString("0x1aa100kQZUILostConnectionLogoutTitleKey", PMString::kTranslateDuringCall), message,
                    kQZUIMessageDialogRsrcID);
}

int16 QZUIUtils::ShowModelReport(const PMString& title, const PMString& message, int32 dialogID) {
  // A request the server did not answer ends the session in the model (see
  // HandleException) while the tenant stays until a log-out clears it: a
  // process reporting such a failure in its own words ran none, and the
  // window went on showing a session that was over (its user and tenant in
  // the status line, the jobs listed, Refresh doing nothing, the menu
  // offering Log In).
  InterfacePtr<IQZUtils> utils = Utils();
  const bool sessionLost = utils && !utils->IsLoggedIn() && !utils->GetTenantID().IsEmpty();
  if (!sessionLost) return ShowMessageDialog(title, message, dialogID);
  PMString told = message.GetTranslatable() ? HostStrings::Translate(message) : message;
  qzmessage::AppendParagraph(told, PMString("0x1aa100kQZUILostConnectionLogoutMsgKey", PMString::kTranslateDuringCall));
  told.SetTranslatable(kFalse);
  // One lost server, one kind of message: titled as the lost connection's
  // own is, whichever code found the server gone. The process's title
  // ("An error occurred") told the person less than its last line did.
  const int16 shown =
      ShowMessageDialog(PMString("0x1aa100kQZUILostConnectionLogoutTitleKey", PMString::kTranslateDuringCall), told,
                        dialogID);
  Logout();
  return shown;
}

void QZUIUtils::NotifyCloseDialog(PMString jobID) {
  LogInfo(kQZUIUtilsLoginClassName, "NotifyCloseDialog", "");
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUICloseDialogCmdBoss));
  if (!command) return;
  InterfacePtr<IWorkspace> workspace = QZUIUtilsLoginQueryWorkspace();
  if (!workspace) return;
  InterfacePtr<IStringData> name(command.get(), IID_IQZUICLOSEDIALOGNAME);
  if (!name) return;
  jobID.SetTranslatable(kFalse);
  name->Set(jobID);
  command->SetItemList(UIDList(GetWorkspaceUIDRef(workspace.get())));
  command->SetUndoability(ICommand::kRegularUndo);
  CmdUtils::ScheduleCommand(command.get(), ICommand::kHighPriority);
}

bool16 QZUIUtils::HandleExceptionOnce(const std::exception& failure, int32 attempt) {
  if (attempt <= 0) return HandleException(failure);
  // A session refused again right after its renewal is told, not renewed
  // once more: HandleException would reopen the renewal dialog.
  if (CQZMXmlUtils::FailureCode(failure) == QZServerCode::kSessionExpired)
    ShowErrorMessage(failure);
  else
    HandleException(failure);
  return kFalse;
}

bool16 QZUIUtils::RunWithRetry(const std::function<void()>& operation) {
  for (int32 attempt = 0;; ++attempt) {
    try {
      operation();
      return kTrue;
    } catch (const std::exception& failure) {
      if (!HandleExceptionOnce(failure, attempt)) return kFalse;
    }
  }
}

bool16 QZUIUtils::RunWriteWithRetry(const char* notSentKey, const std::function<void()>& operation) {
  for (int32 attempt = 0;; ++attempt) {
    try {
      operation();
      return kTrue;
    } catch (const std::exception& failure) {
      const bool unsent = dynamic_cast<const QZNotSentException*>(&failure) != nullptr;
      InterfacePtr<IQZUtils> utils = Utils();
      // A server found out of reach has ended the session already: the list
      // is read once the person has logged in again.
      const bool loggedIn = utils && utils->IsLoggedIn();
      PMString left = HostStrings::Translate(unsent     ? notSentKey
                                             : loggedIn ? "0x1aa100kQZUIWriteListReadAgainMsgKey"
                                                        : "0x1aa100kQZUIWriteNotKnownLoggedOutMsgKey");
      left.SetTranslatable(kFalse);
      bool renewed = false;
      {
        const UnsentWorkScope note(left);
        renewed = HandleExceptionOnce(failure, attempt);
      }
      // A renewed session runs the write again: the server refused the
      // expired one without acting on it.
      if (renewed) continue;
      if (!unsent && utils && utils->IsLoggedIn()) {
        try {
          utils->RefreshPanels();
        } catch (const std::exception& again) {
          LogInfo(kQZUIUtilsLoginClassName, "RunWriteWithRetry",
                  PMString::Verbatim(std::string("The list could not be read again: ") + again.what()));
        }
      }
      return kFalse;
    }
  }
}

void QZUIUtils::ResetPreferences() {
  LogInfo(kQZUIUtilsLoginClassName, "ResetPreferences", "");
  InterfacePtr<IWorkspace> workspace = QZUIUtilsLoginQueryWorkspace();
  if (!workspace) return;
  InterfacePtr<IQZJobGridColumnInfo> columns(workspace.get(), PMIID(IQZJobGridColumnInfo::kDefaultIID));
  if (columns) columns->ResetPreferences();
  ResetQuzaraPreferences();
}

void QZUIUtils::ResetQuzaraPreferences() {
  InterfacePtr<IWorkspace> workspace = QZUIUtilsLoginQueryWorkspace();
  if (!workspace) return;
  InterfacePtr<IQZQuzaraPreference> preferences(workspace.get(), PMIID(IQZQuzaraPreference::kDefaultIID));
  if (preferences) preferences->ResetPreferences();
}

PMString QZUIUtils::SelectVornithLayout(PMString jobID, PMString titleText) {
  LogInfo(kQZUIUtilsLoginClassName, "SelectVornithLayout", "");
  InterfacePtr<IDialog> dialog(CJobsUIUtils::CreateNewDialog(kQZUISelectVornithLayoutDialogRsrcID, 0));
  IControlView* panel = dialog ? dialog->GetDialogPanel() : nullptr;
  InterfacePtr<IStringData> value(panel, IID_IQZUIJOBIDDATA);
  if (!value) return PMString();
  value->Set(jobID);
  PMString title("0x1aa100kQZUISelectLayoutDialogTitleKey", PMString::kTranslateDuringCall);
  title.Append(titleText);
  title.SetTranslatable(kFalse);
  SetDialogTitle(dialog.get(), title);
  dialog->Open(nullptr, kTrue);
  PMString chosen = value->Get();
  chosen.SetTranslatable(kFalse);
  return chosen;
}

PMString QZUIUtils::BuildServerPageURL(PMString server, const char* path) {
  PMString lower = server;
  lower.ToLower();
  // Only a scheme counts: a host name may hold "http" anywhere.
  if (!lower.BeginsWith("http://") && !lower.BeginsWith("https://")) server.Insert(PMString("https://"), 0);
  server.Append(PMString::Verbatim(path));
  server.SetTranslatable(kFalse);
  return server;
}

PMString QZUIUtils::RedactURL(const PMString& url) {
  const std::string text = url.GetUTF8String();
  const size_t query = text.find('?');
  if (query == std::string::npos) return url;
  std::string out = text.substr(0, query + 1);
  size_t begin = query + 1;
  while (begin <= text.size()) {
    size_t end = text.find_first_of("&#", begin);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(begin, end - begin);
    const size_t equals = item.find('=');
    if (equals != std::string::npos && IsSecretName(item.substr(0, equals)))
      out += item.substr(0, equals + 1) + "***";
    else
      out += item;
    if (end == text.size()) break;
    out += text[end];
    if (text[end] == '#') {
      out += text.substr(end + 1);
      break;
    }
    begin = end + 1;
  }
  return PMString::Verbatim(out);
}
