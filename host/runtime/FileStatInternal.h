#pragma once
// One look at a file on disk for the link checks: whether it is there, a
// folder, and its modification time, from a single stat.
#include "IDFile.h"
#include "IDTime.h"

namespace HostFiles {
// kFalse when nothing is at the path. *modified is left alone when the
// time cannot be held in host ticks (*timeKnown says which).
bool StatFile(const IDFile& file, bool* directory, IDTime* modified, bool* timeKnown);
}  // namespace HostFiles
