#pragma once
// The hidden files a download writes until it is complete, beside its
// destination so that the rename that publishes it never crosses file
// systems. One name pattern for every download of the model, so that the
// ones a crash left behind can be told from the user's files and swept.
#include <string>

namespace QZDownloadTemporaries {

// A new name in the destination's folder: ".qzdownload-" and 16 lower-case
// hex digits. The file is not created.
std::string TemporaryPathBeside(const std::string& destination);

// Whether a file name (no folder) has exactly the pattern above.
bool IsTemporaryName(const std::string& fileName);

// Once per folder and process: removes the files of the pattern in `folder`
// last written before this process started and at least kStaleSeconds ago.
// Nothing else is touched, not even a folder of that name. Returns how many
// were removed (0 on a later call for the same folder).
constexpr long kStaleSeconds = 60 * 60;
int SweepStaleTemporaries(const std::string& folder);

// The folder part of a path ("" for a bare name).
std::string FolderOf(const std::string& path);

}  // namespace QZDownloadTemporaries
