#include "MainLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "HostClock.h"
#include "LoopHooks.h"

namespace {

using Steady = std::chrono::steady_clock;

int64 SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now().time_since_epoch()).count();
}

int64 SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

struct LoopTimer {
  int64 due;  // on the loop clock, see LoopNow
  int64 repeatMs;
  HostMainLoop::Task task;
  bool waitSafe = false;  // runs inside a Wait too
  // Set under the loop's lock by CancelTimer; a run already collected in the
  // same batch checks it, so a cancelled timer never fires afterwards.
  std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

struct ReadyTask {
  HostMainLoop::Task task;
  std::shared_ptr<bool> cancelled;  // null for posted tasks
  HostMainLoop::TimerID oneShot = 0;  // a one-shot timer taken off the schedule
};

// A posted task; a wait-safe one runs inside a Wait too.
struct Posted {
  HostMainLoop::Task task;
  bool waitSafe = false;
};

struct Loop {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Posted> tasks;
  std::map<HostMainLoop::TimerID, LoopTimer> timers;
  // One-shot timers collected for running but not run yet: still cancellable.
  std::map<HostMainLoop::TimerID, std::shared_ptr<bool>> firing;
  HostMainLoop::TimerID nextTimer = 1;
  // Written under `mutex`; atomics so that NowMs may read them from any thread
  // without the lock.
  std::atomic<bool> virtualClock{false};
  std::atomic<int64> virtualNowMs{0};
  // The Waits that turn (at most one: a nested one does not), and the count
  // of CancelWait calls made while one was under way.
  std::atomic<int> waits{0};
  std::atomic<uint64> cancels{0};
  // The thread inside the Wait that turns (meaningful while `waits` is 1).
  std::atomic<std::thread::id> waiter{};
  // An event loop that turns this one, told of new work (SetWakeUp).
  std::function<void()> wakeUp;
};

// Tells the event loop that turns this one to look again. Under the lock.
void WakeUpLocked(Loop& l) {
  if (l.wakeUp) l.wakeUp();
}

// Whether the calling thread is inside a Wait that turns: the loop's own
// work is held off it until the wait ends.
bool InsideWait(const Loop& l) { return l.waits.load() > 0 && l.waiter.load() == std::this_thread::get_id(); }

Loop& TheLoop() {
  static Loop* loop = new Loop;
  return *loop;
}

// Timers are kept on the virtual clock when it is on, else on the steady
// clock, which no change of the system time can move.
int64 LoopNow(const Loop& l) { return l.virtualClock ? l.virtualNowMs.load() : SteadyMs(); }

// Moves every armed timer from one loop clock to another keeping what it had
// left to wait. Under the lock.
void Rebase(Loop& l, int64 oldNow, int64 newNow) {
  for (auto& entry : l.timers) entry.second.due = newNow + (entry.second.due - oldNow);
}

}  // namespace

namespace HostMainLoop {

namespace {

void Post(Task task, bool waitSafe) {
  Loop& l = TheLoop();
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    l.tasks.push_back(Posted{std::move(task), waitSafe});
    WakeUpLocked(l);
  }
  l.wake.notify_all();
}

TimerID Start(int64 delayMs, int64 repeatMs, Task task, bool waitSafe) {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  TimerID id = l.nextTimer++;
  l.timers[id] = LoopTimer{LoopNow(l) + std::max<int64>(delayMs, 0), repeatMs, std::move(task), waitSafe};
  WakeUpLocked(l);
  l.wake.notify_all();
  return id;
}

// Collects the due timers (only the wait-safe ones when `waitSafeOnly`) in
// due order into `ready`. Under the lock.
void CollectDueTimers(Loop& l, int64 now, bool waitSafeOnly, std::vector<ReadyTask>& ready) {
  // Due order, not ID order: after a stall several timers are overdue at
  // once, and one started later with a shorter delay is due first.
  std::vector<std::pair<int64, TimerID>> due;
  for (const auto& entry : l.timers)
    if (entry.second.due <= now && (!waitSafeOnly || entry.second.waitSafe)) due.emplace_back(entry.second.due, entry.first);
  std::sort(due.begin(), due.end());
  for (const auto& d : due) {
    auto it = l.timers.find(d.second);
    LoopTimer& t = it->second;
    if (t.repeatMs > 0) {
      ready.push_back({t.task, t.cancelled, 0});
      // From the due time, so a repeating timer keeps its beat; after a
      // stall longer than the period it skips the missed beats rather
      // than firing them in a burst.
      t.due += t.repeatMs;
      if (t.due <= now) t.due = now + t.repeatMs;
    } else {
      l.firing[it->first] = t.cancelled;
      ready.push_back({std::move(t.task), t.cancelled, it->first});
      l.timers.erase(it);
    }
  }
}

// Runs what was collected, outside the lock: tasks post further tasks and
// start timers.
int RunReady(Loop& l, std::vector<ReadyTask>& ready) {
  int ran = 0;
  for (auto& entry : ready) {
    if (entry.cancelled) {
      std::lock_guard<std::mutex> lock(l.mutex);
      if (*entry.cancelled) continue;
      if (entry.oneShot) l.firing.erase(entry.oneShot);
    }
    entry.task();
    ++ran;
  }
  return ran;
}

}  // namespace

