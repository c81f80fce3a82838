/*
 * Answers a request for chosen jobs with one nested XML tree, built afresh from the job store each
 * time. The handler checks the session, splits the ID list and looks up each job;
 * JobWithDescendants then finds the jobs below it by their parent IDs, when asked, and nests their
 * XML.
 */
#include "HierarchyRoutes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "JobTreeRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

std::vector<std::string> SplitIDs(const std::string& ids) {
  std::vector<std::string> out;
  for (size_t begin = 0, end; begin < ids.size(); begin = end + 1) {
    // Without a further comma, find gives npos, which min turns into the end of the text. "a,,b"
    // gives "a", "" and "b", while "a," gives just "a".
    end = std::min(ids.find(',', begin), ids.size());
    out.push_back(ids.substr(begin, end - begin));
  }
  return out;
}

// The job's XML with its subtree; `depth` guards against a parent cycle.
std::string JobWithDescendants(StandInServer& server, const StoredJob& job, bool descendants, int depth) {
  std::string xml = JobStore::JobXml(job);
  if (!descendants || depth > 32) return xml;
  std::string children;
  for (const StoredJob& other : server.Jobs().All())
    if (other.parentID == job.id) children += JobWithDescendants(server, other, true, depth + 1);
  if (children.empty()) return xml;
  // The children go in just before the closing tag, so the job's XML has to end in exactly this
  // text.
  const std::string close = "</modelObjectTO>";
  return xml.substr(0, xml.size() - close.size()) + "<children>" + children + "</children>" + close;
}

}  // namespace

void InstallHierarchyRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kHierarchyPath, [owner](const Request& request, Response& response) {
    if (SessionUserOf(*owner, request).id.empty())
      return response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    const bool descendants = request.Param("includeDescendants") == "true";
    std::string jobs;
    for (const std::string& id : SplitIDs(request.Param("jobIdentifiersList"))) {
      const std::optional<StoredJob> job = owner->Jobs().Get(id);
      // The first unknown ID ends the request and drops the jobs gathered so far.
      if (!job) return response.SetEnvelope(Envelope{false, "No such job: " + id + ".", "", "", "", 404});
      jobs += JobWithDescendants(*owner, *job, descendants, 0);
    }
    Envelope envelope;
    envelope.resultList = "<modelObjectTO class=\"JobTO\"><name>Hierarchy</name><uniqueIdentifier>ROOT"
                          "</uniqueIdentifier><children>" + jobs + "</children></modelObjectTO>";
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
