// An idle task's thread that waits for something outside the loop (a server)
// with the main thread blocked for it: the main thread turns meanwhile for the
// wait-safe work, keeps the back end's windows going and hears the user's
// cancel, as for a wait of its own, and only while the task's thread is
// inside that wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostSession.h"
#include "HostUI.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "SilentBackend.h"

// Compiled in one batch with other test files: its names stay its own.
namespace task_wait_test {

namespace {

constexpr int64 kPatienceMs = 10000;
constexpr auto kPatience = std::chrono::milliseconds(kPatienceMs);

constexpr ClassID kWaitingTaskBoss{0x1AB600};
constexpr ImplementationID kWaitingTaskImpl{0x1AB601};

using OnTask = HostMainLoop::Wait::OnTaskThread;

// What the task's thread and the main thread tell each other: notes in the
// order they were made, and marks either side may wait for.
class Board {
 public:
  void Note(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    notes_.push_back(line);
  }
  std::vector<std::string> Notes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return notes_;
  }
  void Mark(const std::string& mark) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      marks_.insert(mark);
    }
    changed_.notify_all();
  }
  bool Marked(const std::string& mark) {
    std::lock_guard<std::mutex> lock(mutex_);
    return marks_.count(mark) > 0;
  }
  // Waits for `mark` at most `patience`; whether it came.
  bool WaitFor(const std::string& mark, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, patience, [&] { return marks_.count(mark) > 0; });
  }
  // Waits, as a request waits for its server, until `done` holds, looking
  // again at each mark and at least every few milliseconds; whether it held
  // within `patience`.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      changed_.wait_for(lock, std::chrono::milliseconds(5));
    }
    return true;
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    notes_.clear();
    marks_.clear();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> notes_;
  std::set<std::string> marks_;
};

Board gBoard;
std::function<void(IIdleTask&)> gBody;
std::atomic<int> gTasksAlive{0};
std::thread::id gMainThread;

class WaitingTask : public CIdleTaskThread {
 public:
  explicit WaitingTask(IPMUnknown* boss) : CIdleTaskThread(boss) { ++gTasksAlive; }
  ~WaitingTask() override { --gTasksAlive; }
  const char* GetTaskName() const override { return "Waiting task"; }
  void RunThread(uint32) override {
    if (gBody) gBody(*this);
  }
};
CREATE_PMINTERFACE(WaitingTask, kWaitingTaskImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable("TaskWaitTest",
                                       {{kWaitingTaskBoss, "kWaitingTaskBoss", {{IID_IIDLETASK, kWaitingTaskImpl}}}});
  return true;
}();

// A back end that notes what it is told of the wait, on the board, with a
// thread other than the main one noted as a fault. Its waiting indicator's
// Cancel is pressed as soon as it shows when `pressCancel` is set.
class WaitBackend : public qztest::SilentBackend {
 public:
  bool pressCancel = false;

  void WaitBegan() override { Told("began"); }
  void WaitTurned() override {
    if (std::this_thread::get_id() != gMainThread) gBoard.Note("turned off the main thread");
    gBoard.Mark("turned");
  }
  void WaitEnded() override { Told("ended"); }
  void ShowWaitIndicator(bool16 shown) override {
    Told(shown ? "indicator shown" : "indicator hidden");
    if (shown && pressCancel) HostMainLoop::CancelWait();
  }

  const char* GetName() const override { return "wait recording"; }

 private:
  static void Told(const std::string& what) {
    gBoard.Note(std::this_thread::get_id() == gMainThread ? what : what + " off the main thread");
  }
};

// Work for the main thread, noted with whether it ran inside a wait.
HostMainLoop::Task Noting(const std::string& name) {
  return [name] {
    const bool main = std::this_thread::get_id() == gMainThread;
    gBoard.Note(name + (HostMainLoop::IsWaiting() ? " (waiting)" : "") + (main ? "" : " off the main thread"));
  };
}

class TaskWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostMainLoop::Reset();
    gMainThread = std::this_thread::get_id();
    gBoard.Clear();
    gBody = nullptr;
    previous_ = HostUI::GetBackend();
    HostUI::SetBackend(&backend_);
  }
  void TearDown() override {
    HostMainLoop::Reset();
    gBody = nullptr;
    HostUI::SetBackend(previous_);
  }

  // Installs a task running `body` and pumps the loop until it has ended.
  static bool RunTask(std::function<void(IIdleTask&)> body) {
    gBody = std::move(body);
    {
      InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kWaitingTaskBoss));
      if (!task) return false;
      task->InstallTask(0);
    }
    return HostMainLoop::RunUntil([] { return gTasksAlive == 0; }, kPatienceMs);
  }

  // The notes without the back end's turns and indicator.
  static std::vector<std::string> WorkNotes() {
    std::vector<std::string> work;
    for (const auto& note : gBoard.Notes())
      if (note != "began" && note != "ended" && note.rfind("indicator", 0) != 0) work.push_back(note);
    return work;
  }

  ScopedHostSession session_;
  WaitBackend backend_;
  HostUIBackend* previous_ = nullptr;
};

// The work queued by the task before its wait: the wait-safe part runs on
// the main thread during the wait, inside the back end's wait, the rest once
// the task has ended. A nested wait on the task's thread does not start
// turns of its own.
TEST_F(TaskWaitTest, WhileTheTasksThreadWaitsTheMainThreadRunsTheWaitSafeWorkOnly) {
  bool turns = false;
  bool nestedTurns = true;
  bool released = false;
  ASSERT_TRUE(RunTask([&](IIdleTask&) {
    HostMainLoop::PostTask(Noting("task"));
    HostMainLoop::StartTimer(0, 0, Noting("timer"));
    HostMainLoop::StartWaitSafeTimer(0, 0, Noting("wait-safe timer"));
    HostMainLoop::PostWaitSafeTask([] {
      Noting("wait-safe task")();
      gBoard.Mark("released");
    });
    gBoard.Note("entering the wait");
    {
      HostMainLoop::Wait wait(OnTask::kMainThreadTurns);
      turns = wait.Turns();
      {
        HostMainLoop::Wait nested(OnTask::kMainThreadTurns);
        nestedTurns = nested.Turns();
      }
      released = gBoard.WaitFor("released", kPatience);
    }
    gBoard.Note("after the wait");
  }));
  EXPECT_TRUE(turns);
  EXPECT_FALSE(nestedTurns);
  EXPECT_TRUE(released) << "the wait-safe work ran while the task's thread waited";
  EXPECT_TRUE(gBoard.Marked("turned")) << "the back end kept its windows";
  HostMainLoop::RunOnce(0);
  EXPECT_EQ(gBoard.Notes(), (std::vector<std::string>{"entering the wait", "began", "wait-safe timer (waiting)",
                                                      "wait-safe task (waiting)", "indicator hidden", "ended",
                                                      "after the wait", "timer", "task"}));
  EXPECT_FALSE(HostMainLoop::IsWaiting());
}

// A plain wait on the task's thread keeps the old way: the main thread waits
// for the task and runs nothing.
TEST_F(TaskWaitTest, APlainWaitOnTheTasksThreadTurnsNothing) {
  bool turns = true;
  bool ranInside = true;
  ASSERT_TRUE(RunTask([&](IIdleTask&) {
    HostMainLoop::PostWaitSafeTask([] { gBoard.Mark("ran"); });
    HostMainLoop::Wait wait;
    turns = wait.Turns();
    ranInside = gBoard.WaitFor("ran", std::chrono::milliseconds(100));
  }));
  EXPECT_FALSE(turns);
  EXPECT_FALSE(ranInside);
  HostMainLoop::RunOnce(0);
  EXPECT_TRUE(gBoard.Marked("ran")) << "it runs after the task";
}

