#pragma once
// A job's profile changed on the server by a jobs model: the request, and
// the job record the reply brings back into the models.
#include "PMString.h"

class IQZJobsModel;

namespace qzjobs {

// The server's reply to giving the job that profile, not judged.
PMString SaveProfileDetails(const PMString& className, const PMString& jobID, const PMString& profileID);
// Empty when the server took the profile; otherwise the server's message,
// which may be empty too. On success the job the reply carries replaces the
// model's record at once and reaches every other model by the broadcast.
PMString SetProfile(IQZJobsModel& model, const PMString& className, const PMString& jobID,
                    const PMString& profileID);

}  // namespace qzjobs
