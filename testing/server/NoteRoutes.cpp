#include "NoteRoutes.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "JobStateRoutes.h"
#include "JobStore.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

// The next free note ID: one past the highest "N<number>" of any job, so a
// server started again from its state file never gives an ID twice.
std::string NextNoteID(const JobStore& store) {
  long highest = 0;
  for (const StoredJob& job : store.All())
    for (const StoredNote& note : job.notes)
      if (note.id.size() > 1 && note.id[0] == 'N') highest = std::max(highest, std::strtol(note.id.c_str() + 1, nullptr, 10));
  return "N" + std::to_string(highest + 1);
}

void Answer(Response& response, const StoredJob& job) {
  Envelope envelope;
  envelope.resultList = JobStore::JobXml(job);
  response.SetEnvelope(envelope);
}

// Whether the request's session user wrote the note: by the author's ID,
// or by user name (letter case aside) for a note that names no author ID.
// The client offers to remove only such notes; the server holds others to
// the same rule. A server that asks for no session checks nothing.
bool WroteIt(const StandInServer& server, const Request& request, const StoredNote& note) {
  if (request.sessionUser.empty()) return true;
  if (!note.authorID.empty()) return note.authorID == SessionUserOf(server, request).id;
  return strcasecmp(note.authorName.c_str(), request.sessionUser.c_str()) == 0;
}

}  // namespace

void AddNoteToJob(StandInServer& server, const std::string& jobID, const std::string& userName,
                  const std::string& content) {
  AddNoteToJob(server, server.Jobs(), jobID, userName, content);
}

void AddNoteToJob(const StandInServer& server, JobStore& store, const std::string& jobID,
                  const std::string& userName, const std::string& content) {
  const UserRecord* user = server.Data().FindUser(userName);
  StoredNote note{NextNoteID(store), userName, user ? user->userID : std::string(), content, JobStore::NowMs()};
  store.Update(jobID, [&note](StoredJob& stored) { stored.notes.push_back(note); });
}

void InstallNoteRoutes(StandInServer& server) {
  StandInServer* owner = &server;
  server.AddPost(kAddNotePath, [owner](const Request& request, Response& response) {
    const std::string jobID = request.Param("jobIdentifier");
    const std::string content = request.Param("noteContents");
    if (jobID.empty() || content.empty()) {
      response.body = ErrorEnvelopeXml(400, "jobIdentifier and noteContents are required");
      return;
    }
    JobStore& store = owner->Jobs();
    const std::optional<StoredJob> job = store.Get(jobID);
    if (!job || job->deleted) {
      response.body = ErrorEnvelopeXml(job ? kErrDeleted : 404, "No such job: " + jobID);
      return;
    }
    AddNoteToJob(*owner, jobID, request.sessionUser, content);
    Answer(response, *store.Get(jobID));
  });
  server.AddPost(kRemoveNotePath, [owner](const Request& request, Response& response) {
    const std::string noteID = request.Param("noteIdentifier");
    JobStore& store = owner->Jobs();
    for (const StoredJob& job : store.All()) {
      // Another tenant's job is none of this session's.
      if (!store.Get(job.id)) continue;
      for (const StoredNote& note : job.notes) {
        if (note.id != noteID) continue;
        if (!WroteIt(*owner, request, note))
          return RefuseWithoutRight(response, "Only " + note.authorName + ", who wrote it, may remove note " + noteID + ".");
        store.Update(job.id, [&noteID](StoredJob& stored) {
          std::vector<StoredNote>& notes = stored.notes;
          notes.erase(std::remove_if(notes.begin(), notes.end(), [&noteID](const StoredNote& n) { return n.id == noteID; }),
                      notes.end());
        });
        Answer(response, *store.Get(job.id));
        return;
      }
    }
    response.body = ErrorEnvelopeXml(404, "No note " + noteID);
  });
}

}  // namespace qzserver
