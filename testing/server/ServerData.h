#pragma once
// What the stand-in server serves, loaded from its data folder
// (testing/server/data by default).
#include <map>
#include <string>
#include <utility>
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

// The tenants the user works in: those of the record, else "Default" (7).
std::vector<TenantRecord> TenantsOf(const UserRecord& user);

// A profile ("DNATO") as the profile queries send it.
struct ProfileRecord {
  std::string id;
  std::string name;
  std::vector<std::string> childIDs;  // the child profile references, in order
  bool allChildProfiles = false;
  bool showOnTop = false;
  bool containerOnly = false;  // its jobs hold other jobs, never a file
};

// A group of users jobs can be assigned to: each is of one tenant, and its
// members are users of that tenant.
struct GroupRecord {
  std::string id;
  std::string name;
  std::string tenantID;
  std::vector<std::string> memberIDs;  // the members' user IDs, in the file's order
};

// What a user may do beyond what every user of the server may: the roles
// (<role name=""/> in users.xml) and the rights the user's groups add in a
// workflow status (<statusRights status="S1" canMarkForDeletion="true" .../>:
// the status ID and the names of the rights set to "true"), in the file's
// order. The session record carries them.
struct UserGrants {
  std::vector<std::string> roles;
  std::vector<std::pair<std::string, std::vector<std::string>>> statusRights;
};

class ServerData {
 public:
  // Reads the folder. Throws std::runtime_error when the folder is missing or
  // a file in it cannot be read or parsed; files that are absent stay empty.
  static ServerData Load(const std::string& dir);

  // The user with this name, or null.
  const UserRecord* FindUser(const std::string& userName) const;
  // The user's grants, or null for a user users.xml grants nothing more.
  const UserGrants* FindGrants(const std::string& userName) const;

  std::string dir;
  std::string versionText;     // version.txt, surrounding white space removed
  std::string apiVersionText;  // apiVersion.txt, likewise
  // users.xml; without that file the single user "demo" with password "demo".
  std::vector<UserRecord> users;
  // users.xml's groups, in the file's order; none without the file.
  std::vector<GroupRecord> groups;
  // users.xml's roles and status rights per user name.
  std::map<std::string, UserGrants> grants;
  // The tenant's profiles, in the server's order; none unless a test adds them.
  std::vector<ProfileRecord> profiles;
  // The IDs of the jobs the installed world put into the job store.
  std::vector<std::string> worldJobIDs;
};

}  // namespace qzserver
