// Refresh all, chosen from the plug-in's menu while logged in to the
// stand-in server: the session's jobs, the saved filters, the configuration
// and the session info are asked for again, in that order. With a managed
// layout open and a jobs panel shown, every step of the refresh is seen in
// its place: the layout's placed jobs first, the panels last, then the new
// assignments since the panel's last list and the layout's remarks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZQuzaraPreference.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZJobsTONodeID.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace actions_refresh_all_road_test {

namespace {

constexpr ActionID kRefreshAllActionID = kQZUIRefreshAllPanelsActionID;

class ActionsRefreshAllRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_TRUE(utils_->Login("editor", "editor-Pass1", ""));
    server_->ClearRequests();
  }
  void TearDown() override { HostUIUser::Reset(); }
};

TEST_F(ActionsRefreshAllRoadTest, AsksTheServerAgainInOrder) {
  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  component->DoAction(nullptr, kRefreshAllActionID, GSysPoint(), nullptr);
  std::vector<std::string> paths;
  for (const auto& request : server_->Requests()) paths.push_back(request.path);
  // The jobs, the saved filters, the configuration, the session info. No
  // panel has listed its jobs yet, so there is no time to ask for new
  // assignments from (that road: NewAssignmentsTest).
  EXPECT_EQ(paths, (std::vector<std::string>{"/home/rest/job/forUser.xml", "/home/rest/query/forUser2.xml",
                                             "/home/rest/updatedConfigurationData.xml",
                                             "/home/user/rest/sessionInfo.xml"}));
}

namespace fs = std::filesystem;
using qztest::IDList;

