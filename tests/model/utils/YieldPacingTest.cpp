// How often a polling transfer task hands the host's event loop a turn: a
// download on every twentieth poll, an upload first on the eleventh and
// then on every tenth. The counters are process-wide: a test that checks a
// cadence first polls until one yield, which leaves the counter at a known
// phase whatever polled before. Only the upload's first yield needs a fresh
// counter, which it has since each test runs in a process of its own (and,
// run in one process, nothing before it polls an upload).
#include <gtest/gtest.h>

#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "TestProcessTask.h"

// Compiled in one batch with other test files: its names stay its own.
namespace yield_pacing_test {

namespace {

constexpr ClassID kDownloadTaskBoss{0x7F5021};
constexpr ClassID kUploadTaskBoss{0x7F5022};
constexpr ClassID kTurnCmdBoss{0x7F5023};
constexpr ImplementationID kDownloadTaskImpl{0x7F5030};
constexpr ImplementationID kUploadTaskImpl{0x7F5031};
constexpr ImplementationID kTurnCmdImpl{0x7F5032};

// More polls than any cadence takes between two yields.
constexpr int kLongestCycle = 20;

// What the running task polls: how many times, after first polling until a
// yield when `synced`.
struct Pacing {
  bool synced = false;
  int polls = 0;
};
Pacing gPacing;
bool gTurnTaken = false;
std::vector<int> gYieldedAt;  // {-1}: no yield to sync on
bool gDone = false;

// A command queued before a poll runs only if that poll yielded.
void Poll(void (IQZUtils::*yield)()) {
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  bool queued = false;
  auto yielded = [&] {
    if (!queued) {
      InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTurnCmdBoss));
      if (!command || CmdUtils::ScheduleCommand(command.get()) != kSuccess) return false;
      queued = true;
    }
    ((*utils).*yield)();
    if (!gTurnTaken) return false;
    gTurnTaken = false;
    queued = false;
    return true;
  };
  bool synced = !gPacing.synced;
  for (int poll = 1; !synced && poll <= kLongestCycle; ++poll) synced = yielded();
  if (!synced) gYieldedAt.push_back(-1);
  for (int poll = 1; synced && poll <= gPacing.polls; ++poll)
    if (yielded()) gYieldedAt.push_back(poll);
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

  // The polls that yielded; {-3} when the task cannot be made, {-2} when it
  // does not end.
  static std::vector<int> RunTask(ClassID boss, Pacing pacing) {
    gPacing = pacing;
    InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(boss));
    if (!task) return {-3};
    task->InstallTask(0);
    task.reset();
    // Generous, as the wait ends as soon as the task is done: a loaded
    // machine may run the task thread late, but under the tests' time-out,
    // so that a task that never ends is reported as such.
    if (!HostMainLoop::RunUntil([] { return gDone; }, 60000)) return {-2};
    return gYieldedAt;
  }
};

TEST_F(YieldPacingTest, ADownloadYieldsOnEveryTwentiethPoll) {
  // Synced on a yield first: whatever polled before in this process.
  EXPECT_EQ(RunTask(kDownloadTaskBoss, Pacing{true, 41}), (std::vector<int>{20, 40}));
}

// The first yield of the process: it needs the upload counter fresh, which
// no polling can bring back, so this test alone leans on having its process
// to itself.
TEST_F(YieldPacingTest, AnUploadYieldsOnTheEleventhPollAndThenEveryTenth) {
  EXPECT_EQ(RunTask(kUploadTaskBoss, Pacing{false, 31}), (std::vector<int>{11, 21, 31}));
}

TEST_F(YieldPacingTest, WithoutAnUploadTaskPollingYieldsNothing) {
  InterfacePtr<IQZUtils> utils(qztest::Utils());
  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTurnCmdBoss));
  ASSERT_EQ(CmdUtils::ScheduleCommand(command.get()), kSuccess);
  for (int poll = 0; poll < 40; ++poll) utils->YieldDuringUpload();
  EXPECT_FALSE(gTurnTaken);
}

}  // namespace

}  // namespace yield_pacing_test
