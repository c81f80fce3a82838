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
  if (!fs::exists(path, ec)) return std::string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// <users><user userName="" password="" userID="" displayName="">
//   <tenant name="" id=""/>... <role name=""/>...
//   <statusRights status="" canX="true" .../>...</user>...</users>
std::vector<UserRecord> ParseUsers(const std::string& xml, const std::string& where,
                                   std::map<std::string, UserGrants>& grants) {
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
    if (!userGrants.roles.empty() || !userGrants.statusRights.empty()) grants[user.userName] = std::move(userGrants);
    users.push_back(std::move(user));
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
  if (usersXml.empty()) {
    data.users.push_back(UserRecord{"demo", "demo", "1", "Demo User", {}});
  } else {
    data.users = ParseUsers(usersXml, usersPath.string(), data.grants);
  }
  return data;
}

std::vector<TenantRecord> TenantsOf(const UserRecord& user) {
  if (!user.tenants.empty()) return user.tenants;
  return {{"Default", "7"}};
}

const UserGrants* ServerData::FindGrants(const std::string& userName) const {
  const auto found = grants.find(userName);
  return found == grants.end() ? nullptr : &found->second;
}

const UserRecord* ServerData::FindUser(const std::string& userName) const {
  for (const auto& user : users) {
    if (user.userName == userName) return &user;
  }
  return nullptr;
}

}  // namespace qzserver
