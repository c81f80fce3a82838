// Jobs and files dropped on the job rows of a real jobs panel listing jobs of
// the stand-in server, the scripted user answering the questions the drop
// asks: duplicates with and without their children, the server's question
// about a job someone else holds, the refusal when the rights allow
// neither, and desktop files that become a job's working file or new child
// jobs.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HostClock.h"
#include "HostDragDrop.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "JobStore.h"
#include "ServerData.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZJobNodeDrop.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_row_drop_choices_road_test {

namespace {

namespace fs = std::filesystem;

// 700 holds 701; 702 and 704 stand alone, 704 with a working file; 703 is
// Final, where the user may neither move nor duplicate. Folders may take
// children of any profile.
class JobRowDropRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer([](qzserver::StandInServer& server) {
      for (const char* id : {"P-FOLD", "P-ART"}) {
        qzserver::ProfileRecord profile;
        profile.id = id;
        profile.name = std::string(id) == "P-FOLD" ? "Folder" : "Article";
        profile.allChildProfiles = true;
        profile.showOnTop = true;  // offered wherever a job may be made
        server.Data().profiles.push_back(profile);
      }
    });
    utils_->UpdateSessionInfo();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    qzserver::JobStore& store = server_->Jobs();
    for (const char* id : {"700", "701", "702", "703", "704"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      job.statusID = job.statusName = std::string(id) == "703" ? "S2" : "S1";
      job.profileID = "P-FOLD";
      job.profileName = "Folder";
      if (std::string(id) == "701") job.parentID = "700";
      store.Put(job);
    }
    store.AddRevision("704", "notes.txt", "first words", 1767225600000LL);
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    model->Create(qzuitest::JobListReply(store, {"700", "702", "703", "704"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    server_->ClearRequests();
  }
  void TearDown() override {
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    HostUIUser::Reset();
  }

  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_.get());
  }
  // The rows of `ids` selected and dragged onto the row of `onto`, let go.
  void DropRows(const std::vector<const char*>& ids, const char* onto) {
    std::vector<NodeID> rows;
    for (const char* id : ids) rows.push_back(QZJobsTONodeID::Create(PMString(id)));
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, rows, panel_.get()));
    ASSERT_TRUE(Row(ids[0]) && Row(onto));
    ASSERT_TRUE(HostDragDrop::BeginDrag(Row(ids[0])));
    HostDragDrop::DragOver(Row(onto));
    HostDragDrop::Drop();
  }
  static HostUIUser::Turn Press(int32 rsrcID, WidgetID button) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = button;
    return turn;
  }
  std::vector<int32> Dialogs() const {
    std::vector<int32> shown;
    for (const auto& record : HostUIUser::GetRecord()) shown.push_back(record.rsrcID);
    return shown;
  }
  std::vector<std::string> Sent(const std::string& path) const {
    std::vector<std::string> bodies;
    for (const auto& request : server_->Requests())
      if (request.path == path) bodies.push_back(request.body);
    return bodies;
  }
  // The live jobs directly under `parentID`, by name.
  std::vector<std::string> ChildrenOf(const std::string& parentID) const {
    std::vector<std::string> names;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.parentID == parentID && !job.deleted) names.push_back(job.name);
    return names;
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path path = fs::path(documents_.path()) / "desktop" / name;
    fs::create_directories(path.parent_path());
    qztest::WriteFile(path.string(), bytes);
    return path.string();
  }

  InterfacePtr<IControlView> panel_;
};

constexpr const char* kDuplicatePath = "/home/rest/job/duplicateJob.xml";

