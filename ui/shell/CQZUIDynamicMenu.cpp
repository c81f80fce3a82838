// The jobs panels' column menu (see QZUIColumnMenu.h).
#include "QZUIColumnMenu.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IActionManager.h"
#include "IColumnHeaderData.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IStringData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Builds the menu that shows and hides the job grid's columns, and carries out the choice. Install
// registers the heading and its dynamic menu. On each rebuild CQZUIDynamicMenu removes the items
// noted in its boss's ID list, then adds one for each column that may be hidden and stores the new
// action ID with the column. The action component later finds the column by that ID, so states and
// clicks depend on the last rebuild.
const char kArea[] = "KBSCE Other";
// The column name the jobs palette keeps on each header column.

IControlView* PanelRoot(IPMUnknown* widget) {
  // Climbs to the topmost view. The bare pointer returned carries no reference, and a null widget
  // gives null.
  InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
  IControlView* root = view.get();
  while (root && HostWidgets::GetParentWidget(root)) root = HostWidgets::GetParentWidget(root);
  return root;
}

}  // namespace

namespace QZColumnMenu {

void Install() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  // An action that is already registered means Install has run, so a repeated call adds no second
  // heading.
  if (!actions || !menus || actions->IsValidAction(kQZUIColumnMenuActionID)) return;
  PMString title("0x1aa100kQZUIColumnMenuTitleKey");
  actions->AddAction(kQZUIDynamicMenuBoss, kQZUIColumnMenuActionID, title, PMString(kArea), 0, 1, 0, 0);
  // The kDynamicMenu flag is what makes the host ask for RebuildMenu when the menu is about to be
  // shown.
  menus->AddMenuItem(kQZUIColumnMenuActionID, PMString(kQZUIColumnMenuPath) + PMString(":Columns"), PMReal(0.0),
                     IMenuManager::kDynamicMenu);
}

// Looks at the widget first, then at its parents, and last at the workspace, which also serves a
// call without a widget. RebuildMenu and the action component both use this search, so for the
// same widget they meet the same column data.
InterfacePtr<IQZJobGridColumnInfo> FindColumnInfo(IPMUnknown* widget) {
  if (widget) {
    // The widget itself may be the panel (a menu asked from the panel).
    InterfacePtr<IQZJobGridColumnInfo> own(widget, PMIID(IQZJobGridColumnInfo::kDefaultIID));
    if (own) return own;
    InterfacePtr<IQZJobGridColumnInfo> parent(static_cast<IQZJobGridColumnInfo*>(
        HostWidgets::QueryParentFor(widget, PMIID(IQZJobGridColumnInfo::kDefaultIID))));
    if (parent) return parent;
  }
  return QueryWorkspaceData<IQZJobGridColumnInfo>(PMIID(IQZJobGridColumnInfo::kDefaultIID));
}

void RemoveDynamicMenus(IActionManager* actions, IMenuManager* menus, IQZUIDynamicMenuActions* added) {
  if (!actions || !menus || !added) return;
  const int32 count = added->Length();
  // Relies on the IDs running without gaps from the first one: with three items it goes from first
  // + 2 down to first. An empty list starts below the first ID and the loop does not run.
  for (ActionID id = kQZUIColumnMenuFirstActionID - 1 + count; id >= kQZUIColumnMenuFirstActionID; --id) {
    if (!added->Contains(id)) break;
    added->Remove(id);
    menus->RemoveActionMenuItems(id);
    if (actions->IsValidAction(id)) actions->RemoveAction(id);
  }
}

