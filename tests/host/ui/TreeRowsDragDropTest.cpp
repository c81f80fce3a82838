// Trees whose rows are widget trees, and drag and drop onto them, driven by
// the scripted user: ten thousand rows scrolled a page at a time with the
// row widgets reused, a job row dragged onto another row, files dragged from
// the desktop, a row opening under a resting drag. The same cases run
// headless and with the Qt back end offscreen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "CTreeViewWidgetMgr.h"
#include "DVControlView.h"
#include "DVPanelControlData.h"
#include "HostLayoutView.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostDragDrop.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IWidgetParent.h"
#include "IDTime.h"
#include "IPMStream.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "IPanorama.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "ITip.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewController.h"
#include "ITreeViewHierarchyAdapter.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

#include "TreeRowsTestPlugIn.h"
#include "TestSupport.h"


// Compiled in one batch with other test files: its names stay its own.
namespace tree_rows_drag_drop_test {
using TreeRowsTestPlugIn::kPlugIn;
using TreeRowsTestPlugIn::kTreePanelRsrc;
using TreeRowsTestPlugIn::kPanel;
using TreeRowsTestPlugIn::kTree;
using TreeRowsTestPlugIn::DeclareResources;
using TreeRowsTestPlugIn::SetShape;
using TreeRowsTestPlugIn::Job;
using TreeRowsTestPlugIn::Child;
using TreeRowsTestPlugIn::Dropped;

namespace {

constexpr int32 kRowRsrc = 40200;
constexpr WidgetID kRowPath = 0x7F0110;  // hidden: the node's path
constexpr WidgetID kRowName = 0x7F0111;
constexpr WidgetID kRowCells = 0x7F0112;
constexpr WidgetID kLabel = 0x7F0113;    // no drag source, no drop target
constexpr PMFlavor kJobFlavor = 0x515A4A4E;  // 'QZJN'
constexpr int32 kRefusedCursor = 372;

constexpr ClassID kRowsTreeBoss{0x7F0001};
constexpr ClassID kJobRowBoss{0x7F0002};
constexpr ClassID kJobFlavorBoss{0x7F0003};
constexpr ImplementationID kAdapterImpl{0x7F0010};
constexpr ImplementationID kRowMgrImpl{0x7F0011};
constexpr ImplementationID kRowSourceImpl{0x7F0012};
constexpr ImplementationID kRowTargetImpl{0x7F0013};
constexpr ImplementationID kJobFlavorImpl{0x7F0014};
constexpr ImplementationID kJobListImpl{0x7F0015};
constexpr ClassID kRowNameBoss{0x7F0004};
constexpr ImplementationID kRowNameTipImpl{0x7F0016};
constexpr ImplementationID kWatchingPanelImpl{0x7F0017};
// A part of the row that draws itself: a blue square.
constexpr ClassID kRowSwatchBoss{0x7F0005};
// The swatch a row may carry left of its cells (DeclareResources).
constexpr WidgetID kRowMark = 0x7F0115;
constexpr ImplementationID kRowSwatchViewImpl{0x7F0018};
// Counts the panorama changes it hears.
constexpr ClassID kPanoramaCounterBoss{0x7F0006};
constexpr ImplementationID kPanoramaCounterImpl{0x7F0019};
constexpr PMIID IID_IJOBIDDATA{0x7F0105};
constexpr PMIID IID_IJOBIDLISTDATA{0x7F010F};

// What the test plug-in saw.
struct World {
  int32 roots = 0;
  int32 children = 0;
  int64 fills = 0;
  std::set<std::string> refusing;  // row jobs that take no drop
  std::vector<std::string> dropped;
  InterfacePtr<IControlView> tree;
  int32 rowWidth = 0;  // 0: as wide as the tree
  // What the tree's panel data heard of its children: "widget ID, left".
  std::vector<std::string> heard;
};
World& W() {
  static World world;
  return world;
}

// A job row's node: its path, own job first, "@", then its parent's path,
// as the jobs panel names its rows.
class PathNode : public NodeIDClass {
 public:
  explicit PathNode(std::string path) : path_(std::move(path)) {}
  int32 GetNodeType() const override { return 0x7F; }
  int32 Compare(const NodeIDClass* other) const override {
    return path_.compare(static_cast<const PathNode*>(other)->path_);
  }
  NodeIDClass* Clone() const override { return new PathNode(path_); }
  PMString GetDescription() const override { return PMString(path_); }
  std::string Job() const { return path_.substr(0, path_.find('@')); }
  std::string path_;
};

NodeID Root() { return NodeID(new PathNode("")); }
}  // namespace
}  // namespace tree_rows_drag_drop_test
// The shared plug-in's functions below use this file's own world.

NodeID TreeRowsTestPlugIn::Job(int32 r) {
  using namespace tree_rows_drag_drop_test;
  return NodeID(new PathNode("R" + std::to_string(r)));
}
NodeID TreeRowsTestPlugIn::Child(int32 r, int32 c) {
  using namespace tree_rows_drag_drop_test;
  return NodeID(new PathNode("C" + std::to_string(r) + "." + std::to_string(c) + "@R" + std::to_string(r)));
}

