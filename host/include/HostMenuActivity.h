#pragma once
// A person's menu activity, told on the session's subject (ISubject of the
// session, the boss of the menu manager): kMenuShownProtocol as a menu is
// about to show (IMenuManager::PrepareMenu), kMenuChoiceProtocol when an
// item of a menu is chosen, each with the change kMenuActivityChange and
// no data.
#include "HostIDs.h"
#include "WidgetIDs.h"

class IPMUnknown;

namespace HostMenuActivity {
enum : uint32 { kMenuShownProtocol = 0xD202, kMenuChoiceProtocol = 0xD204, kMenuActivityChange = 0xD205 };
// An item of a menu chosen (the menu bar's, a context menu's): tells the
// choice, then runs the action as IActionManager::PerformAction does.
bool16 ChooseItem(ActionID actionID, IPMUnknown* widget = nullptr);
// Tells `protocol` with no data.
void Tell(uint32 protocol);
}  // namespace HostMenuActivity
