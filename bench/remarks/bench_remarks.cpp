// Two costs of the remarks and migration work, each beside the least it
// could cost, side by side in one run:
//
// - the updated-remarks XML a check-in sends (IQZRemarksUtil::GetRemarksXML)
//   for a layout whose pages carry many local changes, against one pass that
//   writes the very same XML into a buffer reserved up front;
// - the scan for old job folders that every login runs
//   (IQZMFolderMigrationUtil::MigrateOldFolders) over a work tree full of
//   current job files, against "find ROOT -maxdepth 1" (process start-up
//   included) of the same root.
//
// Prints the medians of several runs and
//   remarksxml_vs_writer: R    (goal <= 2)
//   migration_vs_find: R       (goal <= 3)
//
// Usage: bench_remarks [runs, default 7] [remarks, default 5000] [pages, default 200] [files, default 10000]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CQZRemarksTO.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "UtilsBoss.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::Quoted;

constexpr const char* kJobID = "BENCH-LAYOUT";
constexpr const char* kTime = "1720000000000";

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Remark `i` of the layout: every other one saved on the server and deleted
// here, the others made here and not yet sent.
CQZRemarksTO MakeRemark(int i, int page) {
  CQZRemarksTO remark;
  const std::string n = std::to_string(i);
  if (i % 2 == 0) {
    remark.SetUniqueIdentifier(("R" + n).c_str());
    remark.SetDeletedFlag(kTrue);
  } else {
    remark.SetClientGeneratedUUID(("0c5e7a2b-0000-4000-8000-" + std::string(12 - n.size(), '0') + n).c_str());
  }
  remark.SetRemarks(("Tighten the crop of picture " + n + " and check the caption below it").c_str());
  remark.SetUserID("u-7");
  remark.SetCreated(kTime);
  remark.SetModified(kTime);
  remark.SetPageNumber(page);
  remark.SetXCoordinate(10 + i % 500);
  remark.SetYCoordinate(20 + i % 700);
  return remark;
}

void Node(std::string& out, const char* tag, const std::string& value) {
  out += '<';
  out += tag;
  out += '>';
  out += value;
  out += "</";
  out += tag;
  out += '>';
}

// The same XML, written in one pass by hand: the plainest writer there is
// (the texts hold nothing to escape).
void WriteByHand(std::string& out, int i, int page) {
  const std::string n = std::to_string(i);
  out += "<remarks>";
  Node(out, "modified", kTime);
  Node(out, "created", kTime);
  Node(out, "status", "0");
  Node(out, "text", "Tighten the crop of picture " + n + " and check the caption below it");
  Node(out, "userID", "u-7");
  Node(out, "xCoordinate", std::to_string(10 + i % 500) + ".0");
  Node(out, "yCoordinate", std::to_string(20 + i % 700) + ".0");
  Node(out, "pageNumber", std::to_string(page));
  // A remark's client UUID is the client's own and is never written.
  if (i % 2 == 0) {
    Node(out, "uniqueIdentifier", "R" + n);
    Node(out, "deleted", "true");
  }
  out += "</remarks>";
}

