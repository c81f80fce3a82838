#pragma once
// Client preferences and saved queries of the stand-in server: named
// documents stored per user and tenant, and the saved queries of each user.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace qzserver {

class StandInServer;

constexpr const char* kPreferenceSavePath = "/home/rest/clientPreference/save.xml";
constexpr const char* kPreferenceGetPath = "/home/rest/clientPreference/get.xml";
constexpr const char* kSavedQueriesPath = "/home/rest/query/forUser2.xml";

struct SavedQuery {
  std::string name;
  std::string uniqueIdentifier;
  bool global = false;
};

// What the routes keep; tests seed and inspect it. Thread-safe.
class PreferenceStore {
 public:
  // The tenant is the client's "Tenant" cookie ("" before a tenant is chosen).
  void Put(const std::string& user, const std::string& tenant, const std::string& name, const std::string& data);
  // False when nothing is stored under the name.
  bool Find(const std::string& user, const std::string& tenant, const std::string& name, std::string* data) const;
  void SetSavedQueries(const std::string& user, std::vector<SavedQuery> queries);
  std::vector<SavedQuery> SavedQueries(const std::string& user) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::tuple<std::string, std::string, std::string>, std::string> documents_;
  std::map<std::string, std::vector<SavedQuery>> queries_;
};

// POST kPreferenceSavePath with form items "preferenceName" and
// "preferenceData": stores the document under the session's user and tenant.
// GET kPreferenceGetPath with "preferenceName": the stored document as the
// text of the element "string" in the result list; a failed reply (404) when
// nothing is stored. GET kSavedQueriesPath: one "QueryTO" per saved query of
// the session's user, with "name", "uniqueIdentifier" and "isGlobal".
// Without a session the requests fail with 401.
void InstallPreferenceRoutes(StandInServer& server,
                             std::shared_ptr<PreferenceStore> store = std::make_shared<PreferenceStore>());

}  // namespace qzserver
