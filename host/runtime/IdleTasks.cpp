#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "MainLoop.h"

namespace {

// One installed task. The baton is `taskTurn`: whoever it does not name waits.
struct TaskRun {
  CIdleTaskThread* task = nullptr;  // one reference held from install to end
  HostMainLoop::TimerID firstRun = 0;
  std::thread thread;
  bool started = false;
  bool taskTurn = false;
  bool ended = false;
  bool stop = false;
  // The task's thread is inside a wait the main thread turns for; the main
  // thread turns for it now. The thread leaves its wait only once `hosted`
  // is false again: a turn paints what reads the models the task changes.
  bool waitOpen = false;
  bool hosted = false;
  // Whether those turns are to go on; cleared by the task's thread (under
  // the scheduler's lock) when it leaves its wait, yields or ends.
  std::atomic<bool> turning{false};
};

struct Scheduler {
  std::mutex mutex;
  std::condition_variable baton;
  std::vector<std::shared_ptr<TaskRun>> runs;  // in install order
  IIdleTaskMgr::EventsPendingProc eventsPending = nullptr;
};

Scheduler& TheScheduler() {
  static Scheduler* scheduler = new Scheduler;
  return *scheduler;
}

// The run whose RunThread this thread executes.
thread_local std::shared_ptr<TaskRun> tCurrentRun;

std::shared_ptr<TaskRun> FindLocked(Scheduler& s, const CIdleTaskThread* task) {
  for (auto& run : s.runs)
    if (run->task == task) return run;
  return nullptr;
}

bool IsListedLocked(const Scheduler& s, const std::shared_ptr<TaskRun>& run) {
  return std::find(s.runs.begin(), s.runs.end(), run) != s.runs.end();
}

// The main thread's turns for the task's wait stop after the one under way.
// Under the scheduler's lock (the loop's own lock is taken after it).
void StopTurningLocked(TaskRun& run) {
  if (!run.turning.load()) return;
  run.turning = false;
  HostRuntime::WakeTaskWaitTurns();
}

void ThreadBody(std::shared_ptr<TaskRun> run) {
  Scheduler& s = TheScheduler();
  {
    std::unique_lock<std::mutex> lock(s.mutex);
    s.baton.wait(lock, [&] { return run->taskTurn; });
  }
  tCurrentRun = run;
  // The task's own fault must end the task, never the host.
  try {
    run->task->RunThread(0);
  } catch (const IdleTaskStopped&) {
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Idle task \"%s\" ended by an exception: %s\n", run->task->GetTaskName(), e.what());
  } catch (...) {
    std::fprintf(stderr, "Idle task \"%s\" ended by an unknown exception\n", run->task->GetTaskName());
  }
  tCurrentRun.reset();
  std::lock_guard<std::mutex> lock(s.mutex);
  run->ended = true;
  run->taskTurn = false;
  StopTurningLocked(*run);
  s.baton.notify_all();
}

// Takes an ended or never started run off the list and lets its task go. On
// the main thread, with `lock` held on entry; released on return.
void Retire(Scheduler& s, const std::shared_ptr<TaskRun>& run, std::unique_lock<std::mutex>& lock) {
  s.runs.erase(std::remove(s.runs.begin(), s.runs.end(), run), s.runs.end());
  const HostMainLoop::TimerID firstRun = std::exchange(run->firstRun, 0);
  lock.unlock();
  if (run->thread.joinable()) run->thread.join();
  if (firstRun) HostMainLoop::CancelTimer(firstRun);
  // Last: the boss may go here, and its destructor may look at the scheduler.
  run->task->Release();
}

// Hands the baton to the task and waits for it back. Main thread.
void Resume(const std::shared_ptr<TaskRun>& run, bool stopping) {
  Scheduler& s = TheScheduler();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (run->ended || run->taskTurn || !IsListedLocked(s, run)) return;
  if (stopping) run->stop = true;
  if (!run->started) {
    run->started = true;
    run->firstRun = 0;
    run->thread = std::thread(ThreadBody, run);
  }
  run->taskTurn = true;
  s.baton.notify_all();
  for (;;) {
    s.baton.wait(lock, [&] { return !run->taskTurn || (run->waitOpen && !run->hosted); });
    if (!run->taskTurn) break;
    // The task's thread waits for the server: the main thread keeps the
    // windows and the wait-safe work going until it leaves that wait (which
    // it does only after these turns) or yields from inside it.
    run->hosted = true;
    run->turning = true;
    lock.unlock();
    HostRuntime::TurnForTaskWait(run->turning);
    lock.lock();
    run->hosted = false;
    s.baton.notify_all();
  }
  if (run->ended) Retire(s, run, lock);
}

void ResumeLater(const std::weak_ptr<TaskRun>& weak) {
  HostMainLoop::PostTask([weak] {
    if (auto run = weak.lock()) Resume(run, false);
  });
}

class IdleTaskMgr : public CPMUnknown<IIdleTaskMgr> {
 public:
  using CPMUnknown::CPMUnknown;

