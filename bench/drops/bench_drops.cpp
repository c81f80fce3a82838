// Times a job row's drag acceptance against plain look-ups, side by side in
// one Google Benchmark run.
//
//   drag_accept: one mouse move of a drag of 1,000 jobs (every tenth of a
//                jobs panel listing 10,000) over the row of a job that is not
//                dragged: the host asks the row's drop target whether it
//                takes the drag (each dragged job found and its profile
//                checked against the row job's).
//   hash_lookup: the same 1,000 IDs looked up in a hash map of the 10,000.
//
// The session is logged in to the stand-in server; the requests it receives
// during the drag are counted (the goal is none).
//
// Then 100 desktop files dropped on a job row, the user choosing the new
// jobs' profile: each file becomes a child job holding it (one job creation
// and one revision upload per file, as the drop sends them), timed from the
// drop until it returns. Beside it, what a user could do with curl: for each
// file one request creating the job and one uploading the file to it, one
// after another, against the same server. Medians of three runs.
// Prints Google Benchmark's table, then
//   server requests during the drag: N
//   drag_accept_vs_hash: R    (real time per iteration, accept / lookup)
//   files_drop_vs_curl: R     (our drop's time / curl's; goal <= 1.5)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRecorder.h"
#include "BenchSupport.h"
#include "CheckinRoutes.h"
#include "JobCreateRoutes.h"
#include "JobStore.h"
#include "ServerData.h"
#include "ServerEnvelope.h"
#include "HostDragDrop.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZJobsTONodeID.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

void RegisterQuzaraUIStrings();

namespace {

constexpr int kPanelJobs = 10000;
constexpr int kDragged = 1000;

std::string JobXml(int i) {
  const std::string id = "J" + std::to_string(i);
  return "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier><revisionFiles><uniqueIdentifier>R-" + id + "</uniqueIdentifier><fileInfos><FileInfoTO><name>" +
         id + ".indd</name><size>" + std::to_string(1000 + i) +
         "</size></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>Draft</name><uniqueIdentifier>S-draft"
         "</uniqueIdentifier></workflowStatusRef><dnaRefTO><name>Story</name><uniqueIdentifier>P-1</uniqueIdentifier>"
         "</dnaRefTO></modelObjectTO>";
}

constexpr int kDroppedFiles = 100;
constexpr int kDropRuns = 3;
constexpr size_t kFileBytes = 16 << 10;

namespace fs = std::filesystem;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A folder job at the top of the store that takes children of any profile.
void PutFolder(qzserver::StandInServer& server, const std::string& id) {
  qzserver::StoredJob job;
  job.id = id;
  job.name = "Drop " + id;
  job.statusID = job.statusName = "S1";
  job.profileID = "P-FOLD";
  job.profileName = "Folder";
  server.Jobs().Put(job);
}

// The live children of the job that hold a file of `bytes` bytes.
int ChildrenWithFiles(const qzserver::StandInServer& server, const std::string& parentID, size_t bytes) {
  int count = 0;
  for (const qzserver::StoredJob& job : server.Jobs().All())
    if (job.parentID == parentID && !job.deleted && job.Current() && job.Current()->bytes.size() == bytes) ++count;
  return count;
}

// curl, one file after another: the job made under the parent (its ID read
// from the reply by the shell itself), then the file uploaded to it.
double CurlSeconds(const std::string& baseURL, const std::string& session, const std::string& parentID,
                   const std::vector<fs::path>& files, const fs::path& folder) {
  using qzbench::Quoted;
  const fs::path script = folder / "curl.sh";
  {
    std::ofstream out(script);
    out << "set -e\n";
    const std::string cookie = Quoted(std::string(qzserver::StandInServer::kSessionCookie) + "=" + session);
    for (const fs::path& file : files) {
      out << "reply=$(curl -s -f -b " << cookie << " --data-urlencode " << Quoted("jobName=" + file.stem().string())
          << " -d " << Quoted("jobParentID=" + parentID) << " -d dnaID=P-ART -d checkOutJob=false -d incrementName=true "
          << Quoted(baseURL + qzserver::kAddBasicPath) << ")\n"
          << "[[ $reply =~ \\<uniqueIdentifier\\>([^<]*) ]] || exit 1\n"
          << "curl -s -f -o /dev/null -b " << cookie << " -F \"jobIdentifier=${BASH_REMATCH[1]}\" -F modDateUTCString=1767225600000"
          << " -F filterLinks=false -F " << Quoted("file=@" + file.string()) << " "
          << Quoted(baseURL + qzserver::kSetRevisionPath) << "\n";
    }
  }
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("bash " + Quoted(script.string())).c_str());
  return status == 0 ? Since(start) : -1;
}

