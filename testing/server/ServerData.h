#pragma once
// What the stand-in server serves, loaded from its data folder
// (testing/server/data by default).
#include <string>
#include <vector>

struct _xmlNode;

namespace qzserver {

// The value of a libxml2 element's attribute; empty when it has none.
std::string XmlAttribute(_xmlNode* node, const char* name);

struct TenantRecord {
  std::string name;
  std::string id;
};

struct UserRecord {
  std::string userName;
  std::string password;
  std::string userID;
  std::string displayName;
  // The user's tenants; a user without any is in the tenant "Default" (7).
  std::vector<TenantRecord> tenants;
};

// A profile ("DNATO") as the profile queries send it.
struct ProfileRecord {
  std::string id;
  std::string name;
  std::vector<std::string> childIDs;  // the child profile references, in order
  bool allChildProfiles = false;
  bool showOnTop = false;
  bool containerOnly = false;  // its jobs hold other jobs, never a file
};

class ServerData {
 public:
  // Reads the folder. Throws std::runtime_error when the folder is missing or
  // a file in it cannot be read or parsed; files that are absent stay empty.
  static ServerData Load(const std::string& dir);

  // The user with this name, or null.
  const UserRecord* FindUser(const std::string& userName) const;

  std::string dir;
  std::string versionText;     // version.txt, surrounding white space removed
  std::string apiVersionText;  // apiVersion.txt, likewise
  // users.xml; without that file the single user "demo" with password "demo".
  std::vector<UserRecord> users;
  // The tenant's profiles, in the server's order; none unless a test adds them.
  std::vector<ProfileRecord> profiles;
  // The IDs of the jobs the installed world put into the job store.
  std::vector<std::string> worldJobIDs;
};

}  // namespace qzserver
