#include "WorldRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "FilterRoutes.h"
#include "FormCodec.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "PreferenceRoutes.h"
#include "ServerData.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

bool Named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::string ContentOf(xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  std::string value = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return value;
}

// A layout's working file: `pages` US Letter pages in the host's document
// format, as the host saves a new document, with one empty frame on the
// first page: something a person can select and move in the window, the
// edit a layout on the road gets (the host has no tool that adds a frame).
std::string LayoutDocument(const std::string& name, int pages) {
  std::string pageList;
  for (int i = 0; i < pages; ++i)
    pageList += "  <page uid=\"" + std::to_string(3 + i) + "\" width=\"612\" height=\"792\"/>\n";
  const std::string frameUID = std::to_string(3 + pages);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<hostdocument format=\"2\" kind=\"layout\" name=\"" + XmlEscape(name) + "\" nextuid=\"" +
         std::to_string(4 + pages) + "\" workspaceflag=\"0\">\n"
         " <sections>\n  <section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/>\n </sections>\n"
         " <pages>\n" + pageList + " </pages>\n"
         " <stories/>\n <items>\n  <item uid=\"" + frameUID +
         "\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" bottom=\"272\" content=\"0\" "
         "grey=\"200\"><labels/></item>\n </items>\n <links/>\n <storylist/>\n"
         " <payload><![CDATA[]]></payload>\n <payloadend length=\"00000000000000000000\"/>\n"
         "</hostdocument>\n";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct World {
  std::vector<ProfileRecord> profiles;
  std::vector<WorldFilter> filters;
  // Each job with the working file it starts with ("" name: none).
  struct Seed {
    StoredJob job;
    std::string fileName;
    std::string bytes;
  };
  std::vector<Seed> jobs;
};

World ParseWorld(const std::string& xml, const std::string& where) {
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), where.c_str(), nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) throw std::runtime_error("cannot parse " + where);
  xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !Named(root, "world")) throw std::runtime_error(where + ": the root element must be <world>");
  World world;
  std::map<std::string, std::string> profileNames;
  for (xmlNode* section = root->children; section; section = section->next) {
    for (xmlNode* node = section->children; node; node = node->next) {
      if (Named(section, "profiles") && Named(node, "profile")) {
        ProfileRecord profile;
        profile.id = XmlAttribute(node, "id");
        profile.name = XmlAttribute(node, "name");
        profile.showOnTop = true;
        profile.allChildProfiles = true;
        if (profile.id.empty()) throw std::runtime_error(where + ": a <profile> without id");
        profileNames[profile.id] = profile.name;
        world.profiles.push_back(std::move(profile));
      } else if (Named(section, "filters") && Named(node, "filter")) {
        WorldFilter filter{XmlAttribute(node, "id"), XmlAttribute(node, "name"), XmlAttribute(node, "status"),
                           XmlAttribute(node, "profile"), XmlAttribute(node, "holder")};
        if (filter.id.empty() || filter.name.empty()) throw std::runtime_error(where + ": a <filter> needs id and name");
        world.filters.push_back(std::move(filter));
      } else if (Named(section, "jobs") && Named(node, "job")) {
        World::Seed seed;
        seed.job.id = XmlAttribute(node, "id");
        seed.job.name = XmlAttribute(node, "name");
        if (seed.job.id.empty() || seed.job.name.empty()) throw std::runtime_error(where + ": a <job> needs id and name");
        seed.job.parentID = XmlAttribute(node, "parent");
        const std::string profile = XmlAttribute(node, "profile");
        if (!profile.empty()) {
          seed.job.profileID = profile;
          seed.job.profileName = profileNames.count(profile) ? profileNames[profile] : profile;
        }
        const std::string status = XmlAttribute(node, "status");
        if (!status.empty()) {
          seed.job.statusID = status;
          seed.job.statusName = XmlAttribute(node, "statusName").empty() ? status : XmlAttribute(node, "statusName");
        }
        seed.job.assigneeID = XmlAttribute(node, "assignee");
        seed.job.assigneeName = XmlAttribute(node, "assigneeName");
        seed.fileName = XmlAttribute(node, "file");
        const std::string layoutPages = XmlAttribute(node, "layout");
        seed.bytes = layoutPages.empty() ? ContentOf(node)
                                         : LayoutDocument(seed.fileName, std::max(1, std::atoi(layoutPages.c_str())));
        world.jobs.push_back(std::move(seed));
      }
    }
  }
  return world;
}

