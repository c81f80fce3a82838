#pragma once
// What CQZJobTO::HandleInCopyCheckOut answers besides 0 (no story job: the
// caller opens the file) and 1 (the story was taken over by the layouts that
// place it, or opened by itself).
#include "PMTypes.h"

// The layout the story opens in could not be fetched or opened: nothing
// opened, nothing was checked out, and the user has been told.
constexpr int16 kStoryLayoutNotHad = 2;
// The story's own file, to be opened by itself, is there but could not be
// read as a story (damaged, cut short, not a story): nothing opened, and
// nobody has been told yet.
constexpr int16 kStoryFileNotRead = 3;
