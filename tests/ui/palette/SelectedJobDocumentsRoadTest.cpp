// The two items of a jobs row's menu that work on the open documents of the
// selected jobs, chosen as a person chooses them while logged in to the
// stand-in server: update the documents of the selected jobs, and check
// them for updates. What the server is asked, what the user is asked and
// told, and what the placed file holds afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace selected_job_documents_road_test {

namespace {

namespace fs = std::filesystem;
using qztest::IDList;

// The layout 620, checked out to the user, open in front from its working
// file, places the photo 621 (the client holds its revision one); a jobs
// panel lists both.
class SelectedJobDocumentsRoadTest : public qztest::LoggedInTest {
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
    layout.id = "620";
    layout.name = "Job 620";
    layout.statusID = "S1";
    layout.checkedOutByID = "1";
    layout.checkedOutByName = "Demo User";
    server_->Jobs().Put(layout);
    qzserver::StoredJob photo;
    photo.id = "621";
    photo.name = "Job 621";
    photo.statusID = "S2";
    server_->Jobs().Put(photo);
    server_->Jobs().AddRevision("620", "layout.indd", "layout", 1767225600000LL);
    server_->Jobs().AddRevision("621", "photo.jpg", "revision one", 1767225600000LL);
    server_->Jobs().Update("620", [](qzserver::StoredJob& job) {
      qzserver::StoredLink link;
      link.linkToID = "lt-621";
      link.serverLinkID = "sl-621";
      link.jobID = "621";
      link.jobName = "Job 621";
      job.links.push_back(link);
    });
    InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller && model_);
    qztest::HoldJobs(model_.get(), controller->GetJobDetails(IDList({"620", "621"})));
    local_ = model_->PeekJob("621")->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(local_).parent_path());
    qztest::WriteFile(local_, "revision one");

    // The layout places the photo, its link carrying the photo's job, and is
    // opened from the job's working file, as a check-out leaves it.
    UIDRef doc = QueryDocumentList()->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag(QZLabelKeys::kJobID, "620");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
    UID link = kInvalidUID;
    HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(72, 72, 200, 200),
                          URI(("file://" + local_).c_str()), &link);
    InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))->SetTag(QZLabelKeys::kJobID, "621");
    const std::string layoutFile = model_->PeekJob("620")->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(layoutFile).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(doc, IDFile(layoutFile), HostDocumentFile::kCurrentFormat), kSuccess);
    QueryDocumentList()->CloseDoc(doc);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    ASSERT_EQ(commands->Open(&doc, IDFile(layoutFile), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);

    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> panelModel(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(panelModel);
    panelModel->Create(qzuitest::JobListReply(server_->Jobs(), {"620", "621"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row("620") && Row("621"); }, 5000));
    qztest::PumpIdleTasks();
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
  // Selects the rows, right-clicks the first and chooses the item from the
  // menu that pops up; the turns queued before answer the dialogs it opens.
  // False when the menu does not offer the item.
  bool ChooseFromRowMenu(const char* key, const std::vector<const char*>& ids) {
    std::vector<NodeID> rows;
    for (const char* id : ids) rows.push_back(QZJobsTONodeID::Create(PMString(id)));
    if (!HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, rows, panel_.get())) return false;
    HostUIUser::QueueMenuChoice(PMString(key));
    if (!HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(ids[0]))) return false;
    qztest::PumpIdleTasks();
    const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
    return !menus.empty() && menus.back().chosen.GetUTF8String() == key;
  }
  // Each dialog the user saw, in order: its resource and its words.
  std::vector<std::string> Told() const {
    std::vector<std::string> told;
    for (const auto& record : HostUIUser::GetRecord())
      told.push_back(std::to_string(record.rsrcID) + " " + qzuitest::MessageOf(record));
    return told;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    return paths;
  }
  // The values the client sent when it asked which placed jobs changed.
  std::vector<std::string> AskedIfModified() const {
    std::vector<std::string> values;
    for (const auto& request : server_->Requests()) {
      if (request.path != "/home/rest/job/fetchJobsIfModified.xml") continue;
      for (const auto* items : {&request.queryItems, &request.formItems})
        for (const auto& item : *items) values.push_back(item.second);
    }
    return values;
  }
  bool AskedAbout(const char* id) const {
    for (const std::string& value : AskedIfModified())
      if (value.find(id) != std::string::npos) return true;
    return false;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IControlView> panel_;
  std::string local_;
};

// The server holds a newer photo than the one the layout places. Check for
// updates asks whether to bring it down, naming it, and declined leaves the
// photo as it was; update brings it down without asking and tells the user
// which job it updated. Either way the server is asked about the layout's
// placed photo, and the layout stays the user's.
TEST_F(SelectedJobDocumentsRoadTest, TheSelectedLayoutsDocumentIsCheckedOrUpdatedFromItsRowMenu) {
  server_->Jobs().AddRevision("621", "photo.jpg", "revision two", 1767312000000LL);
  const struct {
    const char* name;
    const char* key;
    int32 dialog;  // the one dialog the user sees, naming the photo
    WidgetID answer;
    const char* photo;
  } cases[] = {
      {"check, declined", "0x1aa100kQZUICheckSelectedJobUpdatesMenuKey", kQZUIQuestionDialogRsrcID,
       kCancelButtonWidgetID, "revision one"},
      {"update", "0x1aa100kQZUIUpdateSelectedJobsDocumentsMenuKey", kQZUIMessageDialogRsrcID, kOKButtonWidgetID,
       "revision two"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    server_->ClearRequests();
    HostUIUser::QueueTurn({c.dialog, nullptr, c.answer});
    ASSERT_TRUE(ChooseFromRowMenu(c.key, {"620"})) << "offered for the open layout's row";
    const std::vector<std::string> told = Told();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(HostUIUser::GetRecord()[0].rsrcID, c.dialog) << told[0];
    EXPECT_NE(told[0].find("Job 621"), std::string::npos) << told[0];
    EXPECT_TRUE(AskedAbout("621")) << ::testing::PrintToString(AskedIfModified());
    EXPECT_EQ(qztest::ReadFile(local_), c.photo) << ::testing::PrintToString(Paths());
    EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "1") << "the layout stays the user's";
  }
}

// Nothing placed changed: checking tells the user so in words, asks the
// server once and fetches nothing. A photo is not among the jobs whose
// documents these items work on: its row does not offer them.
TEST_F(SelectedJobDocumentsRoadTest, CheckingTellsOnceThatThePlacedJobsAreUpToDate) {
  for (const char* key :
       {"0x1aa100kQZUICheckSelectedJobUpdatesMenuKey", "0x1aa100kQZUIUpdateSelectedJobsDocumentsMenuKey"}) {
    EXPECT_FALSE(ChooseFromRowMenu(key, {"621"})) << key;
    EXPECT_TRUE(HostUIUser::GetRecord().empty());
  }
  HostUIUser::Reset();
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUICheckSelectedJobUpdatesMenuKey", {"620"}));
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
  EXPECT_NE(told[0].find("up to date"), std::string::npos) << told[0];
  const std::vector<std::string> paths = Paths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/home/rest/job/fetchJobsIfModified.xml"), 1)
      << ::testing::PrintToString(paths);
  EXPECT_TRUE(AskedAbout("621")) << ::testing::PrintToString(AskedIfModified());
  for (const std::string& path : paths) EXPECT_EQ(path.find("retrieve"), std::string::npos) << path;
  EXPECT_EQ(qztest::ReadFile(local_), "revision one");
}

}  // namespace

}  // namespace selected_job_documents_road_test
