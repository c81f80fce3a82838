// Selectable dialogs: the switcher that loads panels from their creators
// and shows one at a time, the observer that switches on a chosen row, the
// list of panels as a tree of rows, and the host's preferences dialog.
#include "SelectableDialogs.h"

#include <algorithm>
#include <functional>
#include <map>

#include "CTreeViewWidgetMgr.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "IStringListControlData.h"
#include "IDropDownListController.h"
#include "ITextControlData.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewController.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "ListTreeViewAdapter.h"
#include "UIInternal.h"

namespace {

// Keyed by plug-in and resource ID together. RegisterOrderedPanels fills it and
// CDialogCreator::GetOrderedPanelIDs reads it; there is no lock.
std::map<std::pair<PluginID, int32>, K2Vector<ClassID>>& OrderedPanels() {
  static std::map<std::pair<PluginID, int32>, K2Vector<ClassID>> lists;
  return lists;
}

// The plug-in whose ID range holds a class.
PluginID PlugInOf(ClassID cls) { return cls.Get() & 0xFFFFFF00u; }

// Climbs parent by parent until a widget has none. The result is null where the widget has no
// view, and it carries no reference for the caller.
IControlView* RootOf(const IPMUnknown* widget) {
  InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
  IControlView* root = view.get();
  for (IControlView* up = root ? HostWidgets::GetParentWidget(root) : nullptr; up; up = HostWidgets::GetParentWidget(up))
    root = up;
  return root;
}

// Visits a view before its children, in child order, which is what makes FindSwitcher return the
// outermost match first. A view without panel data ends the descent.
void Walk(IControlView* view, const std::function<void(IControlView*)>& visit) {
  if (!view) return;
  visit(view);
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  for (int32 i = 0; panel && i < panel->Length(); ++i) Walk(panel->GetWidget(i), visit);
}

PMString PanelName(IControlView* panel) {
  InterfacePtr<ITextControlData> text(panel, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

}  // namespace

// --- creators -------------------------------------------------------------

PluginID CPanelCreator::GetPanelPluginID() const { return PlugInOf(GetBossClass(this)); }

// The list is found only if it was registered under this creator's own plug-in and the resource ID
// it reports. An empty result counts as no preference in LoadDialogPanels.
K2Vector<ClassID> CDialogCreator::GetOrderedPanelIDs() const {
  const auto found = OrderedPanels().find({PlugInOf(GetBossClass(this)), GetOrderedPanelsRsrcID()});
  return found == OrderedPanels().end() ? K2Vector<ClassID>() : found->second;
}

// --- the switcher -----------------------------------------------------------

void CSelectableDialogSwitcher::SetSwitchWidgets(WidgetID groupPanel, WidgetID selectionList, WidgetID titleText) {
  // Needed before the panels load, because loading looks up the group and the list by these IDs.
  group_ = groupPanel;
  list_ = selectionList;
  title_ = titleText;
}

IControlView* CSelectableDialogSwitcher::FindDialogWidget(WidgetID widgetID) const {
  // The search starts at the top of the dialog, so the widget may lie anywhere in it, not just
  // below the switcher.
  IControlView* root = RootOf(this);
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  if (root && root->GetWidgetID() == widgetID) return root;
  return panel ? panel->FindWidget(widgetID) : nullptr;
}

// Makes a view for each panel creator of the service, sorts the views, then puts them hidden into
// the group and names them in the list. It runs once per switcher; the service ID and the switch
// widgets must be set by then.
void CSelectableDialogSwitcher::LoadDialogPanels() {
  if (loaded_) return;
  // Set before the work starts: filling a tree list can make its adapter ask GetNumDialogPanels,
  // which comes back here and must return at once. It also stays set when nothing could be loaded,
  // so there is no second try.
  loaded_ = true;
  InterfacePtr<IServiceRegistry> registry(QueryHostApplication<IServiceRegistry>());
  if (!registry) return;
  // Pairs a view with its creator's class, as the order lists name creators and not views.
  struct Made {
    ClassID creatorClass;
    InterfacePtr<IControlView> view;
  };
  std::vector<Made> made;
  const int32 count = registry->GetServiceProviderCount(serviceID_);
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(serviceID_, i));
    InterfacePtr<IPanelCreator> creator(provider.get(), IID_IPANELCREATOR);
    // Other services may be registered under the same ID without being panel creators; they are
    // passed over.
    if (!creator) continue;
    InterfacePtr<IControlView> view(HostWidgets::CreateViewFromResource(creator->GetPanelPluginID(), creator->GetPanelRsrcID()));
    // A creator whose resource is missing adds no panel; the others still do.
    if (view) made.push_back({GetBossClass(provider.get()), view});
  }
  // The order a dialog creator gives, where one names these panels; the
  // others after them in the order they were declared.
  K2Vector<ClassID> order;
  // The first dialog creator whose list names at least one of the loaded panels sets the whole
  // order. Lists that match none belong to other dialogs and are skipped.
  const int32 creators = registry->GetServiceProviderCount(kDialogCreatorService);
  for (int32 i = 0; i < creators && order.empty(); ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kDialogCreatorService, i));
    InterfacePtr<IDialogCreator> dialogCreator(provider.get(), IID_IDIALOGCREATOR);
    if (!dialogCreator) continue;
    const K2Vector<ClassID> ids = dialogCreator->GetOrderedPanelIDs();
    for (const Made& m : made)
      if (std::find(ids.begin(), ids.end(), m.creatorClass) != ids.end()) {
        order = ids;
        break;
      }
  }
  // Gives a panel its place in the order, or order.size() when it is not named. With the order B,
  // A and the panels made as A, C, B the ranks are 1, 2, 0, and the result is B, A, C.
  auto rank = [&order](ClassID cls) {
    const auto at = std::find(order.begin(), order.end(), cls);
    return at == order.end() ? order.size() : static_cast<size_t>(at - order.begin());
  };
  // Must be stable: unnamed panels all share one rank and keep the order of their declaration only
  // that way.
  std::stable_sort(made.begin(), made.end(), [&](const Made& a, const Made& b) { return rank(a.creatorClass) < rank(b.creatorClass); });

  InterfacePtr<IPanelControlData> group(FindDialogWidget(group_), IID_IPANELCONTROLDATA);
  // Empties the list first, so that its rows and panels_ start out together and one index serves
  // for both.
  SelectionWidgetClear(kFalse, kFalse);
  for (Made& m : made) {
    // Each panel starts hidden; SwitchDialogPanel shows the chosen one and hides just the one
    // before it.
    m.view->Hide();
    if (group) group->AddWidget(m.view.get(), -1, kFalse);
    // Comes before the list is told, because a tree list counts its rows from panels_ and would
    // otherwise miss this panel.
    panels_.push_back({m.view, m.view->GetWidgetID()});
    SelectionWidgetAddString(PanelName(m.view.get()), -1, kFalse, kFalse);
  }
}

