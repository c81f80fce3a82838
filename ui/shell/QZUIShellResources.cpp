// The view resources of the session's dialogs that this area owns: the
// renew-login dialog and the two refusals of the server's API version.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gQZUIShellResourcesDeclared = [] {
  // The password box is masked: what is typed is never shown or read out.
  WidgetSpec password = Widget(WidgetKind::kEditBox, kQZUIRenewLoginPasswordWidgetID);
  password.masked = kTrue;
  DeclareDialog(kQZUIRenewLoginDialogRsrcID, kQZUIRenewLoginDialogBoss, "0x1aa100kQZUIRenewLoginDialogTitleKey",
          {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIRenewLoginMsgKey"),
           Labelled("0x1aa100kQZUITenantLabelKey", Widget(WidgetKind::kStaticText, kQZUIRenewLoginTenantWidgetID)),
           Labelled("0x1aa100kQZUIUserNameLabelKey", Widget(WidgetKind::kStaticText, kQZUIRenewLoginUserWidgetID)),
           Labelled("0x1aa100kQZUIPasswordLabelKey", std::move(password)),
           OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUILogInButtonKey")});
  DeclareDialog(kQZUILogInPromptDialogRsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUILogInPromptTitleKey",
          {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUILogInPromptMsgKey"),
           Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                Widget(WidgetKind::kButton, kQZUILogInPromptButtonWidgetID, "0x1aa100kQZUILogInButtonKey")})},
          kQZUILogInPromptButtonWidgetID);
  // OK opens the plug-in download page. Where the server is the older, its
  // words send the person to an administrator, and Return gives Cancel.
  for (int32 rsrcID : {kQZUIServerAPINewerDialogRsrcID, kQZUIServerAPIOlderDialogRsrcID})
    DeclareDialog(rsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUILoginErrorTitlekey",
            {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
             OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIDownloadUpdateButtonKey")},
            rsrcID == kQZUIServerAPIOlderDialogRsrcID ? kCancelButtonWidgetID : kOKButtonWidgetID);
  return true;
}();
}  // namespace
