#pragma once
// View resources: each plug-in declares, in code, the widget tree of each of
// its 'VIEW' resource IDs; the host makes widgets from them (for dialogs,
// panels and rows). Layout is the host's: a panel lays its children out in a
// column or a row; a frame with a width or height asks for that size.
#include <string>
#include <vector>

#include "IControlView.h"
#include "IEvent.h"
#include "IPMUnknown.h"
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
  // The interface font (IInterfaceFonts::FontID).
  int32 fontID = 0;
  // An image view's picture: an icon resource of the plug-in (0: none).
  int32 iconRsrcID = 0;
  // An edit box for a password: its text is shown masked (ITextControlData).
  bool16 masked = kFalse;
  // An edit or combo box's greyed hint while it is empty (a string key).
  PMString placeholder;
  // Which edges of its parent panel the widget keeps its distance to when
  // the panel is resized (FrameBinding bits; none: it stays where it is).
  int32 binding = 0;
  // The state the resource gives before any controller fills the widget: a
  // check box or radio button selected, a drop-down's chosen entry (-1: none).
  bool16 selected = kFalse;
  int32 chosenIndex = -1;
};

// Frame binding: a widget bound to its parent's left and right edges
// stretches with the parent's width; bound to the right edge only, it moves
// with it (and the same for top and bottom). The host resizes (IControlView::
// Resize) and moves bound children as their panel's size changes, so a
// view's own Resize hears of it.
enum FrameBinding : int32 {
  kBindNone = 0,
  kBindLeft = 1,
  kBindTop = 2,
  kBindRight = 4,
  kBindBottom = 8,
  kBindAll = kBindLeft | kBindTop | kBindRight | kBindBottom,
};

struct ViewResource {
  PluginID plugInID = 0;
  int32 rsrcID = 0;
  PMString title;  // a dialog's or palette's title (string key)
  WidgetSpec root;
  // A dialog's default button: the one Return presses and the window shows
  // as its default. OK, unless OK's answer loses work or does what the
  // dialog's words advise against: then the safe answer is the default.
  WidgetID defaultButton = kOKButtonWidgetID;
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
// Every declared resource (plug-in, ID), in order.
std::vector<std::pair<PluginID, int32>> ListViewResources();
// The default button of the open dialog whose panel holds the widget, as
// its resource declares it; OK where the widget is in no open dialog.
WidgetID DefaultButtonFor(IControlView* widget);

// Makes the widget tree of a resource; its root with one reference, nullptr
// for an unknown resource or a boss without IControlView.
IControlView* CreateViewFromResource(PluginID plugInID, int32 rsrcID);
// Makes one widget (and its children) from a declaration.
IControlView* CreateWidget(const WidgetSpec& spec, PluginID plugInID = 0);

// Whether a panel made from a declaration lays its children out in a row.
bool16 IsLaidOutInRow(const IControlView* panel);
// A widget's frame binding (FrameBinding bits), from its resource or set.
int32 GetFrameBinding(const IControlView* view);
void SetFrameBinding(const IControlView* view, int32 binding);

// A text dump of a widget tree, one widget a line, indented by depth:
//   0x1B5501 EditBox "text" enabled visible
// kinds and values as the user would read them (check boxes as [ ] [-] [x],
// drop-downs as their choice and strings, tree views as their selection).
std::string Dump(IControlView* root);

// --- the widget tree ---
// The widget that holds `widget` (any interface of its boss), borrowed;
// nullptr for a root.
IControlView* GetParentWidget(const IPMUnknown* widget);
// The interface `iid` of the nearest ancestor of `widget` (not the widget
// itself) whose boss carries it, with one reference; nullptr when none does.
IPMUnknown* QueryParentFor(const IPMUnknown* widget, PMIID iid);
// A number that changes whenever any widget is given a parent, loses one or
// goes away. While it stays the same, every widget's chain of ancestors is
// the one it was, so what was found above a widget may be used again.
uint64 GetWidgetTreeVersion();
// The widget of that ID nearest to `from` (IWidgetUtils::QueryRelatedWidget),
// borrowed.
IControlView* FindRelatedWidget(const IPMUnknown* from, WidgetID widgetID);
// A widget's frame in its root's coordinates (the frames of the panels
// above added up, less their scroll positions).
PMRect GetFrameInRoot(const IControlView* widget);

// --- events ---
// Hands a user's event to the widget's handler and does the host's part
// when it is not handled (IEventHandler.h); kTrue when something handled it.
bool16 DispatchEvent(IControlView* widget, IEvent* event);
// The mouse moved onto `widget` (nullptr: off every widget): the widget it
// left and its ancestors that it left hear MouseLeave, the new one and its
// ancestors that it entered hear MouseEnter (IMouseRollOver).
void MouseMovedOnto(IControlView* widget, const PMPoint& where = PMPoint());
// The widget the mouse is over now, or nullptr.
IControlView* GetWidgetUnderMouse();
// The tooltip of a widget: its ITip's text, else nothing.
PMString GetTipText(IControlView* widget, const PMPoint& where = PMPoint());

// Moves a column header's column (its child) from one place to another,
// widths with it, and tells kColumnMovedMessage with both indexes (also when
// they are equal); kFalse for an index outside the columns.
bool16 MoveHeaderColumn(IControlView* header, int32 from, int32 to);

// --- icon resources ---
// A plug-in's icon: a PNG file, shown by image views that name the ID.
// An empty path takes the registration back.
void RegisterIconResource(PluginID plugInID, int32 rsrcID, const std::string& pngPath);
// The registered icon's file, else the file of the plug-in's PNG resource of
// that ID (HostResources), else "".
std::string FindIconResource(PluginID plugInID, int32 rsrcID);
}  // namespace HostWidgets
