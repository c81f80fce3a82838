#include "CheckinRoutes.h"
#include "NoteRoutes.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CustomMetaDataValues.h"
#include "JobStateRoutes.h"
#include "JobStore.h"
#include "JobTreeRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

namespace qzserver {

namespace {

struct Refusal {
  int errCode = 0;
  std::string message;
};

const FormPart* FilePart(const Request& request) {
  for (const FormPart& part : request.parts)
    if (part.name == "file" && !part.filename.empty()) return &part;
  return nullptr;
}

void Answer(Response& response, const Refusal& refusal) {
  response.SetEnvelope(Envelope{false, refusal.message, "", "", "", refusal.errCode});
}

void Answer(Response& response, const std::vector<StoredJob>& jobs) {
  Envelope envelope;
  for (const StoredJob& job : jobs) envelope.resultList += JobStore::JobXml(job);
  response.SetEnvelope(envelope);
}

}  // namespace

bool Gunzip(const std::string& data, uint64_t limit, std::string* out, bool* tooLarge) {
  *tooLarge = false;
  z_stream zs{};
  if (inflateInit2(&zs, MAX_WBITS + 16) != Z_OK) return false;
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::vector<char> buffer(1 << 20);
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
    zs.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) return false;
    const size_t produced = buffer.size() - zs.avail_out;
    if (out->size() + produced > limit) {
      *tooLarge = true;
      return false;
    }
    out->append(buffer.data(), produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) return false;  // cut short
  }
  return true;
}

namespace {

// The uploaded file as the server keeps it; nothing when there is none.
std::optional<std::string> FileBytes(const Request& request, uint64_t limit, Refusal* refusal) {
  const FormPart* part = FilePart(request);
  if (!part) return std::nullopt;
  std::string bytes;
  if (FieldOf(request, "compressed") == "gz") {
    bool tooLarge = false;
    if (!Gunzip(part->content, limit, &bytes, &tooLarge)) {
      *refusal = tooLarge ? Refusal{kErrUploadRefused, "The file is larger than the server takes."}
                          : Refusal{kErrBadUpload, "The file is marked compressed but is no gzip data."};
      return std::nullopt;
    }
  } else {
    if (part->content.size() > limit) {
      *refusal = Refusal{kErrUploadRefused, "The file is larger than the server takes."};
      return std::nullopt;
    }
    bytes = part->content;
  }
  return bytes;
}

// What the check-in and save read of the job XML.
struct JobXmlFields {
  bool parsed = false;
  std::string name;
  std::optional<int64_t> lastModified;
  // The layout's links as the client read them from its document; nothing
  // when the job XML carries no link list.
  std::optional<std::vector<StoredLink>> links;
};

// The text of the child element `name` of `parent`, "" when it has none.
std::string ChildText(const xmlNode* parent, const char* name) {
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(child->name)) != name) continue;
    std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(child), xmlFree);
    return content ? reinterpret_cast<const char*>(content.get()) : "";
  }
  return std::string();
}
const xmlNode* ChildNamed(const xmlNode* parent, const char* name) {
  for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
    if (child->type == XML_ELEMENT_NODE && std::string(reinterpret_cast<const char*>(child->name)) == name) return child;
  return nullptr;
}

// The "linkListTO" element's links: each placed job by its ID and name,
// with the client's link-to ID, its client data and the server's link ID
// when the link had one already.
std::vector<StoredLink> ReadLinks(const xmlNode* list) {
  std::vector<StoredLink> links;
  for (const xmlNode* link = ChildNamed(list, "linkTOs") ? ChildNamed(list, "linkTOs")->children : nullptr; link;
       link = link->next) {
    if (link->type != XML_ELEMENT_NODE || std::string(reinterpret_cast<const char*>(link->name)) != "LinkTO") continue;
    StoredLink stored;
    stored.linkToID = ChildText(link, "originalIdentifier");
    if (stored.linkToID.empty()) stored.linkToID = ChildText(link, "name");
    stored.serverLinkID = ChildText(link, "uniqueIdentifier");
    stored.jobID = ChildText(ChildNamed(link, "jobRefTO"), "uniqueIdentifier");
    stored.jobName = ChildText(ChildNamed(link, "jobRefTO"), "name");
    stored.clientData = ChildText(link, "clientData");
    links.push_back(stored);
  }
  return links;
}

