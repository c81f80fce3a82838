#pragma once
// Files put in place by a link where the file system allows, and the test
// seam for the renames that put newly written files in place.
#include <functional>

#include "IDFile.h"

namespace FileUtils {
// Puts a file with `from`'s bytes at `to` at the least cost the file system
// allows: a clone that shares its blocks, else the same file under a second
// name (a hard link), else a copy (CopyFile). The target is replaced in one
// rename, as CopyFile does. Only for files that every writer replaces by a
// rename and none writes in place: a write into a linked file shows under
// both names, while a file renamed over one name leaves the other as it was.
bool16 LinkOrCopyFile(const IDFile& from, const IDFile& to);

// A test may fail the renames that put a newly written file in place (a
// document's save, CopyFile, LinkOrCopyFile) as a crash right before them
// would leave things: the function answers true for a target whose rename
// is to fail. An empty function gives the file system back.
void SetReplaceFault(std::function<bool(const IDFile& target)> fault);
}  // namespace FileUtils
