// Job dialogs against the stand-in server's world. Manage versions: the
// world's versions carry the job as it was at each revision, and the row the
// user picks is the version viewed (its own file fetched and opened, bytes
// as stored) or restored (the server's current file becomes that row's).
// Assign: the user's own article stands twice in "My Jobs" (under its folder
// and as a copy at the top), and both rows selected assign it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostDesktop.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "ITextControlData.h"
#include "IJobsPanelController.h"
#include "IListBoxController.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "ITreeViewController.h"
#include "IViewListBoxControlData.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "JobRoutes.h"
#include "JobStore.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace world_versions_assign_road_test {

namespace {

constexpr ActionID kAssignAction = kQZUIAssignJobsActionID;
constexpr ActionID kManageVersionsAction = kQZUIManageVersionsActionID;
// The demo user's article of the world, under the web desk folder.
const char kFolder[] = "7050";
const char kJob[] = "7051";
const char kFirstText[] = "Ferries leave the harbour every hour.\n";
const char kSecondText[] = "Ferries leave every half hour.\n";
const char kThirdText[] = "Ferries leave every twenty minutes.\n";

class WorldVersionsAssignRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    // Two more saves of the article after the world's first: three versions,
    // the newest first in the list.
    server_->Jobs().AddRevision(kJob, "ferry timetable.txt", kSecondText, 1767312000000LL, "", "1");
    server_->Jobs().AddRevision(kJob, "ferry timetable.txt", kThirdText, 1767398400000LL, "", "1");
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    qzuitest::LogInThroughTheLoginDialog();
    ASSERT_TRUE(utils_->IsLoggedIn());
    // The world's own rights: Draft (S1) lets every user restore versions,
    // open read-only copies and change assignments.
    panel_ = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    ASSERT_TRUE(panel_);
    model_ = InterfacePtr<IQZJobsModel>(panel_, IID_IQZJOBSMODEL);
    tree_ = InterfacePtr<IJobsPanelController>(panel_, IID_IJOBSPANELCONTROLLER)
                ->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    ASSERT_TRUE(model_ && tree_);
    // The user opens the web desk and selects the article.
    InterfacePtr<ITreeViewMgr> rows(tree_, IID_ITREEVIEWMGR);
    ASSERT_TRUE(rows);
    rows->ExpandNode(QZJobsTONodeID::Create(PMString(kFolder)));
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return model_->GetJobCount(PMString(kFolder), kFalse) > 0; }, 5000));
    ASSERT_TRUE(HostUIUser::SelectTreeRows(
        kQZUIJobsTreeWidgetID,
        {QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString(kJob), PMString(kFolder)))}, panel_));
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // Opens the dialog from the panel's menu; `inDialog` runs while it is open.
  void OpenManageVersions(std::function<void()> inDialog) {
    Choose(kManageVersionsAction, kQZUIManageVersionsDialogRsrcID, std::move(inDialog));
  }
  void Choose(ActionID action, int32 rsrcID, std::function<void()> inDialog) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.actions = std::move(inDialog);
    HostUIUser::QueueTurn(turn);
    server_->ClearRequests();
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(actions);
    actions->DoAction(HostUI::GetActiveContext(tree_), action, GSysPoint(), tree_);
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the dialog did not open";
  }
  // Picks a row of the versions list as the user does: a click into it with
  // real widgets, the list's own choice headless.
  static void PickRow(int32 row) {
    IControlView* list = qzuitest::Find(kQZUIVersionsListBoxWidgetID);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    ASSERT_TRUE(rows && rows->Length() == 3);
    if (HostUI::GetBackend())
      HostUIUser::Click(kQZUIVersionCreatedByWidgetID, rows->Get(row));
    else
      ASSERT_TRUE(HostUIUser::ChooseListRow(kQZUIVersionsListBoxWidgetID, row));
    InterfacePtr<IListBoxController> picked(list, IID_ILISTBOXCONTROLLER);
    EXPECT_EQ(picked->GetSelected(), row);
  }
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (const auto& request : server_->Requests())
      if (request.path == path) found.push_back(request);
    return found;
  }
  std::vector<std::string> Paths(const std::string& part) const {
    std::vector<std::string> found;
    for (const auto& request : server_->Requests())
      if (request.path.find(part) != std::string::npos) found.push_back(request.path);
    return found;
  }

  qzserver::PublishedFileHost regions_;
  IControlView* panel_ = nullptr;
  IControlView* tree_ = nullptr;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(WorldVersionsAssignRoadTest, ViewFetchesAndOpensTheFileOfTheRowPickedAndRestoresNothing) {
  bool viewAtNewest = false, viewAtOldest = false;
  OpenManageVersions([&] {
    IControlView* view = qzuitest::Find(kQZUIViewVersionButtonWidgetID);
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->IsEnabled()) << "no row is picked yet";
    PickRow(0);
    viewAtNewest = view->IsEnabled();
    PickRow(2);
    viewAtOldest = view->IsEnabled();
    // View closes the dialog and opens the version later.
    ASSERT_TRUE(HostUIUser::Press(kQZUIViewVersionButtonWidgetID));
  });
  EXPECT_TRUE(viewAtNewest) << "every version with its file may be viewed";
  EXPECT_TRUE(viewAtOldest);
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [] {
        CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
        return !HostDesktop::OpenedFiles().empty();
      },
      5000))
      << "the version was not opened";
  const std::vector<std::string> opened = HostDesktop::OpenedFiles();
  ASSERT_EQ(opened.size(), 1u);
  // The read-only copy of the first version, apart from the working file.
  EXPECT_NE(opened[0].find("_ReadOnly-vV-7051-1.txt"), std::string::npos) << opened[0];
  EXPECT_EQ(qztest::ReadFile(opened[0]), kFirstText);
  EXPECT_EQ(Paths("/fileStream/retrieveFile/jf-7051-1").size(), 1u);
  EXPECT_TRUE(Paths("jf-7051-2").empty() && Paths("jf-7051-3").empty()) << "only the version picked is fetched";
  EXPECT_TRUE(Paths("restoreToVersion").empty()) << "viewing restores nothing";
  EXPECT_EQ(server_->Jobs().Get(kJob)->Current()->bytes, kThirdText);
}