void PostTask(Task task) { Post(std::move(task), false); }

void PostWaitSafeTask(Task task) { Post(std::move(task), true); }

TimerID StartTimer(int64 delayMs, int64 repeatMs, Task task) { return Start(delayMs, repeatMs, std::move(task), false); }

TimerID StartWaitSafeTimer(int64 delayMs, int64 repeatMs, Task task) {
  return Start(delayMs, repeatMs, std::move(task), true);
}

void CancelTimer(TimerID id) {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (auto it = l.timers.find(id); it != l.timers.end()) {
    *it->second.cancelled = true;
    l.timers.erase(it);
  }
  if (auto it = l.firing.find(id); it != l.firing.end()) {
    *it->second = true;
    l.firing.erase(it);
  }
}

int RunOnce(int64 maxWaitMs) {
  Loop& l = TheLoop();
  // The UI toolkit's loop, turned inside a wait to paint, reaches here: the
  // work it would run may change the model under the code that waits.
  if (InsideWait(l)) return 0;
  std::vector<ReadyTask> ready;
  {
    std::unique_lock<std::mutex> lock(l.mutex);
    const auto deadline = Steady::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
      CollectDueTimers(l, LoopNow(l), false, ready);
      while (!l.tasks.empty()) {
        ready.push_back({std::move(l.tasks.front().task), nullptr, 0});
        l.tasks.pop_front();
      }
      if (!ready.empty() || Steady::now() >= deadline) break;
      auto wakeAt = deadline;
      // The virtual clock does not move while we wait: only a post can wake us.
      if (!l.virtualClock) {
        const int64 steadyNow = SteadyMs();
        for (const auto& t : l.timers)
          wakeAt = std::min(wakeAt, Steady::now() + std::chrono::milliseconds(t.second.due - steadyNow));
      }
      l.wake.wait_until(lock, wakeAt);
    }
  }
  return RunReady(l, ready);
}

namespace {

// How long a turn for a task's wait waits for wait-safe work before the back
// end's windows get their turn: the cadence of a request's own looks.
constexpr int64 kTaskWaitTurnMs = 50;

// One turn of a wait: runs the wait-safe timers due and the wait-safe tasks
// posted, waiting up to `maxWaitMs` for one (or, with `turning`, until it
// goes false), then lets the back end keep its windows. Main thread.
int TurnWaitSafe(Loop& l, int64 maxWaitMs, const std::atomic<bool>* turning) {
  std::vector<ReadyTask> ready;
  {
    std::unique_lock<std::mutex> lock(l.mutex);
    const auto deadline = Steady::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
      CollectDueTimers(l, LoopNow(l), true, ready);
      // The wait-safe tasks leave the queue; the others keep their order.
      for (auto it = l.tasks.begin(); it != l.tasks.end();) {
        if (!it->waitSafe) {
          ++it;
          continue;
        }
        ready.push_back({std::move(it->task), nullptr, 0});
        it = l.tasks.erase(it);
      }
      if (!ready.empty() || Steady::now() >= deadline) break;
      // Read under the lock that WakeTaskWaitTurns takes after the change:
      // its wake-up cannot come between this look and the sleep.
      if (turning && !turning->load()) break;
      auto wakeAt = deadline;
      if (!l.virtualClock) {
        const int64 steadyNow = SteadyMs();
        for (const auto& t : l.timers)
          if (t.second.waitSafe)
            wakeAt = std::min(wakeAt, Steady::now() + std::chrono::milliseconds(t.second.due - steadyNow));
      }
      l.wake.wait_until(lock, wakeAt);
    }
  }
  const int ran = RunReady(l, ready);
  HostRuntime::WaitTurned();
  return ran;
}

}  // namespace

