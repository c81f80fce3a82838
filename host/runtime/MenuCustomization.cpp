// The workspace's menu customisation (HostMenuCustomization.h).
#include <set>
#include <string>

#include "HostMenuCustomization.h"

namespace {
// Keeps the set of submenu paths that are switched off; a path missing from the set counts as
// enabled. Paths are stored as UTF-8 without trailing colons, so "A:B" and "A:B:" name the same
// submenu.
std::set<std::string>& Disabled() {
  static std::set<std::string> disabled;
  return disabled;
}

std::string Key(const PMString& path) {
  std::string key = path.GetUTF8String();
  while (!key.empty() && key.back() == ':') key.pop_back();
  return key;
}
}  // namespace

namespace HostMenuCustomization {

void SetSubMenuEnabled(const PMString& subMenuPath, bool16 enabled) {
  const std::string key = Key(subMenuPath);
  if (key.empty()) return;
  if (enabled) Disabled().erase(key);
  else Disabled().insert(key);
}

bool16 IsSubMenuEnabled(const PMString& subMenuPath) { return Disabled().count(Key(subMenuPath)) ? kFalse : kTrue; }

bool16 IsUnderDisabledSubMenu(const PMString& itemPath) {
  const std::string path = itemPath.GetUTF8String();
  // The colon test keeps a disabled "A:B" from covering "A:Bc"; "A:B:c" is covered, "A:B" itself
  // is not.
  for (const std::string& menu : Disabled())
    if (path.size() > menu.size() && path.compare(0, menu.size(), menu) == 0 && path[menu.size()] == ':') return kTrue;
  return kFalse;
}

void Reset() { Disabled().clear(); }

}  // namespace HostMenuCustomization
