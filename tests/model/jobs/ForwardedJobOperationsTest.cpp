// Job questions and operations that callers put to the utility service and
// the workspace's jobs model or controller answers: the fallback of each
// without a workspace, the answers of the model over the stand-in server's
// job tree, and the walk over the open panels' models. Panels are bosses with
// a real jobs model, listed by the stand-in UI facade.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IPanelMgr.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZQuzaraPreference.h"
#include "JobRoutes.h"
#include "JobStateTestSupport.h"
#include "JobTreeRoutes.h"
#include "ServerEnvelope.h"
#include "QuzaraException.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace forwarded_job_operations_test {

namespace {

// Registered in the table below and passed by AddPanel, so both sides have to use this constant.
// With an ID the registry does not hold, no panel with a jobs model could be made.
constexpr ClassID kForwardPanelBoss{0x7F5085};
// A widget ID the facade still lists although its panel is gone.
constexpr int32 kClosedPanel = 90;

// The lambda runs while the program's globals are initialised, so the boss is registered before
// any test body opens a panel. The bool has no use beyond giving that call a variable to
// initialise. The boss carries a control view beside the jobs model, so one object answers both as
// a panel and as a model.
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "ForwardedJobOperationsTest",
      {{kForwardPanelBoss,
        "kForwardPanelBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

using qztest::U8;
// A bool16 is an integer type, so any value other than zero reads as "true" here. The case tables
// can then compare plain text.
std::string Bool(bool16 value) { return value ? "true" : "false"; }

// The comma is written only when there is text already: "H21" and "H2" give "H21,H2". An empty
// list gives "", and so does a list of one empty string, so an expected "" does not tell these two
// apart.
std::string Joined(const K2Vector<PMString>& items) {
  std::string out;
  for (const PMString& item : items) out += (out.empty() ? "" : ",") + U8(item);
  return out;
}

// The job a returned pointer names; the caller's copies are deleted here.
std::string IDOf(const CQZJobTO* job) { return job ? U8(job->GetJobID()) : "<none>"; }
std::string IDOfCopy(CQZJobTO* copy) {
  const std::unique_ptr<CQZJobTO> owned(copy);
  return IDOf(owned.get());
}

// One row of a table of calls. Each answer is turned into text, so questions that return flags,
// numbers, lists or jobs share one loop and a mismatch prints both sides in readable form.
struct Case {
  const char* name;
  std::function<std::string(IQZUtils&)> call;
  std::string expected;
};

// Lives at namespace scope because the check-in row uses it from a lambda without captures; a
// local variable would have to be captured there.
const IDFile kNoFile;

// The UI plug-in is the first base, so it is constructed before the job state and destroyed after
// it. The world file is chosen in the constructor because gtest runs that before SetUp, where the
// base class does its own preparation.
class ForwardedJobOperationsTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  ForwardedJobOperationsTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  // The base class goes first, as the workspace data is looked up afterwards. A failed ASSERT in
  // SetUp keeps the test body from running, so the tests use workspace_ without checking it again.
  // Drain comes before Take so that broadcasts still waiting reach the recorder and are thrown
  // away with the rest; otherwise they would turn up in the first count of a test.
  void SetUp() override {
    JobStateTest::SetUp();
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(workspace_);
    qztest::BroadcastRecorder::Drain();
    recorder_.Take();  // what the login announced
  }
  // gtest calls this after a failed ASSERT too, so a test that stops with the workspace switched
  // off still gives it back. The flag is set through a static call and does not end with the
  // fixture. Scheduled commands run after that, while the workspace is available.
  void TearDown() override {
    HostSession::SetWorkspaceAvailable(true);
    CmdUtils::ProcessScheduledCmds();
  }

  // The world's tree: "Web Desk" (H2) holds "Homepage Banner" (H21), the job
  // of Carol Diaz, whose jobs the workspace lists.
  void LoadTree() {
    // An ASSERT that fails in this helper leaves the helper, not the test that called it. The test
    // then runs on without a tree, so a failure reported here explains the ones that follow it.
    ASSERT_TRUE(utils_->Login("carol", "carol", ""));
    utils_->ListJobs();
    // FindJobInList hands out a copy that the caller deletes, hence the unique_ptr; PeekJob, used
    // further down, lends the model's own job. Finding the child H21 shows that the listing went
    // below the root.
    std::unique_ptr<CQZJobTO> banner(workspace_->FindJobInList("H21"));
    ASSERT_TRUE(banner) << "the workspace lists the world's tree";
    // Login and listing talk to the server and announce changes themselves. With requests and
    // broadcasts emptied here, what a test counts afterwards comes from its own calls.
    server_->ClearRequests();
    qztest::BroadcastRecorder::Drain();
    recorder_.Take();  // what Carol's login and the listing announced
  }

  IQZJobsModel* AddPanel(int32 widgetID) {
    return qztest::OpenJobsPanel(kForwardPanelBoss, widgetID, "Q-7");
  }

  // Counts the log lines that end in the INFO text for this operation. Comparing the end leaves
  // out whatever precedes it on the line, and a line with more text after the name does not count.
  // The whole file is read, including what was written during SetUp.
  size_t InfoLines(const std::string& operation) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "\tINFO\t7QZUtils - " + operation;
    size_t count = 0;
    // The length is compared first because the subtraction is unsigned: a line shorter than the
    // tail would wrap round to a huge start position and compare would throw. The outcome, true or
    // false, is added as 1 or 0.
    for (const std::string& line : lines)
      count += line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    return count;
  }

  InterfacePtr<IQZJobsModel> workspace_;
  qztest::BroadcastRecorder recorder_;
};

// Each answer without a workspace; queries that would refuse something let
// it pass, the script check-in counts as gone on. The logged operations write
// their line before they look for the model.
TEST_F(ForwardedJobOperationsTest, WithoutAWorkspaceEachAnswersItsFallback) {
  // Both lists are captured by reference in the lambdas below, so they have to be declared before
  // the table and outlive the loop that calls it.
  const K2Vector<PMString> ids = qztest::IDList({"H21"});
  const K2Vector<CQZJobTO> jobs(1);
  // Building the table calls nothing; the operations run in the loop further down. Rows for
  // operations without a result use the comma operator: the call is made, then an empty string is
  // returned. Such a row shows by itself no more than that the call comes back, and the checks
  // after the loop cover the rest.
  const std::vector<Case> cases = {
      {"DoesNameChildJobExist", [](IQZUtils& u) { return Bool(u.DoesNameChildJobExist("H2", "Homepage Banner")); }, "false"},
      {"GetJobByPath", [](IQZUtils& u) { return IDOf(u.GetJobByPath("Web Desk")); }, "<none>"},
      {"GetJobByParentAndName", [](IQZUtils& u) { return IDOf(u.GetJobByParentAndName("Homepage Banner", "H2")); }, "<none>"},
      {"GetLatestJobTOs", [](IQZUtils& u) { return std::to_string(u.GetLatestJobTOs().size()); }, "0"},
      {"GetParentJobID", [](IQZUtils& u) { return U8(u.GetParentJobID("H21")); }, ""},
      {"GetParentJob", [](IQZUtils& u) { return IDOfCopy(u.GetParentJob("H21")); }, "<none>"},
      {"GetChildJobIDs", [](IQZUtils& u) { return Joined(u.GetChildJobIDs("H2")); }, ""},
      {"GetAssignmentData", [](IQZUtils& u) { return std::to_string(u.GetAssignmentData("H21").GetUsersCount()); }, "0"},
      {"IsStatusTransitionValid", [](IQZUtils& u) { return Bool(u.IsStatusTransitionValid("Nowhere", "H21")); }, "true"},
      {"IsAssignedTo", [](IQZUtils& u) { return Bool(u.IsAssignedTo("demo", "H21")); }, "false"},
      {"DoesJobAcceptFiles", [](IQZUtils& u) { return Bool(u.DoesJobAcceptFiles("H21")); }, "true"},
      {"IsMediaTypeListValid", [](IQZUtils& u) { return Bool(u.IsMediaTypeListValid("Nothing")); }, "true"},
      {"IsJobBusy", [](IQZUtils& u) { return Bool(u.IsJobBusy("H21")); }, "false"},
      {"GetLocalFile", [](IQZUtils& u) { return U8(u.GetLocalFile("H21")); }, ""},
      {"GetJobFileIdentifier", [](IQZUtils& u) { return U8(u.GetJobFileIdentifier("H21")); }, ""},
      {"BuildJobTOArray", [&](IQZUtils& u) { return std::to_string(u.BuildJobTOArray(ids).size()); }, "0"},
      {"GetJobNames", [&](IQZUtils& u) { return Joined(u.GetJobNames(ids)); }, ""},
      {"GetFileID", [](IQZUtils& u) { return U8(u.GetFileID("H21", "L-1")); }, ""},
      {"GetJobsForCheckIn", [&](IQZUtils& u) { return std::to_string(u.GetJobsForCheckIn(ids, 1).size()); }, "0"},
      {"UpdateCustomMetaData", [](IQZUtils& u) { return Bool(u.UpdateCustomMetaData("H21", "Size", "2")); }, "false"},
      {"DownloadJob", [](IQZUtils& u) { return Bool(u.DownloadJob("H21", "", 1)); }, "false"},
      {"CheckOutJobForScriptCall", [](IQZUtils& u) { return std::to_string(u.CheckOutJobForScriptCall("H21", 0)); }, "0"},
      {"CheckInJobForScriptCall",
       [](IQZUtils& u) { return std::to_string(u.CheckInJobForScriptCall("H21", "", "", "", 0, 0, kNoFile, "", "")); },
       "1"},
      {"AssignJob", [](IQZUtils& u) { return Bool(u.AssignJob("A", "U-carol")); }, "false"},
      {"GetJobDetails", [&](IQZUtils& u) { return std::to_string(u.GetJobDetails(ids).size()); }, "0"},
      {"CanCheckForUpdates", [](IQZUtils& u) { return Bool(u.CanCheckForUpdates("H21", kInvalidUIDRef)); }, "false"},
      {"IsJobWithValidLayouts", [](IQZUtils& u) { return Bool(u.IsJobWithValidLayouts("H21")); }, "false"},
      {"CanShowJobToolTips", [](IQZUtils& u) { return Bool(u.CanShowJobToolTips()); }, "false"},
      {"CanLaunchDocumentPanel", [](IQZUtils& u) { return Bool(u.CanLaunchDocumentPanel()); }, "false"},
      {"GetDownloadPlacedAssetPreference",
       [](IQZUtils& u) { return std::to_string(u.GetDownloadPlacedAssetPreference()); }, "0"},
      {"GetHandleLayoutClosingPreference",
       [](IQZUtils& u) { return std::to_string(u.GetHandleLayoutClosingPreference()); }, "0"},
      {"CheckInForeground", [&](IQZUtils& u) { return u.CheckInForeground(ids), std::string(); }, ""},
      {"CancelCheckout", [&](IQZUtils& u) { return u.CancelCheckout(ids), std::string(); }, ""},
      {"DownloadAndUpdateLinks", [&](IQZUtils& u) { return u.DownloadAndUpdateLinks("H2", jobs), std::string(); }, ""},
      {"ResetCheckForUpdateJobsTimestamp",
       [&](IQZUtils& u) { return u.ResetCheckForUpdateJobsTimestamp(jobs), std::string(); }, ""},
      {"ResetTimestampOfJobs", [&](IQZUtils& u) { return u.ResetTimestampOfJobs(jobs), std::string(); }, ""},
      {"AddToArticleCheckInData", [](IQZUtils& u) { return u.AddToArticleCheckInData("H21"), std::string(); }, ""},
      {"StartWatching", [](IQZUtils& u) { return u.StartWatching(kInvalidUIDRef), std::string(); }, ""},
  };
  // The workspace is taken away for the calls alone. It is back before the broadcasts are drained
  // and the log is read, so those checks run under normal conditions.
  HostSession::SetWorkspaceAvailable(false);
  for (const Case& c : cases) EXPECT_EQ(c.call(*utils_), c.expected) << c.name;
  HostSession::SetWorkspaceAvailable(true);

  // Without the drain, a broadcast still waiting would go unseen and the empty list would prove
  // nothing.
  qztest::BroadcastRecorder::Drain();
  EXPECT_TRUE(recorder_.Delivered().empty()) << "nothing happened, so nothing is announced";
  EXPECT_TRUE(server_->Requests().empty());
  // The table calls each of these once, so exactly one line is expected. A second row for the same
  // operation would raise its count to 2 and fail here, as would a login that logged the same
  // name.
  for (const char* logged : {"DownloadJob", "CheckOutJobForScriptCall", "CheckInJobForScriptCall", "AssignJob",
                             "GetJobDetails", "CheckInForeground", "CancelCheckout", "DownloadAndUpdateLinks",
                             "ResetCheckForUpdateJobsTimestamp", "ResetTimestampOfJobs"})
    EXPECT_EQ(InfoLines(logged), 1u) << logged;
  // These four are called in the table as well but write no INFO line of this form, so a count of
  // 0 shows the difference between the two kinds of operation.
  for (const char* quiet : {"GetParentJobID", "IsJobBusy", "UpdateCustomMetaData", "AddToArticleCheckInData"})
    EXPECT_EQ(InfoLines(quiet), 0u) << quiet;
}

// The workspace's model answers from its own tree, asking its controller for
// transitions and assignment data.
TEST_F(ForwardedJobOperationsTest, QueriesAreAnsweredByTheWorkspaceJobsModel) {
  LoadTree();
  // The rows lean on a tree with H2 as root and H21 as its child. An ID such as "H21@H2" names a
  // node of the palette, and the part before the @ is the job, so its parent is H2 as for plain
  // "H21". Names are matched with case: "homepage banner" and "to proof" find nothing. For the ID
  // "NOBODY" the answers are empty, except that files are accepted.
  const std::vector<Case> cases = {
      {"parent of a child", [](IQZUtils& u) { return U8(u.GetParentJobID("H21")); }, "H2"},
      {"parent of a palette node", [](IQZUtils& u) { return U8(u.GetParentJobID("H21@H2")); }, "H2"},
      {"parent of a root", [](IQZUtils& u) { return U8(u.GetParentJobID("H2")); }, ""},
      {"parent job", [](IQZUtils& u) { return IDOfCopy(u.GetParentJob("H21")); }, "H2"},
      {"no parent job of a root", [](IQZUtils& u) { return IDOfCopy(u.GetParentJob("H2")); }, "<none>"},
      {"job by path", [](IQZUtils& u) { return IDOf(u.GetJobByPath("Web Desk/Homepage Banner")); }, "H21"},
      {"job by parent and name", [](IQZUtils& u) { return IDOf(u.GetJobByParentAndName("Homepage Banner", "H2")); },
       "H21"},
      {"child IDs", [](IQZUtils& u) { return Joined(u.GetChildJobIDs("H2")); }, "H21"},
      {"child name", [](IQZUtils& u) { return Bool(u.DoesNameChildJobExist("H2", "Homepage Banner")); }, "true"},
      {"child name with other case", [](IQZUtils& u) { return Bool(u.DoesNameChildJobExist("H2", "homepage banner")); },
       "false"},
      {"names", [](IQZUtils& u) { return Joined(u.GetJobNames(qztest::IDList({"H21", "H2"}))); },
       "Homepage Banner,Web Desk"},
      {"transition of the job", [](IQZUtils& u) { return Bool(u.IsStatusTransitionValid("To Proof", "H21")); }, "true"},
      {"transition compared with case", [](IQZUtils& u) { return Bool(u.IsStatusTransitionValid("to proof", "H21")); },
       "false"},
      {"the current status is no transition",
       [](IQZUtils& u) { return Bool(u.IsStatusTransitionValid("Stay in Draft", "H21")); }, "false"},
      {"assignable user", [](IQZUtils& u) { return Bool(u.IsAssignedTo("Carol Diaz", "H21")); }, "true"},
      {"assignable group", [](IQZUtils& u) { return Bool(u.IsAssignedTo("Editors", "H21")); }, "true"},
      {"unknown user", [](IQZUtils& u) { return Bool(u.IsAssignedTo("Nobody", "H21")); }, "false"},
      {"assignment data", [](IQZUtils& u) { return std::to_string(u.GetAssignmentData("H21").GetGroupsCount()); }, "2"},
      {"not busy", [](IQZUtils& u) { return Bool(u.IsJobBusy("H21")); }, "false"},
      {"file ID of a job nobody knows", [](IQZUtils& u) { return U8(u.GetFileID("NOBODY", "L-1")); }, ""},
      {"file identifier", [](IQZUtils& u) { return U8(u.GetJobFileIdentifier("H21")); }, "F-H21-2"},
      {"file identifier of a job nobody knows", [](IQZUtils& u) { return U8(u.GetJobFileIdentifier("NOBODY")); }, ""},
      {"each job once", [](IQZUtils& u) {
         // Five IDs go in and two jobs come out. "H21" and "H2" are taken, "H21@H2" is the first
         // job again, "NOBODY" is unknown, and the second "H2" is a repeat. The jobs keep the
         // order in which they were first named, which gives "H21,H2".
         std::string ids;
         for (const CQZJobTO& job : u.BuildJobTOArray(qztest::IDList({"H21", "H2", "H21@H2", "NOBODY", "H2"})))
           ids += (ids.empty() ? "" : ",") + U8(job.GetJobID());
         return ids;
       }, "H21,H2"},
      {"parent of a job nobody knows", [](IQZUtils& u) { return U8(u.GetParentJobID("NOBODY")); }, ""},
      {"files for a job nobody knows", [](IQZUtils& u) { return Bool(u.DoesJobAcceptFiles("NOBODY")); }, "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(*utils_), c.expected) << c.name;
  // The path depends on the folders of this run, so it is compared with the model's own answer,
  // not with fixed text. The next check is needed because two empty paths would be equal as well.
  EXPECT_EQ(U8(utils_->GetLocalFile("H21")), U8(workspace_->GetLocalFile("H21")));
  EXPECT_FALSE(utils_->GetLocalFile("H21").IsEmpty());
}

// The per-job questions of the jobs model: answered from the job it finds,
// the empty answer for a job nobody knows.
TEST_F(ForwardedJobOperationsTest, PerJobQuestionsAreAnsweredFromTheJobTheModelFinds) {
  LoadTree();
  // Like Case, but the call takes the jobs model: these questions are put to the model directly
  // and do not pass through the utility service.
  struct ModelCase {
    const char* name;
    std::function<std::string(IQZJobsModel&)> call;
    std::string expected;
  };
  // Most subjects come as a pair, a job in the tree and one nobody knows. For the custom field the
  // two differ: H21 exists but lacks "Size" and gives "--", while an unknown job gives "". A
  // caller can tell the two situations apart by that.
  const std::vector<ModelCase> cases = {
      {"a child has a parent", [](IQZJobsModel& m) { return Bool(m.HasParent("H21")); }, "true"},
      {"a palette node has its job's parent", [](IQZJobsModel& m) { return Bool(m.HasParent("H21@H2")); }, "true"},
      {"a root has none", [](IQZJobsModel& m) { return Bool(m.HasParent("H2")); }, "false"},
      {"unknown has none", [](IQZJobsModel& m) { return Bool(m.HasParent("NOBODY")); }, "false"},
      {"not converted", [](IQZJobsModel& m) { return Bool(m.IsConverted("H21")); }, "false"},
      {"unknown not converted", [](IQZJobsModel& m) { return Bool(m.IsConverted("NOBODY")); }, "false"},
      {"an image profile", [](IQZJobsModel& m) { return Bool(m.IsVornithProfile("H21")); }, "false"},
      {"no text component", [](IQZJobsModel& m) { return Bool(m.IsVornithTextComponentType("H21")); }, "false"},
      {"no story held", [](IQZJobsModel& m) { return Bool(m.IsICMLJobCheckedOutByCurrentUser("H21")); }, "false"},
      {"unknown holds no story",
       [](IQZJobsModel& m) { return Bool(m.IsICMLJobCheckedOutByCurrentUser("NOBODY")); }, "false"},
      {"a field the job lacks gives the record's placeholder",
       [](IQZJobsModel& m) { return U8(m.GetCustomMetaDataValue("Size", "H21")); }, "--"},
      {"field of unknown", [](IQZJobsModel& m) { return U8(m.GetCustomMetaDataValue("Size", "NOBODY")); }, ""},
      {"content of unknown", [](IQZJobsModel& m) { return U8(m.GetJobContent("NOBODY")); }, ""},
      {"icon of unknown", [](IQZJobsModel& m) { return U8(m.GetJobIcon("NOBODY")); }, ""},
  };
  for (const ModelCase& c : cases) EXPECT_EQ(c.call(*workspace_), c.expected) << c.name;
}

// Converting marks the job and tells the panels which job it was; a job
// nobody knows is not announced.
TEST_F(ForwardedJobOperationsTest, ConvertingMarksTheJobAndAnnouncesItsID) {
  LoadTree();
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef document = documents->NewDoc("banner");
  // The unknown job goes first, while the recorder is still empty. Were the order reversed, the
  // empty check would need another Take, and a late broadcast for H21 could be blamed on this
  // call.
  workspace_->SetConverted("NOBODY", document);
  qztest::BroadcastRecorder::Drain();
  EXPECT_TRUE(recorder_.Take().empty());

  workspace_->SetConverted("H21", document);
  EXPECT_TRUE(workspace_->IsConverted("H21"));
  // PeekJob returns the job inside the model, so the document reference read here is the stored
  // one. The pointer is borrowed and must not be deleted.
  const CQZJobTO* job = workspace_->PeekJob("H21");
  ASSERT_TRUE(job);
  EXPECT_TRUE(job->GetDocRef() == document);
  qztest::BroadcastRecorder::Drain();
  const auto delivered = recorder_.Take();
  // The count has to be asserted before the entry is read, since indexing an empty list is
  // undefined. The ID travels in the broadcast's text, which is how a panel learns which job to
  // redraw.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].messageID, kQZMJobConvertedMsg);
  EXPECT_EQ(delivered[0].workspaceText, "H21");
}

// The icon is named inside the user's data folder for the application, which
// is made when missing.
TEST_F(ForwardedJobOperationsTest, TheJobIconLiesInTheApplicationDataFolder) {
  LoadTree();
  const std::string dataHome = (documents_.path() / "data").string();
  // The variable holds for the life of this object. It has to be set before GetJobIcon is called,
  // because the model reads the data folder when it is asked.
  qztest::ScopedEnv env("XDG_DATA_HOME", dataHome);
  const std::string icon = U8(workspace_->GetJobIcon("H21"));
  const std::string folder = dataHome + "/Quzara/";
  // Comparing the first folder.size() characters is a starts-with test, and an icon path shorter
  // than the folder gives a nonzero result, not an exception. The trailing slash matters: without
  // it a sibling folder whose name merely begins the same way would pass.
  EXPECT_EQ(icon.compare(0, folder.size(), folder), 0) << icon;
  EXPECT_TRUE(std::filesystem::is_directory(folder));

  // The folder is worked out once, but follows the data folder when that
  // names another place.
  const std::string otherHome = (documents_.path() / "other").string();
  // Set while the first setting is still in force. Locals are destroyed in reverse order, so this
  // one is undone before the outer one, and the environment ends as it began.
  qztest::ScopedEnv other("XDG_DATA_HOME", otherHome);
  const std::string moved = U8(workspace_->GetJobIcon("H21"));
  const std::string otherFolder = otherHome + "/Quzara/";
  EXPECT_EQ(moved.compare(0, otherFolder.size(), otherFolder), 0) << moved;
  EXPECT_TRUE(std::filesystem::is_directory(otherFolder));
}

// A layout whose stories nobody edits may be closed, so it may be checked
// for updates; a job or a story list that cannot be had says no.
TEST_F(ForwardedJobOperationsTest, ALayoutIsCheckedForUpdatesWhenItsJobAllowsClosingIt) {
  LoadTree();
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef layout = documents->NewDoc("layout");
  // The first call is the allowed case, and each of the next two changes one argument. The unknown
  // job fails on the job; the last reference keeps the layout's UID but has no database, so the
  // stories cannot be looked up.
  EXPECT_TRUE(utils_->CanCheckForUpdates("H21", layout));
  EXPECT_FALSE(utils_->CanCheckForUpdates("NOBODY", layout));
  EXPECT_FALSE(utils_->CanCheckForUpdates("H21", UIDRef(nullptr, layout.GetUID())));
}

// A path that names no job reports error 1001 to scripts; a parent that
// cannot be found gives no job and records nothing.
TEST_F(ForwardedJobOperationsTest, APathThatNamesNoJobRecordsThePathError) {
  LoadTree();
  const PMIID errors = IID_IQZSERVERERRORRESPONSEDATA;
  // The code is cleared first, so the 0 read after the lookup under an unknown parent means that
  // this call recorded nothing.
  utils_->SetErrorCode(0);
  EXPECT_EQ(utils_->GetJobByParentAndName("Homepage Banner", "NOBODY"), nullptr);
  EXPECT_EQ(utils_->GetServerErrorCode(errors), 0);
  EXPECT_EQ(utils_->GetJobByParentAndName("Missing", "H2"), nullptr);
  EXPECT_EQ(utils_->GetServerErrorCode(errors), 1001);
  // Cleared again because the previous lookup left 1001 behind; without this the path lookup would
  // seem to record the error even if it did nothing.
  utils_->SetErrorCode(0);
  EXPECT_EQ(utils_->GetJobByPath("Web Desk/Missing"), nullptr);
  EXPECT_EQ(utils_->GetServerErrorCode(errors), 1001);
}

// Each name in a comma-separated list has to be a configured target medium. Blanks around a name
// are dropped and empty entries are skipped, so " Web , Print" is checked as "Web" and "Print",
// and " , ," leaves nothing to refuse. Case counts, and one unknown name spoils the list wherever
// it stands: "Print,Radio" and "Radio,Print" both fail.
TEST_F(ForwardedJobOperationsTest, MediaTypesAreThoseOfTheConfiguration) {
  InterfacePtr<IQZConfigurationData> configuration(
      qztest::WorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
  ASSERT_TRUE(configuration);
  // Two media are configured, and it is their names that the lists below use, not the identifiers
  // TM-1 and TM-2.
  configuration->ParseConfigurationData(
      "<ConfigurationDataTO><tmList><TargetMediaTO><name>Print</name><uniqueIdentifier>TM-1</uniqueIdentifier>"
      "</TargetMediaTO><TargetMediaTO><name>Web</name><uniqueIdentifier>TM-2</uniqueIdentifier></TargetMediaTO>"
      "</tmList></ConfigurationDataTO>");
  const struct {
    const char* names;
    bool valid;
  } cases[] = {{"Print", true}, {" Web , Print", true}, {"Print,,Web", true}, {"", true},    {" , ,", true},
               {"print", false}, {"Print,Radio", false}, {"Radio,Print", false}};
  for (const auto& c : cases) EXPECT_EQ(utils_->IsMediaTypeListValid(c.names), c.valid ? kTrue : kFalse) << c.names;
}

// A model that was given no job still returns one record with an empty ID, whereas without a
// workspace the list has no entries. A caller that wants to know whether there is a job has to
// look at the ID, not at the size.
TEST_F(ForwardedJobOperationsTest, TheLatestJobRecordIsTheOneTheModelHolds) {
  const K2Vector<CQZJobTO> none = utils_->GetLatestJobTOs();
  ASSERT_EQ(none.size(), 1u) << "one record whenever there is a model";
  EXPECT_TRUE(none[0].GetJobID().IsEmpty());
  CQZJobTO held;
  held.SetJobID("X1");
  workspace_->SetJobTO(held);
  const K2Vector<CQZJobTO> latest = utils_->GetLatestJobTOs();
  ASSERT_EQ(latest.size(), 1u);
  EXPECT_EQ(U8(latest[0].GetJobID()), "X1");
}

// Both resets reach the workspace's model and every open panel's; a panel
// that is gone does not stop the walk. One takes the whole record, the other
// only the revision and the two dates.
TEST_F(ForwardedJobOperationsTest, TimestampResetsReachEveryModelPastAMissingPanel) {
  Seed("S", "");
  const CQZJobTO original = Record("S");
  // The closed panel's ID stands between the two open ones. A walk that stopped at the ID without
  // a panel would still reach the first model, so the second is the one that shows it went on.
  IQZJobsModel* first = AddPanel(11);
  qztest::TestUI().panelIDs.push_back(kClosedPanel);
  IQZJobsModel* second = AddPanel(12);
  const std::vector<IQZJobsModel*> models = {workspace_.get(), first, second};
  for (IQZJobsModel* model : models) qztest::HoldJobs(model, K2Vector<CQZJobTO>{original});

  // The copy differs in its name, revision and two dates. The name is the probe: it is no stamp,
  // so it tells the narrow reset from the one that takes the whole record.
  CQZJobTO changed(original);
  changed.SetJobName("Renamed");
  changed.SetRevisionNumber(original.GetRevisionNumber() + 4);
  changed.SetUTCModifiedDateString("1800000000000");
  changed.SetTrueFileModifiedDate(1800000000123ULL);

  // The narrow reset has to run first. After the other one the models would already hold
  // "Renamed", and the check that the name stays as it was could not be made.
  utils_->ResetTimestampOfJobs(K2Vector<CQZJobTO>{changed});
  for (size_t i = 0; i < models.size(); ++i) {
    const std::unique_ptr<CQZJobTO> held(models[i]->FindJobInList("S"));
    ASSERT_TRUE(held) << i;
    EXPECT_EQ(held->GetRevisionNumber(), changed.GetRevisionNumber()) << i;
    EXPECT_EQ(U8(held->GetUTCModifiedDateString()), "1800000000000") << i;
    EXPECT_EQ(held->GetTrueFileModifiedDate(), 1800000000123ULL) << i;
    EXPECT_EQ(U8(held->GetJobName()), U8(original.GetJobName())) << "only the stamps are taken";
  }

  // The same record is sent again. Revision and dates already match by now, so the name is the
  // part left to show that the whole record was taken over.
  utils_->ResetCheckForUpdateJobsTimestamp(K2Vector<CQZJobTO>{changed});
  for (size_t i = 0; i < models.size(); ++i) {
    const std::unique_ptr<CQZJobTO> held(models[i]->FindJobInList("S"));
    ASSERT_TRUE(held) << i;
    EXPECT_EQ(U8(held->GetJobName()), "Renamed") << "the whole record is taken, model " << i;
  }
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 0u) << "the models held the job";
}

// The assignment goes to the server for the one job; any message back, a
// warning as well, is no success.
TEST_F(ForwardedJobOperationsTest, AssigningAJobSucceedsOnlyWithoutAMessage) {
  Seed("A", "");
  qztest::HoldJobs(workspace_.get(), K2Vector<CQZJobTO>{Record("A")});
  EXPECT_TRUE(utils_->AssignJob("A", "U-carol"));
  // Read from the server's store, so it shows that the assignment arrived there. The user was
  // named by ID, U-carol, and the store holds the matching display name.
  EXPECT_EQ(Store().Get("A")->assigneeName, "Carol Diaz");
  EXPECT_FALSE(utils_->AssignJob("missing", "U-carol")) << "a job the server lacks is refused with a message";
  EXPECT_EQ(Store().Get("A")->assigneeName, "Carol Diaz");
  // Both calls got as far as the server. The job "missing" is in no model, yet it is not turned
  // away locally; the refusal comes back with the reply.
  EXPECT_EQ(RequestsTo(qzserver::kAssignPath), 2u);
}

// Details come back in the order asked for. The model holds 101 before 102 and the call names 102
// first, so "102,101" follows the request and not the model.
TEST_F(ForwardedJobOperationsTest, DetailsAndCancellingGoThroughTheWorkspaceControllerAndModel) {
  // The second argument is the ID of the user who has the job checked out, empty for nobody. 101
  // needs a holder so that cancelling has something to release.
  Seed("101", "1");
  Seed("102", "");
  qztest::HoldJobs(workspace_.get(), K2Vector<CQZJobTO>{Record("101"), Record("102")});
  const K2Vector<CQZJobTO> details = utils_->GetJobDetails(qztest::IDList({"102", "101"}));
  ASSERT_EQ(details.size(), 2u);
  EXPECT_EQ(U8(details[0].GetJobID()) + "," + U8(details[1].GetJobID()), "102,101");

  utils_->CancelCheckout(qztest::IDList({"101"}));
  EXPECT_EQ(Holder("101"), "") << "the check-out is cancelled on the server";
}

// Whether a job is deleted is the server's word, asked each time: a job it
// no longer returns or holds deleted is; a request that failed or was
// refused tells nothing, and the job is not taken for deleted.
TEST_F(ForwardedJobOperationsTest, AJobIsDeletedOnlyWhenTheServerSaysSo) {
  Seed("A", "");
  Seed("D", "");
  Store().Update("D", [](qzserver::StoredJob& job) { job.deleted = true; });
  qztest::HoldJobs(workspace_.get(), K2Vector<CQZJobTO>{Record("A"), Record("D")});
  // Three ways to get no usable answer: an HTTP error, a connection closed without a reply, and a
  // reply that arrives with status 200 but says the request did not succeed.
  qzserver::Fault serverError;
  serverError.status = 500;
  qzserver::Fault cut;
  cut.closeConnection = true;
  qzserver::Fault refused{200, "<ServerResponse><success>false</success><message>Try later.</message>"
                               "<errorCode>503</errorCode></ServerResponse>"};
  // Job 777 is not seeded. Without a fault it counts as deleted, so the last three rows, which ask
  // for the same ID, would answer true if a failed request were read as "no such job". A null
  // fault leaves the server to answer normally.
  const struct {
    const char* what;
    const char* id;
    const qzserver::Fault* fault;
    bool deleted;
  } cases[] = {
      {"a job the server holds", "A", nullptr, false},
      {"a job the server holds deleted, though the model's copy is not", "D", nullptr, true},
      {"a job the server no longer returns", "777", nullptr, true},
      {"a tree node's ID of a job the server holds", "A@node", nullptr, false},
      {"a server error", "777", &serverError, false},
      {"a cut connection", "777", &cut, false},
      {"a refusal", "777", &refused, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fault) server_->SetFault(qzserver::kJobDetailsPath, *c.fault);
    server_->ClearRequests();
    EXPECT_EQ(utils_->IsJobDeleted(c.id) != kFalse, c.deleted);
    // At least one request, not exactly one, because how often a failed exchange is tried is not
    // the subject here. The requests were cleared for this row, so an earlier row cannot satisfy
    // the check.
    EXPECT_GE(RequestsTo(qzserver::kJobDetailsPath), 1u) << "asked of the server, not of the model's copy";
    server_->ClearFaults();
  }
}

// An expired session answers nothing about the job: the question fails with
// the server's session-expired code, so the caller's failure handling renews
// the login and asks again, instead of going on as if the job were there.
TEST_F(ForwardedJobOperationsTest, AnExpiredSessionIsPassedOnNotTakenForNotDeleted) {
  Seed("A", "");
  const std::string expired = qzserver::ErrorEnvelopeXml(412, "Your session has expired.");
  // The same envelope is sent in both rows. In the first the HTTP status says 412 as well; in the
  // second the status is 200 and the code stands in the body alone, so looking at the status would
  // not be enough.
  const struct {
    const char* what;
    int status;
  } cases[] = {{"the session-expired status", 412}, {"the code in a reply that came back", 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->SetFault(qzserver::kJobDetailsPath, qzserver::Fault{c.status, expired});
    int32 code = 0;
    int32 carried = 0;
    try {
      utils_->IsJobDeleted("A");
      // Reached when the call returns normally. The failure is recorded and the test goes on, so
      // both codes are still 0 and the checks below fail too.
      ADD_FAILURE() << "answered as if the server had said";
    } catch (const std::exception& failure) {
      // The code is read in two ways: here from the exception's text, and below from the exception
      // object. An exception of another type gives -1, which a failure report can tell from the 0
      // of a call that threw nothing.
      code = CQZMXmlUtils::GetErrorCode(PMString::Verbatim(failure.what()));
      const auto* judged = dynamic_cast<const QuzaraException*>(&failure);
      carried = judged ? judged->Code() : -1;
    }
    EXPECT_EQ(code, 412);
    EXPECT_EQ(carried, 412) << "the code goes on as data, for the caller to act on";
    server_->ClearFaults();
  }
  EXPECT_FALSE(utils_->IsJobDeleted("A")) << "asked again once renewed, the server's answer counts";
}

// A changed metadata value is announced to the panels; one that the job does
// not carry changes nothing and is not. Job "M" carries the field "Desk".
TEST_F(ForwardedJobOperationsTest, AMetadataChangeIsAnnouncedOnlyWhenTheModelMadeIt) {
  Seed("M", "");
  CQZJobTO held = Record("M");
  // The value and the field it belongs to are separate entries with their own identifiers, V-1 and
  // F-desk, but share the name "Desk". The update further down asks by that name.
  const std::string values =
      "<customMetaDataValueListTO><name>cmd</name><uniqueIdentifier>CMD-1</uniqueIdentifier><customMetaDataListTO>"
      "<CustomMetaDataValueTO><name>Desk</name><uniqueIdentifier>V-1</uniqueIdentifier>"
      "<value class=\"string\">News</value><customMetaDataFieldRef><name>Desk</name>"
      "<uniqueIdentifier>F-desk</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
      "</customMetaDataListTO></customMetaDataValueListTO>";
  // The document is kept in a variable because the node passed to the parser belongs to it and has
  // to stay alive while the list is read.
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(values));
  ASSERT_TRUE(document);
  CQZCustomMetaDataValueListTO list;
  list.ParseMetaDataValueListTONode(document->GetDocumentElement());
  held.SetCustomMetaDataValue(list);
  qztest::HoldJobs(workspace_.get(), K2Vector<CQZJobTO>{held});
  // The field the job does not carry comes first. Its row has to end with no broadcast at all, and
  // Take empties the recorder between the rows, so the single one counted for "Desk" belongs to
  // that update.
  const struct {
    const char* field;
    bool changed;
  } cases[] = {{"No Such Field", false}, {"Desk", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(utils_->UpdateCustomMetaData("M", c.field, "Sports") != kFalse, c.changed);
    qztest::BroadcastRecorder::Drain();
    const auto delivered = recorder_.Take();
    ASSERT_EQ(delivered.size(), c.changed ? 1u : 0u);
    if (c.changed) {
      EXPECT_EQ(delivered[0].messageID, kQZMJobDetailsChangedMsg);
      // Unlike a conversion, this announcement carries no job ID, so a panel cannot tell from it
      // which job changed.
      EXPECT_EQ(delivered[0].workspaceText, "");
    }
  }
}

}  // namespace

}  // namespace forwarded_job_operations_test
