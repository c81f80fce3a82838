// The fixed set of jobs panels: five filter panels, the active-document panel
// and the remarks panel, made once at start-up. The host's panel manager keeps
// the panels; which action and menu item belongs to which panel is this
// file's table. No state of its own.
#include "CJobsPanelUtils.h"

#include <string>

#include "HostWidgets.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPanelMgr.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIDynamicPanelListData.h"
#include "IQZUtils.h"
#include "IQuzaraFilterData.h"
#include "ITextControlData.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZWorkspaceData.h"

namespace {

const char* const kMenuPath = "Main:0x1aa100kQZUIMenuStringKey";
const char* const kFilterMenuName = "0x1aa100kQZUIFilterMenuStringKey:0x1aa100kFilterMenuKey";
// A jobs panel's own menu, the one its palette's menu button pops up.
const char* const kPanelFunctionsMenuPath = "0x1aa100kJobPaletteFunctionsMenuKey";

struct PanelEntry {
  WidgetID widgetID;
  ActionID actionID;
  const char* menuName;
  int32 position;
};
// The panels in the order they are made; the first six are the jobs panels.
const PanelEntry kPanels[] = {
    {kQZUIFilterPanel1WidgetID, kQZUIFilterPanel1ActionID, kFilterMenuName, 10},
    {kQZUIFilterPanel2WidgetID, kQZUIFilterPanel2ActionID, kFilterMenuName, 10},
    {kQZUIFilterPanel3WidgetID, kQZUIFilterPanel3ActionID, kFilterMenuName, 10},
    {kQZUIFilterPanel4WidgetID, kQZUIFilterPanel4ActionID, kFilterMenuName, 10},
    {kQZUIFilterPanel5WidgetID, kQZUIFilterPanel5ActionID, kFilterMenuName, 10},
    {kQZUIActiveDocumentPanelWidgetID, kQZUIActiveDocumentPanelActionID,
     "0x1aa100kQZUIFilterMenuStringKey:0x1a4f00kDocumentMenuPrefixKey", 10},
    {kQZUIRemarksPanelWidgetID, kQZUIRemarksPanelActionID,
     "0x1aa100kQZUIFilterMenuStringKey:0x1aa100kRemarksPanelTitleKey", 20},
};
constexpr int kFilterPanelCount = 5;
constexpr int kJobsPanelCount = 6;

PMString CJobsPanelUtilsTranslated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

// The menu name less everything up to and including its first ":".
PMString TitleOf(const PMString& menuName) {
  const int32 colon = menuName.IndexOfString(":");
  return colon >= 0 ? menuName.Substring(colon + 1) : menuName;
}

void MakePanel(const PanelEntry& entry, const PMString& menuPath, int32 rsrcID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  InterfacePtr<IControlView> view(HostWidgets::CreateViewFromResource(kQZUIPluginID, rsrcID));
  if (!view) return;
  view->SetWidgetID(entry.widgetID);
  const PMString menuName(entry.menuName);
  const PMString title = TitleOf(menuName);
  InterfacePtr<ITextControlData> text(view.get(), IID_ITEXTCONTROLDATA);
  if (text) text->SetString(title, kTrue, kTrue);
  panels->RegisterPanel(view.get());
  panels->SetPaletteLabel(entry.widgetID, IPanelMgr::kPaletteTitle, title);
  panels->SetPaletteLabel(entry.widgetID, IPanelMgr::kPaletteTabLabel, title);
  // The host's panel manager carries out the panel's menu action: choosing
  // it shows or hides the panel.
  PMString path(menuPath);
  path.Append(":");
  path.Append(menuName);
  panels->SetPanelMenuAction(entry.widgetID, entry.actionID, title, PMString("0x1aa100kQuzaraActionArea"), path,
                             PMReal(entry.position));
  // The active-document panel's action is the plug-in's own: it also names
  // the panel after the front document.
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (actions && entry.widgetID == kQZUIActiveDocumentPanelWidgetID)
    actions->AddAction(kQZUIActionComponentBoss, entry.actionID, title, PMString("0x1aa100kQuzaraActionArea"));
}

InterfacePtr<IQZJobsModel> GetJobsModel(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

// The action of the panel's menu item, as the panel manager registered it.
ActionID ActionOf(WidgetID widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  return panels ? panels->GetPanelMenuAction(widgetID) : 0;
}

// What the first panel reads while nobody is logged in: the jobs a login
// gives it.
PMString LoggedOutFirstPanelName() {
  PMString name = CJobsPanelUtilsTranslated("0x1aa100kQuzaraPanelNamekey");
  name.Append(CJobsPanelUtilsTranslated("0x1a4f00kQZMyJobsFilterKey"));
  name.SetTranslatable(kFalse);
  return name;
}

void SetTitleAndMenuName(WidgetID widgetID, const PMString& name) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(widgetID)) return;
  // Emptied while nobody is logged in (its filter taken off as it is
  // shown, a filter deleted), the first panel keeps the name of the jobs a
  // login gives it: its title and its entry alike.
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const bool emptied = !CJobsPanelUtils::CanAddPanel(name);
  PMString label(widgetID == kPanels[0].widgetID && emptied && !(utils && utils->IsLoggedIn())
                     ? LoggedOutFirstPanelName()
                     : name);
  label.SetTranslatable(kFalse);
  panels->SetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle, label);
  panels->SetPaletteLabel(widgetID, IPanelMgr::kPaletteTabLabel, label);
  panels->InvalidateAllPalettes();
  const ActionID actionID = ActionOf(widgetID);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (actionID != 0 && actions) actions->SetActionName(actionID, label);
}

