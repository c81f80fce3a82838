#pragma once
// Routes that change the job tree, on the server's job store:
//
// GET  kAssignmentDataPath with "jobIdentifierList" (IDs joined by ","): the
//      groups and users the jobs can go to: the groups of users.xml and the
//      server's users (users.xml and the world's people) of the session's
//      tenant, each by its ID and display name.
// POST kAssignPath with "jobIdentifier" (joined by ","), an optional
//      "assignee" (the ID of one of those users or groups), "notifyAssignee"
//      and an optional "note": every job goes to the assignee, keeping its ID
//      and name (without one each keeps its own), or none does when a job is
//      unknown or deleted or the assignee is no user or group of the server
//      (or a user or group of another tenant), and none for want of a right
//      when the session's rights in a job's status do not allow a new
//      assignee ("canChangeAssignment"; the permission error, as
//      JobStateRoutes.h).
//      The note joins each job's notes, by the assigning user and dated now
//      (NoteRoutes.h), so a state file keeps it.
// POST kRenameWorkingFilePath with "jobIdentifier" and "fileName": the
//      current working file takes the name; a job without one is refused.
// POST kDuplicateJobPath with "jobIdentifier", an optional
//      "newParentIdentifer", "children" and "assertDuplicate": a new job
//      of the next free ID (JobStore::FreeID) named "Copy of <name>" with
//      the same files (the child jobs' copies keep their names); an unknown
//      or deleted job or parent is refused, and so, with the permission
//      error, is a job whose status the session's rights do not let it
//      duplicate ("canDuplicate"). A copy is placed in no layout until one
//      links it; a copied layout places what the original places (jobs the
//      server no longer has left out), and with "children" its placements of
//      copied jobs go to their copies and it is marked "relinkChildren" (its
//      file still names the originals), until a check-in sends
//      "clearRelinkChildrenFlag" "true" (CheckinRoutes.h).
// POST kMoveJobPath with "assertMove", "jobIdentifier" and
//      "newParentJobIdentifier" ("" for the root): a job somebody holds is
//      moved only with "assertMove" "true"; without it the reply fails with
//      the query context "warningWithPrompt". The parent is kept (ParentOf).
//      A job whose status the session's rights do not let it move
//      ("canMove") is refused with the permission error.
// POST kRestoreVersionPath with "jobIdentifier" and "versionName" (its
//      leading number names a revision): the revision's file becomes a new
//      current revision, the restoring user's; an unknown version is refused,
//      and so, with the permission error, is a job whose status the
//      session's rights do not let it restore ("canRestoreVersion").
#include <optional>
#include <string>

namespace qzserver {

class StandInServer;

constexpr const char* kAssignmentDataPath = "/home/rest/job/assignmentData.xml";
constexpr const char* kAssignPath = "/home/rest/job/assignAndAddNote.xml";
constexpr const char* kRenameWorkingFilePath = "/home/rest/job/renameWorkingFile.xml";
constexpr const char* kDuplicateJobPath = "/home/rest/job/duplicateJob.xml";
constexpr const char* kMoveJobPath = "/home/rest/job/moveJob.xml";
constexpr const char* kRestoreVersionPath = "/home/rest/job/restoreToVersion.xml";

// The user or group of the server whose ID is `id`: its ID and name, the
// assignee a job record keeps; nothing for an ID the server does not know or
// for a user or group not of `tenant` (any for "").
struct Assignee {
  std::string id;
  std::string name;
};
std::optional<Assignee> FindAssignee(const StandInServer& server, const std::string& id, const std::string& tenant);

void InstallJobTreeRoutes(StandInServer& server);

// The text of the job's newest note (an assignment's note is added as one);
// "" for a job without notes.
std::string AssignmentNote(const StandInServer& server, const std::string& jobID);
std::string ParentOf(const StandInServer& server, const std::string& jobID);

}  // namespace qzserver
