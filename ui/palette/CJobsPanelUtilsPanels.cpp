// The jobs panels shown, hidden, titled and reset as the login road and the
// panel menus drive them; the active-document panel; the active panels kept
// in the preferences; and the small helpers for a panel's widgets, tree and
// columns. Like the rest of CJobsPanelUtils: no state of its own, and a
// missing panel, model or host object makes a step do nothing.
#include <algorithm>
#include <string>

#include "CJobsPanelUtils.h"
#include "QZPaletteObserverLogic.h"
#include "QZUIHierarchyCount.h"
#include "QZUIPreviewHandlers.h"
#include "HostUI.h"
#include "IActionManager.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQuzaraFilterData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITreeViewController.h"
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Passed to FindWidget as the search depth, so that nested widgets are found and not just the
// panel's direct children.
constexpr int32 kCJobsPanelUtilsPanelsWholeTree = 9999;
// Built from the constant in QZPaletteObserverLogic, so that the sender here and the palette
// observer logic share one protocol value.
constexpr PMIID kQZUIRefreshDocumentPanelMsg{QZPaletteObserverLogic::kRefreshDocumentPanelProtocol};
const char* const kFilterPanelMenu = "Main:&Window:0x1aa100kQZUIFilterMenuStringKey";
const char* const kQuzaraMenu = "Main:0x1aa100kQZUIMenuStringKey";

PMString CJobsPanelUtilsPanelsTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// The filter panels, in order: the first five of the panel list.
K2Vector<WidgetID> FilterPanelIDs() {
  K2Vector<WidgetID> ids = CJobsPanelUtils::GetPanelIDs();
  // Taking the active-document panel out of the shared list keeps the order of the rest, so
  // callers that walk the result go through the filter panels in panel order.
  ids.erase(std::remove(ids.begin(), ids.end(), kQZUIActiveDocumentPanelWidgetID), ids.end());
  return ids;
}

// Gives an empty pointer when the panel does not exist, so callers need a single test for both a
// missing panel and a missing model.
InterfacePtr<IQZJobsModel> ModelOf(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

InterfacePtr<IControlView> PanelOf(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IControlView>(view, IID_ICONTROLVIEW) : InterfacePtr<IControlView>();
}

// The column info of the nearest widget above `view` that carries one, else
// the workspace's.
InterfacePtr<IQZJobGridColumnInfo> ColumnInfoFor(const IPMUnknown* view) {
  // The search goes from the nearest to the most general: the widget itself, then its parents,
  // then the workspace. A null view goes straight to the workspace's columns.
  if (view) {
    InterfacePtr<IQZJobGridColumnInfo> own(view, IID_IQZJOBGRIDCOLUMNINFO);
    if (own) return own;
    InterfacePtr<IQZJobGridColumnInfo> above(
        static_cast<IQZJobGridColumnInfo*>(HostWidgets::QueryParentFor(view, IID_IQZJOBGRIDCOLUMNINFO)));
    if (above) return above;
  }
  return QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZJOBGRIDCOLUMNINFO);
}

// The widget ID written before the first comma of a panel name; 0 without one.
WidgetID WidgetIDOf(const PMString& panelName) {
  const std::string text = panelName.GetUTF8String();
  // Only the first comma separates, so a filter name may itself hold commas. "1791259,My jobs"
  // gives 1791259, which is filter panel 1.
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return 0;
  try {
    return static_cast<WidgetID>(std::stol(text.substr(0, comma)));
  } catch (const std::exception&) {
    return 0;
  }
}

// Sends the message through the subject on the panel's jobs model, so only observers attached to
// that model hear it. The protocol value also serves as the class ID, and no extra data goes
// along.
void NotifyDocumentPanel(PMIID protocol) {
  InterfacePtr<IQZJobsModel> model(ModelOf(kQZUIActiveDocumentPanelWidgetID));
  InterfacePtr<ISubject> subject(model.get(), IID_ISUBJECT);
  if (subject) subject->Change(ClassID(protocol.Get()), protocol, nullptr);
}

}  // namespace

