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

namespace {

constexpr ClassID kPollingTaskBoss{0x7F5001};
constexpr ClassID kMarkCmdBoss{0x7F5002};
constexpr ImplementationID kPollingTaskImpl{0x7F5010};
constexpr ImplementationID kMarkCmdImpl{0x7F5011};

// What the polling task saw at each poll: whether the command had run by then.
std::vector<bool> gCommandRunAtPoll;
bool gCommandRan = false;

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

TEST_F(YieldDuringDownloadTest, WithoutADownloadTaskPollingYieldsNothing) {
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kMarkCmdBoss));
  ASSERT_EQ(CmdUtils::ScheduleCommand(command.get()), kSuccess);
  for (int poll = 0; poll < 40; ++poll) utils->YieldDuringDownload();
  EXPECT_FALSE(gCommandRan);
}

}  // namespace
