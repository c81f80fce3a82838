// Times a jobs panel's rows and selection against plain code over the same
// data, side by side in one Google Benchmark run.
//
//   rows_fill:   10,000 rows of a jobs panel (15 visible columns: the 14
//                built-in ones and a custom-metadata one) filled by the
//                tree's widget manager into one row widget, as a tree that
//                scrolls reuses its rows: node path, one record fetched per
//                row, each cell's value, job icon, check-out icons, expander
//                and indent.
//   loop:        a plain loop over the same 10,000 records reading the same
//                15 values as text.
//   select_ids:  IJobsPanelController::SelectJobs of 5,000 job IDs in a panel
//                listing 50,000 jobs (the tree's selection replaced).
//   map_lookup:  the same 5,000 IDs looked up in a hash map of the 50,000.
//
// Prints Google Benchmark's table, then
//   rows_fill_vs_loop: R     (real time per iteration, fill / loop)
//   select_ids_vs_map: S     (real time per iteration, select / lookup)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchRecorder.h"
#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "CTreeViewWidgetMgr.h"
#include "HostSession.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZJobsTONodeID.h"
#include "QZMID.h"
#include "QZUIGridRsrcIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

void RegisterQuzaraUIStrings();

namespace {

constexpr int kRows = 10000;
constexpr int kPanelJobs = 50000;
constexpr int kSelected = 5000;

std::string JobXml(int i) {
  const std::string id = "J" + std::to_string(i);
  return "<modelObjectTO class=\"JobTO\"><name>Job " + id + "</name><uniqueIdentifier>" + id +
         "</uniqueIdentifier><revisionFiles><uniqueIdentifier>R-" + id + "</uniqueIdentifier><fileInfos><FileInfoTO><name>" +
         id + ".indd</name><size>" + std::to_string(1000 + i) +
         "</size></FileInfoTO></fileInfos></revisionFiles><workflowStatusRef><name>Draft</name><uniqueIdentifier>S-draft"
         "</uniqueIdentifier></workflowStatusRef><dnaRefTO><name>Story</name><uniqueIdentifier>P-1</uniqueIdentifier>"
         "</dnaRefTO></modelObjectTO>";
}

// A jobs panel made from its resource, listing `count` jobs.
struct Panel {
  InterfacePtr<IControlView> view;
  InterfacePtr<IQZJobsModel> model;
  InterfacePtr<IJobsPanelController> controller;
  std::vector<PMString> ids;
};

Panel MakePanel(int count) {
  Panel panel;
  panel.view = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, 301));
  panel.model = InterfacePtr<IQZJobsModel>(panel.view.get(), IID_IQZJOBSMODEL);
  panel.controller = InterfacePtr<IJobsPanelController>(panel.view.get(), IID_IJOBSPANELCONTROLLER);
  std::string reply = "<ServerResponse><success>true</success><resultList>";
  for (int i = 0; i < count; ++i) reply += JobXml(i);
  reply += "</resultList></ServerResponse>";
  panel.model->Create(PMString(reply));
  for (int i = 0; i < count; ++i) panel.ids.push_back(PMString("J" + std::to_string(i)));
  return panel;
}

// Every built-in column and one custom-metadata column shown: 15.
void ShowFifteenColumns(IControlView* view) {
  InterfacePtr<IQZJobGridColumnInfo> columns(view, IID_IQZJOBGRIDCOLUMNINFO);
  columns->AddColumn(PMString("CMD-1"), 60, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, 1, 0, kTrue, kFalse, kTrue, kTrue, nullptr);
  for (int32 i = 0; i < columns->GetColumnCount(); ++i)
    if (!columns->IsColumnVisible(i)) columns->ToggleColumnVisibility(i, PMString());
}

int VisibleColumns(IControlView* view) {
  InterfacePtr<IQZJobGridColumnInfo> columns(view, IID_IQZJOBGRIDCOLUMNINFO);
  int visible = 0;
  for (int32 i = 0; i < columns->GetColumnCount(); ++i) visible += columns->IsColumnVisible(i) ? 1 : 0;
  return visible;
}

}  // namespace

