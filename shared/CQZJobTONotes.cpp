// A job's notes, its links to other jobs and the authoring tool's page: the
// requests that change them on the server and the broadcast that tells the
// jobs panels. The note requests go on the road of the writes (QZWriteRoad):
// a lost reply is read back from the job's record, and what could not be
// made or told comes back as an error reply in plain words; a link's
// failure is thrown, in the road's words, for its caller to handle.
#include "CQZJobTO.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "CQZJobListReader.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "HostClock.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QZMID.h"
#include "QZServices.h"
#include "IQZJobsController.h"
#include "QZWorkspaceData.h"
#include "QZWriteRoad.h"

namespace {

const char kCQZJobTONotesClassName[] = "CQZJobTO";
// How long the browser is given to use a one-time token before the caller
// goes on (and, with it, may log out or store a new token).
constexpr int64 kTokenHandOverMs = 5000;
// The longest stretch of it without a turn of the main loop.
constexpr int64 kTokenHandOverStepMs = 50;
// The fields after the note and the transport's correlation stamp.
constexpr size_t kFormRoomAfterNote = 256;

using QZServices::Utils;

// Blank as trimming a text takes it (PMString::StripWhiteSpace).
bool IsTrimmedUnit(char16_t unit) {
  PMString one(std::u16string(1, unit));
  one.StripWhiteSpace(PMString::kStripBoth);
  return one.IsEmpty();
}

// A reply's envelope as the server writes one: its fields, no list.
PMString ReplyEnvelope(const CQZJobListReply& read) {
  PMString envelope("<ServerResponse>");
  envelope.Append(CQZMXmlUtils::CreateNode("success", read.success));
  envelope.Append(CQZMXmlUtils::CreateNode("message", read.message));
  if (!read.warning.IsEmpty()) envelope.Append(CQZMXmlUtils::CreateNode("warning", read.warning));
  if (!read.errCode.IsEmpty()) envelope.Append(CQZMXmlUtils::CreateNode("errCode", read.errCode));
  envelope.Append("</ServerResponse>");
  return envelope;
}

}  // namespace

void CQZJobTO::CreateNewNote(const PMString& text) {
  if (text.IsEmpty()) return;
  CQZNoteTO note;
  note.SetNoteContent(text);
  MD().fNoteList.push_back(note);
}

void CQZJobTO::ClearNotes() { MD().fNoteList.clear(); }

PMString CQZJobTO::AddNoteToJob(const PMString& text, const PMString& jobID) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return PMString();
  utils->Log("INFO", kCQZJobTONotesClassName, "AddNoteToJob", PMString());
  // The form is written as the bytes it is sent as: a note may be
  // megabytes, and each copy of it as a text takes twice its bytes.
  // The note is trimmed and rid of what no XML may hold a piece at a time,
  // as it is encoded: a copy of it whole, two bytes a character, and the
  // stripped copy beside it would be held at once, more than the form.
  const std::u16string& units = text.GetUTF16();
  size_t begin = 0, end = units.size();
  while (begin < end && IsTrimmedUnit(units[begin])) ++begin;
  while (end > begin && IsTrimmedUnit(units[end - 1])) --end;
  if (begin == end) return PMString();
  std::string body("jobIdentifier=");
  FileUtils::AppendURLEncoded(body, jobID);
  // Room as well for what follows the note and for the correlation stamp
  // the transport adds: a form of megabytes grown by a few bytes more than
  // its room is copied whole into room twice its size.
  body.reserve(body.size() + FileUtils::URLEncodedSizeBound(text) + kFormRoomAfterNote);
  body.append("&noteContents=");
  constexpr size_t kPiece = 1 << 16;
  for (size_t at = begin; at < end;) {
    size_t count = std::min(kPiece, end - at);
    // Never between the two halves of a character beyond the first plane:
    // each half alone is no character and would be dropped.
    const char16_t last = units[at + count - 1];
    if (at + count < end && last >= 0xD800 && last <= 0xDBFF) --count;
    FileUtils::AppendURLEncoded(body, utils->StripInvalidXMLCharacters(PMString(units.substr(at, count))));
    at += count;
  }
  body.append("&filterLinks=false");
  // Made when the server's record holds one more note of this text than
  // this record did. The text is known by its hash: a copy of a note of
  // megabytes is not held beside the form while it is on its way.
  const size_t textHash = std::hash<std::u16string_view>()(std::u16string_view(units).substr(begin, end - begin));
  const auto count = [textHash](const CQZJobTO& job) {
    size_t found = 0;
    for (const CQZNoteTO& note : job.GetNoteTOList())
      found += std::hash<std::u16string_view>()(std::u16string_view(note.GetNoteContent().GetUTF16())) == textHash;
    return found;
  };
  const size_t before = count(*this);
  return PostNoteRequest("/home/rest/job/addNote.xml", std::move(body),
                         [count, before](const CQZJobTO& held) { return count(held) > before; });
}

