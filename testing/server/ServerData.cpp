/*
 * Builds the data the server answers from by reading one folder: two version texts and a users
 * document parsed with libxml2. Load hands that document to ParseUsers, which collects users and
 * their grants in a first pass and the groups in a second, because ParseGroup checks members
 * against the finished user list. Broken input ends in std::runtime_error, and the parsed document
 * is freed before the error leaves. The lookups return pointers into the loaded containers, so a
 * caller may hold one only while that container's entries stay in place.
 */
#include "ServerData.h"

#include "FormCodec.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qzserver {

// xmlGetProp allocates a copy of the value, so it is turned into a std::string and then released
// with xmlFree. A missing attribute and an empty one both come back as "", which is why the checks
// for required attributes test for empty text.
std::string XmlAttribute(xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return std::string();
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}


namespace {

namespace fs = std::filesystem;


// The file's bytes, or "" when it does not exist.
std::string ReadOptionalFile(const fs::path& path) {
  std::error_code ec;
  // An absent file is a normal case and gives "", while one that exists but cannot be opened
  // throws. An empty file therefore looks the same as an absent one to the caller.
  if (!fs::exists(path, ec)) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool IsElement(xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// <group id="" name="" tenant=""><member userID=""/>...</group>: a group of
// no tenant is of "Default" (7), as a user of none is. A group the server
// could not keep is refused: one without ID or name, an ID given twice, or
// a member who is no user of the group's tenant (a tenant's groups hold its
// own people only).
GroupRecord ParseGroup(xmlNode* node, const std::vector<UserRecord>& users, const std::vector<GroupRecord>& before,
                       const std::string& where) {
  GroupRecord group;
  group.id = XmlAttribute(node, "id");
  group.name = XmlAttribute(node, "name");
  group.tenantID = XmlAttribute(node, "tenant").empty() ? "7" : XmlAttribute(node, "tenant");
  if (group.id.empty() || group.name.empty()) throw std::runtime_error(where + ": a <group> without id or name");
  // `before` holds the groups parsed so far, so of two groups with the same ID the second is the
  // one refused.
  for (const GroupRecord& other : before)
    if (other.id == group.id) throw std::runtime_error(where + ": the group ID " + group.id + " is given twice");
  for (xmlNode* child = node->children; child; child = child->next) {
    if (!IsElement(child, "member")) continue;
    const std::string userID = XmlAttribute(child, "userID");
    // The tenants come from TenantsOf, not from the record's own list, so the default applies here
    // too: a user without a <tenant> can be in a group of tenant 7, yet is refused in one of
    // tenant 8. An unknown user ID matches no record and is refused the same way.
    bool ofTenant = false;
    for (const UserRecord& user : users)
      if (user.userID == userID)
        for (const TenantRecord& tenant : TenantsOf(user)) ofTenant = ofTenant || tenant.id == group.tenantID;
    if (!ofTenant)
      throw std::runtime_error(where + ": the group " + group.id + " of tenant " + group.tenantID +
                               " names the member " + userID + ", no user of that tenant");
    group.memberIDs.push_back(userID);
  }
  return group;
}

// <users><user userName="" password="" userID="" displayName="">
//   <tenant name="" id=""/>... <role name=""/>...
//   <statusRights status="" canX="true" .../>...</user>...
//   <group .../>...</users>
std::vector<UserRecord> ParseUsers(const std::string& xml, const std::string& where,
                                   std::map<std::string, UserGrants>& grants, std::vector<GroupRecord>& groups) {
  // No network access and no entity substitution: the file is plain data.
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), where.c_str(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) throw std::runtime_error("cannot parse " + where);
  std::vector<UserRecord> users;
  xmlNode* root = xmlDocGetRootElement(doc);
  if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar*>("users")) != 0) {
    xmlFreeDoc(doc);
    throw std::runtime_error(where + ": the root element must be <users>");
  }
  // The child list also holds the white space between elements as text nodes, hence the type test.
  // <group> elements are passed over here and picked up by the second pass.
  for (xmlNode* node = root->children; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>("user")) != 0) {
      continue;
    }
    UserRecord user;
    UserGrants userGrants;
    user.userName = XmlAttribute(node, "userName");
    user.password = XmlAttribute(node, "password");
    user.userID = XmlAttribute(node, "userID");
    user.displayName = XmlAttribute(node, "displayName");
    for (xmlNode* child = node->children; child; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      if (xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("tenant")) == 0) {
        user.tenants.push_back(TenantRecord{XmlAttribute(child, "name"), XmlAttribute(child, "id")});
      } else if (xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("role")) == 0) {
        if (!XmlAttribute(child, "name").empty()) userGrants.roles.push_back(XmlAttribute(child, "name"));
      } else if (xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("statusRights")) == 0) {
        const std::string status = XmlAttribute(child, "status");
        if (status.empty()) {
          xmlFreeDoc(doc);
          throw std::runtime_error(where + ": a <statusRights> without status");
        }
        std::vector<std::string> granted;
        // Rights are taken by attribute name without a fixed list, so a new right needs no change
        // here. For example, status="S1" canX="true" canY="false" is kept as S1 with canX alone;
        // any value but "true" counts as not granted.
        for (xmlAttr* attribute = child->properties; attribute; attribute = attribute->next) {
          const std::string name(reinterpret_cast<const char*>(attribute->name));
          if (name != "status" && XmlAttribute(child, name.c_str()) == "true") granted.push_back(name);
        }
        userGrants.statusRights.emplace_back(status, std::move(granted));
      }
    }
    if (user.userName.empty()) {
      xmlFreeDoc(doc);
      throw std::runtime_error(where + ": a <user> without userName");
    }
    // Users with neither roles nor status rights get no entry, which is what makes FindGrants
    // return null for them. The grants must be stored before the user is moved into the list,
    // since the move may empty userName.
    if (!userGrants.roles.empty() || !userGrants.statusRights.empty()) grants[user.userName] = std::move(userGrants);
    users.push_back(std::move(user));
  }
  // The groups after every user: a member may be listed after the group.
  try {
    for (xmlNode* node = root->children; node; node = node->next)
      if (IsElement(node, "group")) groups.push_back(ParseGroup(node, users, groups, where));
  } catch (...) {
    // ParseGroup throws without knowing about the document, so it is freed here before the error
    // goes on.
    xmlFreeDoc(doc);
    throw;
  }
  xmlFreeDoc(doc);
  return users;
}

}  // namespace

