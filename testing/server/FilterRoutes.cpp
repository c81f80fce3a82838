/*
 * Answers saved-query requests from a table of ready-made replies. The route and whoever fills the
 * table share it through a shared_ptr, so replies can be put in while requests are served.
 */
#include "FilterRoutes.h"

#include <utility>

#include "JobRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

void SavedQueryReplies::Put(const std::string& identifier, std::string reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  replies_[identifier] = std::make_shared<const std::string>(std::move(reply));
}

bool SavedQueryReplies::Find(const std::string& identifier, std::string* reply) const {
  // The lock covers only the lookup and the pointer copy. The text is copied after it is released,
  // and a Put meanwhile swaps the map's pointer without touching the string held here.
  std::shared_ptr<const std::string> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto hit = replies_.find(identifier);
    if (hit == replies_.end()) return false;
    found = hit->second;
  }
  if (reply) *reply = *found;
  return true;
}

std::string SavedQueryReply(const std::string& jobsXml) {
  Envelope envelope;
  envelope.resultList = "<modelObjectTO class=\"JobTO\"><name>Query</name><uniqueIdentifier>QUERY</uniqueIdentifier>"
                        "<children>" + jobsXml + "</children></modelObjectTO>";
  return EnvelopeXml(envelope);
}

void InstallFilterRoutes(StandInServer& server, std::shared_ptr<SavedQueryReplies> replies) {
  server.AddGet(kRunQueryPath, Stamped([replies](const Request& request, Response& response) {
    const std::string identifier = request.QueryValue("queryIdentifier");
    std::string reply;
    if (!replies->Find(identifier, &reply)) {
      // "0" gets the empty view only when no reply was put under it.
      if (identifier != "0") return response.SetEnvelope(Envelope{false, "No such saved query.", "", "", "", 404}, 404);
      reply = SavedQueryReply("");
    }
    response.body = std::move(reply);
    response.contentType = "application/xml; charset=UTF-8";
  }));
}

}  // namespace qzserver
