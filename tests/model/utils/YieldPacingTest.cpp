// How often a polling transfer task hands the host's event loop a turn: a
// download on every twentieth poll, an upload first on the eleventh and
// then on every tenth. Each test runs in a process of its own, so the
// process-wide counters start fresh.
#include <gtest/gtest.h>

#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "TestProcessTask.h"

namespace {

constexpr ClassID kDownloadTaskBoss{0x7F5021};
constexpr ClassID kUploadTaskBoss{0x7F5022};
constexpr ClassID kTurnCmdBoss{0x7F5023};
constexpr ImplementationID kDownloadTaskImpl{0x7F5030};
constexpr ImplementationID kUploadTaskImpl{0x7F5031};
constexpr ImplementationID kTurnCmdImpl{0x7F5032};

constexpr int kPolls = 31;
bool gTurnTaken = false;
std::vector<int> gYieldedAt;
bool gDone = false;

// A command queued before a poll runs only if that poll yielded.
void Poll(void (IQZUtils::*yield)()) {
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  bool queued = false;
  for (int poll = 1; poll <= kPolls; ++poll) {
    if (!queued) {
      InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTurnCmdBoss));
      if (!command || CmdUtils::ScheduleCommand(command.get()) != kSuccess) break;
      queued = true;
    }
    ((*utils).*yield)();
    if (gTurnTaken) {
      gYieldedAt.push_back(poll);
      gTurnTaken = false;
      queued = false;
    }
  }
  gDone = true;
}

class DownloadTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* GetTaskName() const override { return "Polling download"; }
  void RunThread(uint32) override { Poll(&IQZUtils::YieldDuringDownload); }
};
CREATE_PMINTERFACE(DownloadTask, kDownloadTaskImpl)

class UploadTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  const char* GetTaskName() const override { return "Polling upload"; }
  void RunThread(uint32) override { Poll(&IQZUtils::YieldDuringUpload); }
};
CREATE_PMINTERFACE(UploadTask, kUploadTaskImpl)

class TurnCmd : public Command {
 public:
  using Command::Command;
  void Do() override { gTurnTaken = true; }
};
CREATE_PMINTERFACE(TurnCmd, kTurnCmdImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "YieldPacingTest",
      {{kDownloadTaskBoss, "kDownloadTaskBoss", {{IID_IIDLETASK, kDownloadTaskImpl}, {IID_IQZDOWNLOADPROCESS, kStringDataImpl}}},
       {kUploadTaskBoss, "kUploadTaskBoss", {{IID_IIDLETASK, kUploadTaskImpl}, {IID_IQZMPROCESSTASK, kTestCheckInTaskImpl}}},
       {kTurnCmdBoss, "kTurnCmdBoss", {{IID_ICOMMAND, kTurnCmdImpl}}}});
  return true;
}();

class YieldPacingTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    gTurnTaken = false;
    gYieldedAt.clear();
    gDone = false;
  }
  void TearDown() override { HostMainLoop::Reset(); }

  static std::vector<int> RunTask(ClassID boss) {
    InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(boss));
    if (!task) return {-1};
    task->InstallTask(0);
    task.reset();
    if (!HostMainLoop::RunUntil([] { return gDone; }, 5000)) return {-2};
    return gYieldedAt;
  }
};

TEST_F(YieldPacingTest, ADownloadYieldsOnEveryTwentiethPoll) {
  EXPECT_EQ(RunTask(kDownloadTaskBoss), (std::vector<int>{20}));
}

TEST_F(YieldPacingTest, AnUploadYieldsOnTheEleventhPollAndThenEveryTenth) {
  EXPECT_EQ(RunTask(kUploadTaskBoss), (std::vector<int>{11, 21, 31}));
}

TEST_F(YieldPacingTest, WithoutAnUploadTaskPollingYieldsNothing) {
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTurnCmdBoss));
  ASSERT_EQ(CmdUtils::ScheduleCommand(command.get()), kSuccess);
  for (int poll = 0; poll < 40; ++poll) utils->YieldDuringUpload();
  EXPECT_FALSE(gTurnTaken);
}

}  // namespace
