// The actions on the front document chosen from the plug-in's menu while
// logged in to the stand-in server, with the scripted user answering: the
// front layout's job is cancelled after the question, its changed placed
// job is brought down, and output-and-close withdraws and closes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostSelection.h"
#include "HostUIUser.h"
#include "QZUIMenus.h"
#include "IActionComponent.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"
#include "IPageList.h"
#include "HostLayout.h"
#include "HostDocumentFile.h"
#include "UtilsBoss.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "UITestSupport.h"
#include "HostShell.h"

// Compiled in one batch with other test files: its names stay its own.
namespace active_document_road_test {

namespace {

namespace fs = std::filesystem;
using qztest::IDList;

constexpr ActionID kCancelCheckoutActiveDocumentActionID = kQZUICancelCheckoutActiveDocumentActionID;
constexpr ActionID kUpdatePlacedItemsActionID = kQZUIUpdatePlacedItemsActionID;
using HostShell::kOutputAndCloseActionID;
constexpr ActionID kWithdrawDocumentActionID = kQZUIWithdrawDocumentActionID;
// The job details dialog's name and profile fields (the dialog's own IDs).
constexpr WidgetID kJobNameField = kQZUIJobDlgJobNameWidgetID;
constexpr WidgetID kJobProfileField = kQZUIJobDlgProfileWidgetID;

// The layout 620, checked out to the user and open in front, places the
// photo 621, whose file the client holds as revision 1.
class ActiveDocumentRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    for (const char* id : {"620", "621"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      job.statusID = std::string(id) == "620" ? "S1" : "S2";
      if (std::string(id) == "620") {
        job.checkedOutByID = "1";
        job.checkedOutByName = "Demo User";
      }
      server_->Jobs().Put(job);
    }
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
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller_ && model_);
    qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"620", "621"})));
    local_ = model_->PeekJob("621")->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(local_).parent_path());
    qztest::WriteFile(local_, "revision one");
    layout_ = QueryDocumentList()->NewDoc("layout.indd");
    InstantiateInterface<IScriptLabel>(layout_)->SetTag(QZLabelKeys::kJobID, "620");
    component_ = InterfacePtr<IActionComponent>(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(component_);
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    if (InterfacePtr<IDocumentList> list = QueryDocumentList())
      for (int32 i = list->GetDocCount(); i-- > 0;) list->CloseDoc(list->GetNthDoc(i));
  }

  // The layout as a check-out leaves it: written to the job's working file
  // and opened from there, which is how the actions know it is the job's.
  void ReopenLayoutFromItsWorkingFile(std::string* path = nullptr) {
    const std::string layoutFile = model_->PeekJob("620")->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(layoutFile).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(layout_, IDFile(layoutFile), HostDocumentFile::kCurrentFormat), kSuccess);
    QueryDocumentList()->CloseDoc(layout_);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    ASSERT_EQ(commands->Open(&layout_, IDFile(layoutFile), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
    if (path) *path = layoutFile;
  }
  void Choose(ActionID actionID) { component_->DoAction(nullptr, actionID, GSysPoint(), nullptr); }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests()) paths.push_back(request.path);
    return paths;
  }
  std::vector<std::string> LogLines(const std::string& fragment) const {
    std::vector<std::string> found;
    for (const std::string& line : qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") /
                                                        "QuzaraModel.log"))
      if (line.find(fragment) != std::string::npos) found.push_back(line);
    return found;
  }
  bool Asked(const std::string& fragment) const {
    for (const std::string& path : Paths())
      if (path.find(fragment) != std::string::npos) return true;
    return false;
  }

  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IActionComponent> component_;
  std::string local_;
  UIDRef layout_;
};

TEST_F(ActiveDocumentRoadTest, CancelCheckoutAsksFirstAndSendsNothingWhenDeclined) {
  HostUIUser::QueueTurn({kQZUICancelCheckOutPromptRsrcID, nullptr, kCancelButtonWidgetID});
  Choose(kCancelCheckoutActiveDocumentActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(HostUIUser::GetRecord().size(), 1u) << ::testing::PrintToString(LogLines("QZUIActionComponent"));
  EXPECT_FALSE(Asked("abort")) << ::testing::PrintToString(Paths());
  EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "1");

  HostUIUser::Reset();
  HostUIUser::QueueTurn({kQZUICancelCheckOutPromptRsrcID, nullptr, kOKButtonWidgetID});
  Choose(kCancelCheckoutActiveDocumentActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "") << ::testing::PrintToString(Paths());
}

