// The memory a large note takes on each road it travels, against the
// stand-in server, which runs in the parent process so that its own copies
// are not counted:
//   - added to a job: the jobs controller's road (its log line, the job
//     record's request, the transport, the server's reply with the job and
//     its notes, the notes taken over and the broadcast to the jobs panels);
//   - sent with an assignment: the jobs controller's (the assign dialog's)
//     and the jobs model's (a new job's), each with the server's reply,
//     which holds the assigned job with the note;
//   - sent with a check-in: the job record's check-in form (multipart);
//   - kept while another note of its job is removed: the server's reply
//     holds the job with the long note, which the job takes over again.
//
// The note is 50 MB as the server's reply carries it (UTF-8, "&" escaped):
// some 49 million characters, about 100 MB as the client holds text.
//
// Each child measures, in a process of its own so that no memory freed by
// earlier work is reused, the peak resident growth
//   - from before the note exists (the note the user typed, held as the
//     client holds text, is counted; for the removal, from before the
//     removal, the job holding the note already) over the note's own size
//     as the client holds it (two bytes a character): the "_vs_note" rows;
//   - of the road alone, as the user's process meets it (the note typed is
//     held before the road starts: request, receive, parse, model), over
//     the note's bytes as the reply carries them: the "_road_..._vs_reply"
//     rows, for the roads whose reply holds the note (not the check-in's).
//
// Prints the figures and, each goal <= 4,
//   note_50mb_peak_rss_vs_note: R
//   assign_note_50mb_peak_rss_vs_note: R
//   new_job_assign_note_50mb_peak_rss_vs_note: R
//   checkin_note_50mb_peak_rss_vs_note: R
//   remove_note_beside_50mb_peak_rss_vs_note: R
//   note_50mb_road_peak_rss_vs_reply: R
//   assign_note_50mb_road_peak_rss_vs_reply: R
//   new_job_assign_note_50mb_road_peak_rss_vs_reply: R
//   remove_note_beside_50mb_road_peak_rss_vs_reply: R
//
// Usage: bench_notes [MB, default 50]
//        bench_notes --rss-ROAD SERVER_URL CHARACTERS  (the measurement alone,
//                    ROAD one of note, assign, new-job-assign, checkin,
//                    remove: peak / note, peak MB, note MB, 1 when the road
//                    did what it is for, the road's peak / the note's
//                    bytes in the reply)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "JobStore.h"
#include "ModelLog.h"
#include "JobTreeRoutes.h"
#include "NoteRoutes.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

#include "BenchMemory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kJobID = "J-NOTE";
// The check-in's warm-up goes to a job of its own: a check-in changes its
// job on the server, and the one measured must find it as the client read it.
constexpr const char* kWarmJobID = "J-WARM";
// A group the stand-in assigns to.
constexpr const char* kAssignee = "G-1";
// The stored jobs' time of their last change, which a check-in's job XML
// must not be older than.
constexpr const char* kLastModified = "1767225600000";

// Text as a note is written: words, spaces, now and then a sign that the
// form's encoding escapes, and a letter outside ASCII.
PMString NoteText(size_t characters) {
  static const char16_t kPiece[] = u"Tighten the crop of picture 12 & check the caption: 5% + more, caf\u00e9 ";
  const std::u16string piece(kPiece);
  std::u16string text;
  text.reserve(characters);
  while (text.size() < characters) text.append(piece, 0, std::min(piece.size(), characters - text.size()));
  return PMString(std::move(text));
}

// The roads measured, each by its mode's name, its row and what it does.
enum class Road { kAdd, kAssign, kNewJobAssign, kCheckIn, kRemove };

struct RoadRow {
  Road road;
  const char* mode;
  const char* row;
  // The row of the road alone over the reply's bytes; null where the reply
  // does not carry the note.
  const char* replyRow;
};

constexpr RoadRow kRoads[] = {
    {Road::kAdd, "--rss-note", "note_50mb_peak_rss_vs_note", "note_50mb_road_peak_rss_vs_reply"},
    {Road::kAssign, "--rss-assign", "assign_note_50mb_peak_rss_vs_note", "assign_note_50mb_road_peak_rss_vs_reply"},
    {Road::kNewJobAssign, "--rss-new-job-assign", "new_job_assign_note_50mb_peak_rss_vs_note",
     "new_job_assign_note_50mb_road_peak_rss_vs_reply"},
    {Road::kCheckIn, "--rss-checkin", "checkin_note_50mb_peak_rss_vs_note", nullptr},
    {Road::kRemove, "--rss-remove", "remove_note_beside_50mb_peak_rss_vs_note",
     "remove_note_beside_50mb_road_peak_rss_vs_reply"},
};

