// The view resources of the plug-in's message dialogs: the widget tree each
// resource ID makes. Each dialog's panel is a boss of the plug-in carrying
// its controller and its data (see the boss table).
#include "HostWidgets.h"
#include "QZUIID.h"

namespace {
using HostWidgets::Widget;

WidgetSpec Buttons(bool withCancel) {
  WidgetSpec row = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  row.horizontal = kTrue;
  if (withCancel) row.children.push_back(Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"));
  row.children.push_back(Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIOKButtonKey"));
  return row;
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
  const WidgetSpec message = Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID);
  Declare(kQZUIMessageDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIMessageDialogTitleKey",
          {message, Buttons(false)});
  Declare(kQZUISystemMessagesDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQuzaraSystemMessageTitle",
          {message, Buttons(false)});
  Declare(kQZUIOutputPlacementWarningDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIWarningStringKey",
          {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUIOutputPlacementWarningMsgKey"),
           Widget(WidgetKind::kCheckBox, kQZUIOutputPlacementCheckBoxWidgetID, "0x1aa100kQZUIDoNotShowAgainKey"),
           Buttons(false)});
  Declare(kQZUIAlertWithDoNotShowAgainDialogRsrcID, kQZUIAlertWithDoNotShowAgainDialogBoss,
          "0x1aa100kQZUIWarningStringKey",
          {message, Widget(WidgetKind::kCheckBox, kQZUIDoNotShowAgainCheckBoxWidgetID, "0x1aa100kQZUIDoNotShowAgainKey"),
           Buttons(true)});
  const struct {
    int32 rsrcID;
    const char* title;
    const char* text;
  } upgrades[] = {
      {kQZUIUpgradeRequiredDialogRsrcID, "0x1aa100kQZUIUpgradeRequiredTitleKey", "0x1aa100kQZUIUpgradeRequiredMsgKey"},
      {kQZUIUpgradeRecommendedDialogRsrcID, "0x1aa100kQZUIUpgradeRecommendedTitleKey",
       "0x1aa100kQZUIUpgradeRecommendedMsgKey"},
  };
  for (const auto& upgrade : upgrades)
    Declare(upgrade.rsrcID, kQZUIUpgradePluginDialogBoss, upgrade.title,
            {Widget(WidgetKind::kStaticText, kInvalidWidgetID, upgrade.text),
             Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIInstalledVersionKey"),
             Widget(WidgetKind::kStaticText, kQZUIPluginVersionWidgetID),
             Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIRequiredVersionKey"),
             Widget(WidgetKind::kStaticText, kQZUIRequiredVersionWidgetID), Buttons(true)});
  return true;
}();
}  // namespace
