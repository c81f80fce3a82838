// Times what the user waits for when a checked-out job's working file opens:
// the host's open (IDocumentCommands::Open) with the model's document
// responder verifying it (the backup copy to the cache folder, the labels,
// the job's record, the document filter, the save) and the commands it
// queued, against "cp" of the same file, the least any open with a backup
// copy could cost. Both on the wall clock, cp with its process start-up,
// side by side in one run for each size. Prints the median of several runs
// of each, per size
//   verifyopen_vs_cp_<N>MiB: R
// and last, the worst of them,
//   verifyopen_vs_cp: R      (our time / cp's time; goal <= 1.3)
// That cp writes a name emptied before its clock starts. The open cannot:
// its save replaces the working file by a rename, and a file system that
// guards against a crash leaving an empty file in place of one replaced
// (ext4) starts writing the new file out at once, on the open's clock. So
// cp also runs once more onto the copy it made, replacing it as the open
// does (ext4 writes out a file truncated and written again when it closes):
//   verifyopen_vs_cp_replacing_<N>MiB: R
//   verifyopen_vs_cp_replacing: R (the worst; same goal)
//
// Every clock starts with the files written before it on the disk (Settle).
//
// Usage: bench_verifyopen [runs, default 5] [size in MiB]...  (default 1 100)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "HostDocumentFile.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IIDXMLDOMNode.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "JobStore.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"
#include "UtilsBoss.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::Quoted;

// Words drawn at random, as a story holds them.
PMString Text(std::mt19937& random, size_t bytes) {
  std::string text;
  text.reserve(bytes + 16);
  while (text.size() < bytes) {
    const int length = 2 + static_cast<int>(random() % 9);
    for (int c = 0; c < length; ++c) text += static_cast<char>('a' + random() % 26);
    text += random() % 12 == 0 ? ".\n" : " ";
  }
  text.resize(bytes);
  return PMString(text.c_str());
}

// A layout holding `bytes` of text in stories of 64 KiB, as a long
// publication's layout holds many stories, written in the host's document
// format.
bool WriteLayout(const fs::path& path, size_t bytes) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc(PMString(path.filename().c_str()));
  IDataBase* db = doc.GetDataBase();
  std::mt19937 random(20261212);
  constexpr size_t kStoryBytes = 64u << 10;
  for (size_t written = 0; written < bytes; written += kStoryBytes) {
    const UID story = db->NewUID(kStoryBoss);
    if (InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(UIDRef(db, story)))
      text->SetText(Text(random, std::min(kStoryBytes, bytes - written)));
  }
  fs::create_directories(path.parent_path());
  const bool written = HostDocumentFile::Write(doc, IDFile(PMString(path.c_str()))) == kSuccess;
  documents->CloseDoc(doc);
  return written;
}

// Waits until the file's bytes are on the disk. Each side's clock starts on
// a quiet disk: a file this program wrote just before, still being written
// back by the kernel, would hold up whichever side's writes come next (the
// open's save, cp's close of a replaced file) by how far the disk is behind.
// A user's layout opened after its check-out has long been on the disk.
bool Settle(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool settled = ::fdatasync(fd) == 0;
  return ::close(fd) == 0 && settled;
}

