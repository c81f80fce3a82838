// What a person sees while dragging a job over the rows of a real jobs
// panel listing forty jobs of the stand-in server: the row under the drag
// is marked, the mark goes when the drag moves on or ends, and the tree
// scrolls when the drag is over the first or the last row in view.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ComponentModel.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostDragDrop.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPMStream.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "ITreeViewController.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPreviewIDs.h"
#include "QZUIShellIDs.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_row_drag_feedback_road_test {

// A write stream that records what its writer does with it.
class RecordingStream final : public IPMStream {
 public:
  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<RecordingStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    if (--refs_ == 0) delete this;
  }
  size_t XferByte(unsigned char*, size_t size) override {
    calls += "write ";
    return size;
  }
  size_t GetLength() const override { return 0; }
  const char* GetBuffer() const override { return nullptr; }
  bool16 IsWriting() const override { return kTrue; }
  void Flush() override { calls += "flush "; }
  void Close() override { calls += "close "; }
  std::string calls;

 private:
  mutable int refs_ = 1;
};

class JobRowDragFeedbackRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->UpdateSessionInfo();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    std::string list;
    for (int i = 0; i < 40; ++i) {
      qzserver::StoredJob job;
      job.id = std::to_string(900 + i);
      job.name = "Job " + job.id;
      job.statusID = job.statusName = "S1";
      server_->Jobs().Put(job);
      list += qzserver::JobStore::JobXml(*server_->Jobs().Get(job.id));
    }
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    model->Create(PMString("<ServerResponse><success>true</success><resultList>" + list +
                           "</resultList></ServerResponse>"));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    InterfacePtr<IPanelControlData> cells(panel_.get(), IID_IPANELCONTROLDATA);
    tree_ = InterfacePtr<ITreeViewMgr>(cells->FindWidget(kQZUIJobsTreeWidgetID), IID_ITREEVIEWMGR);
    ASSERT_TRUE(tree_);
    ASSERT_LT(tree_->GetVisibleRowCapacity(), 40) << "the tree must scroll for this test";
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {NodeAt(0)}, panel_.get()));
  }
  void TearDown() override {
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    HostUIUser::Reset();
  }
  NodeID NodeAt(int32 row) const { return tree_->GetNodeAtRow(row); }
  IControlView* RowAt(int32 row) { return tree_->GetWidgetForNode(NodeAt(row)); }
  static bool Marked(IControlView* row) {
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    IControlView* mark = cells ? cells->FindWidget(kQZUIJobNodeHiliteWidgetID) : nullptr;
    return mark && mark->IsVisible();
  }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<ITreeViewMgr> tree_;
};

TEST_F(JobRowDragFeedbackRoadTest, TheRowUnderTheDragIsMarkedUntilTheDragMovesOnOrEnds) {
  ASSERT_TRUE(HostDragDrop::BeginDrag(RowAt(0)));
  IControlView* second = RowAt(2);
  IControlView* third = RowAt(3);
  HostDragDrop::DragOver(second);
  EXPECT_TRUE(Marked(second));
  EXPECT_FALSE(Marked(third));
  HostDragDrop::DragOver(third);
  EXPECT_FALSE(Marked(second)) << "the mark follows the drag";
  EXPECT_TRUE(Marked(third));
  HostDragDrop::CancelDrag();
  EXPECT_FALSE(Marked(third)) << "a drag called off leaves no mark";
}

TEST_F(JobRowDragFeedbackRoadTest, ADragOverTheLastRowInViewScrollsDownAndOverTheFirstScrollsUp) {
  const int32 capacity = tree_->GetVisibleRowCapacity();
  ASSERT_TRUE(HostDragDrop::BeginDrag(RowAt(0)));
  HostDragDrop::DragOver(RowAt(capacity / 2));
  EXPECT_EQ(tree_->GetFirstVisibleRow(), 0) << "a row in the middle scrolls nothing";
  HostDragDrop::DragOver(RowAt(capacity - 1));
  EXPECT_EQ(tree_->GetFirstVisibleRow(), 1);
  HostDragDrop::CancelDrag();

  tree_->ScrollToRow(5);
  ASSERT_TRUE(HostDragDrop::BeginDrag(RowAt(6)));
  HostDragDrop::DragOver(RowAt(5));
  EXPECT_EQ(tree_->GetFirstVisibleRow(), 4);
}

// A job dragged out to the desktop: the job node's handler offers the
// desktop's flavor and writes nothing for it, successfully.
TEST_F(JobRowDragFeedbackRoadTest, AJobDraggedToTheDesktopOffersTheDesktopFlavorAndWritesNoBytes) {
  InterfacePtr<IDataExchangeHandler> handler(
      CreateObject2<IDataExchangeHandler>(kQZUIJobNodeDEHandlerBoss, IID_IDATAEXCHANGEHANDLER));
  ASSERT_TRUE(handler);
  EXPECT_EQ(handler->GetFlavor(), kQZUIJobNodeFlavor);
  std::vector<PMFlavor> flavors;
  handler->AddExternalizeableFlavorsToList(&flavors);
  EXPECT_EQ(flavors, std::vector<PMFlavor>({kDesktopExternalFlavor}));
  // The desktop's stream is finished, flushed then closed; a stream for any
  // other flavor is left alone. Neither gets a byte.
  for (const auto& [flavor, calls] : {std::pair<PMFlavor, std::string>{kDesktopExternalFlavor, "flush close "},
                                     std::pair<PMFlavor, std::string>{kQZUIJobNodeFlavor, ""}}) {
    InterfacePtr<IPMStream> stream(new RecordingStream);
    EXPECT_EQ(handler->Externalize(nullptr, flavor, stream.get()), kSuccess);
    EXPECT_EQ(static_cast<RecordingStream*>(stream.get())->calls, calls) << "flavor " << flavor;
  }
}

// The user drags a job row out of the application and lets go over the
// desktop: the host asks the row's handler what it offers outside, and the
// desktop takes the job node's desktop flavor, written with no bytes.
TEST_F(JobRowDragFeedbackRoadTest, AJobRowDraggedOutOntoTheDesktopIsTakenThereWithNoBytes) {
  HostDesktop::Reset();
  IControlView* row = RowAt(0);
  InterfacePtr<IControlView> over(RowAt(2), IID_ICONTROLVIEW);
  ASSERT_TRUE(HostDragDrop::BeginDrag(row));
  EXPECT_EQ(HostDragDrop::GetExternalFlavors(), std::vector<PMFlavor>({kDesktopExternalFlavor}));
  HostDragDrop::CancelDrag();
  EXPECT_TRUE(HostUIUser::DragToDesktop(row));
  EXPECT_EQ(HostDesktop::DroppedOnDesktop(), std::vector<std::string>({""}));
  EXPECT_FALSE(HostDragDrop::IsDragging()) << "the drag ended with the drop";
  // Out through a row of the panel: the row is no longer marked once the
  // drag left the application.
  ASSERT_TRUE(HostDragDrop::BeginDrag(row));
  HostDragDrop::DragOver(over.get());
  ASSERT_TRUE(Marked(over.get()));
  HostDragDrop::DragOver(nullptr);
  EXPECT_TRUE(HostDragDrop::DropOnDesktop());
  EXPECT_FALSE(Marked(over.get()));
  EXPECT_EQ(HostDesktop::DroppedOnDesktop().size(), 2u);
}

}  // namespace job_row_drag_feedback_road_test
