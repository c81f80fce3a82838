// The panel actions a user's rights open, chosen from the menus as a person
// chooses them, against the stand-in server's own world: "chief" holds, as
// users.xml grants, the rights to mark Draft jobs for deletion and to change
// their profile, and the role that shows other users' jobs. Nothing here
// forges the session record: the rights are the ones the server answers.
// Each case follows its action to the server and back: delete (its dialog,
// the confirmation, the server's removal and the links of the deleted job
// cleared), a new child job, set profile, rename the working file, move to
// the top level and the server's filter management.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "FaultSchedule.h"
#include "HostDesktop.h"
#include "HostLayout.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IJobsPanelController.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "ITreeViewController.h"
#include "IStartupShutdownService.h"
#include "JobStore.h"
#include "JobTreeRoutes.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIJobRowIDs.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_rights_road_test {

namespace {

// The world's "Harbour Issue" (7000) holds the story 7001, the spread 7002
// and the picture 7003; the "Web Desk" (7050) the timetable 7051. All Draft.
constexpr const char* kIssue = "7000";
constexpr const char* kStory = "7001";
constexpr const char* kSpread = "7002";
constexpr const char* kPicture = "7003";
constexpr const char* kWebDesk = "7050";
// The job details dialog's name and profile fields (the dialog's own IDs).
constexpr WidgetID kJobNameField = kQZUIJobDlgJobNameWidgetID;
constexpr WidgetID kJobProfileField = kQZUIJobDlgProfileWidgetID;
// A final job the test adds to the store: nobody may delete it.
constexpr const char* kFinalIssue = "7090";

class PanelRightsRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    HostDesktop::Reset();
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    ASSERT_TRUE(prefs_);
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_TRUE(utils_->Login("chief", "chief-Pass1", ""));
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panel_ = started.panel;
    controller_ = started.controller;
    model_ = started.model;
    qzserver::StoredJob final;
    final.id = kFinalIssue;
    final.name = "Last Year's Issue";
    final.profileID = "P-FOLD";
    final.profileName = "Folder";
    final.statusID = "S2";
    final.statusName = "Final";
    server_->Jobs().Put(final);
    model_->Create(qzuitest::JobListReply(server_->Jobs(), {kIssue, kWebDesk, kFinalIssue}));
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(kIssue) != nullptr; }, 5000));
    // The user opens the issue's row: its children come from the server.
    InterfacePtr<ITreeViewMgr> rows(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID), IID_ITREEVIEWMGR);
    ASSERT_TRUE(rows);
    rows->ExpandNode(QZJobsTONodeID::Create(PMString(kIssue)));
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture, kIssue) != nullptr; }, 5000));
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    server_->ClearRequests();
    HostUIUser::ClearRecord();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    HostDesktop::Reset();
  }

  static NodeID Node(const char* id, const char* parent) {
    return QZJobsTONodeID::Create(parent ? QZJobsTONodeID::MakePath(PMString(id), PMString(parent)) : PMString(id));
  }
  IControlView* Row(const char* id, const char* parent = nullptr) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, Node(id, parent), panel_);
  }
  // Selects the row, right-clicks it and chooses the item from the menu that
  // pops up; the turns queued before answer the dialogs it opens. False
  // when the menu does not offer the item.
  bool ChooseFromRowMenu(const char* key, const char* id, const char* parent, const char* alsoSelected = nullptr) {
    std::vector<NodeID> rows{Node(id, parent)};
    if (alsoSelected) rows.push_back(Node(alsoSelected, nullptr));
    if (!HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, rows, panel_)) return false;
    HostUIUser::QueueMenuChoice(PMString(key));
    if (!HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(id, parent))) return false;
    HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
    const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
    return !menus.empty() && menus.back().chosen.GetUTF8String() == key;
  }
  std::vector<int32> Opened() const {
    std::vector<int32> opened;
    for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
    return opened;
  }
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (const auto& request : server_->Requests())
      if (request.path == path) found.push_back(request);
    return found;
  }
  static std::string Item(const qzserver::RecordedRequest& request, const std::string& name) {
    for (const auto& item : request.formItems)
      if (item.first == name) return item.second;
    for (const auto& item : request.queryItems)
      if (item.first == name) return item.second;
    return "(none)";
  }

  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

