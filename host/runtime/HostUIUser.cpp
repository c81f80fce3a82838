// The scripted user: a person's hand on the host's windows for tests and
// scripts, and the record of every dialog opened.
#include <deque>
#include <functional>
#include <mutex>

#include "HostMenuActivity.h"
#include "CTreeViewWidgetMgr.h"
#include "HostTextValidation.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "ListTreeViewAdapter.h"
#include "SelectableDialogs.h"
#include "UIInternal.h"

namespace {

void ResetPointing();

HostUIUser::TurnPolicy& Policy() {
  static auto* policy = new HostUIUser::TurnPolicy;
  return *policy;
}
std::deque<HostUIUser::Turn>& Turns() {
  static std::deque<HostUIUser::Turn> turns;
  return turns;
}
// A deque: records are reached by index while later ones are added.
std::deque<HostUIUser::DialogRecord>& HostUIUserRecords() {
  static std::deque<HostUIUser::DialogRecord> records;
  return records;
}
// Records are numbered for good: a dialog still open when the record is
// cleared must not write into a later dialog's record.
size_t gFirstRecordNumber = 0;

IControlView* Frontmost() {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  IDialog* dialog = mgr ? mgr->GetFrontmostDialog() : nullptr;
  return dialog ? dialog->GetDialogPanel() : nullptr;
}

// The path from `root` down to the widget of that ID (breadth-first, as
// FindWidget finds it), root first; empty when there is none.
bool PathTo(IControlView* root, WidgetID widgetID, std::vector<IControlView*>* path) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  IControlView* target = panel ? panel->FindWidget(widgetID) : nullptr;
  if (!target) return false;
  // Walk down again keeping the chain (trees are small; this is a test hand).
  std::function<bool(IControlView*)> walk = [&](IControlView* view) {
    path->push_back(view);
    if (view == target) return true;
    InterfacePtr<IPanelControlData> children(view, IID_IPANELCONTROLDATA);
    for (int32 i = 0; children && i < children->Length(); ++i)
      if (walk(children->GetWidget(i))) return true;
    path->pop_back();
    return false;
  };
  return walk(root);
}

// The widget a user could reach: found, of the kind, and it and every panel
// above it visible and enabled.
IControlView* Reachable(WidgetID widgetID, IControlView* where, WidgetKind kind) {
  if (!where) where = Frontmost();
  std::vector<IControlView*> path;
  if (!where || !PathTo(where, widgetID, &path)) return nullptr;
  for (IControlView* view : path)
    if (!view->IsVisible() || !view->IsEnabled()) return nullptr;
  IControlView* widget = path.back();
  return widget->GetWidgetKind() == kind ? widget : nullptr;
}

void TellSubject(IControlView* view, ClassID change, PMIID protocol, void* changedBy = nullptr) {
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, changedBy);
}

}  // namespace

namespace HostUIUser {

bool16 SetText(WidgetID widgetID, const PMString& text, IControlView* where) {
  // Every kind a person types into: an edit box, a text editor, a file
  // chooser's path.
  IControlView* view = Reachable(widgetID, where, WidgetKind::kEditBox);
  if (!view) view = Reachable(widgetID, where, WidgetKind::kMultiLineEdit);
  if (!view) view = Reachable(widgetID, where, WidgetKind::kFileChooser);
  if (!view) view = Reachable(widgetID, where, WidgetKind::kComboBox);
  if (!view) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserSetText(view, text);
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  PMString typed = text;
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  data->SetString(typed, kTrue, kTrue);
  HostTextValidation::AskAfterEdit(view);
  return kTrue;
}

bool16 Tick(WidgetID widgetID, bool16 selected, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kCheckBox);
  if (!view) return kFalse;
  const int16 state = selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected;
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserSetTriState(view, state);
  InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
  data->SetState(state, kTrue, kTrue);
  return kTrue;
}

bool16 Choose(WidgetID widgetID, int32 index, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kDropDown);
  if (!view) view = Reachable(widgetID, where, WidgetKind::kComboBox);
  InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
  if (!view || !strings || index < 0 || index >= strings->Length()) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserChoose(view, index);
  InterfacePtr<IDropDownListController> choice(view, IID_IDROPDOWNLISTCONTROLLER);
  choice->Select(index, kTrue, kTrue);
  return kTrue;
}

