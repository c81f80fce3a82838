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
//   <tenant name="" id=""/>...</user>...</users>
std::vector<UserRecord> ParseUsers(const std::string& xml, const std::string& where) {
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
    user.userName = XmlAttribute(node, "userName");
    user.password = XmlAttribute(node, "password");
    user.userID = XmlAttribute(node, "userID");
    user.displayName = XmlAttribute(node, "displayName");
    for (xmlNode* child = node->children; child; child = child->next) {
      if (child->type == XML_ELEMENT_NODE && xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("tenant")) == 0)
        user.tenants.push_back(TenantRecord{XmlAttribute(child, "name"), XmlAttribute(child, "id")});
    }
    if (user.userName.empty()) {
      xmlFreeDoc(doc);
      throw std::runtime_error(where + ": a <user> without userName");
    }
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
    data.users = ParseUsers(usersXml, usersPath.string());
  }
  return data;
}

const UserRecord* ServerData::FindUser(const std::string& userName) const {
  for (const auto& user : users) {
    if (user.userName == userName) return &user;
  }
  return nullptr;
}

}  // namespace qzserver
