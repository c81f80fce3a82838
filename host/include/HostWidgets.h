#pragma once
// View resources: each plug-in declares, in code, the widget tree of each of
// its 'VIEW' resource IDs; the host makes widgets from them (for dialogs,
// panels and rows). Layout is the host's: a panel lays its children out in a
// column or a row; a frame with a width or height asks for that size.
#include <string>
#include <vector>

#include "IControlView.h"
#include "PMRect.h"
#include "PMString.h"
#include "WidgetIDs.h"

struct WidgetSpec {
  WidgetKind kind = WidgetKind::kPanel;
  WidgetID widgetID = kInvalidWidgetID;
  // A label's or button's text, an edit box's first text; a string key when
  // translatable.
  PMString text;
  // A drop-down's strings.
  std::vector<PMString> strings;
  // The boss to make; kInvalidClass takes the host's boss of the kind.
  ClassID boss = kInvalidClass;
  PMRect frame;
  bool16 horizontal = kFalse;  // a panel's children in a row
  bool16 enabled = kTrue;
  bool16 visible = kTrue;
  std::vector<WidgetSpec> children;
};

struct ViewResource {
  PluginID plugInID = 0;
  int32 rsrcID = 0;
  PMString title;  // a dialog's or palette's title (string key)
  WidgetSpec root;
};

namespace HostWidgets {
// A widget of a kind with its ID and text, the rest as a new spec has it: how
// resources are declared, one widget a line.
inline WidgetSpec Widget(WidgetKind kind, WidgetID widgetID, const char* text = "") {
  WidgetSpec spec;
  spec.kind = kind;
  spec.widgetID = widgetID;
  spec.text = PMString(text);
  return spec;
}

// Declares a resource; a second declaration of one (plug-in, ID) replaces it.
void RegisterViewResource(const ViewResource& resource);
void UnregisterViewResources(PluginID plugInID);
// The declaration, or nullptr.
const ViewResource* FindViewResource(PluginID plugInID, int32 rsrcID);

// Makes the widget tree of a resource; its root with one reference, nullptr
// for an unknown resource or a boss without IControlView.
IControlView* CreateViewFromResource(PluginID plugInID, int32 rsrcID);
// Makes one widget (and its children) from a declaration.
IControlView* CreateWidget(const WidgetSpec& spec, PluginID plugInID = 0);

// Whether a panel made from a declaration lays its children out in a row.
bool16 IsLaidOutInRow(const IControlView* panel);

// A text dump of a widget tree, one widget a line, indented by depth:
//   0x1B5501 EditBox "text" enabled visible
// kinds and values as the user would read them (check boxes as [ ] [-] [x],
// drop-downs as their choice and strings, tree views as their selection).
std::string Dump(IControlView* root);
}  // namespace HostWidgets