JobXmlFields ReadJobXml(const std::string& text) {
  JobXmlFields fields;
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> doc(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "job.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR |
                                                                                     XML_PARSE_NOWARNING),
      xmlFreeDoc);
  xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root || std::string(reinterpret_cast<const char*>(root->name)) != "JobTO") return fields;
  fields.parsed = true;
  for (xmlNode* child = root->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    const std::string name(reinterpret_cast<const char*>(child->name));
    std::unique_ptr<xmlChar, void (*)(void*)> content(xmlNodeGetContent(child), xmlFree);
    const std::string value = content ? reinterpret_cast<const char*>(content.get()) : "";
    if (name == "name") fields.name = value;
    if (name == "lastModified") fields.lastModified = std::strtoll(value.c_str(), nullptr, 10);
    if (name == "linkListTO") fields.links = ReadLinks(child);
  }
  return fields;
}

std::optional<Refusal> JobRefusal(const std::optional<StoredJob>& job) {
  if (!job) return Refusal{404, "No such job."};
  if (job->deleted) return Refusal{kErrDeleted, "Job '" + job->name + "' is deleted."};
  return std::nullopt;
}

// Another user holds the job.
std::optional<Refusal> HeldByOther(const StoredJob& job, const SessionUser& user) {
  if (job.checkedOutByID.empty() || job.checkedOutByID == user.id) return std::nullopt;
  return Refusal{kErrNotHolder, "Job '" + job.name + "' is checked out by " + job.checkedOutByName + "."};
}

// Why the user may not give the job a new revision without holding it: a
// new version is what a check-out is for, so a job nobody holds takes one
// only from a user whose rights in its status let them check it out (a
// Final job stays as it is for all but the chief); "" when they may.
std::string RevisionRightRefusal(const StandInServer& server, const Request& request, const StoredJob& job,
                                 const SessionUser& user) {
  if (job.checkedOutByID == user.id && !user.id.empty()) return std::string();
  return StatusRightRefusal(server, request.sessionUser, job, "canCheckOut", "save a new version of");
}

// The job of "jobIdentifier" when the user may give it a revision; nothing,
// with the refusal answered, otherwise.
std::optional<StoredJob> RevisableJob(const StandInServer& server, JobStore& store, const Request& request,
                                      Response& response, const SessionUser& user) {
  std::optional<StoredJob> job = store.Get(FieldOf(request, "jobIdentifier"));
  std::optional<Refusal> refusal = JobRefusal(job);
  if (!refusal) refusal = HeldByOther(*job, user);
  if (refusal) {
    Answer(response, *refusal);
    return std::nullopt;
  }
  if (const std::string unentitled = RevisionRightRefusal(server, request, *job, user); !unentitled.empty()) {
    RefuseWithoutRight(response, unentitled);
    return std::nullopt;
  }
  return job;
}

std::optional<Refusal> Stale(const StoredJob& job, const JobXmlFields& xml) {
  if (!xml.parsed) return Refusal{kErrBadUpload, "The job XML cannot be read."};
  if (xml.lastModified && *xml.lastModified < job.lastModifiedMs)
    return Refusal{kErrStaleRevision, "Job '" + job.name + "' was changed on the server since it was read."};
  return std::nullopt;
}

// A job the server changed gets a "lastModified" later than the one it had
// (a new file's time may be older), so a client holding the old one is told
// it is stale.
void MarkChanged(JobStore& store, const std::string& id, int64_t before) {
  store.Update(id, [before](StoredJob& job) {
    if (job.lastModifiedMs <= before) job.lastModifiedMs = before + 1;
  });
}