qzserver::StoredJob Job(const std::string& id) {
  qzserver::StoredJob job;
  job.id = id;
  job.name = "Layout " + id;
  job.statusID = job.statusName = "OPEN";
  job.checkedOutByID = "1";
  job.checkedOutByName = "Demo User";
  return job;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<size_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1, 100};

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-verifyopen-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  qzserver::StandInServer server(options);
  server.Start();

  int status = 0;
  double worst = 0;
  double worstReplacing = 0;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    if (!utils || !prefs || !model || !docs || !commands || !documents) {
      std::fprintf(stderr, "bench_verifyopen: no model services\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_verifyopen: login failed\n");
      return 1;
    }

    for (size_t mebibytes : sizes) {
      // The job, held by the user, known to the server and the jobs model.
      const std::string id = "V" + std::to_string(mebibytes);
      const std::string name = id + ".indd";
      server.Jobs().Put(Job(id));
      server.Jobs().AddRevision(id, name, "x", 1767225600000LL);
      const std::string reply = "<ServerResponse><success>true</success><resultList>" +
                                qzserver::JobStore::JobXml(*server.Jobs().Get(id)) + "</resultList></ServerResponse>";
      model->Create(PMString(reply.c_str()));
      const PMString localFile = model->GetLocalFile(PMString(id.c_str()));
      const fs::path work = localFile.GetUTF8String();
      if (work.empty()) {
        std::fprintf(stderr, "bench_verifyopen: the jobs model has no file for %s\n", id.c_str());
        status = 1;
        break;
      }
      const fs::path original = folder / ("original-" + name);
      if (!WriteLayout(original, mebibytes << 20) || !Settle(original)) {
        std::fprintf(stderr, "bench_verifyopen: could not write %s\n", original.c_str());
        status = 1;
        break;
      }
      const fs::path cache = docs->GetCacheFile(IDFile(PMString(work.c_str()))).GetUTF8String();
      const fs::path cpTarget = folder / ("cp-" + name);

      std::vector<double> ours, cp, cpReplacing;
      for (int run = 0; run < runs && status == 0; ++run) {
        fs::copy_file(original, work, fs::copy_options::overwrite_existing);
        fs::remove(cache);
        fs::remove(cpTarget);
        if (!Settle(work)) {
          std::fprintf(stderr, "bench_verifyopen: could not write %s to the disk\n", work.c_str());
          status = 1;
          break;
        }
        // Opened by its check-out: the model's record, no check of the
        // check-out state to ask a user about.
        utils->AddJobToCheckoutProcess(PMString(id.c_str()));

        const auto start = std::chrono::steady_clock::now();
        UIDRef doc = kInvalidUIDRef;
        const ErrorCode opened = commands->Open(&doc, IDFile(PMString(work.c_str())), K2::kFullUI,
                                                IDocumentCommands::kOpenDefault, IDocumentCommands::kDontLock, kTrue, 0);
        CmdUtils::ProcessScheduledCmds();
        const double ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool verified = opened == kSuccess && doc.GetDataBase() && fs::exists(cache) &&
                              fs::file_size(cache) == fs::file_size(work) &&
                              docs->GetLabel(doc, "CheckoutStateIgnored") == PMString("false") &&
                              !doc.GetDataBase()->IsModified();
        if (doc.GetDataBase()) documents->CloseDoc(doc);
        if (!verified) {
          std::fprintf(stderr, "bench_verifyopen: the open of %s was not verified (error %d)\n", work.c_str(),
                       static_cast<int>(opened));
          status = 1;
          break;
        }

        // Onto an emptied name, then onto that copy. The open's save is on
        // the disk first, as the setup's copy was before the open's clock.
        // The first cp's copy is not: the open replaces a file whose blocks
        // stay held by its backup and the open document until it closes, so
        // it frees none on its clock, and the second cp should not either.
        const std::string command = "cp " + Quoted(original.string()) + " " + Quoted(cpTarget.string());
        double cpSeconds[2] = {0, 0};
        if (!Settle(work)) status = 1;
        for (int i = 0; i < 2 && status == 0; ++i) {
          const auto cpStart = std::chrono::steady_clock::now();
          const int cpStatus = std::system(command.c_str());
          cpSeconds[i] = std::chrono::duration<double>(std::chrono::steady_clock::now() - cpStart).count();
          if (cpStatus != 0) status = 1;
        }
        if (status != 0) {
          std::fprintf(stderr, "bench_verifyopen: cp failed, or a file did not reach the disk\n");
          break;
        }
        ours.push_back(ourSeconds);
        cp.push_back(cpSeconds[0]);
        cpReplacing.push_back(cpSeconds[1]);
      }
      if (status != 0) break;
      const double ratio = Median(ours) / Median(cp);
      const double ratioReplacing = Median(ours) / Median(cpReplacing);
      worst = std::max(worst, ratio);
      worstReplacing = std::max(worstReplacing, ratioReplacing);
      std::printf("open and verify %zu MiB (%ju bytes), median of %d runs, seconds: ours %.4f  cp %.4f  "
                  "cp replacing %.4f\n",
                  mebibytes, static_cast<uintmax_t>(fs::file_size(original)), runs, Median(ours), Median(cp),
                  Median(cpReplacing));
      std::printf("verifyopen_vs_cp_%zuMiB: %.3f\n", mebibytes, ratio);
      std::printf("verifyopen_vs_cp_replacing_%zuMiB: %.3f\n", mebibytes, ratioReplacing);
    }
    if (status == 0) {
      std::printf("verifyopen_vs_cp_replacing: %.3f\n", worstReplacing);
      std::printf("verifyopen_vs_cp: %.3f\n", worst);
    }
  }
  CloseModelLog();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