namespace tree_rows_drag_drop_test {
namespace {
std::string PathOf(const NodeID& node) { return NodeIDCast<PathNode>(node)->path_; }

class Adapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  NodeID GetRootNode() const override { return Root(); }
  NodeID GetParentNode(const NodeID& node) const override {
    const std::string& path = PathOf(node);
    if (path.empty()) return kInvalidNodeID;
    const size_t at = path.find('@');
    return at == std::string::npos ? Root() : NodeID(new PathNode(path.substr(at + 1)));
  }
  int32 GetNumChildren(const NodeID& node) const override {
    const std::string& path = PathOf(node);
    if (path.empty()) return W().roots;
    return path[0] == 'R' ? W().children : 0;
  }
  NodeID GetNthChild(const NodeID& node, const int32& nth) const override {
    const std::string& path = PathOf(node);
    return path.empty() ? Job(nth) : Child(std::stoi(path.substr(1)), nth);
  }
  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    if (GetParentNode(child) != parent) return -1;
    const std::string job = NodeIDCast<PathNode>(child)->Job();
    return job[0] == 'R' ? std::stoi(job.substr(1)) : std::stoi(job.substr(job.find('.') + 1));
  }
  NodeID GetGenericNodeID() const override { return Root(); }
};
CREATE_PMINTERFACE(Adapter, kAdapterImpl)

class RowMgr : public CTreeViewWidgetMgr {
 public:
  explicit RowMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 1) {}
  void RegisterStyles() override { RegisterStyleWidget(0, kRowRsrc, kPlugIn); }
  int32 GetNodeWidgetWidth(const NodeID&) const override { return W().rowWidth; }
  bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* row, int32) const override {
    ++W().fills;
    InterfacePtr<ITextControlData> path(row->FindWidget(kRowPath), IID_ITEXTCONTROLDATA);
    path->SetString(PMString(PathOf(node)), kTrue, kTrue);
    SetNodeName(row, PMString("Job " + NodeIDCast<PathNode>(node)->Job()), kRowName);
    InterfacePtr<ITextControlData> note(row->FindWidget(TreeRowsTestPlugIn::kRowNote), IID_ITEXTCONTROLDATA);
    const std::string job = NodeIDCast<PathNode>(node)->Job();
    note->SetString(PMString(job == "R0" ? "ok" : "needs a new headline before noon"), kTrue, kTrue);
    return kTrue;
  }
};
CREATE_PMINTERFACE(RowMgr, kRowMgrImpl)

class JobList : public CPMUnknown<IPMUnknown> {
 public:
  using CPMUnknown::CPMUnknown;
  std::vector<std::string> jobs;
};
CREATE_PMINTERFACE(JobList, kJobListImpl)

// Out on the desktop the dragged jobs become their names, one a line.
class JobFlavor : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  PMFlavor GetFlavor() const override { return kJobFlavor; }
  void AddExternalizeableFlavorsToList(std::vector<PMFlavor>* flavors) const override {
    flavors->push_back(kDesktopExternalFlavor);
  }
  ErrorCode Externalize(IPMUnknown*, PMFlavor flavor, IPMStream* stream) override {
    if (flavor != kDesktopExternalFlavor) return kFailure;
    auto* list = static_cast<JobList*>(QueryInterface(IID_IJOBIDLISTDATA));
    std::string text;
    for (const std::string& job : list->jobs) text += job + "\n";
    list->Release();
    stream->XferByte(reinterpret_cast<unsigned char*>(text.data()), text.size());
    return kSuccess;
  }
};
CREATE_PMINTERFACE(JobFlavor, kJobFlavorImpl)

std::string RowJob(const IPMUnknown* row) {
  InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> path(panel ? panel->FindWidget(kRowPath) : nullptr, IID_ITEXTCONTROLDATA);
  const std::string text = path ? path->GetString().GetUTF8String() : "";
  return text.substr(0, text.find('@'));
}

// Drags the row's job and the tree's selection, as a job row does.
class RowSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  bool16 DoAddDragContent(IDragDropController* controller) override {
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kJobFlavor));
    if (!handler) return kFalse;
    InterfacePtr<IStringData> job(handler.get(), IID_IJOBIDDATA);
    job->Set(PMString(RowJob(this)));
    auto* list = static_cast<JobList*>(handler->QueryInterface(IID_IJOBIDLISTDATA));
    // The tree above the row: rows are children of the tree's content.
    InterfacePtr<ITreeViewController> selection(HostWidgets::QueryParentFor<ITreeViewController>(this));
    for (const NodeID& node : selection->GetSelectedItems()) list->jobs.push_back(NodeIDCast<PathNode>(node)->Job());
    const int32 count = static_cast<int32>(list->jobs.size());
    list->Release();
    controller->SetSourceHandler(handler.get());
    controller->AddDragItem(count);
    controller->AddItemFlavor(count, kJobFlavor, 0);
    return kTrue;
  }
};
CREATE_PMINTERFACE(RowSource, kRowSourceImpl)

