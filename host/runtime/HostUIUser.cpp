// The scripted user: a person's hand on the host's windows for tests and
// scripts, and the record of every dialog opened.
#include <deque>
#include <functional>
#include <mutex>

#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

std::deque<HostUIUser::Turn>& Turns() {
  static std::deque<HostUIUser::Turn> turns;
  return turns;
}
// A deque: records are reached by index while later ones are added.
std::deque<HostUIUser::DialogRecord>& Records() {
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

void TellSubject(IControlView* view, ClassID change, PMIID protocol) {
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject) subject->Change(change, protocol, nullptr);
}

}  // namespace

namespace HostUIUser {

bool16 SetText(WidgetID widgetID, const PMString& text, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kEditBox);
  if (!view) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserSetText(view, text);
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  PMString typed = text;
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  data->SetString(typed, kTrue, kTrue);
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
  InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
  if (!view || !strings || index < 0 || index >= strings->Length()) return kFalse;
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserChoose(view, index);
  InterfacePtr<IDropDownListController> choice(view, IID_IDROPDOWNLISTCONTROLLER);
  choice->Select(index, kTrue, kTrue);
  return kTrue;
}

bool16 Choose(WidgetID widgetID, const PMString& text, IControlView* where) {
  IControlView* view = Reachable(widgetID, where, WidgetKind::kDropDown);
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
  if (HostUIBackend* backend = HostUI::GetBackend()) return backend->UserPress(view);
  HostUI::UserPressed(view);
  return kTrue;
}

bool16 PressOK() { return Press(kOKButtonWidgetID); }
bool16 PressCancel() { return Press(kCancelButtonWidgetID); }

void QueueTurn(const Turn& turn) { Turns().push_back(turn); }
int32 CountQueuedTurns() { return static_cast<int32>(Turns().size()); }

std::vector<DialogRecord> GetRecord() { return {Records().begin(), Records().end()}; }
void ClearRecord() {
  gFirstRecordNumber += Records().size();
  Records().clear();
}
void Reset() {
  Turns().clear();
  ClearRecord();
}

std::string Dump(IControlView* where) { return HostWidgets::Dump(where ? where : Frontmost()); }

bool16 Screenshot(const std::string& pngPath, IControlView* where) {
  HostUIBackend* backend = HostUI::GetBackend();
  if (!where) where = Frontmost();
  return backend && where ? backend->Screenshot(where, pngPath) : kFalse;
}

}  // namespace HostUIUser

namespace HostUIInternal {

bool16 TakeTurn(int32, HostUIUser::Turn* turn) {
  if (Turns().empty()) return kFalse;
  *turn = Turns().front();
  Turns().pop_front();
  return kTrue;
}

size_t RecordOpened(const HostUIUser::DialogRecord& record) {
  Records().push_back(record);
  return gFirstRecordNumber + Records().size() - 1;
}

HostUIUser::DialogRecord* RecordAt(size_t index) {
  if (index < gFirstRecordNumber || index - gFirstRecordNumber >= Records().size()) return nullptr;
  return &Records()[index - gFirstRecordNumber];
}

}  // namespace HostUIInternal

// --- the application shell ---
#include "HostCommands.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "HostShell.h"
#include "HostTools.h"
#include "IActionManager.h"
#include "IDocumentList.h"

namespace {
UIDRef FrontLayout() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef front = docs ? docs->GetFrontDoc() : kInvalidUIDRef;
  return HostLayoutView::HasView(front) ? front : kInvalidUIDRef;
}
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
    if (item.path == path && item.actionID != kInvalidActionID) return actions->PerformAction(item.actionID);
  return kFalse;
}

bool16 Quit() { return ChooseMenuItem(PMString("Main:File:Quit")); }
bool16 Copy() { return ChooseMenuItem(PMString("Main:Edit:Copy")); }
bool16 Paste() { return ChooseMenuItem(PMString("Main:Edit:Paste")); }

}  // namespace HostUIUser