TEST_F(ActiveDocumentRoadTest, UpdatePlacedItemsBringsDownTheChangedPlacedJob) {
  server_->Jobs().AddRevision("621", "photo.jpg", "revision two", 1767312000000LL);
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIQuestionDialogRsrcID, nullptr, kOKButtonWidgetID});
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  Choose(kUpdatePlacedItemsActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(qztest::ReadFile(local_), "revision two") << ::testing::PrintToString(Paths());
}

TEST_F(ActiveDocumentRoadTest, UpdatePlacedItemsOfAReadOnlyCopyAsksNothing) {
  server_->Jobs().AddRevision("621", "photo.jpg", "revision two", 1767312000000LL);
  InstantiateInterface<IScriptLabel>(layout_)->SetTag(QZLabelKeys::kReadOnly, "true");
  server_->ClearRequests();
  Choose(kUpdatePlacedItemsActionID);
  qztest::PumpIdleTasks();
  EXPECT_TRUE(Paths().empty()) << ::testing::PrintToString(Paths());
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
  EXPECT_EQ(qztest::ReadFile(local_), "revision one");
}

TEST_F(ActiveDocumentRoadTest, OutputAndCloseWithdrawsTheJobAndClosesTheDocument) {
  Choose(kOutputAndCloseActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(QueryDocumentList()->GetDocCount(), 0) << "the front document is closed without saving";
  EXPECT_FALSE(LogLines("CQZJobsModel - WithdrawDocument").empty()) << "the job was withdrawn first";
  EXPECT_TRUE(LogLines("not built").empty()) << ::testing::PrintToString(LogLines("not built"));
  // The job stays checked out: only the document was withdrawn.
  EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "1");
}

// The other actions on the front document, each as the user leaves it
// (every dialog cancelled): the dialogs it opens, in order, and the server
// request that shows it worked on the front layout's job.
struct FrontDocumentCase {
  const char* name;
  ActionID action;
  std::vector<int32> dialogs;
  const char* asked;  // a request path it makes, or null for none
  const char* about;  // the job that request names
};

const FrontDocumentCase kFrontDocumentCases[] = {
    // Check-in fetches the job anew and opens its details for the check-in.
    {"CheckInOpensTheJobDetailsOfTheFrontJob", kQZUICheckInActiveDocumentActionID, {kQZUIJobDetailsDialogRsrcID},
     "/home/rest/job/details.xml", "620"},
    // Edit opens them with the job's transitions, the lock given back on cancel.
    {"EditOpensTheJobDetailsOfTheFrontJob", kQZUIEditActiveLayoutJobActionID, {kQZUIJobDetailsDialogRsrcID},
     "/home/rest/job/transitions.xml", "620"},
    // Withdraw asks first; declined, nothing is sent and the layout stays.
    {"WithdrawDeclinedSendsNothing", kQZUIWithdrawDocumentActionID, {kQZUIConfirmationDialogRsrcID}, nullptr, nullptr},
    // Nothing placed changed: the server is asked about the placed photo
    // and the user told so.
    {"CheckForUpdatesTellsThePlacedJobsAreUpToDate", kQZUICheckPlacedItemsUpdatesActionID, {kQZUIMessageDialogRsrcID},
     "/home/rest/job/fetchJobsIfModified.xml", "621"},
    // The layout's job has no children: nothing to check out, nothing asked.
    {"CheckOutAllChildrenOfAJobWithoutChildrenDoesNothing", kQZUICheckoutAllChildrenActionID, {}, nullptr, nullptr},
};

TEST_F(ActiveDocumentRoadTest, EachFrontDocumentActionOpensItsDialogsForTheFrontJob) {
  for (const FrontDocumentCase& c : kFrontDocumentCases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    server_->ClearRequests();
    for (int32 dialog : c.dialogs) HostUIUser::QueueTurn({dialog, nullptr, kCancelButtonWidgetID});
    Choose(c.action);
    qztest::PumpIdleTasks();
    std::vector<int32> opened;
    for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
    EXPECT_EQ(opened, c.dialogs);
    if (c.asked) {
      bool forTheJob = false;
      for (const auto& request : server_->Requests()) {
        if (request.path != c.asked) continue;
        for (const auto* items : {&request.queryItems, &request.formItems})
          for (const auto& item : *items)
            if (item.second.find(c.about) != std::string::npos) forTheJob = true;
      }
      EXPECT_TRUE(forTheJob) << c.asked << " names no " << c.about;
    } else {
      EXPECT_TRUE(Paths().empty()) << ::testing::PrintToString(Paths());
    }
    EXPECT_EQ(QueryDocumentList()->GetDocCount(), 1);
    EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "1") << "the job stays the user's";
  }
}

