#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "ComponentModel.h"
#include "HostClock.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IDTime.h"
#include "ITimer.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

// Compiled in one batch with other test files: its names stay its own.
namespace main_loop_test {

namespace {

// Generous: only reached when something is broken.
constexpr int64 kPatienceMs = 5000;

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { HostMainLoop::Reset(); }
  void TearDown() override { HostMainLoop::Reset(); }

  // Pumps until a one-shot timer started now, `ms` from now, has fired: a
  // way to let time pass through the loop without sleeping in the test.
  void PumpFor(int64 ms) {
    bool fired = false;
    HostMainLoop::StartTimer(ms, 0, [&] { fired = true; });
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return fired; }, kPatienceMs));
  }
};

TEST_F(MainLoopTest, PostedTasksRunInOrder) {
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) HostMainLoop::PostTask([&order, i] { order.push_back(i); });
  // A task posted by a task runs after those already queued.
  HostMainLoop::PostTask([&] { HostMainLoop::PostTask([&] { order.push_back(99); }); });
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return order.size() == 6; }, kPatienceMs));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 99}));
}

TEST_F(MainLoopTest, TasksPostedFromOtherThreadsRunOnTheLoopThread) {
  std::atomic<int> ran{0};
  std::vector<std::thread::id> threads;
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 25; ++i)
        HostMainLoop::PostTask([&] {
          threads.push_back(std::this_thread::get_id());  // only the loop thread touches it
          ++ran;
        });
    });
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return ran == 100; }, kPatienceMs));
  for (auto& p : posters) p.join();
  for (const auto& id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainLoopTest, RunOnceWakesForAPostFromAnotherThread) {
  bool ran = false;
  std::thread poster([&] { HostMainLoop::PostTask([&] { ran = true; }); });
  // Waits (without a fixed sleep) until the post arrives.
  int count = 0;
  while (count == 0) count = HostMainLoop::RunOnce(kPatienceMs);
  poster.join();
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(ran);
}

TEST_F(MainLoopTest, OneShotTimerFiresOnce) {
  int fired = 0;
  HostMainLoop::StartTimer(2, 0, [&] { ++fired; });
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return fired > 0; }, kPatienceMs));
  PumpFor(10);
  EXPECT_EQ(fired, 1);
}

TEST_F(MainLoopTest, TimersFireInDueOrder) {
  std::vector<int> order;
  HostMainLoop::StartTimer(6, 0, [&] { order.push_back(2); });
  HostMainLoop::StartTimer(1, 0, [&] { order.push_back(1); });
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return order.size() == 2; }, kPatienceMs));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MainLoopTest, RepeatingTimerRepeatsUntilCancelled) {
  int fired = 0;
  HostMainLoop::TimerID id = 0;
  id = HostMainLoop::StartTimer(1, 1, [&] {
    if (++fired == 3) HostMainLoop::CancelTimer(id);  // cancelling itself from inside
  });
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return fired >= 3; }, kPatienceMs));
  PumpFor(10);
  EXPECT_EQ(fired, 3);
}

TEST_F(MainLoopTest, CancelledTimerNeverFires) {
  int fired = 0;
  HostMainLoop::TimerID id = HostMainLoop::StartTimer(1, 0, [&] { ++fired; });
  HostMainLoop::CancelTimer(id);
  HostMainLoop::CancelTimer(id);  // twice, and an unknown ID, are harmless
  HostMainLoop::CancelTimer(987654321);
  PumpFor(10);
  EXPECT_EQ(fired, 0);
}

TEST_F(MainLoopTest, TimerCancelledByAnotherDueInTheSameRound) {
  // Both timers fall due together; the first cancels the second, which must
  // then not run even though it was already picked for the round.
  for (int64 repeat : {int64(0), int64(1)}) {
    int secondFired = 0;
    HostMainLoop::TimerID second = 0;
    HostMainLoop::StartTimer(2, 0, [&] { HostMainLoop::CancelTimer(second); });
    second = HostMainLoop::StartTimer(2, repeat, [&] { ++secondFired; });
    PumpFor(10);
    EXPECT_EQ(secondFired, 0) << "repeat " << repeat;
  }
}

TEST_F(MainLoopTest, RunUntilReportsTimeoutAndSuccess) {
  EXPECT_FALSE(HostMainLoop::RunUntil([] { return false; }, 3));
  EXPECT_TRUE(HostMainLoop::RunUntil([] { return true; }, 0));

  bool done = false;
  HostMainLoop::PostTask([&] { done = true; });
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return done; }, kPatienceMs));

  // The condition may turn true on another thread without any task.
  std::atomic<bool> flag{false};
  std::thread setter([&] { flag = true; });
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return flag.load(); }, kPatienceMs));
  setter.join();
}

TEST_F(MainLoopTest, ResetDropsQueuedWork) {
  int ran = 0;
  HostMainLoop::PostTask([&] { ++ran; });
  HostMainLoop::StartTimer(1, 1, [&] { ++ran; });
  HostMainLoop::Reset();
  PumpFor(10);
  EXPECT_EQ(ran, 0);
}

