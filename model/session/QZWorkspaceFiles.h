#pragma once
// The files in which the session's persistent values are kept with the
// workspace ("Quzara/workspace" in the documents folder).
#include <filesystem>
#include <string>

#include "PMString.h"

namespace QZWorkspaceFiles {

std::filesystem::path PathOf(const char* fileName);

// Replaces the file with `bytes` through a temporary beside it, so a failed
// write never leaves half a record; a failure is logged under the class.
void Replace(const std::filesystem::path& file, const std::string& bytes, const PMString& className);

}  // namespace QZWorkspaceFiles