// Takes dragged jobs other than its own and desktop files that are no
// folders; opens its row after a drag rested on it for 1.001 s.
class RowTarget : public CDragDropTarget {
 public:
  using CDragDropTarget::CDragDropTarget;
  DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>&) override {
    IDragDropController* controller = HostDragDrop::GetController();
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    const std::string row = RowJob(this);
    bool accept = handler && !W().refusing.count(row);
    if (InterfacePtr<ISysFileListData> files(handler.get(), IID_ISYSFILELISTDATA); files) {
      controller->InternalizeDrag(kNoFlavor, kNoFlavor);
      for (int32 i = 0; i < files->Length(); ++i)
        if (std::filesystem::is_directory(files->GetSysFile(i).GetPath())) accept = false;
    } else if (auto* list = handler ? static_cast<JobList*>(handler->QueryInterface(IID_IJOBIDLISTDATA)) : nullptr) {
      if (list->jobs.empty() || list->jobs.front() == row) accept = false;
      list->Release();
    }
    CursorSpec cursor;
    if (!accept) cursor.cursorID = kRefusedCursor;
    controller->SetTrackingCursorFeedback(cursor);
    const int32 answer = accept ? 1 : 0;
    return {answer, answer};
  }
  void DoDragEnter() override { entered_ = IDTime::Now(); }
  void DoDragWithin() override {
    if (IDTime::Now().GetRawTime() - entered_.GetRawTime() < 10010000) return;
    InterfacePtr<ITreeNodeIDData> node(this, IID_ITREENODEIDDATA);
    InterfacePtr<ITreeViewMgr> rows(HostWidgets::QueryParentFor<ITreeViewMgr>(this));
    rows->ExpandNode(node->Get(), kFalse);
    entered_ = IDTime::Now();
  }
  ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType) override {
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    std::string what;
    if (InterfacePtr<ISysFileListData> files(handler.get(), IID_ISYSFILELISTDATA); files) {
      for (int32 i = 0; i < files->Length(); ++i) what += files->GetSysFile(i).GetFileName().GetUTF8String() + " ";
    } else {
      InterfacePtr<IStringData> job(handler.get(), IID_IJOBIDDATA);
      auto* list = static_cast<JobList*>(handler->QueryInterface(IID_IJOBIDLISTDATA));
      what = job->Get().GetUTF8String() + " [";
      for (const std::string& j : list->jobs) what += j + " ";
      what += "]";
      list->Release();
    }
    W().dropped.push_back(what + "onto " + RowJob(this));
    return kSuccess;
  }

 private:
  IDTime entered_;
};
CREATE_PMINTERFACE(RowTarget, kRowTargetImpl)

// The tree's panel data hears where its rows' content moves.
class WatchingPanel : public DVPanelControlData {
 public:
  using DVPanelControlData::DVPanelControlData;
  void WidgetAttributeChanged(IControlView* widget, const PMIID& attribute) override {
    if (attribute == kWidgetFrameAttribute)
      W().heard.push_back(std::to_string(widget->GetWidgetID()) + ", " +
                          std::to_string(static_cast<int>(widget->GetFrame().Left().GetValue())));
  }
};
CREATE_PMINTERFACE(WatchingPanel, kWatchingPanelImpl)

// A row's name says on its tip which job it is.
class RowNameTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<ITextControlData> name(this, IID_ITEXTCONTROLDATA);
    return PMString::Verbatim(name->GetString().GetUTF8String() + "\nchecked out to ana");
  }
};
CREATE_PMINTERFACE(RowNameTip, kRowNameTipImpl)

class RowSwatchView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  bool16 Draw(IGraphicsPort* port) override {
    static const unsigned char kBlue[] = {0, 0, 230};
    return port->drawrgb(1, 1, kBlue, PMRect(0, 0, GetFrame().Width(), GetFrame().Height()));
  }
};
CREATE_PMINTERFACE(RowSwatchView, kRowSwatchViewImpl)

int& PanoramaChanges() {
  static int heard = 0;
  return heard;
}
class PanoramaCounter : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
    PanoramaChanges() += change == kPanoramaChangedMessage && protocol == IID_IPANORAMA;
  }
};
CREATE_PMINTERFACE(PanoramaCounter, kPanoramaCounterImpl)

const bool gTable = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  ComponentRegistry::RegisterBossTable(
      "TreeRowsTest",
      {{kRowsTreeBoss,
        "kRowsTreeBoss",
        {view, subject, {IID_IPANELCONTROLDATA, kWatchingPanelImpl}, {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl}, {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
         {IID_ITREEVIEWHIERARCHYADAPTER, kAdapterImpl}, {IID_ITREEVIEWWIDGETMGR, kRowMgrImpl}}},
       {kJobRowBoss,
        "kJobRowBoss",
        {view, subject, panel, {IID_ITREENODEIDDATA, kTreeNodeIDDataImpl}, {IID_IDRAGDROPSOURCE, kRowSourceImpl},
         {IID_IDRAGDROPTARGET, kRowTargetImpl}}},
       {kRowSwatchBoss, "kRowSwatchBoss", {{IID_ICONTROLVIEW, kRowSwatchViewImpl}, subject}},
       {kPanoramaCounterBoss, "kPanoramaCounterBoss", {{IID_IOBSERVER, kPanoramaCounterImpl}}},
       {kRowNameBoss,
        "kRowNameBoss",
        {view, subject, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_ITIP, kRowNameTipImpl}}},
       {kJobFlavorBoss,
        "kJobFlavorBoss",
        {{IID_IDATAEXCHANGEHANDLER, kJobFlavorImpl}, {IID_IJOBIDDATA, kStringDataImpl}, {IID_IJOBIDLISTDATA, kJobListImpl}}}});
  return true;
}();

}  // namespace
}  // namespace tree_rows_drag_drop_test