Wait::Wait(OnTaskThread onTaskThread) {
  Loop& l = TheLoop();
  generation_ = l.cancels.load();
  // Only the main thread's own waits turn here: an idle task has the main
  // thread waiting for it (which turns for the task's wait when asked to),
  // and a wait inside a wait-safe task must not start another round of them.
  if (HostRuntime::OnIdleTaskThread()) {
    if (onTaskThread == OnTaskThread::kMainThreadTurns && HostRuntime::EnterTaskWait()) turns_ = forTask_ = true;
    return;
  }
  int none = 0;
  turns_ = l.waits.compare_exchange_strong(none, 1);
  if (!turns_) return;
  l.waiter = std::this_thread::get_id();
  HostRuntime::WaitBegan();
}

Wait::~Wait() {
  if (forTask_) {
    HostRuntime::LeaveTaskWait();
    return;
  }
  if (!turns_) return;
  HostRuntime::WaitEnded();
  Loop& l = TheLoop();
  l.waits = 0;
  // What was held off the wait runs now.
  std::lock_guard<std::mutex> lock(l.mutex);
  WakeUpLocked(l);
}

int Wait::Turn(int64 maxWaitMs) {
  if (!turns_ || forTask_) return 0;
  return TurnWaitSafe(TheLoop(), maxWaitMs, nullptr);
}

bool Wait::Cancelled() const { return TheLoop().cancels.load() != generation_; }

void CancelWait() {
  Loop& l = TheLoop();
  if (l.waits.load() > 0) ++l.cancels;
}

bool IsWaiting() { return TheLoop().waits.load() > 0; }

int64 MsUntilWork() {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (!l.tasks.empty()) return 0;
  if (l.timers.empty()) return -1;
  int64 next = std::numeric_limits<int64>::max();
  for (const auto& t : l.timers) next = std::min(next, t.second.due);
  const int64 now = LoopNow(l);
  if (next <= now) return 0;
  return l.virtualClock ? -1 : next - now;
}

void WakeUp() {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  WakeUpLocked(l);
}

void SetWakeUp(std::function<void()> wake) {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.wakeUp = std::move(wake);
}

// A build under a sanitizer runs several times slower than a plain one, and
// slower still beside other such runs: a bound chosen for a plain build
// would run out before what it waits for comes.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int64 kRunUntilStretch = 10;
#else
constexpr int64 kRunUntilStretch = 1;
#endif

bool RunUntil(const std::function<bool()>& done, int64 timeoutMs) {
  auto deadline = Steady::now() + std::chrono::milliseconds(timeoutMs * kRunUntilStretch);
  while (!done()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
    if (left <= 0) return done();
    // Short waits: `done` may turn true through another thread without a task.
    RunOnce(std::min<int64>(left, 5));
  }
  return true;
}

void Reset() {
  // Before the queues go: a task ending may still post or schedule, and the
  // commands' bosses must be released outside the loop's lock.
  HostRuntime::StopIdleTasks();
  HostRuntime::DropScheduledCommands();
  HostRuntime::DropLazyChanges();
  Loop& l = TheLoop();
  std::deque<Posted> tasks;
  std::map<TimerID, LoopTimer> timers;
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    tasks.swap(l.tasks);
    timers.swap(l.timers);
    for (auto& t : timers) *t.second.cancelled = true;
    for (auto& f : l.firing) *f.second = true;
    l.firing.clear();
    l.virtualClock = false;
  }
  // The dropped closures may own bosses whose destructors use the loop.
}

}  // namespace HostMainLoop

