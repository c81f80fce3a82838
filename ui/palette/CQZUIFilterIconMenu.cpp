// The filter menu of a jobs panel: a dynamic menu rebuilt from the
// workspace's filter list each time it opens, and the action component that
// checks the panel's filter and runs the chosen one in the panel.
#include <exception>

#include "CJobsPanelUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActionIDToUIDData.h"
#include "IActionManager.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQuzaraFilterData.h"
#include "ISubject.h"
#include "QZFilterMenu.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Builds the menu entries for the filters and carries out the one chosen. A rebuild takes away the
// entries it made before, plans new ones from the filter list and writes each filter's action ID
// into the workspace's filter data. The action component later finds a filter by that ID, to mark
// it or to run it, so the IDs must be written before an action can be resolved. A second record,
// on the menu's own boss, remembers which IDs were used so that the next rebuild can remove them.
const char* const kPanelNameKey = "0x1aa100kQuzaraPanelNamekey";
const char* const kActionArea = "KBSCE Other";

// Turning translation off after Translate() marks the result as finished text, so a filter's name
// can be appended without the whole being looked up as a key.
PMString CQZUIFilterIconMenuTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  text.SetTranslatable(kFalse);
  return text;
}

// The jobs panel the menu was opened for: the widget itself or the nearest
// widget above it whose boss carries a jobs model.
InterfacePtr<IControlView> PanelOf(IPMUnknown* widget) {
  if (!widget) return InterfacePtr<IControlView>();
  // The widget itself is tried first because DoAction passes the panel, not a widget inside it,
  // when it rebuilds the menu.
  InterfacePtr<IQZJobsModel> own(widget, IID_IQZJOBSMODEL);
  if (own) return InterfacePtr<IControlView>(own.get(), IID_ICONTROLVIEW);
  InterfacePtr<IQZJobsModel> above(static_cast<IQZJobsModel*>(HostWidgets::QueryParentFor(widget, IID_IQZJOBSMODEL)));
  return above ? InterfacePtr<IControlView>(above.get(), IID_ICONTROLVIEW) : InterfacePtr<IControlView>();
}

// Asked for anew at each use; it can be null, and the callers test for that.
InterfacePtr<IQuzaraFilterData> Filters() { return QueryWorkspaceData<IQuzaraFilterData>(); }

}  // namespace

class CQZUIFilterIconDynamicMenu : public CPMUnknown<IDynamicMenu> {
 public:
  using CPMUnknown::CPMUnknown;

  // The four interfaces are checked before anything is touched, so when one is missing the menu
  // stays as it was. Removal must come before adding, because the new entries draw on the same
  // blocks of action IDs.
  void RebuildMenu(ActionID /*menuActionID*/, IPMUnknown* widget) override {
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    InterfacePtr<IQuzaraFilterData> filters(Filters());
    InterfacePtr<IActionIDToUIDData> made(this, IID_IACTIONIDTOUIDDATA);
    if (!actions || !menus || !filters || !made) return;
    RemoveFilterMenus(*actions, *menus, *made);
    AddDynamicMenus(*actions, *menus, *filters, *made, widget);
  }

 private:
  void RemoveFilterMenus(IActionManager& actions, IMenuManager& menus, IActionIDToUIDData& made) {
    // The n-th entry made took the n-th ID of the menu's blocks: the last
    // made goes first, as the menu was built.
    const int32 count = made.Length();
    // The count was taken before the loop, since Remove changes the record. With three entries
    // made, n runs 2, 1, 0.
    for (int32 n = count - 1; n >= 0; --n) {
      // The ID is worked out from the position, not read from the record, so this relies on the
      // plan giving out IDs in block order. An ID of 0, or one not in the record, is skipped.
      const ActionID id = QZFilterMenu::NthActionID(QZFilterMenu::MenuIDBlocks(), static_cast<size_t>(n));
      if (id == 0 || !made.Contains(id)) continue;
      made.Remove(id);
      menus.RemoveActionMenuItems(id);
      // Separators were added as menu items without an action, so the test keeps RemoveAction to
      // IDs that have one.
      if (actions.IsValidAction(id)) actions.RemoveAction(id);
    }
  }

