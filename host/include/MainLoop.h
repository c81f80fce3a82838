#pragma once
// The host's main loop: tasks posted from any thread and timers, run one at a
// time on the main thread. Tests pump it with RunUntil instead of sleeping.
#include <chrono>
#include <functional>

#include "PMTypes.h"

namespace HostMainLoop {
using Task = std::function<void()>;
using TimerID = uint64;

// Queues a task for the main thread; safe from any thread.
void PostTask(Task task);
// Runs `task` on the main thread after `delayMs`, then every `repeatMs` when
// that is above 0. Returns an ID for CancelTimer. Timers due at one turn of
// the loop run in order of due time, those due together in the order they
// were started. Delays are measured on HostClock (real or virtual).
TimerID StartTimer(int64 delayMs, int64 repeatMs, Task task);
void CancelTimer(TimerID id);

// Runs what is due (waiting up to `maxWaitMs` for something to become due);
// returns the number of tasks run. On the thread inside a Wait that turns it
// runs nothing and returns 0 at once: the UI toolkit's event loop, turned
// inside the wait to keep the windows painted, calls it as it always does.
int RunOnce(int64 maxWaitMs = 0);
// Pumps until `done` is true or `timeoutMs` has passed; true when `done` held.
bool RunUntil(const std::function<bool()>& done, int64 timeoutMs);
// How long an event loop that turns this one may sleep before RunOnce has
// something to run: 0 when a task is queued or a timer is due, the time to
// the next timer on the real clock, -1 when nothing is queued or scheduled
// (on the virtual clock: nothing due yet, since only Advance moves it).
int64 MsUntilWork();
// `wake` is called whenever that answer may have changed: a task posted, a
// timer started, a wait over, the clock moved. Called from any thread with
// the loop's lock held, so it only signals (an event loop's wake-up); one at
// a time, null for none. An event loop that sleeps until MsUntilWork has
// passed (or until woken) costs nothing while nothing is to be done.
void SetWakeUp(std::function<void()> wake);
// Calls it: something the windows show changed outside the loop's work (on
// another thread, say), and they are brought in step at the next turn.
void WakeUp();
// Waits on the main thread. A request the main thread sends waits for the
// server with the loop blocked; meanwhile the loop turns for what is safe to
// run inside such a wait: the timers and tasks started with the calls below,
// which keep progress, cancel and the UI's own upkeep going. Nothing else
// runs inside a wait: no other timer or task, no scheduled command and no
// idle task, since each of those may change the model, or send a request of
// its own, under the code that is waiting; they run at the loop's next turn
// after the wait, as they would have without it. Wait-safe work must neither
// change the model nor wait itself.
// With a UI back end loaded, a wait on its thread also keeps the windows
// painted (the user's input held off them) and, after
// HostUI::kWaitIndicatorDelayMs on HostClock, shows the waiting indicator,
// whose Cancel is CancelWait; headless nothing of this happens.
TimerID StartWaitSafeTimer(int64 delayMs, int64 repeatMs, Task task);
void PostWaitSafeTask(Task task);

// Held by code that blocks the main thread on something outside the loop.
// On an idle task's thread (which has the main thread waiting for it
// already) or inside another wait, Turn runs nothing.
class Wait {
 public:
  // What a wait on an idle task's thread does. By default nothing turns
  // there. kMainThreadTurns: the main thread, blocked until the task yields
  // or ends, turns for the wait-safe work meanwhile (windows, indicator and
  // the user's cancel included) exactly as for a wait of its own, and this
  // wait ends only between two of those turns. Only for a wait whose thread
  // runs nothing of the application until it ends (inside libcurl, say):
  // the main thread's turns run beside it.
  enum class OnTaskThread { kNothingTurns, kMainThreadTurns };
  Wait() : Wait(OnTaskThread::kNothingTurns) {}
  explicit Wait(OnTaskThread onTaskThread);
  ~Wait();
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;
  // Runs the wait-safe timers that are due and the wait-safe tasks posted,
  // waiting up to `maxWaitMs` for one on the real clock; returns how many ran.
  // For a task's wait the main thread turns: here it runs nothing.
  int Turn(int64 maxWaitMs);
  // Whether CancelWait was called since this wait began.
  bool Cancelled() const;
  // Whether the loop turns for this wait (for a task's wait: on the main
  // thread), so that the user may cancel it.
  bool Turns() const { return turns_; }

 private:
  bool turns_ = false;
  bool forTask_ = false;  // the main thread turns for it
  uint64 generation_ = 0;
};
// The user's cancel of what the main thread waits for (a wait-safe task of
// the UI calls it): the waits under way see Cancelled() and end. Without a
// wait under way it does nothing.
void CancelWait();
// Whether the main thread is inside a Wait that turns (its own, or an idle
// task's that it turns for).
bool IsWaiting();

// Session end: ends the installed idle tasks, drops every queued task, timer
// and scheduled command, and returns to the real clock.
void Reset();
}  // namespace HostMainLoop
