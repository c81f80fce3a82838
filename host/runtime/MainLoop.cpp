#include "MainLoop.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  Clock::time_point due;
  int64 repeatMs;
  HostMainLoop::Task task;
  // Set under the loop's lock by CancelTimer; a run already collected in the
  // same batch checks it, so a cancelled timer never fires afterwards.
  std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
};

struct ReadyTask {
  HostMainLoop::Task task;
  std::shared_ptr<bool> cancelled;  // null for posted tasks
  HostMainLoop::TimerID oneShot = 0;  // a one-shot timer taken off the schedule
};

struct Loop {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<HostMainLoop::Task> tasks;
  std::map<HostMainLoop::TimerID, Timer> timers;
  // One-shot timers collected for running but not run yet: still cancellable.
  std::map<HostMainLoop::TimerID, std::shared_ptr<bool>> firing;
  HostMainLoop::TimerID nextTimer = 1;
};

Loop& TheLoop() {
  static Loop* loop = new Loop;
  return *loop;
}

}  // namespace

namespace HostMainLoop {

void PostTask(Task task) {
  Loop& l = TheLoop();
  {
    std::lock_guard<std::mutex> lock(l.mutex);
    l.tasks.push_back(std::move(task));
  }
  l.wake.notify_all();
}

TimerID StartTimer(int64 delayMs, int64 repeatMs, Task task) {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  TimerID id = l.nextTimer++;
  l.timers[id] = Timer{Clock::now() + std::chrono::milliseconds(delayMs), repeatMs, std::move(task)};
  l.wake.notify_all();
  return id;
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
  std::deque<ReadyTask> ready;
  {
    std::unique_lock<std::mutex> lock(l.mutex);
    auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
      auto now = Clock::now();
      for (auto it = l.timers.begin(); it != l.timers.end();) {
        if (it->second.due <= now) {
          if (it->second.repeatMs > 0) {
            ready.push_back({it->second.task, it->second.cancelled, 0});
            it->second.due = now + std::chrono::milliseconds(it->second.repeatMs);
            ++it;
          } else {
            l.firing[it->first] = it->second.cancelled;
            ready.push_back({std::move(it->second.task), it->second.cancelled, it->first});
            it = l.timers.erase(it);
          }
        } else {
          ++it;
        }
      }
      while (!l.tasks.empty()) {
        ready.push_back({std::move(l.tasks.front()), nullptr, 0});
        l.tasks.pop_front();
      }
      if (!ready.empty() || now >= deadline) break;
      auto wakeAt = deadline;
      for (const auto& t : l.timers) wakeAt = std::min(wakeAt, t.second.due);
      l.wake.wait_until(lock, wakeAt);
    }
  }
  // Run outside the lock: tasks post further tasks and start timers.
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

bool RunUntil(const std::function<bool()>& done, int64 timeoutMs) {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return done();
    // Short waits: `done` may turn true through another thread without a task.
    RunOnce(std::min<int64>(left, 5));
  }
  return true;
}

void Reset() {
  Loop& l = TheLoop();
  std::lock_guard<std::mutex> lock(l.mutex);
  l.tasks.clear();
  for (auto& t : l.timers) *t.second.cancelled = true;
  for (auto& f : l.firing) *f.second = true;
  l.timers.clear();
  l.firing.clear();
}

}  // namespace HostMainLoop
