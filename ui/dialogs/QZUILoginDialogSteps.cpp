// The login dialog's steps: OK runs the step of the visible view, and its
// answer (a widget to select, or 0) decides whether the dialog stays open.
//
// The password is sent exactly as typed: only the user name is trimmed, so a
// password with blanks at its ends, which the change-password dialog lets a
// user set, still logs in. The controller keeps no copy of it: a password
// that logged in goes to the model (the session's) at once and its box is
// emptied.
#include <algorithm>
#include <exception>

#include "CQZMXmlUtils.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "IBoolData.h"
#include "ITextControlData.h"
#include "QZMID.h"
#include "QZServerCodes.h"
#include "QZUIID.h"
#include "QZUILoginDialogController.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
// Carries a login from the user name to a finished session. ValidateDialogFields picks the step by
// the visible view: StartLogin stores the name and asks for the login type, which leads to the
// password view or to single sign-on. A password login may go on to the tenant view, while single
// sign-on is finished by ContinueSAMLLogin once the user presses OK again. The steps share
// fUserName, fRemember and fToken, so StartLogin has to come before the others. The server's
// answers are read from reply records on the workspace.
constexpr const char* kQZUILoginDialogStepsClassName = "QZUILoginDialogController";
InterfacePtr<IQZUtils> QZUILoginDialogStepsUtils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// Gives null when there is no session, workspace or record, so callers test the result before
// using it.
InterfacePtr<IQZServerResponseData> Reply(PMIID iid) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<IQZServerResponseData>(workspace.get(), iid);
}
}  // namespace

// The first visible view in this order wins. With no view visible, or after an exception has been
// shown, the answer is kInvalidWidgetID and the dialog is not held open.
WidgetID QZUILoginDialogController::ValidateDialogFields(IActiveContext*) {
  QZUIUtils::LogInfo(kQZUILoginDialogStepsClassName, "ValidateDialogFields", "");
  if (!GetPanelControlData()) return kInvalidWidgetID;
  try {
    if (IsWidgetVisible(kQZUILoginUserNameViewWidgetID)) return StartLogin();
    if (IsWidgetVisible(kQZUILoginPasswordViewWidgetID)) return HandleQZLogin();
    if (IsWidgetVisible(kQZUILoginSAMLViewWidgetID)) return ContinueSAMLLogin();
    if (IsWidgetVisible(kQZUILoginTenantViewWidgetID)) return HandleSetTenant();
  } catch (const std::exception& failure) {
    QZUIUtils::ShowErrorMessage(failure);
  }
  return kInvalidWidgetID;
}

void QZUILoginDialogController::ShowLoginError(const PMString& message) {
  QZUIUtils::ShowMessageDialog("0x1aa100kQZUILoginErrorTitlekey", message, kQZUIMessageDialogRsrcID);
}

void QZUILoginDialogController::SetRegion() {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  if (!utils) return;
  const PMString label = QZUIUtils::GetDDSelectedName(FindWidget(kQZUILoginRegionDropDownWidgetID));
  // A disabled drop-down (a server of its own, not a region's) keeps the
  // stored server.
  IControlView* dropDown = FindWidget(kQZUILoginRegionDropDownWidgetID);
  if (label.IsEmpty() || !dropDown || !dropDown->IsEnabled()) return;
  const PMString domain = utils->GetDomain(label);
  // The region name is looked up from the domain, so the stored pair belongs together whatever
  // label the drop-down showed.
  utils->SetBaseURLCommand(domain, utils->GetRegionNameForDomain(domain));
}

WidgetID QZUILoginDialogController::StartLogin() {
  QZUIUtils::LogInfo(kQZUILoginDialogStepsClassName, "StartLogin", "");
  PMString userName = GetTextControlData(kQZUILoginUserNameWidgetID);
  // A name of blanks alone becomes empty here and is refused below, with the dialog kept open on
  // the user name box.
  userName.StripWhiteSpace();
  const int16 remember = GetTriStateControlData(kQZUILoginRememberWidgetID) ? 1 : 0;
  if (userName.IsEmpty()) {
    ShowLoginError("0x1aa100kQZUIUserNameRequiredKey");
    return kQZUILoginUserNameWidgetID;
  }
  // The region must be stored before CanAllowLogin, whose checks already ask the server; otherwise
  // they would go to the previously stored one.
  SetRegion();
  try {
    if (!QZUIUtils::CanAllowLogin()) return kInvalidWidgetID;
  } catch (const std::exception& failure) {
    // The gates ask the server first: one that cannot be reached fails the
    // login here, told as any failed login is.
    PMString message = CQZMXmlUtils::FailureWords(failure);
    // The server's words are shown as they are. This comes before the fallback, which is a string
    // key and has to stay translatable.
    message.SetTranslatable(kFalse);
    if (message.IsEmpty()) message = PMString("0x1aa100kQZUIServerUnreachableMsgKey");
    ShowLoginError(message);
    return kInvalidWidgetID;
  }
  userName.SetTranslatable(kFalse);
  // Stored only once the checks have passed; the later steps read these members and not the boxes.
  fUserName = userName;
  fRemember = remember;
  return ProcessStartLogin();
}

