// The session state the utility service keeps on the workspace for every
// caller: the running-process counter, the article check-in queue, the jobs
// open read-only, the transfer status, the dialog and application state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "HostSession.h"
#include "IHostApplication.h"
#include "IQZTransferData.h"
#include "ModelTestSupport.h"

namespace {

// Drives the workspace's shared state through the one service interface and reads it back, either
// from the service or from the dialog manager and the transfer data that hold the same state. The
// service pointer is fetched for each test's own fixture, and a test whose SetUp fails on it does
// not run its body. Two tests switch the workspace off in HostSession, call setters and getters,
// and switch it on again before checking what was kept. Some answers are also checked in the log
// file, which is read afresh on each LogLines call, so that call must follow the ones it checks.
class WorkspaceStateTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(utils_); }
  std::vector<std::string> LogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(WorkspaceStateTest, TheRunningProcessCounterNeverGoesBelowZero) {
  // The rows tell a floor applied at each decrement from one applied when reading: "--++" stays at
  // 0 twice and then reaches 2, where a plain sum would give 0. "++---" goes 1, 2, 1, 0, 0.
  const struct {
    const char* steps;  // + increment, - decrement, 0 clear
    int32 count;
  } cases[] = {{"", 0}, {"++", 2}, {"++-", 1}, {"++---", 0}, {"-", 0}, {"--++", 2}, {"+++0", 0}, {"+0-+", 1}};
  for (const auto& c : cases) {
    // The rows share one counter, so without this a row would start from the count the previous
    // one left.
    utils_->ClearRunningThreadCount();
    for (const char* step = c.steps; *step; ++step) {
      if (*step == '+') utils_->IncrementRunningThreadCount();
      else if (*step == '-') utils_->DecrementRunningThreadCount();
      else utils_->ClearRunningThreadCount();
    }
    EXPECT_EQ(utils_->GetRunningThreadCount(), c.count) << c.steps;
  }
}

TEST_F(WorkspaceStateTest, ArticleQueueAndReadOnlyLists) {
  // The second "J-2" is dropped and the first keeps its place, so the queue is in order of
  // arrival. "j-1" stays beside "J-1" because IDs are compared with case.
  for (const char* id : {"J-2", "J-1", "J-2", "j-1"}) utils_->AddArticleJobToCheckIn(id);
  EXPECT_EQ(qztest::ToStrings(utils_->GetArticleCheckInQueue()), (std::vector<std::string>{"J-2", "J-1", "j-1"}));
  utils_->ClearArticleCheckInQueue();
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty());

  utils_->AddToOpenReadOnlyJobs("J-1");
  utils_->AddToOpenReadOnlyJobs("J-1");
  utils_->AddToOpenReadOnlyVersionJobs("J-2");
  EXPECT_TRUE(utils_->IsOpenReadOnly("J-1"));
  EXPECT_FALSE(utils_->IsOpenReadOnly("j-1"));
  // J-2 was added as an earlier version, and that list must not answer for the plain read-only
  // one.
  EXPECT_FALSE(utils_->IsOpenReadOnly("J-2"));
  EXPECT_TRUE(utils_->IsOpenReadOnlyPrevVersion("J-2"));
  utils_->RemoveFromOpenReadOnlyJobs("J-1");
  EXPECT_FALSE(utils_->IsOpenReadOnly("J-1")) << "added twice, listed once";
  // Clearing the read-only jobs keeps the earlier versions.
  utils_->AddToOpenReadOnlyJobs("J-3");
  utils_->ClearOpenReadOnlyJobs();
  EXPECT_FALSE(utils_->IsOpenReadOnly("J-3"));
  EXPECT_TRUE(utils_->IsOpenReadOnlyPrevVersion("J-2"));
  utils_->RemoveFromOpenReadOnlyPrevVersionJobs("J-2");
  EXPECT_FALSE(utils_->IsOpenReadOnlyPrevVersion("J-2"));
}