// Whether a menu lists the action.
bool IsListed(const IMenuManager& menus, ActionID actionID) {
  for (const IMenuManager::MenuItem& item : menus.GetMenuItems())
    if (item.actionID == actionID) return true;
  return false;
}

// Whether the first panel, read as `name`, is its logged-out name on a panel
// that shows no filter: the empty panel still (a login that has not yet
// given it the user's jobs finds it so), not one showing My Jobs.
bool IsFirstPanelWithoutJobsYet(WidgetID widgetID, const PMString& name) {
  if (widgetID != kPanels[0].widgetID || name != LoggedOutFirstPanelName()) return false;
  InterfacePtr<IQZJobsModel> model = GetJobsModel(widgetID);
  return !model || model->IsNoFilterSelected();
}

}  // namespace

void CJobsPanelUtils::ListOneEmptyFilterPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!panels || !menus) return;
  bool emptyListed = false;
  for (int i = 0; i < kFilterPanelCount; ++i) {
    const PanelEntry& entry = kPanels[i];
    const ActionID actionID = panels->IsPanelRegistered(entry.widgetID) ? ActionOf(entry.widgetID) : 0;
    if (actionID == 0) continue;
    // A panel showing a filter is listed under its filter's name (its menu
    // name and its model take the filter one after the other: either will do).
    InterfacePtr<IQZJobsModel> model = GetJobsModel(entry.widgetID);
    if (CanAddPanel(entry.widgetID) || (model && !model->IsNoFilterSelected())) {
      if (!IsListed(*menus, actionID)) RepositionMenuItem(actionID, model);
      continue;
    }
    // The panels showing none all read "Filter": one entry opens an empty
    // panel (the first), and the next takes its place once it shows a
    // filter; the others' entries would be words nobody could tell apart.
    if (emptyListed) {
      menus->RemoveActionMenuItems(actionID);
      continue;
    }
    emptyListed = true;
    if (!IsListed(*menus, actionID)) {
      PMString path(kMenuPath);
      path.Append(":");
      path.Append(entry.menuName);
      menus->AddMenuItem(actionID, path, PMReal(entry.position));
    }
  }
}

void CJobsPanelUtils::CreateFilterPanels() {
  for (int i = 0; i < kJobsPanelCount; ++i)
    CreatePanel(PMString(kPanels[i].menuName), kPanels[i].actionID, kPanels[i].widgetID, PMString(kMenuPath),
                kPanels[i].position, kPanels[i].widgetID == kQZUIActiveDocumentPanelWidgetID);
  const PanelEntry& remarks = kPanels[kJobsPanelCount];
  CreateRemarksPanel(PMString(remarks.menuName), remarks.actionID, remarks.widgetID, PMString(kMenuPath),
                     remarks.position);
  ListOneEmptyFilterPanel();
  TitleFirstEmptyPanel();
}

