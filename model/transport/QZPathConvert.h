#pragma once
// Host-style paths as file-system paths: the one converter of the model, so
// that downloads and archives agree on what a path names.
#include <string>
#include <string_view>

#include "PMString.h"

namespace QZPathConvert {

// Whether `hostPath` is a classic "Volume:folder:name" path: it holds a
// colon and does not begin with "/" (this host's own paths are POSIX, and a
// colon is an ordinary character in their names).
bool IsClassicPath(std::string_view hostPath);

// The POSIX path of a host path, or "" when it names nothing safely:
// - "" -> "";
// - a POSIX path (absolute or relative, no classic form) comes back as it is;
// - a classic path: the volume is dropped and the rest lies below the root
//   ("Disk:Users:ann:x.indd" -> "/Users/ann/x.indd"); a "/" inside a classic
//   name is a ":" on disk ("Disk:a/b:c" -> "/a:b/c"); a path with an empty,
//   "." or ".." component, or with nothing below the volume, gives "" (it
//   could climb out of where the caller meant to write).
std::string ToPosixPath(std::string_view hostPath);
PMString ToPosixPMString(const PMString& hostPath);

// ToPosixPath, then "" unless the result is absolute: a destination the
// model writes to never depends on the process's working folder.
std::string ToAbsolutePosixPath(std::string_view hostPath);

}  // namespace QZPathConvert