ServerData ServerData::Load(const std::string& dir) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw std::runtime_error("data folder not found: " + dir);
  ServerData data;
  data.dir = dir;
  data.versionText = Trim(ReadOptionalFile(fs::path(dir) / "version.txt"));
  data.apiVersionText = Trim(ReadOptionalFile(fs::path(dir) / "apiVersion.txt"));
  const fs::path usersPath = fs::path(dir) / "users.xml";
  const std::string usersXml = ReadOptionalFile(usersPath);
  // An empty users.xml counts as an absent one. The demo user has no tenants of its own, so
  // TenantsOf places it in tenant 7.
  if (usersXml.empty()) {
    data.users.push_back(UserRecord{"demo", "demo", "1", "Demo User", {}});
  } else {
    data.users = ParseUsers(usersXml, usersPath.string(), data.grants, data.groups);
  }
  return data;
}

// The result is never empty, so callers can rely on at least one tenant. The fallback is not
// written back: the record's own list stays empty.
std::vector<TenantRecord> TenantsOf(const UserRecord& user) {
  if (!user.tenants.empty()) return user.tenants;
  return {{"Default", "7"}};
}

// Null means no entry under that exact name, whether or not such a user exists.
const UserGrants* ServerData::FindGrants(const std::string& userName) const {
  const auto found = grants.find(userName);
  return found == grants.end() ? nullptr : &found->second;
}

// Names are compared exactly, case included, and the first match in list order wins. The pointer
// refers to an element of `users`, so adding users may invalidate it.
const UserRecord* ServerData::FindUser(const std::string& userName) const {
  for (const auto& user : users) {
    if (user.userName == userName) return &user;
  }
  return nullptr;
}

}  // namespace qzserver
