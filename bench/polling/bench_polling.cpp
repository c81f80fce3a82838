// Times one change poll of an open layout as the client runs it: the jobs
// model builds the job-time list of the layout's placed jobs from the oldest
// copy any of its jobs models holds, sends it to the stand-in server, reads
// the changed jobs and splits them into those whose placed items are
// updated and those only taken over (the panels' models take them too).
// Beside it, the least such a poll needs: one pass over the same records
// collecting each job's oldest date, the same request and the same reading
// of its reply. Prints
//   polling_vs_one_pass: R   (the poll's time / the one pass's; goal <= 1.5)
// Each time is the median of the runs, the two taken in turns.
//
// Usage: bench_polling [placed jobs, default 500] [jobs models, default 6] [runs, default 21]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchSupport.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "ModelTestSupport.h"
#include "ModifiedJobsRoutes.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"
#include "TestUIFacade.h"

namespace fs = std::filesystem;

namespace {

using qzbench::Median;

constexpr ClassID kBenchPanelBoss{0x7F5094};
constexpr long long kBaseTime = 1767225600000LL;
// One placed job in this many changed on the server since the client read it.
constexpr size_t kChangedEvery = 20;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string PlacedID(size_t i) { return "P" + std::to_string(i); }

// A placed job as a jobs model lists it, at `modified`.
std::string JobXml(const std::string& id, long long modified, const std::string& links) {
  return "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier><details><revisionNumber>1</revisionNumber><revisionFiles><name>R</name>"
         "<uniqueIdentifier>R-" + id + "</uniqueIdentifier><fileInfos><FileInfoTO><name>" + id +
         ".jpg</name><uniqueIdentifier>F-" + id + "</uniqueIdentifier></FileInfoTO></fileInfos></revisionFiles>"
         "<lastModified>" + std::to_string(modified) + "</lastModified><dnaRefTO><name>Image</name>"
         "<uniqueIdentifier>P-IMG</uniqueIdentifier></dnaRefTO><workflowStatusRef><name>Final</name>"
         "<uniqueIdentifier>S2</uniqueIdentifier></workflowStatusRef>" + links + "<jobPath/></details></modelObjectTO>";
}

K2Vector<CQZJobTO> Records(IQZUtils& utils, const std::string& list) {
  return utils.BuildJobTOArray(PMString("<ServerResponse><success>true</success><resultList>" + list +
                                        "</resultList></ServerResponse>"));
}

// What model `m` holds of the placed jobs: each its own dates, some older,
// some newer than the others'.
K2Vector<CQZJobTO> ModelRecords(IQZUtils& utils, size_t placed, size_t m) {
  std::string list;
  for (size_t i = 1; i <= placed; ++i) {
    const long long skew = static_cast<long long>((i * 7 + m * 13) % 11) - 5;
    list += JobXml(PlacedID(i), kBaseTime + static_cast<long long>(i) * 10 + skew, "");
  }
  return Records(utils, list);
}

// The layout, placing every job.
K2Vector<CQZJobTO> Layout(IQZUtils& utils, size_t placed) {
  std::string links = "<linkListTO><name>Links</name><uniqueIdentifier>LL-L</uniqueIdentifier><linkTOs>";
  for (size_t i = 1; i <= placed; ++i)
    links += "<LinkTO><name>lt" + std::to_string(i) + "</name><uniqueIdentifier>SL" + std::to_string(i) +
             "</uniqueIdentifier><linkKind>4</linkKind><jobRefTO><name>Job " + PlacedID(i) +
             "</name><uniqueIdentifier>" + PlacedID(i) + "</uniqueIdentifier></jobRefTO></LinkTO>";
  links += "</linkTOs></linkListTO>";
  return Records(utils, JobXml("L", kBaseTime, links));
}

// The least a poll needs: one pass over the records every model holds for
// each job's oldest date, the list in the layout's order, the request and
// the reading of the reply.
size_t OnePass(IQZUtils& utils, IQZServerFacade& facade, const std::vector<K2Vector<CQZJobTO>>& held,
               const K2Vector<PMString>& placedIDs) {
  std::unordered_map<std::string, uint64> oldest;
  oldest.reserve(placedIDs.size() * 2);
  for (const K2Vector<CQZJobTO>& records : held)
    for (const CQZJobTO& job : records) {
      const uint64 date = utils.ConvertStringToUInt64(job.GetUTCModifiedDateString());
      auto found = oldest.emplace(job.GetJobID().GetUTF8String(), date);
      if (!found.second && date < found.first->second) found.first->second = date;
    }
  std::string list;
  for (const PMString& id : placedIDs) {
    const auto found = oldest.find(id.GetUTF8String());
    if (found == oldest.end()) continue;
    if (!list.empty()) list += ',';
    list += found->first + ':' + std::to_string(found->second);
  }
  PMString query("jobTimeList=");
  query.Append(FileUtils::PMStringToURL(PMString(list.c_str())));
  query.Append("&filterLinks=false");
  const PMString reply(facade.CallServlet(utils.GetBaseURL(), qzserver::kFetchJobsIfModifiedPath, query,
                                          IQZServerFacade::kMethodPost));
  return utils.BuildJobTOArray(reply).size();
}

// The server's changed jobs move on, so that every run finds them changed.
void ChangeOnServer(qzserver::StandInServer& server, size_t placed, int run) {
  for (size_t i = kChangedEvery; i <= placed; i += kChangedEvery)
    server.Jobs().Update(PlacedID(i), [&](qzserver::StoredJob& job) { job.lastModifiedMs = kBaseTime * 2 + run; });
}

}  // namespace

