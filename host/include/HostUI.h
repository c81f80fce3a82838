#pragma once
// The UI back end: who shows the host's widgets. The widget model (widgets,
// dialogs, panels, trees, actions, menus) is the host's own and needs no back
// end; a back end loaded into the process (libQuzaraHostUI, Qt Widgets)
// registers itself and from then on shows panels, dialogs, trees and menus
// as windows and feeds the user's input back into the widget model.
//
// Without a back end nothing is shown and nothing of a UI toolkit is loaded:
// the model plug-in and qzhost without --gui run so.
#include <functional>
#include <string>
#include <vector>

#include "IControlView.h"
#include "IEvent.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"

class IDialog;
class IEvent;
class InterfaceFontInfo;
class NodeID;
class ITreeViewHierarchyAdapter;

// What changed of a widget, so the back end updates only that.
// kFocus: the widget is to take the keyboard focus (a refused OK selects it).
// kScroll: a scrolling panel's panorama moved.
// kTreeScroll: a tree with widget rows scrolled to another first row.
enum class WidgetAspect { kValue, kEnabled, kVisible, kFrame, kChildren, kFocus, kTreeRows, kTreeSelection, kScroll, kTreeScroll };

class HostUIBackend {
 public:
  virtual ~HostUIBackend() = default;
  virtual const char* GetName() const = 0;

  // The widget model changed; the back end mirrors it when it shows the widget. Called on the main thread: a
  // change made on an idle task's thread is told from the main loop later (never for a widget gone by then).
  virtual void WidgetChanged(IControlView* view, WidgetAspect aspect) = 0;
  // A widget boss is going: the back end drops its window parts.
  virtual void WidgetDestroyed(IControlView* view) = 0;
  // A tree view's node was expanded or collapsed, or its data changed.
  virtual void TreeNodeExpanded(IControlView* treeView, const NodeID& node, bool16 expanded) = 0;
  virtual void TreeNodeChanged(IControlView* treeView, const NodeID& node) = 0;
  // A panel's palette shown or hidden, moved, relabelled.
  virtual void PaletteChanged(IControlView* panel) = 0;
  // A shown palette was raised above the others.
  virtual void PaletteRaised(IControlView* /*panel*/) {}
  // The back end's own arrangement of the palettes' docks, as text, kept
  // between runs (HostWorkspace); "" when it arranges none. Restore takes
  // what Save gave, now or for docks made later.
  virtual std::string SaveDockLayout() { return std::string(); }
  virtual void RestoreDockLayout(const std::string& /*layout*/) {}
  // The areas of the screens windows may lie on (available geometry, in
  // screen coordinates); empty when the back end cannot tell.
  virtual std::vector<PMRect> ScreenAreas() { return {}; }
  // The widest a shown palette's panel may be while the document beside it
  // keeps the larger part of its window: docked, what its side of the docks
  // may take; a palette of its own, its screen's width. 0 when not known.
  virtual PMReal PaletteRoomWidth(IControlView* /*panel*/) { return 0; }
  virtual void DialogOpened(IDialog* dialog) = 0;
  virtual void DialogClosed(IDialog* dialog) = 0;
  // Runs the user's turn of a modal dialog nobody scripted: returns when
  // the dialog has closed. kFalse when the back end cannot ask a user
  // (offscreen); the dialog is then cancelled.
  virtual bool16 RunModal(IDialog* dialog) = 0;
  virtual void MenusChanged() = 0;
  // Asks a person an alert's question: kTrue and the button's index in
  // *answer when one answered; kFalse when no person can be asked (offscreen,
  // or not on the main thread). The text is shown as plain text.
  virtual bool16 AskAlert(const PMString& title, const PMString& message, const std::vector<PMString>& buttons,
                          int32 defaultButton, int32* answer) = 0;

  // The user's hand, as the scripted user drives it: edits go through the
  // toolkit's widgets and come back into the model as a user's edits do.
  virtual bool16 UserSetText(IControlView* view, const PMString& text) = 0;
  virtual bool16 UserSetTriState(IControlView* view, int16 state) = 0;
  virtual bool16 UserChoose(IControlView* view, int32 index) = 0;
  virtual bool16 UserPress(IControlView* view) = 0;
  virtual bool16 UserSelectRows(IControlView* treeView, const std::vector<NodeID>& nodes) = 0;