// A job dragged onto another job's row and duplicated there; a job with
// children is asked about them, and its children come along only when the
// user says so.
TEST_F(JobRowDropRoadTest, ADuplicateGoesUnderTheRowWithItsChildrenOnlyWhenTheUserSaysSo) {
  HostUIUser::QueueTurn(Press(QZJobNodeDrop::kMoveOrDuplicateDialog, QZJobNodeDrop::kDuplicateButton));
  DropRows({"702"}, "704");
  EXPECT_EQ(Dialogs(), std::vector<int32>{QZJobNodeDrop::kMoveOrDuplicateDialog}) << "no children, no question";
  EXPECT_EQ(ChildrenOf("704"), std::vector<std::string>{"Copy of Job 702"});
  EXPECT_EQ(server_->Jobs().Get("702")->parentID, "") << "the original stays where it was";

  struct Case {
    const char* name;
    WidgetID answer;
    std::vector<std::string> copiedChildren;
  } cases[] = {
      {"without its children", QZJobNodeDrop::kWithoutChildrenButton, {}},
      {"with its children", QZJobNodeDrop::kWithChildrenButton, {"Job 701"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    server_->ClearRequests();
    HostUIUser::QueueTurn(Press(QZJobNodeDrop::kMoveOrDuplicateDialog, QZJobNodeDrop::kDuplicateButton));
    HostUIUser::QueueTurn(Press(QZJobNodeDrop::kChildrenDialog, c.answer));
    DropRows({"700"}, "702");
    EXPECT_EQ(Dialogs(), (std::vector<int32>{QZJobNodeDrop::kMoveOrDuplicateDialog, QZJobNodeDrop::kChildrenDialog}));
    const std::vector<std::string> sent = Sent(kDuplicatePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(c.copiedChildren.empty() ? "children=false" : "children=true"), std::string::npos)
        << sent[0];
    std::string copyID;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.parentID == "702" && job.name == "Copy of Job 700") copyID = job.id;
    ASSERT_FALSE(copyID.empty()) << ::testing::PrintToString(ChildrenOf("702"));
    EXPECT_EQ(ChildrenOf(copyID), c.copiedChildren);
    EXPECT_EQ(ChildrenOf("700"), std::vector<std::string>{"Job 701"}) << "the original keeps its child";
  }

  // Cancel on the children's question duplicates nothing.
  HostUIUser::Reset();
  server_->ClearRequests();
  HostUIUser::QueueTurn(Press(QZJobNodeDrop::kMoveOrDuplicateDialog, QZJobNodeDrop::kDuplicateButton));
  HostUIUser::QueueTurn(Press(QZJobNodeDrop::kChildrenDialog, kCancelButtonWidgetID));
  DropRows({"700"}, "702");
  EXPECT_TRUE(Sent(kDuplicatePath).empty());
}

// A job another user holds: the server asks first, and the duplicate is
// sent again with the assertion only after the user confirms.
TEST_F(JobRowDropRoadTest, AServerWarningIsAskedAndTheDuplicateRepeatedOnlyAfterTheUserConfirms) {
  server_->Jobs().Update("702", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "2";
    job.checkedOutByName = "Other User";
  });
  for (const WidgetID answer : {kCancelButtonWidgetID, kOKButtonWidgetID}) {
    SCOPED_TRACE(answer == kOKButtonWidgetID ? "confirmed" : "declined");
    HostUIUser::Reset();
    server_->ClearRequests();
    HostUIUser::QueueTurn(Press(QZJobNodeDrop::kMoveOrDuplicateDialog, QZJobNodeDrop::kDuplicateButton));
    HostUIUser::QueueTurn(Press(kQZUIQuestionDialogRsrcID, answer));
    DropRows({"702"}, "704");
    EXPECT_EQ(Dialogs(), (std::vector<int32>{QZJobNodeDrop::kMoveOrDuplicateDialog, kQZUIQuestionDialogRsrcID}));
    const std::vector<std::string> sent = Sent(kDuplicatePath);
    ASSERT_EQ(sent.size(), answer == kOKButtonWidgetID ? 2u : 1u);
    EXPECT_NE(sent[0].find("assertDuplicate=false"), std::string::npos) << sent[0];
    if (sent.size() > 1) {
      EXPECT_NE(sent[1].find("assertDuplicate=true"), std::string::npos) << sent[1];
    }
    EXPECT_EQ(ChildrenOf("704").size(), answer == kOKButtonWidgetID ? 1u : 0u);
  }
}