// Two versions the server names alike: the second row is the one viewed,
// not the first row of that name.
TEST_F(WorldVersionsAssignRoadTest, OfTwoVersionsNamedAlikeViewOpensTheRowPicked) {
  const qzserver::StoredJob job = *server_->Jobs().Get(kJob);
  std::string items;
  for (size_t kept : {size_t(2), size_t(1)}) {
    qzserver::StoredJob asItWas = job;
    asItWas.revisions.resize(kept);
    items += "<versionInfoTO><name>v</name><uniqueIdentifier>V-7051-" + std::to_string(kept) +
             "</uniqueIdentifier><versionName>Ferry Timetable</versionName>" + qzserver::JobStore::JobXml(asItWas) +
             "</versionInfoTO>";
  }
  qzserver::Fault alike;
  alike.status = 200;
  alike.body = "<ServerResponse><success>true</success><resultList>" + items + "</resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobVersionsPath, alike);
  OpenManageVersions([&] {
    IControlView* list = qzuitest::Find(kQZUIVersionsListBoxWidgetID);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    ASSERT_TRUE(rows && rows->Length() == 2);
    if (HostUI::GetBackend())
      HostUIUser::Click(kQZUIVersionCreatedByWidgetID, rows->Get(1));
    else
      ASSERT_TRUE(HostUIUser::ChooseListRow(kQZUIVersionsListBoxWidgetID, 1));
    ASSERT_TRUE(HostUIUser::Press(kQZUIViewVersionButtonWidgetID));
  });
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [] {
        CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
        return !HostDesktop::OpenedFiles().empty();
      },
      5000));
  const std::string opened = HostDesktop::OpenedFiles().at(0);
  EXPECT_NE(opened.find("_ReadOnly-vV-7051-1.txt"), std::string::npos) << opened;
  EXPECT_EQ(qztest::ReadFile(opened), kFirstText);
}

