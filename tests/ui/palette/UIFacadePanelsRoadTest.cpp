// The UI facade as the model reaches it, over a shown jobs panel of the
// stand-in server's world: the jobs a person selected in the panel's tree,
// a panel shown and hidden, the output-placement warning, and the remarks a
// person made on the pages of a job's layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "CQZRemarksTO.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IJobsPanelController.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IQZPageRemarksData.h"
#include "IQZUIFacade.h"
#include "IScriptLabel.h"
#include "IStartupShutdownService.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace ui_facade_panels_road_test {

class UIFacadePanelsRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panels_ = started.panels;
    panel_ = started.panel;
    model_ = started.model;
    ASSERT_TRUE(model_ && panels_);
    ASSERT_GT(model_->GetJobCount(PMString(), kFalse), 1) << "the world lists the user's jobs";
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    facade_ = QZServices::UIFacade();
    ASSERT_TRUE(facade_) << "the UI plug-in answers the model";
    HostUIUser::ClearRecord();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }

  // A job's ID as the panel's tree names it, without the row's suffix.
  static std::string Plain(const PMString& rowID) {
    const std::string id = rowID.GetUTF8String();
    return id.substr(0, id.find('~'));
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> ids;
    for (const PMString& id : facade_->GetSelectedJobs()) ids.push_back(id.GetUTF8String());
    return ids;
  }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZUIFacade> facade_;
};

// What a person selected in a shown panel's tree is what the model is told,
// in the order it was selected; a panel hidden through the facade tells
// nothing, and shown again tells its selection again.
TEST_F(UIFacadePanelsRoadTest, TheJobsSelectedInAShownPanelAreTheModelsSelection) {
  const PMString firstRow = model_->GetJobID(0, PMString()), secondRow = model_->GetJobID(1, PMString());
  const std::string first = Plain(firstRow), second = Plain(secondRow);
  EXPECT_TRUE(Selected().empty()) << "nothing selected yet";
  ASSERT_TRUE(HostUIUser::SelectTreeRows(
      kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(secondRow), QZJobsTONodeID::Create(firstRow)},
      panel_));
  EXPECT_EQ(Selected(), (std::vector<std::string>{second, first}));

  facade_->ShowOrHidePanel(kQZUIFilterPanel1WidgetID, 0);
  EXPECT_FALSE(panels_->IsPanelShown(kQZUIFilterPanel1WidgetID));
  EXPECT_TRUE(Selected().empty()) << "a hidden panel's selection is no one's";
  facade_->ShowOrHidePanel(kQZUIFilterPanel1WidgetID, 1);
  EXPECT_TRUE(panels_->IsPanelShown(kQZUIFilterPanel1WidgetID));
  EXPECT_EQ(Selected(), (std::vector<std::string>{second, first}));
}

// The warning that an output placement is not kept is shown once; a person
// who asked not to see it again is not shown it.
TEST_F(UIFacadePanelsRoadTest, TheOutputPlacementWarningIsShownUntilThePersonSaysNoMore) {
  constexpr WidgetID kDoNotShowAgainWidgetID = kQZUIOutputPlacementCheckBoxWidgetID;
  const struct {
    bool noMore;  // the person ticks "do not show again"
    size_t shown;
  } rounds[] = {{false, 1}, {true, 1}, {false, 0}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.noMore);
    HostUIUser::Reset();
    if (round.shown) {
      HostUIUser::Turn turn;
      turn.expectRsrcID = kQZUIOutputPlacementWarningDialogRsrcID;
      turn.actions = [&] { EXPECT_TRUE(HostUIUser::Tick(kDoNotShowAgainWidgetID, round.noMore ? kTrue : kFalse)); };
      HostUIUser::QueueTurn(turn);
    }
    facade_->ShowOutputPlacementWarning();
    HostMainLoop::RunUntil([] { return !HostUIUser::GetRecord().empty(); }, round.shown ? 5000 : 0);
    CmdUtils::ProcessScheduledCmds();
    ASSERT_EQ(HostUIUser::GetRecord().size(), round.shown);
    if (round.shown) {
      EXPECT_EQ(HostUIUser::GetRecord()[0].rsrcID, kQZUIOutputPlacementWarningDialogRsrcID);
    }
  }
}

// The remarks a person made on a job's open layout are what the model sends:
// the facade reads them from the pages, and the model's own request for them
// reaches the same answer through the UI.
TEST_F(UIFacadePanelsRoadTest, TheRemarksMadeOnAJobsLayoutAreTheOnesTheModelSends) {
  const PMString jobID(Plain(model_->GetJobID(0, PMString())).c_str());
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef layout = docs->NewDoc("Remarked.indd");
  InstantiateInterface<IScriptLabel>(layout)->SetTag(QZLabelKeys::kJobID, jobID);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  ASSERT_TRUE(pages && pages->GetPageCount() > 0);
  InterfacePtr<IQZPageRemarksData> page =
      InstantiateInterface<IQZPageRemarksData>(UIDRef(layout.GetDataBase(), pages->GetNthPageUID(0)));
  ASSERT_TRUE(page);
  EXPECT_EQ(facade_->GetRemarksXML(jobID).GetUTF8String(), "") << "nothing changed on the pages";

  CQZRemarksTO remark;
  remark.SetClientGeneratedUUID("u-1");
  remark.SetRemarks("Tighten the headline & move it up");
  remark.SetPageNumber(0);
  remark.SetCreated("1720000000000");
  remark.SetModified("1720000000000");
  page->AddRemark(remark);
  const std::string sent = facade_->GetRemarksXML(jobID).GetUTF8String();
  EXPECT_EQ(sent.rfind("<updatedRemarksList>", 0), 0u) << sent;
  EXPECT_NE(sent.find("Tighten the headline &amp; move it up"), std::string::npos) << sent;
  EXPECT_EQ(utils_->GetRemarksXML(jobID).GetUTF8String(), sent) << "the model asks the UI";
  EXPECT_EQ(facade_->GetRemarksXML(PMString("no such job")).GetUTF8String(), "");
  docs->CloseDoc(layout);
}

}  // namespace ui_facade_panels_road_test