bool16 Choose(WidgetID widgetID, const PMString& text, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kDropDown);
  if (!view) view = Reachable(widgetID, where, WidgetKind::kComboBox);
  InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
  return strings ? Choose(widgetID, strings->GetIndex(text), where) : kFalse;
}

bool16 SelectTreeRows(WidgetID widgetID, const std::vector<NodeID>& nodes, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kTreeView);
  InterfacePtr<ITreeViewController> tree(view, IID_ITREEVIEWCONTROLLER);
  if (!tree) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserSelectRows(view, nodes);
  // One click's worth: the selection changes as a whole and is told once.
  tree->DeselectAll(kFalse);
  bool16 all = kTrue;
  for (const NodeID& node : nodes)
    if (!tree->Select(node, kFalse)) all = kFalse;
  TellSubject(view, kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER);
  return all;
}

bool16 Press(WidgetID widgetID, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kButton);
  if (!view) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend()) {
    if (backend->UserPress(view)) return kTrue;
    // A button the toolkit draws as part of a tree's row (an item of its
    // view): the hand reaches it as the view passes it on.
    bool inRow = false;
    for (IControlView* up = HostWidgets::GetParentWidget(view); up && !inRow; up = HostWidgets::GetParentWidget(up))
      inRow = up->GetWidgetID() == kTreeContentPanelWidgetID;
    if (!inRow) return kFalse;
  }
  HostUI::UserPressed(view);
  return kTrue;
}

bool16 PressOK() { return Press(kOKButtonWidgetID); }
bool16 PressCancel() { return Press(kCancelButtonWidgetID); }

void QueueTurn(const Turn& turn) { Turns().push_back(turn); }
void SetTurnPolicy(TurnPolicy policy) { Policy() = std::move(policy); }
int32 CountQueuedTurns() { return static_cast<int32>(Turns().size()); }

std::vector<DialogRecord> GetRecord() { return {HostUIUserRecords().begin(), HostUIUserRecords().end()}; }
void ClearRecord() {
  gFirstRecordNumber += HostUIUserRecords().size();
  HostUIUserRecords().clear();
}
void Reset() {
  Turns().clear();
  Policy() = nullptr;
  ClearRecord();
  ResetPointing();
}

std::string Dump(IControlView* where) { return HostWidgets::Dump(where ? where : Frontmost()); }

std::string FrontDialogText() {
  const std::string dump = Dump();
  const size_t quote = dump.find('"');
  if (quote == std::string::npos) return "";
  // The dump escapes quotes, backslashes and line ends inside its quotes: a
  // message that quotes a job's name is read whole, as the dialog shows it.
  std::string text;
  for (size_t i = quote + 1; i < dump.size() && dump[i] != '"'; ++i) {
    if (dump[i] == '\\' && i + 1 < dump.size()) {
      ++i;
      text += dump[i] == 'n' ? '\n' : dump[i];
    } else {
      text += dump[i];
    }
  }
  return text;
}

bool16 Screenshot(const std::string& pngPath, IControlView* where) {
  HostUIBackend* backend = HostUI::GetBackend();
  if (!where) where = Frontmost();
  return backend && where ? backend->Screenshot(where, pngPath) : kFalse;
}

// --- trees with widget rows, drag and drop, selectable dialogs ---------------

IControlView* RowWidget(WidgetID treeID, const NodeID& node, IControlView* where) {
  IControlView* view = Reachable(treeID, where, WidgetKind::kTreeView);
  InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(view, IID_ITREEVIEWHIERARCHYADAPTER);
  if (!rows || !adapter) return nullptr;
  // The node's parents open, then its row scrolled into view as a person
  // would before reaching for it.
  const NodeID parent = adapter->GetParentNode(node);
  if (parent.IsValid() && parent != adapter->GetRootNode()) rows->ExpandNode(parent);
  if (IControlView* row = rows->GetWidgetForNode(node)) return row;
  for (int32 row = 0, count = rows->GetShownRowCount(); row < count; ++row) {
    if (rows->GetNodeAtRow(row) != node) continue;
    rows->ScrollToRow(row);
    return rows->GetWidgetForNode(node);
  }
  return nullptr;
}

