// The model's line for the jobs panels (what a transfer is doing, a document
// being processed) reaches the panel the user sees: logged in through the
// login dialog at the stand-in server, the shown panel's breadcrumb line
// reads what the model said, and reads nothing once the model clears it.
#include <gtest/gtest.h>

#include <string>

#include "CJobsPanelUtils.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "ITextControlData.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZUIJobsPaletteObserver.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_notification_road_test {

constexpr WidgetID kDefaultPanel = kQZUIFilterPanel1WidgetID;
constexpr WidgetID kBreadcrumb = qzpalette::kBreadcrumbWidgetID;
constexpr WidgetID kJobsCount = qzpalette::kJobsCountWidgetID;

class PanelNotificationRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    server_->Start();
    utils_->Logout();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    CJobsPanelUtils::CreateFilterPanels();
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  static InterfacePtr<IJobsPanelController> Panel() {
    return InterfacePtr<IJobsPanelController>(CJobsPanelUtils::GetJobsPanelView(kDefaultPanel), IID_IJOBSPANELCONTROLLER);
  }
  static std::string Text(IJobsPanelController& panel, WidgetID id) {
    InterfacePtr<ITextControlData> data(panel.GetWidgetControlView(id), IID_ITEXTCONTROLDATA);
    return data ? data->GetString().GetUTF8String() : "(none)";
  }

  qzserver::PublishedFileHost regions_;
};

TEST_F(PanelNotificationRoadTest, TheModelsLineShowsInTheShownPanelUntilItIsCleared) {
  qzuitest::LogInThroughTheLoginDialog();
  ASSERT_TRUE(utils_->IsLoggedIn());
  InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
  ASSERT_TRUE(panels && panels->IsPanelShown(kDefaultPanel));
  InterfacePtr<IJobsPanelController> panel = Panel();
  ASSERT_TRUE(panel);

  utils_->SetPanelNotification(PMString("Downloading harbour.indd (40%)"));
  EXPECT_TRUE(panel->IsWidgetVisible(kBreadcrumb));
  EXPECT_FALSE(panel->IsWidgetVisible(kJobsCount)) << "the line takes the count's place";
  EXPECT_EQ(Text(*panel, kBreadcrumb), "Downloading harbour.indd (40%)");

  utils_->ClearPanelNotification();
  EXPECT_EQ(Text(*panel, kBreadcrumb), "");
}

}  // namespace panel_notification_road_test
