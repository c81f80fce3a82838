#pragma once
// What a thread's run of link state checks keeps between runs. A state looked
// at once is kept while the system's file events tell of no change to the
// file, its folder or any folder above it; each check first takes in the
// events that have come, without a system call when none has. Only files on
// local file systems are kept; wherever the events cannot be had or trusted
// each check looks at its file itself. The watches are limited in number,
// given back when no recent run used them, and go with the thread.
//
// The figures and faults below are for tests: they show whether a check was
// answered from what was kept, and force the paths that do without it.
#include <cstddef>
#include <cstdint>

namespace HostLinks {

struct StateWatchFigures {
  size_t watches = 0;   // folders and files the thread watches
  size_t kept = 0;      // states kept
  uint64_t answered = 0;  // checks answered from a kept state, since the thread began
};
StateWatchFigures StateWatchFiguresOfThisThread();

enum class StateWatchFault {
  kNone,
  kNoEventQueue,      // the system gives no file event queue
  kNoCompletionRing,  // nor the ring that tells of events without a call
  kWatchRefused,      // every watch is refused, as past the system's limit
  kRemoteFileSystem,  // every file system is taken for a remote one
};
// Sets the fault for this thread's later checks and drops what it keeps.
void SetStateWatchFaultOfThisThread(StateWatchFault fault);

// Whether files under `folder` lie on a file system whose events are kept to.
bool IsWatchableFolder(const char* folder);

}  // namespace HostLinks
