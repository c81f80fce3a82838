// Refresh all, chosen from the plug-in's menu while logged in to the
// stand-in server: the session's jobs, the saved filters, the configuration
// and the session info are asked for again, in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "InterfacePtr.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace actions_refresh_all_road_test {

namespace {

constexpr ActionID kRefreshAllActionID = 0x1AA117;

class ActionsRefreshAllRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
    server_->ClearRequests();
  }
  void TearDown() override { HostUIUser::Reset(); }
};

TEST_F(ActionsRefreshAllRoadTest, AsksTheServerAgainInOrder) {
  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  component->DoAction(nullptr, kRefreshAllActionID, GSysPoint(), nullptr);
  std::vector<std::string> paths;
  for (const auto& request : server_->Requests()) paths.push_back(request.path);
  // The jobs, the saved filters, the configuration, the session info. No
  // panel has listed its jobs yet, so there is no time to ask for new
  // assignments from (that road: NewAssignmentsTest).
  EXPECT_EQ(paths, (std::vector<std::string>{"/home/rest/job/forUser.xml", "/home/rest/query/forUser2.xml",
                                             "/home/rest/updatedConfigurationData.xml",
                                             "/home/user/rest/sessionInfo.xml"}));
}

}  // namespace

}  // namespace actions_refresh_all_road_test