PMString CQZJobTO::RemoveNoteFromJob(const PMString& noteID) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return PMString();
  utils->Log("INFO", kCQZJobTONotesClassName, "RemoveNoteFromJob", PMString());
  std::string body("noteIdentifier=");
  FileUtils::AppendURLEncoded(body, noteID);
  body.append("&filterLinks=false");
  return PostNoteRequest("/home/rest/job/removeNote.xml", std::move(body), [noteID](const CQZJobTO& held) {
    const K2Vector<CQZNoteTO>& notes = held.GetNoteTOList();
    return std::none_of(notes.begin(), notes.end(), [&](const CQZNoteTO& note) { return note.GetNoteID() == noteID; });
  });
}

// The reply of a note request holds the job with every note it keeps, one
// of them maybe megabytes long: it is read once, a job element at a time,
// and never held as a text beside the notes it gives. The reading takes the
// reply's bytes and gives their memory back as it passes them, so the
// reply, the parser's text of the long note and the note as a text are
// never all held at once.
PMString CQZJobTO::PostNoteRequest(const char* path, std::string body,
                                   const std::function<bool(const CQZJobTO&)>& madeIn) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  const PMString base = utils->GetBaseURL();
  const QZWrites::WriteSpec* spec = QZWrites::FindByPath(path);
  // On the road of the writes: a reply lost after the server took the
  // change is read back from the job's record, whose notes become ours.
  K2Vector<CQZJobTO> held;
  const PMString jobID = GetJobID();
  const QZWriteRoad::Look look = [&]() {
    InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    if (!controller) return QZWriteRoad::Found::kCannotTell;
    try {
      held = controller->GetJobDetails(K2Vector<PMString>{jobID});
    } catch (const std::exception&) {
      return QZWriteRoad::Found::kCannotTell;
    }
    if (held.empty()) return QZWriteRoad::Found::kCannotTell;
    return madeIn(held.front()) ? QZWriteRoad::Found::kMade : QZWriteRoad::Found::kNotMade;
  };
  QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      spec ? spec->write : QZWrites::Write::kAddNote,
      [&] { return facade->PostFormReply(base, PMString(path), std::move(body)); }, look);
  if (!outcome.Replied() && !outcome.reply.Refused()) {
    // The server's record read back: its notes are ours, as its reply's
    // would have been.
    if (outcome.Made()) {
      TakeServerNotes(held);
      return PMString("<ServerResponse><success>true</success></ServerResponse>");
    }
    return utils->GetErrorResponse(outcome.words, outcome.reply.code > 0 ? outcome.reply.code : kQZMTransportFailedErrorCode);
  }
  std::string reply = std::move(outcome.reply.text);
  // What is no XML (none, or a JSON refusal) is the caller's as it came.
  if (reply.empty() || reply.front() != '<') return PMString(reply);
  CQZJobListReply read = CQZJobListReader::ReadTaking(std::move(reply));
  // A reply broken off or otherwise unreadable is a refusal with what it
  // said before the fault; its bytes are gone with the reading.
  if (!read.parsed) read.success = PMString("false");
  if (read.IsSuccess()) TakeServerNotes(read.jobs);
  // The caller is answered the reply's envelope (what it says of the
  // request), not the job it holds, whose notes are taken over already: a
  // note of megabytes made a text again, two bytes a character, beside the
  // notes taken over, and read again by the caller's check of success,
  // would be held twice more at the peak.
  read.jobs.clear();
  return ReplyEnvelope(read);
}

// The reply's first job is this job as the server now holds it: its notes
// become ours, and the broadcast carries this record in its place. A reply
// without jobs leaves the notes as they are and tells nobody.
void CQZJobTO::HandleNoteBroadcast(int32, const PMString& reply) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  K2Vector<CQZJobTO> jobs = utils->BuildJobTOArray(reply);
  TakeServerNotes(jobs);
}

void CQZJobTO::TakeServerNotes(K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || jobs.empty()) return;
  MD().fNoteList = jobs.front().GetNoteTOList();
  jobs.front() = CQZJobTO(this);
  utils->Broadcast(kQZMNotesChangedMsg, jobs);
}