int BenchRemarksXML(int runs, int remarkCount, int pageCount, double* ratio) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>();
  if (!documents || !remarks) {
    std::fprintf(stderr, "bench_remarks: no remarks utility\n");
    return 1;
  }
  const UIDRef doc = documents->NewDoc("Bench-Layout.indd");
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag(QZLabelKeys::kJobID, kJobID);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  while (pages->GetPageCount() < pageCount) pages->InsertPage(pages->GetPageCount(), 612, 792);
  std::vector<int> pageOf(remarkCount);
  for (int page = 0; page < pageCount; ++page) {
    K2Vector<CQZRemarksTO> onPage;
    for (int i = page; i < remarkCount; i += pageCount) {
      onPage.push_back(MakeRemark(i, page));
      pageOf[i] = page;
    }
    InterfacePtr<IQZPageRemarksData> data =
        InstantiateInterface<IQZPageRemarksData>(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(page)));
    if (!data) {
      std::fprintf(stderr, "bench_remarks: a page without remark data\n");
      return 1;
    }
    data->SetRemarks(onPage);
  }
  // The writer visits the remarks as the document holds them: page by page.
  std::vector<int> order;
  for (int page = 0; page < pageCount; ++page)
    for (int i = page; i < remarkCount; i += pageCount) order.push_back(i);

  std::vector<double> ours, writer;
  std::string expected;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const std::string xml = remarks->GetRemarksXML(kJobID).GetUTF8String();
    ours.push_back(Since(start));

    start = std::chrono::steady_clock::now();
    std::string out;
    out.reserve(xml.size());
    out += "<updatedRemarksList>";
    for (int i : order) WriteByHand(out, i, pageOf[i]);
    out += "</updatedRemarksList>";
    writer.push_back(Since(start));
    if (out != xml) {
      std::fprintf(stderr, "bench_remarks: the two XML texts differ (%zu and %zu bytes)\n", xml.size(), out.size());
      return 1;
    }
    expected = out;
  }
  documents->CloseDoc(doc);
  *ratio = Median(ours) / Median(writer);
  std::printf("updated-remarks XML of %d remarks on %d pages (%zu bytes), median of %d runs, seconds: ours %.5f  "
              "writer %.5f\n",
              remarkCount, pageCount, expected.size(), runs, Median(ours), Median(writer));
  std::printf("remarksxml_vs_writer: %.3f\n", *ratio);
  return 0;
}

int BenchMigrationScan(int runs, int fileCount, const fs::path& documentsRoot, double* ratio) {
  InterfacePtr<IQZMFolderMigrationUtil> migration = UtilsBoss::Query<IQZMFolderMigrationUtil>();
  if (!migration) {
    std::fprintf(stderr, "bench_remarks: no folder migration\n");
    return 1;
  }
  // The current tree lies below the old work root: jobs of 20 files each.
  const fs::path root = documentsRoot / "Quzara" / "work";
  const fs::path tenant = root / "InDesign" / "127.0.0.1_8080" / "7";
  for (int i = 0; i < fileCount; ++i) {
    const fs::path job = tenant / ("job-" + std::to_string(i / 20));
    if (i % 20 == 0) fs::create_directories(job);
    std::ofstream(job / ("file-" + std::to_string(i) + ".indd")) << "x";
  }
  std::vector<double> ours, find;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    migration->MigrateOldFolders();
    ours.push_back(Since(start));

    start = std::chrono::steady_clock::now();
    const int status = std::system(("find " + Quoted(root.string()) + " -maxdepth 1 >/dev/null").c_str());
    find.push_back(Since(start));
    if (status != 0) {
      std::fprintf(stderr, "bench_remarks: find failed\n");
      return 1;
    }
  }
  if (!fs::exists(tenant / "job-0" / "file-0.indd")) {
    std::fprintf(stderr, "bench_remarks: the scan touched the current tree\n");
    return 1;
  }
  *ratio = Median(ours) / Median(find);
  std::printf("migration scan of a work tree of %d files, median of %d runs, seconds: ours %.5f  find %.5f\n",
              fileCount, runs, Median(ours), Median(find));
  std::printf("migration_vs_find: %.3f\n", *ratio);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int remarkCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
  const int pageCount = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  const int fileCount = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10000;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-remarks-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  int status = 0;
  {
    ScopedHostSession session;
    double remarksRatio = 0, migrationRatio = 0;
    status = BenchRemarksXML(runs, remarkCount, pageCount, &remarksRatio);
    if (status == 0) status = BenchMigrationScan(runs, fileCount, folder, &migrationRatio);
  }
  CloseModelLog();
  fs::remove_all(folder);
  return status;
}
