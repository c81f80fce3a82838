#include "WorldRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <functional>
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
#include "PictureFile.h"
#include "PreferenceRoutes.h"
#include "QueryRoutes.h"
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

// A story's working file as the companion editor reads and writes one: the
// story's text in its elements.
std::string StoryDocument(const std::string& text) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><Story><ParagraphStyleRange><Content>" +
         XmlEscape(text) + "</Content></ParagraphStyleRange></Story></Document>\n";
}

// A picture job's file of the size "WIDTHxHEIGHT" (DuskPicturePng); a size
// that cannot be read is refused with the world.
std::string PictureOfSize(const std::string& size) {
  const size_t by = size.find('x');
  const int width = by == std::string::npos ? 0 : std::atoi(size.substr(0, by).c_str());
  const int height = by == std::string::npos ? 0 : std::atoi(size.substr(by + 1).c_str());
  if (width <= 0 || height <= 0 || width > 4000 || height > 4000)
    throw std::runtime_error("world.xml: a picture of size '" + size + "'");
  return DuskPicturePng(width, height);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A transition the world's jobs offer in place of the statuses' own; with
// `current` only when the client asks for the current status too.
struct WorldTransition {
  std::string id;
  std::string name;
  bool current = false;
};

// The comma-separated IDs of the attribute, without empty ones ("" for none).
std::vector<std::string> ListAttribute(xmlNode* node, const char* name) {
  std::vector<std::string> items;
  for (std::string& item : SplitAtCommas(XmlAttribute(node, name)))
    if (!item.empty()) items.push_back(std::move(item));
  return items;
}

int64_t NumberAttribute(xmlNode* node, const char* name, int64_t fallback) {
  const std::string text = XmlAttribute(node, name);
  return text.empty() ? fallback : std::stoll(text);
}

struct World {
  std::vector<ProfileRecord> profiles;
  std::vector<WorldFilter> filters;
  std::vector<WorldTransition> transitions;
  std::vector<UserRecord> users;
  // The profiles a job may get (ID, name), by job ID; a job not named may
  // get its own profile only.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> jobProfiles;
  // Each job with the working file it starts with ("" name: none).
  struct Seed {
    StoredJob job;
    std::string fileName;
    std::string bytes;
    int revision = 1;          // the file's revision: the earlier ones hold the same bytes
    std::string fileID;        // the current file's ID ("": the store's own)
    int64_t fileSize = -1;     // the size its record gives (-1: the bytes' own)
    int64_t fileModified = 0;  // the file's modification time on the server
    int64_t modified = 0;      // the job's
    std::string savedBy;       // the user ID whose work the file is ("": its assignee's)
  };
  std::vector<Seed> jobs;
};

// When a seeded job's file was last changed unless the world says otherwise.
constexpr int64_t kSeedTime = 1767225600000LL;
// How long before the next one each of a seeded job's earlier versions was saved.
constexpr int64_t kSeedVersionInterval = 24 * 3600 * 1000LL;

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
        profile.containerOnly = XmlAttribute(node, "container") == "true";
        // Named children: those only; none named: any profile.
        profile.childIDs = ListAttribute(node, "children");
        profile.allChildProfiles = profile.childIDs.empty();
        if (profile.id.empty()) throw std::runtime_error(where + ": a <profile> without id");
        profileNames[profile.id] = profile.name;
        world.profiles.push_back(std::move(profile));
      } else if (Named(section, "filters") && Named(node, "filter")) {
        WorldFilter filter{XmlAttribute(node, "id"), XmlAttribute(node, "name"), XmlAttribute(node, "status"),
                           XmlAttribute(node, "profile"), XmlAttribute(node, "holder")};
        if (filter.id.empty() || filter.name.empty()) throw std::runtime_error(where + ": a <filter> needs id and name");
        world.filters.push_back(std::move(filter));
      } else if (Named(section, "users") && Named(node, "user")) {
        UserRecord user;
        user.userName = XmlAttribute(node, "userName");
        user.password = XmlAttribute(node, "password");
        user.userID = XmlAttribute(node, "userID");
        user.displayName = XmlAttribute(node, "displayName");
        if (user.userName.empty() || user.userID.empty())
          throw std::runtime_error(where + ": a <user> needs userName and userID");
        world.users.push_back(std::move(user));
      } else if (Named(section, "transitions") && Named(node, "transition")) {
        WorldTransition transition{XmlAttribute(node, "id"), XmlAttribute(node, "name"),
                                   XmlAttribute(node, "current") == "true"};
        if (transition.id.empty() || transition.name.empty())
          throw std::runtime_error(where + ": a <transition> needs id and name");
        world.transitions.push_back(std::move(transition));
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
        seed.job.tenantID = XmlAttribute(node, "tenant");
        seed.job.assigneeID = XmlAttribute(node, "assignee");
        seed.job.assigneeName = XmlAttribute(node, "assigneeName");
        seed.job.originalID = XmlAttribute(node, "original");
        seed.job.textCharacters = NumberAttribute(node, "characters", -1);
        seed.job.textWords = NumberAttribute(node, "words", -1);
        seed.fileName = XmlAttribute(node, "file");
        seed.savedBy = XmlAttribute(node, "savedBy");
        const std::string layoutPages = XmlAttribute(node, "layout");
        if (!layoutPages.empty())
          seed.bytes = LayoutDocument(seed.fileName, std::max(1, std::atoi(layoutPages.c_str())));
        else if (XmlAttribute(node, "story") == "true")
          seed.bytes = StoryDocument(ContentOf(node));
        else if (const std::string picture = XmlAttribute(node, "picture"); !picture.empty())
          seed.bytes = PictureOfSize(picture);
        else
          seed.bytes = ContentOf(node);
        seed.revision = static_cast<int>(NumberAttribute(node, "revision", 1));
        seed.fileID = XmlAttribute(node, "fileID");
        seed.fileSize = NumberAttribute(node, "fileSize", -1);
        seed.fileModified = NumberAttribute(node, "fileModified", kSeedTime);
        seed.modified = NumberAttribute(node, "modified", seed.fileName.empty() ? kSeedTime : seed.fileModified);
        for (const std::string& id : ListAttribute(node, "profiles"))
          world.jobProfiles[seed.job.id].emplace_back(id, profileNames.count(id) ? profileNames[id] : id);
        world.jobs.push_back(std::move(seed));
      }
    }
  }
  return world;
}