  int32 GetNumTasks() const override {
    Scheduler& s = TheScheduler();
    std::lock_guard<std::mutex> lock(s.mutex);
    return static_cast<int32>(s.runs.size());
  }

  IPMUnknown* QueryTask(PMIID iid) const override {
    std::vector<InterfacePtr<IIdleTask>> tasks;
    {
      Scheduler& s = TheScheduler();
      std::lock_guard<std::mutex> lock(s.mutex);
      for (auto& run : s.runs) {
        run->task->AddRef();
        tasks.emplace_back(run->task);
      }
    }
    // Queried outside the lock: making an implementation may run plug-in code.
    for (auto& task : tasks)
      if (IPMUnknown* found = task->QueryInterface(iid)) return found;
    return nullptr;
  }

  void SetEventsPendingFunction(EventsPendingProc function) override {
    Scheduler& s = TheScheduler();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.eventsPending = function;
  }

  EventsPendingProc GetEventsPendingFunction() const override {
    Scheduler& s = TheScheduler();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.eventsPending;
  }
};
CREATE_PMINTERFACE(IdleTaskMgr, kIdleTaskMgrImpl)

}  // namespace

CIdleTaskThread::~CIdleTaskThread() { UninstallTask(); }

void CIdleTaskThread::InstallTask(uint32 firstDelayMs) {
  Scheduler& s = TheScheduler();
  auto run = std::make_shared<TaskRun>();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (FindLocked(s, this)) return;
    AddRef();
    run->task = this;
    s.runs.push_back(run);
  }
  std::weak_ptr<TaskRun> weak = run;
  const HostMainLoop::TimerID id = HostMainLoop::StartTimer(firstDelayMs, 0, [weak] {
    if (auto r = weak.lock()) Resume(r, false);
  });
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!run->started) run->firstRun = id;
}

void CIdleTaskThread::UninstallTask() {
  Scheduler& s = TheScheduler();
  std::unique_lock<std::mutex> lock(s.mutex);
  auto run = FindLocked(s, this);
  if (!run || run->started) return;
  Retire(s, run, lock);
}

bool16 CIdleTaskThread::IsInstalled() const {
  Scheduler& s = TheScheduler();
  std::lock_guard<std::mutex> lock(s.mutex);
  return FindLocked(s, this) ? kTrue : kFalse;
}

int16 CIdleTaskThread::YieldToEventLoop(uint32 /*timeoutMs*/) {
  std::shared_ptr<TaskRun> run = tCurrentRun;
  if (!run || run->task != this) {
    HostMainLoop::RunOnce(0);
    return kTrue;
  }
  Scheduler& s = TheScheduler();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (run->stop) throw IdleTaskStopped();
  ResumeLater(run);  // queued behind what is already waiting for the main thread
  // From inside a wait the main thread turns for: it ends its turns there
  // and runs the loop whole; it turns again when the task gets the baton back.
  StopTurningLocked(*run);
  run->taskTurn = false;
  s.baton.notify_all();
  s.baton.wait(lock, [&] { return run->taskTurn; });
  if (run->stop) throw IdleTaskStopped();
  return kTrue;
}

namespace HostRuntime {
bool OnIdleTaskThread() { return tCurrentRun != nullptr; }

bool EnterTaskWait() {
  const std::shared_ptr<TaskRun> run = tCurrentRun;
  if (!run) return false;
  Scheduler& s = TheScheduler();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (run->waitOpen) return false;  // a nested wait: the outer one turns
  run->waitOpen = true;
  s.baton.notify_all();
  return true;
}

void LeaveTaskWait() {
  const std::shared_ptr<TaskRun> run = tCurrentRun;
  if (!run) return;
  Scheduler& s = TheScheduler();
  std::unique_lock<std::mutex> lock(s.mutex);
  run->waitOpen = false;
  StopTurningLocked(*run);
  // The turn under way ends, and the main thread ends its wait, before the
  // task goes on with the models.
  s.baton.wait(lock, [&] { return !run->hosted; });
}

void StopIdleTasks() {
  Scheduler& s = TheScheduler();
  // Passes until none is left, as a task unwinding may install another; a
  // task calling this from its own RunThread is left to finish by itself.
  for (;;) {
    std::vector<std::shared_ptr<TaskRun>> runs;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      for (auto& run : s.runs)
        if (run != tCurrentRun) runs.push_back(run);
    }
    bool retiredAny = false;
    for (auto& run : runs) {
      std::unique_lock<std::mutex> lock(s.mutex);
      if (!IsListedLocked(s, run)) continue;
      if (!run->started) {
        Retire(s, run, lock);
      } else {
        lock.unlock();
        Resume(run, true);
        lock.lock();
      }
      if (lock.owns_lock()) retiredAny = retiredAny || !IsListedLocked(s, run);
      else retiredAny = true;
    }
    if (!retiredAny) break;
  }
  // The session ends: a function a plug-in handed over may go with it.
  std::lock_guard<std::mutex> lock(s.mutex);
  s.eventsPending = nullptr;
}
}  // namespace HostRuntime
