#pragma once
// The scripted user: what a person would do with the host's windows, done by
// tests and scripts. Its hand works through the UI back end when one is
// loaded (so the toolkit's widgets are what is edited) and on the widget
// model directly when none is.
//
// Widgets are found by ID in `where` (a panel or a dialog's panel) or, when
// it is null, in the frontmost dialog. Each action answers kFalse when the
// widget is missing, hidden, disabled or of another kind: a user cannot
// edit what is not there.
//
// Modal dialogs opened by code are answered from a queue of scripted turns,
// in the order they open (a dialog opened inside another's turn takes the
// next one; see IDialogMgr for the stacking rule). Every dialog that is
// opened is recorded.
#include <functional>
#include <string>
#include <vector>

#include "HostDragDrop.h"
#include "IControlView.h"
#include "IEvent.h"
#include "HostIDs.h"
#include "PMPoint.h"
#include "UIDRef.h"
#include "IDialog.h"
#include "NodeID.h"
#include "PMString.h"
#include "WidgetIDs.h"

namespace HostUIUser {

bool16 SetText(WidgetID widgetID, const PMString& text, IControlView* where = nullptr);
bool16 Tick(WidgetID widgetID, bool16 selected = kTrue, IControlView* where = nullptr);
// Chooses by index, or the first string equal to `text`.
bool16 Choose(WidgetID widgetID, int32 index, IControlView* where = nullptr);
bool16 Choose(WidgetID widgetID, const PMString& text, IControlView* where = nullptr);
// Selects exactly these rows of a tree view, in this order.
bool16 SelectTreeRows(WidgetID widgetID, const std::vector<NodeID>& nodes, IControlView* where = nullptr);
// Presses a button; OK and Cancel of a dialog run its life cycle.
bool16 Press(WidgetID widgetID, IControlView* where = nullptr);
bool16 PressOK();
bool16 PressCancel();

// --- trees with widget rows, drag and drop, selectable dialogs
// The row widget that shows `node` in the tree view `treeID` now, scrolling
// the tree so that its row is in view (its parents expanded); nullptr when
// the tree does not reach the node or its rows are text cells.
IControlView* RowWidget(WidgetID treeID, const NodeID& node, IControlView* where = nullptr);
// Presses on `source` and moves over `target` (both visible and enabled),
// leaving the drag resting there: the target's answer while it is over it.
// Refused when no drag started (no source, or it refused).
DragDrop::TargetResponse DragOnto(IControlView* source, IControlView* target);
// Drags files from the desktop over `target`, resting there.
DragDrop::TargetResponse DragFilesOnto(const std::vector<IDFile>& files, IControlView* target);
// Lets go of the resting drag; kTrue when the target took the drop.
bool16 Drop();
// A whole drag: onto the target and let go; kTrue when it was dropped.
bool16 DragAndDrop(IControlView* source, IControlView* target);
bool16 DropFiles(const std::vector<IDFile>& files, IControlView* target);
// Chooses the panel of that widget ID in the selectable dialog `where` (the
// frontmost dialog when null), as a click on its row in the panel list.
bool16 ChoosePanel(WidgetID panelWidgetID, IControlView* where = nullptr);

// One scripted turn for the next modal dialog: `actions` run while it is
// open and frontmost; then, when it is still open, `end` is pressed
// (kOKButtonWidgetID, kCancelButtonWidgetID, or kInvalidWidgetID to leave it
// to the actions). A turn that expects a resource ID (not 0) and meets
// another dialog fails the turn: the dialog is cancelled and the record says
// so.
struct Turn {
  int32 expectRsrcID = 0;
  std::function<void()> actions;
  WidgetID end = kOKButtonWidgetID;
};
void QueueTurn(const Turn& turn);
int32 CountQueuedTurns();
// Who answers a modal dialog when no turn is queued: fills the turn for the
// dialog of that resource ID and answers kTrue, or kFalse to leave it to a
// person (or unanswered, cancelled). A driver that runs the plug-ins without
// a person (the demo) answers every dialog this way; Reset drops it.
using TurnPolicy = std::function<bool16(int32 rsrcID, Turn* turn)>;
void SetTurnPolicy(TurnPolicy policy);

struct DialogRecord {
  int32 rsrcID = 0;
  PMString title;
  int32 depth = 0;  // 0: opened with no other modal dialog open
  bool16 modal = kTrue;
  bool16 answered = kFalse;  // a scripted turn or a person answered it
  IDialog::Result result = IDialog::kNotClosed;
  std::vector<WidgetID> refusals;  // widgets a refused OK selected, in order
  std::string failure;             // what a failing controller threw
  std::string dumpWhenOpened;      // HostWidgets::Dump of the panel
};
std::vector<DialogRecord> GetRecord();
void ClearRecord();
// Drops the queued turns and the record.
void Reset();

// --- pointing and keys (widget kinds beyond the first seven) ---
// Widgets are found as above; these answer kFalse when the widget cannot be
// reached. Events go to the widget's IEventHandler through the back end's
// toolkit when one is loaded (HostWidgets::DispatchEvent says what the host
// then does with an unhandled one); the answer is whether it was handled.
bool16 Click(WidgetID widgetID, IControlView* where = nullptr, const PMPoint& at = PMPoint(1, 1));
bool16 DoubleClick(WidgetID widgetID, IControlView* where = nullptr, const PMPoint& at = PMPoint(1, 1));
bool16 RightClick(WidgetID widgetID, IControlView* where = nullptr, const PMPoint& at = PMPoint(1, 1));
// A key down and up; a character key is typed (key kVirtualNullKey).
bool16 PressKey(WidgetID widgetID, VirtualKey key, char16_t character = 0, IControlView* where = nullptr);
// Each character of `text` as a key press.
bool16 TypeKeys(WidgetID widgetID, const PMString& text, IControlView* where = nullptr);
// Turns the wheel over the widget by `steps` (positive: towards the top).
bool16 Wheel(WidgetID widgetID, int32 steps, IControlView* where = nullptr, bool16 accelerated = kFalse);
// Rests the mouse on the widget (shown; enabled or not): roll-over enter
// and leave as it moves there; the tooltip it then shows (empty: none) in
// *tip.
bool16 Hover(WidgetID widgetID, IControlView* where = nullptr, PMString* tip = nullptr);
// Moves the mouse off every widget.
void Unhover();

// --- the waiting indicator (the main thread waiting for the server) ---
// Its text while it shows; empty when it does not (or headless).
PMString WaitIndicatorText();
// Presses its Cancel; kFalse when it does not show.
bool16 PressWaitCancel();

// Selects a radio button (its cluster's others clear).
bool16 ChooseRadio(WidgetID widgetID, IControlView* where = nullptr);
// (SetText types into edit boxes, text editors and file choosers' paths.)
// Moves a scroll bar to a value.
bool16 ScrollTo(WidgetID scrollBarID, int32 value, IControlView* where = nullptr);
// Drags a widget's corner (a panel's) to this size; what it took in *took.
bool16 ResizeWidget(WidgetID widgetID, const PMPoint& dimensions, IControlView* where = nullptr, PMPoint* took = nullptr);
// Drags a splitter's divider to a position.
bool16 DragSplitter(WidgetID splitterID, int32 position, IControlView* where = nullptr);
// Column headers: drag a column to another place, drag its right edge to a
// width, click a column (sorts, as the plug-in decides).
bool16 DragHeaderColumn(WidgetID headerID, int32 from, int32 to, IControlView* where = nullptr);
bool16 ResizeHeaderColumn(WidgetID headerID, int32 column, int32 width, IControlView* where = nullptr);
bool16 ClickHeaderColumn(WidgetID headerID, int32 column, IControlView* where = nullptr);

// The next file dialog (HostUI::ChooseFile) answers with this path; an
// empty path answers "cancelled". Unanswered file dialogs are cancelled.
void QueueFileChoice(const std::string& path);
// A file chooser's button: the file dialog opens, answered from the queue,
// and the chosen path is written into the chooser's text.
bool16 ChooseFile(WidgetID chooserID, IControlView* where = nullptr);

// Context menus (IMenuManager::PopUpMenu): the next menu that pops up
// chooses the item whose text (its path below the menu, "Tools:Export" for a
// sub-menu's item) is `item`; an empty text dismisses it. A menu with no
// queued choice is dismissed. Every menu that popped up is recorded.
void QueueMenuChoice(const PMString& item);
struct PoppedMenu {
  PMString path;
  int32 kind = 0;
  std::vector<PMString> items;     // in menu order, below the menu's path
                                   // (a separator: no words after its sub-menus' "Sub:")
  std::vector<bool16> enabled;     // each item's state when it showed
  std::vector<bool16> checked;     // each item's check mark when it showed
  std::vector<PMString> tips;      // each item's tooltip (why it is greyed; empty: none)
  PMString chosen;                 // empty: dismissed (or the choice was disabled or missing)
  PMPoint where;                   // where it was asked to pop up, as the caller gave it
};
std::vector<PoppedMenu> GetPoppedMenus();

// A dump of a panel or dialog (HostWidgets::Dump); the frontmost dialog
// when `where` is null.
std::string Dump(IControlView* where = nullptr);
// The first text the front dialog shows (a message dialog's message); ""
// without one.
std::string FrontDialogText();
// A PNG of the window of `where` (frontmost dialog when null); kFalse
// without a back end or when the window is not shown.
bool16 Screenshot(const std::string& pngPath, IControlView* where = nullptr);
// A PNG of any view resource (a dialog, a panel, a row) as it first shows:
// opened as a modeless dialog (its controller initialising it as when it
// opens), written, and closed cancelled. kFalse without a back end or for an
// unknown resource.
bool16 ScreenshotResource(PluginID plugInID, int32 rsrcID, const std::string& pngPath);

// --- the application shell: tools, the layout view, menus, quitting ---
// Points are on the front document's pasteboard (ISpread.h); the hand
// turns them into its layout view's pixels. Each answers kFalse when there
// is no layout view in front (or the tool, item or menu item is unknown).
bool16 ChooseTool(ClassID toolBoss);
// Presses at `from`, drags through `path`, releases at `to`.
bool16 PressDragRelease(const PMPoint& from, const std::vector<PMPoint>& path, const PMPoint& to,
                        int32 modifiers = 0);
// A click (with shift: a shift-click) in the middle of a page item.
bool16 ClickItem(const UIDRef& item, bool16 shift = kFalse);
// Selects a range of a story's text, as dragging over it with the text tool.
bool16 SelectText(const UIDRef& story, int32 start, int32 end);
// Chooses a menu item by its path ("Main:File:Close"); kFalse when it is
// not there or disabled.
bool16 ChooseMenuItem(const PMString& path);
// File > Quit.
bool16 Quit();
// Edit > Copy and Edit > Paste (kFalse when the item is disabled: nothing
// selected, nothing to paste).
bool16 Copy();
bool16 Paste();

}  // namespace HostUIUser