std::string ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string ReadWorldFile(const std::string& dataDir) {
  return ReadTextFile(std::filesystem::path(dataDir) / "world.xml");
}

// The live jobs of the store in the tenant, by parent ID ("" for the top),
// in store order.
std::map<std::string, std::vector<StoredJob>> ByParent(const StandInServer& server, const std::string& tenant) {
  std::map<std::string, std::vector<StoredJob>> children;
  std::set<std::string> live;
  const std::vector<StoredJob> all = server.Jobs().All();
  for (const StoredJob& job : all)
    if (!job.deleted && InTenant(job, tenant)) live.insert(job.id);
  for (const StoredJob& job : all) {
    if (!live.count(job.id)) continue;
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
    // A seeded revision is the assignee's, who need not be a user of the data folder.
    if (createdBy.empty() && !revision.userID.empty() && revision.userID == job.assigneeID) createdBy = job.assigneeName;
    StoredJob asItWas = job;
    asItWas.revisions.resize(kept);
    asItWas.lastModifiedMs = revision.modifiedMs;
    items += "<versionInfoTO><name>v" + number + "</name><uniqueIdentifier>V-" + XmlEscape(job.id) + "-" + number +
             "</uniqueIdentifier><createdBy>" + XmlEscape(createdBy) + "</createdBy><createdAt>" +
             std::to_string(revision.createdMs ? revision.createdMs : revision.modifiedMs) + "</createdAt><versionName>" + number + " " + XmlEscape(job.name) +
             "</versionName>" + JobStore::JobXml(asItWas) + "</versionInfoTO>";
  }
  return items;
}
}  // namespace

std::string WorldStatusID(const std::string& statusName) {
  if (statusName == "Draft") return "S1";
  if (statusName == "Final") return "S2";
  if (statusName == "Approved") return "S3";
  return statusName;
}

void InstallWorld(StandInServer& server) { InstallWorld(server, ReadWorldFile(server.Data().dir)); }

void InstallWorldFile(StandInServer& server, const std::string& path) { InstallWorld(server, ReadTextFile(path)); }

