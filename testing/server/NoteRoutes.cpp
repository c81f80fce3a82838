#include "NoteRoutes.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

namespace {

struct Note {
  std::string id;
  std::string author;
  std::string content;
};

struct NoteBook {
  std::mutex mutex;
  std::map<std::string, std::vector<Note>> notesByJob;
  int lastID = 0;
};

std::string JobWithNotes(const std::string& jobID, const std::vector<Note>& notes) {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + XmlEscape(jobID) + "</name><uniqueIdentifier>" +
                    XmlEscape(jobID) + "</uniqueIdentifier><noteList>";
  for (const Note& note : notes)
    xml += "<NoteTO><name>Note</name><uniqueIdentifier>" + XmlEscape(note.id) + "</uniqueIdentifier><authorUsername>" +
           XmlEscape(note.author) + "</authorUsername><content>" + XmlEscape(note.content) + "</content></NoteTO>";
  return xml + "</noteList></modelObjectTO>";
}

void Answer(Response& response, const std::string& jobID, const std::vector<Note>& notes) {
  Envelope envelope;
  envelope.resultList = JobWithNotes(jobID, notes);
  response.SetEnvelope(envelope);
}

}  // namespace

void InstallNoteRoutes(StandInServer& server) {
  auto book = std::make_shared<NoteBook>();
  server.AddPost(kAddNotePath, [book](const Request& request, Response& response) {
    const std::string jobID = request.Param("jobIdentifier");
    const std::string content = request.Param("noteContents");
    if (jobID.empty() || content.empty()) {
      response.body = ErrorEnvelopeXml(400, "jobIdentifier and noteContents are required");
      return;
    }
    std::lock_guard<std::mutex> lock(book->mutex);
    auto& notes = book->notesByJob[jobID];
    notes.push_back({"N" + std::to_string(++book->lastID), request.sessionUser, content});
    Answer(response, jobID, notes);
  });
  server.AddPost(kRemoveNotePath, [book](const Request& request, Response& response) {
    const std::string noteID = request.Param("noteIdentifier");
    std::lock_guard<std::mutex> lock(book->mutex);
    for (auto& [jobID, notes] : book->notesByJob) {
      for (auto note = notes.begin(); note != notes.end(); ++note) {
        if (note->id != noteID) continue;
        notes.erase(note);
        Answer(response, jobID, notes);
        return;
      }
    }
    response.body = ErrorEnvelopeXml(404, "No note " + noteID);
  });
}

}  // namespace qzserver
