#include "JobTreeRoutes.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "NoteRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

std::vector<std::string> JobTreeRoutesSplitIDs(const std::string& ids) {
  std::vector<std::string> out;
  if (ids.empty()) return out;
  for (size_t begin = 0, end; begin <= ids.size(); begin = end + 1) {
    end = std::min(ids.find(',', begin), ids.size());
    out.push_back(ids.substr(begin, end - begin));
  }
  return out;
}

// The live job of `id`, or a refusal written to `response`.
std::optional<StoredJob> LiveJob(const JobStore& store, const std::string& id, Response& response) {
  std::optional<StoredJob> job = store.Get(id);
  if (!job) Refuse(response, 404, "No such job: " + id + ".");
  else if (job->deleted) Refuse(response, kErrDeleted, "Job '" + job->name + "' is deleted.");
  else return job;
  return std::nullopt;
}

Handler WithUser(StandInServer* server, std::function<void(const Request&, Response&)> handler) {
  return [server, handler](const Request& request, Response& response) {
    if (SessionUserOf(*server, request).id.empty())
      return response.SetEnvelope(Envelope{false, "Not logged in.", "", "", "", 401}, 401);
    handler(request, response);
  };
}

// Puts a copy of `job` under `parentID`, nobody holding it, and with
// `children` a copy of each live descendant under its parent's copy (the
// tree as it stood before any copy was made, so a copy put below the
// original is not copied again); the copy's ID.
// A copy is placed in no layout until a layout links it. A copied layout
// places what the original places, less what the server no longer has; with
// its children copied, its placements of them go to their copies, and the
// layout is marked to have its document's links moved to them
// ("relinkChildren": its file is still the original's, naming the
// originals).
std::string DuplicateTree(JobStore& store, const StoredJob& job, const std::string& parentID, bool children) {
  const std::vector<StoredJob> before = store.All();
  std::map<std::string, std::string> copyOf;  // original ID -> copy ID
  std::vector<std::pair<std::string, std::vector<StoredLink>>> layouts;  // copy ID -> the original's links
  const auto copyOne = [&store, &copyOf, &layouts](const StoredJob& original, const std::string& newParent, bool top) {
    StoredJob copy = original;
    copy.id = store.FreeID();
    // The children's copies keep their own names.
    if (top) copy.name = "Copy of " + original.name;
    copy.checkedOutByID.clear();
    copy.checkedOutByName.clear();
    copy.checkoutContext.clear();
    copy.parentID = newParent;
    copy.placedIn.clear();
    copy.links.clear();
    copy.linkSourceIDs.clear();
    copy.relinkChildren = false;
    store.Put(copy);
    copyOf[original.id] = copy.id;
    if (!original.links.empty()) layouts.emplace_back(copy.id, original.links);
  };
  copyOne(job, parentID, true);
  // Parents before children: each pass copies the children of what is copied.
  for (bool more = children; more;) {
    more = false;
    for (const StoredJob& candidate : before) {
      const auto parentCopy = copyOf.find(candidate.parentID);
      if (candidate.deleted || parentCopy == copyOf.end() || copyOf.count(candidate.id)) continue;
      copyOne(candidate, parentCopy->second, false);
      more = true;
    }
  }
  for (auto& [copyID, links] : layouts) {
    std::vector<StoredLink> kept;
    bool movedToCopies = false;
    for (StoredLink link : links) {
      const std::optional<StoredJob> placed = link.jobID.empty() ? std::nullopt : store.Get(link.jobID);
      if (!placed || placed->deleted) continue;
      if (const auto copied = copyOf.find(link.jobID); copied != copyOf.end()) {
        const std::optional<StoredJob> placedCopy = store.Get(copied->second);
        link.jobID = placedCopy->id;
        link.jobName = placedCopy->name;
        link.targetFileID = placedCopy->revisions.empty() ? std::string() : placedCopy->revisions.back().fileID;
        movedToCopies = true;
      }
      // The link keeps the document's own link-to ID (its client data): that
      // is how the document's link is found again; the server's ID is new.
      link.serverLinkID = "SL-" + copyID + "-" + std::to_string(kept.size() + 1);
      kept.push_back(std::move(link));
    }
    store.UpdateLayout(copyID, [&kept, movedToCopies](StoredJob& layout) {
      layout.links = std::move(kept);
      layout.relinkChildren = movedToCopies;
    });
  }
  return copyOf[job.id];
}