TEST_F(WorldVersionsAssignRoadTest, OKRestoresTheVersionOfTheRowPicked) {
  OpenManageVersions([&] {
    PickRow(1);
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  const auto restored = RequestsTo("/home/rest/job/restoreToVersion.xml");
  ASSERT_EQ(restored.size(), 1u);
  std::string versionName = "(none)";
  for (const auto& item : restored[0].formItems)
    if (item.first == "versionName") versionName = item.second;
  EXPECT_EQ(versionName, "2 Ferry Timetable") << "the middle row's version";
  const std::optional<qzserver::StoredJob> job = server_->Jobs().Get(kJob);
  ASSERT_TRUE(job && job->Current());
  EXPECT_EQ(job->Current()->number, 4) << "the restore is a new revision";
  EXPECT_EQ(job->Current()->bytes, kSecondText) << "the second version's file, the middle row's";
  EXPECT_TRUE(HostDesktop::OpenedFiles().empty()) << "restoring opens nothing";
}

// The model puts a copy of the user's assigned child at the top of "My
// Jobs" beside its place under the folder: two rows, one job. Both selected,
// the dialog sends the job once.
TEST_F(WorldVersionsAssignRoadTest, AJobSelectedInBothItsRowsIsAssignedOnce) {
  PMString copyRow;
  for (int32 i = 0, n = model_->GetJobCount(PMString(), kFalse); i < n; ++i)
    if (model_->GetJobID(i, PMString()).GetUTF8String().rfind(std::string(kJob) + "~", 0) == 0)
      copyRow = model_->GetJobID(i, PMString());
  ASSERT_FALSE(copyRow.IsEmpty()) << "the assigned article stands at the top too";
  ASSERT_TRUE(HostUIUser::SelectTreeRows(
      kQZUIJobsTreeWidgetID,
      {QZJobsTONodeID::Create(copyRow),
       QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString(kJob), PMString(kFolder)))},
      panel_));
  Choose(kAssignAction, kQZUIAssignJobDialogRsrcID, [&] {
    ASSERT_TRUE(HostUIUser::Choose(kQZUIAssignToDropDownWidgetID, PMString("Designers")));
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  const auto sent = RequestsTo("/home/rest/job/assignAndAddNote.xml");
  ASSERT_EQ(sent.size(), 1u);
  std::string jobs = "(none)";
  for (const auto& item : sent[0].formItems)
    if (item.first == "jobIdentifier") jobs = item.second;
  EXPECT_EQ(jobs, kJob) << "one job, once";
  // The dialog sends the ID of the row picked (the demo user is the one
  // user of his tenant, and the article's assignee already: a group); the
  // server keeps it with its name.
  EXPECT_EQ(server_->Jobs().Get(kJob)->assigneeID, "G-2") << "the article went to the group picked";
  EXPECT_EQ(server_->Jobs().Get(kJob)->assigneeName, "Designers");
}

// The reason line under the list says why View or Restore is greyed for the
// row picked, or nothing when both may be done: none picked, the current
// version, an older one. The dialog is cancelled: nothing is restored.
TEST_F(WorldVersionsAssignRoadTest, TheReasonLineTellsWhyTheRowPickedCannotBeViewedOrRestored) {
  std::vector<std::string> reasons;
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUIManageVersionsDialogRsrcID;
  turn.end = kCancelButtonWidgetID;
  turn.actions = [&] {
    const auto reason = [] {
      InterfacePtr<ITextControlData> text(qzuitest::Find(kQZUIVersionsReasonWidgetID), IID_ITEXTCONTROLDATA);
      return text ? text->GetString().GetUTF8String() : std::string("(no reason line)");
    };
    reasons.push_back(reason());
    PickRow(0);
    reasons.push_back(reason());
    PickRow(2);
    reasons.push_back(reason());
  };
  HostUIUser::QueueTurn(turn);
  InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(actions);
  actions->DoAction(HostUI::GetActiveContext(tree_), kManageVersionsAction, GSysPoint(), tree_);
  ASSERT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the dialog did not open";
  EXPECT_EQ(reasons, (std::vector<std::string>{"Pick a version to view or restore it.",
                                               "Restore: the version picked is the job's current one.", ""}));
  EXPECT_TRUE(Paths("restoreToVersion").empty()) << "a cancelled dialog restores nothing";
}

// A job the server holds no version of: the list is empty, and the line
// under it says so, not "pick a version" from rows that are not there;
// neither button can act.
TEST_F(WorldVersionsAssignRoadTest, AJobWithoutVersionsSaysSoAndOffersNothingToPick) {
  qzserver::Fault none;
  none.status = 200;
  none.body = "<ServerResponse><success>true</success><resultList></resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobVersionsPath, none);
  std::string reason = "(the dialog did not open)";
  bool restoreEnabled = true, viewEnabled = true;
  int32 rowsShown = -1;
  OpenManageVersions([&] {
    InterfacePtr<IViewListBoxControlData> rows(qzuitest::Find(kQZUIVersionsListBoxWidgetID),
                                               IID_IVIEWLISTBOXCONTROLDATA);
    rowsShown = rows ? rows->Length() : -1;
    InterfacePtr<ITextControlData> text(qzuitest::Find(kQZUIVersionsReasonWidgetID), IID_ITEXTCONTROLDATA);
    reason = text ? text->GetString().GetUTF8String() : std::string("(no reason line)");
    restoreEnabled = qzuitest::Find(kOKButtonWidgetID)->IsEnabled();
    viewEnabled = qzuitest::Find(kQZUIViewVersionButtonWidgetID)->IsEnabled();
    ASSERT_TRUE(HostUIUser::PressCancel());
  });
  EXPECT_EQ(rowsShown, 0);
  EXPECT_EQ(reason, "This job has no versions yet.");
  EXPECT_FALSE(restoreEnabled);
  EXPECT_FALSE(viewEnabled);
  EXPECT_TRUE(Paths("restoreToVersion").empty());
}

}  // namespace

}  // namespace world_versions_assign_road_test