std::vector<std::string>& TreeRowsTestPlugIn::Dropped() { return tree_rows_drag_drop_test::W().dropped; }

void TreeRowsTestPlugIn::RefuseDropsOn(const std::vector<std::string>& jobs) {
  tree_rows_drag_drop_test::W().refusing = std::set<std::string>(jobs.begin(), jobs.end());
}

void TreeRowsTestPlugIn::SetRowWidth(int32 width) { tree_rows_drag_drop_test::W().rowWidth = width; }

void TreeRowsTestPlugIn::SetShape(int32 roots, int32 children) {
  using namespace tree_rows_drag_drop_test;
  W().roots = roots;
  W().children = children;
}

void TreeRowsTestPlugIn::DeclareResources(bool markLeftOfCells, int32 expanderLeft) {
  using namespace tree_rows_drag_drop_test;
  using HostWidgets::Widget;
  ViewResource row;
  row.plugInID = kPlugIn;
  row.rsrcID = kRowRsrc;
  row.root = Widget(WidgetKind::kPanel, 0x7F0120);
  row.root.boss = kJobRowBoss;
  row.root.horizontal = kTrue;
  row.root.frame = PMRect(0, 0, 300, 20);
  WidgetSpec path = Widget(WidgetKind::kStaticText, kRowPath);
  path.visible = kFalse;
  WidgetSpec cells = Widget(WidgetKind::kPanel, kRowCells);
  // Placed as the row shows them: the expander, then the cells.
  WidgetSpec name = Widget(WidgetKind::kStaticText, kRowName);
  name.boss = kRowNameBoss;
  name.frame = PMRect(0, 0, 200, 20);
  WidgetSpec swatch = Widget(WidgetKind::kImage, TreeRowsTestPlugIn::kRowSwatch);
  swatch.boss = kRowSwatchBoss;
  swatch.frame = PMRect(210, 4, 222, 16);
  // A text with no tip of its own, too narrow for most of its notes.
  WidgetSpec note = Widget(WidgetKind::kStaticText, TreeRowsTestPlugIn::kRowNote);
  note.frame = PMRect(240, 0, 284, 20);
  cells.children = {name, swatch, note};
  cells.frame = PMRect(16, 0, 300, 20);
  WidgetSpec expander = Widget(WidgetKind::kButton, kTreeNodeExpanderWidgetID, ">");
  expander.frame = PMRect(expanderLeft, 0, expanderLeft + 16, 20);
  row.root.children = {path, expander, cells};
  if (markLeftOfCells) {
    WidgetSpec mark = swatch;
    mark.widgetID = kRowMark;
    mark.frame = PMRect(2, 4, 14, 16);
    row.root.children.push_back(mark);
  }
  HostWidgets::RegisterViewResource(row);

  ViewResource panel;
  panel.plugInID = kPlugIn;
  panel.rsrcID = kTreePanelRsrc;
  panel.root = Widget(WidgetKind::kPanel, kPanel);
  WidgetSpec tree = Widget(WidgetKind::kTreeView, kTree);
  tree.boss = kRowsTreeBoss;
  tree.frame = PMRect(0, 0, 300, 200);  // ten rows of 20
  panel.root.children = {tree, Widget(WidgetKind::kStaticText, kLabel, "label")};
  HostWidgets::RegisterViewResource(panel);
}

namespace tree_rows_drag_drop_test {
namespace {

class TreeRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareResources();
    HostDragDrop::RegisterHandler(kJobFlavor, kJobFlavorBoss);
    HostUIUser::Reset();
    W() = World();
    W().roots = 1000;
    W().children = 9;
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
    ASSERT_TRUE(panel_);
    InterfacePtr<IPanelControlData> children(panel_.get(), IID_IPANELCONTROLDATA);
    W().tree = InterfacePtr<IControlView>(children->FindWidget(kTree), IID_ICONTROLVIEW);
    rows_ = InterfacePtr<ITreeViewMgr>(W().tree.get(), IID_ITREEVIEWMGR);
    // Shown in its palette, as a person sees it (and the back end mirrors).
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kPanel);
  }
  void TearDown() override {
    HostDragDrop::CancelDrag();
    HostDragDrop::UnregisterHandler(kJobFlavor);
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    panels->UnregisterPanel(kPanel);
    rows_.reset();
    W().tree.reset();
    panel_.reset();
    HostMainLoop::Reset();
  }
  IControlView* RowOf(const NodeID& node) { return HostUIUser::RowWidget(kTree, node, panel_.get()); }
  static std::string Text(IControlView* row, WidgetID id) {
    InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> text(panel->FindWidget(id), IID_ITEXTCONTROLDATA);
    return text->GetShownString().GetUTF8String();
  }

  ScopedHostSession session_;
  InterfacePtr<IControlView> panel_;
  InterfacePtr<ITreeViewMgr> rows_;
};

