// The memory a large note takes as it is added to a job: the jobs
// controller's road (its log line, the job record's request, the transport,
// the server's reply with the job and its notes, the notes taken over and
// the broadcast to the jobs panels), against the stand-in server, which runs
// in the parent process so that its own copies are not counted.
//
// The child measures the peak resident growth from before the note exists
// (the note the user typed, held as the client holds text, is counted) over
// the note's own size as the client holds it (two bytes a character), in a
// process of its own so that no memory freed by earlier work is reused.
//
// Prints the figures and
//   note_50mb_peak_rss_vs_note: R   (goal <= 4)
//
// Usage: bench_notes [MB, default 50]
//        bench_notes --rss-note SERVER_URL CHARACTERS  (the measurement alone:
//                    peak / note, peak MB, note MB, notes the job holds)
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
#include "NoteRoutes.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

#include "BenchMemory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kJobID = "J-NOTE";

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

int MeasureNote(const std::string& url, size_t characters) {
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
  model->Create(PMString(std::string("<ServerResponse><success>true</success><resultList><modelObjectTO><name>Cover"
                                     "</name><uniqueIdentifier>") +
                         kJobID + "</uniqueIdentifier></modelObjectTO></resultList></ServerResponse>"));
  // The road's one-time set-up (the parser, the connection) is no part of
  // the growth.
  controller->AddNoteToJob(PMString("warm"), PMString(kJobID));
  CmdUtils::ProcessScheduledCmds();
  malloc_trim(0);
  if (!qzbench::ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  const long before = qzbench::StatusKiB("VmRSS:");
  long peak = 0;
  size_t notes = 0;
  {
    const PMString note = NoteText(characters);
    const PMString reply = controller->AddNoteToJob(note, PMString(kJobID));
    CmdUtils::ProcessScheduledCmds();
    peak = qzbench::StatusKiB("VmHWM:");
    // Checked once the peak is read: the check copies the note.
    if (const CQZJobTO* job = model->PeekJob(PMString(kJobID))) {
      for (const CQZNoteTO& kept : job->GetNoteTOList())
        if (kept.GetNoteContent() == note) ++notes;
    }
  }
  const double noteBytes = 2.0 * static_cast<double>(characters);
  const double peakBytes = static_cast<double>(peak - before) * 1024.0;
  std::printf("%.3f %.1f %.1f %zu\n", peakBytes / noteBytes, peakBytes / 1048576.0, noteBytes / 1048576.0, notes);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder = fs::temp_directory_path() / ("qz-bench-notes-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  int status = 0;
  if (argc == 4 && std::string(argv[1]) == "--rss-note") {
    {
      ScopedHostSession session;
      status = MeasureNote(argv[2], std::strtoul(argv[3], nullptr, 10));
    }
    CloseModelLog();
    fs::remove_all(folder);
    return status;
  }
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
  // A note of that many bytes as the client holds it.
  const size_t characters = (megabytes << 20) / 2;
  qzserver::StandInServer::Options options;
  options.threads = 2;
  options.maxBodyBytes = characters * 4 + (16u << 20);
  qzserver::StandInServer server(options);
  server.Start();
  qzserver::StoredJob job;
  job.id = kJobID;
  job.name = "Cover";
  server.Jobs().Put(job);
  const std::vector<double> figures =
      qzbench::FiguresOfChild({argv[0], "--rss-note", server.BaseURL(), std::to_string(characters)});
  server.Stop();
  fs::remove_all(folder);
  if (figures.size() < 4 || figures[0] < 0 || figures[3] != 1) {
    std::fprintf(stderr, "bench_notes: the note did not arrive whole or no figure was measured\n");
    return 1;
  }
  std::printf("note of %.1f MB: peak growth %.1f MB\n", figures[2], figures[1]);
  std::printf("note_50mb_peak_rss_vs_note: %.3f\n", figures[0]);
  return 0;
}
