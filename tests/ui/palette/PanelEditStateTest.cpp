// Edits protected across the live jobs panels, the active-document panel
// included, and the field comparisons of a multi-selection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CJobsPanelUtils.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "QZDetailPaneIDs.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_edit_state_test {

namespace {

// A panel counts as editing while its detail pane shows this button, so the cases start and end an
// edit through it alone.
constexpr WidgetID kMetaDataCancelButton = qzdetail::kCancelMetaDataWidgetID;

// Creates the filter panels before each case, so that a controller can be found by panel ID. The
// comparison test below needs no panels and does without this fixture.
class PanelEditStateTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override { CJobsPanelUtils::CreateFilterPanels(); }
  // Puts the panel into metadata editing, as its edit button does.
  void StartEditing(WidgetID panelID) {
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(panelID));
    // A failed ASSERT here leaves only this helper; the calling case still runs on.
    ASSERT_TRUE(controller);
    InterfacePtr<IPanelControlData> pane(controller->GetJobsDetailPanelCV(), IID_IPANELCONTROLDATA);
    ASSERT_TRUE(pane);
    InterfacePtr<IControlView> cancel(
        HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kButton, kMetaDataCancelButton)));
    pane->AddWidget(cancel.get());
  }
};

TEST_F(PanelEditStateTest, EveryLivePanelIsWalkedTheDocumentPanelIncluded) {
  EXPECT_FALSE(CJobsPanelUtils::IsAnyPanelInEditMode());
  EXPECT_TRUE(CJobsPanelUtils::CanDiscardJobEdits()) << "nothing to protect: no question";
  // The cast gives both IDs one type, which a braced list in a range-based for needs.
  for (WidgetID panelID : {kQZUIActiveDocumentPanelWidgetID, WidgetID(kQZUIFilterPanel3WidgetID)}) {
    SCOPED_TRACE(panelID);
    StartEditing(panelID);
    EXPECT_TRUE(CJobsPanelUtils::IsAnyPanelInEditMode());
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(panelID));
    // Hiding the button must end the edit before the next panel's turn, or that turn would pass on
    // this panel's edit.
    controller->ShowOrHideWidget(kMetaDataCancelButton, 0);  // the edit ends
    EXPECT_FALSE(CJobsPanelUtils::IsAnyPanelInEditMode());
  }
}

TEST(PanelComparisonsTest, EachJobAfterTheFirstMustAgree) {
  // Builds jobs with the given names. The list holds bare pointers, so the owner is returned with
  // it; unique_ptr keeps each job's address fixed while the vector grows.
  const auto jobs = [](std::initializer_list<const char*> names) {
    auto owned = std::make_shared<std::vector<std::unique_ptr<CQZJobTO>>>();
    K2Vector<CQZJobTO*> list;
    for (const char* name : names) {
      owned->push_back(std::make_unique<CQZJobTO>());
      owned->back()->SetJobName(PMString(name));
      list.push_back(owned->back().get());
    }
    return std::make_pair(owned, list);
  };
  // The first job is skipped: "B" agrees with A, B, B, and one job or none agrees with anything.
  // The comparison heeds case, so the last "a" fails against "A".
  struct Case {
    const char* value;
    std::initializer_list<const char*> names;
    bool same;
  } const cases[] = {
      {"A", {}, true}, {"A", {"x"}, true}, {"A", {"A", "A", "a"}, false}, {"B", {"A", "B", "B"}, true},
  };
  for (const Case& c : cases) {
    // owned looks idle but keeps the jobs alive while list is compared.
    auto [owned, list] = jobs(c.names);
    EXPECT_EQ(bool(CJobsPanelUtils::IsSameJob(PMString(c.value), list)), c.same) << c.value << c.names.size();
  }
}

}  // namespace

}  // namespace panel_edit_state_test