int32 CSelectableDialogSwitcher::GetNumDialogPanels() {
  LoadDialogPanels();
  return static_cast<int32>(panels_.size());
}

void CSelectableDialogSwitcher::SwitchDialogPanel(int32 index, bool16 selectRow, bool16 notify) {
  LoadDialogPanels();
  // With three panels only 0 to 2 are accepted. Choosing the current panel again does nothing,
  // which also ends the round trip when selecting a row notifies the observer.
  if (index < 0 || index >= static_cast<int32>(panels_.size()) || index == current_) return;
  // A negative index stands for no panel shown yet, so there is nothing to hide.
  if (current_ >= 0) panels_[static_cast<size_t>(current_)].view->Hide();
  // Updated before the row is selected below; a notification that leads back here then finds the
  // index unchanged.
  current_ = index;
  IControlView* shown = panels_[static_cast<size_t>(index)].view.get();
  shown->Show(kTrue);
  if (InterfacePtr<ITextControlData> title(FindDialogWidget(title_), IID_ITEXTCONTROLDATA); title)
    title->SetString(PanelName(shown), kTrue, kFalse);
  // The observer passes kFalse, since there the list made the choice itself; callers that switch
  // from code pass kTrue to bring the list along.
  if (selectRow) SelectionWidgetSelect(index, kTrue, notify);
}

