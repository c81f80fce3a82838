// The seven message IDs that the broadcast command takes as calls to make
// rather than changes to tell: each call is made from the command queue, after
// the sender has returned, and no jobs panel hears of the ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "ModelTestSupport.h"
#include "TestUIFacade.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace deferred_calls_test {

namespace {

CQZJobTO Job(const char* id) {
  CQZJobTO job;
  job.SetJobID(id);
  return job;
}

class DeferredCallsTest : public qztest::ScopedTestUIPlugIn, public qztest::SessionTest {
 protected:
  // The model log's INFO lines of the utility service's operation.
  size_t Logged(const std::string& operation) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "\tINFO\t7QZUtils - " + operation;
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  qztest::BroadcastRecorder recorder_;
};

TEST_F(DeferredCallsTest, EachDeferredIDMakesItsCallFromTheQueueAndIsNeverTold) {
  struct Row {
    const char* name;
    std::function<void(IQZUtils&)> send;
    // What the UI plug-in's facade was asked, in order.
    std::vector<std::string> uiCalls;
    // The utility service's operation whose log line shows the call, if any.
    const char* loggedCall;
  };
  const std::vector<Row> rows = {
      // The host offers no menu interface on the workspace to switch the
      // toolbox sub-menu: the call changes nothing, and tells nothing.
      {"0x1A4F25 toolbox menu enabled", [](IQZUtils& u) { u.Broadcast(kQZMSetToolboxMenuEnabledMsg, "true"); }, {}, nullptr},
      {"0x1A4F27 invalidate open documents", [](IQZUtils& u) { u.Broadcast(kQZMDeferredInvalidateOpenDocsMsg, ""); }, {"InvalidateOpenDocs"},
       "InvalidateOpenDocs"},
      {"0x1A4F28 remove toolbox menu (log-out notification)", [](IQZUtils& u) { u.SendLogoutNotification(); },
       {"RemoveToolboxMenu"}, "RemoveToolboxMenu"},
      {"0x1A4F29 exception, its text taken as UTF-8",
       [](IQZUtils& u) { u.Broadcast(kQZMDeferredExceptionMsg, "Fehler: \xc2\xab\xc3\x9c\x62\x65rsicht\xc2\xbb \xe2\x80\x94 \xe6\x9d\xb1"); },
       {"HandleException Fehler: \xc2\xab\xc3\x9c\x62\x65rsicht\xc2\xbb \xe2\x80\x94 \xe6\x9d\xb1"}, nullptr},
      {"0x1A4F29 exception with an empty text", [](IQZUtils& u) { u.Broadcast(kQZMDeferredExceptionMsg, ""); }, {"HandleException "},
       nullptr},
      {"0x1A4F2A add toolbox menu (log-in notification)", [](IQZUtils& u) { u.SendLoginNotification(); },
       {"AddToolboxMenu"}, "AddToolboxMenu"},
      {"0x1A4F2D log-in", [](IQZUtils& u) { u.Broadcast(kQZMDeferredLoginMsg, ""); }, {"ProcessLogin"}, "ProcessLogin"},
      {"0x1A4F30 update links", [](IQZUtils& u) { u.BroadcastJobs("L1", {Job("J1"), Job("J2")}); }, {},
       "DownloadAndUpdateLinks"},
      {"0x1A4F30 update links without jobs", [](IQZUtils& u) { u.BroadcastJobs("L1", {}); }, {},
       "DownloadAndUpdateLinks"},
  };
  ASSERT_TRUE(utils_);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    qztest::TestUI().calls.clear();
    const size_t loggedBefore = row.loggedCall ? Logged(row.loggedCall) : 0;
    row.send(*utils_);
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1);
    EXPECT_TRUE(qztest::TestUI().calls.empty()) << "nothing is called inside the sender";
    if (row.loggedCall) {
      EXPECT_EQ(Logged(row.loggedCall), loggedBefore);
    }

    recorder_.Drain();  // the exception call queues the exception report: it runs too
    EXPECT_EQ(qztest::TestUI().calls, row.uiCalls);
    if (row.loggedCall) {
      EXPECT_EQ(Logged(row.loggedCall), loggedBefore + 1);
    }
    EXPECT_TRUE(recorder_.Delivered().empty()) << "a deferred call is never told to the panels";
  }
}

// A deferred ID sent between notifications is still only a call: the panels
// hear the others, once each, in ascending order.
TEST_F(DeferredCallsTest, DeferredCallsAmongBroadcastsLeaveOnlyTheNotificationsToTell) {
  ASSERT_TRUE(utils_);
  utils_->Broadcast(kQZMJobsUpdatedMsg, "");
  utils_->Broadcast(kQZMDeferredInvalidateOpenDocsMsg, "");
  utils_->Broadcast(kQZMJobsCheckedInMsg, "");
  utils_->SendLoginNotification();
  utils_->Broadcast(kQZMJobsUpdatedMsg, "");
  qztest::TestUI().calls.clear();
  recorder_.Drain();
  EXPECT_EQ(qztest::TestUI().calls, (std::vector<std::string>{"InvalidateOpenDocs", "AddToolboxMenu"}))
      << "calls in the order sent";
  std::vector<int32> told;
  for (const auto& d : recorder_.Delivered()) told.push_back(d.messageID);
  EXPECT_EQ(told, (std::vector<int32>{kQZMJobsCheckedInMsg, kQZMJobsUpdatedMsg}));
}

}  // namespace

}  // namespace deferred_calls_test
