#pragma once
// The plug-in's own commands in the host's menus: the plug-in menu of the
// main menu bar (session, preferences, panels, new jobs) and the jobs
// panels' context menu (what is done to the selected jobs). Each item runs
// the plug-in's action component, which enables it by the same rules as
// every other way to the action.
namespace QZUIMenus {
// Registers the actions and adds their menu items, once; nothing without
// the host's action or menu manager.
void Declare();
// The menu paths, and an item's path as `ChooseMenuItem` takes it.
constexpr const char* kPluginMenu = "Main:0x1aa100kQZUIMenuStringKey";
constexpr const char* kJobsMenu = "0x1aa100kRTJobsFunctionMenuKey";
}  // namespace QZUIMenus
