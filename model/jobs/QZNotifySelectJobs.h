#pragma once
// Asks the jobs panel of `target` (its boss) to select the jobs, once the
// command queue runs: its observers hear kQZMSelectJobsMsg with the job IDs
// joined by ",". False when the command could not be made or queued.
#include "IPMUnknown.h"
#include "PMString.h"

namespace QZNotifySelectJobs {
bool Schedule(const PMString& joinedJobIDs, IPMUnknown* target);
}