// --- showing, hiding and titling the panels ---

// A panel is visible when its palette is shown.
K2Vector<WidgetID> CJobsPanelUtils::GetVisiblePanelIDs() {
  // Lists filter panels only, and counts a shown panel even if it carries no saved filter.
  // IsPanelWithWidgetIDVisible is stricter on that point.
  K2Vector<WidgetID> visible;
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  for (WidgetID widgetID : FilterPanelIDs())
    if (panels && panels->IsPanelRegistered(widgetID) && panels->IsPanelShown(widgetID)) visible.push_back(widgetID);
  return visible;
}

bool16 CJobsPanelUtils::IsDocumentFilter(WidgetID widgetID) {
  InterfacePtr<IQZJobsModel> model(ModelOf(widgetID));
  return model && model->IsDocumentFilter() ? kTrue : kFalse;
}

// Being shown is not enough here: CanAddPanel must also find a saved filter on the panel, so a
// panel with only its placeholder title gives kFalse.
bool16 CJobsPanelUtils::IsPanelWithWidgetIDVisible(WidgetID widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(widgetID) || !panels->IsPanelShown(widgetID)) return kFalse;
  return CanAddPanel(widgetID);
}

void CJobsPanelUtils::BringPanelToFront(WidgetID widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(widgetID)) return;
  // Showing a palette raises it; one shown already is raised on its own.
  panels->ShowPanel(widgetID);
  panels->BringPaletteToFront(widgetID);
}

// Hides the filter panels without touching their models, so the filters stay bound. The
// active-document panel is not in the list and stays open.
void CJobsPanelUtils::CloseAllPanels() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  for (WidgetID widgetID : FilterPanelIDs())
    if (panels->IsPanelRegistered(widgetID) && panels->IsPanelShown(widgetID)) panels->HidePanel(widgetID);
}

// Opens filter panel 1 on the translated default filter. The steps build on each other: the panel
// is shown and titled, the filter is bound, and only then is the menu item placed, since its
// position depends on whether the model has a filter.
void CJobsPanelUtils::SetDefaultPanel() {
  QZUIUtils::LogInfo(PMString("CJobsPanelUtils"), PMString("SetDefaultPanel"), PMString());
  const WidgetID first = kQZUIFilterPanel1WidgetID;
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(first)) return;
  panels->ShowPanel(first);
  const PMString filterName = CJobsPanelUtilsPanelsTranslated("0x1a4f00kQZMyJobsFilterKey");
  // The title the preferences' panel naming gives a panel showing a filter.
  PMString title = CJobsPanelUtilsPanelsTranslated("0x1aa100kQuzaraPanelNamekey");
  // The title is the translated panel prefix followed by the filter name; SetFilter below gets the
  // bare filter name, because it looks up the saved filter by it.
  title.Append(filterName);
  SetPanelTitleAndMenuName(PanelOf(first), title);
  SetFilter(first, filterName);
  RepositionMenuItem(first);
  QZUIUtils::ResetPreferences();
}

// Returns all filter panels to the placeholder state. Without the workspace's filter data nothing
// is changed, so panels and stored names do not drift apart.
void CJobsPanelUtils::ResetPanelNames() {
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  if (!filters) return;
  for (WidgetID widgetID : FilterPanelIDs()) {
    InterfacePtr<IQZJobsModel> model(ModelOf(widgetID));
    if (!model) continue;
    // The stored name is looked up by the model's filter ID, so this must come before Clear()
    // empties the model.
    filters->ClearPanelName(model->GetFilterID());
    model->Clear();
    SetPanelTitleAndMenuName(PanelOf(widgetID), CJobsPanelUtilsPanelsTranslated("0x1aa100kFilterMenuKey"));
  }
  // Runs after the loop, when the panels have lost their filters, so that the choice of the first
  // empty one is made on the final state.
  TitleFirstEmptyPanel();
}