// Works from fUserName alone, so ContinueSAMLLogin can run it again without the user name view.
// Type 2 goes to single sign-on and type 1 to the password view; another value selects no widget
// and the dialog may close.
WidgetID QZUILoginDialogController::ProcessStartLogin() {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  const int32 type = QZUIUtils::GetLoginType(fUserName, PMString());
  if (utils) utils->SetLoginType(type);
  if (type == 2) return HandleSAMLLogin();
  if (type == 1) {
    ShowPasswordView();
    return kQZUILoginPasswordWidgetID;
  }
  return kInvalidWidgetID;
}

WidgetID QZUILoginDialogController::HandleQZLogin() {
  QZUIUtils::LogInfo(kQZUILoginDialogStepsClassName, "HandleQZLogin", "");
  // As typed: blanks at either end belong to the password.
  const PMString password = GetTextControlData(kQZUILoginPasswordWidgetID);
  if (password.IsEmpty()) {
    ShowLoginError("0x1aa100kQZUIPasswordRequiredKey");
    return kQZUILoginPasswordWidgetID;
  }
  const WidgetID result = HandleLogin(fUserName, password);
  // A widget as the answer means there is more to do, such as a retry or a tenant to choose, so
  // the user name is not handed over yet. After a tenant choice HandleSetTenant does it.
  if (result == kInvalidWidgetID) CompleteLogin();
  return result;
}

WidgetID QZUILoginDialogController::HandleLogin(const PMString& userName, const PMString& password) {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  if (!utils) return kInvalidWidgetID;
  try {
    const bool16 loggedIn = utils->Login(userName, password, PMString());
    // The request is made: the box's copy goes whatever the answer, and a
    // password that logged in is the session's, kept by the model only.
    SetBoxText(kQZUILoginPasswordWidgetID, PMString());
    if (loggedIn) utils->SetPassword(password);
    QZUIUtils::HandleRedirectURL();
    // Two things must agree: Login's own result and the success mark in the reply record. If
    // either fails, the reply's message is shown and the password box is selected again.
    if (loggedIn && IsLoginSuccess()) return ShowTenants();
    ShowLoginError(QZUIUtils::GetMessage(IID_IQZLOGINRESPONSEDATA.Get()));
    return kQZUILoginPasswordWidgetID;
  } catch (const std::exception& failure) {
    QZUIUtils::ShowErrorMessage(failure);
    return kInvalidWidgetID;
  }
}

bool16 QZUILoginDialogController::IsLoginSuccess() {
  InterfacePtr<IQZServerResponseData> login = Reply(IID_IQZLOGINRESPONSEDATA);
  return login && login->IsSuccess() ? kTrue : kFalse;
}

// Decides from the reply's query context what follows a good login: a tenant to choose, a
// registration to finish in the browser, or nothing more, which is kInvalidWidgetID.
WidgetID QZUILoginDialogController::ShowTenants() {
  InterfacePtr<IQZServerResponseData> login = Reply(IID_IQZLOGINRESPONSEDATA);
  if (!login) return kInvalidWidgetID;
  const PMString context = login->GetQueryContext();
  // The tenants come with the sign-in reply; the model keeps them in its
  // tenant record, which also reads the XML form of the reply.
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  size_t tenantCount = login->GetResultList().size();
  // The larger count wins, as either list may be the one that was filled: 0 in the reply and 3 in
  // the model gives 3, and the tenant view is shown. With 1 tenant there is nothing to choose and
  // the view is skipped.
  if (utils) tenantCount = std::max(tenantCount, static_cast<size_t>(utils->GetServerTenantList().size()));
  if (context.Contains("tenantSelection") && tenantCount >= 2) {
    ShowTenantSelectionView();
    return kQZUILoginTenantDropDownWidgetID;
  }
  if (context.Contains("registration")) {
    QZUIUtils::ShowMessageDialog("", "0x1aa100kRegistrationMsgKey", kQZUIMessageDialogRsrcID);
    ShowLoginURL();
    SetBoxText(kQZUILoginUserNameWidgetID, PMString(), FindWidget(kQZUILoginUserNameViewWidgetID));
    SetBoxText(kQZUILoginPasswordWidgetID, PMString());
    return kQZUILoginUserNameWidgetID;
  }
  return kInvalidWidgetID;
}

void QZUILoginDialogController::ShowLoginURL() {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  if (!utils) return;
  PMString url = utils->GetLoginURL();
  url.SetTranslatable(kFalse);
  QZUIUtils::ShowURL(url);
}