// --- list boxes ---
namespace HostUIUser {
// Selects the row of that index in a list box (-1: none), as a click on it.
bool16 ChooseListRow(WidgetID listBoxID, int32 index, IControlView* where = nullptr);
}  // namespace HostUIUser

// --- a palette's menu button and the keyboard focus ---
namespace HostUIUser {
// Presses the menu button of the palette of that panel: its menu pops up
// (IPanelMgr::PopUpPanelMenu) and takes the queued menu choice. kFalse when
// the palette shows no menu button (unknown, hidden, no menu).
bool16 PressPanelMenuButton(WidgetID panelWidgetID);
// The widget ID of the widget that has the keyboard focus (HostUI::GetFocus);
// 0 when none.
WidgetID FocusedWidgetID();
}  // namespace HostUIUser

// --- a tree's sideways scroll bar ---
namespace HostUIUser {
// Drags the sideways scroll bar of a tree with widget rows to `left` (the
// toolkit's bar when the tree is shown in a back end's window, else the
// widget model's scroll). kFalse when the tree cannot be reached.
bool16 ScrollTreeSideways(WidgetID treeID, int32 left, IControlView* where = nullptr);
}  // namespace HostUIUser

// --- pictures of menus ---
namespace HostUIUser {
// The next context menu that pops up is also written as a PNG as it shows,
// before the queued choice (or a person) answers it; nothing is written
// without a back end that draws.
void QueueMenuPicture(const std::string& pngPath);
// A PNG of the menu at `menuPath` ("Main:Quzara") as it shows open now:
// prepared, its items enabled as their actions' states say for `context`.
// kFalse without a back end that draws, or for a menu with no items.
bool16 ScreenshotMenu(const PMString& menuPath, const std::string& pngPath, IPMUnknown* context = nullptr);
}  // namespace HostUIUser

