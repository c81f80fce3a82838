#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "MainLoop.h"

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

}  // namespace