namespace {
bool UserCanReach(IControlView* view) { return view && view->IsVisible() && view->IsEnabled(); }
}  // namespace

DragDrop::TargetResponse DragOnto(IControlView* source, IControlView* target) {
  if (!UserCanReach(source) || !UserCanReach(target) || !HostDragDrop::BeginDrag(source)) return {};
  return HostDragDrop::DragOver(target);
}

DragDrop::TargetResponse DragFilesOnto(const std::vector<IDFile>& files, IControlView* target) {
  if (!UserCanReach(target) || !HostDragDrop::BeginDesktopDrag(files)) return {};
  return HostDragDrop::DragOver(target);
}

bool16 Drop() { return HostDragDrop::Drop(); }

bool16 DragAndDrop(IControlView* source, IControlView* target) {
  DragOnto(source, target);
  return HostDragDrop::Drop();
}

bool16 DropFiles(const std::vector<IDFile>& files, IControlView* target) {
  DragFilesOnto(files, target);
  return HostDragDrop::Drop();
}

bool16 ChoosePanel(WidgetID panelWidgetID, IControlView* where) {
  if (!where) where = Frontmost();
  ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(where);
  const int32 index = switcher ? switcher->GetPanelIndex(panelWidgetID) : -1;
  if (index < 0) return kFalse;
  // A click on the panel's row in the list; the dialog's observer switches.
  const bool16 clicked = Reachable(kSelectableDialogListWidgetID, where, WidgetKind::kTreeView)
                             ? SelectTreeRows(kSelectableDialogListWidgetID, {IntNodeID::Create(index)}, where)
                             : Choose(kSelectableDialogListWidgetID, index, where);
  return clicked && switcher->GetCurrentPanelIndex() == index ? kTrue : kFalse;
}

}  // namespace HostUIUser

namespace HostUIInternal {

bool16 TakeTurn(int32 rsrcID, HostUIUser::Turn* turn) {
  if (Turns().empty()) return Policy() ? Policy()(rsrcID, turn) : kFalse;
  *turn = Turns().front();
  Turns().pop_front();
  return kTrue;
}

size_t RecordOpened(const HostUIUser::DialogRecord& record) {
  HostUIUserRecords().push_back(record);
  return gFirstRecordNumber + HostUIUserRecords().size() - 1;
}

HostUIUser::DialogRecord* RecordAt(size_t index) {
  if (index < gFirstRecordNumber || index - gFirstRecordNumber >= HostUIUserRecords().size()) return nullptr;
  return &HostUIUserRecords()[index - gFirstRecordNumber];
}

}  // namespace HostUIInternal

// --- pointing, keys and the later widget kinds ----------------------------------
#include "IColumnHeaderData.h"
#include "IEventHandler.h"
#include "IScrollBarControlData.h"
#include "DVControlView.h"
#include "ISplitterPanelControlData.h"

