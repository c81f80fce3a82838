#pragma once
// Saved queries run by identifier: the jobs panels' saved filters. Each
// query answers the hierarchy reply a test or benchmark gives it.
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kRunQueryPath = "/home/rest/query/runWithIdentifier.xml";

// The replies of the saved queries, by identifier. Thread-safe.
class SavedQueryReplies {
 public:
  void Put(const std::string& identifier, std::string reply);
  // False when no reply is kept under the identifier.
  bool Find(const std::string& identifier, std::string* reply) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const std::string>> replies_;
};

// A hierarchy reply as the server writes it: the view record, whose
// "children" are `jobsXml` (job elements, nested as they are given).
std::string SavedQueryReply(const std::string& jobsXml);

// GET kRunQueryPath with "queryIdentifier": the reply kept for the
// identifier; "0" (no filter chosen) answers the view record without jobs;
// another identifier answers an error envelope with status 404. The request
// must carry the client's stamp (as the job lists do).
void InstallFilterRoutes(StandInServer& server,
                         std::shared_ptr<SavedQueryReplies> replies = std::make_shared<SavedQueryReplies>());

}  // namespace qzserver
