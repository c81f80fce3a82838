#pragma once
// What the stand-in server serves, loaded from its data folder
// (testing/server/data by default).
#include <string>
#include <vector>

namespace qzserver {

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
};

}  // namespace qzserver