// An ID that no panel has leaves the current panel in place. The row is selected without
// notifying.
void CSelectableDialogSwitcher::SwitchDialogPanelByID(WidgetID panelWidgetID) {
  const int32 index = GetPanelIndex(panelWidgetID);
  if (index >= 0) SwitchDialogPanel(index, kTrue, kFalse);
}

// Returns 0 for an index out of range.
WidgetID CSelectableDialogSwitcher::GetPanelWidgetID(int32 index) {
  LoadDialogPanels();
  return index >= 0 && index < static_cast<int32>(panels_.size()) ? panels_[static_cast<size_t>(index)].widgetID : 0;
}

// The first match wins if two panels share an ID; -1 means none has it.
int32 CSelectableDialogSwitcher::GetPanelIndex(WidgetID panelWidgetID) {
  LoadDialogPanels();
  for (size_t i = 0; i < panels_.size(); ++i)
    if (panels_[i].widgetID == panelWidgetID) return static_cast<int32>(i);
  return -1;
}

// The pointer is borrowed from panels_, which holds the reference; null for an index out of range.
IControlView* CSelectableDialogSwitcher::GetDialogPanel(int32 index) {
  LoadDialogPanels();
  return index >= 0 && index < static_cast<int32>(panels_.size()) ? panels_[static_cast<size_t>(index)].view.get() : nullptr;
}

// The selection list is a list of strings (a drop-down, say) or a tree view
// of rows over a ListTreeViewAdapter, which asks the switcher for its rows.
void CSelectableDialogSwitcher::SelectionWidgetAddString(const PMString& name, int32 index, bool16 invalidate, bool16 notify) {
  IControlView* list = FindDialogWidget(list_);
  if (InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA); strings) {
    strings->AddString(name, index, invalidate, notify);
  } else if (InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR); rows) {
    // A tree keeps no strings: its row count comes from GetNumDialogPanels and its texts from
    // SelectionWidgetGetString. So the name and index are not passed on, and the tree is only told
    // that its rows changed.
    rows->ChangeRoot(kFalse);
  }
}

// Clears the list widget only. The loaded panels stay in panels_ and in the group.
void CSelectableDialogSwitcher::SelectionWidgetClear(bool16 invalidate, bool16 notify) {
  IControlView* list = FindDialogWidget(list_);
  if (InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA); strings) {
    strings->Clear(invalidate, notify);
  } else if (InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR); rows) {
    rows->ClearTree(notify);
    rows->ChangeRoot(kFalse);
  }
}

PMString CSelectableDialogSwitcher::SelectionWidgetGetString(int32 index) {
  if (InterfacePtr<IStringListControlData> strings(FindDialogWidget(list_), IID_ISTRINGLISTCONTROLDATA); strings)
    return strings->GetString(index);
  // Without a string list the text is read from the panel itself, loading the panels if need be;
  // an index out of range gives an empty string.
  IControlView* panel = GetDialogPanel(index);
  return panel ? PanelName(panel) : PMString();
}

int32 CSelectableDialogSwitcher::SelectionWidgetLength() {
  if (InterfacePtr<IStringListControlData> strings(FindDialogWidget(list_), IID_ISTRINGLISTCONTROLDATA); strings)
    return strings->Length();
  // Unlike GetNumDialogPanels this does not load anything, so it gives 0 before the panels are
  // loaded.
  return static_cast<int32>(panels_.size());
}

void CSelectableDialogSwitcher::SelectionWidgetRemoveString(int32 index, bool16 invalidate, bool16 notify) {
  IControlView* list = FindDialogWidget(list_);
  if (InterfacePtr<IStringListControlData> strings(list, IID_ISTRINGLISTCONTROLDATA); strings)
    strings->RemoveString(index, invalidate, notify);
  else if (InterfacePtr<ITreeViewMgr> rows(list, IID_ITREEVIEWMGR); rows)
    rows->ChangeRoot(kFalse);
}

