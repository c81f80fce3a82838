// Context menus popped up by hosted widgets' handlers: prepared as every
// menu is before it shows, answered by the scripted user's queued choice or
// by a person through the UI back end, and recorded.
#include <deque>

#include "HostMenuActivity.h"
#include "HostMenuCustomization.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

std::deque<PMString>& MenuChoices() {
  static std::deque<PMString> choices;
  return choices;
}
std::vector<HostUIUser::PoppedMenu>& Popped() {
  static std::vector<HostUIUser::PoppedMenu> popped;
  return popped;
}

}  // namespace

namespace HostUIInternal {

void ResetMenus() {
  MenuChoices().clear();
  Popped().clear();
  HostMenuCustomization::Reset();
}

ActionID PopUpMenu(IMenuManager* menus, const PMString& menuPath, const PMPoint& where, IPMUnknown* context,
                   int32 kind) {
  InterfacePtr<IActionManager> actions(menus, IID_IACTIONMANAGER);
  if (!menus || !actions) return kInvalidActionID;
  menus->PrepareMenu(menuPath, context);
  const std::string prefix = menuPath.GetUTF8String() + ":";
  HostUIUser::PoppedMenu record;
  record.path = menuPath;
  record.kind = kind;
  std::vector<ActionID> ids;
  for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(prefix))) {
    if (item.actionID == kInvalidActionID) continue;  // sub-menus and separators
    const std::string path = item.path.GetUTF8String();
    record.items.push_back(PMString::Verbatim(path.substr(prefix.size())));
    // An item of a sub-menu the workspace made unavailable shows disabled.
    record.enabled.push_back(!HostMenuCustomization::IsUnderDisabledSubMenu(item.path) &&
                                     actions->UpdateActionState(item.actionID, context) & IActionStateList::kEnabledAction
                                 ? kTrue
                                 : kFalse);
    ids.push_back(item.actionID);
  }
  int32 chosen = -1;
  if (!MenuChoices().empty()) {
    const PMString wanted = MenuChoices().front();
    MenuChoices().pop_front();
    for (size_t i = 0; i < record.items.size(); ++i)
      if (record.items[i] == wanted) chosen = static_cast<int32>(i);
  } else if (HostUIBackend* backend = HostUI::GetBackend()) {
    InterfacePtr<IControlView> view(context, IID_ICONTROLVIEW);
    chosen = backend->AskMenuChoice(view.get(), where, record.items, record.enabled);
  }
  // A disabled item cannot be chosen: the menu closes with nothing done.
  if (chosen >= 0 && (chosen >= static_cast<int32>(ids.size()) || !record.enabled[static_cast<size_t>(chosen)])) chosen = -1;
  if (chosen >= 0) record.chosen = record.items[static_cast<size_t>(chosen)];
  Popped().push_back(record);
  if (chosen < 0) return kInvalidActionID;
  const ActionID action = ids[static_cast<size_t>(chosen)];
  return HostMenuActivity::ChooseItem(action, context) ? action : kInvalidActionID;
}

}  // namespace HostUIInternal

namespace HostUIUser {
void QueueMenuChoice(const PMString& item) { MenuChoices().push_back(item); }
std::vector<PoppedMenu> GetPoppedMenus() { return Popped(); }
}  // namespace HostUIUser