// Finishes the login with the chosen tenant. On failure the error code decides where the user goes
// on: an invalid login or refused access leads back to the user name view, filled from fUserName
// and fRemember, and other errors stay on the tenant list.
WidgetID QZUILoginDialogController::HandleSetTenant() {
  QZUIUtils::LogInfo(kQZUILoginDialogStepsClassName, "HandleSetTenant", "");
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  if (!utils || !utils->IsLoggedIn()) return kInvalidWidgetID;
  const PMString tenantName = QZUIUtils::GetDDSelectedName(FindWidget(kQZUILoginTenantDropDownWidgetID));
  if (SetTenant(tenantName)) {
    CompleteLogin();
    return kInvalidWidgetID;
  }
  const int32 code = utils->GetServerErrorCode(IID_IQZTENANTLISTRESPONSEDATA);
  ShowLoginError(QZUIUtils::GetMessage(IID_IQZTENANTLISTRESPONSEDATA.Get()));
  if (code == QZServerCode::kLoginNotValid) {
    // Here just the session ID is emptied, whereas refused access below runs a full Logout.
    utils->SetSessionID(PMString());
    ShowUsernameView(fUserName, fRemember);
    return kQZUILoginUserNameWidgetID;
  }
  if (code == QZServerCode::kAccessRefused) {
    QZUIUtils::Logout();
    ShowUsernameView(fUserName, fRemember);
    return kQZUILoginUserNameWidgetID;
  }
  return kQZUILoginTenantDropDownWidgetID;
}

bool16 QZUILoginDialogController::SetTenant(const PMString& tenantName) {
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  if (!utils) return kFalse;
  utils->SetTenantName(tenantName);
  // The drop-down yields a name, but the request takes the tenant's ID, so the name is translated
  // first.
  const bool16 result = utils->SetTenant(QZUIUtils::GetTenantID(tenantName));
  QZUIUtils::HandleRedirectURL();
  return result;
}

void QZUILoginDialogController::CompleteLogin() {
  if (InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils()) utils->SetUserDataCommand(fUserName, fRemember ? kTrue : kFalse);
}

// --- single sign-on ---

WidgetID QZUILoginDialogController::HandleSAMLLogin() {
  QZUIUtils::LogInfo(kQZUILoginDialogStepsClassName, "HandleSAMLLogin", "");
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  // A retry from ContinueSAMLLogin arrives with this view already up, so it is not built again.
  if (!IsWidgetVisible(kQZUILoginSAMLViewWidgetID)) ShowSAMLLoginView();
  if (!utils) return kQZUILoginSAMLFocusWidgetID;
  // The token ties the page opened below to the later ContinueLogin call, which sends the same
  // fToken. A retry makes a new one, so from then on a page opened earlier carries a token that is
  // no longer asked about.
  fToken = utils->GenerateUUID();
  fToken.SetTranslatable(kFalse);
  QZUIUtils::ShowURL(QZUIUtils::BuildSAMLLoginURL(fUserName, fToken, utils->GetTenantName()));
  // OK must be visible in this view, since pressing it is what runs ContinueSAMLLogin.
  SetWidgetState(kOKButtonWidgetID, kTrue);
  return kQZUILoginSAMLFocusWidgetID;
}

WidgetID QZUILoginDialogController::ContinueSAMLLogin() {
  QZUIUtils::LogInfo(kQZUILoginDialogStepsClassName, "ContinueSAMLLogin", "");
  InterfacePtr<IQZUtils> utils = QZUILoginDialogStepsUtils();
  if (!utils || !Reply(IID_IQZLOGINRESPONSEDATA)) return kInvalidWidgetID;
  const bool16 ok = utils->ContinueLogin(fToken);
  // Fetched after ContinueLogin, so that the context read below is the one this call left behind.
  InterfacePtr<IQZServerResponseData> login = Reply(IID_IQZLOGINRESPONSEDATA);
  if (!ok) {
    ShowLoginError(QZUIUtils::GetMessage(IID_IQZLOGINRESPONSEDATA.Get()));
    return kQZUILoginSAMLFocusWidgetID;
  }
  const PMString context = login ? login->GetQueryContext() : PMString();
  // The server wants the browser sign-in again: HandleSAMLLogin opens a new page with a new token
  // and keeps the dialog open.
  if (context == PMString("auth_SAML")) {
    ShowLoginError("0x1aa100kQZUIAuthenticationFailedMsgkey");
    return HandleSAMLLogin();
  }
  // The server wants to start from the user name, so the login type is asked again; the user may
  // now land on the password view.
  if (context == PMString("username")) {
    ShowLoginError("0x1aa100kQZUIAuthenticationFailedMsgkey");
    return ProcessStartLogin();
  }
  // The login is recorded before the tenant list is requested. A list that cannot be loaded is
  // reported, but the login stands and the dialog may close.
  SetLoginSuccess(ok);
  if (utils->GetTenantListFromServer())
    utils->SetTenantList(utils->GetServerTenantList());
  else
    ShowLoginError(QZUIUtils::GetMessage(IID_IQZTENANTLISTRESPONSEDATA.Get()));
  return kInvalidWidgetID;
}

// Also hands over the user name through CompleteLogin, because the single sign-on path does not
// pass through HandleQZLogin.
void QZUILoginDialogController::SetLoginSuccess(int16 flag) {
  CompleteLogin();
  InterfacePtr<IBoolData> succeeded(this, IID_IQZUILOGINSUCCEEDED);
  if (succeeded) succeeded->Set(flag ? kTrue : kFalse);
}
