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
// returns the number of tasks run.
int RunOnce(int64 maxWaitMs = 0);
// Pumps until `done` is true or `timeoutMs` has passed; true when `done` held.
bool RunUntil(const std::function<bool()>& done, int64 timeoutMs);
// Session end: ends the installed idle tasks, drops every queued task, timer
// and scheduled command, and returns to the real clock.
void Reset();
}  // namespace HostMainLoop
