#pragma once
// Idle tasks: long work that runs interleaved with the main thread.
//
// Each installed task runs RunThread on a thread of its own, but only while
// the main loop has handed it the baton: the main thread waits meanwhile, and
// the task hands the baton back at each YieldToEventLoop. So the main thread
// and the tasks run one at a time, and a task may call anything the main
// thread may. After a yield the main loop first runs what was queued before
// it (posted tasks, scheduled commands, due timers) and then gives the baton
// back to the task.
//
// Shutdown (HostMainLoop::Reset, which HostSession::Stop calls): a task not
// yet started is dropped without running. A task that has started is resumed
// once more and its YieldToEventLoop throws IdleTaskStopped, which is not a
// std::exception so that handlers for those let it through; RAII cleanup runs
// as RunThread unwinds, and the host catches it. A task that catches it and
// yields again gets it again at once, without the baton going back to the
// main thread, until RunThread returns.
#include "CPMUnknown.h"
#include "HostIDs.h"

class IIdleTask : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IIDLETASK.Get() };

  // Installs the task: RunThread first runs `firstDelayMs` from now on the
  // host clock. The host holds a reference to the task's boss until
  // RunThread has returned. A second install while installed does nothing.
  virtual void InstallTask(uint32 firstDelayMs) = 0;
  // Takes back a task whose RunThread has not started: it never runs and the
  // host's reference goes. A task already running runs on to its end.
  virtual void UninstallTask() = 0;
  // Installed and not yet ended.
  virtual bool16 IsInstalled() const = 0;
  virtual const char* GetTaskName() const = 0;
  // Called by the task from RunThread: gives the main loop its turn and
  // returns when the task's turn comes again, kTrue. `timeoutMs` is accepted
  // for callers that pass one; the task's next turn comes after what was
  // queued before the yield, not after a time. Called from anything but this
  // task's own thread (RunThread called directly), it runs one turn of the
  // main loop on the calling thread instead and returns kTrue.
  virtual int16 YieldToEventLoop(uint32 timeoutMs) = 0;
  // The task's work, with the application's flags (0 from the host).
  virtual void RunThread(uint32 appFlags) = 0;
};

// Thrown from YieldToEventLoop when the host is ending the task.
struct IdleTaskStopped {};

// Base of idle task implementations: construct with the boss, override
// RunThread (and GetTaskName). An exception out of RunThread ends the task
// and is reported on stderr.
class CIdleTaskThread : public CPMUnknown<IIdleTask> {
 public:
  explicit CIdleTaskThread(IPMUnknown* boss) : CPMUnknown(boss) {}
  ~CIdleTaskThread() override;

  void InstallTask(uint32 firstDelayMs) override;
  void UninstallTask() override;
  bool16 IsInstalled() const override;
  const char* GetTaskName() const override { return "Idle task"; }
  int16 YieldToEventLoop(uint32 timeoutMs) override;
};

// The session's list of installed tasks (IID_IIDLETASKMGR on the session).
class IIdleTaskMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IIDLETASKMGR.Get() };
  // Installed tasks, started or not, that have not ended.
  virtual int32 GetNumTasks() const = 0;
  // The interface `iid` of the first installed task whose boss carries it,
  // with one reference; nullptr when no task does.
  virtual IPMUnknown* QueryTask(PMIID iid) const = 0;

  // The question whether user events wait to be handled. A plug-in that must
  // run its work to the end without the user coming in between (the quit)
  // hands one that answers 0; nullptr takes it back. The host drops it when
  // the session stops, as the function may belong to a plug-in that goes.
  using EventsPendingProc = int32 (*)();
  virtual void SetEventsPendingFunction(EventsPendingProc function) = 0;
  virtual EventsPendingProc GetEventsPendingFunction() const = 0;
};