// Looks up the panel's action and model and hands them to the overload below. Call it after the
// filter has been bound or taken off, because the model's state at this moment sets the position.
void CJobsPanelUtils::RepositionMenuItem(WidgetID widgetID) {
  IControlView* view = GetJobsPanelView(widgetID);
  if (!view) return;
  RepositionMenuItem(GetPanelActionID(view), ModelOf(widgetID));
}

void CJobsPanelUtils::RepositionMenuItem(ActionID actionID, InterfacePtr<IQZJobsModel> model) {
  // Zero stands for a panel without an action; it has no menu item to move.
  if (actionID == 0) return;
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!menus) return;
  // Panels that show a filter are listed first in both menus.
  const PMReal position = model && !model->IsNoFilterSelected() ? PMReal(1.0) : PMReal(11.0);
  // The old items are removed first; adding alone would leave the action listed at its former
  // place too. With a filter the position is 1.0, and with none, or with no model, it is 11.0,
  // further down.
  menus->RemoveActionMenuItems(actionID);
  menus->AddMenuItem(actionID, PMString(kFilterPanelMenu), position);
  menus->AddMenuItem(actionID, PMString(kQuzaraMenu), position);
  // Runs last because the move may have changed which panels without a filter are in the menus.
  ListOneEmptyFilterPanel();
}

// --- preferences across panels ---

void CJobsPanelUtils::SetActivePanels() {
  // Stores the present list of active panels in the workspace. SaveAllActivePanelPreferences reads
  // this stored list, so call this first when filters have changed.
  InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZJOBGRIDCOLUMNINFO));
  if (columns) columns->SetActivePanels(GetActivePanels());
}

void CJobsPanelUtils::SaveAllActivePanelPreferences() {
  InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZJOBGRIDCOLUMNINFO));
  if (!columns) return;
  // Walks the stored names and not the live panels: each name gives back its widget ID, and an
  // entry whose controller is not found is skipped.
  for (const PMString& name : columns->GetActivePanels()) {
    InterfacePtr<IJobsPanelController> controller(GetJobsPanelController(WidgetIDOf(name)));
    if (controller) controller->SavePanelPreference();
  }
}

// Uses the full panel list, so the active-document panel loads its preferences along with the
// filter panels.
void CJobsPanelUtils::ApplyPanelPreferences() {
  for (WidgetID widgetID : GetPanelIDs()) {
    InterfacePtr<IJobsPanelController> controller(GetJobsPanelController(widgetID));
    if (controller) controller->ProcessLoadPreferences();
  }
}

// --- the active-document panel ---

void CJobsPanelUtils::SetActiveDocumentFilterMenuAndPaletteName() {
  // The title is set before the refresh message goes out, so observers that react to it find the
  // new name in place.
  SetPanelTitleAndMenuName(PanelOf(kQZUIActiveDocumentPanelWidgetID), GetActiveDocumentFilterPanelName());
  NotifyRefreshDocumentPanel();
}

void CJobsPanelUtils::NotifyRefreshDocumentPanel() { NotifyDocumentPanel(kQZUIRefreshDocumentPanelMsg); }

// Sends the model-changed message by the same road as NotifyRefreshDocumentPanel; the protocol
// alone tells observers which of the two happened.
void CJobsPanelUtils::NotifyActiveDocPanelObserver() {
  NotifyDocumentPanel(PMIID(IQZJobsModel::kJobsModelChangedMsg));
}

void CJobsPanelUtils::OpenActiveDocumentPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(kQZUIActiveDocumentPanelWidgetID)) return;
  // Shown first and then titled, so the name and the refresh apply to an open panel.
  panels->ShowPanel(kQZUIActiveDocumentPanelWidgetID);
  SetActiveDocumentFilterMenuAndPaletteName();
}

bool16 CJobsPanelUtils::IsActiveDocumentPanelOpen() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  return panels && panels->IsPanelRegistered(kQZUIActiveDocumentPanelWidgetID) &&
                 panels->IsPanelShown(kQZUIActiveDocumentPanelWidgetID)
             ? kTrue
             : kFalse;
}