// The layout 640, checked out to the user, is open in front from its
// working file and places the photo 641, of which the server holds a newer
// revision than the client's; a shown jobs panel lists both.
class ActionsRefreshAllPanelRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    QZUIMenus::Declare();
    qzserver::StoredJob layout;
    layout.id = "640";
    layout.name = "Job 640";
    layout.statusID = "S1";
    layout.checkedOutByID = "1";
    layout.checkedOutByName = "Demo User";
    server_->Jobs().Put(layout);
    qzserver::StoredJob photo;
    photo.id = "641";
    photo.name = "Job 641";
    photo.statusID = "S2";
    server_->Jobs().Put(photo);
    server_->Jobs().AddRevision("640", "layout.indd", "layout", 1767225600000LL);
    server_->Jobs().AddRevision("641", "photo.jpg", "revision one", 1767225600000LL);
    server_->Jobs().Update("640", [](qzserver::StoredJob& job) {
      qzserver::StoredLink link;
      link.linkToID = "lt-641";
      link.serverLinkID = "sl-641";
      link.jobID = "641";
      link.jobName = "Job 641";
      job.links.push_back(link);
    });
    InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller && model_);
    qztest::HoldJobs(model_.get(), controller->GetJobDetails(IDList({"640", "641"})));
    local_ = model_->PeekJob("641")->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(local_).parent_path());
    qztest::WriteFile(local_, "revision one");

    UIDRef doc = QueryDocumentList()->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag(QZLabelKeys::kJobID, "640");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
    UID link = kInvalidUID;
    HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(72, 72, 200, 200),
                          URI(("file://" + local_).c_str()), &link);
    InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))->SetTag(QZLabelKeys::kJobID, "641");
    const std::string layoutFile = model_->PeekJob("640")->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(layoutFile).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(doc, IDFile(layoutFile), HostDocumentFile::kCurrentFormat), kSuccess);
    QueryDocumentList()->CloseDoc(doc);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    ASSERT_EQ(commands->Open(&doc, IDFile(layoutFile), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);

    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> panelModel(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(panelModel);
    panelModel->Create(qzuitest::JobListReply(server_->Jobs(), {"640", "641"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row("640") && Row("641"); }, 5000));
    qztest::PumpIdleTasks();
    // Changed on the server after the client last read the jobs.
    server_->Jobs().AddRevision("641", "photo.jpg", "revision two", 1767312000000LL);
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    if (panel_)
      if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
        panels->HidePanel(kQZUIJobsPanelWidgetID);
        panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
      }
    if (InterfacePtr<IDocumentList> list = QueryDocumentList())
      for (int32 i = list->GetDocCount(); i-- > 0;) list->CloseDoc(list->GetNthDoc(i));
  }

  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_.get());
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    return paths;
  }
  // Each dialog the user saw, with the requests made before it came up.
  struct Seen {
    int32 rsrcID;
    std::string words;
    size_t requestsBefore;
  };
  void QueueTurn(int32 rsrcID, std::vector<Seen>* seen) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = kOKButtonWidgetID;
    turn.actions = [this, rsrcID, seen] { seen->push_back({rsrcID, "", server_->Requests().size()}); };
    HostUIUser::QueueTurn(turn);
  }
  std::string Dump() const {
    std::string text = "requests:";
    for (const std::string& path : Paths()) text += "\n  " + path;
    text += "\ndialogs:";
    for (const auto& record : HostUIUser::GetRecord())
      text += "\n  " + std::to_string(record.rsrcID) + " [" + qzuitest::MessageOf(record) + "]";
    text += "\nlog:";
    for (const std::string& line : qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      if (line.find("Refresh") != std::string::npos || line.find("UpdatePlacedICMLState") != std::string::npos)
        text += "\n  " + line;
    return text;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IControlView> panel_;
  std::string local_;
};

// The placed photo is asked about first; the session's jobs, filters,
// configuration and session info follow, then the panel lists its jobs
// again and the open layout's remarks are read; the newer photo is brought
// down and the user told which job was updated.
TEST_F(ActionsRefreshAllPanelRoadTest, EachStepOfTheRefreshIsSeenInItsPlace) {
  InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(preferences);
  preferences->SetNewAssignmentNotificationEnabled(kTrue);
  // No filter panel has polled for assignments yet: there is no time to
  // ask from (the road with a time: NewAssignmentsTest).
  ASSERT_EQ(CJobsPanelUtils::GetLastResultTime(), 0);
  std::vector<Seen> seen;
  QueueTurn(kQZUIMessageDialogRsrcID, &seen);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(
      PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIRefreshAllPanelsMenuKey").c_str())));
  qztest::PumpIdleTasks();

  const std::vector<std::string> paths = Paths();
  auto at = [&](const char* path) {
    return static_cast<size_t>(std::find(paths.begin(), paths.end(), path) - paths.begin());
  };
  const std::vector<const char*> inOrder = {
      "/home/rest/job/fetchJobsIfModified.xml",     // the open layout's placed jobs
      "/home/rest/job/forUser.xml",                 // the session's jobs
      "/home/rest/query/forUser2.xml",              // the saved filters
      "/home/rest/updatedConfigurationData.xml",    // the configuration
      "/home/user/rest/sessionInfo.xml",            // the session info
      "/home/rest/job/remarks.xml",                 // the open layout's remarks
  };
  for (size_t i = 0; i < inOrder.size(); ++i) {
    ASSERT_LT(at(inOrder[i]), paths.size()) << inOrder[i] << "\n" << Dump();
    if (i > 0) {
      EXPECT_LT(at(inOrder[i - 1]), at(inOrder[i])) << inOrder[i] << "\n" << Dump();
    }
  }
  EXPECT_EQ(at("/home/rest/job/fetchJobsAssignedAfter.xml"), paths.size()) << Dump();
  ASSERT_EQ(seen.size(), 1u) << Dump();
  EXPECT_GT(seen[0].requestsBefore, at("/home/rest/job/fetchJobsIfModified.xml")) << Dump();
  EXPECT_LE(seen[0].requestsBefore, at("/home/rest/job/forUser.xml"))
      << "the placed jobs' update is told in its own step, before the jobs are listed again\n" << Dump();
  // The newer photo comes down and the user hears which job was updated.
  EXPECT_LT(at("/home/rest/fileStream/retrieveFile/jf-641-2"), paths.size()) << Dump();
  EXPECT_EQ(qztest::ReadFile(local_), "revision two");
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u) << Dump();
  EXPECT_NE(qzuitest::MessageOf(HostUIUser::GetRecord()[0]).find("Job 641"), std::string::npos) << Dump();
  // The front layout's placed-story states were gone over again.
  bool restated = false, refreshing = false, panelRefreshed = false;
  for (const std::string& line :
       qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log")) {
    if (line.find("HandleRefreshAllPanelsAction") != std::string::npos) refreshing = true;
    if (refreshing && line.find("QZUtils - UpdatePlacedICMLState") != std::string::npos) restated = true;
    if (refreshing && line.find("CJobsPanelController - HandleRefreshPanelAction") != std::string::npos)
      panelRefreshed = true;
  }
  EXPECT_TRUE(restated) << Dump();
  EXPECT_TRUE(panelRefreshed) << "the broadcast reaches the shown panel\n" << Dump();
}

}  // namespace

}  // namespace actions_refresh_all_road_test
