// Times the layout job processor's link work on one large layout, side by
// side in one run:
//   layoutlinks_vs_map: R             (the link list of the layout plus the grouping of its unmanaged links
//                                      by file / one pass over the same links building a map by file path;
//                                      goal <= 2)
//   layoutlinks_requests_vs_ideal: R  (requests sent while the layout's unmanaged links become child jobs /
//                                      one create per distinct unmanaged file; goal 1.0)
// Each time is the median of several samples, each a block of calls timed on
// the thread's processor time.
//
// Usage: bench_layoutlinks [links, default 2000] [unmanaged, default 300]
//                          [placements per unmanaged file, default 3] [runs, default 21]
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZMPrefData.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "JobStore.h"
#include "QZLabelKeys.h"
#include "QZLayoutLinks.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "URI.h"
#include "UtilsBoss.h"
#include "ModelLog.h"

#include "BenchSupport.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

constexpr size_t kPlacedJobs = 50;

CQZJobTO SeedJob(qzserver::StandInServer& server, IQZUtils& utils, const std::string& id, const std::string& file) {
  qzserver::StoredJob job;
  job.id = id;
  job.name = "Job " + id;
  job.checkedOutByID = "1";
  job.checkedOutByName = "demo";
  server.Jobs().Put(job);
  if (!file.empty()) server.Jobs().AddRevision(id, file, "bytes of " + id, 1767225600000LL);
  qzserver::Envelope envelope;
  envelope.resultList = qzserver::JobStore::JobXml(*server.Jobs().Get(id));
  const K2Vector<CQZJobTO> jobs = utils.BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
  return jobs.empty() ? CQZJobTO() : jobs[0];
}

void AddLink(const UIDRef& doc, const std::string& resource, const std::string& jobID, const std::string& linkToID) {
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(resource), db->NewUID(kPageItemBoss)));
  if (jobID.empty()) return;
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
  label->SetTag(QZLabelKeys::kJobID, jobID.c_str());
  label->SetTag(QZLabelKeys::kLinkToID, linkToID.c_str());
}

// The layout: `managed` links to the placed jobs (each its own link-to ID),
// and `unmanaged` links to files placed `perFile` times each.
UIDRef MakeLayout(IDocumentList& documents, const fs::path& folder, size_t managed, size_t unmanaged,
                  size_t perFile) {
  const UIDRef doc = documents.NewDoc("bench.indd");
  for (size_t i = 0; i < managed; ++i)
    AddLink(doc, "/placed/" + std::to_string(i) + ".jpg", "P" + std::to_string(i % kPlacedJobs + 1),
            "L" + std::to_string(i));
  for (size_t i = 0; i < unmanaged; ++i) AddLink(doc, (folder / ("file" + std::to_string(i / perFile) + ".jpg")).string(), "", "");
  return doc;
}

// The one pass a caller could make without the processor: every link's
// job label and path, unmanaged links grouped by path.
size_t OnePassMap(IQZMDocumentUtils& utils, const UIDRef& doc) {
  std::map<std::string, std::vector<UID>> byFile;
  size_t managed = 0;
  const UIDList links = utils.GetDocLinkUIDList(doc);
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef link = links.GetRef(i);
    if (!utils.GetLabel(link, QZLabelKeys::kJobID).IsEmpty()) {
      ++managed;
      continue;
    }
    byFile[utils.GetLinkPath(doc, link.GetUID()).GetUTF8String()].push_back(link.GetUID());
  }
  return managed + byFile.size();
}

}  // namespace

