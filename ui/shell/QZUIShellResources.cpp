// The view resources of the session's dialogs that this area owns: the
// renew-login dialog and the two refusals of the server's API version.
#include "HostWidgets.h"
#include "QZUIID.h"

namespace {
using HostWidgets::Widget;

WidgetSpec Row(std::vector<WidgetSpec> children) {
  WidgetSpec row = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  row.horizontal = kTrue;
  row.children = std::move(children);
  return row;
}

WidgetSpec Labelled(const char* label, WidgetSpec field) {
  return Row({Widget(WidgetKind::kStaticText, kInvalidWidgetID, label), std::move(field)});
}

// Cancel first, OK last: the order a person reads and tabs through.
WidgetSpec OKCancel() {
  return Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
              Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIOKButtonKey")});
}

void Declare(int32 rsrcID, ClassID boss, const char* title, std::vector<WidgetSpec> children) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.title = PMString(title);
  resource.root = Widget(WidgetKind::kPanel, rsrcID);
  resource.root.boss = boss;
  resource.root.children = std::move(children);
  HostWidgets::RegisterViewResource(resource);
}

const bool gDeclared = [] {
  // The password box is masked: what is typed is never shown or read out.
  WidgetSpec password = Widget(WidgetKind::kEditBox, kQZUIRenewLoginPasswordWidgetID);
  password.masked = kTrue;
  Declare(kQZUIRenewLoginDialogRsrcID, kQZUIRenewLoginDialogBoss, "0x1aa100kQZUIRenewLoginDialogTitleKey",
          {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIRenewLoginMsgKey"),
           Labelled("0x1aa100kQZUITenantLabelKey", Widget(WidgetKind::kStaticText, kQZUIRenewLoginTenantWidgetID)),
           Labelled("0x1aa100kQZUIUserNameLabelKey", Widget(WidgetKind::kStaticText, kQZUIRenewLoginUserWidgetID)),
           Labelled("0x1aa100kQZUIPasswordLabelKey", std::move(password)), OKCancel()});
  Declare(kQZUILogInPromptDialogRsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUILogInPromptTitleKey",
          {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUILogInPromptMsgKey"),
           Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                Widget(WidgetKind::kButton, kQZUILogInPromptButtonWidgetID, "0x1aa100kQZUILogInButtonKey")})});
  // OK opens the plug-in download page.
  for (int32 rsrcID : {kQZUIServerAPINewerDialogRsrcID, kQZUIServerAPIOlderDialogRsrcID})
    Declare(rsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUILoginErrorTitlekey",
            {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID), OKCancel()});
  return true;
}();
}  // namespace
