#pragma once
// Small builders the plug-in's view resources are declared with, so every
// dialog lays out its rows and buttons the same way.
#include <utility>
#include <vector>

#include "HostWidgets.h"
#include "QZUIID.h"

namespace QZUIResources {
using HostWidgets::Widget;

inline WidgetSpec Row(std::vector<WidgetSpec> children) {
  WidgetSpec row = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  row.horizontal = kTrue;
  row.children = std::move(children);
  return row;
}

inline WidgetSpec Panel(WidgetID id, std::vector<WidgetSpec> children, bool16 visible = kTrue) {
  WidgetSpec panel = Widget(WidgetKind::kPanel, id);
  panel.children = std::move(children);
  panel.visible = visible;
  return panel;
}

inline WidgetSpec Labelled(const char* label, WidgetSpec field) {
  return Row({Widget(WidgetKind::kStaticText, kInvalidWidgetID, label), std::move(field)});
}

// A password's box: shown masked, never read out.
inline WidgetSpec PasswordBox(WidgetID id) {
  WidgetSpec box = Widget(WidgetKind::kEditBox, id);
  box.masked = kTrue;
  return box;
}

// Cancel first, OK last, as declared (the host shows them in the
// platform's order). Without a cancel button the row holds OK alone. The OK
// button names what it does where it does more than acknowledge ("Delete",
// "Assign"); the cancel button where it does more than cancel.
inline WidgetSpec OKCancel(WidgetID cancelID = kCancelButtonWidgetID, const char* okKey = "0x1aa100kQZUIOKButtonKey",
                           const char* cancelKey = "0x1aa100kQZUICancelButtonKey") {
  std::vector<WidgetSpec> buttons;
  if (cancelID != kInvalidWidgetID) buttons.push_back(Widget(WidgetKind::kButton, cancelID, cancelKey));
  buttons.push_back(Widget(WidgetKind::kButton, kOKButtonWidgetID, okKey));
  return Row(std::move(buttons));
}

// A dialog of the plug-in: its panel is the boss that carries the dialog's
// controller, observer and data. Its default button (what Return presses)
// is OK, or the safe answer where OK loses work or does what the dialog's
// words advise against.
inline void DeclareDialog(int32 rsrcID, ClassID boss, const char* title, std::vector<WidgetSpec> children,
                          WidgetID defaultButton = kOKButtonWidgetID) {
  ViewResource resource;
  resource.defaultButton = defaultButton;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.title = PMString(title);
  resource.root = Widget(WidgetKind::kPanel, rsrcID);
  resource.root.boss = boss;
  resource.root.children = std::move(children);
  HostWidgets::RegisterViewResource(resource);
}
}  // namespace QZUIResources