// Delete: the dialog names the job, OK asks once more, and only the
// confirmed question sends the removal. The placed picture's link in an
// open layout loses its job once the server has deleted it.
TEST_F(PanelRightsRoadTest, DeleteAsksTwiceRemovesTheJobOnTheServerAndClearsItsLinks) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc("Harbour.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
  UID link = kInvalidUID;
  HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(72, 72, 200, 200),
                        URI("file:///tmp/quay at dusk.txt"), &link);
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link));
  ASSERT_TRUE(labels);
  labels->SetTag("com.corvash.quzara.jobid", kPicture);
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  ASSERT_EQ(documentUtils->GetLinksOfJob(doc, PMString(kPicture)).Length(), 1);

  // Declined at the delete dialog, the one question: nothing is sent, the
  // job and its link stay.
  std::string names;
  const auto deleteAnswering = [&](bool confirm) {
    HostUIUser::ClearRecord();
    HostUIUser::QueueTurn({kQZUIDeleteJobDialogRsrcID, [&, confirm] {
                             names = qzuitest::TextOf(kQZUIDeleteJobNamesWidgetID);
                             ASSERT_TRUE(confirm ? HostUIUser::PressOK() : HostUIUser::PressCancel());
                           }});
    return ChooseFromRowMenu("0x1aa100kQZUIDeleteMenuKey", kPicture, kIssue);
  };
  ASSERT_TRUE(deleteAnswering(false)) << "the chief's Draft rights offer delete";
  EXPECT_EQ(Opened(), (std::vector<int32>{kQZUIDeleteJobDialogRsrcID}));
  EXPECT_EQ(names, "Quay at Dusk");
  EXPECT_TRUE(RequestsTo("/home/rest/job/removeJob.xml").empty()) << "declined: nothing is sent";
  EXPECT_FALSE(server_->Jobs().Get(kPicture)->deleted);
  EXPECT_EQ(documentUtils->GetLinksOfJob(doc, PMString(kPicture)).Length(), 1);

  ASSERT_TRUE(deleteAnswering(true));
  const auto removed = RequestsTo("/home/rest/job/removeJob.xml");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(Item(removed[0], "jobIdentifier"), kPicture);
  EXPECT_TRUE(server_->Jobs().Get(kPicture)->deleted) << "the server deleted the job";
  EXPECT_EQ(documentUtils->GetLinksOfJob(doc, PMString(kPicture)).Length(), 0) << "deleted: the link has no job";
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture, kIssue) == nullptr; }, 5000))
      << "the deleted job leaves the panel";
  documents->CloseDoc(doc);
}

// Delete with a job the user may not delete among the selection: the menu
// does not offer it (every selected job must allow it), so the handler's
// access-denied message is not reached from here; alone, the same Draft
// folder is offered.
TEST_F(PanelRightsRoadTest, DeleteIsNotOfferedWhileAFinalJobIsSelected) {
  EXPECT_FALSE(ChooseFromRowMenu("0x1aa100kQZUIDeleteMenuKey", kWebDesk, nullptr, kFinalIssue));
  EXPECT_FALSE(HostUIUser::GetPoppedMenus().empty()) << "the row's menu popped up";
  EXPECT_EQ(controller_->GetSelectedJobs(0, 1).size(), 2u) << "both rows stay selected";
  EXPECT_TRUE(Opened().empty());
  HostUIUser::QueueTurn({kQZUIDeleteJobDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressCancel()); }});
  EXPECT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIDeleteMenuKey", kWebDesk, nullptr));
  EXPECT_EQ(Opened(), std::vector<int32>{kQZUIDeleteJobDialogRsrcID});
  EXPECT_TRUE(RequestsTo("/home/rest/job/removeJob.xml").empty()) << "cancelled: nothing is sent";
}

