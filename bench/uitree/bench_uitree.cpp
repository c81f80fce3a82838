// Times showing a tree of 10,000 jobs in the host's tree view on Qt's
// offscreen platform against std::sort of the same jobs' keys, side by side
// in one Google Benchmark run, and measures the view's extra peak memory
// against the job records' own. The tree's rows are widget trees made from
// a row resource (a hidden node path, an expander, the job's name and ID),
// as the jobs panel's are.
//
//   tree_show:   from the model (records in memory, a hierarchy adapter over
//                them, every root expanded in the tree's widget model) to the
//                first paint of the tree view: the panel made from its
//                resource, shown in its palette, laid out and painted.
//   tree_scroll: the shown tree scrolled from its first row to its last a
//                page at a time, as Page Down held down does: each page's
//                rows given their nodes (reusing the row widgets that left
//                the view) and the view's scroll bar moved with it; then the
//                main loop's turn fills the rows in view and the view paints.
//   sort:        std::sort of a copy of the 10,000 jobs' name keys.
//
// Prints Google Benchmark's table, then
//   tree_show_vs_sort: R     (real time per iteration, show / sort)
//   tree_scroll_vs_sort: S   (real time per iteration, scroll / sort)
//   tree_rss_vs_records: M   (peak resident growth while showing / the
//                            resident growth of making the records)
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchRecorder.h"
#include "CPMUnknown.h"
#include "CTreeViewWidgetMgr.h"
#include "CQZJobTO.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITreeViewController.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewHierarchyAdapter.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

namespace {

constexpr int kRoots = 1000;
constexpr int kChildren = 9;
constexpr PluginID kBenchPlugIn = 0x7D0000;
constexpr int32 kPanelRsrc = 301;
constexpr WidgetID kPanel = 0x1B551B;
constexpr WidgetID kTree = 0x1B5529;
constexpr ClassID kJobTreeBoss{0x7D0001};
constexpr ImplementationID kJobAdapterImpl{0x7D0002};
constexpr ImplementationID kJobCellsImpl{0x7D0003};
constexpr int32 kRowRsrc = 40200;
constexpr WidgetID kRowPath = 0x1B5601;
constexpr WidgetID kRowName = 0x1B5602;
constexpr WidgetID kRowID = 0x1B5603;

K2Vector<CQZJobTO>* gJobs = nullptr;

// A job's node: its place in the records (root, child or -1), as the jobs
// panel's node keeps its job.
class JobNode : public NodeIDClass {
 public:
  JobNode(int32 root, int32 child) : root_(root), child_(child) {}
  int32 GetNodeType() const override { return 0x7D; }
  int32 Compare(const NodeIDClass* other) const override {
    const auto* o = static_cast<const JobNode*>(other);
    if (root_ != o->root_) return root_ < o->root_ ? -1 : 1;
    return child_ == o->child_ ? 0 : child_ < o->child_ ? -1 : 1;
  }
  NodeIDClass* Clone() const override { return new JobNode(root_, child_); }
  PMString GetDescription() const override { return Job() ? Job()->GetJobID() : PMString(); }
  const CQZJobTO* Job() const {
    if (root_ < 0) return nullptr;
    const CQZJobTO& root = (*gJobs)[static_cast<size_t>(root_)];
    return child_ < 0 ? &root : &root.GetChildJobs()[static_cast<size_t>(child_)];
  }
  int32 root_, child_;
};

class JobAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  NodeID GetRootNode() const override { return NodeID(new JobNode(-1, -1)); }
  NodeID GetParentNode(const NodeID& node) const override {
    const auto* n = NodeIDCast<JobNode>(node);
    if (!n || n->root_ < 0) return kInvalidNodeID;
    return n->child_ < 0 ? GetRootNode() : NodeID(new JobNode(n->root_, -1));
  }
  int32 GetNumChildren(const NodeID& node) const override {
    const auto* n = NodeIDCast<JobNode>(node);
    if (!n) return 0;
    if (n->root_ < 0) return static_cast<int32>(gJobs->size());
    return n->child_ < 0 ? static_cast<int32>(n->Job()->GetChildJobs().size()) : 0;
  }
  NodeID GetNthChild(const NodeID& node, const int32& nth) const override {
    const auto* n = NodeIDCast<JobNode>(node);
    return n->root_ < 0 ? NodeID(new JobNode(nth, -1)) : NodeID(new JobNode(n->root_, nth));
  }
  int32 GetChildIndex(const NodeID&, const NodeID& child) const override {
    const auto* c = NodeIDCast<JobNode>(child);
    return c->child_ < 0 ? c->root_ : c->child_;
  }
  NodeID GetGenericNodeID() const override { return GetRootNode(); }
};
CREATE_PMINTERFACE(JobAdapter, kJobAdapterImpl)