// Save version of the front layout, opened from its working file as a
// check-out leaves it: the file goes up as the job's next revision and is
// saved as a version; the job stays the user's and no dialog opens.
TEST_F(ActiveDocumentRoadTest, SaveVersionSendsTheFrontLayoutsFileAsANewVersion) {
  std::string layoutFile;
  ASSERT_NO_FATAL_FAILURE(ReopenLayoutFromItsWorkingFile(&layoutFile));
  const size_t revisions = server_->Jobs().Get("620")->revisions.size();
  server_->ClearRequests();
  Choose(kQZUISaveVersionActiveDocumentActionID);
  qztest::PumpIdleTasks();
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
  const std::vector<std::string> paths = Paths();
  const auto asked = [&](const char* path) { return std::find(paths.begin(), paths.end(), path) != paths.end(); };
  EXPECT_TRUE(asked("/home/rest/job/setRevision.xml")) << ::testing::PrintToString(paths);
  EXPECT_TRUE(asked("/home/rest/job/saveRevision.xml")) << ::testing::PrintToString(paths);
  const qzserver::StoredJob job = *server_->Jobs().Get("620");
  EXPECT_GT(job.revisions.size(), revisions);
  EXPECT_EQ(job.Current()->bytes, qztest::ReadFile(layoutFile)) << "the layout's file as it was saved";
  EXPECT_EQ(job.checkedOutByID, "1") << "a version keeps the job checked out";
}

// Download placed images and download placed job: the layout, opened from
// its working file, places the photo; the server holds a newer photo, which
// is fetched without a question and replaces the local copy. The second
// works on the selected frame.
TEST_F(ActiveDocumentRoadTest, DownloadPlacedImagesOrTheSelectedPlacedJobBringsDownTheChangedPhoto) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
  UID link = kInvalidUID;
  const UID frame = HostLayout::PlaceFile(UIDRef(layout_.GetDataBase(), pages->GetNthPageUID(0)),
                                          PMRect(72, 72, 200, 200), URI(("file://" + local_).c_str()), &link);
  InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link))->SetTag(QZLabelKeys::kJobID, "621");
  ASSERT_NO_FATAL_FAILURE(ReopenLayoutFromItsWorkingFile());
  HostSelection::Select(UIDList(UIDRef(layout_.GetDataBase(), frame)));
  const struct {
    const char* name;
    ActionID action;
    const char* bytes;
  } cases[] = {{"images", kQZUIDownloadPlacedImagesActionID, "revision two"},
               {"the selected job", kQZUIDownloadPlacedJobActionID, "revision three"}};
  int64 modified = 1767312000000LL;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->Jobs().AddRevision("621", "photo.jpg", c.bytes, modified += 86400000LL);
    server_->ClearRequests();
    HostUIUser::Reset();
    Choose(c.action);
    qztest::PumpIdleTasks();
    EXPECT_TRUE(HostUIUser::GetRecord().empty());
    EXPECT_EQ(qztest::ReadFile(local_), c.bytes) << ::testing::PrintToString(Paths());
  }
}

// New child job for a page item: the selected frame shows a file no job
// manages; the job details open named after the file, and OK makes it a job
// under the front layout's job with the file as its working file, the
// frame's link now carrying the new job.
TEST_F(ActiveDocumentRoadTest, NewChildJobForAPageItemMakesTheFramesFileAJobUnderTheLayout) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
  const std::string loose = (documents_.path() / "map.jpg").string();
  qztest::WriteFile(loose, "a map");
  const UID frame = HostLayout::PlaceFile(UIDRef(layout_.GetDataBase(), pages->GetNthPageUID(0)),
                                          PMRect(72, 72, 200, 200), URI(("file://" + loose).c_str()));
  ASSERT_NO_FATAL_FAILURE(ReopenLayoutFromItsWorkingFile());
  HostSelection::Select(UIDList(UIDRef(layout_.GetDataBase(), frame)));
  server_->ClearRequests();
  std::string name;
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] {
                           name = qzuitest::TextOf(kJobNameField);
                           ASSERT_TRUE(HostUIUser::Choose(kJobProfileField, PMString("Image")));
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  Choose(kQZUINewChildJobForPageItemActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(name, "map");
  std::optional<qzserver::StoredJob> made;
  for (const qzserver::StoredJob& job : server_->Jobs().All())
    if (job.name == "map") made = job;
  ASSERT_TRUE(made) << ::testing::PrintToString(Paths());
  EXPECT_EQ(made->parentID, "620");
  ASSERT_TRUE(made->Current());
  EXPECT_EQ(made->Current()->bytes, "a map");
  EXPECT_EQ(InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), frame))->GetTag(QZLabelKeys::kJobID),
            PMString(made->id.c_str()));
}

