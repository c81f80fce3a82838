#include "JobRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

xmlNode* ChildElement(xmlNode* parent, const char* name) {
  for (xmlNode* child = parent->children; child; child = child->next)
    if (IsElement(child, name)) return child;
  return nullptr;
}

std::string TextOf(xmlNode* element) {
  xmlChar* text = xmlNodeGetContent(element);
  std::string value = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return value;
}

// The job element of that ID anywhere below `node`, depth first.
xmlNode* FindJob(xmlNode* node, const std::string& id) {
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    xmlNode* idElement = ChildElement(child, "uniqueIdentifier");
    if (IsElement(child, "modelObjectTO") && idElement && TextOf(idElement) == id) return child;
    if (xmlNode* found = FindJob(child, id)) return found;
  }
  return nullptr;
}

std::string Serialized(xmlDoc* doc, xmlNode* node) {
  std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
  xmlNodeDump(buffer.get(), doc, node, 0, 0);
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

// The replies, read once when the routes are installed.
struct JobReplies {
  std::string list;
  std::string hierarchy;
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> tree{nullptr, xmlFreeDoc};

  // The child job elements of the job, as text; empty when it has none.
  std::string ChildrenOf(const std::string& id) const {
    if (!tree) return std::string();
    xmlNode* resultList = ChildElement(xmlDocGetRootElement(tree.get()), "resultList");
    xmlNode* job = resultList ? FindJob(resultList, id) : nullptr;
    xmlNode* children = job ? ChildElement(job, "children") : nullptr;
    std::string items;
    if (!children) return items;
    for (xmlNode* child = children->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) items += Serialized(tree.get(), child);
    return items;
  }
};

void SetReply(Response& response, const std::string& reply) {
  if (reply.empty()) return response.SetEnvelope(Envelope{false, "No such job list.", "", "", "", 404}, 404);
  response.body = reply;
  response.contentType = "application/xml; charset=UTF-8";
}

}  // namespace

void InstallJobRoutes(StandInServer& server) {
  auto replies = std::make_shared<JobReplies>();
  const std::filesystem::path dir(JobFixturesDir());
  replies->list = ReadText(dir / "job-list.xml");
  replies->hierarchy = ReadText(dir / "job-hierarchy.xml");
  if (!replies->hierarchy.empty())
    replies->tree.reset(xmlReadMemory(replies->hierarchy.data(), static_cast<int>(replies->hierarchy.size()),
                                      nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS));

  server.AddGet(kJobSearchPath, [replies](const Request& request, Response& response) {
    SetReply(response, request.QueryValue("wantsHierarchy") == "true" ? replies->hierarchy : replies->list);
  });
  const Handler hierarchy = [replies](const Request&, Response& response) { SetReply(response, replies->hierarchy); };
  server.AddGet(kJobsForUserPath, hierarchy);
  server.AddGet(kJobViewRootPath, hierarchy);
  server.AddGet(kJobChildrenPath, [replies](const Request& request, Response& response) {
    Envelope envelope;
    envelope.resultList = replies->ChildrenOf(request.QueryValue("parentID"));
    response.SetEnvelope(envelope);
  });
}

}  // namespace qzserver