TEST_F(TreeRowsTest, TenThousandRowsScrollAPageAtATimeReusingTheRowsInView) {
  for (int32 r = 0; r < 1000; ++r) rows_->ExpandNode(Job(r), kFalse);
  ASSERT_EQ(rows_->GetShownRowCount(), 10000);
  const int32 page = rows_->GetVisibleRowCapacity();
  ASSERT_EQ(page, 10) << "a tree 200 high holds ten rows of the resource's 20";

  std::set<const IControlView*> widgetsSeen;
  for (int32 first = 0; first < 10000; first += page) {
    W().fills = 0;
    rows_->ScrollToRow(first);
    ASSERT_EQ(rows_->GetFirstVisibleRow(), first);
    // Rows are filled by the loop's next turn (or when asked for, first).
    HostMainLoop::RunOnce();
    // (The first page may have been filled already when the view was shown.)
    if (first > 0) {
      EXPECT_EQ(W().fills, page) << "each row in view filled once, at row " << first;
    }
    for (int32 i = 0; i < page; ++i) {
      const NodeID node = rows_->GetNodeAtRow(first + i);
      IControlView* row = rows_->GetWidgetForNode(node);
      ASSERT_TRUE(row) << "row " << first + i;
      EXPECT_EQ(Text(row, kRowPath), PathOf(node));
      EXPECT_EQ(row->GetFrame().Top(), 20.0 * i) << "rows stand one under the other";
      InterfacePtr<ITreeNodeIDData> data(row, IID_ITREENODEIDDATA);
      EXPECT_EQ(data->Get(), node);
      widgetsSeen.insert(row);
    }
    ASSERT_LE(rows_->CountRowWidgets(), page) << "rows are reused, not made, as the tree scrolls";
  }
  EXPECT_EQ(widgetsSeen.size(), static_cast<size_t>(page));
  EXPECT_EQ(rows_->GetNodeAtRow(9999), Child(999, 8));
  EXPECT_FALSE(rows_->GetNodeAtRow(10000).IsValid());

  // One row further keeps the nine rows still in view as they are.
  rows_->ScrollToRow(500);
  HostMainLoop::RunOnce();
  W().fills = 0;
  rows_->ScrollBy(1);
  HostMainLoop::RunOnce();
  EXPECT_EQ(W().fills, 1);
  rows_->ScrollBy(-1);
  HostMainLoop::RunOnce();
  EXPECT_EQ(W().fills, 2);
  // Paging past rows nobody looks at fills none of them.
  W().fills = 0;
  for (int32 i = 0; i < 50; ++i) rows_->ScrollBy(page);
  HostMainLoop::RunOnce();
  EXPECT_EQ(W().fills, page);
  // Scrolling stops with the last row at the bottom.
  rows_->ScrollToRow(20000);
  EXPECT_EQ(rows_->GetFirstVisibleRow(), 9990);
  EXPECT_FALSE(rows_->GetWidgetForNode(Job(0))) << "a row out of view has no widget";
}

TEST_F(TreeRowsTest, ARowsNameShowsTheTipOfTheJobItShowsNowAndItsOtherPartsShowNone) {
  PMString tip;
  ASSERT_TRUE(HostUIUser::Hover(kRowName, RowOf(Job(2)), &tip));
  EXPECT_EQ(tip.GetUTF8String(), "Job R2\nchecked out to ana");
  ASSERT_TRUE(HostUIUser::Hover(kTreeNodeExpanderWidgetID, RowOf(Job(2)), &tip));
  EXPECT_EQ(tip.GetUTF8String(), "") << "the expander has no tip of its own";
  // Scrolled: the rows in view are reused for other jobs, and the tip is
  // the job's the row shows now.
  rows_->ScrollToRow(500);
  ASSERT_TRUE(HostUIUser::Hover(kRowName, RowOf(Job(500)), &tip));
  EXPECT_EQ(tip.GetUTF8String(), "Job R500\nchecked out to ana");
  HostUIUser::Unhover();
}

