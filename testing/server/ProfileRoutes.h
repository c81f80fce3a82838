#pragma once
// The route that gives a stored job another profile ("DNA" on the server).
namespace qzserver {

class StandInServer;

constexpr const char* kSetProfilePath = "/home/rest/job/setDNA.xml";

// POST kSetProfilePath with "jobIdentifier" and "dnaIdentifier": the job of
// the store takes the profile of that ID from the server data's profiles
// (its name too), is marked changed and is answered as the job element. An
// unknown job or profile is refused with a message naming it; a job whose
// status the session's rights do not let it change the profile of
// ("canChangeProfile") with the permission error (JobStateRoutes.h).
void InstallProfileRoutes(StandInServer& server);

}  // namespace qzserver
