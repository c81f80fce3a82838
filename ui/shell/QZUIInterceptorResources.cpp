// The prompts the command interceptor opens. Return presses the answer that
// keeps the work (Keep Items, Save, Cancel). The delete of frames that hold
// checked-out stories, the log-in offer when a story is checked out after a
// logout, and the questions before a job document's unsaved changes would go
// with a close or a revert.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

WidgetSpec Button(WidgetID id, const char* key) { return Widget(WidgetKind::kButton, id, key); }

const bool gQZUIInterceptorResourcesDeclared = [] {
  DeclareDialog(kQZUIDeletePageItemsPromptRsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUIDeletePageItemsTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIDeletePageItemsMsgKey"),
                 Row({Button(kQZUIDeleteKeepItemsButtonWidgetID, "0x1aa100kQZUIDeleteKeepItemsButtonKey"),
                      Button(kQZUIDeleteCancelCheckoutButtonWidgetID, "0x1aa100kQZUIDeleteCancelCheckoutButtonKey"),
                      Button(kQZUIDeleteCheckInButtonWidgetID, "0x1aa100kQZUIDeleteCheckInButtonKey")})},
                kQZUIDeleteKeepItemsButtonWidgetID);
  DeclareDialog(kQZUILogInForCheckoutPromptRsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUILogInPromptTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUILogInForCheckoutMsgKey"),
                 Row({Button(kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                      Button(kQZUILogInForCheckoutButtonWidgetID, "0x1aa100kQZUILogInButtonKey")})},
                kQZUILogInForCheckoutButtonWidgetID);
  DeclareDialog(kQZUICloseModifiedJobPromptRsrcID, kQZUICustomMessageDialogBoss,
                "0x1aa100kQZUICloseModifiedJobTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
                 Row({Button(kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                      Button(kQZUICloseWithoutSavingButtonWidgetID, "0x1aa100kQZUICloseWithoutSavingButtonKey"),
                      Button(kOKButtonWidgetID, "0x1aa100kQZUISaveAndCloseButtonKey")})});
  // A revert drops the unsaved edits: Return keeps them.
  DeclareDialog(kQZUIRevertJobPromptRsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUIRevertJobTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
                 Row({Button(kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                      Button(kOKButtonWidgetID, "0x1aa100kQZUIRevertButtonKey")})},
                kCancelButtonWidgetID);
  // An opened job document whose job changed on the server: keep it open
  // read-only, open the server's version, or close it. Return keeps it:
  // the other two put away what the window shows.
  for (int32 rsrcID : {kQZUIVerifyCheckoutStateDialogRsrcID, kQZUIVerifyCheckoutStateInCopyDialogRsrcID})
    DeclareDialog(rsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUIVerifyCheckoutStateTitleKey",
                  {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
                   Row({Button(kQZUIVerifyCheckoutStateCloseWidgetID, "0x1aa100kQZUIVerifyCloseButtonKey"),
                        Button(kQZUIVerifyCheckoutStateButton1WidgetID, "0x1aa100kQZUIVerifyKeepButtonKey"),
                        Button(kQZUIVerifyCheckoutStateButton2WidgetID, "0x1aa100kQZUIVerifyReopenButtonKey")})},
                  kQZUIVerifyCheckoutStateButton1WidgetID);
  return true;
}();
}  // namespace