int main(int argc, char** argv) {
  const size_t placed = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 500;
  const size_t models = argc > 2 ? std::max<size_t>(1, std::strtoul(argv[2], nullptr, 10)) : 6;
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 21;

  const fs::path folder = fs::temp_directory_path() / ("qz-bench-polling-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  ::setenv("QZ_DOCUMENTS_DIR", folder.c_str(), 1);

  qzserver::StandInServer::Options options;
  options.threads = 4;
  qzserver::StandInServer server(options);
  for (size_t i = 1; i <= placed; ++i) {
    qzserver::StoredJob job;
    job.id = PlacedID(i);
    job.name = "Job " + job.id;
    job.statusID = "S2";
    job.lastModifiedMs = kBaseTime + static_cast<long long>(i) * 10 - 10;
    server.Jobs().Put(job);
    server.Jobs().AddRevision(job.id, job.id + ".jpg", "x", kBaseTime);
  }
  server.Start();

  int status = 0;
  {
    ScopedHostSession session;
    qztest::ScopedTestUIPlugIn ui;
    ComponentRegistry::RegisterBossTable(
        "BenchPolling", {{kBenchPanelBoss,
                          "kBenchPanelBoss",
                          {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZJobsModel> workspace(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (!utils || !facade || !prefs || !workspace) {
      std::fprintf(stderr, "bench_polling: no utility service or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_polling: login failed\n");
      return 1;
    }
    utils->UpdateSessionInfo();

    // The workspace's model and the panels' models each hold every placed
    // job; the workspace's holds the layout too.
    std::vector<K2Vector<CQZJobTO>> held;
    held.push_back(ModelRecords(*utils, placed, 0));
    qztest::HoldJobs(workspace.get(), held[0]);
    qztest::HoldJobs(workspace.get(), Layout(*utils, placed));
    for (size_t m = 1; m < models; ++m) {
      IQZJobsModel* panel = qztest::OpenJobsPanel(kBenchPanelBoss, static_cast<int32>(500 + m), "AllJobsFilterID");
      held.push_back(ModelRecords(*utils, placed, m));
      qztest::HoldJobs(panel, held.back());
    }
    std::unique_ptr<CQZJobTO> layout(workspace->FindJobInList("L"));
    const K2Vector<PMString> placedIDs = layout ? layout->GetPlacedJobsList() : K2Vector<PMString>();
    if (placedIDs.size() != placed) {
      std::fprintf(stderr, "bench_polling: the layout places %zu jobs, not %zu\n", placedIDs.size(), placed);
      return 1;
    }

    const size_t changed = placed / kChangedEvery;
    std::vector<double> ours, ideal;
    for (int run = 0; run < runs && status == 0; ++run) {
      ChangeOnServer(server, placed, run);
      double poll = 0, pass = 0;
      size_t polled = 0, passed = 0;
      for (int turn = 0; turn < 2; ++turn) {
        const bool pollFirst = run % 2 == 0;
        const auto start = std::chrono::steady_clock::now();
        if ((turn == 0) == pollFirst) {
          polled = workspace->UpdatePlacedItemsForActiveQuzaraDoc("L").size() + changed;
          poll = Since(start);
        } else {
          passed = OnePass(*utils, *facade, held, placedIDs);
          pass = Since(start);
        }
      }
      // The poll updates no placed item (the revisions did not move): every
      // changed job is only taken over.
      if (polled != changed || passed != changed) {
        std::fprintf(stderr, "bench_polling: run %d read %zu and %zu changed jobs, not %zu\n", run, polled - changed,
                     passed, changed);
        status = 1;
        break;
      }
      ours.push_back(poll);
      ideal.push_back(pass);
      CmdUtils::ProcessScheduledCmds();
    }
    if (status == 0) {
      std::printf("change poll of %zu placed jobs (%zu changed) over %zu jobs models, median of %d runs, ms: "
                  "poll %.3f  one pass %.3f\n",
                  placed, changed, models, runs, Median(ours) * 1000, Median(ideal) * 1000);
      std::printf("polling_vs_one_pass: %.3f\n", Median(ours) / Median(ideal));
    }
    ComponentRegistry::UnregisterOwner("BenchPolling");
  }
  CloseModelLog();
  server.Stop();
  fs::remove_all(folder);
  return status;
}