// The tree's scroller, found from the panel by its ID: its panorama scrolls
// the rows a row a step, within the rows shown and the content's width, its
// frame the area the rows in view fill, and its observers hear each scroll.
TEST_F(TreeRowsTest, TheTreesScrollerIsFoundFromThePanelAndItsPanoramaScrollsTheRows) {
  W().rowWidth = 450;  // the tree is 300 wide, ten rows of 20 high
  rows_->ChangeRoot();
  ASSERT_TRUE(RowOf(Job(0)));
  InterfacePtr<IPanelControlData> panel(panel_.get(), IID_IPANELCONTROLDATA);
  IControlView* scroller = panel->FindWidget(kTreeScrollerWidgetID);
  ASSERT_TRUE(scroller);
  EXPECT_EQ(HostWidgets::GetParentWidget(scroller), W().tree.get());
  EXPECT_EQ(scroller->GetFrame(), PMRect(0, 0, 300, 200));
  InterfacePtr<IPanorama> panorama(scroller, IID_IPANORAMA);
  ASSERT_TRUE(panorama);
  EXPECT_EQ(panorama->GetPanoramaDelta(), PMPoint(1, 20));
  EXPECT_EQ(panorama->GetBounds(), PMRect(0, 0, 450, 20 * 1000)) << "a row each, nothing expanded";
  InterfacePtr<IObserver> counter(CreateObject2<IObserver>(kPanoramaCounterBoss, IID_IOBSERVER));
  InterfacePtr<ISubject> subject(scroller, IID_ISUBJECT);
  ASSERT_TRUE(counter && subject);
  subject->AttachObserver(counter.get(), IID_IPANORAMA);
  PanoramaChanges() = 0;
  const int& heard = PanoramaChanges();

  struct Case {
    PMPoint by;
    int32 first;
    double sideways;
  } const cases[] = {{PMPoint(0, 20), 1, 0},      {PMPoint(0, -40), 0, 0},    {PMPoint(0, 20 * 5), 5, 0},
                     {PMPoint(60, 0), 5, 60},     {PMPoint(500, 0), 5, 150},  {PMPoint(0, 20 * 5000), 990, 150}};
  for (const Case& c : cases) {
    panorama->ScrollBy(c.by);
    EXPECT_EQ(rows_->GetFirstVisibleRow(), c.first) << c.by.Y().GetValue();
    EXPECT_EQ(rows_->GetHorizontalScroll(), c.sideways) << c.by.X().GetValue();
    EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(c.sideways, 20.0 * c.first));
  }
  EXPECT_EQ(heard, 6) << "each scroll that moved, once";
  panorama->ScrollBy(PMPoint(0, 20));
  EXPECT_EQ(heard, 6) << "at the end: nothing moved, nothing told";
  subject->DetachObserver(counter.get(), IID_IPANORAMA);
}

TEST_F(TreeRowsTest, RowsWiderThanTheTreeScrollSidewaysWithinTheirWidthAndTheTreesPanelHearsTheContentMove) {
  W().rowWidth = 450;  // the tree is 300 wide
  rows_->ChangeRoot();
  IControlView* content = HostWidgets::GetParentWidget(RowOf(Job(0)));
  ASSERT_TRUE(content);
  EXPECT_EQ(content->GetWidgetID(), kTreeContentPanelWidgetID);
  EXPECT_EQ(content->GetFrame(), PMRect(0, 0, 450, 200));
  W().heard.clear();
  struct Case {
    double wanted, scrolled;
  } cases[] = {{100, 100}, {1000, 150}, {-5, 0}, {149.5, 149.5}};
  for (const Case& c : cases) {
    rows_->ScrollHorizontallyTo(c.wanted);
    EXPECT_EQ(rows_->GetHorizontalScroll(), c.scrolled) << c.wanted;
    EXPECT_EQ(content->GetFrame(), PMRect(-c.scrolled, 0, 450 - c.scrolled, 200)) << c.wanted;
  }
  EXPECT_EQ(W().heard, (std::vector<std::string>{"1567, -100", "1567, -150", "1567, 0", "1567, -149"}));
  // Scrolled down, the rows keep the sideways scroll.
  rows_->ScrollToRow(500);
  EXPECT_EQ(content->GetFrame().Left(), -149.5);
  // Rows as wide as the tree: nothing to scroll, the content comes back.
  W().rowWidth = 0;
  rows_->ChangeRoot();
  EXPECT_EQ(rows_->GetHorizontalScroll(), 0.0);
  EXPECT_EQ(content->GetFrame(), PMRect(0, 0, 300, 200));
  // A search from the panel stops at the tree: its rows are items of its
  // view, found through the tree.
  InterfacePtr<IPanelControlData> panel(panel_.get(), IID_IPANELCONTROLDATA);
  EXPECT_EQ(panel->FindWidget(kTreeContentPanelWidgetID), nullptr);
  EXPECT_EQ(panel->FindWidget(kRowName), nullptr);
}

TEST_F(TreeRowsTest, ExpandingAndCollapsingMovesTheRowsBelowAndShowsTheExpanderForParentsOnly) {
  W().roots = 3;
  W().children = 2;
  rows_->ChangeRoot();
  IControlView* first = RowOf(Job(0));
  ASSERT_TRUE(first);
  InterfacePtr<IPanelControlData> parts(first, IID_IPANELCONTROLDATA);
  EXPECT_TRUE(parts->FindWidget(kTreeNodeExpanderWidgetID)->IsVisible());
  EXPECT_EQ(Text(first, kRowName), "Job R0");
  EXPECT_EQ(RowOf(Job(1))->GetFrame().Top(), 20.0);

  rows_->ExpandNode(Job(0));
  EXPECT_EQ(rows_->GetShownRowCount(), 5);
  IControlView* child = rows_->GetWidgetForNode(Child(0, 1));
  ASSERT_TRUE(child);
  EXPECT_EQ(child->GetFrame().Top(), 40.0);
  EXPECT_EQ(child->GetFrame().Left(), 16.0) << "a child row is indented";
  InterfacePtr<IPanelControlData> childParts(child, IID_IPANELCONTROLDATA);
  EXPECT_FALSE(childParts->FindWidget(kTreeNodeExpanderWidgetID)->IsVisible()) << "a job without children";
  EXPECT_EQ(rows_->GetWidgetForNode(Job(1))->GetFrame().Top(), 60.0);

  // A person's click on the row's expander closes it again.
  EXPECT_TRUE(HostUIUser::Press(kTreeNodeExpanderWidgetID, rows_->GetWidgetForNode(Job(0))));
  EXPECT_FALSE(rows_->IsNodeExpanded(Job(0)));
  EXPECT_FALSE(rows_->GetWidgetForNode(Child(0, 1)));
  EXPECT_EQ(rows_->GetWidgetForNode(Job(1))->GetFrame().Top(), 20.0);
  EXPECT_LE(rows_->CountRowWidgets(), rows_->GetVisibleRowCapacity());
}

