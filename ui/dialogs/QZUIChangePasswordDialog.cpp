// The change-password dialog: the current password, the new one and its
// confirmation, checked here, then sent by the model. Passwords are taken
// exactly as typed and never logged; the boxes are emptied once the change
// has been sent.
#include <regex.h>

#include <exception>

#include "CDialogController.h"
#include "ComponentModel.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIPasswordRule.h"
#include "QZServerReply.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kQZUIChangePasswordDialogClassName = "QZUIChangePasswordDialogController";
constexpr const char* kTitleKey = "0x1aa100kQZUIChangePasswordDialogTitleKey";

InterfacePtr<IQZUtils> QZUIChangePasswordDialogUtils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// Whether the POSIX extended pattern occurs anywhere in the text; a pattern
// that does not compile counts as not found.
bool Occurs(const char* pattern, const std::string& text) {
  regex_t compiled;
  if (regcomp(&compiled, pattern, REG_EXTENDED | REG_NOSUB) != 0) return false;
  const bool found = regexec(&compiled, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&compiled);
  return found;
}

class QZUIChangePasswordDialogController : public CDialogController {
 public:
  explicit QZUIChangePasswordDialogController(IPMUnknown* boss) : CDialogController(boss) {}

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kQZUIChangePasswordDialogClassName, "InitializeDialogFields", "");
    ClearBoxes();
  }

  WidgetID ValidateDialogFields(IActiveContext*) override { return ValidatePassword(); }

  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kQZUIChangePasswordDialogClassName, "ApplyDialogFields", "");
    for (int32 attempt = 0;; ++attempt) {
      try {
        InterfacePtr<IQZUtils> utils = QZUIChangePasswordDialogUtils();
        if (!utils) break;
        utils->ChangePassword(utils->GetUsername(), Typed(kQZUICurrentPasswordWidgetID),
                              Typed(kQZUINewPasswordWidgetID));
        ProcessResponse();
        break;
      } catch (const std::exception& failure) {
        // What the failure left of the change is told with its cause: a
        // request that never reached the server changed nothing; any other
        // may have changed the password before its answer was lost.
        const bool unsent = dynamic_cast<const QZNotSentException*>(&failure) != nullptr;
        PMString left = HostStrings::Translate(
            unsent ? "0x1aa100kQZUIPasswordNotChangedMsgKey" : "0x1aa100kQZUIPasswordChangeNotKnownMsgKey");
        left.SetTranslatable(kFalse);
        const QZUIUtils::UnsentWorkScope note(left);
        if (!QZUIUtils::HandleExceptionOnce(failure, attempt)) break;
      }
    }
    ClearBoxes();
  }

 private:
  // The box's text with nothing stripped: blanks belong to a password.
  PMString Typed(WidgetID widgetID) const { return GetTextControlData(widgetID); }

  void ClearBoxes() {
    for (WidgetID id : {kQZUICurrentPasswordWidgetID, kQZUINewPasswordWidgetID, kQZUIConfirmPasswordWidgetID})
      SetTextControlData(id, PMString());
  }

  WidgetID ValidatePassword() {
    struct Check {
      bool16 (QZUIChangePasswordDialogController::*passes)();
      const char* message;
      WidgetID box;
    };
    static const Check kChecks[] = {
        {&QZUIChangePasswordDialogController::IsValidCurrentPassword, "0x1aa100kQuzaraCurrentPasswordInvalid",
         kQZUICurrentPasswordWidgetID},
        {&QZUIChangePasswordDialogController::IsValidNewPassword, "0x1aa100kQuzaraNewPasswordInvalid",
         kQZUINewPasswordWidgetID},
        {&QZUIChangePasswordDialogController::IsValidConfirmNewPassword, "0x1aa100kQuzaraConfirmPasswordInvalid",
         kQZUIConfirmPasswordWidgetID},
    };
    for (const Check& check : kChecks) {
      if ((this->*check.passes)()) continue;
      QZUIUtils::ShowMessageDialog(kTitleKey, check.message, kQZUIMessageDialogRsrcID);
      return check.box;
    }
    return kInvalidWidgetID;
  }

  bool16 IsValidCurrentPassword() {
    InterfacePtr<IQZUtils> utils = QZUIChangePasswordDialogUtils();
    return utils && utils->IsValidPassword(Typed(kQZUICurrentPasswordWidgetID)) ? kTrue : kFalse;
  }
  bool16 IsValidNewPassword() { return QZUIMeetsPasswordRule(Typed(kQZUINewPasswordWidgetID)) ? kTrue : kFalse; }
  bool16 IsValidConfirmNewPassword() {
    return Typed(kQZUIConfirmPasswordWidgetID) == Typed(kQZUINewPasswordWidgetID) ? kTrue : kFalse;
  }

  int16 ProcessResponse() {
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IQZServerResponseData> reply(workspace.get(), IID_IQZCHANGEPASSWORDRESPONSEDATA);
    if (!reply) return kFalse;
    PMString message = reply->GetMessage();
    message.SetTranslatable(kFalse);
    QZUIUtils::ShowMessageDialog(kTitleKey, message, kQZUIMessageDialogRsrcID);
    return reply->IsSuccess();
  }
};
}  // namespace

bool QZUIMeetsPasswordRule(const PMString& password) {
  if (password.CharCount() < 5) return false;
  const std::string text = password.GetUTF8String();
  for (const char* pattern : {"[A-Z]", "[a-z]", "[0-9]", "[[:punct:]]"})
    if (!Occurs(pattern, text)) return false;
  return true;
}

CREATE_PMINTERFACE(QZUIChangePasswordDialogController, kQZUIChangePasswordDialogControllerImpl)
