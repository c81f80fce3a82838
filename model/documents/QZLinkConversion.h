#pragma once
// Switches the managed links of a job's open layout between the placed jobs'
// local files and their weblink addresses (after an export that needs the
// files themselves, and back).
#include "PMString.h"
#include "PMTypes.h"

namespace QZLinkConversion {
// 0 only when the workspace jobs model or the job is missing; a job without
// an open document counts as done (1). `operation` names the entry in the log.
bool16 Convert(const char* operation, const PMString& jobID, int16 useLocalFiles);
}  // namespace QZLinkConversion
