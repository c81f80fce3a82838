/*
 * Records in a layout job that another job is placed in it. AddLink checks the form, looks up both
 * jobs, fills a link from the placed job and the client data, and appends it to the layout in the
 * store. The reply is built from the layout as stored afterwards.
 */
#include "JobLinkRoutes.h"

#include <optional>
#include <string>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The value of `key` among the client data's "key:value" entries, which are
// separated by ","; "" without one.
std::string ClientDataValue(const std::string& clientData, const std::string& key) {
  size_t begin = 0;
  while (begin <= clientData.size()) {
    size_t end = clientData.find(',', begin);
    if (end == std::string::npos) end = clientData.size();
    const std::string entry = clientData.substr(begin, end - begin);
    // Comparing the colon too keeps a longer key from matching. For "linktoid:42" the first 9
    // characters match and "42" is returned; the first matching entry wins.
    if (entry.compare(0, key.size() + 1, key + ":") == 0) return entry.substr(key.size() + 1);
    begin = end + 1;
  }
  return std::string();
}

void AddLink(JobStore& store, const Request& request, Response& response) {
  const std::string layoutID = request.Param("jobIdentifier");
  const std::string placedID = request.Param("linkToIdentifier");
  if (layoutID.empty() || placedID.empty() || !IsNumber(request.Param("linkKind")))
    return Refuse(response, 400, "jobIdentifier, linkToIdentifier and a numeric linkKind are required");
  // Tested before the placed job, so an unknown layout gets a success even when the placed job is
  // unknown too.
  if (!store.Get(layoutID)) {
    response.SetEnvelope(Envelope());
    return;
  }
  const std::optional<StoredJob> placed = store.Get(placedID);
  if (!placed) return Refuse(response, 404, "No such job: " + placedID + ".");
  StoredLink link;
  link.jobID = placed->id;
  link.jobName = placed->name;
  link.targetFileID = placed->Current() ? placed->Current()->fileID : std::string();
  link.clientData = request.Param("clientData");
  link.linkToID = ClientDataValue(link.clientData, "linktoid");
  store.UpdateLayout(layoutID, [&](StoredJob& layout) {
    // Numbered from the links the layout holds at this moment, before the push: the first link of
    // layout 9001 becomes "SL-9001-1".
    link.serverLinkID = "SL-" + layout.id + "-" + std::to_string(layout.links.size() + 1);
    layout.links.push_back(link);
  });
  Envelope envelope;
  // Read again, since the reply has to show the link just added.
  envelope.resultList = JobStore::JobXml(*store.Get(layoutID));
  response.SetEnvelope(envelope);
}

}  // namespace

void InstallJobLinkRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kAddLinkPath,
                 [owner](const Request& request, Response& response) { AddLink(owner->Jobs(), request, response); });
}

}  // namespace qzserver
