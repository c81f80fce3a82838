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
// Prints Google Benchmark's table, then
//   server requests during the drag: N
//   drag_accept_vs_hash: R    (real time per iteration, accept / lookup)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRecorder.h"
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
  }
  server.Stop();
  return status;
}