// --- a palette resized by a person ---
namespace HostUIUser {
// Drags the corner of the palette of that panel until the panel would be
// `size` (through the toolkit's window when the palette is shown in one,
// else HostWidgets::UserResize); the size the panel took in *took. kFalse
// when the panel is not a shown palette.
bool16 ResizePalette(WidgetID panelWidgetID, const PMPoint& size, PMPoint* took = nullptr);
}  // namespace HostUIUser

// --- a drag out of the application onto the desktop ---
namespace HostUIUser {
// Presses on `source` (visible and enabled), drags out of the application
// and lets go over the desktop (HostDragDrop::DropOnDesktop): kTrue when the
// desktop took what the drag offers it. kFalse when no drag started.
bool16 DragToDesktop(IControlView* source);
}  // namespace HostUIUser

// --- pictures of one part of a panel or dialog ---
namespace HostUIUser {
// A PNG of one view (a row, a cell, a field) as it is drawn now within its
// shown panel or dialog: what a reader of the pictures sees of that part when
// it holds something. kFalse without a back end that draws, or when the view
// is not shown.
bool16 ScreenshotPart(IControlView* view, const std::string& pngPath);
}  // namespace HostUIUser

// --- the rows a person sees in a tree ---
namespace HostUIUser {
// The nodes of the rows the tree `treeID` shows, top to bottom, as the
// toolkit's view has them when it is shown (else as the widget model has
// them): a row the view shows twice is here twice.
std::vector<NodeID> ShownTreeRows(WidgetID treeID, IControlView* where = nullptr);
}  // namespace HostUIUser

// --- typing into a story ---
namespace HostUIUser {
// Types `text` on the keyboard into the front layout, as a person does with
// the Type Tool's caret in a story (ClickItem with the Type Tool chosen puts
// it there): as the toolkit's key events on the layout's view when a back end
// shows it, else through the host's typing (HostTextEditing::TypeText).
// kFalse when no story's text is selected, or the text did not go in.
bool16 TypeText(const PMString& text);
// Presses Backspace (kVirtualBackspaceKey) or Delete (kVirtualDeleteKey) in
// the front layout the same way (HostTextEditing::DeleteBackward and
// DeleteForward say what goes). kFalse for another key, when no story's text
// is selected, or when nothing was deleted.
bool16 PressLayoutKey(VirtualKey key);
}  // namespace HostUIUser
