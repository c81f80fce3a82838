/*
 * Runs idle tasks under the host's main loop and checks how they start, yield and end. A test puts
 * the task's work in gBody, installs a task and pumps the loop, usually until gTasksAlive is back
 * at zero. An installed task runs on a thread of its own, but it and the main thread take turns,
 * and YieldToEventLoop is where a running task hands control back. The order of events is read
 * from gLog. One test calls the task directly instead, on its own thread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostSession.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

// Compiled in one batch with other test files: its names stay its own.
namespace idle_task_test {

namespace {

// Upper limit for each RunUntil, so a task that never ends fails the test instead of hanging it.
constexpr int64 kPatienceMs = 5000;

constexpr ClassID kTestTaskBoss{0x7F4001};
constexpr ClassID kLogCmdBoss{0x7F4002};
constexpr ImplementationID kTestTaskImpl{0x7F4010};
constexpr ImplementationID kLogCmdImpl{0x7F4011};
constexpr PMIID IID_ITASKMARK{0x7F4020};  // something only the test task's boss carries
// Left out of the boss table below, so that a lookup by it must fail.
constexpr PMIID IID_IUNCARRIED{0x7F4021};

// Touched by the main thread and by task threads, never at once: the baton
// orders every access.
std::vector<std::string> gLog;
// Has to be set before the task gets to run. Bodies that capture a test's locals by reference rely
// on the test pumping until the task has ended.
std::function<void(IIdleTask&)> gBody;
// Counts the TestTask objects that exist. Zero means that the host and the test have both let go
// of the task, which is how the tests see its end.
int gTasksAlive = 0;
std::thread::id gCommandThread;

class TestTask : public CIdleTaskThread {
 public:
  explicit TestTask(IPMUnknown* boss) : CIdleTaskThread(boss) { ++gTasksAlive; }
  ~TestTask() override { --gTasksAlive; }
  const char* GetTaskName() const override { return "Test task"; }
  void RunThread(uint32) override {
    if (gBody) gBody(*this);
  }
};
CREATE_PMINTERFACE(TestTask, kTestTaskImpl)

class LogCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    gLog.push_back("command");
    gCommandThread = std::this_thread::get_id();
  }
};
CREATE_PMINTERFACE(LogCmd, kLogCmdImpl)

const bool gTable = [] {
  // Runs while the program's globals are being initialised, so both classes are known before a
  // test creates them. The mark interface borrows an existing string-data implementation, because
  // only its presence on the boss matters.
  ComponentRegistry::RegisterBossTable(
      "IdleTaskTest", {{kTestTaskBoss, "kTestTaskBoss", {{IID_IIDLETASK, kTestTaskImpl}, {IID_ITASKMARK, kStringDataImpl}}},
                       {kLogCmdBoss, "kLogCmdBoss", {{IID_ICOMMAND, kLogCmdImpl}}}});
  return true;
}();

// Logs when destroyed: shows that a stopped task's stack unwound.
struct UnwindMark {
  ~UnwindMark() { gLog.push_back("unwound"); }
};

class IdleTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loop is reset before the log is cleared, because stopping a leftover task can still
    // write to the log while its stack unwinds.
    HostMainLoop::Reset();
    gLog.clear();
    gBody = nullptr;
  }
  void TearDown() override {
    // Ends tasks that are still installed before gBody is cleared, since a waiting task is still
    // inside that function.
    HostMainLoop::Reset();
    gBody = nullptr;
  }

  // Installs a new test task and lets go of it: the host holds it from here.
  static void Install(uint32 firstDelayMs) {
    InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kTestTaskBoss));
    ASSERT_TRUE(task);
    task->InstallTask(firstDelayMs);
    EXPECT_TRUE(task->IsInstalled());
  }
  static InterfacePtr<IIdleTaskMgr> Manager() {
    return InterfacePtr<IIdleTaskMgr>(GetExecutionContextSession(), IID_IIDLETASKMGR);
  }
  static bool Logged(const std::string& line) {
    for (const auto& l : gLog)
      if (l == line) return true;
    return false;
  }

  // Being a member, the session is started before SetUp and stopped after TearDown, so both can
  // use the main loop within it.
  ScopedHostSession session_;
};

TEST_F(IdleTaskTest, FirstRunComesAfterItsDelayAndTheEndReleasesTheBoss) {
  // Virtual time moves only through Advance, so the edge can be tested exactly: nothing has run at
  // 999 ms, and the task has run at 1000.
  HostClock::UseVirtualClock();
  gBody = [](IIdleTask&) { gLog.push_back("run"); };
  Install(1000);
  EXPECT_EQ(gTasksAlive, 1) << "the host holds the installed task";
  HostClock::Advance(999);
  EXPECT_TRUE(gLog.empty());
  // Advance runs the due task to its end before it returns, so the checks below need no pumping.
  HostClock::Advance(1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"run"}));
  EXPECT_EQ(gTasksAlive, 0);
  EXPECT_EQ(Manager()->GetNumTasks(), 0);
}

TEST_F(IdleTaskTest, YieldLetsQueuedCommandsTimersAndPostsRunOnTheMainThread) {
  // The body queues a command, a timer and a posted function from the task's thread. None may run
  // until the first yield, and all three must have run when that yield returns.
  gBody = [](IIdleTask& self) {
    gLog.push_back("task 1");
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLogCmdBoss));
    CmdUtils::ScheduleCommand(cmd, 1);
    HostMainLoop::StartTimer(0, 0, [] { gLog.push_back("timer"); });
    HostMainLoop::PostTask([] { gLog.push_back("posted"); });
    EXPECT_TRUE(gLog.size() == 1) << "nothing queued runs before the yield";
    self.YieldToEventLoop(100);
    gLog.push_back("task 2");
    self.YieldToEventLoop(100);
    gLog.push_back("task 3");
  };
  Install(0);
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return gTasksAlive == 0; }, kPatienceMs));
  ASSERT_EQ(gLog.size(), 6u);
  EXPECT_EQ(gLog[0], "task 1");
  // Takes entries 1 to 3, the end being exclusive. The order among the three kinds of work is not
  // part of the promise, so they are sorted before the comparison.
  std::vector<std::string> between(gLog.begin() + 1, gLog.begin() + 4);
  std::sort(between.begin(), between.end());
  EXPECT_EQ(between, (std::vector<std::string>{"command", "posted", "timer"}));
  EXPECT_EQ(gLog[4], "task 2");
  EXPECT_EQ(gLog[5], "task 3");
  // The command was scheduled on the task's thread but carried out on the main one.
  EXPECT_EQ(gCommandThread, std::this_thread::get_id());
}

TEST_F(IdleTaskTest, MainThreadWaitsWhileATaskRuns) {
  int mainTurns = 0;  // counted by the main thread's pumping
  int overlaps = 0;
  // Each of the 50 rounds notes mainTurns, stays busy for a while and looks again. A changed count
  // would mean that the main thread had pumped in the middle of a task's turn.
  gBody = [&](IIdleTask& self) {
    for (int i = 0; i < 50; ++i) {
      const int before = mainTurns;
      // volatile keeps the compiler from removing the busy loop.
      volatile int spin = 0;
      for (int k = 0; k < 20000; ++k) spin = spin + k;
      if (mainTurns != before) ++overlaps;
      self.YieldToEventLoop(0);
    }
  };
  Install(0);
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] {
        // The condition is evaluated by the main thread as it pumps, which makes it a counter of
        // that thread's turns.
        ++mainTurns;
        return gTasksAlive == 0;
      },
      kPatienceMs));
  EXPECT_EQ(overlaps, 0);
}

TEST_F(IdleTaskTest, TheManagerFindsAnInstalledTaskByInterface) {
  gBody = [](IIdleTask& self) {
    gLog.push_back("started");
    self.YieldToEventLoop(100);
  };
  Install(0);
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return Logged("started"); }, kPatienceMs));
  // The task waits at its yield now.
  InterfacePtr<IIdleTaskMgr> manager = Manager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->GetNumTasks(), 1);
  InterfacePtr<IPMUnknown> found(manager->QueryTask(IID_ITASKMARK));
  EXPECT_TRUE(found);
  EXPECT_EQ(GetBossClass(found), kTestTaskBoss);
  EXPECT_FALSE(InterfacePtr<IPMUnknown>(manager->QueryTask(IID_IUNCARRIED)));
  // Must come before the wait: this pointer keeps the task's boss alive, so gTasksAlive would stay
  // at 1 until RunUntil gave up.
  found.reset();
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return gTasksAlive == 0; }, kPatienceMs));
  EXPECT_EQ(manager->GetNumTasks(), 0);
  EXPECT_FALSE(InterfacePtr<IPMUnknown>(manager->QueryTask(IID_ITASKMARK)));
}

// The events-pending function a plug-in hands over stays until taken back,
// and goes when the session stops: the plug-in that owns it may go too.
TEST_F(IdleTaskTest, AnEventsPendingFunctionStaysUntilTakenBackOrTheSessionStops) {
  InterfacePtr<IIdleTaskMgr> manager = Manager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->GetEventsPendingFunction(), nullptr);
  // A lambda without captures converts to a plain function pointer, so the getter's result can be
  // compared with it.
  const IIdleTaskMgr::EventsPendingProc none = [] { return int32(0); };
  manager->SetEventsPendingFunction(none);
  EXPECT_EQ(manager->GetEventsPendingFunction(), none);
  manager->SetEventsPendingFunction(nullptr);
  EXPECT_EQ(manager->GetEventsPendingFunction(), nullptr);
  manager->SetEventsPendingFunction(none);
  // The manager pointer is still held across the reset, so what goes is the function stored in it
  // and not the manager.
  HostMainLoop::Reset();
  EXPECT_EQ(manager->GetEventsPendingFunction(), nullptr);
}

TEST_F(IdleTaskTest, AnExceptionOutOfRunThreadEndsOnlyTheTask) {
  struct Case {
    const char* name;
    std::function<void()> raise;
    const char* reported;
  };
  // A standard exception is reported with its own text. The thrown int carries none, so the report
  // says "unknown exception".
  const Case cases[] = {
      {"standard", [] { throw std::runtime_error("disk on fire"); }, "disk on fire"},
      {"other", [] { throw 42; }, "unknown exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    gBody = [&](IIdleTask& self) {
      // Yields once first, so the exception leaves a task that has already been suspended and
      // resumed.
      self.YieldToEventLoop(0);
      c.raise();
    };
    Install(0);
    testing::internal::CaptureStderr();
    const bool ended = HostMainLoop::RunUntil([] { return gTasksAlive == 0; }, kPatienceMs);
    // Fetching the text also ends the capture, so it comes before the ASSERT, which may leave the
    // test.
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    EXPECT_NE(err.find("Test task"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reported), std::string::npos) << err;
    // The loop goes on.
    bool ran = false;
    HostMainLoop::PostTask([&] { ran = true; });
    EXPECT_TRUE(HostMainLoop::RunUntil([&] { return ran; }, kPatienceMs));
  }
}

TEST_F(IdleTaskTest, ShutdownEndsTasksStillInstalled) {
  struct Case {
    const char* name;
    std::function<void(IIdleTask&)> body;
    uint32 firstDelayMs;
    std::vector<std::string> log;
  };
  // The first case is stopped long before its 60000 ms are up, so its body never runs. In the
  // second, the stop unwinds the stack, which logs "unwound", but passes the handler because it is
  // not a std::exception.
  const Case cases[] = {
      {"not started", [](IIdleTask&) { gLog.push_back("ran"); }, 60000, {}},
      {"waiting at a yield",
       [](IIdleTask& self) {
         UnwindMark mark;
         gLog.push_back("started");
         try {
           for (;;) self.YieldToEventLoop(100);
         } catch (const std::exception&) {
           gLog.push_back("caught as a std::exception");
         }
       },
       0,
       {"started", "unwound"}},
      {"swallowing the stop once",
       [](IIdleTask& self) {
         gLog.push_back("started");
         try {
           // The loop has no exit of its own; it is left only by the exception that the yield
           // throws when the task is stopped.
           for (;;) self.YieldToEventLoop(100);
         } catch (...) {
           gLog.push_back("swallowed");
         }
         // A task that swallowed the stop gets it again at its next yield, so "went on" is never
         // logged.
         self.YieldToEventLoop(100);
         gLog.push_back("went on");
       },
       0,
       {"started", "swallowed"}},
  };
  for (bool bySession : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (bySession ? ", session stop" : ", loop reset"));
      // Needed after a round that stopped the session; after a loop reset the session is still
      // running.
      HostSession::Start();
      gLog.clear();
      gBody = c.body;
      Install(c.firstDelayMs);
      // A task without a delay must have reached its yield before the stop, or it would repeat the
      // "not started" case.
      if (c.firstDelayMs == 0) {
        ASSERT_TRUE(HostMainLoop::RunUntil([] { return Logged("started"); }, kPatienceMs));
      }
      if (bySession)
        HostSession::Stop();
      else
        HostMainLoop::Reset();
      // Checked without pumping: the reset or stop returns only when the tasks are gone.
      EXPECT_EQ(gTasksAlive, 0);
      EXPECT_EQ(gLog, c.log);
    }
  }
  HostSession::Start();  // for the fixture's own stop
}

TEST_F(IdleTaskTest, UninstalledBeforeItsFirstRunItNeverRuns) {
  HostClock::UseVirtualClock();
  gBody = [](IIdleTask&) { gLog.push_back("ran"); };
  InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kTestTaskBoss));
  task->InstallTask(10);
  task->UninstallTask();
  EXPECT_FALSE(task->IsInstalled());
  // Drops the test's own reference, so the count reaches zero only if uninstalling made the host
  // drop its own.
  task.reset();
  EXPECT_EQ(gTasksAlive, 0) << "the host let go of it";
  // Goes well past the 10 ms delay, when the task would have been due.
  HostClock::Advance(100);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(IdleTaskTest, RunDirectlyAYieldTurnsTheLoopOnTheCallingThread) {
  gBody = [](IIdleTask& self) {
    gLog.push_back("direct");
    self.YieldToEventLoop(100);
    gLog.push_back("after yield");
  };
  HostMainLoop::PostTask([] { gLog.push_back("posted"); });
  InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kTestTaskBoss));
  // The task is never installed, so its body runs right here. With no other thread to hand over
  // to, the yield pumps the loop itself, and the function posted earlier runs inside it, between
  // the two log lines.
  task->RunThread(0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"direct", "posted", "after yield"}));
}

}  // namespace

}  // namespace idle_task_test
