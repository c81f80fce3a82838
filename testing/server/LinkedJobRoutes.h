#pragma once
// The jobs placed in a layout job, as the server lists them for a layout:
// a table the test fills, read by the linked-jobs route.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qzserver {

class StandInServer;

class LinkedJobTable {
 public:
  void Set(const std::string& layoutID, std::vector<std::string> linkedIDs);
  std::vector<std::string> Get(const std::string& layoutID) const;

 private:
  mutable std::mutex fMutex;
  std::map<std::string, std::vector<std::string>> fLinks;
};

// GET "/home/rest/job/linkedTo.xml" with "jobIdentifier": success with the
// store's job element of each job the table links to that job, in order
// (jobs the store lacks are left out); 404 with an error envelope for a job
// the store does not hold. Replaces the route that always answers none.
void InstallLinkedJobRoutes(StandInServer& server, std::shared_ptr<LinkedJobTable> table);

}  // namespace qzserver