// On the virtual clock, time moves only when the test says so.
class VirtualClockTest : public MainLoopTest {
 protected:
  void SetUp() override {
    MainLoopTest::SetUp();
    HostClock::UseVirtualClock();
  }
  // Records the clock each time it is called, under a name.
  HostMainLoop::Task Note(const char* name) {
    return [this, name] { fired.emplace_back(name, HostClock::NowMs() - HostClock::kVirtualStartMs); };
  }
  std::vector<std::pair<std::string, int64>> fired;
};

TEST_F(VirtualClockTest, OverdueTimersFireInDueOrderTiesInStartOrder) {
  // A stalled main thread finds all four overdue at one turn of the loop.
  HostMainLoop::StartTimer(6, 0, Note("six"));
  HostMainLoop::StartTimer(3, 0, Note("three-a"));
  HostMainLoop::StartTimer(1, 0, Note("one"));
  HostMainLoop::StartTimer(3, 0, Note("three-b"));
  HostClock::Jump(10);
  EXPECT_TRUE(fired.empty()) << "a jump runs nothing";
  EXPECT_EQ(HostMainLoop::RunOnce(0), 4);
  std::vector<std::string> names;
  for (const auto& f : fired) names.push_back(f.first);
  EXPECT_EQ(names, (std::vector<std::string>{"one", "three-a", "three-b", "six"}));
}

TEST_F(VirtualClockTest, AdvanceFiresEachTimerAtItsDueTime) {
  HostMainLoop::StartTimer(10, 10, Note("repeat"));
  HostMainLoop::StartTimer(25, 0, Note("once"));
  EXPECT_EQ(HostClock::Advance(9), 0);
  EXPECT_EQ(HostClock::Advance(26), 4);
  using Fired = std::vector<std::pair<std::string, int64>>;
  EXPECT_EQ(fired, (Fired{{"repeat", 10}, {"repeat", 20}, {"once", 25}, {"repeat", 30}}));
  EXPECT_EQ(HostClock::NowMs(), HostClock::kVirtualStartMs + 35);
  // Every reader of the host's time sees the same clock.
  EXPECT_EQ(IDTime::Now().GetRawTime(), kTicksFrom1601To1970 + uint64(HostClock::kVirtualStartMs + 35) * 10000);
}

TEST_F(VirtualClockTest, TimerStartedByACallbackFiresWithinTheSameAdvance) {
  HostMainLoop::StartTimer(5, 0, [this] { HostMainLoop::StartTimer(5, 0, Note("second")); });
  HostClock::Advance(10);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].second, 10);
}

TEST_F(VirtualClockTest, CancelInsideACallback) {
  int repeats = 0;
  int cancelledFired = 0;
  HostMainLoop::TimerID self = 0;
  self = HostMainLoop::StartTimer(1, 1, [&] {
    if (++repeats == 3) HostMainLoop::CancelTimer(self);
  });
  // Due at the same instant, the first started cancels the other.
  HostMainLoop::TimerID victim = 0;
  HostMainLoop::StartTimer(2, 0, [&] { HostMainLoop::CancelTimer(victim); });
  victim = HostMainLoop::StartTimer(2, 0, [&] { ++cancelledFired; });
  HostClock::Advance(100);
  EXPECT_EQ(repeats, 3);
  EXPECT_EQ(cancelledFired, 0);
}

TEST_F(VirtualClockTest, SwitchingClocksKeepsWhatTimersHadLeftAndResetReturnsToRealTime) {
  HostMainLoop::Reset();  // armed on the real clock, then switched
  int fired = 0;
  HostMainLoop::StartTimer(60000, 0, [&] { ++fired; });
  HostClock::UseVirtualClock();
  HostClock::Advance(59000);
  EXPECT_EQ(fired, 0);
  HostClock::Advance(1000);
  EXPECT_EQ(fired, 1);

  HostMainLoop::Reset();
  EXPECT_FALSE(HostClock::IsVirtual());
  const int64 before = HostClock::NowMs();
  EXPECT_NEAR(static_cast<double>(before),
              static_cast<double>(IDTime::Now().GetRawTime() - kTicksFrom1601To1970) / 10000.0, 1000.0);
  EXPECT_EQ(HostClock::Advance(1000), 0) << "no advance on the real clock";
}

// The host timer object, on the virtual clock.
class HostTimerTest : public VirtualClockTest {
 protected:
  static void Count(void* data) { ++*static_cast<int*>(data); }
  InterfacePtr<ITimer> MakeTimer() { return InterfacePtr<ITimer>(CreateObject2<ITimer>(kTimerBoss)); }
  ScopedHostSession session_;
};

