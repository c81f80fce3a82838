#pragma once
// One look at a file on disk for the link checks: whether it is there, a
// folder, its modification time and whether this process may read it, from
// a single stat where the answer lies in it.
#include <string>

#include "IDFile.h"
#include "IDTime.h"

namespace HostFiles {
// kFalse when nothing is at the path. *modified is left alone when the
// time cannot be held in host ticks (*timeKnown says which).
bool StatFile(const IDFile& file, bool* directory, IDTime* modified, bool* timeKnown);
// The same, and *readable: whether this process may read the file, as
// access(R_OK) answers. For a file of this process's own user the stat's
// owner bits answer it (they are what the system checks for the owner, an
// access list's owner entry included); for any other file the system is
// asked.
bool StatFile(const IDFile& file, bool* directory, IDTime* modified, bool* timeKnown, bool* readable);
// The same for a path in the system's bytes, for callers that keep one.
bool StatFile(const std::string& path, bool* directory, IDTime* modified, bool* timeKnown, bool* readable);
}  // namespace HostFiles