std::string ReadWorldFile(const std::string& dataDir) {
  const std::filesystem::path path = std::filesystem::path(dataDir) / "world.xml";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The live jobs of the store, by parent ID ("" for the top), in store order.
std::map<std::string, std::vector<StoredJob>> ByParent(const StandInServer& server) {
  std::map<std::string, std::vector<StoredJob>> children;
  std::set<std::string> live;
  const std::vector<StoredJob> all = server.Jobs().All();
  for (const StoredJob& job : all)
    if (!job.deleted) live.insert(job.id);
  for (const StoredJob& job : all) {
    if (job.deleted) continue;
    // A job under a parent that is gone shows at the top rather than not at all.
    children[live.count(job.parentID) ? job.parentID : std::string()].push_back(job);
  }
  return children;
}

// The subtree below `parentID`, restricted to `keep` (all when null).
std::string Subtree(const std::map<std::string, std::vector<StoredJob>>& children, const std::string& parentID,
                    const std::set<std::string>* keep, int depth) {
  const auto found = children.find(parentID);
  if (found == children.end() || depth > 64) return std::string();
  std::string xml;
  for (const StoredJob& job : found->second) {
    if (keep && !keep->count(job.id)) continue;
    std::string element = JobStore::JobXml(job);
    const std::string below = Subtree(children, job.id, keep, depth + 1);
    if (!below.empty()) {
      const std::string close = "</modelObjectTO>";
      element = element.substr(0, element.size() - close.size()) + "<children>" + below + "</children>" + close;
    }
    xml += element;
  }
  return xml;
}

std::string ViewReply(const std::string& jobsXml) {
  Envelope envelope;
  envelope.resultList = "<modelObjectTO class=\"JobTO\"><name>All Jobs</name><uniqueIdentifier>ROOT"
                        "</uniqueIdentifier><children>" + jobsXml + "</children></modelObjectTO>";
  return EnvelopeXml(envelope);
}

void SetXml(Response& response, std::string body) {
  response.body = std::move(body);
  response.contentType = "application/xml; charset=UTF-8";
}

// The IDs of the matching jobs with their ancestors, so that a tree shows
// them where they sit.
std::set<std::string> WithAncestors(const StandInServer& server, const std::vector<StoredJob>& matches) {
  std::set<std::string> keep;
  for (const StoredJob& job : matches) {
    keep.insert(job.id);
    for (const auto& ancestor : job.path) keep.insert(ancestor.first);
  }
  (void)server;
  return keep;
}

bool Matches(const WorldFilter& filter, const StoredJob& job, const std::string& userID) {
  if (!filter.status.empty() && job.statusID != filter.status) return false;
  if (!filter.profile.empty() && job.profileID != filter.profile) return false;
  if (filter.holder == "me" && job.checkedOutByID != userID) return false;
  if (filter.holder == "nobody" && !job.checkedOutByID.empty()) return false;
  return true;
}

// The stamp of the server's own configuration reply (LoginRoutes.cpp): the
// world adds its lists to the same configuration, it does not make a newer one.
constexpr long long kWorldConfigurationStamp = 1700000000000LL;

bool IsUsersJob(const StoredJob& job, const std::string& userID) {
  return !userID.empty() && (job.assigneeID == userID || job.checkedOutByID == userID);
}

// The IDs of the jobs the server's current world seeded. Kept with the
// server's data, which lives as long as the server.
std::vector<std::string>& SeededIDs(StandInServer& server) { return server.Data().worldJobIDs; }

}  // namespace

namespace {
// The saved versions of a job, newest first, as fetchAllVersions sends them.
std::string VersionsXml(const StoredJob& job, const std::vector<UserRecord>& users) {
  std::string items;
  for (size_t kept = job.revisions.size(); kept > 0; --kept) {
    const StoredRevision& revision = job.revisions[kept - 1];
    const std::string number = std::to_string(revision.number);
    std::string createdBy;
    for (const UserRecord& user : users)
      if (!revision.userID.empty() && user.userID == revision.userID) createdBy = user.displayName;
    StoredJob asItWas = job;
    asItWas.revisions.resize(kept);
    asItWas.lastModifiedMs = revision.modifiedMs;
    items += "<versionInfoTO><name>v" + number + "</name><uniqueIdentifier>V-" + XmlEscape(job.id) + "-" + number +
             "</uniqueIdentifier><createdBy>" + XmlEscape(createdBy) + "</createdBy><createdAt>" +
             std::to_string(revision.modifiedMs) + "</createdAt><versionName>" + number + " " + XmlEscape(job.name) +
             "</versionName>" + JobStore::JobXml(asItWas) + "</versionInfoTO>";
  }
  return items;
}
}  // namespace

void InstallWorld(StandInServer& server) { InstallWorld(server, ReadWorldFile(server.Data().dir)); }