// Reads the title from the palette itself and so gives what is displayed now, whereas
// GetActiveDocumentFilterPanelName supplies the name to be set. Empty when the panel is not
// registered.
PMString CJobsPanelUtils::GetActiveDocumentPaletteName() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(kQZUIActiveDocumentPanelWidgetID)) return PMString();
  return panels->GetPaletteLabel(kQZUIActiveDocumentPanelWidgetID, IPanelMgr::kPaletteTitle);
}

void CJobsPanelUtils::ResetActiveDocPanel() {
  InterfacePtr<IQZJobsModel> model(ModelOf(kQZUIActiveDocumentPanelWidgetID));
  if (!model) return;
  // The model is emptied before the title is worked out and observers are told, so that neither
  // works from the old filter.
  model->Clear();
  SetActiveDocumentFilterMenuAndPaletteName();
}

// --- tree, columns and sort ---

void CJobsPanelUtils::MoveColumn(InterfacePtr<IControlView>& view, int32 from, int32 to) {
  // Moves the column in the set that applies to this view: its own, that of a parent, or the
  // workspace's. Both indexes must be zero or more, as they are cast to unsigned.
  InterfacePtr<IQZJobGridColumnInfo> columns(ColumnInfoFor(view.get()));
  if (columns) columns->MoveColumn(static_cast<uint32>(from), static_cast<uint32>(to));
}

CQZColumnInfo CJobsPanelUtils::GetNthVisibleColumnHeaderData(IControlView* view, int32 n) {
  // Unlike MoveColumn, a null view does not fall back to the workspace here; it gives a default
  // column info, as does a missing column set.
  if (!view) return CQZColumnInfo();
  InterfacePtr<IQZJobGridColumnInfo> columns(ColumnInfoFor(view));
  return columns ? columns->GetNthVisibleColumnHeaderData(n) : CQZColumnInfo();
}

// Writes to the workspace's jobs model and not to that of a single panel.
void CJobsPanelUtils::SetSortDirection(const PMString& column, IQZJobsModel::QZJobSortOrder order) {
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (model) model->SetSortDirection(column, order);
}

IControlView* CJobsPanelUtils::GetWidgetControlView(WidgetID widgetID) {
  // ID 0 selects the default jobs panel, so widgets of the filter panels are not found this way.
  // The returned view is borrowed, or nullptr.
  InterfacePtr<IPanelControlData> panel(GetJobsPanelView(0), IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID, kCJobsPanelUtilsPanelsWholeTree) : nullptr;
}

IControlView* CJobsPanelUtils::GetJobsTreeConrolView() { return GetWidgetControlView(kQZUIJobsTreeWidgetID); }

void CJobsPanelUtils::DeSelectAllJobs(bool16 notify) {
  InterfacePtr<ITreeViewController> tree(GetJobsTreeConrolView(), IID_ITREEVIEWCONTROLLER);
  if (tree) tree->DeselectAll(notify, kTrue);
}

// The top left corner stays and only the right and bottom edges move: a frame of (10, 20, 210,
// 320) resized to 300 by 400 becomes (10, 20, 310, 420).
void CJobsPanelUtils::ResizeJobsPanel(int32 width, int32 height) {
  IControlView* panel = GetJobsPanelView(0);
  if (!panel) return;
  const PMRect frame = panel->GetFrame();
  panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Top() + height));
}

// --- widgets of a panel ---

void CJobsPanelUtils::ShowOrHideWidget(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID, bool16 show) {
  IControlView* view = panel ? panel->FindWidget(widgetID, kCJobsPanelUtilsPanelsWholeTree) : nullptr;
  if (view) view->Show(show);
}

void CJobsPanelUtils::EnableOrDisableWidget(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID,
                                            bool16 enable) {
  IControlView* view = panel ? panel->FindWidget(widgetID, kCJobsPanelUtilsPanelsWholeTree) : nullptr;
  if (view) view->Enable(enable);
}

void CJobsPanelUtils::ClearPanelWidgets(InterfacePtr<IPanelControlData>& panel) {
  if (!panel) return;
  // Goes from the last widget to the first because each removal shifts the later ones down.
  // Counting up would skip every second widget.
  for (int32 i = panel->Length() - 1; i >= 0; --i) panel->RemoveWidget(i);
}

