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
    {kQZUILoginLogoutActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUILogInLogOutMenuKey", 0.1},
    {kQZUISwitchTenantActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUISwitchTenantMenuKey", 0.2},
    {kQZUIChangePasswordActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIChangePasswordMenuKey", 0.3},
    {kQZUIPreferencesActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIPreferencesMenuKey", 0.4},
    {kQZUIRefreshAllPanelsActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIRefreshAllPanelsMenuKey", 30.0},
    {kQZUINewJobActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUINewJobMenuKey", 40.0},
    {kQZUINewJobFromDocumentActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUINewJobFromDocumentMenuKey", 41.0},
    {kQZUICheckInActiveDocumentActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckInActiveDocumentMenuKey", 42.0},
    {kQZUISendLogActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUISendLogMenuKey", 130.0},
    {kQZUIShowLogFolderActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIShowLogFolderMenuKey", 131.0},
    {kQZUIAboutActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIAboutMenuKey", 140.0},
    {kQZUICheckoutActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckOutMenuKey", 1.0},
    {kQZUISingleJobCheckInActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckInMenuKey", 2.0},
    {kQZUICancelCheckoutActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUICancelCheckOutMenuKey", 3.0},
    {kQZUIOpenWorkingFileActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIOpenWorkingFileMenuKey", 4.0},
    {kQZUIPlaceActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIPlaceMenuKey", 5.0},
    {kQZUIShowJobDetailsActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIShowJobDetailsMenuKey", 10.0},
    {kQZUIEditJobActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIEditJobMenuKey", 11.0},
    {kQZUINewChildJobActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUINewChildJobMenuKey", 12.0},
    {kQZUIAssignJobsActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIAssignMenuKey", 20.0},
    {kQZUIDuplicateJobsActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIDuplicateMenuKey", 21.0},
    {kQZUIDeleteJobsActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIDeleteMenuKey", 22.0},
    {kQZUISetProfileActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUISetProfileMenuKey", 23.0},
    {kQZUIManageVersionsActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIManageVersionsMenuKey", 30.0},
    {kQZUIRefreshPanelActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIRefreshPanelMenuKey", 40.0},
};

// The actions on the front document, its stories and placed jobs, the
// selected jobs' ICML and Word-document work, and the panel's organisation:
// each reachable from a menu as the rest are.
const Item kDocumentAndStoryItems[] = {
    {kQZUIShowDocumentationActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIDocumentationMenuKey", 132.0},
    {kQZUIManageFiltersActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIManageFiltersMenuKey", 133.0},
    {kQZUIEditActiveLayoutJobActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIEditActiveLayoutJobMenuKey", 43.0},
    {kQZUISaveVersionActiveDocumentActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUISaveVersionActiveDocumentMenuKey", 44.0},
    {kQZUICancelCheckoutActiveDocumentActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICancelCheckoutActiveDocumentMenuKey", 45.0},
    {kQZUIWithdrawDocumentActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIWithdrawDocumentMenuKey", 46.0},
    {kQZUICheckoutAllChildrenActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckoutAllChildrenMenuKey", 47.0},
    {kQZUINewChildJobForPageItemActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUINewChildJobForPageItemMenuKey", 48.0},
    {kQZUICheckPlacedItemsUpdatesActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckPlacedItemsUpdatesMenuKey", 60.0},
    {kQZUIUpdatePlacedItemsActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIUpdatePlacedItemsMenuKey", 61.0},
    {kQZUIDownloadPlacedImagesActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIDownloadPlacedImagesMenuKey", 62.0},
    {kQZUIDownloadPlacedJobActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIDownloadPlacedJobMenuKey", 63.0},
    {kQZUICheckOutAllStoriesActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckOutAllStoriesMenuKey", 70.0},
    {kQZUICheckInAllStoriesActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICheckInAllStoriesMenuKey", 71.0},
    {kQZUISaveVersionAllStoriesActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUISaveVersionAllStoriesMenuKey", 72.0},
    {kQZUIExportFrameToICMLActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUIExportFrameToICMLMenuKey", 73.0},
    {kQZUICopyWithoutLinkActionID, QZUIMenus::kPluginMenu, "0x1aa100kQZUICopyWithoutLinkMenuKey", 74.0},
    {kQZUIMoveToRootActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIMoveToRootMenuKey", 24.0},
    {kQZUIRenameWorkingFileActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIRenameWorkingFileMenuKey", 25.0},
    {kQZUIUpdateSelectedJobsDocumentsActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIUpdateSelectedJobsDocumentsMenuKey", 31.0},
    {kQZUICheckSelectedJobUpdatesActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckSelectedJobUpdatesMenuKey", 32.0},
    {kQZUIExportJobToICMLActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIExportJobToICMLMenuKey", 33.0},
    {kQZUIUpdateWordsFlowJobActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIUpdateWordsFlowJobMenuKey", 34.0},
    {kQZUIReplaceWordsFlowJobActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIReplaceWordsFlowJobMenuKey", 35.0},
    {kQZUISwitchOrientationActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUISwitchOrientationMenuKey", 41.0},
};

// The rest of the selected jobs' life cycle, each beside its kin: check out
// with the child jobs, check in several jobs at once (one job is checked in
// through its dialog), save a version, open a read-only copy, insert a text
// job at the text cursor, convert the working file's name, go back to the
// previous version.
const Item kLifecycleItems[] = {
    {kQZUICheckoutWithChildrenActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckOutWithChildrenMenuKey", 1.5},
    {kQZUICheckInActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckInSelectedJobsMenuKey", 2.5},
    {kQZUISaveVersionActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUISaveVersionMenuKey", 3.5},
    {kQZUIOpenReadOnlyActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIOpenReadOnlyMenuKey", 4.5},
    {kQZUIInsertTextActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIInsertTextMenuKey", 5.5},
    {kQZUIConvertFileNameActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIConvertFileNameMenuKey", 25.5},
    {kQZUIRevertToPreviousActionID, QZUIMenus::kJobsMenu, "0x1aa100kQZUIRevertToPreviousMenuKey", 30.5},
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