// Rights that allow neither a move nor a duplicate: the user is told, and
// nothing is sent.
TEST_F(JobRowDropRoadTest, AJobTheRightsAllowNeitherToMoveNorToDuplicateIsRefused) {
  HostUIUser::QueueTurn(Press(kQZUIMessageDialogRsrcID, kOKButtonWidgetID));
  DropRows({"703"}, "704");
  EXPECT_EQ(Dialogs(), std::vector<int32>{kQZUIMessageDialogRsrcID});
  EXPECT_TRUE(Sent(kDuplicatePath).empty());
  EXPECT_TRUE(Sent("/home/rest/job/moveJob.xml").empty());
  EXPECT_EQ(server_->Jobs().Get("703")->parentID, "");
}

// One desktop file dropped on a job with a working file, the user choosing
// to make it the working file: the server keeps it as the job's revision.
TEST_F(JobRowDropRoadTest, AFileDroppedOnAJobBecomesItsWorkingFileWhenTheUserSaysSo) {
  const std::string file = File("notes.txt", "dropped words");
  HostUIUser::Turn choice;
  choice.end = QZJobNodeDrop::kReplaceWorkingFileButton;  // replace the working file
  HostUIUser::QueueTurn(choice);
  ASSERT_TRUE(Row("704"));
  EXPECT_TRUE(HostUIUser::DropFiles({IDFile(file)}, Row("704")));
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << ::testing::PrintToString(Dialogs());
  const std::optional<qzserver::StoredJob> job = server_->Jobs().Get("704");
  ASSERT_TRUE(job && job->Current());
  EXPECT_EQ(job->Current()->bytes, "dropped words") << ::testing::PrintToString(Dialogs());
  EXPECT_EQ(job->revisions.size(), 2u);
}

// Several desktop files dropped on a job: the user picks one profile, and
// each file becomes a child job of it holding the file.
TEST_F(JobRowDropRoadTest, SeveralFilesDroppedOnAJobBecomeChildJobsOfTheProfileChosen) {
  const std::string first = File("first.txt", "first words");
  const std::string second = File("second.txt", "second words");
  HostUIUser::Turn profile;
  profile.expectRsrcID = kQZUISetProfileDialogRsrcID;
  profile.actions = [] { ASSERT_TRUE(HostUIUser::Choose(kQZUIProfileDropDownWidgetID, PMString("Article"))) << HostUIUser::Dump(); };
  HostUIUser::QueueTurn(profile);
  ASSERT_TRUE(Row("702"));
  EXPECT_TRUE(HostUIUser::DropFiles({IDFile(first), IDFile(second)}, Row("702")));
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << ::testing::PrintToString(Dialogs());
  // The profile is asked once, under the title that says what it is for.
  std::vector<std::string> profileTitles;
  for (const auto& record : HostUIUser::GetRecord())
    if (record.rsrcID == kQZUISetProfileDialogRsrcID) profileTitles.push_back(record.title.GetUTF8String());
  EXPECT_EQ(profileTitles, std::vector<std::string>{"Profile of the New Jobs"});
  std::vector<std::string> made;
  for (const qzserver::StoredJob& job : server_->Jobs().All()) {
    if (job.parentID != "702") continue;
    made.push_back(job.name + " " + job.profileID + " " + (job.Current() ? job.Current()->bytes : "-"));
  }
  EXPECT_EQ(made, (std::vector<std::string>{"first P-ART first words", "second P-ART second words"}));

  // Cancelling the profile makes nothing.
  HostUIUser::Reset();
  server_->ClearRequests();
  HostUIUser::QueueTurn(Press(kQZUISetProfileDialogRsrcID, kCancelButtonWidgetID));
  EXPECT_TRUE(HostUIUser::DropFiles({IDFile(first), IDFile(second)}, Row("704")));
  EXPECT_TRUE(ChildrenOf("704").empty());
}

}  // namespace

}  // namespace job_row_drop_choices_road_test