void CJobsPanelUtils::CreatePanel(const PMString& menuName, ActionID actionID, WidgetID widgetID,
                                  const PMString& menuPath, int32 position, bool16 documentPanel) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  if (panels->IsPanelRegistered(widgetID)) {
    SetActiveDocFilterID(panels, widgetID);
    return;
  }
  const std::string name = menuName.GetUTF8String();
  const PanelEntry entry{widgetID, actionID, name.c_str(), position};
  MakePanel(entry, menuPath, documentPanel ? kQZUIActiveDocumentPanelRsrcID : kQZUIJobsPanelRsrcID);
  if (!panels->IsPanelRegistered(widgetID)) return;
  // The palette's menu button opens the panel's functions menu, which holds
  // the filter menu (the active-document panel follows the front document
  // and offers no filters).
  if (!documentPanel) panels->SetPanelMenuPath(widgetID, PMString(kPanelFunctionsMenuPath));
  // Our panels are no database objects: the widget ID stands for the UID.
  if (InterfacePtr<IQZUIDynamicPanelListData> made = QueryWorkspaceData<IQZUIDynamicPanelListData>())
    made->AddPanelID(UID(widgetID));
  if (widgetID == kQZUIActiveDocumentPanelWidgetID) SetActiveDocFilterID(panels, widgetID);
}

void CJobsPanelUtils::CreateRemarksPanel(const PMString& menuName, ActionID actionID, WidgetID widgetID,
                                         const PMString& menuPath, int32 position) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || panels->IsPanelRegistered(widgetID)) return;
  const std::string name = menuName.GetUTF8String();
  MakePanel(PanelEntry{widgetID, actionID, name.c_str(), position}, menuPath, kQZUIRemarksPanelRsrcID);
}

void CJobsPanelUtils::AddActionAreaForFilterActions() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (!actions) return;
  // The actions stay the panel manager's: only their area is set.
  for (int i = 0; i < kFilterPanelCount; ++i)
    actions->SetActionArea(kPanels[i].actionID, PMString("0x1aa100kQuzaraActionArea"));
}

ActionID CJobsPanelUtils::GetPanelActionID(IControlView* panel) { return panel ? ActionOf(panel->GetWidgetID()) : 0; }

ActionID CJobsPanelUtils::GetPanelMenuActionID(InterfacePtr<IPanelMgr>& panels, WidgetID widgetID) {
  return panels && panels->IsPanelRegistered(widgetID) ? ActionOf(widgetID) : 0;
}

PMString CJobsPanelUtils::GetPanelName(WidgetID widgetID) {
  const ActionID actionID = ActionOf(widgetID);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (actionID == 0 || !actions || !actions->IsValidAction(actionID)) return PMString();
  PMString name = actions->GetActionName(actionID);
  name.Translate();
  const int32 colon = name.IndexOfString(":");
  name = name.Substring(colon >= 0 ? colon + 2 : 1);
  PMString result = PMString::Verbatim(std::to_string(widgetID));
  result.Append(",");
  result.Append(name);
  result.SetTranslatable(kFalse);
  return result;
}

void CJobsPanelUtils::SetPanelTitleAndMenuName(InterfacePtr<IControlView> panel, const PMString& name) {
  if (!panel) return;
  SetTitleAndMenuName(panel->GetWidgetID(), name);
  ListOneEmptyFilterPanel();
}

K2Vector<WidgetID> CJobsPanelUtils::GetPanelIDs() {
  K2Vector<WidgetID> ids;
  for (int i = 0; i < kJobsPanelCount; ++i) ids.push_back(kPanels[i].widgetID);
  return ids;
}

IControlView* CJobsPanelUtils::GetJobsPanelView(int32 widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return nullptr;
  return panels->GetPanelFromWidgetID(widgetID == 0 ? kQZUIDefaultJobsPanelWidgetID : widgetID);
}

// With one reference, for the caller to release (an InterfacePtr adopts it).
IJobsPanelController* CJobsPanelUtils::GetJobsPanelController(WidgetID widgetID) {
  IControlView* view = GetJobsPanelView(widgetID);
  return view ? static_cast<IJobsPanelController*>(view->QueryInterface(IID_IJOBSPANELCONTROLLER)) : nullptr;
}