  // Writes a PNG of the window that holds `view` (a dialog's or panel's
  // root) as it is drawn now; kFalse when it is not shown.
  virtual bool16 Screenshot(IControlView* view, const std::string& pngPath) = 0;
  // A page drawn as the layout view draws it (adornments and all, with the
  // drawing flags given), `pixelsPerPoint` pixels a point, on white: its
  // pixels (0xAARRGGBB, rows top to bottom) and, with a path, a PNG of it.
  // kFalse for a back end that does not draw.
  virtual bool16 RenderPage(const UIDRef& page, double pixelsPerPoint, int32 flags, std::vector<uint32>* pixels,
                            int32* width, int32* height, const std::string& pngPath) {
    return kFalse;
  }
  // How often the widget's window area was painted (for measuring the
  // first paint); 0 when it is not shown.
  virtual int32 CountPaints(IControlView* view) = 0;
  // Shows the application's window (its menu bar made from the menu
  // manager, `text` in it, the shown palettes) and runs until the person
  // closes it, pumping the host's main loop between events. With a path, it
  // writes a PNG of the window once painted and returns at once instead.
  // Returns the process's exit status.
  virtual int32 RunApplication(const PMString& title, const PMString& text, const std::string& screenshotPath) = 0;
  // Handles the toolkit's pending events (paints, layouts) and returns.
  virtual void ProcessEvents() = 0;

  // --- events, text measures and files of the later widget kinds ---
  // The user's hand: the event as the toolkit's input on the widget's
  // window part, which comes back through HostWidgets::DispatchEvent.
  // *handled says whether the widget's handler took it; kFalse when the
  // widget is not shown.
  virtual bool16 UserEvent(IControlView* view, IEvent* event, bool16* handled) = 0;
  // A key the host's edit box types (a character, Backspace), typed into
  // the shown box as the toolkit's own box types it: at its caret, over its
  // selection; the box's text then comes back into the model as a person's
  // edit. kFalse when the box is not shown, or shows another text than the
  // model's (the host then types at the text's end).
  virtual bool16 TypeKey(IControlView* /*view*/, IEvent* /*key*/) { return kFalse; }
  // The lines `text` takes in the toolkit's rendering of the font wrapped
  // at `width`; -1 when the back end cannot say (the host then estimates).
  virtual int32 CountTextLines(const PMString& text, const InterfaceFontInfo& font, int32 width) = 0;
  // The width of one line of `text` as the toolkit draws it in the font;
  // -1 when the back end cannot say (the host then estimates).
  virtual int32 MeasureTextWidth(const PMString& text, const InterfaceFontInfo& font) {
    (void)text;
    (void)font;
    return -1;
  }
  // Asks a person for a file to open: kTrue with its path in *path when
  // one was chosen; kFalse when cancelled or nobody can be asked.
  virtual bool16 AskFile(const PMString& title, std::string* path) = 0;
  // Shows a context menu of these item texts over `view` at `where` and
  // waits for a person: the index chosen, -1 when dismissed or nobody can
  // be asked. An item `checked` is a choice in force (a shown column, the
  // active filter) and shows its check mark. `tips` holds each item's
  // tooltip (empty: none), read while the mouse rests over it: a greyed
  // item's says why it cannot be chosen.
  virtual int32 AskMenuChoice(IControlView* view, const PMPoint& where, const std::vector<PMString>& items,
                              const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                              const std::vector<PMString>& tips) = 0;

  // --- tooltips ---
  // The mouse rests on the widget (a window part, or a part of a tree's row
  // widget): the toolkit asks for its tooltip as it does for a person's
  // mouse. kTrue with the tip the toolkit shows then in *shown (empty: none);
  // kFalse when the widget is not shown, so the caller reads the model.
  virtual bool16 UserHover(IControlView* /*view*/, PMString* /*shown*/) { return kFalse; }

  // --- a tree's sideways scroll bar ---
  // The user's hand drags the sideways scroll bar of a tree with widget
  // rows to `left`; kFalse when the tree is not shown (the caller scrolls
  // the widget model).
  virtual bool16 UserScrollTreeSideways(IControlView* /*treeView*/, int32 /*left*/) { return kFalse; }
  // The user's hand drags a shown palette's corner until its panel would be
  // `size`; the toolkit's resize reaches the panel as a person's does.
  // kFalse when the palette is not shown (the caller resizes the model).
  virtual bool16 UserResizePalette(IControlView* /*panel*/, const PMPoint& /*size*/) { return kFalse; }

  // --- pictures of menus ---
  // Writes a PNG of a menu of these items (paths below the menu, "Tools:Export"
  // for a sub-menu's item) as it shows open, each item enabled or not and
  // checked or not; kFalse for a back end that does not draw.
  virtual bool16 ScreenshotMenu(const std::vector<PMString>& /*items*/, const std::vector<bool16>& /*enabled*/,
                                const std::vector<bool16>& /*checked*/, const std::string& /*pngPath*/) {
    return kFalse;
  }

  // --- pictures of one part of a window ---
  // Writes a PNG of `view` alone as it is drawn now within its shown window:
  // a widget of its own, a part of a tree's row (the rows are drawn by the
  // tree), or a part drawn by its parent's widget. At least 16 pixels each
  // way (a smaller part is pictured with what lies around it); kFalse when it
  // is not shown or for a back end that does not draw.
  virtual bool16 ScreenshotPart(IControlView* /*view*/, const std::string& /*pngPath*/) { return kFalse; }