  void AddDynamicMenus(IActionManager& actions, IMenuManager& menus, IQuzaraFilterData& filters,
                       IActionIDToUIDData& made, IPMUnknown* widget) {
    // Old IDs are wiped first, so a filter that isn't offered this time can't still answer to an
    // ID now given to another.
    filters.ClearActionIDs();
    // Used only as a check: without an action component on this boss nothing could carry out the
    // entries, so none are added.
    InterfacePtr<IActionComponent> component(this, IID_IACTIONCOMPONENT);
    if (!component) return;
    InterfacePtr<IControlView> panel(PanelOf(widget));
    const bool documentPanelOpen = CJobsPanelUtils::IsActiveDocumentPanelOpen() != kFalse;
    const PMString documentPaletteName = documentPanelOpen ? CJobsPanelUtils::GetActiveDocumentPaletteName() : PMString();
    const PMString prefix = CQZUIFilterIconMenuTranslated(kPanelNameKey);
    // Captures locals of this call by reference, so it must not be kept after the call returns.
    const auto offered = [&](const CQZFilterEntry& entry, const PMString& name) {
      // Without a panel every entry may be offered.
      if (!panel) return true;
      return QZFilterMenu::CanShowInPanel(entry, name, panel->GetWidgetID(), documentPanelOpen, documentPaletteName,
                                          prefix);
    };
    const std::vector<QZFilterMenu::Item> plan =
        QZFilterMenu::Plan(filters.GetFilterList(), QZFilterMenu::MenuIDBlocks(), offered);
    const ClassID boss = ClassOfThisBoss();
    for (const QZFilterMenu::Item& item : plan) {
      if (item.separator) {
        menus.AddMenuItem(item.actionID, PMString(QZFilterMenu::kSeparatorPath), item.position);
      } else {
        // The action is registered before the menu item that refers to it. For a filter named Mine
        // the item's path is the menu path followed by ":Mine".
        actions.AddAction(boss, item.actionID, item.name, PMString(kActionArea));
        // Our host's menus take an item's text from the last part of its path.
        PMString path(QZFilterMenu::kMenuPath);
        path.Append(":");
        path.Append(item.name);
        menus.AddMenuItem(item.actionID, path, item.position);
        // Ties the filter to its action. IsFilterSet, SetWidgetIDForActionID and GetNameByActionID
        // are all given this ID later.
        filters.SetActionIDAt(item.entryIndex, item.actionID);
      }
      // Separators are recorded too, otherwise the next rebuild would leave them behind. The UID
      // stored is just the action ID's own number.
      made.Add(item.actionID, UID(item.actionID));
    }
  }

  static ClassID ClassOfThisBoss() { return kQZUIFilterMenuBoss; }
};

class CQZUIFilterIconMenuActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;

  // The entries stay enabled in either case; only the check mark varies. Without a panel
  // IsFilterSet is false, so none is checked.
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown* widget) override {
    InterfacePtr<IControlView> panel(PanelOf(widget));
    for (int32 i = 0; i < list->Length(); ++i)
      list->SetNthActionState(i, IsFilterSet(list->GetNthAction(i), panel.get())
                                     ? IActionStateList::kEnabledAction | IActionStateList::kSelectedAction
                                     : IActionStateList::kEnabledAction);
  }

  // The loop has no limit of its own: it ends on success or when HandleExceptionOnce answers
  // false. If attempt 0 fails and the answer is true, the menu is rebuilt and the same action ID
  // runs again as attempt 1.
  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown* widget) override {
    InterfacePtr<IControlView> panel(PanelOf(widget));
    if (!panel) return;
    for (int32 attempt = 0;; ++attempt) {
      try {
        RunChosenFilter(actionID, *panel);
        return;
      } catch (const std::exception& failure) {
        if (!QZUIUtils::HandleExceptionOnce(failure, attempt)) return;
        InterfacePtr<IDynamicMenu> menu(this, IID_IDYNAMICMENU);
        if (menu) menu->RebuildMenu(kQZUIFilterIconMenuActionID, panel.get());
      }
    }
  }

 private:
  static bool IsFilterSet(ActionID actionID, IControlView* panel) {
    InterfacePtr<IQuzaraFilterData> filters(Filters());
    return panel && filters && filters->IsFilterSet(actionID, panel->GetWidgetID());
  }

  void RunChosenFilter(ActionID actionID, IControlView& panel) {
    InterfacePtr<IQZJobsModel> model(&panel, IID_IQZJOBSMODEL);
    InterfacePtr<IJobsPanelController> controller(&panel, IID_IJOBSPANELCONTROLLER);
    if (!model || !controller) return;
    // Declining the question returns before anything has changed. After consent the editing state
    // is wound up first, because running the filter replaces the job list being edited.
    if (controller->IsJobInEditMode()) {
      if (!QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUISaveJobDetailsTitlekey"),
                                        PMString("0x1aa100kQZUINewFilterConfirmationMsgKey"),
                                        kQZUIConfirmationDialogRsrcID))
        return;
      controller->HandleJobLock(0);
      controller->ToggleNameEditMode(0);
      controller->ToggleStandardMetaDataEditMode(0);
      controller->ClearCustomMetaData();
      controller->DeSelectAllJobs(0);
    }
    ProceedRunFilter(actionID, panel, *model, *controller);
  }

  // The order matters here: the panel is tied to the filter, the model selects it, the search text
  // is set, and only then does the filter run. The title and the column layout follow.
  void ProceedRunFilter(ActionID actionID, IControlView& panel, IQZJobsModel& model,
                        IJobsPanelController& controller) {
    InterfacePtr<IPanelControlData> widgets(&panel, IID_IPANELCONTROLDATA);
    if (!widgets) return;
    // The detail pane's state and orientation are read before SelectFilter and put back after it,
    // so that changing the filter doesn't change the pane.
    const int32 state = controller.GetDetailPanelState();
    const int32 orientation = controller.GetDetailPanelOrientation();
    InterfacePtr<IQuzaraFilterData> filters(Filters());
    // The panel takes the entry first: the jobs model reads its filter from
    // the entry that holds the panel.
    if (filters) filters->SetWidgetIDForActionID(actionID, panel.GetWidgetID());
    model.SelectFilter(panel.GetWidgetID());
    controller.SetDetailPanelState(state);
    controller.SetDetailPanelOrientation(orientation);
    controller.RestoreDetailPanelState();
    // Taken from the panel's search field before RunFilter, so text already typed there applies to
    // the new filter as well.
    model.SetSearchString(controller.GetTextControlData(widgets.get(), kQZUISearchTextWidgetID));
    model.RunFilter(PMString());
    if (filters) {
      PMString title = CQZUIFilterIconMenuTranslated(kPanelNameKey);
      title.Append(filters->GetNameByActionID(actionID));
      CJobsPanelUtils::SetPanelTitleAndMenuName(InterfacePtr<IControlView>(&panel, IID_ICONTROLVIEW), title);
    }
    CJobsPanelUtils::SetActivePanels();
    CJobsPanelUtils::RepositionMenuItem(CJobsPanelUtils::GetPanelActionID(&panel),
                                        InterfacePtr<IQZJobsModel>(&model, IID_IQZJOBSMODEL));
    InterfacePtr<IQZJobGridColumnInfo> columns(&model, IID_IQZJOBGRIDCOLUMNINFO);
    if (columns) {
      // The preferences are processed before the sort column and direction are read, since the
      // lines below pass those on to the model.
      columns->ProcessPreferences();
      // The filter's own layout may sort by another column or the other
      // way: the rows, listed above under the layout before, follow the
      // arrow the header shows now.
      model.SetSortDirection(columns->GetSortOrderColumnID(), columns->GetSortedColumnDirection());
      InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
      if (subject) subject->Change(kQZUIFilterMenuBoss, IID_IQZJOBGRIDCOLUMNINFO, nullptr);
    }
  }
};

CREATE_PMINTERFACE(CQZUIFilterIconDynamicMenu, kQZUIFilterDynamicMenuImpl)
CREATE_PMINTERFACE(CQZUIFilterIconMenuActionComponent, kQZUIFilterMenuActionComponentImpl)
