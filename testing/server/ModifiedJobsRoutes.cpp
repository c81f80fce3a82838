/*
 * Answers the client's poll by comparing the times it sends with those in the job store. The one
 * handler walks the list entry by entry and joins the records of newer jobs into one result list.
 * It keeps nothing between requests.
 */
#include "ModifiedJobsRoutes.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

bool ModifiedJobsRoutesIsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

void InstallModifiedJobsRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kFetchJobsIfModifiedPath, [owner](const Request& request, Response& response) {
    bool listed = false;
    // An empty list counts as given: the loop below then runs no round and the result list stays
    // empty.
    for (const auto& item : request.formItems) listed = listed || item.first == "jobTimeList";
    for (const auto& item : request.queryItems) listed = listed || item.first == "jobTimeList";
    if (!listed) {
      response.body = ErrorEnvelopeXml(400, "jobTimeList is required");
      return;
    }
    const std::string list = request.Param("jobTimeList");
    std::set<std::string> answered;
    std::string xml;
    for (size_t begin = 0, end; begin < list.size(); begin = end + 1) {
      end = list.find(',', begin);
      if (end == std::string::npos) end = list.size();
      const std::string entry = list.substr(begin, end - begin);
      // Split at the last colon: "a:b:5" gives the ID "a:b" and the time "5".
      const size_t colon = entry.rfind(':');
      if (colon == std::string::npos) continue;
      const std::string id = entry.substr(0, colon);
      const std::string time = entry.substr(colon + 1);
      if (!ModifiedJobsRoutesIsNumber(time) || answered.count(id)) continue;
      const auto job = owner->Jobs().Get(id);
      // An equal time means unchanged. An ID is marked as answered only once sent, so a later
      // duplicate with an older time still counts.
      if (!job || job->lastModifiedMs <= std::strtoll(time.c_str(), nullptr, 10)) continue;
      answered.insert(id);
      xml += JobStore::JobXml(*job);
    }
    Envelope envelope;
    envelope.resultList = xml;
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
