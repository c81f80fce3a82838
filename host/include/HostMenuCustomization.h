#pragma once
// The workspace's menu customisation: sub-menus made unavailable. A
// disabled sub-menu's items show disabled wherever its menu pops up or
// shows, whatever their actions' own states, until it is enabled again.
// Paths are written as for IMenuManager::AddMenuItem, without a trailing
// ":" ("Jobs:Toolbox").
#include "PMString.h"

namespace HostMenuCustomization {
void SetSubMenuEnabled(const PMString& subMenuPath, bool16 enabled);
bool16 IsSubMenuEnabled(const PMString& subMenuPath);
// Whether the item of that full path lies under a disabled sub-menu.
bool16 IsUnderDisabledSubMenu(const PMString& itemPath);
// Every sub-menu available again (a new session, a test's start).
void Reset();
}  // namespace HostMenuCustomization