namespace {

std::deque<std::string>& FileChoices() {
  static std::deque<std::string> choices;
  return choices;
}

void ResetPointing() {
  FileChoices().clear();
  HostUIInternal::ResetMenus();
  HostWidgets::MouseMovedOnto(nullptr);
}

// Reachable as above, of any kind.
IControlView* ReachableAny(WidgetID widgetID, IControlView* where) {
  if (!where) where = Frontmost();
  std::vector<IControlView*> path;
  if (!where || !PathTo(where, widgetID, &path)) return nullptr;
  for (IControlView* view : path)
    if (!view->IsVisible() || !view->IsEnabled()) return nullptr;
  return path.back();
}

// One event by the user's hand: through the toolkit when a back end is
// loaded, else straight to the widget model.
bool16 Send(IControlView* view, IEvent* event) {
  if (HostUIBackend* backend = HostUI::GetBackend()) {
    bool16 handled = kFalse;
    if (backend->UserEvent(view, event, &handled)) return handled;
    // A widget the toolkit draws as part of another (a tree's widget rows
    // are items of its view): the hand reaches it as the view passes it on.
    for (IControlView* up = HostWidgets::GetParentWidget(view); up; up = HostWidgets::GetParentWidget(up))
      if (up->GetWidgetID() == kTreeContentPanelWidgetID) return HostWidgets::DispatchEvent(view, event);
    return kFalse;
  }
  return HostWidgets::DispatchEvent(view, event);
}

bool16 Gesture(WidgetID widgetID, IControlView* where, std::initializer_list<IEvent::EventType> types,
               const PMPoint& at) {
  IControlView* view = ReachableAny(widgetID, where);
  if (!view) return kFalse;
  // An event may take the widget out of the window (a menu choice made on
  // the button's press rebuilds the rows): the widget is kept alive till
  // the gesture ends, and the rest of the gesture, which a person would make
  // over whatever took its place, is not sent to it.
  InterfacePtr<IControlView> held(view, IID_ICONTROLVIEW);
  const bool16 hadParent = HostWidgets::GetParentWidget(view) != nullptr;
  bool16 handled = kFalse;
  for (IEvent::EventType type : types) {
    if (hadParent && !HostWidgets::GetParentWidget(view)) break;
    IEvent event(type, at);
    if (Send(view, &event)) handled = kTrue;
  }
  return handled;
}

}  // namespace

namespace HostUIUser {

bool16 Click(WidgetID widgetID, IControlView* where, const PMPoint& at) {
  return Gesture(widgetID, where, {IEvent::kLButtonDn, IEvent::kLButtonUp}, at);
}
bool16 DoubleClick(WidgetID widgetID, IControlView* where, const PMPoint& at) {
  // A person's double click is a click and then the second press.
  return Gesture(widgetID, where, {IEvent::kLButtonDn, IEvent::kLButtonUp, IEvent::kButtonDblClk, IEvent::kLButtonUp},
                 at);
}
bool16 RightClick(WidgetID widgetID, IControlView* where, const PMPoint& at) {
  return Gesture(widgetID, where, {IEvent::kRButtonDn, IEvent::kRButtonUp}, at);
}

bool16 PressKey(WidgetID widgetID, VirtualKey key, char16_t character, IControlView* where) {
  IControlView* view = ReachableAny(widgetID, where);
  if (!view) return kFalse;
  IEvent down(IEvent::kKeyDown);
  down.SetKey(key, character);
  const bool16 handled = Send(view, &down);
  IEvent up(IEvent::kKeyUp);
  up.SetKey(key, character);
  Send(view, &up);
  return handled;
}

bool16 TypeKeys(WidgetID widgetID, const PMString& text, IControlView* where) {
  if (!ReachableAny(widgetID, where)) return kFalse;
  for (char16_t c : text.GetUTF16())
    if (c == u'\n') PressKey(widgetID, kVirtualReturnKey, 0, where);
    else PressKey(widgetID, kVirtualNullKey, c, where);
  return kTrue;
}

bool16 Wheel(WidgetID widgetID, int32 steps, IControlView* where, bool16 accelerated) {
  IControlView* view = ReachableAny(widgetID, where);
  if (!view) return kFalse;
  IEvent event(IEvent::kMouseWheel, PMPoint(1, 1));
  event.SetWheelDelta(0, steps);
  event.SetScrollAccelerated(accelerated);
  return Send(view, &event);
}

bool16 Hover(WidgetID widgetID, IControlView* where, PMString* tip) {
  // The mouse rests on a disabled widget as on any shown one: a disabled
  // button's tip is often what says why it is disabled.
  if (!where) where = Frontmost();
  std::vector<IControlView*> path;
  if (!where || !PathTo(where, widgetID, &path)) return kFalse;
  for (IControlView* shown : path)
    if (!shown->IsVisible()) return kFalse;
  IControlView* view = path.back();
  if (!view) return kFalse;
  HostWidgets::MouseMovedOnto(view, PMPoint(1, 1));
  if (!tip) return kTrue;
  // A shown widget's tip is what the toolkit shows when it asks, as a
  // person's resting mouse makes it ask.
  PMString shown;
  HostUIBackend* backend = HostUI::GetBackend();
  if (backend && backend->UserHover(view, &shown)) *tip = shown;
  else *tip = HostWidgets::GetTipText(view, PMPoint(1, 1));
  return kTrue;
}

void Unhover() { HostWidgets::MouseMovedOnto(nullptr); }

PMString WaitIndicatorText() {
  PMString text;
  HostUIBackend* backend = HostUI::GetBackend();
  if (!backend || !backend->WaitIndicatorText(&text)) return PMString();
  return text;
}

bool16 PressWaitCancel() {
  HostUIBackend* backend = HostUI::GetBackend();
  return backend ? backend->UserCancelWait() : kFalse;
}

bool16 ChooseRadio(WidgetID widgetID, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kRadioButton);
  if (!view) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend())
    return backend->UserSetTriState(view, ITriStateControlData::kSelected);
  InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
  data->SetState(ITriStateControlData::kSelected, kTrue, kTrue);
  return kTrue;
}

