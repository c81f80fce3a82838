#pragma once
// Work on jobs started for callers that hold only names, IDs and paths (the
// script provider, the command interceptor): the record a new job is created
// from, and the hand-over to the workspace jobs model.
#include "CQZMCreateOrUpdateJobData.h"
#include "IDFile.h"
#include "PMString.h"

namespace QZJobActions {

// The create request of a new job named `jobName` with the profile of that
// name (none when no profile has it) in the first status of the profile's
// workflow (none without statuses); no check-out, nobody notified.
CQZMCreateOrUpdateJobData NewJobData(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                                     const PMString& parentJobID, const PMString& parentJobPath);

// Creates the job through the workspace jobs model: with its working file
// when it has one, else without a file below the parent. The model's answer
// (non-zero when created); 0 without the model.
int16 CreateJob(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                const PMString& parentJobID, const PMString& parentJobPath);

}  // namespace QZJobActions