// Delete offered and chosen, but while its dialog is open another user
// takes the job: the server refuses the removal. The user is told, the job
// stays on the server and in the panel. (The access-denied message of the
// delete action is not reached here: the menu and the action read the same
// records, and the menu offers delete only when every selected job allows it.)
TEST_F(PanelRightsRoadTest, DeleteTheServerRefusesLeavesTheJobAndTellsTheUser) {
  HostUIUser::QueueTurn({kQZUIDeleteJobDialogRsrcID, [&] {
                           server_->Jobs().Update(kPicture, [](qzserver::StoredJob& job) {
                             job.checkedOutByID = "2";
                             job.checkedOutByName = "Other User";
                           });
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIDeleteMenuKey", kPicture, kIssue));
  HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
  EXPECT_EQ(RequestsTo("/home/rest/job/removeJob.xml").size(), 1u);
  EXPECT_FALSE(server_->Jobs().Get(kPicture)->deleted) << "the server kept the job";
  std::vector<std::string> told;
  for (const auto& record : HostUIUser::GetRecord())
    told.push_back(std::to_string(record.rsrcID) + " " + qzuitest::MessageOf(record));
  ASSERT_EQ(told.size(), 2u) << ::testing::PrintToString(told);
  EXPECT_EQ(told[1], "40400 No such job.") << "the server's own words";
  EXPECT_NE(Row(kPicture, kIssue), nullptr) << "the job stays in the panel";
}

// Delete whose answer is lost: the server deleted the job and a gateway's
// page came in its answer's place. The server is read back, the delete is
// known made: the person is told no failure, and the job leaves the list.
TEST_F(PanelRightsRoadTest, DeleteWhoseAnswerIsLostIsReadBackAndTheListShowsWhatTheServerHolds) {
  qzserver::Fault actedThenPage = qzserver::HtmlErrorFault(502);
  actedThenPage.acted = true;
  actedThenPage.times = 1;
  server_->SetFault("/home/rest/job/removeJob.xml", actedThenPage);
  HostUIUser::QueueTurn({kQZUIDeleteJobDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIDeleteMenuKey", kPicture, kIssue));
  HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
  std::string told;
  for (const auto& record : HostUIUser::GetRecord()) told += qzuitest::MessageOf(record) + "\n";
  EXPECT_EQ(told.find("not deleted"), std::string::npos) << told;
  EXPECT_EQ(told.find("not known"), std::string::npos) << told;
  EXPECT_EQ(RequestsTo("/home/rest/job/removeJob.xml").size(), 1u) << "sent once";
  EXPECT_TRUE(server_->Jobs().Get(kPicture)->deleted);
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture, kIssue) == nullptr; }, 5000))
      << "the deleted job leaves the panel";
}

// Move to Top Level whose answer is lost: the server moved the job, and a
// redirect to nowhere came in its answer's place. The job is read back and
// known moved: no failure is told, and the list shows the job moved.
TEST_F(PanelRightsRoadTest, MoveToRootWhoseAnswerIsLostIsToldAndTheListShowsWhatTheServerHolds) {
  qzserver::Fault actedThenRedirect;
  actedThenRedirect.status = 307;
  actedThenRedirect.location = "http://127.0.0.1:1/gone";
  actedThenRedirect.acted = true;
  actedThenRedirect.times = 1;
  server_->SetFault(qzserver::kMoveJobPath, actedThenRedirect);
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIMoveToRootMenuKey", kPicture, kIssue));
  HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
  std::string told;
  for (const auto& record : HostUIUser::GetRecord()) told += qzuitest::MessageOf(record) + "\n";
  EXPECT_EQ(told.find("not moved"), std::string::npos) << told;
  EXPECT_EQ(told.find("not known"), std::string::npos) << told;
  EXPECT_EQ(RequestsTo(qzserver::kMoveJobPath).size(), 1u) << "sent once";
  EXPECT_EQ(server_->Jobs().Get(kPicture)->parentID, "") << "the server moved it to the root";
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture, kIssue) == nullptr; }, 5000))
      << "the job no longer shows below the issue";
}