// What a check-in or save changes, after every test has passed.
void ApplyDetails(const StandInServer& server, JobStore& store, const StoredJob& before, const Request& request,
                  const JobXmlFields& xml, const std::optional<std::string>& file, const SessionUser& user,
                  bool release) {
  const std::string& id = before.id;
  // The check-in's note is attached to the job, dated and by its author, as
  // a note added from the detail pane is; a revision keeps it too.
  if (const std::string note = FieldOf(request, "note"); !note.empty())
    AddNoteToJob(server, store, id, request.sessionUser, note);
  if (file) {
    const FormPart* part = FilePart(request);
    const int64_t modified = FileDateOf(request, "utcDateString");
    store.AddRevision(id, part->filename, *file, modified, FieldOf(request, "note"), user.id);
  } else if (const std::string note = FieldOf(request, "note"); !note.empty()) {
    // A layout's file goes up as a revision of its own before the check-in,
    // which then carries only the note: it is the note of that revision when
    // this user uploaded it and it has none yet. No other revision is touched.
    store.Update(id, [&](StoredJob& job) {
      if (job.revisions.empty()) return;
      StoredRevision& current = job.revisions.back();
      if (current.userID == user.id && current.note.empty()) current.note = note;
    });
  }
  const std::string transition = FieldOf(request, "transitionIdentifier");
  const std::string assignee = FieldOf(request, "assignee");
  // The assignee comes by ID; the job keeps the name the server's users and
  // groups give it (an ID the server does not know stands for itself).
  const std::optional<Assignee> known = FindAssignee(server, assignee, TenantOf(request));
  const auto customValues = ReadCustomValues(FieldOf(request, "jobXML"));
  // The layout's links are those its document holds now: new ones get a
  // server link ID, each placed job's current file is its target.
  std::optional<std::vector<StoredLink>> links = xml.links;
  if (links) {
    size_t next = before.links.size();
    for (StoredLink& link : *links) {
      if (link.serverLinkID.empty()) link.serverLinkID = "SL-" + id + "-" + std::to_string(++next);
      if (const std::optional<StoredJob> placed = store.Get(link.jobID); placed && !placed->revisions.empty())
        link.targetFileID = placed->revisions.back().fileID;
    }
  }
  store.UpdateLayout(id, [&](StoredJob& job) {
    if (!xml.name.empty()) job.name = xml.name;
    if (links) job.links = std::move(*links);
    if (customValues) MergeCustomValues(job, *customValues);
    // The transition leads to the status it names, which goes by its own ID
    // (Draft's is "S1"), not by the transition's name.
    if (transition.rfind("to-", 0) == 0) {
      job.statusName = transition.substr(3);
      job.statusID = WorldStatusID(job.statusName);
    }
    if (!assignee.empty()) {
      if (job.assigneeID != assignee) job.assignedMs = JobStore::NowMs();
      job.assigneeID = assignee;
      job.assigneeName = known ? known->name : assignee;
    }
    // The client has moved the document's links to the duplicated
    // children once it says so; the flag is not sent again.
    if (FieldOf(request, "clearRelinkChildrenFlag") == "true") job.relinkChildren = false;
    if (release && job.checkedOutByID == user.id) {
      job.checkedOutByID.clear();
      job.checkedOutByName.clear();
    }
  });
  MarkChanged(store, id, before.lastModifiedMs);
}

using UserHandler = std::function<void(const Request&, Response&, const SessionUser&)>;

// Runs `handler` for a request with a session user (401 otherwise) and
// records a multipart form in the store with whether it was accepted.
Handler Recorded(StandInServer* server, const char* path, UserHandler handler) {
  return [server, path, handler](const Request& request, Response& response) {
    const SessionUser user = SessionUserOf(*server, request);
    if (user.id.empty()) {
      response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    } else {
      handler(request, response, user);
    }
    if (request.parts.empty()) return;
    StoredUpload upload;
    upload.path = path;
    upload.jobID = FieldOf(request, "jobIdentifier");
    upload.userID = user.id;
    upload.parts = request.parts;
    upload.accepted = response.Succeeded();
    server->Jobs().RecordUpload(std::move(upload));
  };
}

// Whether the custom-metadata values the job XML carries would change the
// job's: values it already has, sent back as they are, change nothing.
bool ChangesCustomValues(const Request& request, const StoredJob& job) {
  const auto values = ReadCustomValues(FieldOf(request, "jobXML"));
  if (!values) return false;
  StoredJob changed = job;
  MergeCustomValues(changed, *values);
  if (changed.customValues.size() != job.customValues.size()) return true;
  for (size_t i = 0; i < job.customValues.size(); ++i)
    if (changed.customValues[i].xml != job.customValues[i].xml) return true;
  return false;
}

// Why the user's rights in the job's status do not allow what the check-in
// or save changes besides the file: the status a transition leads to (one
// to the status the job is in changes nothing), the assignee and the
// custom metadata; "" when they do. The client asks the same rights before
// it offers any of them (without the metadata right its job XML carries no
// custom-metadata values at all).
std::string DetailsRightRefusal(const StandInServer& server, const Request& request, const StoredJob& job) {
  if (ChangesCustomValues(request, job)) {
    std::string refusal =
        StatusRightRefusal(server, request.sessionUser, job, "canEditMetadata", "change the metadata of");
    if (!refusal.empty()) return refusal;
  }
  const std::string transition = FieldOf(request, "transitionIdentifier");
  if (transition.rfind("to-", 0) == 0 && WorldStatusID(transition.substr(3)) != job.statusID) {
    std::string refusal =
        StatusRightRefusal(server, request.sessionUser, job, "canChangeStatus", "change the status of");
    if (!refusal.empty()) return refusal;
  }
  const std::string assignee = FieldOf(request, "assignee");
  if (!assignee.empty() && assignee != job.assigneeID)
    return StatusRightRefusal(server, request.sessionUser, job, "canChangeAssignment", "assign");
  return std::string();
}