// Expects the list to have been emptied by RemoveDynamicMenus, because numbering starts again at
// the first ID.
void AddDynamicMenus(IActionManager* actions, IMenuManager* menus, IQZJobGridColumnInfo* columns,
                     IQZUIDynamicMenuActions* added) {
  if (!actions || !menus || !columns || !added) return;
  int32 k = 0;
  for (const PMString& name : columns->GetSortedColumnNames()) {
    // A required column cannot be hidden: it gets no item.
    if (columns->IsColumnRequiredByName(name)) continue;
    // k counts only the columns that get an item. For A, B and C with B required, A gets the first
    // ID and C the one after it, leaving no gap for RemoveDynamicMenus to stop at.
    const ActionID id = kQZUIColumnMenuFirstActionID + k;
    PMString label(name);
    label.SetTranslatable(kFalse);
    actions->AddAction(kQZUIDynamicMenuBoss, id, label, PMString(kArea), 0, 1, 0, 0);
    // Positions start at 1.0, after the heading at 0.0.
    menus->AddMenuItem(id, PMString(kQZUIColumnMenuPath) + PMString(":") + label, PMReal(k + 1.0));
    // ActionState and HandleMenuActions find the column again through this ID.
    columns->SetColumnActionIDByName(name, id);
    added->Add(id);
    ++k;
  }
}

// An item whose column is visible is ticked, and one whose column is hidden is enabled without a
// tick. With no column data the action stays enabled.
int16 ActionState(IQZJobGridColumnInfo* columns, ActionID actionID) {
  if (!columns || columns->GetColumnCount() == 0) return IActionStateList::kEnabledAction;
  for (int32 i = 0; i < columns->GetColumnCount(); ++i)
    if (columns->GetColumnActionID(static_cast<uint32>(i)) == actionID)
      return columns->IsColumnVisibleForActionID(actionID)
                 ? int16(IActionStateList::kEnabledAction | IActionStateList::kSelectedAction)
                 : int16(IActionStateList::kEnabledAction);
  // The menu's own item is its heading.
  return actionID == kQZUIColumnMenuActionID ? int16(IActionStateList::kDisabled_Unselected)
                                             : int16(IActionStateList::kEnabledAction);
}

// Falls back to 0, the first column, when the panel, its header or a column under the mouse cannot
// be found, so the caller never gets a negative index.
int32 FindColumnIndex(const PMPoint& mousePoint, IPMUnknown* widget) {
  InterfacePtr<IPanelControlData> panel(PanelRoot(widget), IID_IPANELCONTROLDATA);
  IControlView* header = panel ? panel->FindWidget(kQZUIJobsColumnHeaderWidgetID, 9999) : nullptr;
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  if (!data) return 0;
  const int32 column = data->GetColumnAt(mousePoint);
  return column < 0 ? 0 : column;
}

void HandleMenuActions(IQZJobGridColumnInfo* columns, IPMUnknown* widget, const PMPoint& mousePoint,
                       ActionID actionID) {
  if (!columns) return;
  PMString clicked;
  // A header column that carries its own name is taken at its word; otherwise the name is worked
  // out from the mouse position among the visible columns.
  if (InterfacePtr<IStringData> name = InterfacePtr<IStringData>(widget, IID_IQZUICOLUMNNAMEDATA))
    clicked = name->Get();
  else
    clicked = columns->GetNthVisibleColumnName(static_cast<uint32>(FindColumnIndex(mousePoint, widget)));
  InterfacePtr<IJobsPanelController> controller(
      widget ? static_cast<IJobsPanelController*>(HostWidgets::QueryParentFor(widget, IID_IJOBSPANELCONTROLLER))
             : nullptr);
  // The parent search may find nothing when the menu was asked from the panel itself, so the
  // widget is tried as well.
  if (!controller && widget) controller = InterfacePtr<IJobsPanelController>(widget, IID_IJOBSPANELCONTROLLER);
  for (int32 i = 0; i < columns->GetColumnCount(); ++i) {
    if (columns->GetColumnActionID(static_cast<uint32>(i)) != actionID) continue;
    // Toggling a column can change which column the grid is sorted by. The name is kept from
    // before so that the controller is told only of a real change, and the new column then sorts
    // ascending.
    const PMString sortedBefore = columns->GetSortOrderColumnID();
    columns->ToggleColumnVisibility(static_cast<uint32>(i), clicked);
    const PMString sortedAfter = columns->GetSortOrderColumnID();
    if (!sortedAfter.IsEqual(sortedBefore, kTrue) && controller)
      controller->SetSortDirection(sortedAfter, IQZJobsModel::kSortAscending);
    return;
  }
}

}  // namespace QZColumnMenu