// The second argument is ignored; selecting is all this can do.
void CSelectableDialogSwitcher::SelectionWidgetSelect(int32 index, bool16, bool16 notify) {
  IControlView* list = FindDialogWidget(list_);
  if (InterfacePtr<IDropDownListController> choice(list, IID_IDROPDOWNLISTCONTROLLER); choice) {
    choice->Select(index, kTrue, notify);
  } else if (InterfacePtr<ITreeViewController> selection(list, IID_ITREEVIEWCONTROLLER); selection) {
    // Deselects without notifying, so observers do not see a moment with no row chosen. The node
    // then selected is the panel index itself, which GetSelectedPanelIndex reads back.
    selection->DeselectAll(kFalse);
    selection->Select(IntNodeID::Create(index), notify);
  }
}

// --- the observer -----------------------------------------------------------

ISelectableDialogSwitcher* CSelectableDialogObserver::GetSwitcher() const {
  // The search goes down from the observer's own widget, so the observer must sit on the
  // switcher's widget or above it. In the preferences dialog both are on the root.
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  return HostSelectableDialogs::FindSwitcher(panel.get());
}

void CSelectableDialogObserver::AutoAttach() {
  CDialogObserver::AutoAttach();
  // Attaches for both kinds of list controller, as the list may be a tree or a drop-down.
  AttachToWidget(kSelectableDialogListWidgetID, IID_ITREEVIEWCONTROLLER);
  AttachToWidget(kSelectableDialogListWidgetID, IID_IDROPDOWNLISTCONTROLLER);
}

void CSelectableDialogObserver::AutoDetach() { CDialogObserver::AutoDetach(); }

// Falls back to 0, the first panel, when there is no list or no row is chosen. A drop-down's
// negative index becomes 0 too; in a tree the first selected row counts.
int32 CSelectableDialogObserver::GetSelectedPanelIndex() {
  InterfacePtr<IPanelControlData> panel(GetPanelControlData(), IID_IPANELCONTROLDATA);
  IControlView* list = panel ? panel->FindWidget(kSelectableDialogListWidgetID) : nullptr;
  if (InterfacePtr<IDropDownListController> choice(list, IID_IDROPDOWNLISTCONTROLLER); choice)
    return std::max(0, choice->GetSelected());
  InterfacePtr<ITreeViewController> selection(list, IID_ITREEVIEWCONTROLLER);
  if (!selection) return 0;
  const NodeIDList rows = selection->GetSelectedItems();
  const auto* first = rows.empty() ? nullptr : NodeIDCast<IntNodeID>(rows.front());
  return first ? first->Get() : 0;
}

void CSelectableDialogObserver::Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) {
  // The base class sees each change first, including those of other widgets, which the next check
  // turns away.
  CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  if (WidgetOf(theSubject) != kSelectableDialogListWidgetID) return;
  if (theChange != kListSelectionChangedMessage && theChange != kPopupChangeStateMessage) return;
  // The row chosen shows its panel; the list already shows the choice.
  if (ISelectableDialogSwitcher* switcher = GetSwitcher()) switcher->SwitchDialogPanel(GetSelectedPanelIndex(), kFalse, kFalse);
}

