#include "MainLoop.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  Clock::time_point due;
  int64 repeatMs;
  HostMainLoop::Task task;
};

struct Loop {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<HostMainLoop::Task> tasks;
  std::map<HostMainLoop::TimerID, Timer> timers;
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
  l.timers.erase(id);
}

int RunOnce(int64 maxWaitMs) {
  Loop& l = TheLoop();
  std::deque<Task> ready;
  {
    std::unique_lock<std::mutex> lock(l.mutex);
    auto deadline = Clock::now() + std::chrono::milliseconds(maxWaitMs);
    for (;;) {
      auto now = Clock::now();
      for (auto it = l.timers.begin(); it != l.timers.end();) {
        if (it->second.due <= now) {
          ready.push_back(it->second.task);
          if (it->second.repeatMs > 0) {
            it->second.due = now + std::chrono::milliseconds(it->second.repeatMs);
            ++it;
          } else {
            it = l.timers.erase(it);
          }
        } else {
          ++it;
        }
      }
      while (!l.tasks.empty()) {
        ready.push_back(std::move(l.tasks.front()));
        l.tasks.pop_front();
      }
      if (!ready.empty() || now >= deadline) break;
      auto wakeAt = deadline;
      for (const auto& t : l.timers) wakeAt = std::min(wakeAt, t.second.due);
      l.wake.wait_until(lock, wakeAt);
    }
  }
  // Run outside the lock: tasks post further tasks and start timers.
  for (auto& task : ready) task();
  return static_cast<int>(ready.size());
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
  l.timers.clear();
}

}  // namespace HostMainLoop