void CheckInOrSave(const StandInServer& server, JobStore& store, const CheckinOptions& options,
                   const Request& request, Response& response, const SessionUser& user, bool checkIn) {
  const std::string id = FieldOf(request, "jobIdentifier");
  const std::optional<StoredJob> job = store.Get(id);
  if (auto refusal = JobRefusal(job)) return Answer(response, *refusal);
  if (checkIn && job->checkedOutByID != user.id)
    return Answer(response, Refusal{kErrNotHolder, job->checkedOutByID.empty()
                                                       ? "Job '" + job->name + "' is not checked out."
                                                       : "Job '" + job->name + "' is checked out by " +
                                                             job->checkedOutByName + "."});
  if (auto refusal = HeldByOther(*job, user)) return Answer(response, *refusal);
  if (const std::string refusal = DetailsRightRefusal(server, request, *job); !refusal.empty())
    return RefuseWithoutRight(response, refusal);
  // A job goes only to a person of the session's tenant, as an assignment
  // of its own would; the job stays with its assignee and nothing is kept.
  if (const std::string assignee = FieldOf(request, "assignee");
      !assignee.empty() && FindAssignee(server, assignee, "") && !FindAssignee(server, assignee, TenantOf(request)))
    return Answer(response, Refusal{404, "No such user or group: " + assignee + "."});
  const JobXmlFields xml = ReadJobXml(FieldOf(request, "jobXML"));
  if (auto refusal = Stale(*job, xml)) return Answer(response, *refusal);
  Refusal fileRefusal;
  const std::optional<std::string> file = FileBytes(request, options.maxFileBytes, &fileRefusal);
  if (fileRefusal.errCode != 0) return Answer(response, fileRefusal);
  if (file)
    if (const std::string refusal = RevisionRightRefusal(server, request, *job, user); !refusal.empty())
      return RefuseWithoutRight(response, refusal);
  ApplyDetails(server, store, *job, request, xml, file, user, checkIn || FieldOf(request, "doCheckIn") == "true");
  Answer(response, {*store.Get(id)});
}

// The value of the field that refers to `fileJob`.
StoredCustomValue FieldReference(const std::string& fieldID, const StoredJob& fileJob) {
  return StoredCustomValue{fieldID, "<CustomMetaDataValueTO><name>" + XmlEscape(fieldID) +
                                        "</name><uniqueIdentifier>CMDV-" + XmlEscape(fieldID) +
                                        "</uniqueIdentifier><value class=\"ReferenceTO\"><name>" +
                                        XmlEscape(fileJob.name) + "</name><uniqueIdentifier>" + XmlEscape(fileJob.id) +
                                        "</uniqueIdentifier></value><customMetaDataFieldRef><name>" +
                                        XmlEscape(fieldID) + "</name><uniqueIdentifier>" + XmlEscape(fieldID) +
                                        "</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"};
}

}  // namespace