// Delete that never reached the server (gone as OK was pressed): the person
// reads that the jobs were not deleted, and the server still holds the job.
TEST_F(PanelRightsRoadTest, DeleteNotSentIsToldAsNotMade) {
  HostUIUser::QueueTurn({kQZUIDeleteJobDialogRsrcID, [this] {
                           server_->Stop();
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIDeleteMenuKey", kPicture, kIssue));
  HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
  server_->Start();
  std::string told;
  for (const auto& record : HostUIUser::GetRecord()) told += qzuitest::MessageOf(record) + "\n";
  EXPECT_NE(told.find("The jobs were not deleted."), std::string::npos) << told;
  EXPECT_FALSE(server_->Jobs().Get(kPicture)->deleted);
}

// New child job: offered on a folder whose profile may hold children; the
// job details it opens make the job under that folder on the server.
TEST_F(PanelRightsRoadTest, NewChildJobIsMadeUnderTheFolder) {
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [] {
                           ASSERT_TRUE(HostUIUser::SetText(kJobNameField, "Ferry Strike"));
                           ASSERT_TRUE(HostUIUser::Choose(kJobProfileField, PMString("Article")));
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  // The chief's own tenant's folder: another tenant's is no job to his session.
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUINewChildJobMenuKey", kIssue, nullptr));
  EXPECT_EQ(Opened().front(), kQZUIJobDetailsDialogRsrcID);
  std::string parent = "(not made)";
  HostMainLoop::RunUntil([&] {
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.name == "Ferry Strike") parent = job.parentID;
    return parent != "(not made)";
  }, 5000);
  EXPECT_EQ(parent, kIssue);
}

// Set profile: the dialog offers the job's profiles, and the one chosen is
// sent for the job; the server's answer gives the row its new profile.
TEST_F(PanelRightsRoadTest, SetProfileSendsTheChosenProfileForTheJob) {
  std::string dump;
  HostUIUser::QueueTurn({kQZUISetProfileForJobDialogRsrcID, [&] {
                           dump = HostUIUser::Dump();
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIProfileDropDownWidgetID, PMString("Image")));
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUISetProfileMenuKey", kStory, kIssue))
      << "the chief's Draft rights offer set profile";
  EXPECT_EQ(Opened(), std::vector<int32>{kQZUISetProfileForJobDialogRsrcID});
  const auto sent = RequestsTo("/home/rest/job/setDNA.xml");
  ASSERT_EQ(sent.size(), 1u) << dump;
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), kStory);
  EXPECT_EQ(Item(sent[0], "dnaIdentifier"), "P-IMG");
  EXPECT_EQ(server_->Jobs().Get(kStory)->profileID, "P-IMG");
}

// Rename working file: offered for a job with a file nobody holds; the name
// typed goes to the server with the file's extension, and the server's
// current file takes it.
TEST_F(PanelRightsRoadTest, RenameSendsTheNewNameWithTheFilesExtension) {
  std::string shown;
  HostUIUser::QueueTurn({kQZUIRenameWorkingFileDialogRsrcID, [&] {
                           shown = qzuitest::TextOf(kQZUIRenameWorkingFileNameWidgetID);
                           ASSERT_TRUE(HostUIUser::SetText(kQZUIRenameWorkingFileNameWidgetID, "harbour opening"));
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIRenameWorkingFileMenuKey", kStory, kIssue));
  EXPECT_EQ(shown, "harbour story") << "the name without its extension";
  const auto sent = RequestsTo(qzserver::kRenameWorkingFilePath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), kStory);
  EXPECT_EQ(Item(sent[0], "fileName"), "harbour opening.txt");
  EXPECT_EQ(server_->Jobs().Get(kStory)->Current()->fileName, "harbour opening.txt");
}

// Move to top level: offered for a child job; declined sends nothing,
// confirmed moves the job to the root on the server and takes it from
// below its parent in the panel.
TEST_F(PanelRightsRoadTest, MoveToRootAsksThenMovesTheChildToTheTopLevel) {
  ASSERT_EQ(server_->Jobs().Get(kPicture)->parentID, kIssue);
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressCancel()); }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIMoveToRootMenuKey", kPicture, kIssue));
  EXPECT_EQ(Opened(), std::vector<int32>{kQZUIQuestionDialogRsrcID});
  EXPECT_TRUE(RequestsTo(qzserver::kMoveJobPath).empty()) << "declined: nothing is sent";

  HostUIUser::ClearRecord();
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIMoveToRootMenuKey", kPicture, kIssue));
  const auto sent = RequestsTo(qzserver::kMoveJobPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), kPicture);
  EXPECT_EQ(Item(sent[0], "newParentJobIdentifier"), "");
  EXPECT_EQ(server_->Jobs().Get(kPicture)->parentID, "") << "the server moved it to the root";
  // The panel lists the user's own jobs again, which the moved job is not.
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture, kIssue) == nullptr; }, 5000))
      << "the job no longer shows below the issue";
}

