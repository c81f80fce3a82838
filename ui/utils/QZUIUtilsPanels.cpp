// The jobs panels as the login road, the UI facade and the actions see them:
// saved filters bound to filter panels, the panels of the last session
// restored from the preferences, titles, showing, hiding and placing, and
// the notification text every jobs panel shows. The panels themselves are
// the jobs palette's (CJobsPanelUtils); the filters and preferences are the
// model's data on the workspace.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "CJobsPanelUtils.h"
#include "HostPaletteWorkspace.h"
#include "IPanelMgr.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IQuzaraFilterData.h"
#include "ISession.h"
#include "ISubject.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

constexpr const char* kQZUIUtilsPanelsClassName = "QZUIUtils";
constexpr WidgetID kFirstFilterPanelWidgetID{kQZUIFilterPanel1WidgetID};
// How much of a palette must lie on a screen to be grabbed and moved back.
constexpr int64 kReachableWidth = 48;
constexpr int64 kReachableHeight = 24;

bool IsFilterPanel(int64 widgetID) {
  return widgetID >= kFirstFilterPanelWidgetID && widgetID <= kQZUIFilterPanel5WidgetID;
}

// The widget ID written before the first comma, when it is a decimal number
// naming a filter panel; 0 otherwise (a stored entry may be damaged).
WidgetID ReadFilterWidgetID(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  return IsFilterPanel(value) ? static_cast<WidgetID>(value) : 0;
}

// The panel manager with the panel registered; null otherwise.
InterfacePtr<IPanelMgr> PanelsWith(WidgetID widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  return panels && panels->IsPanelRegistered(widgetID) ? panels : InterfacePtr<IPanelMgr>();
}

int64 Clamp(int64 value, int64 low, int64 high) { return std::max(low, std::min(value, high)); }

// The top-left point moved as little as it takes for a palette there to be
// reachable on one of the screens.
PMPoint OntoAScreen(const std::vector<PMRect>& screens, int64 x, int64 y) {
  const PMRect* nearest = nullptr;
  int64 nearestDistance = 0;
  int64 bestX = x;
  int64 bestY = y;
  for (const PMRect& screen : screens) {
    const int64 left = static_cast<int64>(screen.Left().GetValue());
    const int64 top = static_cast<int64>(screen.Top().GetValue());
    const int64 right = std::max(left, static_cast<int64>(screen.Right().GetValue()) - kReachableWidth);
    const int64 bottom = std::max(top, static_cast<int64>(screen.Bottom().GetValue()) - kReachableHeight);
    const int64 cx = Clamp(x, left, right);
    const int64 cy = Clamp(y, top, bottom);
    const int64 distance = std::llabs(cx - x) + std::llabs(cy - y);
    if (!nearest || distance < nearestDistance) {
      nearest = &screen;
      nearestDistance = distance;
      bestX = cx;
      bestY = cy;
    }
  }
  return PMPoint(PMReal(static_cast<double>(bestX)), PMReal(static_cast<double>(bestY)));
}

// A shown palette lying off every screen (a screen since unplugged, a
// damaged stored place) is brought back onto one.
void KeepOnAScreen(IPanelMgr& panels, WidgetID widgetID) {
  const PMPoint where = panels.GetPalettePosition(widgetID);
  const int64 x = static_cast<int64>(where.X().GetValue());
  const int64 y = static_cast<int64>(where.Y().GetValue());
  const PMPoint reachable = OntoAScreen(panels.GetScreenAreas(), x, y);
  if (reachable.X() != where.X() || reachable.Y() != where.Y()) panels.SetPalettePosition(widgetID, reachable);
}

// Whether the filter panel's jobs model runs a filter (the active-document
// panel's is not one of them).
bool QZUIUtilsPanelsHasFilter(WidgetID widgetID) {
  InterfacePtr<IQZJobsModel> model(CJobsPanelUtils::GetJobsPanelView(widgetID), IID_IQZJOBSMODEL);
  return model && !model->GetFilterID().IsEmpty() && !model->IsNoFilterSelected();
}

// The user and tenant of the session now ("" for either that is unknown).
std::string QZUIUtilsPanelsSessionOwner() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetUsername().GetUTF8String() + "\n" + utils->GetTenantName().GetUTF8String() : std::string();
}

// Whose panels the workspace's active-panel list holds when this UI
// recorded it last: another user's panels are not kept for a login.
std::string& QZUIUtilsPanelsRecordedOwner() {
  static std::string owner;
  return owner;
}

void PostPanelNotification(PMString& text) {
  ISession* session = GetExecutionContextSession();
  if (!session) return;
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
  if (subject) subject->Change(kWorkspaceBoss, kQZMPanelNotificationMsg, &text);
}

}  // namespace

void QZUIUtils::FetchFilters() {
  LogInfo(kQZUIUtilsPanelsClassName, "FetchFilters", "");
  // The panels' filters as they stand, before the new list drops them.
  const K2Vector<PMString> entries = CJobsPanelUtils::GetActivePanels();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  utils->LoadFilters();
  UpdateActivePanels(entries);
}

