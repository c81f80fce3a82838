// The jobs panels around the end of a session, on the road a user walks:
// logged in through the login dialog against the stand-in server, the open
// panels are recorded before the session's workspace is stored, and after
// the logout no panel keeps the name or the jobs of the filter it showed.
#include <gtest/gtest.h>

#include <string>

#include "CJobsPanelUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostLayoutView.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IDocumentList.h"
#include "IPanelMgr.h"
#include "IQZJobGridColumnInfo.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace logout_panels_road_test {

namespace {

using qztest::WorkspaceData;

constexpr WidgetID kPanel1 = kQZUIFilterPanel1WidgetID;

class LogoutPanelsRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    HostStrings::AddTranslation("0x1a4f00kQZMyJobsFilterKey", "My Jobs");
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    CJobsPanelUtils::CreateFilterPanels();
    qzuitest::LogInThroughTheLoginDialog();
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  std::string Title(WidgetID widgetID) {
    return panels_->GetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle).GetUTF8String();
  }
  std::string FilterOf(WidgetID widgetID) {
    InterfacePtr<IQZJobsModel> model(CJobsPanelUtils::GetJobsPanelView(widgetID), IID_IQZJOBSMODEL);
    return model ? model->GetFilterID().GetUTF8String() : "(no model)";
  }
  // The panels the workspace holds as open, for the stored preferences.
  static std::vector<std::string> Recorded() {
    std::vector<std::string> names;
    InterfacePtr<IQZJobGridColumnInfo> columns = WorkspaceData<IQZJobGridColumnInfo>();
    if (columns)
      for (const PMString& name : columns->GetActivePanels()) names.push_back(name.GetUTF8String());
    return names;
  }
  static std::vector<std::string> OpenPanels() {
    std::vector<std::string> names;
    for (const PMString& name : CJobsPanelUtils::GetActivePanels()) names.push_back(name.GetUTF8String());
    return names;
  }

  qzserver::PublishedFileHost regions_;
  InterfacePtr<IPanelMgr> panels_ = QueryPanelMgr();
};

// The application window's status bar names who is at work and for which
// tenant while the session lasts, and says so when nobody is.
TEST_F(LogoutPanelsRoadTest, TheSessionLineNamesTheUserAndTenantUntilTheLogout) {
  ASSERT_TRUE(utils_->IsLoggedIn());
  const std::string tenant = utils_->GetTenantName().GetUTF8String();
  const std::string user = utils_->GetSessionUserName().GetUTF8String();
  ASSERT_FALSE(tenant.empty());
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(HostUI::GetSessionLine().GetUTF8String(), user + " \u00b7 " + tenant);
  EXPECT_TRUE(QZUIUtils::Logout());
  EXPECT_EQ(HostUI::GetSessionLine().GetUTF8String(), "Not logged in");
}

TEST_F(LogoutPanelsRoadTest, AfterTheLogoutNoPanelKeepsItsFiltersNameOrJobs) {
  ASSERT_TRUE(utils_->IsLoggedIn());
  ASSERT_EQ(Title(kPanel1), "Quzara: My Jobs");
  ASSERT_EQ(FilterOf(kPanel1), "MyJobsFilterID");

  EXPECT_TRUE(QZUIUtils::Logout());
  EXPECT_FALSE(utils_->IsLoggedIn());
  // The first panel is titled after the jobs a login gives it; it shows none.
  EXPECT_EQ(Title(kPanel1), "Quzara: My Jobs");
  EXPECT_EQ(FilterOf(kPanel1), "");
}

// An open document's adornments show the session's state: the logout and
// the next login each redraw it.
TEST_F(LogoutPanelsRoadTest, TheLogoutAndTheNextLoginRedrawTheOpenDocuments) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc("Harbour.indd");
  int32 before = HostLayoutView::CountInvalidations(layout);
  EXPECT_TRUE(QZUIUtils::Logout());
  EXPECT_GT(HostLayoutView::CountInvalidations(layout), before) << "at logout";
  before = HostLayoutView::CountInvalidations(layout);
  qzuitest::LogInThroughTheLoginDialog();
  ASSERT_TRUE(utils_->IsLoggedIn());
  EXPECT_GT(HostLayoutView::CountInvalidations(layout), before) << "at login";
  documents->CloseDoc(layout);
}

TEST_F(LogoutPanelsRoadTest, TheOpenPanelsAreRecordedBeforeALogoutOrATenantSwitch) {
  const std::vector<std::string> open = OpenPanels();
  ASSERT_FALSE(open.empty());
  struct Case {
    const char* name;
    void (*run)();
  } const cases[] = {
      {"tenant switch", [] { QZUIUtils::PreSwitchTenantProcess(); }},
      {"logout", [] { QZUIUtils::PreLogoutProcess(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // What an earlier session left recorded is out of date.
    WorkspaceData<IQZJobGridColumnInfo>()->SetActivePanels(K2Vector<PMString>{PMString("1791261,Old")});
    c.run();
    EXPECT_EQ(Recorded(), open);
  }
}

}  // namespace

}  // namespace logout_panels_road_test