std::string References(const char* wrapper, const std::vector<Assignee>& entries) {
  std::string xml = std::string("<") + wrapper + ">";
  for (const Assignee& entry : entries)
    xml += "<ReferenceTO><name>" + XmlEscape(entry.name) + "</name><uniqueIdentifier>" + XmlEscape(entry.id) +
           "</uniqueIdentifier></ReferenceTO>";
  return xml + "</" + wrapper + ">";
}

// The tenant's groups (every tenant's for none): as with its people, a job
// goes only to a group of its own tenant.
std::vector<Assignee> Groups(const StandInServer& server, const std::string& tenant) {
  std::vector<Assignee> groups;
  for (const GroupRecord& group : server.Data().groups)
    if (tenant.empty() || group.tenantID == tenant) groups.push_back({group.id, group.name});
  return groups;
}

bool WorksIn(const UserRecord& user, const std::string& tenant) {
  if (tenant.empty()) return true;
  for (const TenantRecord& own : TenantsOf(user))
    if (own.id == tenant) return true;
  return false;
}

// The server's users of the tenant (all for none) as assignees: a job goes
// only to a person of its own tenant. The name a person sees is the display
// name (the user name where a record has none).
std::vector<Assignee> Users(const StandInServer& server, const std::string& tenant) {
  std::vector<Assignee> users;
  for (const UserRecord& user : server.Data().users)
    if (!user.userID.empty() && WorksIn(user, tenant))
      users.push_back({user.userID, user.displayName.empty() ? user.userName : user.displayName});
  return users;
}

}  // namespace

std::optional<Assignee> FindAssignee(const StandInServer& server, const std::string& id, const std::string& tenant) {
  for (const std::vector<Assignee>& list : {Users(server, tenant), Groups(server, tenant)})
    for (const Assignee& entry : list)
      if (entry.id == id) return entry;
  return std::nullopt;
}

std::string AssignmentNote(const StandInServer& server, const std::string& jobID) {
  const std::optional<StoredJob> job = server.Jobs().Get(jobID);
  return job && !job->notes.empty() ? job->notes.back().content : std::string();
}

std::string ParentOf(const StandInServer& server, const std::string& jobID) {
  const std::optional<StoredJob> job = server.Jobs().Get(jobID);
  return job ? job->parentID : std::string();
}

void InstallJobTreeRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  JobStore* store = &server.Jobs();

  server.AddGet(kAssignmentDataPath, WithUser(owner, [owner](const Request& request, Response& response) {
    Envelope envelope;
    envelope.resultList = "<assignment>" + References("groupNames", Groups(*owner, TenantOf(request))) +
                          References("userNames", Users(*owner, TenantOf(request))) + "</assignment>";
    response.SetEnvelope(envelope);
  }));

  server.AddPost(kAssignPath, WithUser(owner, [owner, store](const Request& request, Response& response) {
    const std::vector<std::string> ids = JobTreeRoutesSplitIDs(request.Param("jobIdentifier"));
    const std::string assigneeID = request.Param("assignee");
    if (ids.empty()) return Refuse(response, 400, "No jobs.");
    for (const std::string& id : ids)
      if (!LiveJob(*store, id, response)) return;
    // The assignee comes as the ID the assignment list gave; the job keeps
    // that ID and the name that goes with it.
    const std::optional<Assignee> assignee = FindAssignee(*owner, assigneeID, TenantOf(request));
    if (!assigneeID.empty() && !assignee) return Refuse(response, 404, "No such user or group: " + assigneeID + ".");
    // A new assignee is for those whose rights in each job's status allow
    // it; a note alone needs no right.
    if (assignee)
      for (const std::string& id : ids)
        if (const std::string refusal =
                StatusRightRefusal(*owner, request.sessionUser, *store->Get(id), "canChangeAssignment", "assign");
            !refusal.empty())
          return RefuseWithoutRight(response, refusal);
    std::vector<StoredJob> assigned;
    for (const std::string& id : ids) {
      // Without an assignee only the note is added; the job keeps its own.
      if (assignee)
        store->Update(id, [&assignee](StoredJob& job) {
          job.assigneeName = assignee->name;
          job.assigneeID = assignee->id;
          job.assignedMs = JobStore::NowMs();
        });
      // The note joins the job's notes, as one added by itself would: dated,
      // by the assigning user, kept with the job (and in a state file).
      if (!request.Param("note").empty()) AddNoteToJob(*owner, id, request.sessionUser, request.Param("note"));
      assigned.push_back(*store->Get(id));
    }
    Succeed(response, assigned);
  }));

  server.AddPost(kRenameWorkingFilePath, WithUser(owner, [store](const Request& request, Response& response) {
    const std::string id = request.Param("jobIdentifier");
    const std::string fileName = request.Param("fileName");
    const std::optional<StoredJob> job = LiveJob(*store, id, response);
    if (!job) return;
    if (!job->Current()) return Refuse(response, 4010, "Job '" + job->name + "' has no working file.");
    if (fileName.empty() || fileName.find('/') != std::string::npos)
      return Refuse(response, 400, "Not a file name: '" + fileName + "'.");
    store->Update(id, [&fileName](StoredJob& stored) { stored.revisions.back().fileName = fileName; });
    Succeed(response, {*store->Get(id)});
  }));

  server.AddPost(kDuplicateJobPath, WithUser(owner, [owner, store](const Request& request, Response& response) {
    const std::optional<StoredJob> job = LiveJob(*store, request.Param("jobIdentifier"), response);
    if (!job) return;
    const std::string parent = request.Param("newParentIdentifer");
    if (!parent.empty() && !LiveJob(*store, parent, response)) return;
    if (const std::string refusal =
            StatusRightRefusal(*owner, request.sessionUser, *job, "canDuplicate", "duplicate");
        !refusal.empty())
      return RefuseWithoutRight(response, refusal);
    // A copy of a job someone else holds misses what they have not checked
    // in yet: the client asks its user and sends the request again.
    const SessionUser user = SessionUserOf(*owner, request);
    if (!job->checkedOutByID.empty() && job->checkedOutByID != user.id && request.Param("assertDuplicate") != "true") {
      Envelope envelope{false,
                        "Job '" + job->name + "' is checked out by " + job->checkedOutByName +
                            "; the copy will not hold their changes. Duplicate it?",
                        "", "warningWithPrompt", "", 0};
      return response.SetEnvelope(envelope);
    }
    // Without a new parent the copy sits beside the original; with
    // "children" the job's descendants are copied under the copy.
    const std::string copyID =
        DuplicateTree(*store, *job, parent.empty() ? job->parentID : parent, request.Param("children") == "true");
    Succeed(response, {*store->Get(copyID)});
  }));

  server.AddPost(kRestoreVersionPath, WithUser(owner, [owner, store](const Request& request, Response& response) {
    const std::optional<StoredJob> job = LiveJob(*store, request.Param("jobIdentifier"), response);
    if (!job) return;
    if (const std::string refusal =
            StatusRightRefusal(*owner, request.sessionUser, *job, "canRestoreVersion", "restore a version of");
        !refusal.empty())
      return RefuseWithoutRight(response, refusal);
    const std::string versionName = request.Param("versionName");
    const int number = std::atoi(versionName.c_str());
    const auto version = std::find_if(job->revisions.begin(), job->revisions.end(),
                                      [number](const StoredRevision& revision) { return revision.number == number; });
    if (number <= 0 || version == job->revisions.end())
      return Refuse(response, 404, "No version '" + versionName + "' of job '" + job->name + "'.");
    // The new revision is the restoring user's: the versions list names who
    // made each one.
    store->AddRevision(job->id, version->fileName, version->bytes, job->lastModifiedMs + 1000,
                       "Restored " + versionName, SessionUserOf(*owner, request).id);
    Succeed(response, {*store->Get(job->id)});
  }));

  server.AddPost(kMoveJobPath, WithUser(owner, [owner, store](const Request& request, Response& response) {
    const std::optional<StoredJob> job = LiveJob(*store, request.Param("jobIdentifier"), response);
    if (!job) return;
    if (const std::string refusal = StatusRightRefusal(*owner, request.sessionUser, *job, "canMove", "move");
        !refusal.empty())
      return RefuseWithoutRight(response, refusal);
    const std::string parent = request.Param("newParentJobIdentifier");
    if (!parent.empty() && !LiveJob(*store, parent, response)) return;
    if (!job->checkedOutByID.empty() && request.Param("assertMove") != "true") {
      Envelope envelope{false, "Job '" + job->name + "' is checked out by " + job->checkedOutByName + ". Move it?",
                        "", "warningWithPrompt", "", 0};
      return response.SetEnvelope(envelope);
    }
    store->Update(job->id, [&parent](StoredJob& moved) { moved.parentID = parent; });
    Succeed(response, {*store->Get(job->id)});
  }));
}

}  // namespace qzserver
