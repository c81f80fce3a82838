// Times the model's link work against the least it could cost, side by side
// in one run; each measure prints the median of several runs of both and
//   NAME: R      (our time / the reference's time)
//
//   weblinks_vs_stat  resolving 1,000 weblinks as the host does (short name,
//                     data type, read stream opened and closed through the
//                     scheme's handler) against stat and open of the same
//                     files; goal <= 3, with logging at its default level.
//   duplicate_relink_vs_index
//                     matching a duplicated layout job's 500 link records with
//                     the 2,000 links of its document, as the open does it
//                     (every managed link indexed by link-to ID, path asset
//                     ID, original path and promise, each record taking the
//                     earliest link it matches), against the least any
//                     matching could cost: a hash map of the links by their
//                     link-to ID label, looked up once per record; both read
//                     the links' labels from the document; goal <= 2.
//
// A measure is one entry of kMeasures: a name and a function that returns
// the pair of median times.
// Usage: bench_links [runs, default 5] [measure...]  (default: all)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "CJobFileManager.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "ILinkResource.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZDuplicatedLinks.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZServices.h"
#include "URI.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using Clock = std::chrono::steady_clock;

struct Timing {
  double ours = 0;
  double reference = 0;
  bool ok = true;  // the measured work gave the right answer
};

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

Timing WeblinksVsStat(int runs) {
  constexpr int kLinks = 1000;
  const std::string work = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
  std::vector<URI> uris;
  std::vector<std::string> paths;
  for (int i = 0; i < kLinks; ++i) {
    const std::string job = "J" + std::to_string(i);
    fs::create_directories(work + job);
    paths.push_back(work + job + "/photo " + std::to_string(i) + ".jpg");
    std::FILE* file = std::fopen(paths.back().c_str(), "wb");
    std::fputs("image", file);
    std::fclose(file);
    uris.emplace_back("weblink://" + job + "/photo%20" + std::to_string(i) + ".jpg");
  }
  std::vector<double> ours, reference;
  size_t names = 0;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    for (const URI& uri : uris) {
      InterfacePtr<ILinkResourceHandler> handler(LinkResources::QueryHandler(kInvalidUIDRef, uri));
      if (!handler) std::abort();
      names += handler->GetShortResourceName(kInvalidUIDRef, uri, kTrue).CharCount();
      names += handler->GetResourceDataType(kInvalidUIDRef, uri).fFileType != 0;
      InterfacePtr<IPMStream> stream(handler->CreateResourceReadStream(kInvalidUIDRef, uri));
      if (!stream) std::abort();
    }
    ours.push_back(Seconds(start));
    start = Clock::now();
    for (const std::string& path : paths) {
      struct stat info;
      if (::stat(path.c_str(), &info) != 0) std::abort();
      const int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) std::abort();
      ::close(fd);
      names += fs::path(path).filename().string().size();
    }
    reference.push_back(Seconds(start));
  }
  std::printf("resolve %d weblinks (name, type, stream) vs stat+open, median of %d runs, seconds: ours %.4f  "
              "stat %.4f  (%zu)\n",
              kLinks, runs, Median(ours), Median(reference), names);
  return {Median(ours), Median(reference)};
}

Timing DuplicateRelinkVsIndex(int runs) {
  constexpr int kRecords = 500;
  constexpr int kLinks = 2000;
  // Each run takes a millisecond or two: more of them for a steady median.
  runs = std::max(runs, 41);
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc("Duplicated.indd");
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(doc);
  UIDList links(db);
  // Links to files of the old children; a quarter without a link-to ID, so
  // that their records match by asset ID.
  for (int i = 0; i < kLinks; ++i) {
    const std::string job = std::to_string(7000 + i);
    const UID link = manager->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile("/old/" + job + "/file.jpg")),
                                         db->NewUID(kPageItemBoss));
    links.Append(link);
    const UIDRef ref(db, link);
    QZLabels::Write(ref, QZLabelKeys::kJobID, PMString(job.c_str()));
    if (i % 4 != 3) QZLabels::Write(ref, QZLabelKeys::kLinkToID, PMString(("LT" + job).c_str()));
  }
  struct Record {
    PMString assetID;
    PMString linkToID;
  };
  std::vector<Record> wanted;
  for (int r = 0; r < kRecords; ++r) {
    const int i = static_cast<int>(static_cast<long>(r) * kLinks / kRecords);
    const std::string job = std::to_string(7000 + i);
    wanted.push_back({PMString((job + "/file.jpg").c_str()), PMString(("LT" + job).c_str())});
  }

  std::vector<double> ours, index;
  int oursFound = 0, indexFound = 0;
  for (int run = 0; run < runs; ++run) {
    Clock::time_point start = Clock::now();
    QZDuplicatedLinks::LinkMatcher matcher(doc, links);
    oursFound = 0;
    for (const Record& record : wanted) oursFound += matcher.Take(record.assetID, record.linkToID).GetDataBase() ? 1 : 0;
    ours.push_back(Seconds(start));

    start = Clock::now();
    std::unordered_map<std::string, UIDRef> byLinkToID;
    for (int32 i = 0; i < links.Length(); ++i) {
      const PMString linkToID = QZLabels::Read(links.GetRef(i), QZLabelKeys::kLinkToID);
      if (!linkToID.IsEmpty()) byLinkToID.emplace(linkToID.GetUTF8String(), links.GetRef(i));
    }
    indexFound = 0;
    for (const Record& record : wanted) indexFound += byLinkToID.count(record.linkToID.GetUTF8String()) ? 1 : 0;
    index.push_back(Seconds(start));
  }
  documents->CloseDoc(doc);
  if (oursFound != kRecords) {
    std::fprintf(stderr, "bench_links: matched %d of %d records\n", oursFound, kRecords);
    return {0, 0, false};
  }
  std::printf("%d records against %d links, median of %d runs, seconds: ours %.5f  hash lookup %.5f (%d found)\n",
              kRecords, kLinks, runs, Median(ours), Median(index), indexFound);
  return {Median(ours), Median(index)};
}

const struct {
  const char* name;
  std::function<Timing(int)> measure;
} kMeasures[] = {
    {"weblinks_vs_stat", WeblinksVsStat},
    {"duplicate_relink_vs_index", DuplicateRelinkVsIndex},
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> wanted(argv + std::min(argc, 2), argv + argc);

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-links-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  int status = 0;
  {
    ScopedHostSession session;
    for (const auto& m : kMeasures) {
      if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), m.name) == wanted.end()) continue;
      const Timing timing = m.measure(runs);
      if (!timing.ok) {
        status = 1;
        continue;
      }
      std::printf("%s: %.3f\n", m.name, timing.ours / timing.reference);
    }
  }
  CloseModelLog();
  fs::remove_all(folder);
  return status;
}
