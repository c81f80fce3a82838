// The jobs panel's controller: the records it keeps, what it asks of its
// panel's boss (widgets by ID over the whole tree, the column info, the jobs
// model), and the neutral answers of operations that come later.
#include <gtest/gtest.h>

#include <algorithm>

#include "CJobsPanelController.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_panel_controller_test {

namespace {

class JobsPanelControllerTest : public qzuitest::UISessionTest {
 protected:
  JobsPanelControllerTest() : panel_(CreateObject2<IControlView>(kQZUIJobsPanelBoss, IID_ICONTROLVIEW)) {
    panel_->SetWidgetID(kQZUIFilterPanel1WidgetID);
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
  }
  // A detail pane nested two levels down, as the panel's resource has it.
  void AddNestedDetailPane() {
    WidgetSpec outer = HostWidgets::Widget(WidgetKind::kPanel, 0x7F0001);
    WidgetSpec inner = HostWidgets::Widget(WidgetKind::kPanel, kQZUIDetailSplitterWidgetID);
    inner.children.push_back(HostWidgets::Widget(WidgetKind::kPanel, kQZUIDetailPaneWidgetID));
    outer.children.push_back(inner);
    InterfacePtr<IControlView> child(HostWidgets::CreateWidget(outer));
    InterfacePtr<IPanelControlData> data(panel_.get(), IID_IPANELCONTROLDATA);
    data->AddWidget(child.get());
  }
  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
};

TEST_F(JobsPanelControllerTest, KeepsItsRecordsAndFindsThemByName) {
  ASSERT_TRUE(controller_);
  K2Vector<CQZTransitionTO> transitions(2);
  transitions[0].SetName("Approve");
  transitions[0].SetID("t1");
  transitions[1].SetName("Reject");
  transitions[1].SetID("t2");
  controller_->SetTransitionTOList(transitions);
  EXPECT_EQ(controller_->GetTransitionID("Reject"), PMString("t2"));
  EXPECT_EQ(controller_->GetTransitionID("reject"), PMString()) << "names match exactly";
  EXPECT_EQ(controller_->GetTransitionID("Unknown"), PMString());
  EXPECT_EQ(controller_->GetTransitionTOList().size(), 2u);

  K2Vector<CQZTargetMediaTO> media(1);
  media[0].SetName("Print");
  media[0].SetUniqueID("m-print");
  controller_->SetTargetMediaTOList(media);
  EXPECT_EQ(controller_->GetSelectedMediaTypeUID("Print"), PMString("m-print"));
  EXPECT_EQ(controller_->GetSelectedMediaTypeUID("Web"), PMString());

  auto* concrete = static_cast<CJobsPanelController*>(controller_.get());
  EXPECT_FALSE(concrete->GetUpdatesCancelledFlag());
  controller_->SetUpdatesCancelledFlag(1);
  EXPECT_TRUE(concrete->GetUpdatesCancelledFlag());
  EXPECT_TRUE(controller_->GetEditedJobTOs().empty());
}

TEST_F(JobsPanelControllerTest, ReachesWidgetsAtAnyDepthAndTheColumnInfo) {
  EXPECT_EQ(controller_->GetPanelID(), kQZUIFilterPanel1WidgetID);
  EXPECT_EQ(controller_->GetWidgetControlView(kQZUIDetailPaneWidgetID), nullptr);
  AddNestedDetailPane();
  IControlView* pane = controller_->GetWidgetControlView(kQZUIDetailPaneWidgetID);
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  controller_->ShowOrHideWidget(kQZUIDetailPaneWidgetID, 0);
  EXPECT_FALSE(controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  controller_->EnableOrDisableWidget(kQZUIDetailPaneWidgetID, 0);
  EXPECT_FALSE(pane->IsEnabled());
  // An absent widget is no fault.
  controller_->ShowOrHideWidget(0x7F0FFF, 1);
  EXPECT_FALSE(controller_->IsWidgetVisible(0x7F0FFF));

  controller_->SetDetailPanelOrientation(1);
  controller_->SetDetailPanelState(1);
  InterfacePtr<IQZJobGridColumnInfo> info(panel_.get(), IID_IQZJOBGRIDCOLUMNINFO);
  EXPECT_EQ(info->GetDetailPanelOrientation(), 1);
  EXPECT_EQ(controller_->GetDetailPanelOrientation(), 1);
  EXPECT_EQ(controller_->GetDetailPanelState(), 1);
}

}  // namespace

}  // namespace jobs_panel_controller_test
