// The user workspace a tenant switch or a logout saves on the server: the
// docks of the jobs panels as the host's palettes stand, numbered from 1000.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CJobsPanelUtils.h"
#include "HostUIUser.h"
#include "IPanelMgr.h"
#include "ModelTestSupport.h"
#include "PreferenceRoutes.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace user_workspace_docks_test {

class UIUserWorkspaceDocksTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer([this](qzserver::StandInServer& server) { qzserver::InstallPreferenceRoutes(server, store_); });
    CJobsPanelUtils::CreateFilterPanels();
  }
  void TearDown() override { HostUIUser::Reset(); }

  std::string StoredWorkspace() const {
    std::string data;
    store_->Find("demo", utils_->GetTenantID().GetUTF8String(), "QuzaraIDPreference", &data);
    return data;
  }

  std::shared_ptr<qzserver::PreferenceStore> store_ = std::make_shared<qzserver::PreferenceStore>();
};

TEST_F(UIUserWorkspaceDocksTest, TheJobsPanelsDocksAreSavedAsTheirPalettesStand) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  ASSERT_TRUE(panels);
  panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  panels->SetPalettePosition(kQZUIFilterPanel1WidgetID, PMPoint(120, 80));

  QZUIUtils::SavePreferenceAndUserWorkspace();
  const std::string saved = StoredWorkspace();
  ASSERT_FALSE(saved.empty()) << "nothing saved";
  // The first filter panel is the first dock: shown, where it was put.
  const auto first = saved.find("<dock active-palette=\"1000\"><palette id=\"1000\"");
  ASSERT_EQ(first, 0u) << saved;
  const std::string dock = saved.substr(0, saved.find("</dock>"));
  EXPECT_NE(dock.find("kFilterMenuKey"), std::string::npos) << dock;
  EXPECT_NE(dock.find("shown=\"true\" left=\"120\" top=\"80\""), std::string::npos) << dock;
  EXPECT_NE(saved.find("active-palette=\"1001\""), std::string::npos) << "every filter panel has its dock: " << saved;
  EXPECT_EQ(saved.find("kRemarksPanelTitleKey"), std::string::npos) << "the remarks panel holds no jobs";
}

}  // namespace user_workspace_docks_test