bool16 ScrollTo(WidgetID scrollBarID, int32 value, IControlView* where) {
  IControlView* view = Reachable(scrollBarID, where, WidgetKind::kScrollBar);
  InterfacePtr<IScrollBarControlData> bar(view, IID_ISCROLLBARCONTROLDATA);
  if (!bar) return kFalse;
  bar->SetValue(value, kTrue, kTrue);
  return kTrue;
}

bool16 ResizeWidget(WidgetID widgetID, const PMPoint& dimensions, IControlView* where, PMPoint* took) {
  // The frontmost dialog's own panel too: a person resizes the window.
  IControlView* view = where && where->GetWidgetID() == widgetID ? where : ReachableAny(widgetID, where);
  if (!view) return kFalse;
  const PMPoint size = HostWidgets::UserResize(view, dimensions);
  if (took) *took = size;
  return kTrue;
}

// A press, a drag in two steps and a release, as a hand moves.
void Drag(IControlView* view, const PMPoint& from, const PMPoint& to) {
  IEvent down(IEvent::kLButtonDn, from);
  Send(view, &down);
  const PMPoint half((from.X() + to.X()) / 2, (from.Y() + to.Y()) / 2);
  for (const PMPoint& step : {half, to}) {
    IEvent drag(IEvent::kMouseDrag, step);
    Send(view, &drag);
  }
  IEvent up(IEvent::kLButtonUp, to);
  Send(view, &up);
}

bool16 DragSplitter(WidgetID splitterID, int32 position, IControlView* where) {
  IControlView* view = Reachable(splitterID, where, WidgetKind::kSplitter);
  InterfacePtr<ISplitterPanelControlData> data(view, IID_ISPLITTERPANELCONTROLDATA);
  if (!data || !data->IsSecondPaneShown()) return kFalse;
  // Taken by the middle of the divider, let go where its middle goes.
  const int32 middle = ISplitterPanelControlData::kDividerSize / 2;
  const int32 from = data->GetSplitterPosition() + middle;
  const int32 to = position + middle;
  auto point = [&](int32 along) {
    return data->GetOrientation() ? PMPoint(along, view->GetFrame().Height() / 2) : PMPoint(view->GetFrame().Width() / 2, along);
  };
  Drag(view, point(from), point(to));
  return kTrue;
}

bool16 DragHeaderColumn(WidgetID headerID, int32 from, int32 to, IControlView* where) {
  IControlView* view = Reachable(headerID, where, WidgetKind::kColumnHeader);
  InterfacePtr<IPanelControlData> columns(view, IID_IPANELCONTROLDATA);
  if (!columns || from < 0 || from >= columns->Length() || to < 0 || to >= columns->Length()) return kFalse;
  auto middle = [&](int32 index) {
    const PMRect frame = columns->GetWidget(index)->GetFrame();
    return PMPoint((frame.Left() + frame.Right()) / 2, (frame.Top() + frame.Bottom()) / 2);
  };
  // Onto its own place the hand still moves, a little, as a drag does.
  const PMPoint start = middle(from);
  const PMPoint end = from == to ? PMPoint(start.X() + 8, start.Y()) : middle(to);
  Drag(view, start, end);
  return kTrue;
}

