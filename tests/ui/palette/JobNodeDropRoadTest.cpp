// Job rows dragged over other rows of a real jobs panel listing jobs of the
// stand-in server: the row under the drag answers, a drag resting on a row
// for just over a second opens it, and a job dropped on its own row sends
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CmdUtils.h"
#include "QZJobNodeDrop.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostDragDrop.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "ITreeViewController.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_node_drop_road_test {

namespace {

// 700 holds 701; 702 stands alone. All in a status the user may change.
class JobNodeDropRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->UpdateSessionInfo();
    // Time now moves only when a test advances it, so the wait for a row to open can be checked
    // without real delays.
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    qzserver::JobStore& store = server_->Jobs();
    for (const char* id : {"700", "701", "702"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      job.statusID = job.statusName = "S1";
      // The child gives 700 something to open; without it the tests on expanding would have no
      // node to expand.
      if (std::string(id) == "701") job.parentID = "700";
      store.Put(job);
    }
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    // Only the two top jobs are listed. 701 is known to the store as a child of 700 and is left
    // out here.
    model->Create(qzuitest::JobListReply(store, {"700", "702"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    // Forgets the requests made while setting up, so a test that looks through them sees only what
    // its own drag caused.
    server_->ClearRequests();
  }
  void TearDown() override {
    // Needed when an ASSERT ends a test between BeginDrag and its Drop or CancelDrag.
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    HostUIUser::Reset();
  }
  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_.get());
  }
  // Also false when the panel or the tree cannot be found, so a false answer means no more than
  // "not seen open".
  bool Expanded(const char* id) {
    InterfacePtr<IPanelControlData> panel(panel_.get(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITreeViewMgr> tree(panel ? panel->FindWidget(kQZUIJobsTreeWidgetID) : nullptr, IID_ITREEVIEWMGR);
    return tree && tree->IsNodeExpanded(QZJobsTONodeID::Create(PMString(id)));
  }
  // Moves the clock in slices of 10 ms and lets the main loop run after each, so that timed work
  // gets its turn at about the right moment. One big jump would give the loop a single pass. A
  // time that is no multiple of 10 is rounded up: 1001 waits 1010.
  void Rest(int32 ms) {
    for (int32 waited = 0; waited < ms; waited += 10) {
      HostClock::Advance(10);
      HostMainLoop::RunOnce(0);
    }
  }

  InterfacePtr<IControlView> panel_;
};

TEST_F(JobNodeDropRoadTest, ARowRestingUnderADragForJustOverASecondOpens) {
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(PMString("702"))},
                                         panel_.get()));
  ASSERT_TRUE(Row("702") && Row("700"));
  ASSERT_TRUE(HostDragDrop::BeginDrag(Row("702")));
  HostDragDrop::DragOver(Row("700"));
  // Brackets the delay: 1000 ms must leave the row closed, and the 100 ms after it must open it.
  // The drag stays on the row between the two, so the waits add up to 1100 ms.
  Rest(1000);
  EXPECT_FALSE(Expanded("700")) << "not yet after one second";
  Rest(100);
  EXPECT_TRUE(Expanded("700")) << "open after 1.001 s";
  HostDragDrop::CancelDrag();

  // A drag that leaves earlier opens nothing.
  InterfacePtr<IPanelControlData> panel(panel_.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITreeViewMgr> tree(panel->FindWidget(kQZUIJobsTreeWidgetID), IID_ITREEVIEWMGR);
  // The first part left 700 open. It has to be closed again, or the last check would fail whatever
  // the second drag does.
  tree->CollapseNode(QZJobsTONodeID::Create(PMString("700")));
  ASSERT_TRUE(HostDragDrop::BeginDrag(Row("702")));
  HostDragDrop::DragOver(Row("700"));
  Rest(500);
  // A null target takes the drag off every row. With 500 ms before and 1000 ms after, 1500 ms pass
  // since the drag reached 700, enough to open it if leaving did not end the wait.
  HostDragDrop::DragOver(nullptr);
  Rest(1000);
  EXPECT_FALSE(Expanded("700"));
  HostDragDrop::CancelDrag();
}

TEST_F(JobNodeDropRoadTest, AJobDroppedOnItsOwnRowSendsNothing) {
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(PMString("702"))},
                                         panel_.get()));
  ASSERT_TRUE(HostDragDrop::BeginDrag(Row("702")));
  HostDragDrop::DragOver(Row("702"));
  HostDragDrop::Drop();
  // An empty record means that no dialog was put to the user either.
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
  // Only requests with "move" in their path count as wrong here; others may be sent. The parent
  // check below confirms the result in the store.
  for (const auto& request : server_->Requests())
    EXPECT_EQ(request.path.find("move"), std::string::npos) << request.path;
  EXPECT_EQ(server_->Jobs().Get("702")->parentID, "");
}

TEST_F(JobNodeDropRoadTest, AJobDroppedOnAnotherRowAsksAndMovesUnderItOnlyWhenTheUserSaysSo) {
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(PMString("702"))},
                                         panel_.get()));
  // Cancelled: nothing changes.
  HostUIUser::Turn cancel;
  // Queued before the drop, since the dialog is answered while Drop() runs. The cancelled round
  // comes first because it needs 702 still without a parent, and the move ends that.
  cancel.expectRsrcID = QZJobNodeDrop::kMoveOrDuplicateDialog;
  cancel.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(cancel);
  ASSERT_TRUE(HostDragDrop::BeginDrag(Row("702")));
  HostDragDrop::DragOver(Row("700"));
  HostDragDrop::Drop();
  // Exactly one dialog: the cancel must not lead to a second question or an error message.
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
  EXPECT_EQ(HostUIUser::GetRecord().back().rsrcID, QZJobNodeDrop::kMoveOrDuplicateDialog);
  EXPECT_EQ(server_->Jobs().Get("702")->parentID, "");

  // Move: the job goes under the row's job on the server.
  HostUIUser::Turn move;
  move.expectRsrcID = QZJobNodeDrop::kMoveOrDuplicateDialog;
  move.end = QZJobNodeDrop::kMoveButton;
  HostUIUser::QueueTurn(move);
  ASSERT_TRUE(HostDragDrop::BeginDrag(Row("702")));
  HostDragDrop::DragOver(Row("700"));
  HostDragDrop::Drop();
  // The turn was taken, so the question was asked again after the earlier cancel.
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  EXPECT_EQ(server_->Jobs().Get("702")->parentID, "700");
}

}  // namespace

}  // namespace job_node_drop_road_test