// The bytes of a text as a reply carries it: UTF-8, with "&", "<" and ">"
// escaped.
size_t ReplyBytesOf(const std::string& utf8) {
  size_t bytes = utf8.size();
  for (const char c : utf8) bytes += c == '&' ? 4 : c == '<' || c == '>' ? 3 : 0;
  return bytes;
}

// How many characters a note of `bytes` as the reply carries it has.
size_t CharactersForReplyBytes(size_t bytes) {
  const size_t sample = 1 << 16;
  const double perCharacter =
      static_cast<double>(ReplyBytesOf(NoteText(sample).GetUTF8String())) / static_cast<double>(sample);
  return static_cast<size_t>(static_cast<double>(bytes) / perCharacter);
}

std::string JobElement(const char* id) {
  return std::string("<modelObjectTO><name>Cover</name><uniqueIdentifier>") + id +
         "</uniqueIdentifier><lastModified>" + kLastModified + "</lastModified></modelObjectTO>";
}

// The road's one-time set-up (the parser, the connection, the road's own
// code) is no part of the growth: each road runs once with a short note.
void WarmUp(Road road, IQZJobsController& controller, IQZJobsModel& model) {
  K2Vector<PMString> jobs;
  jobs.push_back(PMString(kJobID));
  switch (road) {
    case Road::kAdd:
    case Road::kRemove:
      // For the removal this also takes the long note over from the reply:
      // the job holds it before the removal, as it would in the panel.
      controller.AddNoteToJob(PMString("warm"), PMString(kJobID));
      break;
    case Road::kAssign:
      controller.AssignJobs(PMString(kAssignee), jobs, kTrue, PMString("warm"));
      break;
    case Road::kNewJobAssign:
      model.AssignAndAddNote(PMString(kJobID), PMString(kAssignee), kTrue, PMString("warm"));
      break;
    case Road::kCheckIn:
      if (const CQZJobTO* job = model.PeekJob(PMString(kWarmJobID))) CQZJobTO(*job).UnifiedCheckin(PMString(), 0, PMString("warm"), -1, kFalse);
      break;
  }
}

// Runs the road with `note`; true when the reply says it was done.
bool Travel(Road road, IQZJobsController& controller, IQZJobsModel& model, const PMString& note) {
  K2Vector<PMString> jobs;
  jobs.push_back(PMString(kJobID));
  switch (road) {
    case Road::kAdd:
      return !controller.AddNoteToJob(note, PMString(kJobID)).IsEmpty();
    case Road::kAssign:
      // A refusal answers the server's message; success answers its warning, here none.
      return controller.AssignJobs(PMString(kAssignee), jobs, kTrue, note).IsEmpty();
    case Road::kNewJobAssign:
      return !model.AssignAndAddNote(PMString(kJobID), PMString(kAssignee), kTrue, note).IsEmpty();
    case Road::kCheckIn: {
      const CQZJobTO* held = model.PeekJob(PMString(kJobID));
      if (!held) return false;
      CQZJobTO job(*held);
      return !job.UnifiedCheckin(PMString(), 0, note, -1, kFalse).IsEmpty();
    }
    case Road::kRemove:
      // The warm-up's note ("N2"; the long one is "N1").
      return !controller.RemoveNoteFromJob(PMString("N2"), PMString(kJobID)).IsEmpty();
  }
  return false;
}

int Measure(Road road, const std::string& url, size_t characters) {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!prefs || !utils) return 1;
  prefs->SetServerURL(PMString(url));
  if (!utils->Login("demo", "demo", "")) {
    std::fprintf(stderr, "bench_notes: login failed\n");
    return 1;
  }
  InterfacePtr<IQZJobsController> controller(
      static_cast<IQZJobsController*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSCONTROLLER)));
  InterfacePtr<IQZJobsModel> model(controller.get(), IID_IQZJOBSMODEL);
  if (!controller || !model) return 1;
  model->Create(PMString("<ServerResponse><success>true</success><resultList>" + JobElement(kJobID) +
                         JobElement(kWarmJobID) + "</resultList></ServerResponse>"));
  WarmUp(road, *controller, *model);
  CmdUtils::ProcessScheduledCmds();
  malloc_trim(0);
  if (!qzbench::ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  const long before = qzbench::StatusKiB("VmRSS:");
  long held = before;
  long peak = 0;
  bool done = false;
  if (road == Road::kRemove) {
    done = Travel(road, *controller, *model, PMString());
    CmdUtils::ProcessScheduledCmds();
    peak = qzbench::StatusKiB("VmHWM:");
    // Checked once the peak is read: the check copies the note.
    const CQZJobTO* job = model->PeekJob(PMString(kJobID));
    done = done && job && job->GetNoteTOList().size() == 1 &&
           job->GetNoteTOList()[0].GetNoteContent() == NoteText(characters);
  } else {
    const PMString note = NoteText(characters);
    held = qzbench::StatusKiB("VmRSS:");
    done = Travel(road, *controller, *model, note);
    CmdUtils::ProcessScheduledCmds();
    peak = qzbench::StatusKiB("VmHWM:");
    if (road == Road::kAdd) {
      // Checked once the peak is read: the check copies the note.
      size_t notes = 0;
      if (const CQZJobTO* job = model->PeekJob(PMString(kJobID)))
        for (const CQZNoteTO& kept : job->GetNoteTOList())
          if (kept.GetNoteContent() == note) ++notes;
      done = notes == 1;
    }
  }
  const double noteBytes = 2.0 * static_cast<double>(characters);
  const double peakBytes = static_cast<double>(peak - before) * 1024.0;
  const double replyBytes = static_cast<double>(ReplyBytesOf(NoteText(characters).GetUTF8String()));
  std::printf("%.3f %.1f %.1f %d %.3f\n", peakBytes / noteBytes, peakBytes / 1048576.0, noteBytes / 1048576.0,
              done ? 1 : 0, static_cast<double>(peak - held) * 1024.0 / replyBytes);
  return 0;
}

