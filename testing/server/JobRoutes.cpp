/*
 * Serves the read-only job requests from a generated job hierarchy. GeneratedJobHierarchy writes
 * the hierarchy as XML, RepliesOf parses it, and InstallGeneratedJobRoutes derives the flat list
 * from the parsed tree before InstallRoutes hands the result to the handlers. They share one
 * JobReplies: whole replies go out as kept text, while single jobs, children and paths are looked
 * up in the tree. Only the details request also asks the job store, whose record comes before the
 * generated one.
 */
#include "JobRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "FormCodec.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Looks at direct children only and gives the first match. The parent must not be null.
xmlNode* ChildElement(xmlNode* parent, const char* name) {
  for (xmlNode* child = parent->children; child; child = child->next)
    if (IsElement(child, name)) return child;
  return nullptr;
}

std::string TextOf(xmlNode* element) {
  // libxml2 allocates this text for the caller, so it is copied into the string before it is
  // freed.
  xmlChar* text = xmlNodeGetContent(element);
  std::string value = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return value;
}

// The job element of that ID anywhere below `node`, depth first.
xmlNode* FindJob(xmlNode* node, const std::string& id) {
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    // Only a direct "uniqueIdentifier" counts, and only in a "modelObjectTO", so the ID of a
    // profile or status inside a job is not taken for a job's. The ROOT view is such an element
    // too and can be found by its ID.
    xmlNode* idElement = ChildElement(child, "uniqueIdentifier");
    if (IsElement(child, "modelObjectTO") && idElement && TextOf(idElement) == id) return child;
    if (xmlNode* found = FindJob(child, id)) return found;
  }
  return nullptr;
}

std::string Serialized(xmlDoc* doc, xmlNode* node) {
  std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
  // Level 0 and format 0 write the node without added indentation or line breaks.
  xmlNodeDump(buffer.get(), doc, node, 0, 0);
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                     static_cast<size_t>(xmlBufferLength(buffer.get())));
}

// The replies, read once when the routes are installed.
struct JobReplies {
  // Starts empty and is filled from the tree; while it is empty, SetReply answers 404.
  std::string list;
  std::string hierarchy;
  // Parsed from the hierarchy text; null when that text is empty or cannot be parsed. It is shared
  // by the handlers, so they must not change it.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> tree{nullptr, xmlFreeDoc};

  // The child job elements of the job, as text; empty when it has none.
  std::string ChildrenOf(const std::string& id) const {
    if (!tree) return std::string();
    xmlNode* resultList = ChildElement(xmlDocGetRootElement(tree.get()), "resultList");
    xmlNode* job = resultList ? FindJob(resultList, id) : nullptr;
    xmlNode* children = job ? ChildElement(job, "children") : nullptr;
    std::string items;
    if (!children) return items;
    // Each child is written whole, with its own subtree.
    for (xmlNode* child = children->children; child; child = child->next)
      if (child->type == XML_ELEMENT_NODE) items += Serialized(tree.get(), child);
    return items;
  }
};

void SetReply(Response& response, const std::string& reply) {
  if (reply.empty()) return response.SetEnvelope(Envelope{false, "No such job list.", "", "", "", 404}, 404);
  // The text is already a complete envelope, so it goes out as it is; SetEnvelope would build
  // another one.
  response.body = reply;
  response.contentType = "application/xml; charset=UTF-8";
}

// The job element without its "children": details are asked one job each.
std::string WithoutChildren(xmlDoc* doc, xmlNode* job) {
  // A deep copy, because cutting the children out of the shared tree would lose them for later
  // requests.
  xmlNode* copy = xmlDocCopyNode(job, doc, 1);
  if (xmlNode* children = ChildElement(copy, "children")) {
    // Freeing a node does not take it out of its parent, so it is unlinked first; otherwise the
    // copy would still point to freed memory.
    xmlUnlinkNode(children);
    xmlFreeNode(children);
  }
  std::string text = Serialized(doc, copy);
  // The copy was never linked into the document, so freeing the document would not free it.
  xmlFreeNode(copy);
  return text;
}