int32 CJobsPanelUtils::GetQuzaraPanelID() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return -1;
  for (int i = 0; i < kFilterPanelCount; ++i)
    if (panels->GetPanelFromWidgetID(kPanels[i].widgetID)) return kPanels[i].widgetID;
  return -1;
}

bool16 CJobsPanelUtils::CanAddPanel(const PMString& label) {
  return !label.Contains(CJobsPanelUtilsTranslated("0x1aa100kFilterMenuKey")) && !label.Contains(CJobsPanelUtilsTranslated("0x1aa100kQZUINoneStringKey"))
             ? kTrue
             : kFalse;
}

bool16 CJobsPanelUtils::CanAddPanel(WidgetID widgetID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(widgetID)) return kFalse;
  const ActionID actionID = ActionOf(widgetID);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  const PMString name = actionID == 0 || !actions || !actions->IsValidAction(actionID)
                            ? panels->GetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle)
                            : CJobsPanelUtilsTranslated(actions->GetActionName(actionID).GetUTF8String().c_str());
  // The first panel keeps the name of the jobs a login gives it until it
  // shows them: till then it is still the empty one.
  if (IsFirstPanelWithoutJobsYet(widgetID, name)) return kFalse;
  return CanAddPanel(name);
}

void CJobsPanelUtils::TitleFirstEmptyPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  const WidgetID first = kPanels[0].widgetID;
  const ActionID actionID = panels && panels->IsPanelRegistered(first) ? ActionOf(first) : 0;
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (actionID == 0 || !actions || !actions->IsValidAction(actionID)) return;
  InterfacePtr<IQZJobsModel> model = GetJobsModel(first);
  if (model && !model->IsNoFilterSelected()) return;
  const PMString name = CJobsPanelUtilsTranslated(actions->GetActionName(actionID).GetUTF8String().c_str());
  const bool loggedOutName = name == LoggedOutFirstPanelName();
  if (CanAddPanel(name) && !loggedOutName) return;
  // The first panel is the one a login fills with the user's own jobs: it
  // keeps that name while nobody is logged in; in a session an empty panel
  // reads "Filter" as the others do. Its title and its menu entry (the
  // action's name) always say the same.
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const bool loggedIn = utils && utils->IsLoggedIn();
  PMString words = name;
  if (!loggedIn) words = LoggedOutFirstPanelName();
  else if (loggedOutName) words = CJobsPanelUtilsTranslated("0x1aa100kFilterMenuKey");
  if (words == name && panels->GetPaletteLabel(first, IPanelMgr::kPaletteTitle) == name) return;
  SetTitleAndMenuName(first, words);
  ListOneEmptyFilterPanel();
}

K2Vector<PMString> CJobsPanelUtils::GetActivePanels() {
  K2Vector<PMString> names;
  for (int i = 0; i < kFilterPanelCount; ++i) {
    const WidgetID widgetID = kPanels[i].widgetID;
    InterfacePtr<IQZJobsModel> model(GetJobsModel(widgetID));
    if (!model || !CanAddPanel(widgetID) || model->IsDocumentFilter()) continue;
    const PMString name = GetPanelName(widgetID);
    if (!name.IsEmpty()) names.push_back(name);
  }
  return names;
}

void CJobsPanelUtils::SetFilter(WidgetID widgetID, const PMString& filterName) {
  IControlView* view = GetJobsPanelView(widgetID);
  InterfacePtr<IQZJobsModel> model(GetJobsModel(widgetID));
  if (!view || !model) return;
  model->SetFilter(filterName);
  InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
  if (filters) filters->SetWidgetID(filterName, widgetID);
  model->RunFilter(PMString());
  InterfacePtr<IQZJobGridColumnInfo> columns(view, IID_IQZJOBGRIDCOLUMNINFO);
  if (columns) columns->ProcessPreferences();
}

