// The road a user walks: log in through the login dialog (the scripted user
// typing and pressing), and the jobs panels of the last session come back
// from the preferences stored on the stand-in server; with nothing stored,
// the default panel shows the user's own jobs. After a tenant switch the new
// tenant's toolbox is read into the menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostPlugIns.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IPanelMgr.h"
#include "IQuzaraFilterData.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_restore_road_test {

namespace {

using qztest::WorkspaceData;

constexpr WidgetID kPanel1 = kQZUIFilterPanel1WidgetID;
constexpr WidgetID kPanel3 = kQZUIFilterPanel3WidgetID;

class PanelRestoreRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    HostStrings::AddTranslation("0x1a4f00kQZClearFilterKey", "No filter");
    HostStrings::AddTranslation("0x1a4f00kQZMyJobsFilterKey", "My Jobs");
    HostStrings::AddTranslation("0x1a4f00kQZAllJobsFilterKey", "All Jobs");
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    CJobsPanelUtils::CreateFilterPanels();
  }
  void TearDown() override {
    HostUIUser::Reset();
    HostPlugIns::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The login dialog played by the scripted user: user name, OK, password, OK.
  void LogInThroughTheDialog() {
    qzuitest::LogInThroughTheLoginDialog();
    ASSERT_TRUE(utils_->IsLoggedIn());
  }

  std::string Title(WidgetID widgetID) {
    return panels_->GetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle).GetUTF8String();
  }
  std::string FilterOf(WidgetID widgetID) {
    InterfacePtr<IQZJobsModel> model(CJobsPanelUtils::GetJobsPanelView(widgetID), IID_IQZJOBSMODEL);
    return model ? model->GetFilterID().GetUTF8String() : "(no model)";
  }

  qzserver::PublishedFileHost regions_;
  InterfacePtr<IPanelMgr> panels_ = QueryPanelMgr();
};

TEST_F(PanelRestoreRoadTest, TheFirstLoginShowsTheDefaultPanelAndTheNextRestoresTheStoredOnes) {
  LogInThroughTheDialog();
  // Nothing stored on a fresh server: the default panel with the user's jobs.
  EXPECT_TRUE(panels_->IsPanelShown(kPanel1));
  EXPECT_EQ(Title(kPanel1), "Quzara: My Jobs");
  EXPECT_EQ(FilterOf(kPanel1), "MyJobsFilterID");

  // The user's panels, stored on the server, then a new session.
  QZUIUtils::SetActivePanels(K2Vector<PMString>{PMString("1791261,Drafts")});
  ASSERT_TRUE(utils_->Logout());
  panels_->HidePanel(kPanel1);
  LogInThroughTheDialog();
  EXPECT_EQ(Title(kPanel3), "Quzara: Drafts");
  EXPECT_EQ(FilterOf(kPanel3), "Q-DRAFT");
  EXPECT_FALSE(panels_->IsPanelShown(kPanel1)) << "stored panels: the default panel is not forced open";
  int32 bound = 0;
  for (const CQZFilterEntry& entry : WorkspaceData<IQuzaraFilterData>()->GetFilterList())
    if (entry.fName == PMString("Drafts")) bound = entry.fWidgetID;
  EXPECT_EQ(bound, int32(kPanel3));
}