bool16 ResizeHeaderColumn(WidgetID headerID, int32 column, int32 width, IControlView* where) {
  IControlView* view = Reachable(headerID, where, WidgetKind::kColumnHeader);
  InterfacePtr<IPanelControlData> columns(view, IID_IPANELCONTROLDATA);
  if (!columns || column < 0 || column >= columns->Length() || width < 0) return kFalse;
  // By the column's right edge.
  const PMRect frame = columns->GetWidget(column)->GetFrame();
  const PMReal y = (frame.Top() + frame.Bottom()) / 2;
  Drag(view, PMPoint(frame.Right(), y), PMPoint(frame.Left() + width, y));
  return kTrue;
}

bool16 ClickHeaderColumn(WidgetID headerID, int32 column, IControlView* where) {
  IControlView* view = Reachable(headerID, where, WidgetKind::kColumnHeader);
  InterfacePtr<IColumnHeaderData> header(view, IID_ICOLUMNHEADERDATA);
  InterfacePtr<IPanelControlData> columns(view, IID_IPANELCONTROLDATA);
  if (!header || !columns || column >= header->GetColumnCount()) return kFalse;
  // A click in the middle of the column, or past the last one for none.
  PMPoint at(view->GetFrame().Width() - 1, 1);
  if (column >= 0) {
    const PMRect frame = columns->GetWidget(column)->GetFrame();
    at = PMPoint((frame.Left() + frame.Right()) / 2, (frame.Top() + frame.Bottom()) / 2);
  }
  Gesture(headerID, where, {IEvent::kLButtonDn, IEvent::kLButtonUp}, at);
  return kTrue;
}

bool16 ScreenshotResource(PluginID plugInID, int32 rsrcID, const std::string& pngPath) {
  HostUIBackend* backend = HostUI::GetBackend();
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  if (!backend || !mgr || !HostWidgets::FindViewResource(plugInID, rsrcID)) return kFalse;
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, plugInID, 0x56494557, rsrcID}));
  if (!dialog) return kFalse;
  dialog->Open(nullptr, kFalse);
  if (!dialog->IsOpen()) return kFalse;  // its controller failed while opening
  backend->ProcessEvents();
  const bool16 written = backend->Screenshot(dialog->GetDialogPanel(), pngPath);
  dialog->Close(kFalse);
  return written;
}

void QueueFileChoice(const std::string& path) { FileChoices().push_back(path); }

bool16 ChooseFile(WidgetID chooserID, IControlView* where) {
  IControlView* view = Reachable(chooserID, where, WidgetKind::kFileChooser);
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  if (!text) return kFalse;
  std::string path;
  if (!HostUI::ChooseFile(PMString(), &path)) return kFalse;
  PMString chosen(path);
  chosen.SetTranslatable(kFalse);  // a path is never a key
  text->SetString(chosen, kTrue, kTrue);
  return kTrue;
}

}  // namespace HostUIUser

namespace HostUI {
bool16 ChooseFile(const PMString& title, std::string* path) {
  if (!FileChoices().empty()) {
    std::string chosen = FileChoices().front();
    FileChoices().pop_front();
    if (chosen.empty()) return kFalse;
    if (path) *path = chosen;
    return kTrue;
  }
  HostUIBackend* backend = HostUI::GetBackend();
  return backend && path ? backend->AskFile(title, path) : kFalse;
}
}  // namespace HostUI

// --- the application shell ---
#include "HostCommands.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "HostShell.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IHostTextEditing.h"
#include "IStory.h"
#include "IActionManager.h"
#include "IDocumentList.h"

namespace {
using HostLayoutView::FrontLayout;
PMPoint ToView(const PMPoint& pasteboardPoint) {
  return HostLayoutView::PasteboardToView(FrontLayout(), pasteboardPoint);
}
}  // namespace