// Whether the server holds the note as sent on the road: the assignments'
// as the job's last note, the check-in's as the form's note field.
bool ServerGotTheNote(Road road, qzserver::StandInServer& server, const std::string& note) {
  switch (road) {
    case Road::kAssign:
    case Road::kNewJobAssign: {
      const std::optional<qzserver::StoredJob> job = server.Jobs().Get(kJobID);
      return job && !job->notes.empty() && job->notes.back().content == note;
    }
    case Road::kCheckIn: {
      const std::vector<qzserver::RecordedRequest> requests = server.Requests();
      for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        if (it->path == qzserver::kUnifiedCheckinPath)
          for (const qzserver::FormPart& part : it->parts)
            if (part.name == "note") return part.content == note;
      return false;
    }
    default:
      return true;  // the child checked what its client holds
  }
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-notes-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  if (argc == 4) {
    for (const RoadRow& road : kRoads) {
      if (std::strcmp(argv[1], road.mode) != 0) continue;
      int status = 0;
      {
        ScopedHostSession session;
        status = Measure(road.road, argv[2], std::strtoul(argv[3], nullptr, 10));
      }
      CloseModelLog();
      fs::remove_all(folder);
      return status;
    }
  }
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  // A note of that many bytes as the reply carries it, ending in a letter:
  // blanks at its end would be trimmed from what the server keeps.
  size_t characters = CharactersForReplyBytes(megabytes << 20);
  std::string noteBytes = NoteText(characters).GetUTF8String();
  while (!noteBytes.empty() && noteBytes.back() == ' ') {
    noteBytes.pop_back();
    --characters;
  }
  qzserver::StandInServer::Options options;
  options.threads = 2;
  options.maxBodyBytes = characters * 4 + (16u << 20);
  // Only the last request's body is looked at; the others go.
  options.maxRecordedRequests = 4;
  int status = 0;
  std::vector<std::string> rows, replyRows;
  for (const RoadRow& road : kRoads) {
    // A server of its own for each road: each starts from the same jobs.
    qzserver::StandInServer server(options);
    server.Start();
    for (const char* id : {kJobID, kWarmJobID}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = "Cover";
      job.lastModifiedMs = std::strtoll(kLastModified, nullptr, 10);
      server.Jobs().Put(job);
    }
    if (road.road == Road::kRemove)
      server.Jobs().Update(kJobID, [&noteBytes](qzserver::StoredJob& job) {
        job.notes.push_back(qzserver::StoredNote{"N1", "demo", "1", noteBytes, 1767225600000LL});
      });
    const std::vector<double> figures =
        qzbench::FiguresOfChild({argv[0], road.mode, server.BaseURL(), std::to_string(characters)});
    const bool arrived = ServerGotTheNote(road.road, server, noteBytes);
    server.Stop();
    if (figures.size() < 5 || figures[0] < 0 || figures[3] != 1 || !arrived) {
      std::fprintf(stderr, "bench_notes: %s: %s\n", road.row,
                   figures.size() < 4 || figures[0] < 0 ? "no figure was measured"
                   : !arrived                           ? "the server did not get the note whole"
                                                        : "the client did not do what the road is for");
      status = 1;
      continue;
    }
    std::printf("%s: note of %.1f MB: peak growth %.1f MB\n", road.row, figures[2], figures[1]);
    char row[160];
    std::snprintf(row, sizeof row, "%s: %.3f", road.row, figures[0]);
    rows.push_back(row);
    if (road.replyRow) {
      std::snprintf(row, sizeof row, "%s: %.3f", road.replyRow, figures[4]);
      replyRows.push_back(row);
    }
  }
  fs::remove_all(folder);
  rows.insert(rows.end(), replyRows.begin(), replyRows.end());
  for (const std::string& row : rows) std::printf("%s\n", row.c_str());
  return status;
}