// The child of `parent`'s "children" whose name is `name`.
xmlNode* ChildJobNamed(xmlNode* parent, const std::string& name) {
  // A job without "children" gives null, and the first of several children with the same name
  // wins.
  xmlNode* children = ChildElement(parent, "children");
  for (xmlNode* child = children ? children->children : nullptr; child; child = child->next) {
    xmlNode* nameElement = IsElement(child, "modelObjectTO") ? ChildElement(child, "name") : nullptr;
    if (nameElement && TextOf(nameElement) == name) return child;
  }
  return nullptr;
}

bool HasClientStamp(const Request& request) {
  // The whole value has to match: "1234567890_1234567890_1" passes, but a first group of nine
  // digits or any text after the last digits fails.
  static const std::regex stamp("[0-9]{10}_[0-9]{10}_[0-9]+");
  return std::regex_match(request.QueryValue("correlationId"), stamp);
}

// Each handler that needs the replies captures the shared pointer by value, which keeps texts and
// tree alive after this function returns.
void InstallRoutes(StandInServer& server, std::shared_ptr<JobReplies> replies) {
  server.AddGet(kJobSearchPath, Stamped([replies](const Request& request, Response& response) {
    SetReply(response, request.QueryValue("wantsHierarchy") == "true" ? replies->hierarchy : replies->list);
  }));
  const Handler hierarchy = Stamped([replies](const Request&, Response& response) { SetReply(response, replies->hierarchy); });
  server.AddGet(kJobsForUserPath, hierarchy);
  server.AddGet(kJobViewRootPath, hierarchy);
  // This handler is not wrapped in Stamped, so it answers without a correlationId. An unknown
  // parent gives a success with an empty list.
  server.AddGet(kJobChildrenPath, [replies](const Request& request, Response& response) {
    Envelope envelope;
    envelope.resultList = replies->ChildrenOf(request.QueryValue("parentID"));
    response.SetEnvelope(envelope);
  });
  // A plain pointer, so the handlers must not outlive the server.
  JobStore* store = &server.Jobs();
  server.AddGet(kJobDetailsPath, Stamped([replies, store](const Request& request, Response& response) {
    Envelope envelope;
    xmlNode* resultList =
        replies->tree ? ChildElement(xmlDocGetRootElement(replies->tree.get()), "resultList") : nullptr;
    for (const std::string& id : SplitAtCommas(request.QueryValue("jobIdentifier"))) {
      // The jobs with state answer as they stand now.
      if (const std::optional<StoredJob> stored = store->Get(id)) {
        envelope.resultList += JobStore::JobXml(*stored);
        continue;
      }
      // An ID found neither in the store nor in the tree is left out of the reply without failing
      // it.
      xmlNode* job = resultList && !id.empty() ? FindJob(resultList, id) : nullptr;
      if (job) envelope.resultList += WithoutChildren(replies->tree.get(), job);
    }
    response.SetEnvelope(envelope);
  }));
  server.AddGet(kJobPathPath, Stamped([replies](const Request& request, Response& response) {
    xmlNode* resultList =
        replies->tree ? ChildElement(xmlDocGetRootElement(replies->tree.get()), "resultList") : nullptr;
    xmlNode* job = nullptr;
    // The path starts at the first element of the result list, the ROOT view, whose own name is
    // not part of it. "Job 1001 L1,Job 1002 L2" goes from the view to its first job and on to that
    // job's first child.
    for (xmlNode* child = resultList ? resultList->children : nullptr; child && !job; child = child->next)
      if (child->type == XML_ELEMENT_NODE) job = child;
    // Once a name is not found, the job stays null for the remaining names, so a path that breaks
    // off early cannot match further down.
    for (const std::string& name : SplitAtCommas(request.QueryValue("jobName")))
      job = job ? ChildJobNamed(job, name) : nullptr;
    if (!job) return response.SetEnvelope(Envelope{false, "No job at this path.", "", "", "", 404});
    Envelope envelope;
    envelope.resultList = WithoutChildren(replies->tree.get(), job);
    response.SetEnvelope(envelope);
  }));
  // Per-job answers of a sound server, the same for every job it knows.
  const auto perJob = [replies](std::function<std::string(const Request&)> items) {
    return Stamped([replies, items](const Request& request, Response& response) {
      xmlNode* resultList =
          replies->tree ? ChildElement(xmlDocGetRootElement(replies->tree.get()), "resultList") : nullptr;
      const std::string id = request.QueryValue("jobIdentifier");
      // Only the tree is asked here: a job that exists in the store alone is answered as unknown.
      if (!resultList || id.empty() || !FindJob(resultList, id))
        return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
      Envelope envelope;
      envelope.resultList = items(request);
      response.SetEnvelope(envelope);
    });
  };
  server.AddGet(kJobTransitionsPath, perJob([](const Request& request) {
    std::string items;
    if (request.QueryValue("inclCurrent") == "true")
      items += "<transitionTO><name>Stay in Draft</name><uniqueIdentifier>T-0</uniqueIdentifier></transitionTO>";
    return items + "<transitionTO><name>To Proof</name><uniqueIdentifier>T-1</uniqueIdentifier></transitionTO>"
                   "<transitionTO><name>To Done</name><uniqueIdentifier>T-2</uniqueIdentifier></transitionTO>";
  }));
  server.AddGet(kJobProfilesPath, perJob([](const Request&) {
    return std::string("<dnaRefTO><name>Article</name><uniqueIdentifier>P-ART</uniqueIdentifier></dnaRefTO>"
                       "<dnaRefTO><name>Image</name><uniqueIdentifier>P-IMG</uniqueIdentifier></dnaRefTO>");
  }));
  // Lists the newer version first and derives the IDs from the job's: 1001 gives "V-1001-2", then
  // "V-1001-1".
  server.AddGet(kJobVersionsPath, perJob([](const Request& request) {
    const std::string id = request.QueryValue("jobIdentifier");
    return "<versionInfoTO><name>v2</name><uniqueIdentifier>V-" + id + "-2</uniqueIdentifier><versionName>2 " +
           id + "</versionName></versionInfoTO><versionInfoTO><name>v1</name><uniqueIdentifier>V-" + id +
           "-1</uniqueIdentifier><versionName>1 " + id + "</versionName></versionInfoTO>";
  }));
}