// After the indicator's delay on the host's clock the waiting indicator
// shows; its Cancel reaches the task's wait, and only that wait.
TEST_F(TaskWaitTest, TheIndicatorShowsAfterItsDelayAndItsCancelReachesTheTasksWait) {
  HostClock::UseVirtualClock();
  backend_.pressCancel = true;
  bool shownEarly = true;
  bool cancelled = false;
  bool nextCancelled = true;
  ASSERT_TRUE(RunTask([&](IIdleTask&) {
    {
      HostMainLoop::Wait wait(OnTask::kMainThreadTurns);
      HostMainLoop::PostWaitSafeTask([&] {
        HostClock::Jump(HostUI::kWaitIndicatorDelayMs - 1);
        HostMainLoop::PostWaitSafeTask([&] {
          shownEarly = gBoard.Notes().back() == "indicator shown";
          HostClock::Jump(1);
        });
      });
      cancelled = gBoard.WaitUntil([&] { return wait.Cancelled(); }, kPatience);
    }
    gBoard.Note("after the wait");
    HostMainLoop::Wait next(OnTask::kMainThreadTurns);
    nextCancelled = next.Cancelled();
  }));
  EXPECT_FALSE(shownEarly);
  EXPECT_TRUE(cancelled) << "the user's cancel reached the task's wait";
  EXPECT_FALSE(nextCancelled) << "a cancel belongs to the wait it came in";
  const std::vector<std::string> notes = gBoard.Notes();
  ASSERT_GE(notes.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(notes.begin(), notes.begin() + 5),
            (std::vector<std::string>{"began", "indicator shown", "indicator hidden", "ended", "after the wait"}));
}

// A turn in progress holds the task's thread inside its wait: what the turn
// does (painting trees, say) reads the models the task goes on to change.
TEST_F(TaskWaitTest, TheTasksThreadLeavesItsWaitOnlyBetweenTurns) {
  std::atomic<bool> inTurn{false};
  bool leftDuringTurn = true;
  bool turnSawTheTaskGoOn = true;
  ASSERT_TRUE(RunTask([&](IIdleTask&) {
    {
      HostMainLoop::Wait wait(OnTask::kMainThreadTurns);
      HostMainLoop::PostWaitSafeTask([&] {
        inTurn = true;
        gBoard.Mark("release");
        // Time for a task's thread that would not wait to go on.
        turnSawTheTaskGoOn = gBoard.WaitFor("after the wait", std::chrono::milliseconds(200));
        inTurn = false;
      });
      ASSERT_TRUE(gBoard.WaitFor("release", kPatience));
    }
    leftDuringTurn = inTurn;
    gBoard.Mark("after the wait");
  }));
  EXPECT_FALSE(turnSawTheTaskGoOn);
  EXPECT_FALSE(leftDuringTurn);
}

// A task that yields from inside its wait lets the main loop run whole, out
// of any wait; back inside, the main thread turns for it again. Stopped at
// such a yield, the task unwinds out of its wait and ends.
TEST_F(TaskWaitTest, AYieldInsideTheWaitRunsTheLoopWholeAndAStopThereEndsTheTask) {
  ASSERT_TRUE(RunTask([&](IIdleTask& self) {
    HostMainLoop::Wait wait(OnTask::kMainThreadTurns);
    HostMainLoop::PostTask(Noting("task"));
    self.YieldToEventLoop(0);
    HostMainLoop::PostWaitSafeTask([] {
      Noting("wait-safe task")();
      gBoard.Mark("released");
    });
    EXPECT_TRUE(gBoard.WaitFor("released", kPatience));
  }));
  EXPECT_EQ(WorkNotes(), (std::vector<std::string>{"task", "wait-safe task (waiting)"}));

  gBoard.Clear();
  bool stopped = false;
  gBody = [&](IIdleTask& self) {
    HostMainLoop::Wait wait(OnTask::kMainThreadTurns);
    gBoard.Mark("inside");
    try {
      for (;;) self.YieldToEventLoop(0);
    } catch (...) {
      stopped = true;
      throw;
    }
  };
  {
    InterfacePtr<IIdleTask> task(CreateObject2<IIdleTask>(kWaitingTaskBoss));
    ASSERT_TRUE(task);
    task->InstallTask(0);
  }
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return gBoard.Marked("inside"); }, kPatienceMs));
  HostMainLoop::Reset();
  EXPECT_EQ(gTasksAlive, 0);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(HostMainLoop::IsWaiting());
  const std::vector<std::string> notes = gBoard.Notes();
  EXPECT_TRUE(notes.empty() || notes.back() == "ended") << "every wait the back end heard of ended";
}

}  // namespace

}  // namespace task_wait_test