void SetText(IPanelControlData* row, WidgetID widgetID, const PMString& text) {
  InterfacePtr<ITextControlData> data(row->FindWidget(widgetID), IID_ITEXTCONTROLDATA);
  PMString shown = text;
  shown.SetTranslatable(kFalse);
  data->SetString(shown, kTrue, kTrue);
}

class JobCells : public CTreeViewWidgetMgr {
 public:
  explicit JobCells(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 1) {}
  void RegisterStyles() override { RegisterStyleWidget(0, kRowRsrc, kBenchPlugIn); }
  bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* row, int32) const override {
    const CQZJobTO* job = NodeIDCast<JobNode>(node)->Job();
    const PMString id = job->GetJobID();
    SetText(row, kRowPath, id);  // the node's identity: its job ID
    SetText(row, kRowName, job->GetJobName());
    SetText(row, kRowID, id);
    return kTrue;
  }
};
CREATE_PMINTERFACE(JobCells, kJobCellsImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "BenchUITree", {{kJobTreeBoss,
                       "kJobTreeBoss",
                       {{IID_ICONTROLVIEW, kControlViewImpl},
                        {IID_ISUBJECT, kSubjectImpl},
                        {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
                        {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
                        {IID_ITREEVIEWHIERARCHYADAPTER, kJobAdapterImpl},
                        {IID_ITREEVIEWWIDGETMGR, kJobCellsImpl}}}});
  ViewResource panel;
  panel.plugInID = kBenchPlugIn;
  panel.rsrcID = kPanelRsrc;
  panel.root.kind = WidgetKind::kPanel;
  panel.root.widgetID = kPanel;
  WidgetSpec tree;
  tree.kind = WidgetKind::kTreeView;
  tree.widgetID = kTree;
  tree.boss = kJobTreeBoss;
  tree.frame = PMRect(0, 0, 480, 400);  // a palette's size
  panel.root.children = {tree};
  HostWidgets::RegisterViewResource(panel);
  ViewResource row;
  row.plugInID = kBenchPlugIn;
  row.rsrcID = kRowRsrc;
  row.root = HostWidgets::Widget(WidgetKind::kPanel, 0x1B5600);
  row.root.boss = kTreeNodeWidgetBoss;
  row.root.horizontal = kTrue;
  row.root.frame = PMRect(0, 0, 480, 20);
  WidgetSpec path = HostWidgets::Widget(WidgetKind::kStaticText, kRowPath);
  path.visible = kFalse;
  row.root.children = {path, HostWidgets::Widget(WidgetKind::kButton, kTreeNodeExpanderWidgetID, ">"),
                       HostWidgets::Widget(WidgetKind::kStaticText, kRowName),
                       HostWidgets::Widget(WidgetKind::kStaticText, kRowID)};
  HostWidgets::RegisterViewResource(row);
  return true;
}();

K2Vector<CQZJobTO> MakeJobs() {
  K2Vector<CQZJobTO> roots;
  int n = 0;
  auto job = [&n] {
    CQZJobTO record;
    record.SetJobID(PMString("J" + std::to_string(100000 + n)));
    record.SetJobName(PMString("Spring issue story " + std::to_string((n * 7919) % 10007)));
    record.SetTrueFileName(PMString("story" + std::to_string(n) + ".icml"));
    ++n;
    return record;
  };
  for (int r = 0; r < kRoots; ++r) {
    CQZJobTO root = job();
    for (int c = 0; c < kChildren; ++c) root.AddChildJob(job());
    roots.push_back(root);
  }
  return roots;
}

long StatusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  return 0;
}

