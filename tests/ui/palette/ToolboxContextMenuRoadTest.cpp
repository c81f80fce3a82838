// A toolbox entry chosen from a real jobs panel's context menu while logged
// in to the stand-in server: the job the user may not check out or in is
// named in the alert; the layout is checked out, opened, its script run
// once with "contextmenu" true, checked in again and closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostPlugIns.h"
#include "HostScripts.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZToolboxMenuData.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace toolbox_context_menu_road_test {

namespace {

// Sets up a saved layout, two jobs holding the same file under different statuses, a one-entry
// toolbox folder and a shown jobs panel, then fires the toolbox action as a context menu would.
// The steps in SetUp depend on each other: the layout is saved before its bytes go into the job
// store, the toolbox files are written before the menu is loaded, and the panel is filled and
// shown before its rows are selected. The test then judges the action from outside, by the alert's
// text, the script argument the recording script leaves behind, the requests the server logged and
// the documents still open.
const char* const kRecordingScript =
    "app.scriptArgs.set('ran', (app.scriptArgs.get('ran') || '') + app.scriptArgs.get('contextmenu') + ';');";

class ToolboxContextMenuRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->UpdateSessionInfo();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostScripts::Reset();
    // A real layout document as the layout job's file.
    const std::filesystem::path saved = folder_.path() / "cover.indd";
    {
      InterfacePtr<IDocumentList> documents = QueryDocumentList();
      const UIDRef doc = documents->NewDoc(PMString("cover.indd"));
      InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
      ASSERT_EQ(files->SaveAs(doc, IDFile(saved.string()), 0), kSuccess);
      // Closed here because the test ends by expecting no open document; one left over from the
      // setup would be counted as one the action forgot to close.
      documents->CloseDoc(doc);
    }
    qzserver::JobStore& store = server_->Jobs();
    // Both jobs get the same file bytes, so status is what sets them apart. The name is built from
    // the id: "801" becomes "Job 801", the text the test looks for in the alert.
    const auto put = [&](const char* id, const char* status) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      job.statusID = job.statusName = status;
      store.Put(job);
      store.AddRevision(id, "cover.indd", qztest::ReadFile(saved), 1767225600000LL);
    };
    put("800", "S1");  // the user may check it out
    put("801", "S2");  // only read
    // The toolbox beside the plug-in.
    const std::filesystem::path plugins = folder_.path() / "plugins";
    std::filesystem::create_directories(plugins / "toolbox");
    std::ofstream(plugins / "QuzaraUI.so") << "";
    HostPlugIns::SetPlugInFile(kQZUIPluginID, (plugins / "QuzaraUI.so").string());
    // This stream and the next are temporaries, closed at the end of their statements, so both
    // files are complete on disk before LoadToolboxMenu runs.
    std::ofstream(plugins / "toolbox" / "run.js") << kRecordingScript;
    std::ofstream(plugins / "toolbox" / "toolboxPrefs.xml")
        << "<toolboxPrefs><menuConfig><m menuLabel=\"Tidy\" scriptName=\"tidy\" script=\"run.js\" "
           "activation=\"doc\"/></menuConfig></toolboxPrefs>";
    QZUIUtils::AddToolBoxMenu();
    QZUIUtils::LoadToolboxMenu();
    // A panel listing both, both selected.
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    model->Create(qzuitest::JobListReply(store, {"800", "801"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    // Both rows have to be selected: the test hands the action only the row of job 800, yet
    // expects the alert to name job 801.
    ASSERT_TRUE(HostUIUser::SelectTreeRows(
        kQZUIJobsTreeWidgetID,
        {QZJobsTONodeID::Create(PMString("800")), QZJobsTONodeID::Create(PMString("801"))}, panel_.get()));
    // Comes last, so that the requests of logging in and of the setup are not mixed with those the
    // action causes.
    server_->ClearRequests();
  }
  void TearDown() override {
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    HostPlugIns::Reset();
    HostScripts::Reset();
    HostUIUser::Reset();
    // Closes from the highest index down, so that a removal does not shift the documents still to
    // be visited. With two open, i takes the values 1 and 0; with none, the body does not run.
    if (InterfacePtr<IDocumentList> list = QueryDocumentList())
      for (int32 i = list->GetDocCount(); i-- > 0;) list->CloseDoc(list->GetNthDoc(i));
  }

  // Kept as a member because the plug-in path given to the host and the toolbox script lie inside
  // this folder and are still needed while the test body runs.
  qztest::TempDir folder_;
  InterfacePtr<IControlView> panel_;
};

TEST_F(ToolboxContextMenuRoadTest, EachPermittedJobIsReadiedRunCheckedInAndClosed) {
  InterfacePtr<IQZToolboxMenuData> menus(qztest::WorkspaceData<IQZToolboxMenuData>(IID_IQZTOOLBOXMENUDATA));
  // Guards the index 0 below; the preferences written in SetUp hold a single menu entry, "Tidy".
  ASSERT_TRUE(menus && !menus->GetMenus().empty());
  const ActionID actionID = menus->GetMenus()[0].GetActionID();
  IControlView* row = HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString("800")), panel_.get());
  ASSERT_TRUE(row);
  std::string alert;
  // Queued before DoAction so that the answer is ready when the dialog comes up. The text is
  // copied into alert during the turn, ahead of the OK press, since the widget is read from the
  // dialog while it is showing.
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, [&] { alert = qzuitest::TextOf(kQZUIMessageTextWidgetID); },
                         kOKButtonWidgetID});
  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIToolboxActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  component->DoAction(nullptr, actionID, GSysPoint(), row);
  // The checks below look at the finished round trip, so the idle tasks have to run first.
  qztest::PumpIdleTasks();
  EXPECT_NE(alert.find("\"Job 801\""), std::string::npos) << alert;
  // The script appends to "ran" on each run, so the value counts runs as well as showing the flag:
  // a second run would leave "true;true;".
  EXPECT_EQ(HostScripts::GetScriptArg("ran"), "true;") << "once, for the layout only";
  std::vector<std::string> paths;
  for (const auto& request : server_->Requests()) paths.push_back(request.path);
  // Checked out, its file fetched, then checked in again: in that order.
  std::vector<std::string> road;
  // Other requests are skipped, and a file request is shortened to "file" because its path is
  // matched by a fragment only. Comparing the whole list also catches a step that is repeated, not
  // just one out of order.
  for (const std::string& path : paths)
    if (path == "/home/rest/job/checkOutJobs.xml" || path.find("/retrieveFile/") != std::string::npos ||
        path == "/home/rest/job/unifiedCheckin.xml")
      road.push_back(path.find("/retrieveFile/") != std::string::npos ? "file" : path);
  EXPECT_EQ(road, (std::vector<std::string>{"/home/rest/job/checkOutJobs.xml", "file",
                                            "/home/rest/job/unifiedCheckin.xml"}))
      << ::testing::PrintToString(paths);
  EXPECT_EQ(QueryDocumentList()->GetDocCount(), 0) << ::testing::PrintToString(paths);
  EXPECT_EQ(server_->Jobs().Get("800")->checkedOutByID, "") << ::testing::PrintToString(paths);
}

}  // namespace

}  // namespace toolbox_context_menu_road_test