// Withdraw, accepted: the job's check-out is cancelled on the server and
// the layout is replaced by a withdrawn copy beside the working file.
TEST_F(ActiveDocumentRoadTest, WithdrawAcceptedGivesTheJobBackAndLeavesAWithdrawnCopyOpen) {
  std::string layoutFile;
  ASSERT_NO_FATAL_FAILURE(ReopenLayoutFromItsWorkingFile(&layoutFile));
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  Choose(kWithdrawDocumentActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(HostUIUser::GetRecord().size(), 1u) << "the question only";
  EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "") << ::testing::PrintToString(Paths());
  ASSERT_EQ(QueryDocumentList()->GetDocCount(), 1);
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  InterfacePtr<IDocument> front = InstantiateInterface<IDocument>(QueryDocumentList()->GetNthDoc(0));
  const std::string shown = documents->GetDocFile(front.get()).GetPathString().GetUTF8String();
  EXPECT_NE(shown, layoutFile);
  EXPECT_EQ(fs::path(shown).parent_path(), fs::path(layoutFile).parent_path());
  EXPECT_NE(shown.find("ithdrawn"), std::string::npos) << shown;
}

// A copy of a previous version is never the user's working copy: withdrawing
// it must leave the job's check-out alone (the label read is the
// previous-version one, not the plain read-only one).
TEST_F(ActiveDocumentRoadTest, WithdrawingAPreviousVersionCopyKeepsTheJobCheckedOut) {
  std::string layoutFile;
  ASSERT_NO_FATAL_FAILURE(ReopenLayoutFromItsWorkingFile(&layoutFile));
  ASSERT_EQ(QueryDocumentList()->GetDocCount(), 1);
  InstantiateInterface<IScriptLabel>(QueryDocumentList()->GetNthDoc(0))->SetTag(QZLabelKeys::kReadOnlyPrevVersion, "true");
  const std::string holder = server_->Jobs().Get("620")->checkedOutByID;
  ASSERT_FALSE(holder.empty());
  server_->ClearRequests();
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  Choose(kWithdrawDocumentActionID);
  qztest::PumpIdleTasks();
  EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, holder) << ::testing::PrintToString(Paths());
}

// Check out all children from the plug-in's menu, the front layout's job
// having child jobs on the server: the two the user may take are checked
// out to the user and their files brought down as the server holds them;
// the one another user holds is left to that user, and the layout stays
// the user's.
TEST_F(ActiveDocumentRoadTest, CheckOutAllChildrenTakesTheLayoutsFreeChildJobsAndFetchesTheirFiles) {
  const struct {
    const char* id;
    const char* file;
    const char* bytes;
    const char* holder;  // who holds it before
  } children[] = {{"630", "caption.txt", "the caption", ""},
                  {"631", "map.jpg", "the map", ""},
                  {"632", "chart.jpg", "someone else's chart", "2"}};
  for (const auto& child : children) {
    qzserver::StoredJob job;
    job.id = child.id;
    job.name = std::string("Child ") + child.id;
    job.statusID = "S1";
    job.parentID = "620";
    job.checkedOutByID = child.holder;
    if (*child.holder) job.checkedOutByName = "Other User";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(child.id, child.file, child.bytes, 1767225600000LL);
  }
  ASSERT_NO_FATAL_FAILURE(ReopenLayoutFromItsWorkingFile());
  QZUIMenus::Declare();
  server_->ClearRequests();
  const std::string item = std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUICheckoutAllChildrenMenuKey";
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString(item.c_str()))) << "offered for a layout with children";
  qztest::PumpIdleTasks();
  for (const auto& child : children) {
    SCOPED_TRACE(child.id);
    if (*child.holder) {
      EXPECT_EQ(server_->Jobs().Get(child.id)->checkedOutByID, child.holder) << "left to the user who holds it";
      continue;
    }
    EXPECT_EQ(server_->Jobs().Get(child.id)->checkedOutByID, "1") << ::testing::PrintToString(Paths());
    const std::string local = model_->PeekJob(child.id)->GetLocalFile().GetUTF8String();
    EXPECT_EQ(fs::path(local).filename(), child.file);
    EXPECT_EQ(qztest::ReadFile(local), child.bytes);
  }
  EXPECT_EQ(server_->Jobs().Get("620")->checkedOutByID, "1") << "the layout stays the user's";
  // The held child is left out before anything is asked, so nothing is said.
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << qzuitest::MessageOf(HostUIUser::GetRecord()[0]);
}

}  // namespace

}  // namespace active_document_road_test