  // --- the rows a tree shows ---
  // The nodes of the rows the toolkit's view of a tree shows now, top to
  // bottom (every row under an expanded one, scrolled out of view or not):
  // what a person can reach by scrolling. kFalse when the tree is not shown,
  // so the caller reads the widget model's rows.
  virtual bool16 ShownTreeRows(IControlView* /*treeView*/, std::vector<NodeID>* /*nodes*/) { return kFalse; }

  // --- typing into a layout ---
  // The user's hand types `text` with the keyboard on the view of the
  // document's layout, key by key as the toolkit's key events; kFalse when no
  // view shows the document (the caller types through the host).
  virtual bool16 UserTypeText(const UIDRef& /*doc*/, const PMString& /*text*/) { return kFalse; }
  // The same hand pressing a key without a character (Backspace, Delete)
  // on that view; kFalse when no view shows the document.
  virtual bool16 UserPressLayoutKey(const UIDRef& /*doc*/, VirtualKey /*key*/) { return kFalse; }

  // --- the main thread waiting (HostMainLoop::Wait) ---
  // A wait began, turned once (after its wait-safe work), ended, on the back
  // end's thread. Meanwhile the back end keeps its windows painted (exposes,
  // paints, resizes, its toolkit's own timers) and keeps the user's input
  // and window closing off them: nothing of the application runs under the
  // code that waits.
  virtual void WaitBegan() {}
  virtual void WaitTurned() {}
  virtual void WaitEnded() {}
  // Shows or hides the waiting indicator: a small modal window saying that
  // the program waits for the server, with a Cancel that calls
  // HostMainLoop::CancelWait.
  virtual void ShowWaitIndicator(bool16 /*shown*/) {}
  // The indicator's text while it shows (kFalse when it does not), and the
  // user's hand on its Cancel (kFalse when it does not show).
  virtual bool16 WaitIndicatorText(PMString* /*text*/) { return kFalse; }
  virtual bool16 UserCancelWait() { return kFalse; }
};

namespace HostUI {
// How long the main thread waits before the waiting indicator shows: a
// request answered within it shows none.
constexpr int64 kWaitIndicatorDelayMs = 1000;

// The loaded back end, or nullptr. A back end sets itself when its library
// loads and clears itself when it goes.
HostUIBackend* GetBackend();
void SetBackend(HostUIBackend* backend);
// Loads libQuzaraHostUI from beside libQuzaraHost (or `path`); kFalse with
// the reason in *error when it cannot.
bool16 LoadBackend(std::string* error, const std::string& path = std::string());

// A press of a button by a user (the back end's or the scripted user's
// hand): its observers are told, and in a dialog OK and Cancel run the
// controller's life cycle.
void UserPressed(IControlView* button);

// Failures of dialogs (a controller that throws while initialising or
// applying) go here after the dialog has closed. The UI plug-in installs its
// failure handling; without it the failure is written to stderr. The
// handler returns nothing: a dialog that failed stays closed.
using FailureHandler = std::function<void(const std::string& what, const PMString& dialogTitle)>;
void SetFailureHandler(FailureHandler handler);
void ReportFailure(const std::string& what, const PMString& dialogTitle);

// The host's file-open dialog: the scripted user's queued answer
// (HostUIUser::QueueFileChoice) when there is one, else the back end asks a
// person; kTrue with the chosen file's path in *path, kFalse when nothing
// was chosen.
bool16 ChooseFile(const PMString& title, std::string* path);

// The number of modal dialogs open now; safe from any thread.
int32 GetModalDepth();

// The child indexes from the adapter's root down to `node` (the row path a
// tree view shows it at); kFalse when the adapter does not reach it.
bool16 TreeRowPath(const ITreeViewHierarchyAdapter& adapter, const NodeID& node, std::vector<int32>* path);

// The text a widget shows for `text`: a translatable key's text, anything
// else exactly as it is.
PMString ShownText(const PMString& text);

// The keyboard focus as the widget model asked for it last (a refused OK's
// widget, a panel's edit box after a refused name): the back end, when one
// is loaded, moves the toolkit's focus there; the host keeps it so code and
// tests can read it back without one. A hidden widget cannot take it (the
// focus stays); null clears it.
void SetFocus(IControlView* view);
// The widget that has the focus, borrowed; nullptr when none or when that
// widget went away.
IControlView* GetFocus();

// Who is at work in the application window: the line its status bar keeps
// at its right ("Dana Reed @ North Desk"), set by the plug-in that signs the
// person in and emptied when they sign out. Empty until a plug-in sets it.
void SetSessionLine(const PMString& line);
PMString GetSessionLine();

// A line that tells the person why what they just did did nothing (a tool
// pressed where it has no use): the application window's status bar shows
// it, at its left, until the next one or the person's next action there.
// Each call counts, the same words again too, so that a second press shows
// the line again once it went.
void ShowStatusMessage(const PMString& line);
// The last line and how many have been shown (0: none yet).
PMString GetStatusMessage(uint32* count = nullptr);
}  // namespace HostUI
