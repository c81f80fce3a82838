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