// Drops the files on the row of a new folder job, the user picking "Article"
// for the new jobs, and times it against curl; sets `ratio`. False when
// either side failed to make every job with its file.
bool FilesDrop(qzserver::StandInServer& server, const fs::path& folder, double& ratio) {
  server.Edit([](qzserver::ServerData& data) {
    for (const char* id : {"P-FOLD", "P-ART"}) {
      bool known = false;
      for (const qzserver::ProfileRecord& profile : data.profiles) known = known || profile.id == id;
      if (known) continue;
      qzserver::ProfileRecord profile;
      profile.id = id;
      profile.name = std::string(id) == "P-FOLD" ? "Folder" : "Article";
      profile.allChildProfiles = true;
      data.profiles.push_back(profile);
    }
  });
  std::vector<fs::path> files;
  const std::string words(kFileBytes, 'w');
  fs::create_directories(folder / "desktop");
  for (int i = 0; i < kDroppedFiles; ++i) {
    files.push_back(folder / "desktop" / ("page " + std::to_string(i + 1) + ".txt"));
    std::ofstream(files.back(), std::ios::binary) << words;
  }
  std::vector<IDFile> dropped;
  for (const fs::path& file : files) dropped.push_back(IDFile(file.string()));

  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
  InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!model || !panels) return false;
  qzserver::Envelope listed;
  for (int run = 0; run < kDropRuns; ++run) {
    PutFolder(server, std::to_string(800 + run));
    PutFolder(server, std::to_string(850 + run));
    listed.resultList += qzserver::JobStore::JobXml(*server.Jobs().Get(std::to_string(800 + run)));
  }
  model->Create(PMString(qzserver::EnvelopeXml(listed)));
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kQZUIJobsPanelWidgetID);
  const std::string session = server.Sessions().Create("demo");

  std::vector<double> ours, theirs;
  bool sound = true;
  for (int run = 0; run < kDropRuns && sound; ++run) {
    const std::string ourParent = std::to_string(800 + run), curlParent = std::to_string(850 + run);
    IControlView* row =
        HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(ourParent)), panel.get());
    if (!row) {
      std::fprintf(stderr, "bench_drops: no row for job %s\n", ourParent.c_str());
      sound = false;
      break;
    }
    HostUIUser::Reset();
    HostUIUser::Turn profile;
    profile.expectRsrcID = kQZUISetProfileDialogRsrcID;
    profile.actions = [] { HostUIUser::Choose(kQZUIProfileDropDownWidgetID, PMString("Article")); };
    HostUIUser::QueueTurn(profile);
    const auto start = std::chrono::steady_clock::now();
    HostUIUser::DropFiles(dropped, row);
    const double seconds = Since(start);
    if (ChildrenWithFiles(server, ourParent, kFileBytes) != kDroppedFiles) {
      std::fprintf(stderr, "bench_drops: the drop made %d of %d jobs with their files\n",
                   ChildrenWithFiles(server, ourParent, kFileBytes), kDroppedFiles);
      sound = false;
      break;
    }
    const double tools = CurlSeconds(server.BaseURL(), session, curlParent, files, folder);
    if (tools < 0 || ChildrenWithFiles(server, curlParent, kFileBytes) != kDroppedFiles) {
      std::fprintf(stderr, "bench_drops: curl made %d of %d jobs with their files\n",
                   ChildrenWithFiles(server, curlParent, kFileBytes), kDroppedFiles);
      sound = false;
      break;
    }
    ours.push_back(seconds);
    theirs.push_back(tools);
  }
  HostUIUser::Reset();
  panels->HidePanel(kQZUIJobsPanelWidgetID);
  panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
  if (!sound) return false;
  std::printf("drop of %d files of %zu KiB on a job, median of %d runs, seconds: ours %.3f  curl %.3f\n",
              kDroppedFiles, kFileBytes >> 10, kDropRuns, qzbench::Median(ours), qzbench::Median(theirs));
  ratio = qzbench::Median(ours) / qzbench::Median(theirs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  qzserver::StandInServer::Options options;
  options.threads = 2;
  qzserver::StandInServer server(options);
  server.Start();
  int status = 0;
  {
    ScopedHostSession session;
    RegisterQuzaraUIStrings();
    InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!prefs || !utils) {
      std::fprintf(stderr, "bench_drops: no utility service or workspace data\n");
      return 1;
    }
    prefs->SetServerURL(PMString(server.BaseURL()));
    if (!utils->Login("demo", "demo", "")) {
      std::fprintf(stderr, "bench_drops: login failed\n");
      return 1;
    }

    InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    InterfacePtr<IQZJobsModel> model(panel.get(), IID_IQZJOBSMODEL);
    InterfacePtr<IJobsPanelController> controller(panel.get(), IID_IJOBSPANELCONTROLLER);
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (!model || !controller || !panels) {
      std::fprintf(stderr, "bench_drops: no jobs panel\n");
      return 1;
    }
    std::string reply = "<ServerResponse><success>true</success><resultList>";
    for (int i = 0; i < kPanelJobs; ++i) reply += JobXml(i);
    reply += "</resultList></ServerResponse>";
    panels->RegisterPanel(panel.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    model->Create(PMString(reply));

    K2Vector<PMString> dragged;
    std::unordered_map<std::string, int> index;
    for (int i = 0; i < kPanelJobs; ++i) index.emplace("J" + std::to_string(i), i);
    for (int i = 0; i < kDragged; ++i) dragged.push_back(PMString("J" + std::to_string(i * (kPanelJobs / kDragged))));
    controller->SelectJobs(dragged, 0);

    IControlView* source =
        HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString("J0")), panel.get());
    IControlView* target =
        HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString("J1")), panel.get());
    if (!source || !target) {
      std::fprintf(stderr, "bench_drops: no job rows (%p, %p)\n", static_cast<void*>(source), static_cast<void*>(target));
      return 1;
    }
    if (!HostDragDrop::BeginDrag(source)) {
      std::fprintf(stderr, "bench_drops: no drag from a job row\n");
      return 1;
    }
    if (!HostDragDrop::DragOver(target).Accepts()) {
      std::fprintf(stderr, "bench_drops: the row refuses the drag\n");
      status = 1;
    }
    server.ClearRequests();
    benchmark::RegisterBenchmark("drag_accept", [&](benchmark::State& state) {
      for (auto _ : state) benchmark::DoNotOptimize(HostDragDrop::DragOver(target));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("hash_lookup", [&](benchmark::State& state) {
      for (auto _ : state) {
        std::vector<int> found;
        found.reserve(dragged.size());
        for (const PMString& id : dragged) found.push_back(index.find(id.GetUTF8String())->second);
        benchmark::DoNotOptimize(found.data());
      }
    })->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    qzbench::RealTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    const size_t requests = server.Requests().size();
    HostDragDrop::CancelDrag();
    panels->HidePanel(kQZUIJobsPanelWidgetID);
    panels->UnregisterPanel(kQZUIJobsPanelWidgetID);

    std::printf("server requests during the drag: %zu\n", requests);
    std::printf("drag_accept_vs_hash: %.2f\n", recorder["drag_accept"] / recorder["hash_lookup"]);
    if (requests != 0) status = 1;

    const char* documents = std::getenv("QZ_DOCUMENTS_DIR");
    const fs::path folder = (documents ? fs::path(documents) : fs::temp_directory_path()) / "files-drop";
    double ratio = 0;
    if (FilesDrop(server, folder, ratio)) {
      std::printf("files_drop_vs_curl: %.2f\n", ratio);
    } else {
      std::printf("files_drop_vs_curl: failed\n");
      status = 1;
    }
    fs::remove_all(folder);
  }
  server.Stop();
  return status;
}
