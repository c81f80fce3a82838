/*
 * Answers two questions about stored jobs without changing the store. The first handler looks up
 * one job and tests it in a fixed order: unknown, deleted, then held by another user. The second
 * scans the whole store for the session user's recent jobs. Both take the user from the request's
 * session.
 */
#include "AssignmentQueryRoutes.h"

#include <algorithm>
#include <string>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

bool AssignmentQueryRoutesIsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void InstallAssignmentQueryRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kCanCheckInPath, [owner](const Request& request, Response& response) {
    const auto job = owner->Jobs().Get(request.Param("jobIdentifier"));
    if (!job) {
      response.body = ErrorEnvelopeXml(404, "No such job");
      return;
    }
    if (job->deleted) {
      response.body = ErrorEnvelopeXml(kErrDeleted, "The job was deleted");
      return;
    }
    const SessionUser user = SessionUserOf(*owner, request);
    if (!job->checkedOutByID.empty() && job->checkedOutByID != user.id) {
      response.body = ErrorEnvelopeXml(kErrNotHolder, "The job is checked out by " + job->checkedOutByName);
      return;
    }
    Envelope envelope;
    envelope.resultList = JobStore::JobXml(*job);
    response.SetEnvelope(envelope);
  });
  server.AddPost(kAssignedAfterPath, [owner](const Request& request, Response& response) {
    const std::string after = request.Param("assignedAfter");
    // At most 18 digits pass, so the value stays below 10^18 and std::stoll cannot overflow
    // int64_t.
    if (!AssignmentQueryRoutesIsNumber(after) || after.size() > 18) {
      response.body = ErrorEnvelopeXml(400, "assignedAfter must be a number");
      return;
    }
    const SessionUser user = SessionUserOf(*owner, request);
    const int64_t afterMs = std::stoll(after);
    Envelope envelope;
    // Without a session the user ID is empty, and the test for that keeps unassigned jobs from
    // matching it. The later of the two times counts: a job modified at 100 and assigned at 300 is
    // listed for 200, but not for 300.
    for (const StoredJob& job : owner->Jobs().All())
      if (!job.deleted && !user.id.empty() && job.assigneeID == user.id &&
          std::max(job.lastModifiedMs, job.assignedMs) > afterMs &&
          InTenant(job, TenantOf(request)))
        envelope.resultList += JobStore::JobXml(job);
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
