// Check-out from the UI against the stand-in server: the selection's jobs
// checked out once each and downloaded by the model's process; a session that
// expires on the way is renewed with the password and the check-out runs
// again, and a declined renewal stops it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IQZJobsController.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

namespace checkout_road_test {

using qzserver::Envelope;

constexpr const char* kPassword = "demo";
constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobContextPairs.xml";
constexpr const char* kJobID = "8801";
constexpr const char* kServerBytes = "The harbour, as the server holds it.";

class CheckoutRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    LogInToNewServer();
    utils_->SetPassword(kPassword);  // kept by the model, as the login dialog leaves it
    utils_->SetUserDataCommand("demo", kTrue);
    utils_->UpdateSessionInfo();
    // The job the user selected, nobody holding it yet.
    qzserver::StoredJob job;
    job.id = kJobID;
    job.name = "Harbour";
    job.statusID = "S1";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(kJobID, "harbour.txt", kServerBytes, 1767225600000LL);
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  static void Queue(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = std::move(actions);
    HostUIUser::QueueTurn(turn);
  }
  size_t CountRequests(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }
  std::vector<HostUIUser::DialogRecord> RecordsOf(int32 rsrcID) const {
    std::vector<HostUIUser::DialogRecord> found;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == rsrcID) found.push_back(record);
    return found;
  }
  // The main loop runs, on the virtual clock, until the model's processes
  // have ended and what they scheduled has run.
  static bool PumpUntilIdle() {
    auto live = [] {
      InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
      return tasks ? tasks->GetNumTasks() : 0;
    };
    for (int turn = 0; turn < 20000 && live() > 0; ++turn) {
      HostClock::Advance(50);
      HostMainLoop::RunOnce(0);
    }
    for (int turn = 0; turn < 100 && HostMainLoop::RunOnce(0) > 0; ++turn) {
    }
    return live() == 0;
  }
  // The job's working file as the download left it; "" when missing.
  std::string Downloaded() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
      if (entry.path().filename() == "harbour.txt") return qztest::ReadFile(entry.path());
    return "";
  }
  // What the user does in the panel: the check-out of the selection, run
  // again after a renewed session.
  int32 CheckOutSelection() {
    int32 count = -1;
    QZUIUtils::RunWithRetry(
        [&] { count = CJobsUIUtils::Checkout(qztest::IDList({kJobID, kJobID}), kQZUIJobsPanelWidgetID, nullptr); });
    return count;
  }

  void ExpireOnDetails() {
    qzserver::Fault fault;
    fault.status = 412;
    fault.body = qzserver::EnvelopeXml(Envelope{false, "Your session has expired.", "", "", "", 412});
    fault.times = 2;
    server_->SetFault("/home/rest/job/details.xml", fault);
  }

  qzserver::PublishedFileHost regions_;
};

TEST_F(CheckoutRoadTest, TheSelectionIsCheckedOutOnceAndItsFileDownloaded) {
  EXPECT_EQ(CheckOutSelection(), 1);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(CountRequests(kCheckOutPath), 1u);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User");
  EXPECT_EQ(Downloaded(), kServerBytes);
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "nothing to tell";
}

// The session expires while the check-out asks for the jobs' details: the
// first refusal is taken for "not deleted", the second ends the run.
TEST_F(CheckoutRoadTest, ASessionThatExpiresIsRenewedWithThePasswordAndTheCheckOutRunsAgain) {
  ExpireOnDetails();
  Queue(kQZUIRenewLoginDialogRsrcID, kOKButtonWidgetID,
        [] { ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword)); });
  // Logged in again, the user reads the server's system messages.
  Queue(kQZUISystemMessagesDialogRsrcID, kOKButtonWidgetID);

  EXPECT_EQ(CheckOutSelection(), 1);
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  const auto renewals = RecordsOf(kQZUIRenewLoginDialogRsrcID);
  ASSERT_EQ(renewals.size(), 1u);
  EXPECT_EQ(renewals[0].result, IDialog::kClosedOK);
  EXPECT_TRUE(RecordsOf(kQZUIMessageDialogRsrcID).empty()) << "a renewed session is no failure to report";
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 1u);
  EXPECT_EQ(CountRequests(kCheckOutPath), 1u) << "checked out once, after the renewal";
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "Demo User");
  EXPECT_EQ(Downloaded(), kServerBytes);
}

TEST_F(CheckoutRoadTest, DecliningTheRenewalStopsTheCheckOut) {
  ExpireOnDetails();
  Queue(kQZUIRenewLoginDialogRsrcID, kCancelButtonWidgetID);

  EXPECT_EQ(CheckOutSelection(), -1) << "the check-out never finished";
  ASSERT_TRUE(PumpUntilIdle());
  EXPECT_EQ(RecordsOf(kQZUIRenewLoginDialogRsrcID).at(0).result, IDialog::kClosedCancelled);
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 0u);
  EXPECT_EQ(CountRequests(kCheckOutPath), 0u);
  EXPECT_EQ(server_->Jobs().Get(kJobID)->checkedOutByName, "");
  EXPECT_EQ(Downloaded(), "");
}

}  // namespace checkout_road_test
