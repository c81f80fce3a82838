// A download polled from the download process's idle task gives the host's
// event loop a turn every nineteenth poll, so commands and timers run while
// the file arrives; without such a task polling yields nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace yield_during_download_test {

namespace {

constexpr ClassID kPollingTaskBoss{0x7F5001};
constexpr ClassID kMarkCmdBoss{0x7F5002};
constexpr ImplementationID kPollingTaskImpl{0x7F5010};
constexpr ImplementationID kMarkCmdImpl{0x7F5011};

// What the polling task saw at each poll: whether the command had run by then.
std::vector<bool> gCommandRunAtPoll;
bool gCommandRan = false;
// Whether the task goes on after its first twenty polls to count the polls
// between two yields; set when it has counted them.
bool gCountFromAYield = false;
bool gCounted = false;

// A fresh command for the next yield to run; false when none could be queued.
bool ScheduleMark() {
  gCommandRan = false;
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMarkCmdBoss));
  return command && CmdUtils::ScheduleCommand(command.get()) == kSuccess;
}

class PollingTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* GetTaskName() const override { return "Polling download"; }
  void RunThread(uint32) override {
    InterfacePtr<IQZUtils> utils(qztest::Utils());
    // Queued from the task: it can run only when the task hands the baton back.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMarkCmdBoss));
    if (!command || CmdUtils::ScheduleCommand(command.get()) != kSuccess) return;
    for (int poll = 1; poll <= 20; ++poll) {
      utils->YieldDuringDownload();
      gCommandRunAtPoll.push_back(gCommandRan);
    }
    if (!gCountFromAYield) return;
    // The counter is process-wide: poll until a yield lets a fresh command
    // run, then count the polls from there.
    if (!ScheduleMark()) return;
    for (int poll = 1; poll <= 20 && !gCommandRan; ++poll) utils->YieldDuringDownload();
    if (!gCommandRan || !ScheduleMark()) return;
    gCommandRunAtPoll.clear();
    for (int poll = 1; poll <= 21; ++poll) {
      utils->YieldDuringDownload();
      gCommandRunAtPoll.push_back(gCommandRan);
      if (gCommandRan && poll == 20 && !ScheduleMark()) return;
    }
    gCounted = true;
  }
};
CREATE_PMINTERFACE(PollingTask, kPollingTaskImpl)

class MarkCmd : public Command {
 public:
  using Command::Command;
  void Do() override { gCommandRan = true; }
};
CREATE_PMINTERFACE(MarkCmd, kMarkCmdImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "YieldDuringDownloadTest",
      {{kPollingTaskBoss, "kPollingTaskBoss", {{IID_IIDLETASK, kPollingTaskImpl}, {IID_IQZDOWNLOADPROCESS, kStringDataImpl}}},
       {kMarkCmdBoss, "kMarkCmdBoss", {{IID_ICOMMAND, kMarkCmdImpl}}}});
  return true;
}();

class YieldDuringDownloadTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    gCommandRunAtPoll.clear();
    gCommandRan = false;
    gCountFromAYield = false;
    gCounted = false;
  }
  void TearDown() override { HostMainLoop::Reset(); }
};

TEST_F(YieldDuringDownloadTest, TheDownloadTaskHandsTheEventLoopATurnWhilePolling) {
  InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kPollingTaskBoss));
  ASSERT_TRUE(task);
  task->InstallTask(0);
  task.reset();
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return gCommandRunAtPoll.size() == 20; }, 5000));

  // Twenty polls hold one yield (the counter is process-wide, so where it
  // falls depends on earlier polls): before it the command had not run, from
  // it on it had.
  const auto firstSeen = std::find(gCommandRunAtPoll.begin(), gCommandRunAtPoll.end(), true);
  ASSERT_NE(firstSeen, gCommandRunAtPoll.end()) << "the task never yielded";
  EXPECT_TRUE(std::all_of(firstSeen, gCommandRunAtPoll.end(), [](bool ran) { return ran; }));
}

// From one yield on, the next comes on exactly the twentieth poll: of
// twenty-one polls after a yield, only the twentieth lets the command run.
TEST_F(YieldDuringDownloadTest, AfterAYieldTheNextComesOnTheTwentiethPoll) {
  gCountFromAYield = true;
  InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kPollingTaskBoss));
  ASSERT_TRUE(task);
  task->InstallTask(0);
  task.reset();
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return gCounted; }, 5000));
  std::vector<bool> expected(21, false);
  expected[19] = true;
  EXPECT_EQ(gCommandRunAtPoll, expected);
}

TEST_F(YieldDuringDownloadTest, WithoutADownloadTaskPollingYieldsNothing) {
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMarkCmdBoss));
  ASSERT_EQ(CmdUtils::ScheduleCommand(command.get()), kSuccess);
  for (int poll = 0; poll < 40; ++poll) utils->YieldDuringDownload();
  EXPECT_FALSE(gCommandRan);
}

}  // namespace

}  // namespace yield_during_download_test