PMString CQZJobTO::AddLinkToJob(const PMString& linkedJobID, const PMString& clientData) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return PMString();
  utils->Log("INFO", kCQZJobTONotesClassName, "AddLinkToJob", PMString());
  PMString query("jobIdentifier=");
  query.Append(FileUtils::PMStringToURL(GetJobID()));
  query.Append("&linkToIdentifier=");
  query.Append(FileUtils::PMStringToURL(linkedJobID));
  query.Append("&linkKind=4&clientData=");
  query.Append(FileUtils::PMStringToURL(clientData));
  query.Append("&filterLinks=false");
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) return PMString();
  const PMString base = utils->GetBaseURL();
  // On the road of the writes: a reply lost after the server took the link
  // is read back from this job's record (a link to the job with the same
  // client data), whose reply then stands for the lost one.
  PMString heldReply;
  const PMString jobID = GetJobID();
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kAddLink,
      [&] { return facade->ServletReply(base, "/home/rest/job/addLink.xml", query, IQZServerFacade::kMethodPost); },
      [&] {
        try {
          PMString ask("jobIdentifier=");
          ask.Append(FileUtils::PMStringToURL(jobID));
          ask.Append("&filterLinks=false");
          heldReply = PMString(facade->CallServlet(base, "/home/rest/job/details.xml", ask, IQZServerFacade::kMethodGet));
        } catch (const std::exception&) {
          return QZWriteRoad::Found::kCannotTell;
        }
        const K2Vector<CQZJobTO> held = utils->BuildJobTOArray(heldReply);
        if (held.empty()) return QZWriteRoad::Found::kCannotTell;
        for (const CQZLinkTO& link : held.front().GetJobLinkTOs(linkedJobID))
          if (link.GetClientData() == clientData) return QZWriteRoad::Found::kMade;
        return QZWriteRoad::Found::kNotMade;
      });
  if (outcome.Replied() || outcome.reply.Refused()) {
    // A refusal at an error status reaches the caller thrown, as it did.
    if (outcome.reply.thrown) {
      QZServerReply refusal = outcome.reply;
      (void)std::move(refusal).Answer();
    }
    return PMString(outcome.reply.text);
  }
  if (outcome.Made()) return heldReply;
  // Its caller hears a failure thrown, as an exchange's always was, in the
  // road's words (its code and words as data too).
  QZWriteRoad::ThrowFailure(outcome);
}

void CQZJobTO::BuildAndOpenVornithURL(const PMString& layout, const PMString& component) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  const PMString token = utils->GetStoredToken();
  // Values are URL-encoded: a layout or component name with "&" or "#"
  // must not cut the address or add parameters of its own.
  PMString url = utils->CreateSecureURL(utils->GetBaseURL());
  url.Append("/home/redirectToVornith.html?clientType=");
  url.Append(FileUtils::PMStringToURL(utils->GetClientType()));
  url.Append("&layout=");
  url.Append(FileUtils::PMStringToURL(layout));
  if (!component.IsEmpty()) {
    url.Append("&component=");
    url.Append(FileUtils::PMStringToURL(component));
  }
  if (!token.IsEmpty()) {
    url.Append("&shot=");
    url.Append(FileUtils::PMStringToURL(token));
    utils->StoreToken(PMString());
  }
  url.SetTranslatable(kFalse);
  utils->OpenURL(url);
  if (token.IsEmpty()) return;
  // The browser takes the token over meanwhile: a wait with the main loop
  // turning for its wait-safe work (the windows painted, the user's cancel
  // heard), not a sleep that froze the window for the whole hand-over.
  HostMainLoop::Wait wait(HostMainLoop::Wait::OnTaskThread::kMainThreadTurns);
  const int64 until = HostClock::NowMs() + kTokenHandOverMs;
  for (int64 left = kTokenHandOverMs; left > 0; left = until - HostClock::NowMs()) {
    if (wait.Turns() && wait.Cancelled()) return;
    const int64 step = std::min<int64>(left, kTokenHandOverStepMs);
    // On the real clock a turn sleeps until wait-safe work comes or the
    // step is over; the virtual clock moves only by the step.
    if (wait.Turns() && !HostClock::IsVirtual()) {
      wait.Turn(step);
    } else {
      wait.Turn(0);
      HostClock::Sleep(step);
    }
  }
  wait.Turn(0);
}