void QZUIUtils::SetActiveDocumentPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  CJobsPanelUtils::SetActiveDocFilterID(panels, kQZUIActiveDocumentPanelWidgetID);
  CJobsPanelUtils::SetActiveDocumentFilterMenuAndPaletteName();
  CJobsPanelUtils::NotifyActiveDocPanelObserver();
}

void QZUIUtils::LoadPanelPreferences(bool16 keepThisRunsPanels) {
  LogInfo(kQZUIUtilsPanelsClassName, "LoadPanelPreferences", "");
  InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>());
  if (!columns) return;
  // The panels the user has in this run of the host: those showing a filter
  // now (a session renewed), else those recorded at the last logout.
  K2Vector<PMString> thisRunsPanels;
  if (keepThisRunsPanels) {
    thisRunsPanels = CJobsPanelUtils::GetActivePanels();
    if (thisRunsPanels.empty() && QZUIUtilsPanelsRecordedOwner() == QZUIUtilsPanelsSessionOwner())
      thisRunsPanels = columns->GetActivePanels();
  }
  // 2: nothing stored could be read.
  if (columns->ProcessPreferences() != 2) return;
  if (!thisRunsPanels.empty()) {
    // A server that lost what it kept (started afresh while the user worked)
    // does not take the user's panels away: they stay as they stand, in
    // their places, and are stored again for the next session.
    columns->SetActivePanels(thisRunsPanels);
    return;
  }
  // The user starts from the default panel.
  CJobsPanelUtils::CloseAllPanels();
  CJobsPanelUtils::SetDefaultPanel();
}

void QZUIUtils::SetActiveFilters() {
  LogInfo(kQZUIUtilsPanelsClassName, "SetActiveFilters", "");
  const K2Vector<PMString> entries = GetActivePanels();
  for (size_t n = 0; n < entries.size(); ++n) {
    const std::unique_ptr<PMString> idText = entries[n].GetItem(PMString(","), 1);
    const std::unique_ptr<PMString> name = entries[n].GetItem(PMString(","), 2);
    if (!idText || !name || name->IsEmpty() || !CanAddPanel(*name)) continue;
    // A stored widget ID that names no filter panel falls back to the panel
    // the entry's place gives; past the five panels there is none.
    WidgetID widgetID = ReadFilterWidgetID(idText->GetUTF8String());
    if (widgetID == 0) widgetID = kFirstFilterPanelWidgetID + static_cast<WidgetID>(n);
    if (!IsFilterPanel(widgetID)) continue;
    PMString filterName(*name);
    filterName.SetTranslatable(kFalse);
    SetPanelTitleAndMenuName(widgetID, filterName);
    CJobsPanelUtils::SetFilter(widgetID, filterName);
  }
}

void QZUIUtils::SettleRestoredPanels() {
  LogInfo(kQZUIUtilsPanelsClassName, "SettleRestoredPanels", "");
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  bool anyFiltered = false;
  bool anyShown = false;
  bool deskKeeps = false;  // the desk's workspace file says which panels show
  K2Vector<WidgetID> filtered;
  K2Vector<WidgetID> withoutFilter;
  for (WidgetID widgetID = kFirstFilterPanelWidgetID; widgetID <= kQZUIFilterPanel5WidgetID; ++widgetID) {
    if (!panels->IsPanelRegistered(widgetID)) continue;
    deskKeeps = deskKeeps || HostWorkspace::IsPaletteShownKept(widgetID);
    if (QZUIUtilsPanelsHasFilter(widgetID)) {
      anyShown = anyShown || panels->IsPanelShown(widgetID);
      anyFiltered = true;
      filtered.push_back(widgetID);
      CJobsPanelUtils::RepositionMenuItem(widgetID);
    } else if (panels->IsPanelShown(widgetID)) {
      withoutFilter.push_back(widgetID);
    }
  }
  // Which panels show is the desk's own (its workspace file); which
  // filters they hold is the user's, kept on the server. A desk whose
  // workspace knows no jobs panel (a fresh one) showed none of them: the
  // panels the user's sessions elsewhere recorded were titled and filtered
  // but stayed hidden, and where the server held a record naming none (a
  // session without panels, a script's) not even the default one came.
  // On a desk whose workspace does not say which of them show, with none
  // of them shown, the user's panels show; with none recorded, the first
  // one shows the user's jobs. (A desk that keeps them closed, closed by
  // the person, keeps them so.)
  if (!anyShown && !deskKeeps) {
    for (WidgetID widgetID : filtered) panels->ShowPanel(widgetID);
    // (A panel shown without a filter takes the user's jobs below.)
    if (filtered.empty() && withoutFilter.empty() && panels->IsPanelRegistered(kFirstFilterPanelWidgetID)) {
      panels->ShowPanel(kFirstFilterPanelWidgetID);
      withoutFilter.push_back(kFirstFilterPanelWidgetID);
    }
  }
  // A panel without a filter lists nothing and its commands do nothing: the
  // first one shows the user's jobs when nothing else would, the others go.
  for (WidgetID widgetID : withoutFilter) {
    if (anyFiltered) {
      panels->HidePanel(widgetID);
      continue;
    }
    PMString myJobs("0x1a4f00kQZMyJobsFilterKey");
    myJobs.Translate();
    myJobs.SetTranslatable(kFalse);
    SetPanelTitleAndMenuName(widgetID, myJobs);
    CJobsPanelUtils::SetFilter(widgetID, myJobs);
    CJobsPanelUtils::RepositionMenuItem(widgetID);
    anyFiltered = true;
  }
  CJobsPanelUtils::TitleFirstEmptyPanel();
  try {
    RecordOpenPanels();
  } catch (const std::exception& failure) {
    // The panels stand as restored; they are recorded again at the logout.
    LogError(kQZUIUtilsPanelsClassName, "SettleRestoredPanels", PMString::Verbatim(failure.what()));
  }
}