std::shared_ptr<JobReplies> RepliesOf(std::string list, std::string hierarchyText) {
  auto replies = std::make_shared<JobReplies>();
  replies->list = std::move(list);
  replies->hierarchy = std::move(hierarchyText);
  if (!replies->hierarchy.empty())
    replies->tree.reset(xmlReadMemory(replies->hierarchy.data(), static_cast<int>(replies->hierarchy.size()),
                                      nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_HUGE));
  return replies;
}

// The children must be finished XML, as they are inserted unescaped; they also decide
// "hasSubJobs", which keeps the two in step. The other values follow from the ID: job 1002 gets
// revision 1 (1002 % 7) and a time one millisecond after that of job 1001.
std::string GeneratedJob(int id, int level, const std::string& children) {
  const std::string number = std::to_string(id);
  std::string job = "<modelObjectTO class=\"JobTO\"><name>Job " + number + " L" + std::to_string(level) +
                    "</name><uniqueIdentifier>" + number + "</uniqueIdentifier><originalIdentifier>orig-" + number +
                    "</originalIdentifier><details><revisionNumber>" + std::to_string(id % 7) +
                    "</revisionNumber><hasSubJobs>" + (children.empty() ? "false" : "true") +
                    "</hasSubJobs><lastModified>" + std::to_string(1767225600000LL + id) +
                    "</lastModified><dnaRefTO><name>Folder</name><uniqueIdentifier>P-FOLD</uniqueIdentifier>"
                    "</dnaRefTO><workflowStatusRef><name>Draft</name><uniqueIdentifier>S-draft</uniqueIdentifier>"
                    "</workflowStatusRef><jobPath/></details>";
  if (!children.empty()) job += "<children>" + children + "</children>";
  return job + "</modelObjectTO>";
}