// Frames (10, 10, 50, 30) and (40, 5, 90, 20), given as left, top, right, bottom, result in (10,
// 5, 90, 30). Without a panel or a visible child the result is the zero rectangle.
PMRect CJobsPanelUtils::GetEnclosingRect(InterfacePtr<IPanelControlData>& panel) {
  PMRect enclosing(0, 0, 0, 0);
  for (int32 i = 0; panel && i < panel->Length(); ++i) {
    IControlView* child = panel->GetWidget(i);
    if (!child) break;
    // Hidden children keep their frames but must not widen the result.
    if (!child->IsVisible()) continue;
    const PMRect frame = child->GetFrame();
    // An empty rectangle adds nothing to a union.
    if (enclosing.Width() <= 0 && enclosing.Height() <= 0) {
      // The first visible frame replaces the zero start value. A union with it would pull the left
      // and top edges to 0, here giving (0, 0, 90, 30).
      enclosing = frame;
      continue;
    }
    enclosing = PMRect(std::min(enclosing.Left(), frame.Left()), std::min(enclosing.Top(), frame.Top()),
                       std::max(enclosing.Right(), frame.Right()), std::max(enclosing.Bottom(), frame.Bottom()));
  }
  return enclosing;
}

void CJobsPanelUtils::PopulateCMDDropDown(IControlView* dropDown, const K2Vector<PMString>& values) {
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  // The old entries go first, so filling the same list again does not double them.
  QZUIUtils::ClearDropDownList(dropDown);
  // Filled quietly: the item chosen afterwards is what is announced.
  for (PMString value : values) {
    // The loop takes each value as a copy because this call changes it. The values are data and
    // must be shown as they are, not looked up as string keys.
    value.SetTranslatable(kFalse);
    list->AddString(value, IStringListControlData::kEnd, kFalse, kFalse);
  }
}

void CJobsPanelUtils::SetFocus(IControlView* control) {
  // A hidden control is passed over, so that typing does not go to something the user cannot see.
  if (!control || !control->IsVisible()) return;
  HostUI::SetFocus(control);
}

// --- the commands come with the parts that run them ---

void CJobsPanelUtils::ClearSearchBox(InterfacePtr<IJobsPanelController>& controller) {
  if (!controller) return;
  InterfacePtr<IControlView> panel(controller.get(), IID_ICONTROLVIEW);
  // The box is emptied, its clear button hidden and the box redrawn before the search itself is
  // dropped, so whatever ClearSearch does finds the widgets already in their empty state.
  QZUIUtils::SetText(panel.get(), kQZUISearchTextWidgetID, PMString());
  controller->ShowOrHideWidget(kQZUIClearSearchWidgetID, kFalse);
  controller->InvalidateWidget(kQZUISearchBoxWidgetID);
  controller->ClearSearch();
}

// Each job merges its values into the same list, so the result can depend on the order of the
// jobs. Null entries are skipped, and an empty selection gives an empty list.
K2Vector<CQZCustomMetaDataValueTO> CJobsPanelUtils::CombineCustomMetaData(const K2Vector<CQZJobTO*>& jobs) {
  K2Vector<CQZCustomMetaDataValueTO> combined;
  for (const CQZJobTO* job : jobs)
    if (job) job->CombineCustomMetaData(combined);
  return combined;
}

// Only hands the count to the scheduler. The answer says whether it was scheduled, not that any
// number is ready.
bool16 CJobsPanelUtils::CountJobs(int32 panelWidgetID) {
  return QZUIHierarchyCount::Schedule(panelWidgetID) ? kTrue : kFalse;
}

// Like CountJobs, this reports whether the refresh was scheduled; callers must not take kTrue as a
// sign that the panel has been refreshed.
bool16 CJobsPanelUtils::RefreshPanelCmd(int32 widgetID) {
  return QZUIRefreshPreviewCmd::Schedule(widgetID) ? kTrue : kFalse;
}
