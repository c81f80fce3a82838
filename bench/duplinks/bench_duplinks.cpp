// Times the matching of a duplicated layout job's link records with the
// links of its document, as the open does it (every managed link indexed by
// link-to ID, path asset ID, original path and promise, each record taking
// the earliest link it matches), against the least any matching could
// cost: a hash map of the links by their link-to ID label, looked up once
// per record. Both read the links' labels from the document; side by side
// in one run, the median of several runs of each:
//   duplicate_relink_vs_index: R      (our time / the hash lookup's; goal <= 2)
//
// Usage: bench_duplinks [records, default 500] [links, default 2000] [runs, default 41]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZDuplicatedLinks.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "URI.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

struct Record {
  PMString assetID;
  PMString linkToID;
};

}  // namespace

int main(int argc, char** argv) {
  const int records = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const int linkCount = argc > 2 ? std::max(records, std::atoi(argv[2])) : 2000;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 41;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-duplinks-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
  int status = 0;
  {
    ScopedHostSession session;
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef doc = documents->NewDoc("Duplicated.indd");
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> manager = InstantiateInterface<ILinkManager>(doc);
    UIDList links(db);
    // Links to files of the old children; a quarter without a link-to ID, so
    // that their records match by asset ID.
    for (int i = 0; i < linkCount; ++i) {
      const std::string job = std::to_string(7000 + i);
      const UID link = manager->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile("/old/" + job + "/file.jpg")),
                                           db->NewUID(kPageItemBoss));
      links.Append(link);
      const UIDRef ref(db, link);
      QZLabels::Write(ref, QZLabelKeys::kJobID, PMString(job.c_str()));
      if (i % 4 != 3) QZLabels::Write(ref, QZLabelKeys::kLinkToID, PMString(("LT" + job).c_str()));
    }
    std::vector<Record> wanted;
    for (int r = 0; r < records; ++r) {
      const int i = static_cast<int>(static_cast<long>(r) * linkCount / records);
      const std::string job = std::to_string(7000 + i);
      wanted.push_back({PMString((job + "/file.jpg").c_str()), PMString(("LT" + job).c_str())});
    }

    std::vector<double> ours;
    std::vector<double> index;
    int oursFound = 0;
    int indexFound = 0;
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
    if (oursFound != records) {
      std::fprintf(stderr, "bench_duplinks: matched %d of %d records\n", oursFound, records);
      status = 1;
    }
    const double ratio = qzbench::Median(ours) / qzbench::Median(index);
    std::printf("%d records against %d links, median of %d runs, seconds: ours %.5f  hash lookup %.5f (%d found)\n",
                records, linkCount, runs, qzbench::Median(ours), qzbench::Median(index), indexFound);
    if (status == 0) std::printf("duplicate_relink_vs_index: %.3f\n", ratio);
    documents->CloseDoc(doc);
  }
  CloseModelLog();
  std::error_code error;
  fs::remove_all(folder, error);
  return status;
}
