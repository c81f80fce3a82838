#pragma once
// What a jobs model learns about a job from the jobs controller on its own
// boss: workflow transitions, the configured media types and the job's
// assignment data. Without a controller every answer is empty.
#include "CQZAssignmentDataTO.h"
#include "PMString.h"

class IQZJobsController;

namespace qzjobs {

// The ID of the job's transition of that name (exact comparison); empty when
// none has it.
PMString TransitionIDByName(IQZJobsController* controller, const PMString& transitionName, const PMString& jobID);
// The ID of the media type of that name (exact comparison); empty when none.
PMString MediaTypeIDByName(IQZJobsController* controller, const PMString& name);
// Every name of the comma-separated list names a media type; true for a list
// without names.
bool16 AreMediaTypesKnown(IQZJobsController* controller, const PMString& names);
CQZAssignmentDataTO AssignmentDataOf(IQZJobsController* controller, const PMString& jobID);

}  // namespace qzjobs
