#pragma once
// What the main loop's Reset asks of the parts of the runtime that keep work
// outside the loop's own queues. Not part of the public API.
#include <atomic>

namespace HostRuntime {
// Ends every installed idle task (see CIdleTaskThread.h) and releases it.
void StopIdleTasks();
// Whether the calling thread runs an idle task's RunThread.
bool OnIdleTaskThread();
// Drops the scheduled commands that have not run, releasing their bosses.
void DropScheduledCommands();
// Forgets what the desktop openers, the story workflow and the script runner
// recorded (a new session starts with none).
void ResetRecorders();
// The application shell's per-session state (start-up done, quit, tools,
// selection records), cleared by ResetRecorders.
void ResetStartup();
void ResetShell();
void ResetShellCommands();
void ResetSelection();
void ResetLayoutViews();
void ResetTools();
void ResetShellActions();
void ResetLinksPanel();
// Forgets which palettes the last workspace file read named.
void ResetWorkspacePalettes();
// Tells the observers of every subject the lazy changes piled up since the
// last time (see ISubject::LazyChange).
void FlushLazyChanges();
// Forgets the lazy changes not yet told.
void DropLazyChanges();
// A Wait that turns began, turned once, ended (on the thread that waits):
// the UI back end, when one is loaded on that thread, keeps its windows
// going and shows the waiting indicator (HostUI.cpp).
void WaitBegan();
void WaitTurned();
void WaitEnded();
// An idle task's thread enters a wait the main thread turns for (false when
// it may not: not on a task's thread, or inside such a wait already), and
// leaves it, returning only once the main thread's turns for it are over.
bool EnterTaskWait();
void LeaveTaskWait();
// On the main thread, blocked for a task whose thread is inside such a wait:
// turns the loop as a Wait of the main thread does until `turning` goes
// false, and ends that wait of the loop's before it returns.
void TurnForTaskWait(const std::atomic<bool>& turning);
// Has those turns look at their `turning` again (any thread, after it
// changed).
void WakeTaskWaitTurns();
// A palette changed in the panel manager: the workspace file kept written
// (HostWorkspace::KeepPalettesWritten) is written at the loop's next turn.
void PalettesChanged();
}  // namespace HostRuntime
