#pragma once
// What the main loop's Reset asks of the parts of the runtime that keep work
// outside the loop's own queues. Not part of the public API.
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
}  // namespace HostRuntime
