#pragma once
// Routes of a job's notes and of the links between jobs. Notes are kept with
// their job in the store (StoredJob::notes, and so in a --state file); each
// note request answers with the job record and the notes it now holds.
#include <string>

namespace qzserver {

class JobStore;

class StandInServer;

constexpr const char* kAddNotePath = "/home/rest/job/addNote.xml";
constexpr const char* kRemoveNotePath = "/home/rest/job/removeNote.xml";
constexpr const char* kAddLinkPath = "/home/rest/job/addLink.xml";

// POST kAddNotePath with "jobIdentifier" and "noteContents": adds a note by
// the session's user, dated now (IDs "N1", "N2", ... in order of creation)
// and answers the job element with its notes. An empty job ID or note, and
// a job the store does not hold or holds deleted, are refused.
// POST kRemoveNotePath with "noteIdentifier": removes the note and answers
// its job with the notes left; an unknown note is refused, and a note the
// session's user did not write with the permission error (JobStateRoutes.h):
// a note is its author's to remove.
// A note added or removed, like an assignment, leaves the job's
// "lastModified" as it was: the note carries its own date and an assignment
// the job's "assigneeLastModified", and a check-in by whoever holds the job
// (its job XML read before the note came) must not be refused as stale.
// kAddLinkPath is served by the job link routes (JobLinkRoutes.h).
void InstallNoteRoutes(StandInServer& server);

// Adds a note by the user of that user name, dated now, to the stored job,
// as kAddNotePath does (the assignment's note goes the same way).
void AddNoteToJob(StandInServer& server, const std::string& jobID, const std::string& userName,
                  const std::string& content);
// The same into `store`, the users read from `server` (a check-in's note,
// attached to its job with the check-in).
void AddNoteToJob(const StandInServer& server, JobStore& store, const std::string& jobID,
                  const std::string& userName, const std::string& content);

}  // namespace qzserver
