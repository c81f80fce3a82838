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
// - the memory a job's remarks take as they are read from the server's
//   reply: the peak resident memory of the reading, the reply as received
//   counted, over the reply's size, in a process of its own per size (so
//   that no memory another reading freed is reused). The growth is measured
//   from the process's resident size with the reply already received, and
//   the reply's own size is added: what the process held before counts for
//   nothing.
//
// Prints the medians of several runs and
//   remarksxml_vs_writer: R    (goal <= 2)
//   migration_vs_find: R       (goal <= 3)
//   remarks_read_peak_rss_vs_reply: M  (the worst of 5,000 and 300,000
//                              remarks; goal <= 4)
//
// Usage: bench_remarks [runs, default 7] [remarks, default 5000] [pages, default 200] [files, default 10000]
//                      [remarks read, default 300000; 0 leaves that row out]
//        bench_remarks --rss-read N   (one memory row alone: peak / reply, remarks, peak MB, reply bytes)
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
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
#include "QZRemarksRequests.h"
#include "QZLabelKeys.h"
#include "UtilsBoss.h"

#include "BenchMemory.h"
#include "BenchSupport.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using qzbench::Median;
using qzbench::ResetPeak;
using qzbench::StatusKiB;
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

// --- memory of reading remarks ----------------------------------------------

// A remarks reply of `count` remarks as the server writes it, each with a
// sentence of text, its author, times, place and IDs (some 380 bytes).
std::string RemarksReply(int count) {
  std::string xml;
  xml.reserve(static_cast<size_t>(count) * 400 + 256);
  xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ServerResponse><success>true</success><message></message>"
         "<details></details><queryContext></queryContext><remarkList>";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    xml += "<remarks>";
    Node(xml, "modified", kTime);
    Node(xml, "created", kTime);
    Node(xml, "status", "0");
    Node(xml, "text", "Tighten the crop of picture " + n + " and check the caption below it, please");
    Node(xml, "userID", "u-" + std::to_string(i % 40));
    Node(xml, "userName", "Editor " + std::to_string(i % 40));
    Node(xml, "xCoordinate", std::to_string(10 + i % 500) + ".5");
    Node(xml, "yCoordinate", std::to_string(20 + i % 700) + ".25");
    Node(xml, "pageNumber", std::to_string(1 + i % 200));
    Node(xml, "revisionID", "REV-" + std::to_string(1000 + i % 7));
    Node(xml, "uniqueIdentifier", "8d0c5e7a-2b00-4000-8000-" + std::string(12 - std::min<size_t>(12, n.size()), '0') + n);
    xml += "</remarks>";
  }
  xml += "</remarkList><errCode>0</errCode></ServerResponse>";
  return xml;
}

// In a process of its own: the reply received, then read into remarks as
// the model reads the server's answer; the peak over the reply's size.
int MeasureRemarksRead(int count) {
  const std::string reply = RemarksReply(count);
  // The parser's one-time set-up is no part of the growth.
  QZRemarksRequests::RemarksOfReply(RemarksReply(2));
  malloc_trim(0);
  if (!ResetPeak()) {
    std::printf("-1\n");
    return 0;
  }
  const long before = StatusKiB("VmRSS:");
  const CQZRemarkListTO list = QZRemarksRequests::RemarksOfReply(reply);
  const long peak = StatusKiB("VmHWM:");
  const double peakBytes = static_cast<double>(peak - before) * 1024.0 + static_cast<double>(reply.size());
  std::printf("%.3f %zu %.1f %zu\n", peakBytes / static_cast<double>(reply.size()), list.GetRemarks().size(),
              peakBytes / 1048576.0, reply.size());
  return 0;
}

std::vector<double> RemarksReadFigures(const char* self, int count) {
  std::vector<double> figures = qzbench::FiguresOfChild({self, "--rss-read", std::to_string(count)});
  if (figures.size() < 4) return {-1};
  return figures;
}

int BenchRemarksRead(const char* self, int largeCount) {
  std::printf("%-8s %10s %12s %8s %8s %6s\n", "remarks", "read", "reply bytes", "peak MB", "reply MB", "rss");
  double worst = 0;
  for (const int count : {5000, largeCount}) {
    if (count <= 0) continue;
    const std::vector<double> figures = RemarksReadFigures(self, count);
    if (figures[0] < 0 || figures[1] != count) {
      std::fprintf(stderr, "bench_remarks: reading %d remarks gave no figure or the wrong count\n", count);
      return 1;
    }
    std::printf("%-8d %10.0f %12.0f %8.1f %8.1f %6.2f\n", count, figures[1], figures[3], figures[2],
                figures[3] / 1048576.0, figures[0]);
    worst = std::max(worst, figures[0]);
  }
  std::printf("remarks_read_peak_rss_vs_reply: %.3f\n", worst);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--rss-read") {
    const fs::path folder = fs::temp_directory_path() / ("qz-bench-remarks-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);
    int status = 0;
    {
      ScopedHostSession session;
      status = MeasureRemarksRead(std::max(1, std::atoi(argv[2])));
    }
    CloseModelLog();
    fs::remove_all(folder);
    return status;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const int remarkCount = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
  const int pageCount = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
  const int fileCount = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10000;
  const int readCount = argc > 5 ? std::max(0, std::atoi(argv[5])) : 300000;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-remarks-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  int status = 0;
  {
    ScopedHostSession session;
    double remarksRatio = 0, migrationRatio = 0;
    status = BenchRemarksXML(runs, remarkCount, pageCount, &remarksRatio);
    if (status == 0) status = BenchMigrationScan(runs, fileCount, folder, &migrationRatio);
    if (status == 0) status = BenchRemarksRead(argv[0], readCount);
  }
  CloseModelLog();
  fs::remove_all(folder);
  return status;
}