namespace HostUIUser {

bool16 ChooseTool(ClassID toolBoss) {
  InterfacePtr<IToolBoxUtils> toolbox(UtilsBoss::Query<IToolBoxUtils>());
  return toolbox && toolbox->SetActiveTool(toolBoss) == kSuccess;
}

bool16 PressDragRelease(const PMPoint& from, const std::vector<PMPoint>& path, const PMPoint& to, int32 modifiers) {
  if (!FrontLayout().GetDataBase()) return kFalse;
  HostTools::MouseDown(ToView(from), modifiers);
  for (const PMPoint& p : path) HostTools::MouseDrag(ToView(p));
  HostTools::MouseUp(ToView(to));
  return kTrue;
}

bool16 ClickItem(const UIDRef& item, bool16 shift) {
  const UIDRef front = FrontLayout();
  if (!front.GetDataBase() || item.GetDataBase() != front.GetDataBase()) return kFalse;
  const PMRect b = HostLayoutView::GetPasteboardBounds(item);
  if (b.Width() <= 0 && b.Height() <= 0) return kFalse;
  const PMPoint middle((b.Left() + b.Right()) / 2, (b.Top() + b.Bottom()) / 2);
  return PressDragRelease(middle, {}, middle, shift ? IEvent::kShift : 0);
}

bool16 SelectText(const UIDRef& story, int32 start, int32 end) {
  const UIDRef front = FrontLayout();
  if (!front.GetDataBase() || story.GetDataBase() != front.GetDataBase()) return kFalse;
  ChooseTool(kTextToolBoss);
  HostSelection::SelectText(story, RangeData(start, end));
  return HostSelection::GetTextStory() == story;
}

bool16 ChooseMenuItem(const PMString& path) {
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (!menus || !actions) return kFalse;
  for (const IMenuManager::MenuItem& item : menus->GetMenuItems(path))
    if (item.path == path && item.actionID != kInvalidActionID) return HostMenuActivity::ChooseItem(item.actionID);
  // An item added under its menu's path shows its action's name there
  // ("Main:Quzara:Route article" holding "Job B" is chosen as
  // "Main:Quzara:Route article:Job B").
  const std::string text = path.GetUTF8String();
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return kFalse;
  const PMString menu(text.substr(0, colon).c_str(), PMString::kDontTranslateDuringCall);
  const std::string name = text.substr(colon + 1);
  for (const IMenuManager::MenuItem& item : menus->GetMenuItems(menu))
    if (item.path == menu && item.actionID != kInvalidActionID && actions->GetActionName(item.actionID).GetUTF8String() == name)
      return HostMenuActivity::ChooseItem(item.actionID);
  return kFalse;
}

bool16 Quit() { return ChooseMenuItem(PMString("Main:File:Quit")); }
bool16 Copy() { return ChooseMenuItem(PMString("Main:Edit:Copy")); }
bool16 Paste() { return ChooseMenuItem(PMString("Main:Edit:Paste")); }

}  // namespace HostUIUser

// --- list boxes ---
#include "IListBoxController.h"
#include "IViewListBoxControlData.h"

namespace HostUIUser {
bool16 ChooseListRow(WidgetID listBoxID, int32 index, IControlView* where) {
  IControlView* view = Reachable(listBoxID, where, WidgetKind::kListBox);
  InterfacePtr<IListBoxController> selection(view, IID_ILISTBOXCONTROLLER);
  InterfacePtr<IViewListBoxControlData> rows(view, IID_IVIEWLISTBOXCONTROLDATA);
  if (!selection || !rows || index < -1 || index >= rows->Length()) return kFalse;
  selection->Select(index, kTrue, kTrue);
  return kTrue;
}
}  // namespace HostUIUser

// --- a palette's menu button and the keyboard focus ---
#include "IPanelMgr.h"

namespace HostUIUser {

bool16 PressPanelMenuButton(WidgetID panelWidgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelShown(panelWidgetID) || panels->GetPanelMenuPath(panelWidgetID).IsEmpty())
    return kFalse;
  panels->PopUpPanelMenu(panelWidgetID);
  return kTrue;
}

WidgetID FocusedWidgetID() {
  IControlView* focus = HostUI::GetFocus();
  return focus ? focus->GetWidgetID() : WidgetID(0);
}

}  // namespace HostUIUser