struct Generator {
  int jobCount;
  int depth;
  int branching;
  // Counts the jobs across all levels of the recursion, which makes jobCount a limit for the whole
  // tree and keeps the IDs unique.
  int made = 0;

  // Depth first, IDs in preorder; the budget of jobs runs out in the last
  // subtrees, which stay smaller.
  std::string Level(int level) {
    std::string jobs;
    for (int i = 0; i < branching && made < jobCount; ++i) {
      // The ID is taken before the children are made, so a parent's is lower than theirs. With 5
      // jobs, depth 2 and branching 2, job 1001 gets 1002 and 1003, and job 1004 gets only 1005.
      const int id = 1001 + made++;
      const std::string children = level < depth ? Level(level + 1) : std::string();
      jobs += GeneratedJob(id, level, children);
    }
    return jobs;
  }
};

}  // namespace

// Requests of the job roads without the client's stamp are refused, so a
// test sees a missing or malformed one as a failed request.
Handler Stamped(Handler handler) {
  return [handler](const Request& request, Response& response) {
    // Checked before the wrapped handler runs, so a refused request never reaches it.
    if (!HasClientStamp(request))
      return response.SetEnvelope(Envelope{false, "Missing or malformed correlationId.", "", "", "", 400}, 400);
    handler(request, response);
  };
}

std::string GeneratedJobHierarchy(int jobCount, int depth) {
  // Finds the smallest branching whose full tree has room for all jobs. For 5 jobs at depth 2,
  // branching 1 gives 1 + 1 = 2, too few, and branching 2 gives 2 + 4 = 6. A positive jobCount
  // needs a depth of at least 1, or the total stays 0 and the loop does not end.
  int branching = 1;
  for (;; ++branching) {
    long long total = 0, levelSize = 1;
    for (int level = 0; level < depth; ++level) total += (levelSize *= branching);
    if (total >= jobCount) break;
  }
  Generator generator{jobCount, depth, branching};
  Envelope envelope;
  // The view comes on top of jobCount, as the generator does not count it.
  envelope.resultList = "<modelObjectTO class=\"JobTO\"><name>All Jobs</name><uniqueIdentifier>ROOT"
                        "</uniqueIdentifier><children>" + generator.Level(1) + "</children></modelObjectTO>";
  return EnvelopeXml(envelope);
}

void InstallGeneratedJobRoutes(StandInServer& server, int jobCount, int depth) {
  // The list stays empty here because it is cut from the tree that this call parses.
  auto replies = RepliesOf(std::string(), GeneratedJobHierarchy(jobCount, depth));
  // The flat result: the first level of the hierarchy, each job whole.
  Envelope flat;
  xmlNode* resultList = ChildElement(xmlDocGetRootElement(replies->tree.get()), "resultList");
  xmlNode* view = resultList ? ChildElement(resultList, "modelObjectTO") : nullptr;
  xmlNode* roots = view ? ChildElement(view, "children") : nullptr;
  for (xmlNode* job = roots ? roots->children : nullptr; job; job = job->next)
    if (job->type == XML_ELEMENT_NODE) flat.resultList += Serialized(replies->tree.get(), job);
  // Set before the routes are installed, so no search request can find the list still empty.
  replies->list = EnvelopeXml(flat);
  InstallRoutes(server, replies);
}

}  // namespace qzserver