TEST_F(TreeRowsTest, AJobRowDraggedOntoAnotherRowCarriesTheSelectionUnlessTheRowRefuses) {
  InterfacePtr<ITreeViewController> selection(W().tree.get(), IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kTree, {Job(0), Job(2)}, panel_.get()));
  W().refusing = {"R3"};

  struct Case {
    int32 onto;
    bool accepted;
    const char* why;
  } cases[] = {
      {3, false, "a row whose job takes no drop"},
      {0, false, "the first dragged job's own row"},
      {1, true, "another job's row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    W().dropped.clear();
    const DragDrop::TargetResponse answer = HostUIUser::DragOnto(RowOf(Job(0)), RowOf(Job(c.onto)));
    EXPECT_EQ(answer.Accepts(), c.accepted);
    EXPECT_EQ(HostDragDrop::GetCursor().cursorID, c.accepted ? -1 : kRefusedCursor);
    IDragDropController* controller = HostDragDrop::GetController();
    EXPECT_EQ(controller->GetItemFlavors(), std::vector<PMFlavor>{kJobFlavor});
    EXPECT_EQ(controller->GetDragItems(), std::vector<int32>{2}) << "one item numbered by the selection's size";
    EXPECT_EQ(HostUIUser::Drop(), c.accepted);
    EXPECT_EQ(W().dropped, c.accepted ? std::vector<std::string>{"R0 [R0 R2 ]onto R1"} : std::vector<std::string>{});
    EXPECT_FALSE(HostDragDrop::IsDragging());
  }

  // A drag begun on a row's cell text drags the row; a drop on a cell text
  // goes to the row under it.
  {
    InterfacePtr<IPanelControlData> sourceRow(RowOf(Job(2)), IID_IPANELCONTROLDATA);
    InterfacePtr<IPanelControlData> targetRow(RowOf(Job(1)), IID_IPANELCONTROLDATA);
    W().dropped.clear();
    EXPECT_TRUE(HostUIUser::DragAndDrop(sourceRow->FindWidget(kRowName), targetRow->FindWidget(kRowName)));
    EXPECT_EQ(W().dropped, std::vector<std::string>{"R2 [R0 R2 ]onto R1"});
  }

  // Nothing to drop on, and nothing to drag: a label is neither.
  InterfacePtr<IPanelControlData> children(panel_.get(), IID_IPANELCONTROLDATA);
  IControlView* label = children->FindWidget(kLabel);
  EXPECT_FALSE(HostUIUser::DragAndDrop(RowOf(Job(0)), label));
  EXPECT_FALSE(HostUIUser::DragOnto(label, RowOf(Job(1))).Accepts());
  EXPECT_FALSE(HostDragDrop::IsDragging());
  // A flavor nobody registered puts nothing on the drag: no drag starts.
  HostDragDrop::UnregisterHandler(kJobFlavor);
  EXPECT_FALSE(HostDragDrop::BeginDrag(RowOf(Job(0))));
}

// Dragged out of the application and let go over the desktop: the desktop
// takes what the drag's handler writes for its flavor, and no row hears of
// the drop, not even the one the drag passed over on its way out.
TEST_F(TreeRowsTest, RowsDraggedOutOntoTheDesktopGiveItWhatTheirHandlerWrites) {
  HostDesktop::Reset();
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kTree, {Job(0), Job(2)}, panel_.get()));
  EXPECT_TRUE(HostUIUser::DragToDesktop(RowOf(Job(2))));
  EXPECT_EQ(HostDesktop::DroppedOnDesktop(), std::vector<std::string>{"R0\nR2\n"});
  EXPECT_TRUE(W().dropped.empty());
  EXPECT_FALSE(HostDragDrop::IsDragging());

  ASSERT_TRUE(HostDragDrop::BeginDrag(RowOf(Job(0))));
  EXPECT_TRUE(HostDragDrop::DragOver(RowOf(Job(1))).Accepts());
  HostDragDrop::DragOver(nullptr);
  std::string bytes;
  EXPECT_FALSE(HostDragDrop::Externalize(kJobFlavor, &bytes)) << "a flavor the handler does not offer outside";
  EXPECT_TRUE(HostDragDrop::DropOnDesktop());
  EXPECT_TRUE(W().dropped.empty()) << "the row passed over took nothing";
  EXPECT_EQ(HostDesktop::DroppedOnDesktop().size(), 2u);
  EXPECT_FALSE(HostUIUser::DragToDesktop(nullptr)) << "nothing to drag";
  HostDesktop::Reset();
}