// Manage filters: the chief's role offers it in the plug-in menu; it opens
// the server's filter management page in the browser, over https, for the
// user's client type.
TEST_F(PanelRightsRoadTest, ManageFiltersOpensTheServersFilterPage) {
  const PMString item((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIManageFiltersMenuKey").c_str());
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(item)) << "the role that shows other users' jobs offers it";
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_TRUE(Opened().empty()) << "no dialog of the plug-in's own";
  const std::vector<std::string> urls = HostDesktop::OpenedURLs();
  ASSERT_EQ(urls.size(), 1u);
  std::string base = server_->BaseURL();
  base.replace(0, base.find("//"), "https:");
  EXPECT_EQ(urls[0].rfind(base + "/home/redirectToWebClient.html?clientType=ROLE_CAN_ACCESS_WEB_CLIENT&filter=mf&shot=",
                          0),
            0u)
      << urls[0];
}

// The rights are the signed-in user's, as the server's session record
// gives them: the same Draft job is the chief's to delete and to give
// another profile, not the demo user's; moving is every user's right.
TEST_F(PanelRightsRoadTest, TheRightsAreThoseTheServerGivesTheSignedInUser) {
  const struct {
    const char* user;
    const char* password;
    bool otherUsersJobs, markForDeletion, changeProfile, move;
  } cases[] = {
      {"chief", "chief-Pass1", true, true, true, true},
      {"demo", "demo", false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    utils_->Logout();
    ASSERT_TRUE(utils_->Login(c.user, c.password, ""));
    utils_->UpdateSessionInfo();
    EXPECT_EQ(utils_->CanShowOtherUsersJobs() != kFalse, c.otherUsersJobs);
    EXPECT_EQ(utils_->CanMarkForDeletion(PMString("S1")) != kFalse, c.markForDeletion);
    EXPECT_EQ(utils_->CanChangeProfile(PMString("S1")) != kFalse, c.changeProfile);
    EXPECT_EQ(utils_->CanMove(PMString("S1")) != kFalse, c.move);
    EXPECT_FALSE(utils_->CanMarkForDeletion(PMString("S2"))) << "a final job is nobody's to delete";
  }
}

// The picture listed twice, at the top and inside its open issue: however
// many of its rows are selected, it is one job (its name once, one ID),
// while the node paths still tell the rows apart. The spread, listed at the
// top too, sorts between the picture's two rows: a row of another job
// selected between them does not make the picture two jobs.
TEST_F(PanelRightsRoadTest, AJobListedTwiceIsOneJobWhicheverOfItsRowsAreSelected) {
  model_->Create(qzuitest::JobListReply(server_->Jobs(), {kIssue, kSpread, kPicture}));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture) != nullptr; }, 5000));
  InterfacePtr<ITreeViewMgr> rows(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID), IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  rows->ExpandNode(Node(kIssue, nullptr));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(kPicture, kIssue) != nullptr; }, 5000));
  const struct {
    const char* what;
    std::vector<NodeID> selected;
    std::vector<std::string> jobs;  // by ID, in the order first selected
    size_t rowPaths;
  } cases[] = {{"the row in the issue", {Node(kPicture, kIssue)}, {kPicture}, 1},
               {"the row at the top", {Node(kPicture, nullptr)}, {kPicture}, 1},
               {"both rows", {Node(kPicture, kIssue), Node(kPicture, nullptr)}, {kPicture}, 2},
               {"both rows, the spread's between them",
                {Node(kPicture, kIssue), Node(kSpread, nullptr), Node(kPicture, nullptr)},
                {kPicture, kSpread},
                3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, c.selected, panel_));
    std::vector<std::string> jobs;
    for (const PMString& id : controller_->GetSelectedJobs(0, 1)) jobs.push_back(id.GetUTF8String());
    EXPECT_EQ(jobs, c.jobs);
    std::vector<std::string> names;
    for (const PMString& name : controller_->GetSelectedJobNames()) names.push_back(name.GetUTF8String());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "each job's name once";
    EXPECT_EQ(names.size(), c.jobs.size());
    EXPECT_EQ(controller_->GetSelectedJobs(0, 0).size(), c.rowPaths) << "node paths tell the rows apart";
  }
}

}  // namespace

}  // namespace panel_rights_road_test