namespace {

// Remembers between rebuilds which action IDs the menu has added, so that the next rebuild can
// take them away.
class QZUIDynamicMenuActions : public CPMUnknown<IQZUIDynamicMenuActions> {
 public:
  using CPMUnknown<IQZUIDynamicMenuActions>::CPMUnknown;
  int32 Length() const override { return static_cast<int32>(ids_.size()); }
  bool16 Contains(ActionID id) const override { return std::find(ids_.begin(), ids_.end(), id) != ids_.end(); }
  void Add(ActionID id) override {
    // A repeated ID would make Length exceed the number of items, and RemoveDynamicMenus would
    // then start from an ID that was never added.
    if (!Contains(id)) ids_.push_back(id);
  }
  void Remove(ActionID id) override { ids_.erase(std::remove(ids_.begin(), ids_.end(), id), ids_.end()); }

 private:
  std::vector<ActionID> ids_;
};

class CQZUIDynamicMenu : public CPMUnknown<IDynamicMenu> {
 public:
  using CPMUnknown<IDynamicMenu>::CPMUnknown;
  void RebuildMenu(ActionID, IPMUnknown* widget) override {
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    InterfacePtr<IQZUIDynamicMenuActions> added(this, IID_IQZUIDYNAMICMENUACTIONS);
    if (!actions || !menus || !added) return;
    // The old items go first because the new ones reuse the same IDs. This happens without a
    // widget too, which leaves just the heading.
    QZColumnMenu::RemoveDynamicMenus(actions.get(), menus.get(), added.get());
    if (!widget) return;
    InterfacePtr<IQZJobGridColumnInfo> columns(QZColumnMenu::FindColumnInfo(widget));
    if (columns) QZColumnMenu::AddDynamicMenus(actions.get(), menus.get(), columns.get(), added.get());
  }
};

class CQZUIDynamicMenuActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown* widget) override {
    if (!list || !widget) return;
    InterfacePtr<IQZJobGridColumnInfo> columns(QZColumnMenu::FindColumnInfo(widget));
    if (!columns) return;
    for (int32 i = 0; i < list->Length(); ++i)
      list->SetNthActionState(i, QZColumnMenu::ActionState(columns.get(), list->GetNthAction(i)));
  }
  void DoAction(IActiveContext*, ActionID actionID, GSysPoint mousePoint, IPMUnknown* widget) override {
    QZUIUtils::LogInfo("CQZUIDynamicMenuActionComponent", "DoAction", PMString());
    if (!widget) return;
    // Nothing thrown while a column is toggled may pass into the host's menu handling; it is
    // logged and the action ends.
    try {
      InterfacePtr<IQZJobGridColumnInfo> columns(QZColumnMenu::FindColumnInfo(widget));
      if (columns) QZColumnMenu::HandleMenuActions(columns.get(), widget, mousePoint, actionID);
    } catch (...) {
      QZUIUtils::LogError("CQZUIDynamicMenuActionComponent", "DoAction", "Caught generic exception");
    }
  }
};

// Runs as the plug-in's static data is initialised. The ID list sits on the same boss as the
// dynamic menu, which is why RebuildMenu can query it from itself.
const bool gBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI column menu",
      {{kQZUIDynamicMenuBoss,
        "kQZUIDynamicMenuBoss",
        {{IID_IDYNAMICMENU, kQZUIDynamicMenuImpl},
         {IID_IACTIONCOMPONENT, kQZUIDynamicMenuActionComponentImpl},
         {IID_IQZUIDYNAMICMENUACTIONS, kQZUIDynamicMenuActionsImpl}}}});
  return true;
}();

}  // namespace

CREATE_PMINTERFACE(QZUIDynamicMenuActions, kQZUIDynamicMenuActionsImpl)
CREATE_PMINTERFACE(CQZUIDynamicMenu, kQZUIDynamicMenuImpl)
CREATE_PMINTERFACE(CQZUIDynamicMenuActionComponent, kQZUIDynamicMenuActionComponentImpl)
