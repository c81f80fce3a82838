#pragma once
// Routes that ask about jobs outside any jobs panel, on the job store: the
// latest state of a job before its check-in, and the jobs newly assigned to
// the session's user.
namespace qzserver {

class StandInServer;

constexpr const char* kCanCheckInPath = "/home/rest/job/canCheckIn.xml";
constexpr const char* kAssignedAfterPath = "/home/rest/job/fetchJobsAssignedAfter.xml";

// POST kCanCheckInPath with "jobIdentifier": success with the job as the
// store holds it, unless another user holds it (4003), it is deleted (4004)
// or unknown (404).
// POST kAssignedAfterPath with "assignedAfter" (ms since 1970): success with
// the jobs assigned to the session's user that changed, or were given to
// them, after that time;
// 400 when the time is not a number.
void InstallAssignmentQueryRoutes(StandInServer& server);

}  // namespace qzserver