// --- a tree's sideways scroll bar ---
namespace HostUIUser {

bool16 ScrollTreeSideways(WidgetID treeID, int32 left, IControlView* where) {
  IControlView* view = Reachable(treeID, where, WidgetKind::kTreeView);
  InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
  if (!rows) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend(); backend && backend->UserScrollTreeSideways(view, left)) return kTrue;
  rows->ScrollHorizontallyTo(left);
  return kTrue;
}

}  // namespace HostUIUser

// --- a palette resized by a person ---
namespace HostUIUser {

bool16 ResizePalette(WidgetID panelWidgetID, const PMPoint& size, PMPoint* took) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  IControlView* panel = panels && panels->IsPanelShown(panelWidgetID) ? panels->GetPanelFromWidgetID(panelWidgetID) : nullptr;
  if (!panel) return kFalse;
  HostUIBackend* backend = HostUI::GetBackend();
  if (!backend || !backend->UserResizePalette(panel, size)) HostWidgets::UserResize(panel, size);
  if (took) *took = PMPoint(panel->GetFrame().Width(), panel->GetFrame().Height());
  return kTrue;
}

}  // namespace HostUIUser

// --- a drag out of the application onto the desktop ---
namespace HostUIUser {

bool16 DragToDesktop(IControlView* source) {
  if (!UserCanReach(source) || !HostDragDrop::BeginDrag(source)) return kFalse;
  // Out over the application's edge: over none of its widgets.
  HostDragDrop::DragOver(nullptr);
  return HostDragDrop::DropOnDesktop();
}

}  // namespace HostUIUser

// --- pictures of one part of a panel or dialog ---
namespace HostUIUser {

bool16 ScreenshotPart(IControlView* view, const std::string& pngPath) {
  HostUIBackend* backend = HostUI::GetBackend();
  return backend && view ? backend->ScreenshotPart(view, pngPath) : kFalse;
}

}  // namespace HostUIUser

// --- the rows a person sees in a tree ---
namespace HostUIUser {

std::vector<NodeID> ShownTreeRows(WidgetID treeID, IControlView* where) {
  std::vector<NodeID> nodes;
  IControlView* view = Reachable(treeID, where, WidgetKind::kTreeView);
  InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
  if (!rows) return nodes;
  if (HostUIBackend* backend = HostUI::GetBackend(); backend && backend->ShownTreeRows(view, &nodes)) return nodes;
  nodes.clear();
  for (int32 row = 0, count = rows->GetShownRowCount(); row < count; ++row) nodes.push_back(rows->GetNodeAtRow(row));
  return nodes;
}

}  // namespace HostUIUser

// --- typing into a story ---
namespace HostUIUser {

bool16 TypeText(const PMString& text) {
  if (text.IsEmpty() || HostSelection::GetKind() != HostSelection::Kind::kText) return kFalse;
  const UIDRef story = HostSelection::GetTextStory();
  const int32 after = HostSelection::GetTextRange().End() + static_cast<int32>(text.GetUTF16().size());
  HostUIBackend* backend = HostUI::GetBackend();
  if (!backend || !backend->UserTypeText(FrontLayout(), text)) HostTextEditing::TypeText(text);
  return HostSelection::GetTextStory() == story && HostSelection::GetTextRange() == RangeData(after, after) ? kTrue
                                                                                                          : kFalse;
}

bool16 PressLayoutKey(VirtualKey key) {
  if ((key != kVirtualBackspaceKey && key != kVirtualDeleteKey) || HostSelection::GetKind() != HostSelection::Kind::kText)
    return kFalse;
  const UIDRef story = HostSelection::GetTextStory();
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  if (!text) return kFalse;
  const PMString before = text->GetText();
  HostUIBackend* backend = HostUI::GetBackend();
  if (!backend || !backend->UserPressLayoutKey(FrontLayout(), key)) {
    if (key == kVirtualBackspaceKey) HostTextEditing::DeleteBackward();
    else HostTextEditing::DeleteForward();
  }
  return text->GetText() != before ? kTrue : kFalse;
}

}  // namespace HostUIUser