// The panels made in a run without a session: the first, the one a login
// fills with the user's jobs, is titled after them, and its menu entry says
// the same (a person choosing "Quzara: My Jobs" gets the panel of that
// name); the logout names it so again, and in a session an empty first
// panel reads "Filter" as the others do, title and entry alike. No two
// entries of a menu read the same in any of these states.
TEST_F(PanelRestoreRoadTest, TheFirstPanelKeepsTheMyJobsTitleWhileLoggedOut) {
  ASSERT_FALSE(utils_->IsLoggedIn());
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  const auto menuName = [&](ActionID actionID) {
    PMString name = actions->GetActionName(actionID);
    name.Translate();
    return name.GetUTF8String();
  };
  // The words of the filter panels' entries, by the path they were put
  // under less its last part (the entries of one menu share it).
  const auto entries = [&] {
    std::map<std::string, std::vector<std::string>> listed;
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems())
      for (WidgetID widgetID : CJobsPanelUtils::GetPanelIDs())
        if (widgetID != kQZUIActiveDocumentPanelWidgetID && item.actionID == panels_->GetPanelMenuAction(widgetID)) {
          const std::string path = item.path.GetUTF8String();
          listed[path.substr(0, path.rfind(':'))].push_back(menuName(item.actionID));
        }
    return listed;
  };
  const auto expectNamed = [&](const char* when, const char* words) {
    SCOPED_TRACE(when);
    EXPECT_EQ(Title(kPanel1), words);
    EXPECT_EQ(panels_->GetPaletteLabel(kPanel1, IPanelMgr::kPaletteTabLabel).GetUTF8String(), words);
    EXPECT_EQ(menuName(panels_->GetPanelMenuAction(kPanel1)), words) << "its menu entry reads as its title";
    int listings = 0;
    for (const auto& [menu, names] : entries()) {
      listings += static_cast<int>(std::count(names.begin(), names.end(), std::string(words)));
      EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size())
          << menu << ": two entries read the same";
    }
    EXPECT_GE(listings, 1) << "a menu lists it";
  };
  const auto expectLoggedOut = [&](const char* when) {
    expectNamed(when, "Quzara: My Jobs");
    PMString placeholder = panels_->GetPaletteLabel(kPanel3, IPanelMgr::kPaletteTitle);
    placeholder.Translate();
    EXPECT_EQ(placeholder.GetUTF8String(), "Filter") << when;
    EXPECT_FALSE(CJobsPanelUtils::CanAddPanel(kPanel1)) << when << ": no filter to record";
    EXPECT_TRUE(CJobsPanelUtils::GetActivePanels().empty()) << when;
  };
  expectLoggedOut("made logged out");

  LogInThroughTheDialog();
  expectNamed("logged in", "Quzara: My Jobs");
  EXPECT_EQ(FilterOf(kPanel1), "MyJobsFilterID");
  ASSERT_TRUE(QZUIUtils::Logout());
  expectLoggedOut("after the logout");
  // Shown while nobody is logged in, a panel takes its filter off as it
  // opens: the first one keeps its name.
  panels_->HidePanel(kPanel1);
  panels_->ShowPanel(kPanel1);
  expectLoggedOut("shown again logged out");

  // In a session, a first panel that loses its filter reads "Filter".
  LogInThroughTheDialog();
  expectNamed("logged in again", "Quzara: My Jobs");
  CJobsPanelUtils::ResetPanelNames();
  EXPECT_EQ(FilterOf(kPanel1), "");
  expectNamed("its filter taken off in a session", "Filter");
  ASSERT_TRUE(QZUIUtils::Logout());
  expectLoggedOut("logged out from there");
}

TEST_F(PanelRestoreRoadTest, ATenantSwitchReadsTheToolboxIntoTheMenus) {
  const std::filesystem::path plugins = documents_.path() / "plugins";
  std::filesystem::create_directories(plugins / "toolbox");
  HostPlugIns::SetPlugInFile(kQZUIPluginID, (plugins / "QuzaraUI.so").string());
  std::ofstream(plugins / "toolbox" / "toolboxPrefs.xml")
      << "<toolboxPrefs><menuConfig><m menuLabel=\"Tag frames\" scriptName=\"tagFrames\" script=\"tag.js\"/>"
         "</menuConfig></toolboxPrefs>";
  LogInThroughTheDialog();
  QZUIUtils::PostSwitchTenantProcess();
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  bool found = false;
  for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString("Main:0x1aa100kQZUIToolboxMenuStringKey:")))
    found = found || (item.path == PMString("Main:0x1aa100kQZUIToolboxMenuStringKey:Tag frames") &&
                      item.actionID == kQZUIToolboxFirstActionID);
  EXPECT_TRUE(found);
}

// The model asks the UI for the toolbox menu once the login is through,
// from the command queue, and takes it away at logout.
TEST_F(PanelRestoreRoadTest, TheLoginBuildsTheToolboxMenuAndTheLogoutTakesItAway) {
  const std::filesystem::path plugins = documents_.path() / "plugins";
  std::filesystem::create_directories(plugins / "toolbox");
  HostPlugIns::SetPlugInFile(kQZUIPluginID, (plugins / "QuzaraUI.so").string());
  std::ofstream(plugins / "toolbox" / "toolboxPrefs.xml")
      << "<toolboxPrefs><menuConfig><m menuLabel=\"Tag frames\" scriptName=\"tagFrames\" script=\"tag.js\"/>"
         "</menuConfig></toolboxPrefs>";
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  const PMString item("Main:0x1aa100kQZUIToolboxMenuStringKey:Tag frames");
  auto built = [&] {
    for (const IMenuManager::MenuItem& entry : menus->GetMenuItems(PMString("Main:0x1aa100kQZUIToolboxMenuStringKey:")))
      if (entry.path == item && entry.actionID == kQZUIToolboxFirstActionID) return true;
    return false;
  };
  LogInThroughTheDialog();
  CmdUtils::ProcessScheduledCmds();
  EXPECT_TRUE(built());
  EXPECT_TRUE(QZUIUtils::Logout());
  CmdUtils::ProcessScheduledCmds();
  EXPECT_TRUE(menus->GetMenuItems(PMString("Main:0x1aa100kQZUIToolboxMenuStringKey:")).empty());
}

}  // namespace

}  // namespace panel_restore_road_test