void InstallCheckinRoutes(StandInServer& server, const CheckinOptions& options) {
  StandInServer* owner = &server;
  JobStore* store = &server.Jobs();

  server.AddPost(kSetRevisionPath, Recorded(owner, kSetRevisionPath, [owner, store, options](const Request& request,
                                                                                             Response& response,
                                                                                             const SessionUser& user) {
    const std::optional<StoredJob> job = RevisableJob(*owner, *store, request, response, user);
    if (!job) return;
    const std::string& id = job->id;
    Refusal fileRefusal;
    const std::optional<std::string> file = FileBytes(request, options.maxFileBytes, &fileRefusal);
    if (fileRefusal.errCode != 0) return Answer(response, fileRefusal);
    if (!file) return Answer(response, Refusal{kErrBadUpload, "A revision needs a file."});
    const int64_t modified = FileDateOf(request, "modDateUTCString");
    store->AddRevision(id, FilePart(request)->filename, *file, modified, std::string(), user.id);
    MarkChanged(*store, id, job->lastModifiedMs);
    Answer(response, {*store->Get(id)});
  }));

  server.AddPost(kSaveRevisionPath, Recorded(owner, kSaveRevisionPath, [owner, store](const Request& request,
                                                                                      Response& response,
                                                                                      const SessionUser& user) {
    const std::optional<StoredJob> job = RevisableJob(*owner, *store, request, response, user);
    if (!job) return;
    const std::string& id = job->id;
    if (const StoredRevision* current = job->Current()) {
      store->AddRevision(id, current->fileName, current->bytes, current->modifiedMs, "", user.id);
      MarkChanged(*store, id, job->lastModifiedMs);
    }
    Answer(response, {*store->Get(id)});
  }));

  for (const bool checkIn : {true, false}) {
    const char* path = checkIn ? kUnifiedCheckinPath : kUnifiedSavePath;
    server.AddPost(path, Recorded(owner, path, [owner, store, options, checkIn](const Request& request,
                                                                                Response& response,
                                                                                const SessionUser& user) {
      CheckInOrSave(*owner, *store, options, request, response, user, checkIn);
    }));
  }

  server.AddGet(kPreUploadCheckPath, Recorded(owner, kPreUploadCheckPath, [options](const Request& request,
                                                                                  Response& response,
                                                                                  const SessionUser&) {
    const std::string size = request.Param("fileSize");
    if (size.empty() || size.find_first_not_of("0123456789") != std::string::npos)
      return Answer(response, Refusal{kErrBadUpload, "No file size."});
    if (std::strtoull(size.c_str(), nullptr, 10) > options.maxFileBytes)
      return Answer(response, Refusal{kErrUploadRefused, "The file is larger than the server takes."});
    Answer(response, std::vector<StoredJob>());
  }));

  server.AddDelete(kRemoveJobPath, Recorded(owner, kRemoveJobPath, [owner, store](const Request& request,
                                                                                 Response& response,
                                                                                 const SessionUser& user) {
    // A job another user holds is kept, and so is one whose status does not
    // let the user mark it for deletion; one deleted before makes the whole
    // answer kErrAlreadyDeleted, which still lists every job now deleted.
    std::vector<StoredJob> removed;
    bool alreadyDeleted = false;
    std::string unentitled;  // why the first job kept for want of the right was kept
    const std::string ids = request.Param("jobIdentifier");
    for (size_t begin = 0, end; begin <= ids.size(); begin = end + 1) {
      end = std::min(ids.find(',', begin), ids.size());
      const std::string id = ids.substr(begin, end - begin);
      const std::optional<StoredJob> job = store->Get(id);
      if (!job || (!job->checkedOutByID.empty() && job->checkedOutByID != user.id)) continue;
      const std::string refusal =
          StatusRightRefusal(*owner, request.sessionUser, *job, "canMarkForDeletion", "delete");
      if (!refusal.empty()) {
        if (unentitled.empty()) unentitled = refusal;
        continue;
      }
      alreadyDeleted = alreadyDeleted || job->deleted;
      // Dated when it is deleted: the record's "deletedOn" and the change
      // polling go by it.
      store->Update(id, [](StoredJob& stored) {
        if (!stored.deleted) JobStore::MarkChanged(stored);
        stored.deleted = true;
      });
      removed.push_back(*store->Get(id));
    }
    if (alreadyDeleted) {
      Envelope envelope{false, "Some of the jobs were already deleted.", "", "", "", kErrAlreadyDeleted};
      for (const StoredJob& job : removed) envelope.resultList += JobStore::JobXml(job);
      return response.SetEnvelope(envelope);
    }
    if (removed.empty() && !unentitled.empty()) return RefuseWithoutRight(response, unentitled);
    if (removed.empty()) return Answer(response, Refusal{404, "No such job."});
    Answer(response, removed);
  }));

  server.AddPost(kFindJobForCMDPath, Recorded(owner, kFindJobForCMDPath, [store](const Request& request,
                                                                                 Response& response,
                                                                                 const SessionUser&) {
    const std::string id = request.Param("jobIdentifier");
    const std::string fieldID = request.Param("cmdIdentifier");
    const std::optional<StoredJob> parent = store->Get(id);
    if (auto refusal = JobRefusal(parent)) return Answer(response, *refusal);
    if (fieldID.empty()) return Answer(response, Refusal{kErrBadUpload, "No custom metadata field named."});
    StoredJob fileJob;
    fileJob.id = id + "-" + fieldID;
    fileJob.name = request.Param("cmdJobName");
    store->Put(fileJob);
    // The parent keeps the reference in place of what the field held.
    store->Update(id, [&](StoredJob& job) { MergeCustomValues(job, {FieldReference(fieldID, fileJob)}); });
    Envelope envelope;
    envelope.resultList = JobStore::JobXml(*store->Get(id)) + JobStore::JobXml(fileJob);
    response.SetEnvelope(envelope);
  }));
}

}  // namespace qzserver