namespace {

// --- the host's own parts of a selectable dialog ---------------------------

class HostSwitcher : public CSelectableDialogSwitcher {
 public:
  using CSelectableDialogSwitcher::CSelectableDialogSwitcher;
};
// Ties the class to the implementation ID by which the boss table below names it.
CREATE_PMINTERFACE(HostSwitcher, kSelectableDialogSwitcherImpl)

class HostSelectableObserver : public CSelectableDialogObserver {
 public:
  using CSelectableDialogObserver::CSelectableDialogObserver;
};
CREATE_PMINTERFACE(HostSelectableObserver, kSelectableDialogObserverImpl)

// The panel list's rows: one per panel of the dialog's switcher.
class HostPanelListAdapter : public ListTreeViewAdapter {
 public:
  using ListTreeViewAdapter::ListTreeViewAdapter;
  int32 GetNumListItems() const override {
    InterfacePtr<IControlView> list(this, IID_ICONTROLVIEW);
    // The list lies below the widget that carries the switcher, so the search has to start from
    // the root. A list outside such a dialog has no rows.
    ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(RootOf(list.get()));
    // May be the first call to load the panels; LoadDialogPanels guards against coming back here
    // while it runs.
    return switcher ? switcher->GetNumDialogPanels() : 0;
  }
};
CREATE_PMINTERFACE(HostPanelListAdapter, kListTreeViewAdapterImpl)

constexpr PluginID kHostRsrcPlugIn = 0x000600;
// Declared ahead because RegisterStyles needs it and the definition uses the boss IDs below.
void DeclareHostResources();
constexpr int32 kPanelListRowRsrcID = 3101;
// The same numbers appear as widget IDs in DeclareHostResources. They do not clash: these go into
// a widget's boss field, those into its ID.
constexpr ClassID kPreferencesDialogBoss{0x0662};
constexpr ClassID kPanelListBoss{0x0663};

class HostPanelListRows : public CTreeViewWidgetMgr {
 public:
  explicit HostPanelListRows(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
  void RegisterStyles() override {
    // The row style names a resource, which must be registered before the style is. Repeating the
    // call is cheap.
    DeclareHostResources();
    RegisterStyleWidget(0, kPanelListRowRsrcID, kHostRsrcPlugIn);
  }
  // The panels form a flat list, so no row is indented.
  PMReal GetIndentForNode(const NodeID&) const override { return 0; }
  bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* row, int32) const override {
    InterfacePtr<IControlView> list(this, IID_ICONTROLVIEW);
    ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(RootOf(list.get()));
    const auto* item = NodeIDCast<IntNodeID>(node);
    // A node is a panel's index. Its text goes through SelectionWidgetGetString, which reads the
    // panel's name here because a tree has no string list.
    if (switcher && item) SetNodeName(row, HostUI::ShownText(switcher->SelectionWidgetGetString(item->Get())));
    return kTrue;
  }
};
CREATE_PMINTERFACE(HostPanelListRows, kSelectableListWidgetMgrImpl)

const bool gSelectableDialogBosses = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  // The dialog's boss joins observer and switcher on one widget, so the observer finds its
  // switcher at the first step. The list's boss adds the tree's parts, among them the adapter and
  // the row manager defined above.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kPreferencesDialogBoss,
                "kPreferencesDialogBoss",
                {view, subject, panel, parent, {IID_IOBSERVER, kSelectableDialogObserverImpl},
                 {IID_ISELECTABLEDIALOGSWITCHER, kSelectableDialogSwitcherImpl}}},
               {kPanelListBoss,
                "kPanelListBoss",
                {view, subject, panel, parent, {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
                 {IID_ITREEVIEWMGR, kTreeViewMgrImpl}, {IID_ITREEVIEWHIERARCHYADAPTER, kListTreeViewAdapterImpl},
                 {IID_ITREEVIEWWIDGETMGR, kSelectableListWidgetMgrImpl}}}});
  return true;
}();

void DeclareHostResources() {
  using HostWidgets::Widget;
  // Both resources are registered in one call, so finding the dialog means the row is there as
  // well.
  if (HostWidgets::FindViewResource(kHostRsrcPlugIn, HostSelectableDialogs::kPreferencesDialogRsrcID)) return;
  ViewResource dialog;
  dialog.plugInID = kHostRsrcPlugIn;
  dialog.rsrcID = HostSelectableDialogs::kPreferencesDialogRsrcID;
  dialog.title = PMString("Preferences");
  dialog.title.SetTranslatable(kFalse);
  // The root holds the body and the buttons. The body sets the list beside a panel with the title
  // and the group. Inner parts are completed before they go into their parent.
  dialog.root = Widget(WidgetKind::kPanel, 0x0660);
  dialog.root.boss = kPreferencesDialogBoss;
  WidgetSpec list = Widget(WidgetKind::kTreeView, kSelectableDialogListWidgetID);
  // This boss gives the widget its tree interfaces, which the switcher looks for when the list has
  // no strings.
  list.boss = kPanelListBoss;
  list.frame = PMRect(0, 0, 160, 320);
  WidgetSpec right = Widget(WidgetKind::kPanel, 0x0661);
  WidgetSpec title = Widget(WidgetKind::kStaticText, kSelectableDialogTitleWidgetID);
  // Left without children: LoadDialogPanels adds the creators' panels here by this ID.
  WidgetSpec group = Widget(WidgetKind::kPanel, kSelectableDialogGroupWidgetID);
  right.children = {title, group};
  WidgetSpec body = Widget(WidgetKind::kPanel, 0x0662);
  body.horizontal = kTrue;
  body.children = {list, right};
  WidgetSpec buttons = Widget(WidgetKind::kPanel, 0x0663);
  buttons.horizontal = kTrue;
  buttons.children = {Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel"),
                      Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK")};
  dialog.root.children = {body, buttons};
  HostWidgets::RegisterViewResource(dialog);

  ViewResource row;
  row.plugInID = kHostRsrcPlugIn;
  row.rsrcID = kPanelListRowRsrcID;
  row.root = Widget(WidgetKind::kPanel, 0x0664);
  row.root.boss = kTreeNodeWidgetBoss;
  // As wide as the list's frame. At 20 high, 16 rows fill the list's 320.
  row.root.frame = PMRect(0, 0, 160, 20);
  // The name has the row's frame: a row is drawn part by part where its parts
  // lie, and a name of no size would show a row with no name.
  WidgetSpec name = Widget(WidgetKind::kStaticText, kTreeNodeNameWidgetID);
  // Starts 4 in from the row's left edge and ends with the row at 160.
  name.frame = PMRect(4, 0, 160, 20);
  row.root.children = {name};
  HostWidgets::RegisterViewResource(row);
}

}  // namespace

