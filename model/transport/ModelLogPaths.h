#pragma once
// Where the model's logs live: <documents>/Quzara/work/<InDesign|InCopy>/logs.
#include <string>

#include "PMString.h"

namespace ModelLogPaths {
// The logs folder for the given host application name (any case): "InDesign"
// when the name contains "indesign", else "InCopy". The folder is created when
// missing unless `createFolder` is false. Host path form, joined with the
// host's directory separator.
PMString GetLogsFolder(const std::string& applicationName, bool createFolder = true);

// The model log file in that folder.
PMString GetModelLogFilePath(const std::string& applicationName, bool createFolder = true);
}  // namespace ModelLogPaths
