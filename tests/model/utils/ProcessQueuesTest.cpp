// The check-in and check-out queues of the workspace: the processes register
// jobs in them, the user's abort marks them, and the transfer loops poll the
// marks. An abort mark belongs to the download that was running.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "TestProcessTask.h"

// Compiled in one batch with other test files: its names stay its own.
namespace process_queues_test {

namespace {

// Drives the workspace's check-in and check-out queues through the utility service, taking in turn
// the parts of the process that registers a job, the user who aborts it and the loop that polls. A
// job must be queued before an abort can mark it, and the mark for a download is kept apart from
// the check-out list, so the two are checked separately. For the upload question a check-in task
// is installed in the main loop without running; the loop is reset after each test.
constexpr ClassID kTestCheckInProcessBoss{0x7F5061};
constexpr ImplementationID kIdleCheckInImpl{0x7F5062};

// Installed and never run: a check-in waiting for its turn.
class IdleCheckIn : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* GetTaskName() const override { return "Waiting check-in"; }
  void RunThread(uint32) override {}
};
CREATE_PMINTERFACE(IdleCheckIn, kIdleCheckInImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "ProcessQueuesTest",
      {{kTestCheckInProcessBoss,
        "kTestCheckInProcessBoss",
        {{IID_IIDLETASK, kIdleCheckInImpl}, {IID_IQZMPROCESSTASK, kTestCheckInTaskImpl}}}});
  return true;
}();

class ProcessQueuesTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(utils_); }
  void TearDown() override { HostMainLoop::Reset(); }
  // Cuts each line after its first tab. A line without a tab is kept whole, since find then
  // returns npos and adding 1 wraps to 0.
  std::vector<std::string> LogEntries() const {
    std::vector<std::string> entries;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      entries.push_back(line.substr(line.find('\t') + 1));
    return entries;
  }
  bool Logged(const std::string& fragment) const {
    const auto entries = LogEntries();
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& entry) { return entry.find(fragment) != std::string::npos; });
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(ProcessQueuesTest, ACheckInIsQueuedOnceAndLeavesWithOneRemoval) {
  // Asking also queues the job when the answer is yes, which is why the same question is refused
  // the second time.
  EXPECT_TRUE(utils_->CanProcessCheckIn("42"));
  EXPECT_FALSE(utils_->CanProcessCheckIn("42")) << "already queued";
  EXPECT_TRUE(utils_->IsCheckinInProcess("42"));
  utils_->RemoveFromCheckinProcess("42");
  EXPECT_FALSE(utils_->IsCheckinInProcess("42")) << "the second ask added nothing";

  // Adding directly does not ask first, so the same ID is added twice here; the single removal
  // below must leave none behind.
  utils_->AddJobToCheckinProcess("7");
  utils_->AddJobToCheckinProcess("7");
  utils_->RemoveFromCheckinProcess("");
  EXPECT_TRUE(utils_->IsCheckinInProcess("7")) << "an empty ID removes nothing";
  utils_->RemoveFromCheckinProcess("7");
  EXPECT_FALSE(utils_->IsCheckinInProcess("7")) << "every occurrence goes";
  EXPECT_TRUE(Logged("AddJobToCheckinProcess : strJobID : 7"));
}

TEST_F(ProcessQueuesTest, AnAbortedCheckInCannotContinue) {
  utils_->AddJobToCheckinProcess("42");
  utils_->AddJobToCheckinProcess("43");
  EXPECT_TRUE(utils_->CanContinueCheckIn("42"));
  // The abort touches only job 42; job 43 in the same queue may go on.
  utils_->AbortCheckInProcess("42");
  EXPECT_FALSE(utils_->CanContinueCheckIn("42"));
  EXPECT_TRUE(utils_->CanContinueCheckIn("43"));
  utils_->ClearCheckinJobs();
  EXPECT_FALSE(utils_->IsCheckinInProcess("43"));
}

TEST_F(ProcessQueuesTest, JobIDsDifferingInCaseAreDifferentJobs) {
  utils_->AddJobToCheckoutProcess("ab");
  EXPECT_FALSE(utils_->IsCheckoutInProcess("AB"));
  // AB was never queued, so this abort must mark neither spelling.
  utils_->AbortCheckoutProcess("AB");
  EXPECT_FALSE(utils_->CanAbortDownload("ab"));
  EXPECT_FALSE(utils_->CanAbortDownload("AB"));
}

TEST_F(ProcessQueuesTest, OnlyAQueuedDownloadCanBeMarkedAbortedAndAMarkIsConsumedOnce) {
  // An abort before the job is queued leaves no mark behind.
  utils_->AbortCheckoutProcess("42");
  EXPECT_FALSE(utils_->CanAbortDownload("42")) << "not being downloaded";

  utils_->AddJobToCheckoutProcess("42");
  utils_->AbortCheckoutProcess("42");
  // The second abort must not add a second mark, or the single removal below would leave one
  // standing.
  utils_->AbortCheckoutProcess("42");
  EXPECT_TRUE(utils_->CanAbortDownload("42"));
  EXPECT_TRUE(utils_->IsCheckoutInProcess("42")) << "the job stays in the check-out list";
  utils_->RemoveFromDownloadProcess("42");
  EXPECT_FALSE(utils_->CanAbortDownload("42")) << "one removal consumes the single mark";
}

// A mark the transfer loop never consumed must not abandon a later download.
TEST_F(ProcessQueuesTest, AStaleAbortMarkNeverStopsALaterDownload) {
  // The function says how the first download ends. The last case does nothing, so there the mark
  // can only be dropped by queuing the job again.
  struct Case {
    const char* name;
    void (*leave)(IQZUtils&);
  };
  const Case cases[] = {
      {"the job left the check-out list", [](IQZUtils& u) { u.RemoveFromCheckoutProcess("42"); }},
      {"the download process ended", [](IQZUtils& u) { u.ClearCheckoutJobs(); }},
      {"a new download started at once", [](IQZUtils&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    utils_->AddJobToCheckoutProcess("42");
    utils_->AbortCheckoutProcess("42");
    // Without this the final check would also pass if no mark had ever been set.
    ASSERT_TRUE(utils_->CanAbortDownload("42"));
    c.leave(*utils_);
    utils_->AddJobToCheckoutProcess("42");
    EXPECT_FALSE(utils_->CanAbortDownload("42"));
    // Empties the queue so that the next case does not start with job 42 still in it.
    utils_->ClearCheckoutJobs();
  }
}

TEST_F(ProcessQueuesTest, AnUploadCanBeAbortedWhileItsRunningCheckInStillHoldsTheJob) {
  // The answer needs three things at once: a check-in process that is installed, the job in its
  // queue, and no abort yet. The steps below add them one by one, and the abort at the end takes
  // the answer back. With no process, nothing is logged either.
  EXPECT_FALSE(utils_->CanAbortUpload("42")) << "no process runs";
  EXPECT_FALSE(Logged("CanAbortUpload"));

  InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kTestCheckInProcessBoss));
  ASSERT_TRUE(task);
  task->InstallTask(0);
  EXPECT_FALSE(utils_->CanAbortUpload("42")) << "the job is not queued";
  utils_->AddJobToCheckinProcess("42");
  EXPECT_TRUE(utils_->CanAbortUpload("42"));
  EXPECT_TRUE(Logged("CanAbortUpload : True"));
  utils_->AbortCheckInProcess("42");
  EXPECT_FALSE(utils_->CanAbortUpload("42"));
}

}  // namespace

}  // namespace process_queues_test