namespace HostSelectableDialogs {

void RegisterOrderedPanels(PluginID plugInID, int32 rsrcID, const K2Vector<ClassID>& panelCreators) {
  // A second registration under the same plug-in and resource ID replaces the first. It affects
  // only dialogs whose panels have not been loaded yet.
  OrderedPanels()[{plugInID, rsrcID}] = panelCreators;
}

ISelectableDialogSwitcher* FindSwitcher(IControlView* dialogPanel) {
  ISelectableDialogSwitcher* found = nullptr;
  Walk(dialogPanel, [&found](IControlView* view) {
    // Walk has no way to stop early, so the views after the first match are still visited but
    // ignored.
    if (found) return;
    InterfacePtr<ISelectableDialogSwitcher> switcher(view, IID_ISELECTABLEDIALOGSWITCHER);
    found = switcher.get();  // borrowed: the widget's boss keeps it
  });
  return found;
}

// Loads the panels if that has not happened yet and returns them in list order. The pointers are
// borrowed from the switcher; without one the result is empty.
std::vector<IControlView*> LoadedPanels(IControlView* dialogPanel) {
  std::vector<IControlView*> panels;
  ISelectableDialogSwitcher* switcher = FindSwitcher(dialogPanel);
  for (int32 i = 0, n = switcher ? switcher->GetNumDialogPanels() : 0; i < n; ++i)
    if (IControlView* panel = switcher->GetDialogPanel(i)) panels.push_back(panel);
  return panels;
}

IDialog::Result ShowPreferences(WidgetID panelWidgetID) {
  // The dialog manager makes the dialog from this resource, so it has to be registered first.
  DeclareHostResources();
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  if (!mgr) return IDialog::kNotClosed;
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kHostRsrcPlugIn, 0x56494557, kPreferencesDialogRsrcID}));
  if (!dialog) return IDialog::kNotClosed;
  ISelectableDialogSwitcher* switcher = FindSwitcher(dialog->GetDialogPanel());
  // The service ID and the widgets come before loading, which uses them and runs only once;
  // setting them later would leave the dialog without its panels.
  switcher->SetDialogServiceID(kPreferencesPanelService);
  switcher->SetSwitchWidgets(kSelectableDialogGroupWidgetID, kSelectableDialogListWidgetID, kSelectableDialogTitleWidgetID);
  switcher->LoadDialogPanels();
  const int32 index = switcher->GetPanelIndex(panelWidgetID);
  // An unknown ID gives -1 and so opens the first panel. With no panels at all, SwitchDialogPanel
  // rejects 0 and nothing is shown in the group.
  switcher->SwitchDialogPanel(index >= 0 ? index : 0, kTrue, kFalse);
  // Opened only after a panel is chosen, so the dialog comes up with its page and row in place.
  // The result is read once Open returns.
  dialog->Open();
  return dialog->GetResult();
}

}  // namespace HostSelectableDialogs
