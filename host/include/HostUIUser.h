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

#include "IControlView.h"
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

// A dump of a panel or dialog (HostWidgets::Dump); the frontmost dialog
// when `where` is null.
std::string Dump(IControlView* where = nullptr);
// A PNG of the window of `where` (frontmost dialog when null); kFalse
// without a back end or when the window is not shown.
bool16 Screenshot(const std::string& pngPath, IControlView* where = nullptr);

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
