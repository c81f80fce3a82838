// The plug-in's commands are in the host's menus once it has started: the
// plug-in menu of the main menu bar and the jobs panels' context menu, each
// item running the plug-in's own action.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IStartupShutdownService.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "ISession.h"
#include "QZUIID.h"
#include "QZUIMenus.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace plugin_menus_test {

class PluginMenusTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    HostUIUser::Reset();
    HostStartup::Startup();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }
  static std::string Path(const char* menu, const char* key) { return std::string(menu) + ":" + key; }
  static std::vector<std::string> Items(const char* menu) {
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    std::vector<std::string> out;
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(menu)))
      out.push_back(item.path.GetUTF8String());
    return out;
  }
};

TEST_F(PluginMenusTest, TheSessionAndTheJobCommandsAreInTheirMenusOnceEach) {
  const auto main = Items(QZUIMenus::kPluginMenu);
  const auto jobs = Items(QZUIMenus::kJobsMenu);
  const auto count = [](const std::vector<std::string>& in, const std::string& path) {
    return std::count(in.begin(), in.end(), path);
  };
  EXPECT_EQ(count(main, Path(QZUIMenus::kPluginMenu, "0x1aa100kQZUILogInLogOutMenuKey")), 1);
  EXPECT_EQ(count(main, Path(QZUIMenus::kPluginMenu, "0x1aa100kQZUIPreferencesMenuKey")), 1);
  EXPECT_EQ(count(jobs, Path(QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckOutMenuKey")), 1);
  EXPECT_EQ(count(jobs, Path(QZUIMenus::kJobsMenu, "0x1aa100kQZUICheckInMenuKey")), 1);
  // A second start-up adds nothing twice.
  HostStartup::Startup();
  EXPECT_EQ(count(Items(QZUIMenus::kPluginMenu), Path(QZUIMenus::kPluginMenu, "0x1aa100kQZUILogInLogOutMenuKey")), 1);
}

// The plug-in menu as the menu bar shows it, logged out: its items in
// groups parted by separators (a "-" entry is a line, never an item), each
// item's words after the enabling rules ran, "(off)" when disabled. A
// command that opens a dialog ends in "...", About can always be asked.
TEST_F(PluginMenusTest, ThePluginMenuShowsItsCommandsInGroupsWithWordsAPersonReads) {
  qzuitest::RegisterUIStrings();
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  const std::string prefix = std::string(QZUIMenus::kPluginMenu) + ":";
  menus->PrepareMenu(PMString(prefix.c_str()));
  std::vector<std::vector<std::string>> groups(1);
  for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(prefix.c_str()))) {
    const std::string path = item.path.GetUTF8String();
    if (path == prefix + "-") {
      groups.emplace_back();
      continue;
    }
    // A sub-menu's own entry (the panels', whose items the panels add) and
    // the items under it are not this menu's items.
    if (path.find(':', prefix.size()) != std::string::npos) continue;
    ASSERT_TRUE(actions->IsValidAction(item.actionID)) << path;
    const int16 state = actions->UpdateActionState(item.actionID);
    groups.back().push_back(HostStrings::Translate(actions->GetActionName(item.actionID)).GetUTF8String() +
                            (state & IActionStateList::kEnabledAction ? "" : " (off)"));
  }
  const std::vector<std::vector<std::string>> expected = {
      {"Log In...", "Switch Tenant... (off)", "Change Password... (off)", "Preferences..."},
      {"Refresh All Panels (off)"},
      {"New Job... (off)", "New Job from Front Document... (off)"},
      {"Check In Front Document... (off)", "Edit Front Document's Job... (off)",
       "Save Version of Front Document (off)", "Cancel Check-Out of Front Document (off)",
       "Withdraw Front Document (off)", "Check Out Front Document's Child Jobs (off)",
       "New Child Job from Selected Frame... (off)"},
      {"Check Placed Jobs for Updates (off)", "Update Placed Jobs (off)", "Download Placed Images (off)",
       "Download Selected Frame's Job (off)"},
      {"Check Out All Stories (off)", "Check In All Stories (off)", "Save Version of All Stories (off)",
       "Export Selected Frame to ICML (off)", "Copy Without Link (off)"},
      {},  // routing articles: a layout with articles adds them here
      {"Send Log...", "Show Log Folder (off)", "Documentation", "Manage Filters (off)"},
      {"About Quzara..."},
  };
  // The empty route-article group: two separators meet, which a menu shows
  // as one line.
  std::vector<std::vector<std::string>> shown;
  for (const auto& group : groups)
    if (!group.empty()) shown.push_back(group);
  std::vector<std::vector<std::string>> wanted;
  for (const auto& group : expected)
    if (!group.empty()) wanted.push_back(group);
  EXPECT_EQ(shown, wanted);
  EXPECT_FALSE(groups.front().empty()) << "no separator leads the menu";
  EXPECT_FALSE(groups.back().empty()) << "no separator ends the menu";

  HostStartup::Startup();
  size_t separators = 0;
  for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(prefix.c_str())))
    separators += item.path.GetUTF8String() == prefix + "-";
  EXPECT_EQ(separators, groups.size() - 1) << "a second start-up adds no separators";
}

TEST_F(PluginMenusTest, ChoosingLogInFromThePluginMenuOpensTheLoginDialog) {
  HostUIUser::Turn cancel;
  cancel.expectRsrcID = kQZUILoginDialogRsrcID;
  cancel.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(cancel);
  EXPECT_TRUE(HostUIUser::ChooseMenuItem(PMString(Path(QZUIMenus::kPluginMenu, "0x1aa100kQZUILogInLogOutMenuKey").c_str())));
  ASSERT_FALSE(HostUIUser::GetRecord().empty());
  EXPECT_EQ(HostUIUser::GetRecord().front().rsrcID, kQZUILoginDialogRsrcID);
}

}  // namespace plugin_menus_test