std::string FixtureWorldFile() { return (std::filesystem::path(JobFixturesDir()) / "job-world.xml").string(); }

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
  // Under the data lock: a world may be installed while the server serves.
  server.Edit([&server, &world](ServerData& data) {
    server.Jobs().Remove(data.worldJobIDs);
    data.worldJobIDs.clear();
    for (const World::Seed& seed : world.jobs) data.worldJobIDs.push_back(seed.job.id);
    data.profiles = world.profiles;
    // The world's people join the data folder's users (one of the same name is replaced).
    for (UserRecord& user : world.users) {
      std::vector<UserRecord>& users = data.users;
      users.erase(std::remove_if(users.begin(), users.end(),
                                 [&user](const UserRecord& known) { return known.userName == user.userName; }),
                  users.end());
      users.push_back(std::move(user));
    }
  });
  for (World::Seed& seed : world.jobs) {
    if (!seed.fileName.empty()) {
      for (int number = 1; number <= std::max(1, seed.revision); ++number) {
        StoredRevision revision;
        revision.number = number;
        const bool current = number == std::max(1, seed.revision);
        revision.fileID = current && !seed.fileID.empty() ? seed.fileID : JobStore::FileIDFor(seed.job.id, number);
        revision.fileName = seed.fileName;
        revision.bytes = seed.bytes;
        revision.modifiedMs = seed.fileModified;
        revision.declaredSize = seed.fileSize;
        // Saved a day apart, the current one when the job was last changed:
        // the versions list them in the order they were made.
        revision.createdMs = seed.modified - (std::max(1, seed.revision) - number) * kSeedVersionInterval;
        // A world's file is the work of whom it names, else of its job's
        // assignee: its versions name them as who saved them.
        revision.userID = seed.savedBy.empty() ? seed.job.assigneeID : seed.savedBy;
        seed.job.revisions.push_back(std::move(revision));
      }
    }
    seed.job.lastModifiedMs = seed.modified;
    // A world's job went to its assignee no later than it last changed.
    if (!seed.job.assigneeID.empty()) seed.job.assignedMs = seed.modified;
    server.Jobs().Put(seed.job);
  }
  auto filters = std::make_shared<const std::vector<WorldFilter>>(std::move(world.filters));
  auto transitions = std::make_shared<const std::vector<WorldTransition>>(std::move(world.transitions));
  auto jobProfiles = std::make_shared<const decltype(world.jobProfiles)>(std::move(world.jobProfiles));
  StandInServer* owner = &server;

  server.AddGet(kJobViewRootPath, Stamped([owner](const Request& request, Response& response) {
    SetXml(response, ViewReply(Subtree(ByParent(*owner, TenantOf(request)), "", nullptr, 0)));
  }));
  server.AddGet(kJobsForUserPath, Stamped([owner](const Request& request, Response& response) {
    const std::string userID = SessionUserOf(*owner, request).id;
    std::vector<StoredJob> mine;
    for (const StoredJob& job : owner->Jobs().All())
      if (!job.deleted && IsUsersJob(job, userID) && InTenant(job, TenantOf(request))) mine.push_back(job);
    const std::set<std::string> keep = WithAncestors(*owner, mine);
    SetXml(response, ViewReply(Subtree(ByParent(*owner, TenantOf(request)), "", &keep, 0)));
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
      if (job.deleted || !InTenant(job, TenantOf(request))) continue;
      if (filter && !Matches(*filter, job, userID)) continue;
      if (mineOnly && !IsUsersJob(job, userID)) continue;
      if (!text.empty() && Lower(job.name).find(text) == std::string::npos) continue;
      found.push_back(job);
    }
    if (request.QueryValue("wantsHierarchy") == "true") {
      const std::set<std::string> keep = WithAncestors(*owner, found);
      return SetXml(response, ViewReply(Subtree(ByParent(*owner, TenantOf(request)), "", &keep, 0)));
    }
    Envelope envelope;
    for (const StoredJob& job : found) envelope.resultList += JobStore::JobXml(job);
    response.SetEnvelope(envelope);
  }));
  // Each child comes with its own subtree, so that one request fills a
  // folder however deep it goes.
  server.AddGet(kJobChildrenPath, [owner](const Request& request, Response& response) {
    const std::string parentID = request.QueryValue("parentID");
    Envelope envelope;
    if (!parentID.empty()) envelope.resultList = Subtree(ByParent(*owner, TenantOf(request)), parentID, nullptr, 0);
    response.SetEnvelope(envelope);
  });
  server.AddGet(kJobPathPath, Stamped([owner](const Request& request, Response& response) {
    const auto children = ByParent(*owner, TenantOf(request));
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
  // Details come from the store alone: a job the world does not hold is not
  // answered, as the real server leaves out an ID it does not know.
  server.AddGet(kJobDetailsPath, Stamped([owner](const Request& request, Response& response) {
    Envelope envelope;
    for (const std::string& id : SplitAtCommas(request.QueryValue("jobIdentifier"))) {
      const std::optional<StoredJob> stored = owner->Jobs().Get(id);
      if (stored && InTenant(*stored, TenantOf(request))) envelope.resultList += JobStore::JobXml(*stored);
    }
    response.SetEnvelope(envelope);
  }));
  // Per-job answers for the jobs of the store.
  const auto perJob = [owner](std::function<std::string(const Request&, const StoredJob&)> items) {
    return Stamped([owner, items](const Request& request, Response& response) {
      const std::optional<StoredJob> job = owner->Jobs().Get(request.QueryValue("jobIdentifier"));
      if (!job || job->deleted) return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
      Envelope envelope;
      envelope.resultList = items(request, *job);
      response.SetEnvelope(envelope);
    });
  };
  server.AddGet(kJobTransitionsPath, perJob([transitions](const Request& request, const StoredJob& job) {
    std::string items;
    const bool withCurrent = request.QueryValue("inclCurrent") == "true";
    for (const WorldTransition& transition : *transitions)
      if (!transition.current || withCurrent)
        items += "<transitionTO><name>" + XmlEscape(transition.name) + "</name><uniqueIdentifier>" +
                 XmlEscape(transition.id) + "</uniqueIdentifier></transitionTO>";
    if (!transitions->empty()) return items;
    // Each names the status it leads to; the current one, with no ID of its
    // own, is what a client sends nothing for.
    for (const char* status : kWorldStatuses) {
      const bool current = job.statusName == status;
      if (current && !withCurrent) continue;
      items += "<transitionTO><name>" + std::string(status) + "</name><uniqueIdentifier>" +
               (current ? std::string() : "to-" + std::string(status)) + "</uniqueIdentifier><statusTORef><name>" +
               status + "</name><uniqueIdentifier>" + WorldStatusID(status) +
               "</uniqueIdentifier></statusTORef></transitionTO>";
    }
    return items;
  }));
  // The profiles a job may be given: those its world record names, else
  // every profile of the world that can hold a file when the job has one (a
  // container holds none), in the world's order, its own among them.
  server.AddGet(kJobProfilesPath, Stamped([owner, jobProfiles](const Request& request, Response& response) {
    const std::optional<StoredJob> job = owner->Jobs().Get(request.QueryValue("jobIdentifier"));
    if (!job || job->deleted) return response.SetEnvelope(Envelope{false, "No such job.", "", "", "", 404});
    Envelope envelope;
    const auto named = jobProfiles->find(job->id);
    if (named != jobProfiles->end()) {
      for (const auto& [id, name] : named->second)
        envelope.resultList += "<dnaRefTO><name>" + XmlEscape(name) + "</name><uniqueIdentifier>" + XmlEscape(id) +
                               "</uniqueIdentifier></dnaRefTO>";
      return response.SetEnvelope(envelope);
    }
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
    // Each profile as its record says, children and all: a profile a test
    // gives without children must not be offered any.
    for (const ProfileRecord& profile : owner->Data().profiles) dnaList += ProfileXml(profile);
    for (const char* status : kWorldStatuses) {
      const std::string id = WorldStatusID(status);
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
        if (!job.deleted && InTenant(job, TenantOf(request)) && Matches(filter, job, userID))
          jobs += JobStore::JobXml(job);
      return SetXml(response, SavedQueryReply(jobs));
    }
    response.SetEnvelope(Envelope{false, "No such saved query.", "", "", "", 404}, 404);
  }));
}

}  // namespace qzserver
