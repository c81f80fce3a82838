// The detail pane of a real jobs panel: shown, hidden and turned through the
// splitter as the column info stores it, and the edit modes read from the
// edit widgets.
#include <gtest/gtest.h>

#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "ISplitterPanelControlData.h"
#include "QZDetailPaneIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace detail_pane_test {

namespace {

class DetailPaneTest : public qzuitest::UISessionTest {
 protected:
  DetailPaneTest() : panel_(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID)) {
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    panel_->SetFrame(PMRect(0, 0, 400, 400));
    splitter_ = InterfacePtr<ISplitterPanelControlData>(controller_->GetWidgetControlView(kQZUIDetailSplitterWidgetID),
                                                        IID_ISPLITTERPANELCONTROLDATA);
  }
  PMPoint Size() const { return PMPoint(panel_->GetFrame().Width(), panel_->GetFrame().Height()); }
  bool PaneShown() { return controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID); }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<ISplitterPanelControlData> splitter_;
};

TEST_F(DetailPaneTest, ShownBesideGrowsThePanelAndHidingShrinksItToTheSplitter) {
  ASSERT_TRUE(controller_ && splitter_);
  controller_->SetDetailPanelOrientation(1);
  controller_->SetDetailPanelState();  // toggled: shown
  EXPECT_EQ(controller_->GetDetailPanelState(), 1);
  EXPECT_TRUE(PaneShown());
  EXPECT_EQ(Size(), PMPoint(700, 400));
  EXPECT_EQ(splitter_->GetSplitterPosition(), 400);
  EXPECT_TRUE(splitter_->GetOrientation());

  controller_->SetDetailPanelState();  // toggled: hidden
  EXPECT_EQ(controller_->GetDetailPanelState(), 0);
  EXPECT_FALSE(PaneShown());
  EXPECT_EQ(Size(), PMPoint(400, 400));
}

TEST_F(DetailPaneTest, ShownBelowThenTurnedBeside) {
  controller_->SetDetailPanelOrientation(0);
  controller_->SetDetailPanelState(1);
  controller_->ShowOrHideDetailPanel();
  EXPECT_EQ(Size(), PMPoint(400, 550));
  // The tree keeps its height: the splitter begins under the panel's 54
  // points of controls, its position counts from there.
  EXPECT_EQ(splitter_->GetSplitterPosition(), 346);
  EXPECT_FALSE(splitter_->GetOrientation());

  controller_->SetSwitchOrientation();
  EXPECT_EQ(controller_->GetDetailPanelOrientation(), 1);
  EXPECT_EQ(Size(), PMPoint(700, 400)) << "beside: the width grows by 300, the height is the tree's part";
  EXPECT_TRUE(splitter_->GetOrientation());
  EXPECT_EQ(splitter_->GetSplitterPosition(), 400);
}

TEST_F(DetailPaneTest, TurningAHiddenPaneOnlyStoresTheOrientation) {
  controller_->SetDetailPanelOrientation(0);
  controller_->SetSwitchOrientation();
  EXPECT_EQ(controller_->GetDetailPanelOrientation(), 1);
  EXPECT_EQ(Size(), PMPoint(400, 400));
  EXPECT_FALSE(PaneShown());
}

TEST_F(DetailPaneTest, EditModesAreTheEditWidgetsVisibility) {
  // The edit widgets as the detail pane's sections carry them, all hidden.
  InterfacePtr<IPanelControlData> pane(controller_->GetJobsDetailPanelCV(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(pane);
  for (WidgetID id : {qzdetail::kCancelNameWidgetID, qzdetail::kCancelMetaDataWidgetID, kQZUICancelNoteWidgetID}) {
    WidgetSpec spec = HostWidgets::Widget(WidgetKind::kButton, id);
    spec.visible = kFalse;
    InterfacePtr<IControlView> widget(HostWidgets::CreateWidget(spec));
    pane->AddWidget(widget.get());
  }
  struct Case {
    WidgetID shown;
    bool name, metadata, note, job;
  } const cases[] = {
      {0, false, false, false, false},
      {qzdetail::kCancelNameWidgetID, true, false, false, true},
      {qzdetail::kCancelMetaDataWidgetID, false, true, false, true},
      {kQZUICancelNoteWidgetID, false, false, true, false},  // a note being written is no job edit
  };
  for (const Case& c : cases) {
    for (WidgetID id : {qzdetail::kCancelNameWidgetID, qzdetail::kCancelMetaDataWidgetID, kQZUICancelNoteWidgetID})
      controller_->ShowOrHideWidget(id, id == c.shown);
    EXPECT_EQ(bool(controller_->IsNameInEditMode()), c.name) << std::hex << c.shown;
    EXPECT_EQ(bool(controller_->IsMetaDataInEditMode()), c.metadata) << std::hex << c.shown;
    EXPECT_EQ(bool(controller_->IsNoteInEditMode()), c.note) << std::hex << c.shown;
    EXPECT_EQ(bool(controller_->IsJobInEditMode()), c.job) << std::hex << c.shown;
  }
}

TEST_F(DetailPaneTest, AssigneeIndexWithoutASelectionIsTheFirstEntry) {
  InterfacePtr<IControlView> dropDown(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kDropDown, 0x7F0001)));
  EXPECT_EQ(controller_->GetAssigneeDDIndex(dropDown.get()), 0);
}

}  // namespace

}  // namespace detail_pane_test
