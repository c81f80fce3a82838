#include "JobCreateRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CheckinRoutes.h"
#include "CustomMetaDataValues.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "JobTreeRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

namespace qzserver {

namespace {

// The "name" of a "JobTO" document; nothing when it cannot be read.
std::optional<std::string> JobName(const std::string& xml) {
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "job.xml", "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "JobTO") return std::nullopt;
  for (xmlNode* child = root->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(child->name)) != "name") continue;
    std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(child), xmlFree);
    return std::string(content ? reinterpret_cast<const char*>(content.get()) : "");
  }
  return std::string();
}

// A reference of a "JobTO" document ("dnaRefTO", "assignedTo"): its
// unique identifier and name; empty when the document names none.
struct JobRef {
  std::string id;
  std::string name;
};
JobRef JobRefOf(const std::string& xml, const std::string& element) {
  JobRef ref;
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "job.xml", "UTF-8",
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  for (xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || element != reinterpret_cast<const char*>(child->name)) continue;
    for (xmlNode* part = child->children; part; part = part->next) {
      if (part->type != XML_ELEMENT_NODE) continue;
      const std::string partName = reinterpret_cast<const char*>(part->name);
      std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(part), xmlFree);
      const std::string text = content ? reinterpret_cast<const char*>(content.get()) : "";
      if (partName == "uniqueIdentifier") ref.id = text;
      if (partName == "name") ref.name = text;
    }
    break;
  }
  return ref;
}

bool NameTaken(const JobStore& store, const std::string& name) {
  for (const StoredJob& job : store.All())
    if (!job.deleted && job.name == name) return true;
  return false;
}

// False, with the refusal in the response, for an unknown or deleted parent.
bool ParentAccepted(const JobStore& store, const std::string& parentID, Response& response) {
  if (parentID.empty()) return true;
  const std::optional<StoredJob> parent = store.Get(parentID);
  if (!parent) {
    Refuse(response, 404, "No such parent job: " + parentID + ".");
    return false;
  }
  if (parent->deleted) {
    Refuse(response, kErrDeleted, "Job '" + parent->name + "' is deleted.");
    return false;
  }
  return true;
}

// The parent a new job is to go under: "jobParentID" when the client sent
// one, else the live job at "jobParentPath" (names from the top joined by
// "/"; "" or "/" is the top) among the jobs of the session's tenant. False,
// with the refusal in the response, when the path names no job.
bool ParentOf(const JobStore& store, const std::string& parentID, const std::string& parentPath,
              const std::string& tenant, std::string* parent, Response& response) {
  *parent = parentID;
  if (!parentID.empty() || parentPath.empty()) return true;
  const std::vector<StoredJob> jobs = store.All();
  std::string at;  // the job reached so far; "" is the top
  for (size_t begin = 0; begin <= parentPath.size();) {
    const size_t end = std::min(parentPath.find('/', begin), parentPath.size());
    const std::string name = parentPath.substr(begin, end - begin);
    begin = end + 1;
    if (name.empty()) continue;
    const auto child = std::find_if(jobs.begin(), jobs.end(), [&at, &name, &tenant](const StoredJob& job) {
      return !job.deleted && job.parentID == at && job.name == name && InTenant(job, tenant);
    });
    if (child == jobs.end()) {
      Refuse(response, kErrPathNotFound, "No job at the path '" + parentPath + "'.");
      return false;
    }
    at = child->id;
  }
  *parent = at;
  return true;
}

// A new job in the store under the next free ID, its name made unique when
// asked, held by the user when it is checked out.
StoredJob NewJob(JobStore& store, const std::string& name, bool incrementName, bool checkOut, const SessionUser& user) {
  StoredJob job;
  job.name = name;
  if (incrementName)
    for (int n = 2; NameTaken(store, job.name); ++n) job.name = name + " (" + std::to_string(n) + ")";
  job.id = store.FreeID();
  // A new job starts in the world's first status, as the server's workflow
  // puts it: the Draft filters list it and the Draft rights apply to it.
  job.statusName = kWorldStatuses[0];
  job.statusID = WorldStatusID(job.statusName);
  if (checkOut) {
    job.checkedOutByID = user.id;
    job.checkedOutByName = user.name;
  }
  // Made now: no change of it can be older.
  job.lastModifiedMs = JobStore::NowMs();
  return job;
}

// The tenant of a new job: its parent's, else the one the session works in.
std::string NewJobTenant(const JobStore& store, const std::string& parentID, const Request& request) {
  const std::optional<StoredJob> parent = parentID.empty() ? std::nullopt : store.Get(parentID);
  return parent && !parent->tenantID.empty() ? parent->tenantID : TenantOf(request);
}

