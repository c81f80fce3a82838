// Whether a job is being edited in any jobs panel, as the actions that change
// a job and the command interceptor ask it before they go on.
#include <gtest/gtest.h>

#include "CJobsPanelUtils.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "QZDetailPaneIDs.h"

namespace job_being_edited_test {

constexpr WidgetID kMetaDataCancelButton = qzdetail::kCancelMetaDataWidgetID;

class JobBeingEditedTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override { CJobsPanelUtils::CreateFilterPanels(); }
  // Puts the panel into metadata editing, as its edit button does.
  static void StartEditing(WidgetID panelID) {
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(panelID));
    ASSERT_TRUE(controller);
    InterfacePtr<IPanelControlData> pane(controller->GetJobsDetailPanelCV(), IID_IPANELCONTROLDATA);
    ASSERT_TRUE(pane);
    InterfacePtr<IControlView> cancel(
        HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kButton, kMetaDataCancelButton)));
    pane->AddWidget(cancel.get());
  }
};

TEST_F(JobBeingEditedTest, AnyPanelEditingAJobCountsTheLastOneToo) {
  EXPECT_FALSE(QZUIUtils::IsAnyJobBeingEdited());
  const K2Vector<WidgetID> panels = CJobsPanelUtils::GetPanelIDs();
  ASSERT_FALSE(panels.empty());
  for (WidgetID panelID : {panels.front(), panels.back()}) {
    SCOPED_TRACE(panelID);
    StartEditing(panelID);
    EXPECT_TRUE(QZUIUtils::IsAnyJobBeingEdited());
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(panelID));
    controller->ShowOrHideWidget(kMetaDataCancelButton, 0);  // the edit ends
    EXPECT_FALSE(QZUIUtils::IsAnyJobBeingEdited());
  }
}

}  // namespace job_being_edited_test
