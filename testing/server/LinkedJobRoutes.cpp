/*
 * Serves a layout's linked jobs from a table of IDs held apart from the job store, which supplies
 * only the jobs' records.
 */
#include "LinkedJobRoutes.h"

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

// Replaces the layout's whole list; nothing is merged with an earlier one.
void LinkedJobTable::Set(const std::string& layoutID, std::vector<std::string> linkedIDs) {
  std::lock_guard<std::mutex> lock(fMutex);
  fLinks[layoutID] = std::move(linkedIDs);
}

// The copy is made under the lock, so a caller can walk it while Set replaces the list.
std::vector<std::string> LinkedJobTable::Get(const std::string& layoutID) const {
  std::lock_guard<std::mutex> lock(fMutex);
  const auto found = fLinks.find(layoutID);
  return found == fLinks.end() ? std::vector<std::string>() : found->second;
}

// The handler shares ownership of the table, so lists set after installation show in later
// replies.
void InstallLinkedJobRoutes(StandInServer& server, std::shared_ptr<LinkedJobTable> table) {
  JobStore* store = &server.Jobs();
  server.AddGet(kLinkedJobsPath, [store, table](const Request& request, Response& response) {
    const std::string layoutID = request.Param("jobIdentifier");
    if (!store->Get(layoutID)) {
      response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
      return;
    }
    Envelope envelope;
    for (const std::string& id : table->Get(layoutID))
      if (const auto job = store->Get(id)) envelope.resultList += JobStore::JobXml(*job);
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
