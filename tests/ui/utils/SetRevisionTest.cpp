// A job's working file from the UI: opened as a document, and handed over as
// the job's new revision once saved, the document open on it closed with its
// changes saved first, so what goes up is what the user last had on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CIdleTaskThread.h"
#include "CJobsUIUtils.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostDocumentFile.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "MainLoop.h"
#include "HostUIUser.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

namespace set_revision_test {

namespace fs = std::filesystem;

// These tests drive one job's working file through CJobsUIUtils against the test server. SetUp
// logs in, stores job 950 as checked out by user 1 with one revision, and holds it in the model,
// which supplies the local path the tests share. Each test then writes a real document to that
// path before handing it over as a revision or opening it through the job. Results are read from
// three places: the document list, the file on disk and the server's job store, the last after the
// idle tasks have been pumped.
class SetRevisionTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    // Commands scheduled so far are run now, so that they do not fall into the middle of a test.
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    qzserver::StoredJob job;
    job.id = "950";
    job.name = "Cover";
    job.statusID = "S1";
    job.checkedOutByID = "1";
    job.checkedOutByName = "Demo User";
    server_->Jobs().Put(job);
    // The bytes "old" mark the starting revision: a test that finds them at the back of the list
    // knows that nothing was added after it.
    server_->Jobs().AddRevision("950", "cover.indd", "old", 1767225600000LL);
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
    ASSERT_TRUE(model_ && controller);
    // PeekJob looks in the model, so the job has to be held there before its local path can be
    // asked for below.
    qztest::HoldJobs(model_.get(), controller->GetJobDetails(qztest::IDList({"950"})));
    ASSERT_TRUE(model_->PeekJob("950"));
    local_ = model_->PeekJob("950")->GetLocalFile().GetUTF8String();
    server_->ClearRequests();
  }

  // Opens the working file without UI. A failure is reported with EXPECT, since ASSERT cannot be
  // used in a function that returns a value; callers therefore check the database of the returned
  // reference themselves.
  UIDRef Open() {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(local_), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
    return doc;
  }

  InterfacePtr<IQZJobsModel> model_;
  // Path of the job's working file as the model gives it. SetUp creates no file there; a test that
  // needs one writes it.
  std::string local_;
};

TEST_F(SetRevisionTest, TheOpenDocumentIsSavedAndClosedBeforeItsRevisionGoesUp) {
  fs::create_directories(fs::path(local_).parent_path());
  // The draft exists to put a genuine document file on disk. It is closed again so that the
  // following Open loads the file rather than meeting the draft.
  const UIDRef draft = QueryDocumentList()->NewDoc("cover.indd");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local_)), kSuccess);
  QueryDocumentList()->CloseDoc(draft);
  const UIDRef doc = Open();
  ASSERT_TRUE(doc.GetDataBase());
  // The label is set in the open document and not written to disk here, so it can be found after
  // reopening only if the call below saved before it closed.
  InstantiateInterface<IScriptLabel>(doc)->SetTag("note", "the user's last edit");

  CJobsUIUtils::SetRevisionForJob("0", "950", PMString(local_));

  EXPECT_FALSE(QueryDocumentList()->FindDoc(IDFile(local_)).GetDataBase()) << "closed";
  const UIDRef reopened = Open();
  ASSERT_TRUE(reopened.GetDataBase());
  EXPECT_EQ(InstantiateInterface<IScriptLabel>(reopened)->GetTag("note").GetUTF8String(), "the user's last edit")
      << "saved before closing";
  // The bytes are taken after the save, as the reference for what the server must hold as its last
  // revision.
  const std::string saved = qztest::ReadFile(local_);
  QueryDocumentList()->CloseDoc(reopened);

  // The upload is judged after the idle tasks have run; the close and the save above were already
  // checked without pumping them.
  qztest::PumpIdleTasks();
  const auto stored = server_->Jobs().Get("950");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->revisions.back().bytes, saved) << "the saved file is the new revision";
}

