// The jobs panels as a user meets them, against the stand-in server: the
// host starts and the palette's start-up makes the panels; the user logs in
// through the login dialog, and the first filter panel shows the user's jobs, its rows filled from the server's
// records; the user selects a row; the detail pane shows and turns through
// the panel's actions. The same cases run headless and, in the Qt program,
// with real widgets offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISplitterPanelControlData.h"
#include "IStartupShutdownService.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_palette_road_test {

namespace {

constexpr ActionID kShowJobDetailsActionID = kQZUIShowJobDetailsActionID;
constexpr ActionID kSwitchOrientationActionID = kQZUISwitchOrientationActionID;

std::string Text(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID, 9999) : nullptr, IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no text)";
}

class JobsPaletteRoadTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  JobsPaletteRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The model plug-in's words the header and the rows show, as the host
    // has them once it is loaded.
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    // The login dialog's region list comes from a file host of the test's own.
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
  }
  void TearDown() override {
    // The host quits as it started: its shutdown releases what start-up made.
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  qzserver::PublishedFileHost regions_;

  // What a person does with a menu item of the panel: the plug-in's action
  // component runs the action for the panel's widget.
  void ChooseAction(ActionID actionID, IControlView* widget) {
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(actions);
    actions->DoAction(HostUI::GetActiveContext(widget), actionID, GSysPoint(), widget);
  }
};

TEST_F(JobsPaletteRoadTest, LogInThePanelFillsARowIsSelectedAndTheDetailPaneShowsAndTurns) {
  // The host starts: the palette's start-up schedules the panels' making.
  HostStartup::Startup();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  ASSERT_TRUE(panels);
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));

  IControlView* panel = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
  IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  ASSERT_TRUE(model && tree && rows);
  EXPECT_EQ(rows->GetShownRowCount(), 0) << "nothing listed before the filter runs";

  // The user logs in. The post-login steps list the user's jobs, load the
  // saved filters and, with no panel layout stored for the user, show the
  // first filter panel with the user's own jobs.
  qzuitest::LogInThroughTheLoginDialog();
  ASSERT_TRUE(utils_->IsLoggedIn());
  EXPECT_TRUE(panels->IsPanelShown(kQZUIFilterPanel1WidgetID));
  // "Quzara: " and the my-jobs filter's name.
  const std::string title =
      HostUI::ShownText(panels->GetPaletteLabel(kQZUIFilterPanel1WidgetID, IPanelMgr::kPaletteTitle)).GetUTF8String();
  EXPECT_EQ(title, "Quzara: My Jobs");
  const int32 listed = model->GetJobCount(PMString(), kFalse);
  ASSERT_GT(listed, 0) << "the stand-in server lists jobs for the user";
  // The list came after the tree was first shown: the rows follow it.
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return rows->GetShownRowCount() == listed; }, 5000))
      << rows->GetShownRowCount() << " rows for " << listed << " jobs";

  const PMString firstID = model->GetJobID(0, PMString());
  const NodeID first = QZJobsTONodeID::Create(firstID);
  IControlView* row = HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, first, panel);
  ASSERT_TRUE(row);
  EXPECT_EQ(Text(row, kQZUIJobRowIDWidgetID), firstID.GetUTF8String());
  EXPECT_EQ(Text(row, kQZUIJobNodeNameTextWidgetID), model->GetJobName(firstID).GetUTF8String());

  // The user selects the row.
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {first}, panel));
  EXPECT_EQ(controller->GetSelectedJobs(0, 1), K2Vector<PMString>{firstID});

  // Show job details, then turn the pane.
  InterfacePtr<ISplitterPanelControlData> splitter(controller->GetWidgetControlView(kQZUIDetailSplitterWidgetID),
                                                   IID_ISPLITTERPANELCONTROLDATA);
  ASSERT_TRUE(splitter);
  ASSERT_FALSE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  ChooseAction(kShowJobDetailsActionID, tree);
  EXPECT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  const bool16 beside = splitter->GetOrientation();
  ChooseAction(kSwitchOrientationActionID, tree);
  EXPECT_NE(splitter->GetOrientation(), beside);
  EXPECT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  EXPECT_EQ(controller->GetSelectedJobs(0, 1), K2Vector<PMString>{firstID}) << "turning keeps the selection";
  // With QZ_SCREENS_DIR set (scripts/screens), the panel as the user sees
  // it now is written beside the other pictures.
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-301-jobs.png", panel));
  }
  ChooseAction(kShowJobDetailsActionID, tree);
  EXPECT_FALSE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
}

}  // namespace

}  // namespace jobs_palette_road_test
