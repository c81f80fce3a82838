#include "QZUIMenus.h"

#include "IActionManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZUIID.h"

namespace {

struct Item {
  ActionID actionID;
  const char* menu;
  const char* name;  // string key, the menu text
  double position;
};

// The positions leave room for the panels' items (1–20: a panel showing a
// filter is listed at 1) and route-articles (95) that other parts of the
// plug-in add; the separators (kPluginMenuSeparators) part the groups.
const Item kItems[] = {
    {0x1AA104, QZUIMenus::kPluginMenu, "0x1aa100kQZUILogInLogOutMenuKey", 0.1},
    {0x1AA109, QZUIMenus::kPluginMenu, "0x1aa100kQZUISwitchTenantMenuKey", 0.2},
    {0x1AA107, QZUIMenus::kPluginMenu, "0x1aa100kQZUIChangePasswordMenuKey", 0.3},
    {0x1AA11A, QZUIMenus::kPluginMenu, "0x1aa100kQZUIPreferencesMenuKey", 0.4},
    {0x1AA117, QZUIMenus::kPluginMenu, "0x1aa100kQZUIRefreshAllPanelsMenuKey", 30.0},
    {0x1AA12C, QZUIMenus::kPluginMenu, "0x1aa100kQZUINewJobMenuKey", 40.0},
    {0x1AA12D, QZUIMenus::kPluginMenu, "0x1aa100kQZUINewJobFromDocumentMenuKey", 41.0},
    {0x1AA12E, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckInActiveDocumentMenuKey", 42.0},
    {0x1AA108, QZUIMenus::kPluginMenu, "0x1aa100kQZUISendLogMenuKey", 130.0},
    {0x1AA101, QZUIMenus::kPluginMenu, "0x1aa100kQZUIShowLogFolderMenuKey", 131.0},
    {0x1AA106, QZUIMenus::kPluginMenu, "0x1aa100kQZUIAboutMenuKey", 140.0},
    {0x1AA10F, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckOutMenuKey", 1.0},
    {0x1AA134, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckInMenuKey", 2.0},
    {0x1AA114, QZUIMenus::kJobsMenu, "0x1aa100kQZUICancelCheckOutMenuKey", 3.0},
    {0x1AA137, QZUIMenus::kJobsMenu, "0x1aa100kQZUIOpenWorkingFileMenuKey", 4.0},
    {0x1AA119, QZUIMenus::kJobsMenu, "0x1aa100kQZUIPlaceMenuKey", 5.0},
    {0x1AA10E, QZUIMenus::kJobsMenu, "0x1aa100kQZUIShowJobDetailsMenuKey", 10.0},
    {0x1AA130, QZUIMenus::kJobsMenu, "0x1aa100kQZUIEditJobMenuKey", 11.0},
    {0x1AA12F, QZUIMenus::kJobsMenu, "0x1aa100kQZUINewChildJobMenuKey", 12.0},
    {0x1AA10B, QZUIMenus::kJobsMenu, "0x1aa100kQZUIAssignMenuKey", 20.0},
    {0x1AA10D, QZUIMenus::kJobsMenu, "0x1aa100kQZUIDuplicateMenuKey", 21.0},
    {0x1AA10C, QZUIMenus::kJobsMenu, "0x1aa100kQZUIDeleteMenuKey", 22.0},
    {0x1AA11B, QZUIMenus::kJobsMenu, "0x1aa100kQZUISetProfileMenuKey", 23.0},
    {0x1AA11C, QZUIMenus::kJobsMenu, "0x1aa100kQZUIManageVersionsMenuKey", 30.0},
    {0x1AA118, QZUIMenus::kJobsMenu, "0x1aa100kQZUIRefreshPanelMenuKey", 40.0},
};

// The actions on the front document, its stories and placed jobs, the
// selected jobs' ICML and Word-document work, and the panel's organisation:
// each reachable from a menu as the rest are.
const Item kDocumentAndStoryItems[] = {
    {0x1AA105, QZUIMenus::kPluginMenu, "0x1aa100kQZUIDocumentationMenuKey", 132.0},
    {0x1AA13C, QZUIMenus::kPluginMenu, "0x1aa100kQZUIManageFiltersMenuKey", 133.0},
    {0x1AA15E, QZUIMenus::kPluginMenu, "0x1aa100kQZUIEditActiveLayoutJobMenuKey", 43.0},
    {0x1AA15F, QZUIMenus::kPluginMenu, "0x1aa100kQZUISaveVersionActiveDocumentMenuKey", 44.0},
    {0x1AA160, QZUIMenus::kPluginMenu, "0x1aa100kQZUICancelCheckoutActiveDocumentMenuKey", 45.0},
    {0x1AA12B, QZUIMenus::kPluginMenu, "0x1aa100kQZUIWithdrawDocumentMenuKey", 46.0},
    {0x1AA161, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckoutAllChildrenMenuKey", 47.0},
    {0x1AA131, QZUIMenus::kPluginMenu, "0x1aa100kQZUINewChildJobForPageItemMenuKey", 48.0},
    {0x1AA139, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckPlacedItemsUpdatesMenuKey", 60.0},
    {0x1AA135, QZUIMenus::kPluginMenu, "0x1aa100kQZUIUpdatePlacedItemsMenuKey", 61.0},
    {0x1AA162, QZUIMenus::kPluginMenu, "0x1aa100kQZUIDownloadPlacedImagesMenuKey", 62.0},
    {0x1AA163, QZUIMenus::kPluginMenu, "0x1aa100kQZUIDownloadPlacedJobMenuKey", 63.0},
    {0x1AA150, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckOutAllStoriesMenuKey", 70.0},
    {0x1AA15A, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckInAllStoriesMenuKey", 71.0},
    {0x1AA15B, QZUIMenus::kPluginMenu, "0x1aa100kQZUISaveVersionAllStoriesMenuKey", 72.0},
    {0x1AA138, QZUIMenus::kPluginMenu, "0x1aa100kQZUIExportFrameToICMLMenuKey", 73.0},
    {0x1AA1B4, QZUIMenus::kPluginMenu, "0x1aa100kQZUICopyWithoutLinkMenuKey", 74.0},
    {0x1AA15C, QZUIMenus::kJobsMenu, "0x1aa100kQZUIMoveToRootMenuKey", 24.0},
    {0x1AA15D, QZUIMenus::kJobsMenu, "0x1aa100kQZUIRenameWorkingFileMenuKey", 25.0},
    {0x1AA136, QZUIMenus::kJobsMenu, "0x1aa100kQZUIUpdateSelectedJobsDocumentsMenuKey", 31.0},
    {0x1AA13A, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckSelectedJobUpdatesMenuKey", 32.0},
    {0x1AA13B, QZUIMenus::kJobsMenu, "0x1aa100kQZUIExportJobToICMLMenuKey", 33.0},
    {0x1AA128, QZUIMenus::kJobsMenu, "0x1aa100kQZUIUpdateWordsFlowJobMenuKey", 34.0},
    {0x1AA129, QZUIMenus::kJobsMenu, "0x1aa100kQZUIReplaceWordsFlowJobMenuKey", 35.0},
    {0x1AA116, QZUIMenus::kJobsMenu, "0x1aa100kQZUISwitchOrientationMenuKey", 41.0},
};

// The rest of the selected jobs' life cycle, each beside its kin: check out
// with the child jobs, check in several jobs at once (one job is checked in
// through its dialog), save a version, open a read-only copy, insert a text
// job at the text cursor, convert the working file's name, go back to the
// previous version.
const Item kLifecycleItems[] = {
    {0x1AA110, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckOutWithChildrenMenuKey", 1.5},
    {0x1AA113, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckInSelectedJobsMenuKey", 2.5},
    {0x1AA112, QZUIMenus::kJobsMenu, "0x1aa100kQZUISaveVersionMenuKey", 3.5},
    {0x1AA1B1, QZUIMenus::kJobsMenu, "0x1aa100kQZUIOpenReadOnlyMenuKey", 4.5},
    {0x1AA111, QZUIMenus::kJobsMenu, "0x1aa100kQZUIInsertTextMenuKey", 5.5},
    {0x1AA1B5, QZUIMenus::kJobsMenu, "0x1aa100kQZUIConvertFileNameMenuKey", 25.5},
    {0x1AA11D, QZUIMenus::kJobsMenu, "0x1aa100kQZUIRevertToPreviousMenuKey", 30.5},
};

// The plug-in menu in groups, in the order of the work: the session; the
// panels (with refreshing them all); new jobs; the front document and its
// job; the jobs placed in it; its stories; routing its articles; the
// plug-in's log, help and filters; about.
const double kPluginMenuSeparators[] = {0.5, 35.0, 41.5, 50.0, 65.0, 90.0, 100.0, 135.0};
// The jobs row menu in groups: the life cycle; the job's details; the jobs'
// organisation; versions, updates and exports; the panel.
const double kJobsMenuSeparators[] = {8.0, 15.0, 28.0, 38.0};
// The sub-menu the jobs panels, the active-document panel and the remarks
// panel list themselves in.
const char* const kPanelsSubMenu = "0x1aa100kQZUIFilterMenuStringKey:";

template <size_t N>
void DeclareItems(IActionManager& actions, IMenuManager& menus, const Item (&items)[N]) {
  for (const Item& item : items) {
    // Once: a second start-up of the plug-in adds no second items.
    if (actions.IsValidAction(item.actionID)) continue;
    // The component has enabling rules for most of these; the rest (send
    // log, preferences, refresh panel) it leaves to the host, and they may
    // always run.
    actions.AddAction(kQZUIActionComponentBoss, item.actionID, PMString(item.name),
                      PMString("0x1aa100kQuzaraActionArea"), 0, IActionManager::kAlwaysEnabled);
    PMString path(item.menu);
    path.Append(":");
    path.Append(item.name);
    menus.AddMenuItem(item.actionID, path, PMReal(item.position));
  }
}

}  // namespace

namespace QZUIMenus {

void Declare() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!actions || !menus) return;
  // Once, as the items: a second start-up adds no second separators.
  if (!actions->IsValidAction(kItems[0].actionID)) {
    const PMString separator = PMString(kPluginMenu) + PMString(":-");
    for (double position : kPluginMenuSeparators) menus->AddMenuItem(0, separator, PMReal(position));
    // The panels' sub-menu (its items are the panels') sits in its group,
    // not after the menu's own items.
    menus->AddMenuItem(0, PMString(kPluginMenu) + PMString(":") + PMString(kPanelsSubMenu), PMReal(10.0));
    const PMString jobsSeparator = PMString(kJobsMenu) + PMString(":-");
    for (double position : kJobsMenuSeparators) menus->AddMenuItem(0, jobsSeparator, PMReal(position));
  }
  DeclareItems(*actions, *menus, kItems);
  DeclareItems(*actions, *menus, kLifecycleItems);
  DeclareItems(*actions, *menus, kDocumentAndStoryItems);
}

}  // namespace QZUIMenus
