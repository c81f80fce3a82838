/*
 * Gives a stored job another profile. The handler resolves the profile first, then checks the
 * session's right on the job, then updates the store and answers with the job as it now stands.
 */
#include "ProfileRoutes.h"

#include <optional>
#include <string>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

void InstallProfileRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kSetProfilePath, [owner](const Request& request, Response& response) {
    const std::string jobID = request.Param("jobIdentifier");
    const std::string profileID = request.Param("dnaIdentifier");
    const ProfileRecord* profile = nullptr;
    for (const ProfileRecord& candidate : owner->Data().profiles)
      if (candidate.id == profileID) profile = &candidate;
    if (!profile) {
      response.body = ErrorEnvelopeXml(404, "No profile " + profileID);
      return;
    }
    // An unknown job skips the rights check and is refused further down, when Update returns
    // false.
    if (const std::optional<StoredJob> job = owner->Jobs().Get(jobID)) {
      const std::string refusal =
          StatusRightRefusal(*owner, request.sessionUser, *job, "canChangeProfile", "change the profile of");
      if (!refusal.empty()) return RefuseWithoutRight(response, refusal);
    }
    const bool found = owner->Jobs().Update(jobID, [profile](StoredJob& job) {
      job.profileID = profile->id;
      job.profileName = profile->name;
      // One millisecond more, say 1000 to 1001, is enough for a poll that compares for strictly
      // later times to report the job.
      ++job.lastModifiedMs;
    });
    if (!found) {
      response.body = ErrorEnvelopeXml(404, "No job " + jobID);
      return;
    }
    Envelope envelope;
    envelope.resultList = JobStore::JobXml(*owner->Jobs().Get(jobID));
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
