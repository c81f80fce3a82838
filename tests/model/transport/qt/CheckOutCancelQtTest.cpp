// The user's Cancel on the waiting indicator while the server holds a
// check-out: the check-out ends as the user's cancel, the user is told in
// plain words which job was not checked out, and the job is as it was on
// the server, in the model and on disk. With the host's Qt back end loaded
// (offscreen), against the stand-in server.
#include <QApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "CheckOutRoutes.h"
#include "CmdUtils.h"
#include "DuringTheWait.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "MainLoop.h"
#include "TestSupport.h"

namespace check_out_cancel_qt_test {

namespace {

namespace fs = std::filesystem;

class CheckOutCancelQtTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    ASSERT_TRUE(HostUI::GetBackend()) << "the Qt back end is loaded";
    HostAlerts::Reset();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    HostClock::UseVirtualClock();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostAlerts::Reset();
    HostMainLoop::Reset();
  }
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(CheckOutCancelQtTest, CancelWhileTheServerHoldsTheCheckOutLeavesTheJobAsItWas) {
  const std::string id = "7301";
  Seed(id, "");
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Record(id));
  // As a check-out hands its jobs to its process.
  utils_->AddJobToCheckoutProcess(PMString(id));
  // The user's own copy of the working file, from before.
  const std::string local = qztest::U8(jobs[0].GetLocalFile());
  ASSERT_FALSE(local.empty());
  fs::create_directories(fs::path(local).parent_path());
  qztest::WriteFile(local, "the user's own copy");

  qzserver::Fault held;
  held.delayMs = 120000;  // far beyond the case's own time-out
  held.times = 1;
  server_->SetFault(qzserver::kCheckOutPairsPath, held);

  // The user's hand, at each turn of the wait: once the server holds the
  // check-out and the indicator's delay has passed, Cancel.
  bool jumped = false;
  bool pressed = false;
  qztest::DuringTheWait(
      [&] {
        if (!jumped && RequestsTo(qzserver::kCheckOutPairsPath) == 1) {
          HostClock::Jump(HostUI::kWaitIndicatorDelayMs);
          jumped = true;
        } else if (jumped && HostUIUser::PressWaitCancel()) {
          pressed = true;
          return true;
        }
        return false;
      },
      std::chrono::seconds(20), "the indicator never offered its Cancel");

  K2Vector<CQZJobTO> checkedOut;
  EXPECT_FALSE(model_->CheckoutJobs(jobs, checkedOut));
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(checkedOut.empty());
  EXPECT_EQ(RequestsTo(qzserver::kCheckOutPairsPath), 1u) << "a cancelled check-out is not sent again";
  // As it was: free on the server, not held in the model, off the running
  // list, the user's copy untouched.
  EXPECT_EQ(Holder(id), "");
  EXPECT_FALSE(model_->IsJobCheckedOutByCurrentUser(PMString(id)));
  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(id)));
  EXPECT_EQ(qztest::ReadFile(local), "the user's own copy");
  // Told once, in plain words, of the cancel and of the job it left out.
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  const std::string message = qztest::U8(alerts[0].message);
  EXPECT_NE(message.find("0x1a4f00kQZMRequestCancelledErrorKey"), std::string::npos) << message;
  EXPECT_NE(message.find("Job " + id), std::string::npos) << message;
  EXPECT_EQ(message.find('<'), std::string::npos) << "no reply text reaches the user: " << message;
  EXPECT_TRUE(HostUIUser::WaitIndicatorText().IsEmpty());
}

}  // namespace

}  // namespace check_out_cancel_qt_test
