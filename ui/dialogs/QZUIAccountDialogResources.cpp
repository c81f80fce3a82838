// The view resources of the account dialogs (login, switch tenant, change
// password, send log), the question and document-close
// confirmations and the select-layout dialog: the widget tree each resource
// ID makes. Each dialog's panel is a boss of the plug-in carrying its
// controller, observer and data (see the boss table).
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

// The user name, the region or the server: each of the login dialog's first
// two views carries its own copy.
std::vector<WidgetSpec> AccountFields() {
  WidgetSpec server = Panel(kQZUILoginServerGroupWidgetID,
                            {Labelled("0x1aa100kQZUIServerLabelKey", Widget(WidgetKind::kStaticText,
                                                                             kQZUILoginServerURLWidgetID))},
                            kFalse);
  return {Labelled("0x1aa100kQZUIUserNameLabelKey", Widget(WidgetKind::kEditBox, kQZUILoginUserNameWidgetID)),
          Labelled("0x1aa100kQZUIRegionLabelKey", Widget(WidgetKind::kDropDown, kQZUILoginRegionDropDownWidgetID)),
          server};
}

void DeclareLogin() {
  std::vector<WidgetSpec> userNameView = AccountFields();
  userNameView.push_back(Widget(WidgetKind::kCheckBox, kQZUILoginRememberWidgetID, "0x1aa100kQZUIRememberMeKey"));
  std::vector<WidgetSpec> passwordView = AccountFields();
  passwordView.push_back(
      Labelled("0x1aa100kQZUIPasswordLabelKey", PasswordBox(kQZUILoginPasswordWidgetID)));
  passwordView.push_back(Widget(WidgetKind::kButton, kQZUILoginCantAccessWidgetID, "0x1aa100kQZUICantAccessKey"));
  WidgetSpec back = Widget(WidgetKind::kButton, kQZUILoginBackButtonWidgetID, "0x1aa100kQZUIBackKey");
  back.visible = kFalse;
  DeclareDialog(kQZUILoginDialogRsrcID, kQZUILoginDialogBoss, "0x1aa100kQZUILoginDialogTitleKey",
          {Panel(kQZUILoginUserNameViewWidgetID, userNameView),
           Panel(kQZUILoginPasswordViewWidgetID, passwordView, kFalse),
           Panel(kQZUILoginSAMLViewWidgetID,
                 {Widget(WidgetKind::kStaticText, kQZUILoginSAMLFocusWidgetID, "0x1aa100kQZUISAMLWaitingKey")},
                 kFalse),
           Panel(kQZUILoginTenantViewWidgetID,
                 {Labelled("0x1aa100kQZUITenantLabelKey",
                           Widget(WidgetKind::kDropDown, kQZUILoginTenantDropDownWidgetID))},
                 kFalse),
           Row({back, Widget(WidgetKind::kButton, kQZUILoginCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIContinueKey")})});
}

const bool gQZUIAccountDialogResourcesDeclared = [] {
  const WidgetSpec message = Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID);
  DeclareDialog(kQZUIQuestionDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIConfirmationBoxTitleKey",
          {message, OKCancel()});
  // The confirmation asked before something a person has is lost or
  // replaced: an edit in a jobs panel, a note or a remark, a frame's
  // content, a document given back. OK loses it, so Return cancels.
  DeclareDialog(kQZUIConfirmationDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIConfirmationBoxTitleKey",
          {message, OKCancel()}, kCancelButtonWidgetID);
  DeclareDialog(kQZUIDocumentCloseConfirmDialogRsrcID, kQZUIDocumentCloseConfirmDialogBoss,
          "0x1aa100kQZUIDocumentCloseConfirmationTitle",
          {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIDocumentCloseConfirmationMsgKey"),
           Widget(WidgetKind::kCheckBox, kQZUICloseConfirmRememberWidgetID, "0x1aa100kQZUIRememberAnswerKey"),
           OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUICloseCheckInButtonKey",
                    "0x1aa100kQZUICloseKeepCheckedOutButtonKey")});
  DeclareLogin();
  DeclareDialog(kQZUISwitchTenantDialogRsrcID, kQZUISwitchTenantDialogBoss, "0x1aa100kQZUISwitchTenantDialogTitleKey",
          {Labelled("0x1aa100kQZUICurrentTenantLabelKey",
                    Widget(WidgetKind::kStaticText, kQZUISwitchTenantCurrentWidgetID)),
           Labelled("0x1aa100kQZUITenantLabelKey", Widget(WidgetKind::kDropDown, kQZUISwitchTenantDropDownWidgetID)),
           OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUISwitchTenantButtonKey")});
  DeclareDialog(kQZUIChangePasswordDialogRsrcID, kQZUIChangePasswordDialogBoss, "0x1aa100kQZUIChangePasswordDialogTitleKey",
          {Labelled("0x1aa100kQZUICurrentPasswordLabelKey", PasswordBox(kQZUICurrentPasswordWidgetID)),
           Labelled("0x1aa100kQZUINewPasswordLabelKey", PasswordBox(kQZUINewPasswordWidgetID)),
           Labelled("0x1aa100kQZUIConfirmPasswordLabelKey", PasswordBox(kQZUIConfirmPasswordWidgetID)),
           Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIPasswordRuleKey"),
           OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIChangePasswordButtonKey")});
  DeclareDialog(kQZUISendLogDialogRsrcID, kQZUISendLogDialogBoss, "0x1aa100kQZUISendLogDialogTitleKey",
          {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIProblemDescriptionLabelKey"),
           Widget(WidgetKind::kMultiLineEdit, kQZUIProblemDescriptionWidgetID),
           OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIComposeMailButtonKey")});
  DeclareDialog(kQZUISelectVornithLayoutDialogRsrcID, kQZUISelectVornithLayoutDialogBoss,
          "0x1aa100kQZUISelectLayoutDialogTitleKey",
          {Labelled("0x1aa100kQZUILayoutLabelKey", Widget(WidgetKind::kDropDown, kQZUISelectVornithLayoutWidgetID)),
           OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUICheckOutInLayoutButtonKey")});
  return true;
}();
}  // namespace
