// Context menus popped up by hosted widgets' handlers: prepared as every
// menu is before it shows, answered by the scripted user's queued choice or
// by a person through the UI back end, and recorded.
#include <deque>
#include <functional>
#include <string>
#include <vector>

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
std::deque<std::string>& MenuPictures() {
  static std::deque<std::string> pictures;
  return pictures;
}
std::vector<HostUIUser::PoppedMenu>& Popped() {
  static std::vector<HostUIUser::PoppedMenu> popped;
  return popped;
}

}  // namespace

namespace HostUIInternal {

void ResetMenus() {
  MenuChoices().clear();
  MenuPictures().clear();
  Popped().clear();
  HostMenuCustomization::Reset();
}

// "Main:File:Quit", "Main:File:-" and the sub-menu "Main:File:Presets:" are
// all in "Main:File:".
static std::string WidgetsMenusMenuOf(std::string path) {
  if (path.size() >= 2 && path.compare(path.size() - 2, 2, ":-") == 0) return path.substr(0, path.size() - 1);
  if (!path.empty() && path.back() == ':') path.pop_back();
  const auto colon = path.rfind(':');
  return colon == std::string::npos ? std::string() : path.substr(0, colon + 1);
}

// The menu manager lists a menu's own items before its sub-menus' items; a
// menu is made from the list in order, each sub-menu where its first item
// comes. So a sub-menu added at its place among the items ("Main:File:PDF
// Export Presets:" before Quit) takes its items there, else it would show
// after the menu's last item.
static std::vector<IMenuManager::MenuItem> WidgetsMenusInPlace(const std::vector<IMenuManager::MenuItem>& items) {
  std::vector<IMenuManager::MenuItem> ordered;
  std::vector<bool> placed(items.size(), false);
  std::function<void(size_t)> place = [&](size_t i) {
    placed[i] = true;
    ordered.push_back(items[i]);
    const std::string path = items[i].path.GetUTF8String();
    if (items[i].actionID != kInvalidActionID || path.empty() || path.back() != ':') return;
    for (size_t j = 0; j < items.size(); ++j)
      if (!placed[j] && WidgetsMenusMenuOf(items[j].path.GetUTF8String()) == path) place(j);
  };
  for (size_t i = 0; i < items.size(); ++i)
    if (!placed[i]) place(i);
  return ordered;
}

// The items of a menu as it is about to show: prepared, each item's text
// below the menu's path and its state; their actions in *ids.
static void CollectMenu(IMenuManager* menus, IActionManager* actions, const PMString& menuPath, IPMUnknown* context,
                 HostUIUser::PoppedMenu* record, std::vector<ActionID>* ids) {
  menus->PrepareMenu(menuPath, context);
  const std::string prefix = menuPath.GetUTF8String() + ":";
  const std::vector<IMenuManager::MenuItem> listed = WidgetsMenusInPlace(menus->GetMenuItems(PMString(prefix)));
  // Whether items stand below `path` as its sub-menu.
  const auto holdsSubMenu = [&listed](const std::string& path) {
    const std::string below = path + ":";
    for (const IMenuManager::MenuItem& other : listed) {
      const std::string otherPath = other.path.GetUTF8String();
      if (otherPath.compare(0, below.size(), below) == 0) return true;
    }
    return false;
  };
  for (const IMenuManager::MenuItem& item : listed) {
    const std::string path = item.path.GetUTF8String();
    // A "-" entry that runs no action is a separator, whatever ID it was
    // added with; it shows as a line (an item with no words), never as "-".
    // An action named "-" (a saved filter) is an item like any other.
    const bool separator = path.size() >= 2 && path.compare(path.size() - 2, 2, ":-") == 0 &&
                           !actions->IsValidAction(item.actionID);
    if (separator) {
      record->items.push_back(PMString::Verbatim(path.substr(prefix.size(), path.size() - prefix.size() - 1)));
      record->enabled.push_back(kFalse);
      record->checked.push_back(kFalse);
      record->tips.push_back(PMString());
      ids->push_back(kInvalidActionID);
      continue;
    }
    if (item.actionID == kInvalidActionID) continue;  // sub-menus
    // An item added under a sub-menu's own path: a dynamic one only fills
    // that sub-menu and is no entry of it ("Filter" beside "Filter >" was
    // offered); another is one of its entries, named by its action, as the
    // menu bar shows it.
    const bool atSubMenu = holdsSubMenu(path);
    if (atSubMenu && (item.options & IMenuManager::kDynamicMenu)) continue;
    const int16 state = actions->UpdateActionState(item.actionID, context);
    // The item's words are the path's, unless an enabling rule has renamed
    // its action ("Show Job Details" becomes "Hide Job Details" while they
    // show): then the new name, as the menu bar shows it.
    std::string text = path.substr(prefix.size());
    if (atSubMenu) {
      text += ":" + actions->GetActionName(item.actionID).GetUTF8String();
    } else if (const std::string renamed = actions->GetActionNameIfRenamed(item.actionID).GetUTF8String();
               !renamed.empty()) {
      const auto colon = text.rfind(':');
      text = (colon == std::string::npos ? std::string() : text.substr(0, colon + 1)) + renamed;
    }
    record->items.push_back(PMString::Verbatim(text));
    // An item of a sub-menu the workspace made unavailable shows disabled.
    record->enabled.push_back(
        !HostMenuCustomization::IsUnderDisabledSubMenu(item.path) && (state & IActionStateList::kEnabledAction) ? kTrue
                                                                                                               : kFalse);
    record->checked.push_back((state & IActionStateList::kSelectedAction) ? kTrue : kFalse);
    record->tips.push_back(record->enabled.back() ? PMString() : actions->GetActionTip(item.actionID));
    ids->push_back(item.actionID);
  }
}

ActionID PopUpMenu(IMenuManager* menus, const PMString& menuPath, const PMPoint& where, IPMUnknown* context,
                   int32 kind) {
  InterfacePtr<IActionManager> actions(menus, IID_IACTIONMANAGER);
  if (!menus || !actions) return kInvalidActionID;
  HostUIUser::PoppedMenu record;
  record.path = menuPath;
  record.kind = kind;
  record.where = where;
  std::vector<ActionID> ids;
  CollectMenu(menus, actions.get(), menuPath, context, &record, &ids);
  // A picture asked for: the menu as it shows, before anything is chosen.
  if (!MenuPictures().empty()) {
    const std::string picture = MenuPictures().front();
    MenuPictures().pop_front();
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->ScreenshotMenu(record.items, record.enabled, record.checked, picture);
  }
  int32 chosen = -1;
  if (!MenuChoices().empty()) {
    const PMString wanted = MenuChoices().front();
    MenuChoices().pop_front();
    for (size_t i = 0; i < record.items.size(); ++i)
      if (record.items[i] == wanted) chosen = static_cast<int32>(i);
  } else if (HostUIBackend* backend = HostUI::GetBackend()) {
    InterfacePtr<IControlView> view(context, IID_ICONTROLVIEW);
    chosen = backend->AskMenuChoice(view.get(), where, record.items, record.enabled, record.checked, record.tips);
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

// --- pictures of menus ---
namespace HostUIUser {
void QueueMenuPicture(const std::string& pngPath) { MenuPictures().push_back(pngPath); }

bool16 ScreenshotMenu(const PMString& menuPath, const std::string& pngPath, IPMUnknown* context) {
  HostUIBackend* backend = HostUI::GetBackend();
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  InterfacePtr<IActionManager> actions(menus, IID_IACTIONMANAGER);
  if (!backend || !menus || !actions) return kFalse;
  PoppedMenu record;
  std::vector<ActionID> ids;
  HostUIInternal::CollectMenu(menus.get(), actions.get(), menuPath, context, &record, &ids);
  if (record.items.empty()) return kFalse;
  return backend->ScreenshotMenu(record.items, record.enabled, record.checked, pngPath);
}
}  // namespace HostUIUser