// A revision the server refuses: the revision list on the server stays as it
// was, the working file keeps the user's last edit, the job stays with the
// user, and the user hears of the failure.
TEST_F(SetRevisionTest, ARefusedRevisionLeavesTheServerAndTheFileAndSaysSo) {
  // Two ways to fail: status 500 with a body that is not the server's XML, and status 200 whose
  // reply says success is false. The second looks fine at HTTP level, so it is caught only by
  // reading the reply.
  qzserver::Fault proxy;
  proxy.status = 500;
  proxy.body = "<html>proxy error</html>";
  proxy.contentType = "text/html";
  qzserver::Fault refused;
  refused.status = 200;
  refused.body =
      "<ServerResponse><success>false</success><errorCode>500</errorCode><message>The disk is full."
      "</message></ServerResponse>";
  const struct {
    const char* name;
    qzserver::Fault fault;
  } cases[] = {{"an HTTP error", proxy}, {"a refusal in the reply", refused}};
  fs::create_directories(fs::path(local_).parent_path());
  const UIDRef draft = QueryDocumentList()->NewDoc("cover.indd");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local_)), kSuccess);
  QueryDocumentList()->CloseDoc(draft);
  // No document is open on the file in this test, so these bytes must still be there after each
  // failed attempt.
  const std::string edited = qztest::ReadFile(local_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The records are emptied for each case; otherwise a message from the first failure would
    // satisfy the check in the second.
    HostAlerts::Reset();
    HostUIUser::Reset();
    server_->SetFault(qzserver::kSetRevisionPath, c.fault);
    const size_t before = server_->Jobs().Get("950")->revisions.size();

    CJobsUIUtils::SetRevisionForJob("0", "950", PMString(local_));
    qztest::PumpIdleTasks();
    server_->ClearFaults();

    const auto stored = server_->Jobs().Get("950");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->revisions.size(), before) << "no revision was added";
    EXPECT_EQ(stored->revisions.back().bytes, "old");
    EXPECT_EQ(stored->checkedOutByID, "1") << "the job stays with the user";
    EXPECT_EQ(qztest::ReadFile(local_), edited) << "the working file keeps the edit";
    EXPECT_FALSE(utils_->IsCheckinInProcess("950")) << "not left marked as being checked in";
    // Alerts and dialogs both count as telling the user, so the texts of both are gathered and
    // only an empty total fails.
    std::string told;
    for (const auto& alert : HostAlerts::GetRecord()) told += alert.message.GetUTF8String() + "\n";
    for (const auto& dialog : HostUIUser::GetRecord()) told += dialog.dumpWhenOpened + "\n";
    EXPECT_FALSE(told.empty()) << "the user hears that the revision was not given";
  }
  HostUIUser::Reset();
  HostAlerts::Reset();
}

// Opening jobs from the UI opens their working files as documents; a job
// without one on disk opens nothing.
TEST_F(SetRevisionTest, OpeningAJobOpensItsWorkingFile) {
  // The same call is made twice: here with nothing on disk, and again below once the file exists,
  // so the difference comes from the file alone.
  CJobsUIUtils::OpenJobs(qztest::IDList({"950"}), 0, K2::kSuppressUI);
  EXPECT_FALSE(QueryDocumentList()->FindDoc(IDFile(local_)).GetDataBase()) << "no working file yet";

  fs::create_directories(fs::path(local_).parent_path());
  const UIDRef draft = QueryDocumentList()->NewDoc("cover.indd");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local_)), kSuccess);
  QueryDocumentList()->CloseDoc(draft);
  CJobsUIUtils::OpenJobs(qztest::IDList({"950"}), 0, K2::kSuppressUI);
  const UIDRef opened = QueryDocumentList()->FindDoc(IDFile(local_));
  EXPECT_TRUE(opened.GetDataBase()) << "the working file is open";
  // EXPECT lets the test go on after a failure, hence the check before closing.
  if (opened.GetDataBase()) QueryDocumentList()->CloseDoc(opened);
}

}  // namespace set_revision_test
