// The toolbox menu as a whole: where its file is, reading it into the
// workspace's list, the two "toolbox" sub-menus, the entries' items with
// consecutive action IDs, and the copy-without-link shortcut.
#include <filesystem>
#include <string>

#include "FileUtils.h"
#include "HostPlugIns.h"
#include "IActionManager.h"
#include "IQZToolboxMenuData.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

constexpr const char* kQZUIUtilsToolboxClassName = "QZUIUtils";
constexpr const char* kMainSubMenu = "Main:0x1aa100kQZUIToolboxMenuStringKey:";
constexpr const char* kContextSubMenu = "0x1aa100kRTJobsFunctionMenuKey:0x1aa100kQZUIToolboxMenuStringKey:";

InterfacePtr<IQZToolboxMenuData> ToolboxList() {
  return QueryWorkspaceData<IQZToolboxMenuData>(IID_IQZTOOLBOXMENUDATA);
}

}  // namespace

PMString QZUIUtils::GetToolBoxScriptFolderPath() {
  if (!GetExecutionContextSession()) return PMString();
  const std::string plugIn = HostPlugIns::GetPlugInFile(kQZUIPluginID);
  if (plugIn.empty()) return PMString();
  std::filesystem::path folder = std::filesystem::path(plugIn).parent_path() / "toolbox";
  return PMString::Verbatim(folder.string());
}

void QZUIUtils::LoadToolboxMenu() {
  LogInfo(kQZUIUtilsToolboxClassName, "LoadToolboxMenu", "");
  const PMString folder = GetToolBoxScriptFolderPath();
  InterfacePtr<IQZToolboxMenuData> list = ToolboxList();
  if (!list) return;
  // The items of the list read last time go before the list is replaced:
  // a file that shrank leaves no item of the entries it lost.
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  RemoveToolBoxMenus(actions, menus, list);
  PMString text;
  if (!folder.IsEmpty()) {
    const IDFile file = FileUtils::AppendPath(IDFile(folder.GetUTF8String()), PMString("toolboxPrefs.xml"));
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) text = utils->GetTailOfFile(PMString::Verbatim(file.GetPath()), 0);
  }
  list->Create(text);
  RebuildToolBoxMenu();
}

void QZUIUtils::RebuildToolBoxMenu() {
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  InterfacePtr<IQZToolboxMenuData> list = ToolboxList();
  if (!actions || !menus || !list) return;
  RemoveToolBoxMenus(actions, menus, list);
  AddToolBoxMenus(actions, menus, list);
}

void QZUIUtils::RemoveToolBoxMenus(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                                   InterfacePtr<IQZToolboxMenuData> data) {
  if (!actions || !menus || !data) return;
  ActionID next = kQZUIToolboxFirstActionID;
  const bool16 incopy = IsIncopyApplication();
  for (const CQZToolboxMenu& menu : data->GetMenus()) {
    // An entry the build skipped took no action ID: the IDs walked here are
    // the ones the build gave.
    if (incopy && menu.IsMenuDisabledForIncopy()) continue;
    // Items carry their own text in their path: the action finds them in
    // both menus.
    menus->RemoveActionMenuItems(next);
    if (actions->IsValidAction(next)) actions->RemoveAction(next);
    next = data->RemoveMenu(menu, actions, menus, next);
  }
}

void QZUIUtils::AddToolBoxMenus(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                                InterfacePtr<IQZToolboxMenuData> data) {
  LogInfo(kQZUIUtilsToolboxClassName, "AddToolBoxMenus", "");
  if (!actions || !menus || !data) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || !utils->IsLoggedIn()) return;
  ActionID next = kQZUIToolboxFirstActionID;
  const K2Vector<CQZToolboxMenu> entries = data->GetMenus();
  for (size_t i = 0; i < entries.size(); ++i)
    next = data->BuildMenu(entries[i], actions, menus, next, PMReal(static_cast<double>(i) + 1.0));
}

void QZUIUtils::AddToolBoxMenu() {
  LogInfo(kQZUIUtilsToolboxClassName, "AddToolBoxMenu", "");
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!menus) return;
  // Declared once: a second login adds no second sub-menu.
  for (const auto& [path, position] : {std::make_pair(kMainSubMenu, 121.0), std::make_pair(kContextSubMenu, 51.0)}) {
    bool declared = false;
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(path)))
      declared = declared || (item.actionID == 0 && item.path == PMString(path));
    if (!declared) menus->AddMenuItem(0, PMString(path), PMReal(position));
  }
}

void QZUIUtils::RemoveToolBoxMenu() {
  LogInfo(kQZUIUtilsToolboxClassName, "RemoveToolBoxMenu", "");
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  if (!menus) return;
  menus->RemoveMenuItem(PMString(kMainSubMenu), 0);
  menus->RemoveMenuItem(PMString(kContextSubMenu), 0);
}

void QZUIUtils::AddCopyWithoutLinkMenuShortcut() {
  LogInfo(kQZUIUtilsToolboxClassName, "AddCopyWithoutLinkMenuShortcut", "");
  InterfacePtr<IShortcutManager> shortcuts(QuerySessionInterface<IShortcutManager>());
  if (!shortcuts) return;
  shortcuts->RemoveShortcutsForAction(kQZUICopyWithoutLinkActionID);
  PMString text("Cmd+Ctrl+C");
  text.SetTranslatable(kFalse);
  int32 key = 0;
  int32 modifiers = 0;
  if (!IShortcutManager::ParseShortcutString(text, &key, &modifiers)) return;
  shortcuts->AddShortcut(kQZUICopyWithoutLinkActionID, key, modifiers, PMString("DefaultContext"));
}
