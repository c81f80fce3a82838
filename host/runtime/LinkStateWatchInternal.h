#pragma once
// The kept link states of this thread (see LinkStateWatch.h), for the state
// check's look at a file.
#include <sys/types.h>

#include <string>

#include "IDTime.h"

namespace HostLinks {

struct WatchedState {
  bool exists = false;
  bool directory = false;
  bool timeKnown = false;
  bool readable = false;
  IDTime modified;
};

enum class Watched {
  kKept,       // *state is the file's state: nothing has changed since it was looked at
  kWatched,    // the file and its folders are watched now: a look taken from now on may be kept
  kUnwatched,  // look, and keep nothing
};

// `path` is a whole path in the system's bytes.
Watched FindWatched(const std::string& path, WatchedState* state);
// After kWatched: the look taken, with the device the file lies on, or
// nullptr when it is not to be kept (a symbolic link: its target is not
// watched).
void KeepWatched(const std::string& path, const WatchedState* state, dev_t device);
// The thread's outermost run of checks has ended: what no recent run used
// is given back.
void EndWatchedRun();

}  // namespace HostLinks