int main(int argc, char** argv) {
  const size_t total = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
  const size_t unmanaged = std::min(total, argc > 2 ? std::strtoul(argv[2], nullptr, 10) : size_t(300));
  const size_t perFile = std::max<size_t>(1, argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 3);
  const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 21;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-layoutlinks-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  options.maxRecordedRequests = 100000;
  qzserver::StandInServer server(options);
  server.Start();

  int status = 0;
  {
    ScopedHostSession session;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMDocumentUtils> docUtils(QZServices::DocumentUtils());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    InterfacePtr<IQZMLayoutJobProcessor> processor(UtilsBoss::Query<IQZMLayoutJobProcessor>());
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (!utils || !docUtils || !prefs || !model || !processor || !documents) {
      std::fprintf(stderr, "bench_layoutlinks: no utility service, processor or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_layoutlinks: login failed\n");
      return 1;
    }
    utils->UpdateSessionInfo();
    K2Vector<CQZJobTO> placed;
    for (size_t i = 1; i <= kPlacedJobs; ++i)
      placed.push_back(SeedJob(server, *utils, "P" + std::to_string(i), "p.jpg"));
    const CQZJobTO layout = SeedJob(server, *utils, "100", "bench.indd");
    placed.push_back(layout);
    model->UpdateJobs(placed);

    // Reading the links: the processor against one pass building a map.
    const UIDRef doc = MakeLayout(*documents, folder, total - unmanaged, unmanaged, perFile);
    // One call of either side takes about a millisecond, shorter than the
    // slices a busy machine hands out: each sample times a block of calls of
    // both sides on the thread's own processor time, the side that goes
    // first alternating from sample to sample (the second finds the links
    // warm), and the ratio is the median of the samples' ratios.
    size_t records = 0, groups = 0, mapped = 0;
    const auto runOurs = [&] {
      records = processor->ProcessLayoutJobItems(doc.GetDataBase(), doc.GetUID()).size();
      groups = QZLayoutLinks::UnmanagedLinksByFile(*docUtils, doc).size();
    };
    const auto runMap = [&] { mapped = OnePassMap(*docUtils, doc); };
    const auto timeBlock = [](const auto& run, int calls) {
      const double start = qzbench::ThreadSeconds();
      for (int i = 0; i < calls; ++i) run();
      return (qzbench::ThreadSeconds() - start) / calls;
    };
    runOurs();
    runMap();
    const int calls = std::max(1, static_cast<int>(std::ceil(0.005 / std::max(timeBlock(runMap, 3), 1e-6))));
    std::vector<double> ours, baseline, ratios;
    for (int run = 0; run < runs; ++run) {
      double oursTime = 0, mapTime = 0;
      if (run % 2 == 0) {
        oursTime = timeBlock(runOurs, calls);
        mapTime = timeBlock(runMap, calls);
      } else {
        mapTime = timeBlock(runMap, calls);
        oursTime = timeBlock(runOurs, calls);
      }
      ours.push_back(oursTime);
      baseline.push_back(mapTime);
      ratios.push_back(oursTime / std::max(mapTime, 1e-9));
    }
    const size_t distinctFiles = (unmanaged + perFile - 1) / perFile;
    if (records != total - unmanaged || groups != distinctFiles || mapped != records + groups) {
      std::fprintf(stderr, "bench_layoutlinks: %zu records, %zu groups, %zu mapped\n", records, groups, mapped);
      status = 1;
    }
    std::printf("links: %zu (%zu unmanaged, %zu files)\n", total, unmanaged, distinctFiles);
    std::printf("samples: %d of %d calls per side\n", runs, calls);
    std::printf("processor_seconds: %.6f\nmap_seconds: %.6f\n", Median(ours), Median(baseline));

    // The child jobs: the layout saved as the job's working file, every
    // unmanaged link handed over as the links dialog lists them.
    const fs::path layoutFile = folder / "bench.indd";
    for (size_t f = 0; f < distinctFiles; ++f) {
      FILE* file = std::fopen((folder / ("file" + std::to_string(f) + ".jpg")).c_str(), "w");
      if (file) std::fclose(file);
    }
    docUtils->SaveDocumentAs(doc, IDFile(PMString(layoutFile.string())));
    CmdUtils::ProcessScheduledCmds();  // the save-as runs from the queue
    CJobFileManager::CloseDocument(doc, kFalse, K2::kSuppressUI);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout);
    data.SetWorkFile(PMString(layoutFile.string()));
    K2Vector<CUnmanagedLinkInfo> infos;
    for (size_t i = 0; i < unmanaged; ++i) {
      CUnmanagedLinkInfo info;
      const std::string path = (folder / ("file" + std::to_string(i / perFile) + ".jpg")).string();
      info.SetLinkFile(PMString(path));
      info.SetLinkName(PMString(fs::path(path).filename().string()));
      info.SetCheckOut(0);
      infos.push_back(info);
    }
    data.SetUnManagedLinks(infos);
    server.ClearRequests();
    processor->PreInDesignJobCreateProcess(data);
    const auto sent = server.Requests();
    const size_t requests = sent.size();
    std::printf("requests: %zu for %zu files\n", requests, distinctFiles);
    for (const auto& request : sent)
      if (request.path != "/home/rest/job/addWithDetails.xml") std::printf("other request: %s\n", request.path.c_str());
    std::printf("layoutlinks_vs_map: %.2f\n", Median(ratios));
    std::printf("layoutlinks_requests_vs_ideal: %.2f\n", double(requests) / double(std::max<size_t>(1, distinctFiles)));
  }
  CloseModelLog();
  server.Stop();
  std::error_code error;
  fs::remove_all(folder, error);
  return status;
}
