// The view resources of the plug-in's message dialogs: the widget tree each
// resource ID makes. Each dialog's panel is a boss of the plug-in carrying
// its controller and its data (see the boss table).
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

// Declares the plug-in's message dialogs by running a lambda once, as this constant is
// initialized. Each DeclareDialog call ties a resource ID to a panel boss, a title and a list of
// widgets. The widget IDs are the contract with the controllers, which find the text to fill and
// the boxes to read by them.
const bool gQZUIMessageDialogResourcesDeclared = [] {
  const WidgetSpec message = Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID);
  DeclareDialog(kQZUIMessageDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIMessageDialogTitleKey",
          {message, OKCancel(kInvalidWidgetID)});
  // The buttons name what they do: the question loses work, so Return
  // keeps the check-out.
  DeclareDialog(kQZUICancelCheckOutPromptRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUICancelCheckoutTitlekey",
          {message, Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUIKeepCheckOutButtonKey"),
                         Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUICancelCheckOutButtonKey")})},
          kCancelButtonWidgetID);
  // The same widgets as the plain message dialog, under an ID and title of its own.
  DeclareDialog(kQZUISystemMessagesDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQuzaraSystemMessageTitle",
          {message, OKCancel(kInvalidWidgetID)});
  // The text is given here because the controller replaces it only when a non-empty message was
  // stored. The check box ID is what makes the shared controller save the warning option; dialogs
  // without that box skip the step.
  DeclareDialog(kQZUIOutputPlacementWarningDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIWarningStringKey",
          {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUIOutputPlacementWarningMsgKey"),
           Widget(WidgetKind::kCheckBox, kQZUIOutputPlacementCheckBoxWidgetID, "0x1aa100kQZUIDoNotShowAgainKey"),
           OKCancel()});
  // A boss of its own, since this box's state is kept in the dialog's data for the opener to read,
  // not in the output-placement setting.
  DeclareDialog(kQZUIAlertWithDoNotShowAgainDialogRsrcID, kQZUIAlertWithDoNotShowAgainDialogBoss,
          "0x1aa100kQZUIWarningStringKey",
          {message, Widget(WidgetKind::kCheckBox, kQZUIDoNotShowAgainCheckBoxWidgetID, "0x1aa100kQZUIDoNotShowAgainKey"),
           OKCancel()});
  // The two upgrade dialogs differ in these three values alone.
  const struct {
    int32 rsrcID;
    const char* title;
    const char* text;
  } upgrades[] = {
      {kQZUIUpgradeRequiredDialogRsrcID, "0x1aa100kQZUIUpgradeRequiredTitleKey", "0x1aa100kQZUIUpgradeRequiredMsgKey"},
      {kQZUIUpgradeRecommendedDialogRsrcID, "0x1aa100kQZUIUpgradeRecommendedTitleKey",
       "0x1aa100kQZUIUpgradeRecommendedMsgKey"},
  };
  // The two version texts start empty and have IDs because their controller fills them from the
  // stored versions. The labels keep their fixed words and need no ID.
  for (const auto& upgrade : upgrades)
    DeclareDialog(upgrade.rsrcID, kQZUIUpgradePluginDialogBoss, upgrade.title,
            {Widget(WidgetKind::kStaticText, kInvalidWidgetID, upgrade.text),
             Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIInstalledVersionKey"),
             Widget(WidgetKind::kStaticText, kQZUIPluginVersionWidgetID),
             Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIRequiredVersionKey"),
             Widget(WidgetKind::kStaticText, kQZUIRequiredVersionWidgetID),
             OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIDownloadUpdateButtonKey")});
  return true;
}();
}  // namespace