TEST_F(TreeRowsTest, TwoDesktopFilesDroppedOnARowAreListedOnlyOnceTheDragIsInternalized) {
  const qztest::TempDir temp;
  const std::filesystem::path dir = temp.path();
  std::filesystem::create_directories(dir / "folder");
  for (const char* name : {"story.icml", "photo.jpg"}) std::ofstream(dir / name) << name;
  const std::vector<IDFile> files = {IDFile((dir / "story.icml").string()), IDFile((dir / "photo.jpg").string())};

  // The system-file handler lists nothing before the target brings the
  // drag in, so a target that forgot would see no files.
  ASSERT_TRUE(HostDragDrop::BeginDesktopDrag(files));
  {
    InterfacePtr<IDataExchangeHandler> handler(HostDragDrop::GetController()->QueryTargetHandler());
    InterfacePtr<ISysFileListData> listed(handler.get(), IID_ISYSFILELISTDATA);
    ASSERT_TRUE(listed);
    EXPECT_EQ(GetBossClass(handler.get()), kSysFileDEHandlerBoss);
    EXPECT_EQ(listed->Length(), 0);
    InterfacePtr<IDragDropSource> source(HostDragDrop::GetController()->QueryDragSource());
    EXPECT_FALSE(source) << "a desktop drag has no source in the application";
  }
  HostDragDrop::CancelDrag();

  W().refusing = {"R4"};
  EXPECT_TRUE(HostUIUser::DragFilesOnto(files, RowOf(Job(2))).Accepts());
  EXPECT_EQ(HostDragDrop::GetCursor().cursorID, -1);
  EXPECT_TRUE(HostUIUser::Drop());
  EXPECT_EQ(W().dropped, std::vector<std::string>{"story.icml photo.jpg onto R2"});

  W().dropped.clear();
  const std::vector<IDFile> withFolder = {files[0], IDFile((dir / "folder").string())};
  EXPECT_FALSE(HostUIUser::DragFilesOnto(withFolder, RowOf(Job(2))).Accepts()) << "a folder among the files";
  EXPECT_EQ(HostDragDrop::GetCursor().cursorID, kRefusedCursor);
  EXPECT_FALSE(HostUIUser::Drop());
  EXPECT_FALSE(HostUIUser::DropFiles(files, RowOf(Job(4)))) << "a row that takes no drop";
  EXPECT_TRUE(W().dropped.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(TreeRowsTest, ARowUnderARestingDragOpensAfterASecondAndARowLeftEarlierStaysClosed) {
  HostClock::UseVirtualClock();
  // Passing over a row for half a second opens nothing.
  HostUIUser::DragOnto(RowOf(Job(0)), RowOf(Job(5)));
  HostClock::Advance(500);
  HostDragDrop::DragOver(RowOf(Job(6)));
  EXPECT_FALSE(rows_->IsNodeExpanded(Job(5)));
  // Resting on one: closed at 0.9 s, open by 1.1 s, with no move at all.
  HostClock::Advance(900);
  EXPECT_FALSE(rows_->IsNodeExpanded(Job(6)));
  HostClock::Advance(200);
  EXPECT_TRUE(rows_->IsNodeExpanded(Job(6)));
  EXPECT_TRUE(rows_->GetWidgetForNode(Child(6, 0))) << "its children show under it";
  HostDragDrop::CancelDrag();
  EXPECT_FALSE(rows_->IsNodeExpanded(Job(5)));
  // Once the drag is gone, nothing more is told to the row.
  rows_->CollapseNode(Job(6));
  HostClock::Advance(3000);
  EXPECT_FALSE(rows_->IsNodeExpanded(Job(6)));
}

// A drag still resting over a row when the session ends holds nothing of
// the session past it: every boss it touched goes.
TEST(TreeRowsSessionTest, ADragLeftOverARowWhenTheSessionEndsLetsTheRowsGo) {
  const int bossesBefore = HostDiagnostics::LiveBossCount();
  {
    ScopedHostSession session;
    DeclareResources();
    HostDragDrop::RegisterHandler(kJobFlavor, kJobFlavorBoss);
    SetShape(3, 0);
    InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
    InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
    W().tree = InterfacePtr<IControlView>(children->FindWidget(kTree), IID_ICONTROLVIEW);
    InterfacePtr<ITreeViewMgr> rows(W().tree.get(), IID_ITREEVIEWMGR);
    HostUIUser::DragOnto(rows->GetWidgetForNode(Job(0)), rows->GetWidgetForNode(Job(1)));
    EXPECT_TRUE(HostDragDrop::IsDragging());
    W().tree.reset();
    rows.reset();
    children.reset();
    panel.reset();
    HostDragDrop::UnregisterHandler(kJobFlavor);
  }
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), bossesBefore);
}

}  // namespace

}  // namespace tree_rows_drag_drop_test
