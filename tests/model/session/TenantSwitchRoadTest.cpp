// A tenant switch is a GET that changes the session: sent once, never
// redirected, and read back from the session's record when its reply is
// lost, so the session is told the tenant the server holds it in.
#include <gtest/gtest.h>

#include <string>

#include "FaultSchedule.h"
#include "HostClock.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace tenant_switch_road_test {

namespace {

using qztest::U8;

constexpr const char* kTenantPath = "/home/tenant/rest/set.xml";

class TenantSwitchRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    utils_->Logout();
    LogInAsEditorToTenantA();
    server_->ClearRequests();
  }
  size_t Switches() const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == kTenantPath;
    return count;
  }
};

TEST_F(TenantSwitchRoadTest, ASwitchWhoseReplyIsLostIsReadBackAndSentOnce) {
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool acted;
  };
  qzserver::Fault cut;
  cut.truncateAfter = 0;
  cut.times = 1;
  qzserver::Fault redirected;
  redirected.status = 307;
  redirected.location = "http://127.0.0.1:1/gone";
  redirected.acted = true;
  redirected.times = 1;
  qzserver::Fault refusedBeforeActing = qzserver::HtmlErrorFault(502);
  refusedBeforeActing.times = 1;
  const Case cases[] = {
      {"acted, then the connection cut", cut, true},
      {"acted, then a 307 to a closed port", redirected, true},
      {"did not act, a gateway's 502 page", refusedBeforeActing, false},
  };
  const char* tenants[] = {"22", "11"};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = U8(prefs_->GetTenantID());
    const std::string asked = tenants[n++ % 2];
    ASSERT_NE(before, asked);
    server_->ClearRequests();
    server_->SetFault(kTenantPath, c.fault);
    HostClock::UseVirtualClock();
    const bool switched = utils_->SetTenant(PMString(asked));
    HostClock::UseRealClock();
    server_->ClearFaults();
    EXPECT_EQ(Switches(), 1u) << "sent once, never where the redirect pointed";
    EXPECT_EQ(switched, c.acted);
    EXPECT_EQ(U8(prefs_->GetTenantID()), c.acted ? asked : before);
    if (!c.acted) {
      EXPECT_TRUE(utils_->SetTenant(PMString(asked)));
      EXPECT_EQ(U8(prefs_->GetTenantID()), asked);
      n++;
    }
  }
}

}  // namespace

}  // namespace tenant_switch_road_test
