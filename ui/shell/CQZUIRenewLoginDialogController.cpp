// The renew-login dialog: the session's tenant and user shown, the password
// asked for. A renewal logs in again as that user in that tenant and
// selects the tenant again; each refusal keeps the dialog open on the
// password.
#include "CQZUIRenewLoginDialogController.h"

#include <exception>

#include "ComponentModel.h"
#include "IBoolData.h"
#include "IQZUtils.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
constexpr const char* kCQZUIRenewLoginDialogControllerClassName = "CQZUIRenewLoginDialogController";

bool IsBlank(const PMString& text) {
  for (char c : text.GetUTF8String())
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

void ShowLoginError(PMString message) {
  QZUIUtils::ShowMessageDialog("0x1aa100kQZUILoginErrorTitlekey", message, kQZUIMessageDialogRsrcID);
}

// A server's text, shown as it stands.
PMString ServerMessage(int32 iid) {
  PMString message = QZUIUtils::GetMessage(iid);
  message.SetTranslatable(kFalse);
  return message;
}
}  // namespace

bool16 CQZUIRenewLoginDialogController::m_RenewDialogActive = kFalse;

CQZUIRenewLoginDialogController::CQZUIRenewLoginDialogController(IPMUnknown* boss) : CDialogController(boss) {
  m_RenewDialogActive = kTrue;
}

CQZUIRenewLoginDialogController::~CQZUIRenewLoginDialogController() { m_RenewDialogActive = kFalse; }

void CQZUIRenewLoginDialogController::UserCancelled() { SetSucceeded(kFalse); }

void CQZUIRenewLoginDialogController::InitializeDialogFields(IActiveContext*) {
  QZUIUtils::LogInfo(kCQZUIRenewLoginDialogControllerClassName, "InitializeDialogFields", "");
  SetSucceeded(kFalse);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils) return;
  PMString tenant = utils->GetTenantName();
  PMString user = utils->GetUsername();
  tenant.SetTranslatable(kFalse);
  user.SetTranslatable(kFalse);
  SetTextControlData(kQZUIRenewLoginTenantWidgetID, tenant, kTrue);
  SetTextControlData(kQZUIRenewLoginUserWidgetID, user, kTrue);
  SetTextControlData(kQZUIRenewLoginPasswordWidgetID, PMString(), kTrue);
}

WidgetID CQZUIRenewLoginDialogController::ValidateDialogFields(IActiveContext*) {
  QZUIUtils::LogInfo(kCQZUIRenewLoginDialogControllerClassName, "ValidateDialogFields", "");
  try {
    if (const WidgetID invalid = Validate()) return invalid;
    if (const WidgetID refused = RenewLogin()) return refused;
    QZUIUtils::LogQZVersionInfo();
    SetSucceeded(kTrue);
    return kInvalidWidgetID;
  } catch (const std::exception& failure) {
    // A lost connection: the dialog closes, the session stays unrenewed.
    SetTextControlData(kQZUIRenewLoginPasswordWidgetID, PMString());
    QZUIUtils::ShowErrorMessage(failure);
    return kInvalidWidgetID;
  }
}

void CQZUIRenewLoginDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {}

WidgetID CQZUIRenewLoginDialogController::Validate() {
  if (!IsBlank(GetTextControlData(kQZUIRenewLoginPasswordWidgetID))) return kInvalidWidgetID;
  ShowLoginError("0x1aa100kQZUIPasswordRequiredKey");
  return kQZUIRenewLoginPasswordWidgetID;
}

WidgetID CQZUIRenewLoginDialogController::RenewLogin() {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils) return kQZUIRenewLoginPasswordWidgetID;
  const PMString userName = utils->GetUsername();
  const PMString tenantID = utils->GetTenantID();
  const PMString tenantName = utils->GetTenantName();
  bool16 loggedIn = kFalse;
  {
    // As typed: blanks at either end belong to the password. The box's copy
    // goes as soon as the request is made, whatever its answer.
    PMString password = GetTextControlData(kQZUIRenewLoginPasswordWidgetID);
    SetTextControlData(kQZUIRenewLoginPasswordWidgetID, PMString());
    loggedIn = utils->Login(userName, password, tenantName);
    if (loggedIn) utils->SetPassword(password);
    password.Clear();
  }
  if (!loggedIn) {
    ShowLoginError(ServerMessage(IID_IQZLOGINRESPONSEDATA.Get()));
    return kQZUIRenewLoginPasswordWidgetID;
  }
  if (tenantID.IsEmpty()) return kInvalidWidgetID;
  if (utils->SetTenant(tenantID)) return kInvalidWidgetID;
  ShowLoginError(ServerMessage(IID_IQZTENANTLISTRESPONSEDATA.Get()));
  return kQZUIRenewLoginPasswordWidgetID;
}

void CQZUIRenewLoginDialogController::SetSucceeded(bool16 value) {
  InterfacePtr<IBoolData> succeeded(GetPanelControlData(), IID_IQZUILOGINSUCCEEDED);
  if (succeeded) succeeded->Set(value);
}

CREATE_PMINTERFACE(CQZUIRenewLoginDialogController, kQZUIRenewLoginDialogControllerImpl)