void CJobsPanelUtils::ResetClosedFilterPanel(const PMString& filterID) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  for (int i = 0; i < kFilterPanelCount; ++i) {
    const WidgetID widgetID = kPanels[i].widgetID;
    InterfacePtr<IQZJobsModel> model(GetJobsModel(widgetID));
    if (!model || panels->IsPanelShown(widgetID) || model->GetFilterID() != filterID) continue;
    InterfacePtr<IQuzaraFilterData> filters(QueryWorkspaceData<IQuzaraFilterData>());
    if (filters) filters->ClearPanelName(filterID);
    model->Clear();
    SetTitleAndMenuName(widgetID, CJobsPanelUtilsTranslated("0x1aa100kFilterMenuKey"));
  }
}

void CJobsPanelUtils::SetActiveDocFilterID(InterfacePtr<IPanelMgr>& panels, WidgetID widgetID) {
  if (widgetID != kQZUIActiveDocumentPanelWidgetID || !panels) return;
  IControlView* view = panels->GetPanelFromWidgetID(widgetID);
  if (!view) return;
  InterfacePtr<IControlView> panel(view, IID_ICONTROLVIEW);
  SetActiveDocFilterID(panel);
}

void CJobsPanelUtils::SetActiveDocFilterID(InterfacePtr<IControlView>& panel) {
  InterfacePtr<IQZJobsModel> model = panel ? InterfacePtr<IQZJobsModel>(panel.get(), IID_IQZJOBSMODEL)
                                           : InterfacePtr<IQZJobsModel>();
  if (!model) return;
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  model->SetActiveDocFilterID(docs ? docs->GetFrontDocJobID() : PMString());
}

PMString CJobsPanelUtils::GetActiveDocumentFilterPanelName() {
  PMString name = CJobsPanelUtilsTranslated("0x1a4f00kDocumentMenuPrefixKey");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  PMString jobName;
  if (utils && docs && utils->IsLoggedIn()) {
    const PMString jobID = docs->GetFrontDocJobID();
    if (!jobID.IsEmpty()) jobName = utils->GetJobName(jobID);
  }
  // A title that ends at its colon tells a person nothing: without a job's
  // name it names the document in front, or says that none is open.
  if (jobName.IsEmpty()) {
    const UIDRef front = docs ? docs->GetFrontDocRef() : UIDRef();
    InterfacePtr<IDocument> document =
        front.GetDataBase() ? InstantiateInterface<IDocument>(front) : InterfacePtr<IDocument>();
    jobName = document ? document->GetName() : CJobsPanelUtilsTranslated("0x1a4f00kDocumentMenuNoneOpenKey");
  }
  name.Append(jobName);
  name.SetTranslatable(kFalse);
  return name;
}

void CJobsPanelUtils::ShowOrHideActiveDocumentFilterPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(kQZUIActiveDocumentPanelWidgetID)) return;
  if (panels->IsPanelShown(kQZUIActiveDocumentPanelWidgetID)) {
    panels->HidePanel(kQZUIActiveDocumentPanelWidgetID);
  } else {
    // A hidden panel follows no document: it takes the front one's job
    // before it shows, so that it opens as a panel with a filter does, its
    // header naming the columns its rows stand in.
    SetActiveDocFilterID(panels, kQZUIActiveDocumentPanelWidgetID);
    panels->ShowPanel(kQZUIActiveDocumentPanelWidgetID);
  }
  SetTitleAndMenuName(kQZUIActiveDocumentPanelWidgetID, GetActiveDocumentFilterPanelName());
}

int64 CJobsPanelUtils::GetLastResultTime() {
  int64 earliest = 0;
  for (WidgetID widgetID : GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> model(GetJobsModel(widgetID));
    if (!model || model->IsNoFilterSelected()) continue;
    const int64 polled = model->GetAssigneeLastResultTime();
    if (polled == 0) continue;  // never polled: says nothing about the others
    if (earliest == 0 || polled < earliest) earliest = polled;
  }
  return earliest;
}

void CJobsPanelUtils::SetPanelsLastResultTime() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  for (WidgetID widgetID : GetPanelIDs()) {
    InterfacePtr<IQZJobsModel> model(GetJobsModel(widgetID));
    if (model && !model->IsNoFilterSelected()) model->SetAssigneeLastResultTime(utils->GetCurrentTimeInMilliseconds());
  }
}