int main(int argc, char** argv) {
  HostSession::Start();
  RegisterQuzaraUIStrings();
  {
    Panel rows = MakePanel(kRows);
    ShowFifteenColumns(rows.view.get());
    if (VisibleColumns(rows.view.get()) != 15) {
      std::fprintf(stderr, "bench_palette: %d columns shown, not 15\n", VisibleColumns(rows.view.get()));
      return 1;
    }
    IControlView* tree = rows.controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    InterfacePtr<ITreeViewWidgetMgr> manager(tree, IID_ITREEVIEWWIDGETMGR);
    std::vector<NodeID> nodes;
    for (const PMString& id : rows.ids) nodes.push_back(QZJobsTONodeID::Create(id));
    InterfacePtr<IControlView> row(manager->CreateWidgetForNode(nodes[0]));
    InterfacePtr<IPanelControlData> rowPanel(row.get(), IID_IPANELCONTROLDATA);
    manager->ApplyDataToWidget(nodes[0], rowPanel.get(), 0);  // the cells are made once

    const K2Vector<CQZJobTO> records = rows.model->GetJobList();
    const PMString custom("CMD-1");
    benchmark::RegisterBenchmark("rows_fill", [&](benchmark::State& state) {
      for (auto _ : state)
        for (const NodeID& node : nodes) manager->ApplyDataToWidget(node, rowPanel.get(), 0);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("loop", [&](benchmark::State& state) {
      for (auto _ : state) {
        for (const CQZJobTO& job : records) {
          PMString values[15] = {PMString("0x1a4f00kQZMColumnHeaderCheckoutStateKey"),
                                 job.GetJobName(),
                                 job.GetProfileName(),
                                 job.GetStatusName(),
                                 job.GetAssigneeName(),
                                 job.GetCheckedOutByUserName(),
                                 job.GetUITrueFileName(),
                                 PMString(std::to_string(job.GetUITrueFileSize())),
                                 job.GetMediaTypeValues(),
                                 job.GetPlacementState(),
                                 job.GetNotesState(),
                                 job.GetLinkedElementState(),
                                 job.GetPlacedInJob(),
                                 job.GetPlacedInThisJob(),
                                 job.GetCustomMetaDataValue(custom)};
          benchmark::DoNotOptimize(values);
        }
      }
    })->Unit(benchmark::kMillisecond);

    Panel selection = MakePanel(kPanelJobs);
    K2Vector<PMString> chosen;
    for (int i = 0; i < kSelected; ++i) chosen.push_back(selection.ids[static_cast<size_t>(i) * (kPanelJobs / kSelected)]);
    std::unordered_map<std::string, int> index;
    for (size_t i = 0; i < selection.ids.size(); ++i) index.emplace(selection.ids[i].GetUTF8String(), static_cast<int>(i));
    benchmark::RegisterBenchmark("select_ids", [&](benchmark::State& state) {
      for (auto _ : state) selection.controller->SelectJobs(chosen, 0);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("map_lookup", [&](benchmark::State& state) {
      for (auto _ : state) {
        std::vector<int> found;
        found.reserve(chosen.size());
        for (const PMString& id : chosen) found.push_back(index.find(id.GetUTF8String())->second);
        benchmark::DoNotOptimize(found.data());
      }
    })->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    qzbench::RealTimeRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    InterfacePtr<ITreeViewController> selected(selection.controller->GetWidgetControlView(kQZUIJobsTreeWidgetID),
                                               IID_ITREEVIEWCONTROLLER);
    std::printf("rows: %d x %d columns; selected %zu of %d jobs\n", kRows, VisibleColumns(rows.view.get()),
                selected ? selected->GetSelectedItems().size() : 0, kPanelJobs);
    std::printf("rows_fill_vs_loop: %.2f\n", recorder["rows_fill"] / recorder["loop"]);
    std::printf("select_ids_vs_map: %.2f\n", recorder["select_ids"] / recorder["map_lookup"]);
  }
  HostSession::Stop();
  return 0;
}