// Resets the peak resident size to the current one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// From the records to the first paint of the tree, every root expanded;
// then the panel goes again.
void ShowTree() {
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kBenchPlugIn, kPanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  for (int r = 0; r < kRoots; ++r) rows->ExpandNode(NodeID(new JobNode(r, -1)), kFalse);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUIBackend* backend = HostUI::GetBackend();
  for (int i = 0; i < 1000 && backend->CountPaints(tree) == 0; ++i) backend->ProcessEvents();
  if (backend->CountPaints(tree) == 0) {
    std::fprintf(stderr, "bench_uitree: the tree was never painted\n");
    std::exit(1);
  }
  panels->UnregisterPanel(kPanel);
  panel.reset();
  // The Qt widgets go with deleteLater, which an event loop would run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The tree shown in its palette for the scrolling benchmark.
struct ShownTree {
  InterfacePtr<IControlView> panel;
  InterfacePtr<ITreeViewMgr> rows;
  IControlView* tree = nullptr;
};

ShownTree ShowTreeToScroll() {
  ShownTree shown;
  shown.panel = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kBenchPlugIn, kPanelRsrc));
  InterfacePtr<IPanelControlData> children(shown.panel.get(), IID_IPANELCONTROLDATA);
  shown.tree = children->FindWidget(kTree);
  shown.rows = InterfacePtr<ITreeViewMgr>(shown.tree, IID_ITREEVIEWMGR);
  for (int r = 0; r < kRoots; ++r) shown.rows->ExpandNode(NodeID(new JobNode(r, -1)), kFalse);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(shown.panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  return shown;
}

// Top to bottom a page at a time, then one paint.
void ScrollTree(ShownTree& shown) {
  shown.rows->ScrollToRow(0);
  const int32 page = shown.rows->GetVisibleRowCapacity();
  const int32 last = shown.rows->GetShownRowCount() - page;
  while (shown.rows->GetFirstVisibleRow() < last) shown.rows->ScrollBy(page);
  // The loop's next turn fills the rows in view; then the view paints.
  HostMainLoop::RunOnce();
  HostUI::GetBackend()->ProcessEvents();
  if (shown.rows->CountRowWidgets() > page) {
    std::fprintf(stderr, "bench_uitree: %d row widgets for %d rows in view\n", shown.rows->CountRowWidgets(), page);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!HostUI::LoadBackend(&error)) {
    std::fprintf(stderr, "bench_uitree: %s\n", error.c_str());
    return 1;
  }
  HostSession::Start();

  const long before = StatusKB("VmRSS:");
  K2Vector<CQZJobTO> jobs = MakeJobs();
  gJobs = &jobs;
  const long records = StatusKB("VmRSS:") - before;

  std::vector<std::string> keys;
  for (const CQZJobTO& root : jobs) {
    keys.push_back(root.GetJobName().GetUTF8String());
    for (const CQZJobTO& child : root.GetChildJobs()) keys.push_back(child.GetJobName().GetUTF8String());
  }

  // Qt's own start (the application, fonts, the platform) is not the tree's.
  ShowTree();
  const long settled = StatusKB("VmRSS:");
  ResetPeak();
  ShowTree();
  const long view = StatusKB("VmHWM:") - settled;

  benchmark::RegisterBenchmark("tree_show", [](benchmark::State& state) {
    for (auto _ : state) ShowTree();
  })->Unit(benchmark::kMillisecond);
  ShownTree shown = ShowTreeToScroll();
  benchmark::RegisterBenchmark("tree_scroll", [&shown](benchmark::State& state) {
    for (auto _ : state) ScrollTree(shown);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("sort", [&keys](benchmark::State& state) {
    for (auto _ : state) {
      std::vector<std::string> copy = keys;
      std::sort(copy.begin(), copy.end());
      benchmark::DoNotOptimize(copy.data());
    }
  })->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  qzbench::RealTimeRecorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  std::printf("jobs: %zu, records %ld KB, view's extra peak %ld KB\n", keys.size(), records, view);
  std::printf("tree_show_vs_sort: %.2f\n", recorder["tree_show"] / recorder["sort"]);
  std::printf("tree_scroll_vs_sort: %.2f\n", recorder["tree_scroll"] / recorder["sort"]);
  std::printf("tree_rss_vs_records: %.2f\n", records > 0 ? static_cast<double>(view) / static_cast<double>(records) : 0.0);
  {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    panels->UnregisterPanel(kPanel);
  }
  shown = ShownTree();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  HostSession::Stop();
  return 0;
}