void Create(const StandInServer& server, JobStore& store, const Request& request, Response& response,
            const SessionUser& user) {
  const std::optional<std::string> name = JobName(FieldOf(request, "jobXML"));
  if (!name || name->empty()) return Refuse(response, kErrBadUpload, "The job XML cannot be read or names no job.");
  std::string parentID;
  if (!ParentOf(store, FieldOf(request, "jobParentID"), FieldOf(request, "jobParentPath"), TenantOf(request), &parentID,
                response))
    return;
  if (!ParentAccepted(store, parentID, response)) return;
  const FormPart* file = nullptr;
  for (const FormPart& part : request.parts)
    if (part.name == "file" && !part.filename.empty()) file = &part;
  std::string bytes;
  if (file && FieldOf(request, "compressed") == "gz") {
    bool tooLarge = false;
    if (!Gunzip(file->content, UINT64_MAX, &bytes, &tooLarge))
      return Refuse(response, kErrBadUpload, "The file is marked compressed but is no gzip data.");
  } else if (file) {
    bytes = file->content;
  }

  StoredJob job = NewJob(store, *name, FieldOf(request, "incrementName") == "true",
                         FieldOf(request, "checkOutJob") == "true", user);
  job.parentID = parentID;
  job.tenantID = NewJobTenant(store, parentID, request);
  // The job keeps the profile and the assignee the client chose, as a
  // server does: the user's job lists and filters go by them.
  const JobRef profile = JobRefOf(FieldOf(request, "jobXML"), "dnaRefTO");
  if (!profile.id.empty()) {
    job.profileID = profile.id;
    job.profileName = profile.name.empty() ? profile.id : profile.name;
  }
  const JobRef assignee = JobRefOf(FieldOf(request, "jobXML"), "assignedTo");
  if (!assignee.id.empty()) {
    job.assigneeID = assignee.id;
    // The name the server's users and groups give that ID, as every job
    // record of the world carries it.
    const std::optional<Assignee> known = FindAssignee(server, assignee.id, TenantOf(request));
    job.assigneeName = known ? known->name : assignee.name;
    job.assignedMs = job.lastModifiedMs;
  }
  if (auto values = ReadCustomValues(FieldOf(request, "jobXML"))) MergeCustomValues(job, *values);
  store.Put(job);
  if (file) {
    store.AddRevision(job.id, file->filename, bytes, FileDateOf(request, "utcDateString"),
                      std::string(), user.id);
    // The file may be older than the job made for it; the job's date is its own.
    store.Update(job.id, [&job](StoredJob& made) { made.lastModifiedMs = std::max(made.lastModifiedMs, job.lastModifiedMs); });
  }
  Envelope envelope;
  envelope.resultList = JobStore::JobXml(*store.Get(job.id));
  response.SetEnvelope(envelope);
}

// A bare job: a name, optionally a parent and a profile, no file.
void AddBasic(const StandInServer& server, JobStore& store, const Request& request, Response& response,
              const SessionUser& user) {
  const std::string name = request.Param("jobName");
  if (name.empty()) return Refuse(response, 400, "No job name.");
  if (!ParentAccepted(store, request.Param("jobParentID"), response)) return;
  StoredJob job = NewJob(store, name, request.Param("incrementName") == "true", request.Param("checkOutJob") == "true", user);
  job.parentID = request.Param("jobParentID");
  job.tenantID = NewJobTenant(store, job.parentID, request);
  const std::string profileID = request.Param("dnaID");
  if (!profileID.empty()) {
    job.profileID = profileID;
    // The record names the profile as the configuration does.
    job.profileName = profileID;
    for (const ProfileRecord& profile : server.Data().profiles)
      if (profile.id == profileID) job.profileName = profile.name;
  }
  store.Put(job);
  Envelope envelope;
  envelope.resultList = JobStore::JobXml(*store.Get(job.id));
  response.SetEnvelope(envelope);
}

}  // namespace

void InstallJobCreateRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kAddBasicPath, [owner](const Request& request, Response& response) {
    const SessionUser user = SessionUserOf(*owner, request);
    if (user.id.empty())
      response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    else
      AddBasic(*owner, owner->Jobs(), request, response, user);
  });
  server.AddPost(kAddWithDetailsPath, [owner](const Request& request, Response& response) {
    const SessionUser user = SessionUserOf(*owner, request);
    if (user.id.empty())
      response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    else
      Create(*owner, owner->Jobs(), request, response, user);
    StoredUpload upload;
    upload.path = kAddWithDetailsPath;
    upload.userID = user.id;
    upload.parts = request.parts;
    upload.accepted = response.Succeeded();
    owner->Jobs().RecordUpload(std::move(upload));
  });
}

}  // namespace qzserver