void QZUIUtils::RecordOpenPanels() {
  QZUIUtilsPanelsRecordedOwner() = QZUIUtilsPanelsSessionOwner();
  CJobsPanelUtils::SetActivePanels();
}

K2Vector<PMString> QZUIUtils::GetActivePanels() {
  InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>());
  return columns ? columns->GetActivePanels() : K2Vector<PMString>();
}

void QZUIUtils::SetActivePanels(K2Vector<PMString> panels) {
  InterfacePtr<IQZJobGridColumnInfo> columns(QueryWorkspaceData<IQZJobGridColumnInfo>());
  if (columns) columns->SetActivePanels(panels);
}

void QZUIUtils::UpdateActivePanels(K2Vector<PMString> panels) {
  for (size_t n = 0; n < panels.size(); ++n)
    SetWidgetID(kFirstFilterPanelWidgetID + static_cast<WidgetID>(n), panels[n]);
}

bool16 QZUIUtils::CanAddPanel(PMString filterName) {
  PMString allJobs("0x1a4f00kQZAllJobsFilterKey");
  allJobs.Translate();
  filterName.SetTranslatable(kFalse);
  if (filterName != allJobs) return kTrue;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->CanShowOtherUsersJobs() ? kTrue : kFalse;
}

void QZUIUtils::SetPanelTitleAndMenuName(WidgetID widgetID, PMString filterName) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  PMString title("0x1aa100kQuzaraPanelNamekey");
  title.Translate();
  title.Append(filterName);
  title.SetTranslatable(kFalse);
  IControlView* view = panels->GetPanelFromWidgetID(widgetID);
  if (!view) return;
  CJobsPanelUtils::SetPanelTitleAndMenuName(InterfacePtr<IControlView>(view, IID_ICONTROLVIEW), title);
}

bool16 QZUIUtils::IsPanelWithWidgetIDVisible(WidgetID widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  return panels && panels->IsPanelShown(widgetID) ? kTrue : kFalse;
}

void QZUIUtils::SetWidgetID(WidgetID defaultWidgetID, PMString entry) {
  const WidgetID widgetID = GetFilterWidgetID(defaultWidgetID, entry);
  const int32 comma = entry.IndexOfString(",");
  PMString filterName = comma >= 0 ? entry.Substring(comma + 1) : entry;
  filterName.SetTranslatable(kFalse);
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  if (filters) filters->SetWidgetID(filterName, widgetID);
}

WidgetID QZUIUtils::GetFilterWidgetID(WidgetID defaultWidgetID, PMString entry) {
  const int32 comma = entry.IndexOfString(",");
  if (comma < 0) return defaultWidgetID;
  const WidgetID written = ReadFilterWidgetID(entry.Substring(0, comma).GetUTF8String());
  return written != 0 ? written : defaultWidgetID;
}

void QZUIUtils::HandleDocumentFilterPanel() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || !utils->CanLaunchDocumentPanel()) return;
  if (!CJobsPanelUtils::IsActiveDocumentPanelOpen()) CJobsPanelUtils::OpenActiveDocumentPanel();
}

void QZUIUtils::ShowOrHidePanel(WidgetID widgetID, int16 show) {
  InterfacePtr<IPanelMgr> panels = PanelsWith(widgetID);
  if (!panels) return;
  if (!show) {
    panels->HidePanel(widgetID);
    return;
  }
  // Shown already: it stays where it lies among the palettes.
  if (panels->IsPanelShown(widgetID)) return;
  KeepOnAScreen(*panels, widgetID);
  panels->ShowPanel(widgetID);
  panels->BringPaletteToFront(widgetID);
}

void QZUIUtils::SetPalettePosition(WidgetID widgetID, int32 x, int32 y) {
  InterfacePtr<IPanelMgr> panels = PanelsWith(widgetID);
  if (!panels) return;
  panels->SetPalettePosition(widgetID, OntoAScreen(panels->GetScreenAreas(), x, y));
}

void QZUIUtils::SetPanelNotification(PMString& text) { PostPanelNotification(text); }

void QZUIUtils::ClearPanelNotification() {
  PMString empty;
  PostPanelNotification(empty);
}
