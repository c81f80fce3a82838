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

// The positions leave room for the panels' items (10–20), route-articles
// (95) and the toolbox (121) that other parts of the plug-in add.
const Item kItems[] = {
    {0x1AA104, QZUIMenus::kPluginMenu, "0x1aa100kQZUILogInLogOutMenuKey", 1.0},
    {0x1AA109, QZUIMenus::kPluginMenu, "0x1aa100kQZUISwitchTenantMenuKey", 2.0},
    {0x1AA107, QZUIMenus::kPluginMenu, "0x1aa100kQZUIChangePasswordMenuKey", 3.0},
    {0x1AA11A, QZUIMenus::kPluginMenu, "0x1aa100kQZUIPreferencesMenuKey", 4.0},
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

}  // namespace

namespace QZUIMenus {

void Declare() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!actions || !menus) return;
  for (const Item& item : kItems) {
    // Once: a second start-up of the plug-in adds no second items.
    if (actions->IsValidAction(item.actionID)) continue;
    // The component has enabling rules for most of these; the rest (send
    // log, preferences, refresh panel) it leaves to the host, and they may
    // always run.
    actions->AddAction(kQZUIActionComponentBoss, item.actionID, PMString(item.name),
                       PMString("0x1aa100kQuzaraActionArea"), 0, IActionManager::kAlwaysEnabled);
    PMString path(item.menu);
    path.Append(":");
    path.Append(item.name);
    menus->AddMenuItem(item.actionID, path, PMReal(item.position));
  }
}

}  // namespace QZUIMenus
