/*
 * Answers the linked-jobs request from the links stored with the layout itself, in one pass that
 * looks each placed job up afresh in the job store.
 */
#include "LinkRoutes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

void InstallLinkRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddGet(kLinkedJobsPath, [owner](const Request& request, Response& response) {
    if (SessionUserOf(*owner, request).id.empty())
      return response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    const std::optional<StoredJob> layout = owner->Jobs().Get(request.Param("jobIdentifier"));
    // The 404 goes into the envelope alone, whereas the missing session above also passes 401 as
    // the reply's second argument.
    if (!layout) return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
    std::vector<std::string> listed;
    Envelope envelope;
    for (const StoredLink& link : layout->links) {
      // Links to "12", "", "15", "12" look up 12 and 15 once each, in that order.
      if (link.jobID.empty() || std::find(listed.begin(), listed.end(), link.jobID) != listed.end()) continue;
      listed.push_back(link.jobID);
      if (const std::optional<StoredJob> placed = owner->Jobs().Get(link.jobID))
        envelope.resultList += JobStore::JobXml(*placed);
    }
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