TEST_F(WorkspaceStateTest, FlagsOfTheServiceAndTheWorkspace) {
  EXPECT_FALSE(utils_->IsNewAssignmentsDialogOpen());
  utils_->SetNewAssignmentsDialogOpen(1);
  EXPECT_TRUE(utils_->IsNewAssignmentsDialogOpen());
  utils_->SetNewAssignmentsDialogOpen(0);
  EXPECT_FALSE(utils_->IsNewAssignmentsDialogOpen());

  InterfacePtr<IDialogMgr> dialogs(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IHostApplication> application(QueryHostApplication<IHostApplication>());
  ASSERT_TRUE(dialogs && application);
  EXPECT_FALSE(utils_->IsModalDialogOpen());
  dialogs->BeginModalDialog();
  EXPECT_TRUE(utils_->IsModalDialogOpen());
  dialogs->EndModalDialog();
  EXPECT_FALSE(utils_->IsModalDialogOpen());
  // Written through the service and read from the dialog manager, which shows that both use the
  // same state.
  utils_->SetApplicationState(1);
  EXPECT_EQ(dialogs->GetApplicationState(), 1);
  EXPECT_TRUE(utils_->IsApplicationActive());
  // The application state is not set again here, so the answer turns false because of the host's
  // own active flag.
  application->SetApplicationActive(kFalse);
  EXPECT_FALSE(utils_->IsApplicationActive());
}

TEST_F(WorkspaceStateTest, TransferStatusAndDownloads) {
  InterfacePtr<IQZTransferData> transfers = qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
  ASSERT_TRUE(transfers);
  utils_->SetJobInTransfer("Downloading");
  EXPECT_EQ(transfers->GetTransferType().GetUTF8String(), "Downloading");
  CQZJobTO job;
  job.SetJobID("J-1");
  job.SetJobName("Cover");
  job.SetTrueFileName("Cover.indd");
  // Asked before the download is added, so the true answer below must come from the new entry.
  EXPECT_FALSE(utils_->IsJobDownloading("J-1"));
  ASSERT_TRUE(transfers->AddDownload(job));
  EXPECT_TRUE(utils_->IsJobDownloading("J-1")) << "the first entry of the list";
  EXPECT_FALSE(utils_->IsJobDownloading("J-2"));
}

TEST_F(WorkspaceStateTest, WithoutTheWorkspaceSettersDoNothingAndGettersAnswerTheFallback) {
  // Both values are stored while the workspace is there, so the fallbacks below differ from what
  // it holds: the count is 1 and J-1 is listed.
  utils_->IncrementRunningThreadCount();
  utils_->AddToOpenReadOnlyJobs("J-1");
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(utils_->GetRunningThreadCount(), 0);
  // These two calls must be lost, not kept for later: a delayed increment would make the count 2
  // once the workspace is back, and J-9 would be in the queue.
  utils_->IncrementRunningThreadCount();
  utils_->AddArticleJobToCheckIn("J-9");
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty());
  EXPECT_FALSE(utils_->IsOpenReadOnly("J-1"));
  EXPECT_FALSE(utils_->IsNewAssignmentsDialogOpen());
  EXPECT_FALSE(utils_->IsJobDownloading("J-1"));
  HostSession::SetWorkspaceAvailable(true);
  // The count from before the gap is still there, neither reset nor raised.
  EXPECT_EQ(utils_->GetRunningThreadCount(), 1);
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty());

  // The read-only test logs its answer, also when it had nothing to ask.
  const std::vector<std::string> lines = LogLines();
  ASSERT_FALSE(lines.empty());
  bool logged = false;
  // Searching within the line ignores whatever the log puts before the message. One matching line
  // is enough, and J-1 was asked about once, while the workspace was off.
  for (const std::string& line : lines) logged |= line.find("7QZUtils - IsOpenReadOnly : False") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(WorkspaceStateTest, PreferenceQuestionsWithoutTheWorkspaceAnswerTheFallbackAndLogBothLines) {
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(utils_->IsVerboseLoggingEnabled());
  EXPECT_FALSE(utils_->IsNewAssignmentNotificationEnabled());
  EXPECT_FALSE(utils_->CanAutoRefresh(0));
  EXPECT_FALSE(utils_->IsUserInactive());
  EXPECT_EQ(utils_->GetRefreshTimerPreference(), 0);
  EXPECT_EQ(utils_->GetLastActivityTime(), 0);
  EXPECT_EQ(utils_->GetTextFramePasteBehaviour(), 0);
  EXPECT_EQ(utils_->GetExcludeFileExtensions().GetUTF8String(), "");
  // Neither call may fail without a workspace, and the 5 must not turn up later: the time read
  // after the workspace returns is still 0.
  utils_->SetLastActivityTime(5);
  utils_->StartAutoRefreshTimer(1);
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_EQ(utils_->GetLastActivityTime(), 0);

  std::vector<std::string> lines;
  // Keeps the lines of the two questions with "Enabled" in their names and cuts each at its first
  // tab, dropping the part before it. A matching line without a tab would make substr throw.
  for (const std::string& line : LogLines())
    if (line.find("Enabled") != std::string::npos) lines.push_back(line.substr(line.find('\t')));
  // The order counts too: each question logs its name on entry and then its answer, and the first
  // question's pair precedes the second's.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "\tINFO\t7QZUtils - IsVerboseLoggingEnabled",
                       "\tINFO\t7QZUtils - IsVerboseLoggingEnabled : bVerboseLoggingEnabled = False",
                       "\tINFO\t7QZUtils - IsNewAssignmentNotificationEnabled",
                       "\tINFO\t7QZUtils - IsNewAssignmentNotificationEnabled : bNewAssignmentNotificationEnabled = False",
                   }));
}

}  // namespace