void InstallDataFolderWorld(StandInServer& server) {
  std::error_code missing;
  if (std::filesystem::exists(std::filesystem::path(server.Data().dir) / "world.xml", missing))
    InstallWorld(server);
  else
    InstallWorld(server, "<world/>");
}

void InstallWorld(StandInServer& server, const std::string& worldXml) {
  World world = ParseWorld(worldXml, "world.xml");
  // A world installed over another replaces it: none of the jobs the one
  // before seeded stays (the jobs a test put in itself do).
  server.Jobs().Remove(SeededIDs(server));
  std::vector<std::string> seeded;
  for (const World::Seed& seed : world.jobs) seeded.push_back(seed.job.id);
  SeededIDs(server) = seeded;
  server.Data().profiles = world.profiles;
  for (World::Seed& seed : world.jobs) {
    const std::string id = seed.job.id;
    server.Jobs().Put(seed.job);
    if (!seed.fileName.empty()) server.Jobs().AddRevision(id, seed.fileName, seed.bytes, 1767225600000LL);
  }
  auto filters = std::make_shared<const std::vector<WorldFilter>>(std::move(world.filters));
  StandInServer* owner = &server;

  server.AddGet(kJobViewRootPath, Stamped([owner](const Request&, Response& response) {
    SetXml(response, ViewReply(Subtree(ByParent(*owner), "", nullptr, 0)));
  }));
  server.AddGet(kJobsForUserPath, Stamped([owner](const Request& request, Response& response) {
    const std::string userID = SessionUserOf(*owner, request).id;
    std::vector<StoredJob> mine;
    for (const StoredJob& job : owner->Jobs().All())
      if (!job.deleted && IsUsersJob(job, userID)) mine.push_back(job);
    const std::set<std::string> keep = WithAncestors(*owner, mine);
    SetXml(response, ViewReply(Subtree(ByParent(*owner), "", &keep, 0)));
  }));
  server.AddGet(kJobSearchPath, Stamped([owner, filters](const Request& request, Response& response) {
    const std::string userID = SessionUserOf(*owner, request).id;
    const std::string queryID = request.QueryValue("queryIdentifier");
    const WorldFilter* filter = nullptr;
    for (const WorldFilter& candidate : *filters)
      if (candidate.id == queryID) filter = &candidate;
    if (!queryID.empty() && !filter)
      return response.SetEnvelope(Envelope{false, "No such saved query.", "", "", "", 404}, 404);
    const std::string text = Lower(request.QueryValue("searchquery"));
    const bool mineOnly = request.QueryValue("myJobs") == "true";
    std::vector<StoredJob> found;
    for (const StoredJob& job : owner->Jobs().All()) {
      if (job.deleted) continue;
      if (filter && !Matches(*filter, job, userID)) continue;
      if (mineOnly && !IsUsersJob(job, userID)) continue;
      if (!text.empty() && Lower(job.name).find(text) == std::string::npos) continue;
      found.push_back(job);
    }
    if (request.QueryValue("wantsHierarchy") == "true") {
      const std::set<std::string> keep = WithAncestors(*owner, found);
      return SetXml(response, ViewReply(Subtree(ByParent(*owner), "", &keep, 0)));
    }
    Envelope envelope;
    for (const StoredJob& job : found) envelope.resultList += JobStore::JobXml(job);
    response.SetEnvelope(envelope);
  }));
  server.AddGet(kJobChildrenPath, [owner](const Request& request, Response& response) {
    const auto children = ByParent(*owner);
    const auto found = children.find(request.QueryValue("parentID"));
    Envelope envelope;
    if (found != children.end() && !request.QueryValue("parentID").empty())
      for (const StoredJob& job : found->second) envelope.resultList += JobStore::JobXml(job);
    response.SetEnvelope(envelope);
  });
  server.AddGet(kJobPathPath, Stamped([owner](const Request& request, Response& response) {
    const auto children = ByParent(*owner);
    std::string parentID;
    std::optional<StoredJob> job;
    for (const std::string& name : SplitAtCommas(request.QueryValue("jobName"))) {
      job.reset();
      const auto level = children.find(parentID);
      if (level == children.end()) break;
      for (const StoredJob& candidate : level->second)
        if (candidate.name == name) job = candidate;
      if (!job) break;
      parentID = job->id;
    }
    if (!job) return response.SetEnvelope(Envelope{false, "No job at this path.", "", "", "", 404});
    Envelope envelope;
    envelope.resultList = JobStore::JobXml(*job);
    response.SetEnvelope(envelope);
  }));
  // Per-job answers for the jobs of the store.
  const auto perJob = [owner](std::string (*items)(const Request&, const StoredJob&)) {
    return Stamped([owner, items](const Request& request, Response& response) {
      const std::optional<StoredJob> job = owner->Jobs().Get(request.QueryValue("jobIdentifier"));
      if (!job || job->deleted) return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
      Envelope envelope;
      envelope.resultList = items(request, *job);
      response.SetEnvelope(envelope);
    });
  };
  server.AddGet(kJobTransitionsPath, perJob([](const Request& request, const StoredJob& job) {
    std::string items;
    for (const char* status : kWorldStatuses) {
      const bool current = job.statusName == status;
      if (current && request.QueryValue("inclCurrent") != "true") continue;
      items += "<transitionTO><name>" + std::string(status) + "</name><uniqueIdentifier>to-" + status +
               "</uniqueIdentifier></transitionTO>";
    }
    return items;
  }));
  // The profiles a job may be given: every profile of the world that can
  // hold a file when the job has one (a container holds none), in the
  // world's order, its own among them.
  server.AddGet(kJobProfilesPath, Stamped([owner](const Request& request, Response& response) {
    const std::optional<StoredJob> job = owner->Jobs().Get(request.QueryValue("jobIdentifier"));
    if (!job || job->deleted) return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
    Envelope envelope;
    for (const ProfileRecord& profile : owner->Data().profiles) {
      if (profile.containerOnly && job->Current() && profile.id != job->profileID) continue;
      envelope.resultList += "<dnaRefTO><name>" + XmlEscape(profile.name) + "</name><uniqueIdentifier>" +
                             XmlEscape(profile.id) + "</uniqueIdentifier></dnaRefTO>";
    }
    response.SetEnvelope(envelope);
  }));
  // Each version carries the job as it was at that revision: its file is
  // that revision's, so the client can fetch and open exactly that version.
  server.AddGet(kJobVersionsPath, Stamped([owner](const Request& request, Response& response) {
    const std::optional<StoredJob> job = owner->Jobs().Get(request.QueryValue("jobIdentifier"));
    if (!job || job->deleted) return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
    Envelope envelope;
    envelope.resultList = VersionsXml(*job, owner->Data().users);
    response.SetEnvelope(envelope);
  }));

  // The configuration carries the world's profiles and statuses, as the
  // client reads them after login (the scripts' app.profiles among others).
  // The profiles are read as they stand: a test adds its own before Start.
  server.AddGet("/home/rest/updatedConfigurationData.xml", [owner](const Request&, Response& response) {
    std::string dnaList, statusList;
    for (const ProfileRecord& profile : owner->Data().profiles)
      dnaList += "<DNATO><name>" + XmlEscape(profile.name) + "</name><uniqueIdentifier>" + XmlEscape(profile.id) +
                 "</uniqueIdentifier><childDNARefTOs/><allChildProfilesSetting>true</allChildProfilesSetting>"
                 "<showProfileOnTop>true</showProfileOnTop></DNATO>";
    for (const char* status : kWorldStatuses) {
      const std::string id = std::string(status) == "Draft" ? "S1" : status;
      statusList += "<StatusTO><name>" + std::string(status) + "</name><uniqueIdentifier>" + id +
                    "</uniqueIdentifier></StatusTO>";
    }
    SetXml(response, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConfigurationDataTO><latestUpdated>" +
                         std::to_string(kWorldConfigurationStamp) + "</latestUpdated><dnaList>" + dnaList +
                         "</dnaList><statusList>" + statusList + "</statusList></ConfigurationDataTO>");
  });

  // The saved filters are the same for every user of the world.
  server.AddGet(kSavedQueriesPath, [filters](const Request& request, Response& response) {
    if (request.sessionUser.empty())
      return response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    Envelope envelope;
    for (const WorldFilter& filter : *filters)
      envelope.resultList += "<QueryTO><name>" + XmlEscape(filter.name) + "</name><uniqueIdentifier>" +
                             XmlEscape(filter.id) + "</uniqueIdentifier><isGlobal>true</isGlobal></QueryTO>";
    response.SetEnvelope(envelope);
  });
  server.AddGet(kRunQueryPath, Stamped([owner, filters](const Request& request, Response& response) {
    const std::string identifier = request.QueryValue("queryIdentifier");
    const std::string userID = SessionUserOf(*owner, request).id;
    if (identifier == "0") return SetXml(response, SavedQueryReply(""));
    for (const WorldFilter& filter : *filters) {
      if (filter.id != identifier) continue;
      std::string jobs;
      for (const StoredJob& job : owner->Jobs().All())
        if (!job.deleted && Matches(filter, job, userID)) jobs += JobStore::JobXml(job);
      return SetXml(response, SavedQueryReply(jobs));
    }
    response.SetEnvelope(Envelope{false, "No such saved query.", "", "", "", 404}, 404);
  }));
}

}  // namespace qzserver
