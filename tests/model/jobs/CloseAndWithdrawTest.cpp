// Closing and withdrawing a job's open document: the workspace's
// confirm-before-close flag, the withdrawal queued before the document's
// close, and the user's own check-out given up only for the working
// document itself. Real documents, the stand-in server over HTTP.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "HostSession.h"
#include "TestUIFacade.h"
#include "IQZJobsModel.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "QZServices.h"

namespace qztest {
namespace {

class CloseAndWithdrawTest : public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    HostStrings::AddTranslation("0x1a4f00kWithdrawnSuffix", "_withdrawn");
    documents_ = QueryDocumentList();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(documents_);
    ASSERT_TRUE(model_);
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }

  // The layout job "100", held by the user, open from its working file.
  UIDRef OpenHeldLayout() {
    Seed("100", "1", "layout.indd", "layout bytes");
    const CQZJobTO job = Record("100");
    model_->UpdateJobs({job});
    const UIDRef doc = documents_->NewDoc("layout.indd");
    InterfacePtr<IQZMDocumentUtils> utils(QZServices::DocumentUtils());
    std::filesystem::create_directories(std::filesystem::path(job.GetLocalFile().GetUTF8String()).parent_path());
    EXPECT_TRUE(utils->SaveDocumentAs(doc, IDFile(job.GetLocalFile())));
    CmdUtils::ProcessScheduledCmds();  // the save-as runs from the queue
    utils->UpdateDocScriptTags(doc, job);
    return doc;
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(CloseAndWithdrawTest, ClosingAJobSetsTheWorkspaceConfirmationFirst) {
  EXPECT_FALSE(model_->CloseJob("404", 1, 0)) << "a job nobody knows";
  for (const int16 confirm : {int16(1), int16(0)}) {
    SCOPED_TRACE(confirm);
    OpenHeldLayout();
    EXPECT_TRUE(model_->CloseJob("100", confirm, 0));
    EXPECT_EQ(documents_->GetDocCount(), 0);
    EXPECT_EQ(model_->CanConfirmForClose("100"), confirm);
  }
}

// A job the model does not hold is looked up on the server; a lookup that
// fails asks for no confirmation instead of failing the close.
TEST_F(CloseAndWithdrawTest, AFailedLookupAsksForNoConfirmation) {
  Seed("222", "1", "layout.indd");
  qzserver::Fault broken;
  broken.status = 500;
  server_->SetFault(qzserver::kJobDetailsPath, broken);
  int16 confirm = 1;
  EXPECT_NO_THROW(confirm = model_->CanConfirmForClose("222"));
  EXPECT_EQ(confirm, 0);
  EXPECT_GE(RequestsTo(qzserver::kJobDetailsPath), 1u) << "the lookup went to the server";
  server_->ClearFaults();
}

TEST_F(CloseAndWithdrawTest, WithdrawingQueuesTheCopyBeforeTheCloseAndGivesUpOnlyTheUsersOwnWorkingCopy) {
  const struct {
    const char* what;
    int16 readOnly, readOnlyPrevious, close, cancelOwn;
    bool cancelled;  // the check-out was given up on the server
    int docsAfter;   // open documents once the queue ran (without the UI plug-in the copy is not opened)
  } cases[] = {
      {"withdraw and close the working copy", 0, 0, 1, 1, true, 0},
      {"withdraw and keep it open, the check-out kept", 0, 0, 0, 0, false, 1},
      {"a read-only copy", 1, 0, 1, 1, false, 0},
      {"a previous version's copy", 0, 1, 1, 1, false, 0},
      {"without giving up the check-out", 0, 0, 1, 0, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const UIDRef doc = OpenHeldLayout();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    server_->ClearRequests();

    model_->WithdrawDocument(doc.GetDataBase(), doc.GetUID(), "100", c.readOnly, c.readOnlyPrevious, c.close,
                             c.cancelOwn, 1);

    EXPECT_EQ(RequestsTo(qzserver::kCancelCheckoutPath) > 0, c.cancelled);
    EXPECT_EQ(Holder("100"), c.cancelled ? "" : "1");
    EXPECT_FALSE(model_->CanConfirmForClose("100"));
    EXPECT_EQ(documents_->GetDocCount(), 1) << "both wait on the queue";
    // The withdrawal runs first: the copy is made while the document is open.
    ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd(ICommand::kLowPriority));
    const std::string copy =
        (std::filesystem::path(Record("100").GetLocalFile().GetUTF8String()).parent_path() / "layout_withdrawn.indd")
            .string();
    EXPECT_TRUE(std::filesystem::exists(copy)) << copy;
    EXPECT_EQ(documents_->GetDocCount(), 1) << "the document is still open when its copy is made";
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    EXPECT_EQ(documents_->GetDocCount(), c.docsAfter);
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
    std::filesystem::remove(copy);
  }
}

// A layout the user lost while its document is open is dealt with and taken
// out of the caller's list (its document withdrawn and closed); a job the
// user still holds stays. While the host quits the list is left as it is.
TEST_F(CloseAndWithdrawTest, ALostLayoutLeavesTheListWithItsDocumentWithdrawn) {
  for (const bool quitting : {false, true}) {
    SCOPED_TRACE(quitting ? "quitting" : "running");
    OpenHeldLayout();
    Seed("101", "1", "notes.txt");
    Store().Update("100", [](qzserver::StoredJob& job) { job.checkedOutByID = "2"; });
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(Record("101"));
    jobs.push_back(Record("100"));
    utils_->SetQuitting(quitting ? 1 : 0);

    model_->CheckForNotCheckedOutJobs(jobs, kTrue);
    utils_->SetQuitting(0);

    std::vector<std::string> left;
    for (const CQZJobTO& job : jobs) left.push_back(job.GetJobID().GetUTF8String());
    EXPECT_EQ(left, quitting ? (std::vector<std::string>{"101", "100"}) : (std::vector<std::string>{"101"}));
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    EXPECT_EQ(documents_->GetDocCount(), quitting ? 1 : 0) << "withdrawn and closed from the queue";
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

// With the UI plug-in's stand-in, which records what it is asked.
class ClosingOfferTest : public ScopedTestUIPlugIn, public CloseAndWithdrawTest {};

// The layout host offers the check-in of a closing job's document and
// nothing else; the story editor offers none. A layout may close when none
// of its stories is edited; anything but a document of a known job may not.
TEST_F(ClosingOfferTest, ClosingOffersTheCheckInInTheLayoutHostAndLayoutsCloseByTheirStories) {
  const UIDRef doc = OpenHeldLayout();
  const struct {
    const char* application;
    std::vector<std::string> calls;
  } hosts[] = {{"indesign", {"SaveOnClose 100"}}, {"incopy", {}}};
  for (const auto& host : hosts) {
    SCOPED_TRACE(host.application);
    HostSession::SetApplicationName(host.application);
    TestUI().calls.clear();
    model_->SaveOnClose("100");
    std::vector<std::string> offers;
    for (const std::string& call : TestUI().calls)
      if (call.rfind("SaveOnClose", 0) == 0) offers.push_back(call);
    EXPECT_EQ(offers, host.calls);
  }
  HostSession::SetApplicationName("indesign");

  EXPECT_EQ(model_->CanCloseLayout("100", doc.GetDataBase(), doc.GetUID()), 1) << "no story is edited";
  EXPECT_EQ(model_->CanCloseLayout("100", nullptr, doc.GetUID()), 0);
  EXPECT_EQ(model_->CanCloseLayout("404", doc.GetDataBase(), doc.GetUID()), 0) << "a job nobody knows";
  const UID page = InstantiateInterface<IPageList>(doc)->GetNthPageUID(0);
  EXPECT_EQ(model_->CanCloseLayout("100", doc.GetDataBase(), page), 0) << "a page is no document";
  EXPECT_EQ(utils_->CanCheckForUpdates("100", doc), 1) << "the utility service asks the jobs model";
}

}  // namespace
}  // namespace qztest