namespace HostRuntime {

void TurnForTaskWait(const std::atomic<bool>& turning) {
  Loop& l = TheLoop();
  int none = 0;
  // Taken as the main thread's own wait: the UI's Cancel reaches it, and the
  // toolkit's loop entering the host's from inside runs nothing.
  const bool turns = l.waits.compare_exchange_strong(none, 1);
  if (turns) {
    l.waiter = std::this_thread::get_id();
    WaitBegan();
  }
  while (turning.load()) {
    if (turns) {
      // What a turn throws cannot reach the code that waits (it runs on the
      // task's thread); leaving here would let the main thread run on beside
      // that task.
      try {
        HostMainLoop::TurnWaitSafe(l, HostMainLoop::kTaskWaitTurnMs, &turning);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "host: wait-safe work failed while an idle task waited: %s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "host: wait-safe work failed while an idle task waited\n");
      }
      continue;
    }
    // Inside a wait already (a wait-safe task that resumed the task):
    // nothing may turn, the main thread only waits.
    std::unique_lock<std::mutex> lock(l.mutex);
    l.wake.wait(lock, [&] { return !turning.load(); });
  }
  if (!turns) return;
  // Before the task's thread may go on: ending the wait lets the windows
  // read the models again.
  WaitEnded();
  l.waits = 0;
  std::lock_guard<std::mutex> lock(l.mutex);
  WakeUpLocked(l);
}

void WakeTaskWaitTurns() {
  Loop& l = TheLoop();
  // Taken and let go: a turn that looked at its flag before the change is
  // asleep by now, and hears this.
  { std::lock_guard<std::mutex> lock(l.mutex); }
  l.wake.notify_all();
}

}  // namespace HostRuntime

namespace HostClock {

int64 NowMs() {
  Loop& l = TheLoop();
  return l.virtualClock ? l.virtualNowMs.load() : SystemMs();
}

void UseVirtualClock(int64 startMs) {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  Rebase(l, LoopNow(l), startMs);
  l.virtualNowMs = startMs;
  l.virtualClock = true;
  WakeUpLocked(l);
}

void UseRealClock() {
  Loop& l = TheLoop();
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.virtualClock) return;
    Rebase(l, l.virtualNowMs, SteadyMs());
    l.virtualClock = false;
    WakeUpLocked(l);
  }
  l.wake.notify_all();
}

bool IsVirtual() { return TheLoop().virtualClock; }

void Jump(int64 ms) {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  if (l.virtualClock && ms > 0) {
    l.virtualNowMs += ms;
    WakeUpLocked(l);
  }
}

void Sleep(int64 ms) {
  if (ms <= 0) return;
  if (IsVirtual())
    Jump(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int Advance(int64 ms) {
  Loop& l = TheLoop();
  // Inside a wait nothing due may run here: the clock moves, and the wait's
  // own turns run its wait-safe timers.
  if (InsideWait(l)) {
    Jump(ms);
    return 0;
  }
  int64 target = 0;
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    if (!l.virtualClock) return 0;
    target = l.virtualNowMs + std::max<int64>(ms, 0);
  }
  int ran = 0;
  for (;;) {
    bool atTarget = false;
    {
      std::lock_guard<std::mutex> lock(l.mutex);
      if (!l.virtualClock) break;  // switched off by a callback
      int64 next = std::numeric_limits<int64>::max();
      for (const auto& t : l.timers) next = std::min(next, t.second.due);
      if (next <= target) {
        l.virtualNowMs = std::max(l.virtualNowMs.load(), next);
      } else {
        l.virtualNowMs = target;
        atTarget = true;
      }
    }
    // Every timer due now leaves the schedule or moves past now in this run,
    // so each pass either fires something or reaches the target.
    ran += HostMainLoop::RunOnce(0);
    if (atTarget) break;
  }
  return ran;
}

}  // namespace HostClock