TEST_F(HostTimerTest, RepeatsEveryIntervalUntilStopped) {
  InterfacePtr<ITimer> timer = MakeTimer();
  ASSERT_TRUE(timer);
  int calls = 0;
  EXPECT_TRUE(timer->Start(&HostTimerTest::Count, 100, &calls));
  EXPECT_TRUE(timer->IsRunning());
  HostClock::Advance(99);
  EXPECT_EQ(calls, 0);
  HostClock::Advance(201);
  EXPECT_EQ(calls, 3);
  timer->Stop();
  EXPECT_FALSE(timer->IsRunning());
  HostClock::Advance(1000);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(timer->Start(nullptr, 100, &calls));
}

TEST_F(HostTimerTest, ReleasingTheTimerStopsIt) {
  int calls = 0;
  const int bossesBefore = HostDiagnostics::LiveBossCount();
  {
    InterfacePtr<ITimer> timer = MakeTimer();
    timer->Start(&HostTimerTest::Count, 10, &calls);
  }
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), bossesBefore);
  HostClock::Advance(100);
  EXPECT_EQ(calls, 0);
}

// A callback that lets go of its own timer: one call, nothing left dangling.
InterfacePtr<ITimer>* gSelfReleasing = nullptr;
void ReleaseSelf(void* data) {
  ++*static_cast<int*>(data);
  gSelfReleasing->reset();
}

TEST_F(HostTimerTest, CallbackMayReleaseItsTimer) {
  InterfacePtr<ITimer> timer = MakeTimer();
  gSelfReleasing = &timer;
  int calls = 0;
  timer->Start(&ReleaseSelf, 10, &calls);
  HostClock::Advance(50);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(timer);
  gSelfReleasing = nullptr;
}

// Inside a wait on the main thread only the wait-safe work runs; the rest
// keeps its place and runs at the loop's next turn. A wait inside a
// wait-safe task does not turn, and the user's cancel reaches the wait under
// way only.
TEST_F(VirtualClockTest, AWaitRunsOnlyWaitSafeWorkAndHearsTheCancel) {
  HostMainLoop::PostTask(Note("task"));
  HostMainLoop::StartTimer(0, 0, Note("timer"));
  HostMainLoop::PostWaitSafeTask(Note("wait-safe task"));
  HostMainLoop::StartWaitSafeTimer(0, 0, Note("wait-safe timer"));
  HostMainLoop::StartWaitSafeTimer(100, 0, Note("wait-safe timer, later"));
  HostMainLoop::CancelWait();  // no wait under way: nothing to cancel
  {
    HostMainLoop::Wait wait;
    ASSERT_TRUE(wait.Turns());
    EXPECT_TRUE(HostMainLoop::IsWaiting());
    EXPECT_FALSE(wait.Cancelled());
    bool nestedTurned = true;
    HostMainLoop::PostWaitSafeTask([&] {
      HostMainLoop::Wait nested;
      nestedTurned = nested.Turns() || nested.Turn(0) > 0;
      HostMainLoop::CancelWait();
    });
    EXPECT_EQ(wait.Turn(0), 3);
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64>>{{"wait-safe timer", 0}, {"wait-safe task", 0}}));
    EXPECT_FALSE(nestedTurned);
    EXPECT_TRUE(wait.Cancelled());
    HostClock::Jump(100);
    EXPECT_EQ(wait.Turn(0), 1);
    EXPECT_EQ(wait.Turn(0), 0);
  }
  EXPECT_FALSE(HostMainLoop::IsWaiting());
  fired.clear();
  HostMainLoop::RunOnce(0);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64>>{{"timer", 100}, {"task", 100}}));
  HostMainLoop::Wait next;
  EXPECT_FALSE(next.Cancelled()) << "a cancel belongs to the wait it came in";
}

// The UI toolkit's event loop, turned inside a wait to keep the windows
// painted, enters the host's loop as it always does: from inside the wait
// that entry runs nothing, on the virtual clock as on the real one, and a
// clock moved there only moves. All of it runs once the wait is over.
TEST_F(VirtualClockTest, TheLoopEnteredFromInsideAWaitRunsNothing) {
  HostMainLoop::PostTask(Note("task"));
  HostMainLoop::StartTimer(50, 0, Note("timer"));
  {
    HostMainLoop::Wait wait;
    ASSERT_TRUE(wait.Turns());
    HostMainLoop::PostWaitSafeTask([&] {
      EXPECT_EQ(HostMainLoop::RunOnce(0), 0);
      EXPECT_FALSE(HostMainLoop::RunUntil([this] { return !fired.empty(); }, 20));
      EXPECT_EQ(HostClock::Advance(100), 0);
    });
    EXPECT_EQ(wait.Turn(0), 1);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(HostClock::NowMs() - HostClock::kVirtualStartMs, 100) << "the clock moved all the same";
  }
  EXPECT_EQ(HostMainLoop::RunOnce(0), 2);
  EXPECT_EQ(fired, (std::vector<std::pair<std::string, int64>>{{"timer", 100}, {"task", 100}}));
}

}  // namespace

}  // namespace main_loop_test
