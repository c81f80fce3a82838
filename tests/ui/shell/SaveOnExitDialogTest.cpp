// The save-document prompt against the stand-in server, driven by the
// scripted user: which jobs it lists, which buttons it enables, and what each
// answer leaves on the server and on disk. At quit a chosen check-in runs to
// its end before the prompt's caller goes on; a failed one leaves the job
// checked out and says so; the working files stay whatever the answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostCommands.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostUIUser.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDialogMgr.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IHostApplication.h"
#include "CIdleTaskThread.h"
#include "IQZUIJobListData.h"
#include "IScriptLabel.h"
#include "ISubject.h"
#include "IViewListBoxControlData.h"
#include "MainLoop.h"
#include "QZUICommandInterception.h"
#include "QZUIID.h"
#include "UITestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace save_on_exit_dialog_test {

namespace fs = std::filesystem;
using qztest::IDList;

constexpr const char* kServerBytes = "As the server keeps it.\n";

// Logged in on a stand-in server, with the jobs 7101..7103 checked out to
// the user and their working files edited on disk.
class SaveOnExitDialogTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostAlerts::Reset();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(model_);
    for (const char* id : kJobs) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Story ") + id;
      job.statusID = "S1";
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, std::string("story") + id + ".txt", kServerBytes, 1767225600000LL);
    }
    InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
    ASSERT_TRUE(controller);
    // The model holds the jobs as a listing would have brought them.
    qztest::HoldJobs(model_.get(), controller->GetJobDetails(IDList({kJobs[0], kJobs[1], kJobs[2]})));
    ASSERT_EQ(model_->Checkout(IDList({kJobs[0], kJobs[1], kJobs[2]}), 0), 3);
    qztest::PumpIdleTasks();
    for (const char* id : kJobs) {
      ASSERT_TRUE(model_->IsJobCheckedOutByCurrentUser(id)) << id;
      const std::string local = LocalFile(id);
      ASSERT_TRUE(fs::exists(local)) << local;
      qztest::WriteFile(local, Edited(id));
    }
    server_->ClearRequests();
    HostAlerts::Reset();
  }

  void TearDown() override {
    HostUIUser::Reset();
    HostAlerts::Reset();
  }

  static std::string Edited(const std::string& id) { return "Edited " + id + "\n"; }

  std::string LocalFile(const std::string& id) {
    const CQZJobTO* job = model_->PeekJob(PMString(id));
    return job ? job->GetLocalFile().GetUTF8String() : std::string();
  }

  std::string HolderOnServer(const std::string& id) { return server_->Jobs().Get(id)->checkedOutByID; }
  size_t RevisionsOnServer(const std::string& id) { return server_->Jobs().Get(id)->revisions.size(); }

  // The rows of the open prompt's list: the job ID of each.
  static std::vector<std::string> ListedJobs() {
    std::vector<std::string> ids;
    InterfacePtr<IViewListBoxControlData> list(qzuitest::Find(kQZUISaveOnExitListBoxWidgetID),
                                               IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; list && i < list->Length(); ++i)
      ids.push_back(qzuitest::TextOf(kQZUISaveOnExitRowJobIDWidgetID, list->Get(i)));
    return ids;
  }

  static IControlView* Row(int32 index) {
    InterfacePtr<IViewListBoxControlData> list(qzuitest::Find(kQZUISaveOnExitListBoxWidgetID),
                                               IID_IVIEWLISTBOXCONTROLDATA);
    return list ? list->Get(index) : nullptr;
  }

  static bool Enabled(WidgetID id) {
    IControlView* view = qzuitest::Find(id);
    return view && view->IsEnabled();
  }

  static constexpr const char* kJobs[] = {"7101", "7102", "7103"};
  InterfacePtr<IQZJobsModel> model_;
};

// With QZ_SCREENS_DIR set (scripts/screens), the quit variant with its rows
// is also written as a PNG beside the other dialogs' pictures.
TEST_F(SaveOnExitDialogTest, AtQuitEveryJobIsListedAndOnlyTickedJobsAreCheckedInBeforeThePromptReturns) {
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  bool sawRows = false;
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           EXPECT_EQ(ListedJobs(), std::vector<std::string>({"7101", "7102", "7103"}));
                           EXPECT_EQ(qzuitest::TextOf(kQZUISaveOnExitRowFileNameWidgetID, Row(1)), "Story 7102")
                               << "the job by its name, not its working file's";
                           EXPECT_FALSE(Enabled(kQZUICheckInButtonWidgetID)) << "nothing ticked yet";
                           EXPECT_FALSE(Enabled(kQZUISaveVersionButtonWidgetID));
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(1)));
                           EXPECT_TRUE(Enabled(kQZUICheckInButtonWidgetID)) << "a ticked job enables both";
                           EXPECT_TRUE(Enabled(kQZUISaveVersionButtonWidgetID));
                           if (screens && *screens)
                             HostUIUser::Screenshot(std::string(screens) + "/1AA100-62800-quit.png");
                           sawRows = true;
                           EXPECT_TRUE(HostUIUser::Press(kQZUICheckInButtonWidgetID));
                         },
                         kInvalidWidgetID});
  EXPECT_TRUE(CJobsUIUtils::ShowSaveDocPrompt(IDList({"7101", "7102", "7103"}), kTrue));
  EXPECT_TRUE(sawRows);
  // No pumping: at quit the check-in ran inside the prompt.
  EXPECT_EQ(HolderOnServer("7102"), "") << "checked in before the prompt returned";
  EXPECT_EQ(server_->Jobs().Get("7102")->revisions.back().bytes, Edited("7102")) << "the edit went up";
  EXPECT_FALSE(model_->IsJobCheckedOutByCurrentUser("7102"));
  for (const char* kept : {"7101", "7103"}) {
    EXPECT_EQ(HolderOnServer(kept), "1") << kept;
    EXPECT_EQ(qztest::ReadFile(LocalFile(kept)), Edited(kept)) << "unticked jobs keep their files";
  }
}

// Each answer of the quit variant, for the one job ticked: what the prompt
// returns, and what the server and the disk hold afterwards.
TEST_F(SaveOnExitDialogTest, EachAnswerAtQuitLeavesTheServerAndTheFilesAsItSays) {
  const struct {
    const char* answer;
    const char* jobID;
    WidgetID button;
    bool16 goesOn;
    const char* holderAfter;
    bool sendsEdit;
  } cases[] = {
      {"check in", "7101", kQZUICheckInButtonWidgetID, kTrue, "", true},
      {"save version", "7102", kQZUISaveVersionButtonWidgetID, kTrue, "1", true},
      {"keep checked out", "7103", kOKButtonWidgetID, kTrue, "1", false},
      {"cancel", "7103", kCancelButtonWidgetID, kFalse, "1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const size_t before = RevisionsOnServer(c.jobID);
    const std::string local = LocalFile(c.jobID);
    HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                           [&] {
                             const std::vector<std::string> listed = ListedJobs();
                             const auto at = std::find(listed.begin(), listed.end(), c.jobID);
                             ASSERT_NE(at, listed.end());
                             EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue,
                                                          Row(static_cast<int32>(at - listed.begin()))));
                             EXPECT_TRUE(HostUIUser::Press(c.button));
                           },
                           kInvalidWidgetID});
    EXPECT_EQ(CJobsUIUtils::ShowSaveDocPrompt(IDList({"7101", "7102", "7103"}), kTrue), c.goesOn);
    qztest::PumpIdleTasks();
    EXPECT_EQ(HolderOnServer(c.jobID), c.holderAfter);
    if (c.sendsEdit) {
      EXPECT_GT(RevisionsOnServer(c.jobID), before);
      EXPECT_EQ(server_->Jobs().Get(c.jobID)->revisions.back().bytes, Edited(c.jobID)) << "the edit went up";
    } else {
      EXPECT_EQ(RevisionsOnServer(c.jobID), before) << "nothing sent";
    }
    if (std::string(c.holderAfter) == "1") {
      EXPECT_EQ(qztest::ReadFile(local), Edited(c.jobID)) << "the file stays";
    }
  }
}

TEST_F(SaveOnExitDialogTest, AFailedCheckInAtQuitKeepsTheJobCheckedOutWithItsFileAndSaysSo) {
  qzserver::Fault refused;
  refused.status = 500;
  refused.body = "<html>proxy error</html>";
  refused.contentType = "text/html";
  server_->SetFault(qzserver::kUnifiedCheckinPath, refused);
  const std::string local = LocalFile("7101");
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(0)));
                           EXPECT_TRUE(HostUIUser::Press(kQZUICheckInButtonWidgetID));
                         },
                         kInvalidWidgetID});
  EXPECT_TRUE(CJobsUIUtils::ShowSaveDocPrompt(IDList({"7101"}), kTrue));
  qztest::PumpIdleTasks();
  server_->ClearFaults();
  EXPECT_EQ(HolderOnServer("7101"), "1");
  EXPECT_TRUE(model_->IsJobCheckedOutByCurrentUser("7101"));
  EXPECT_EQ(qztest::ReadFile(local), Edited("7101"));
  // The model's alert names the failed check-in.
  bool told = false;
  for (const auto& alert : HostAlerts::GetRecord())
    told |= alert.message.GetUTF8String().find("CheckInFailed") != std::string::npos;
  // With the UI plug-in's facade there, the alert is the UI's message dialog,
  // shown from the command queue.
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  std::string dialogs;
  for (const auto& dialog : HostUIUser::GetRecord()) {
    dialogs += dialog.title.GetUTF8String() + " | " + dialog.dumpWhenOpened + "\n";
    told |= dialog.rsrcID == kQZUIMessageDialogRsrcID &&
            (dialog.dumpWhenOpened.find("were not checked in") != std::string::npos ||
             dialog.dumpWhenOpened.find("CheckInFailed") != std::string::npos);
  }
  EXPECT_TRUE(told) << "the user hears that the check-in failed\n" << dialogs;
}

TEST_F(SaveOnExitDialogTest, OnCloseTheOneJobIsOfferedWithBothButtonsAndItsCheckInWaitsForTheQueue) {
  // The file of 7102 is as old as the server's revision: unmodified.
  qztest::WriteFile(LocalFile("7102"), kServerBytes);
  const auto serverTime = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600000LL));
  fs::last_write_time(LocalFile("7102"), fs::file_time_type::clock::now() -
                                             std::chrono::duration_cast<fs::file_time_type::duration>(
                                                 std::chrono::system_clock::now() - serverTime));
  const struct {
    const char* jobID;
    const char* messageKey;
  } cases[] = {{"7101", "0x1aa100kQZUISaveOnCloseMsgTextKey"},
               {"7102", "0x1aa100kQZUISaveOnCloseUnmodifiedDocMsgTextKey"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jobID);
    PMString expected(c.messageKey);
    expected.Translate();
    HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                           [&] {
                             EXPECT_EQ(qzuitest::TextOf(kQZUISaveOnExitMessageWidgetID), expected.GetUTF8String());
                             EXPECT_FALSE(qzuitest::Find(kQZUISaveOnExitListGroupWidgetID)->IsVisible());
                             EXPECT_TRUE(Enabled(kQZUICheckInButtonWidgetID));
                             EXPECT_TRUE(Enabled(kQZUISaveVersionButtonWidgetID));
                           },
                           kOKButtonWidgetID});
    EXPECT_TRUE(CJobsUIUtils::ShowSaveDocPrompt(IDList({c.jobID}), kFalse));
  }

  HostUIUser::QueueTurn(
      {kQZUISaveOnExitDialogRsrcID, [] { EXPECT_TRUE(HostUIUser::Press(kQZUICheckInButtonWidgetID)); },
       kInvalidWidgetID});
  const int32 queuedBefore = CmdUtils::CountScheduledCmds();
  EXPECT_TRUE(CJobsUIUtils::ShowSaveDocPrompt(IDList({"7101"}), kFalse));
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore + 1) << "scheduled, not run";
  EXPECT_EQ(HolderOnServer("7101"), "1");
  qztest::PumpIdleTasks();
  EXPECT_EQ(HolderOnServer("7101"), "") << "checked in from the queue";
  EXPECT_EQ(HolderOnServer("7102"), "1") << "only the job of the prompt";
}

// Each other answer of the close variant, for its one job: save version sends
// the edit and keeps the job checked out, keep checked out and cancel send
// nothing; the working file stays in all three, and only cancel stops the
// close.
TEST_F(SaveOnExitDialogTest, EachOtherAnswerOnCloseLeavesTheServerAndTheFilesAsItSays) {
  const struct {
    const char* answer;
    const char* jobID;
    WidgetID button;
    bool16 goesOn;
    bool sendsEdit;
  } cases[] = {
      {"save version", "7101", kQZUISaveVersionButtonWidgetID, kTrue, true},
      {"keep checked out", "7102", kOKButtonWidgetID, kTrue, false},
      {"cancel", "7103", kCancelButtonWidgetID, kFalse, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    const size_t before = RevisionsOnServer(c.jobID);
    const std::string local = LocalFile(c.jobID);
    HostUIUser::QueueTurn(
        {kQZUISaveOnExitDialogRsrcID, [&] { EXPECT_TRUE(HostUIUser::Press(c.button)); }, kInvalidWidgetID});
    EXPECT_EQ(CJobsUIUtils::ShowSaveDocPrompt(IDList({c.jobID}), kFalse), c.goesOn);
    qztest::PumpIdleTasks();
    EXPECT_EQ(HolderOnServer(c.jobID), "1") << "still checked out to the user";
    EXPECT_TRUE(model_->IsJobCheckedOutByCurrentUser(c.jobID));
    if (c.sendsEdit) {
      EXPECT_GT(RevisionsOnServer(c.jobID), before);
      EXPECT_EQ(server_->Jobs().Get(c.jobID)->revisions.back().bytes, Edited(c.jobID)) << "the edit went up";
    } else {
      EXPECT_EQ(RevisionsOnServer(c.jobID), before) << "nothing sent";
    }
    EXPECT_EQ(qztest::ReadFile(local), Edited(c.jobID)) << "the file stays";
  }
}

// While the prompt is open the model closes other managed documents: each
// job joins the list once, as its last row.
TEST_F(SaveOnExitDialogTest, JobsArrivingWhileOpenJoinTheListOnce) {
  InterfacePtr<ISubject> subject(qztest::WorkspaceData<ISubject>());
  ASSERT_TRUE(subject);
  // As the model sends it: the job ID stays the sender's.
  auto arrive = [&](const char* id) {
    PMString jobID(id);
    subject->Change(ClassID(kQZUISaveOnCloseDocumentMsg.Get()), kQZUISaveOnCloseDocumentMsg, &jobID);
  };
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(0)));
                           const PMRect before = qzuitest::FrontPanel()->GetFrame();
                           arrive("7101");
                           EXPECT_EQ(ListedJobs(), std::vector<std::string>({"7101"})) << "listed already";
                           EXPECT_EQ(qzuitest::FrontPanel()->GetFrame(), before) << "no rebuild, no resize";
                           EXPECT_TRUE(Row(0) && HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kFalse, Row(0)));
                           arrive("7103");
                           EXPECT_EQ(ListedJobs(), std::vector<std::string>({"7101", "7103"}));
                           EXPECT_EQ(qzuitest::FrontPanel()->GetFrame().Height(), 260.0);
                           EXPECT_FALSE(Enabled(kQZUICheckInButtonWidgetID)) << "the rebuilt rows are unticked";
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(1)));
                           EXPECT_TRUE(Enabled(kQZUICheckInButtonWidgetID)) << "a new row's box is watched too";
                         },
                         kOKButtonWidgetID});
  EXPECT_TRUE(CJobsUIUtils::ShowSaveDocPrompt(IDList({"7101"}), kTrue));
}

// The model closes a managed layout while the prompt is open: the close's
// own road puts the layout's job on the list, its ID as the model sends it
// (its own, for the call), and the prompt goes on with both jobs.
TEST_F(SaveOnExitDialogTest, ALayoutTheModelClosesWhileOpenJoinsTheList) {
  qzserver::StoredJob job;
  job.id = "7105";
  job.name = "Cover";
  job.statusID = "S1";
  server_->Jobs().Put(job);
  server_->Jobs().AddRevision("7105", "cover.indd", "layout", 1767225600000LL);
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
  qztest::HoldJobs(model_.get(), controller->GetJobDetails(IDList({"7105"})));
  ASSERT_EQ(model_->Checkout(IDList({"7105"}), 0), 1);
  qztest::PumpIdleTasks();
  const std::string local = LocalFile("7105");
  const UIDRef draft = QueryDocumentList()->NewDoc("cover.indd");
  InstantiateInterface<IScriptLabel>(draft)->SetTag("com.corvash.quzara.jobid", "7105");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local)), kSuccess);
  QueryDocumentList()->CloseDoc(draft);
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  UIDRef doc = kInvalidUIDRef;
  ASSERT_EQ(commands->Open(&doc, IDFile(local), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
  HostUIUser::Reset();

  std::vector<std::string> listed;
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           ASSERT_EQ(commands->Close(doc, K2::kFullUI), kSuccess);
                           listed = ListedJobs();
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::ShowSaveDocPrompt(IDList({"7101"}), kTrue);
  EXPECT_EQ(listed, std::vector<std::string>({"7101", "7105"}));
  EXPECT_EQ(QueryDocumentList()->GetDocCount(), 0) << "the layout closed";
}

// A layout among the jobs at quit: its document, with a story placed in it,
// goes up as the check-in's file.
TEST_F(SaveOnExitDialogTest, ALayoutWithAPlacedStoryIsCheckedInAtQuit) {
  qzserver::StoredJob job;
  job.id = "7104";
  job.name = "Spread";
  job.statusID = "S1";
  server_->Jobs().Put(job);
  server_->Jobs().AddRevision("7104", "spread.indd", "layout", 1767225600000LL);
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
  qztest::HoldJobs(model_.get(), controller->GetJobDetails(IDList({"7104"})));
  ASSERT_EQ(model_->Checkout(IDList({"7104"}), 0), 1);
  qztest::PumpIdleTasks();
  ASSERT_TRUE(model_->IsJobCheckedOutByCurrentUser("7104"));
  // The user's layout: one page with the story of job 7101 placed in it.
  const std::string local = LocalFile("7104");
  const UIDRef draft = QueryDocumentList()->NewDoc("spread.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(draft);
  HostLayout::PlaceStory(UIDRef(draft.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 200, 100),
                         PMString("Edited 7101"), URI::FromFile(IDFile(LocalFile("7101"))));
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local)), kSuccess);
  QueryDocumentList()->CloseDoc(draft);
  server_->ClearRequests();

  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue, Row(0)));
                           EXPECT_TRUE(HostUIUser::Press(kQZUICheckInButtonWidgetID));
                         },
                         kInvalidWidgetID});
  EXPECT_TRUE(CJobsUIUtils::ShowSaveDocPrompt(IDList({"7104"}), kTrue));
  EXPECT_EQ(HolderOnServer("7104"), "") << "checked in before the prompt returned";
  // The model labels the layout as its job on the way; the user's page, its
  // placed story and the story's link go up as they were.
  const std::string sent = server_->Jobs().Get("7104")->revisions.back().bytes;
  EXPECT_NE(sent.find("<![CDATA[Edited 7101]]>"), std::string::npos) << sent;
  EXPECT_NE(sent.find("story7101.txt"), std::string::npos) << sent;
  EXPECT_NE(sent.find("value=\"7104\""), std::string::npos) << sent;
  EXPECT_EQ(HolderOnServer("7101"), "1") << "the placed story stays checked out";
}

// The host's own quit, through the plug-in's interceptor: the open job
// document's job is offered, and the check-in chosen has run before the quit
// command returns; the working file stays on disk.
TEST_F(SaveOnExitDialogTest, TheHostsQuitOffersTheOpenJobAndChecksItInBeforeItEnds) {
  qzserver::StoredJob job;
  job.id = "7105";
  job.name = "Cover";
  job.statusID = "S1";
  server_->Jobs().Put(job);
  server_->Jobs().AddRevision("7105", "cover.indd", "layout", 1767225600000LL);
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>();
  qztest::HoldJobs(model_.get(), controller->GetJobDetails(IDList({"7105"})));
  ASSERT_EQ(model_->Checkout(IDList({"7105"}), 0), 1);
  qztest::PumpIdleTasks();
  const std::string local = LocalFile("7105");
  const UIDRef draft = QueryDocumentList()->NewDoc("cover.indd");
  InstantiateInterface<IScriptLabel>(draft)->SetTag("com.corvash.quzara.jobid", "7105");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(local)), kSuccess);
  QueryDocumentList()->CloseDoc(draft);
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
  UIDRef doc = kInvalidUIDRef;
  ASSERT_EQ(commands->Open(&doc, IDFile(local), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
  HostUIUser::Reset();
  QZUICommandInterceptorInstall::Install();

  std::vector<std::string> offered;
  HostUIUser::QueueTurn({kQZUISaveOnExitDialogRsrcID,
                         [&] {
                           offered = ListedJobs();
                           const auto at = std::find(offered.begin(), offered.end(), "7105");
                           ASSERT_NE(at, offered.end());
                           EXPECT_TRUE(HostUIUser::Tick(kQZUISaveOnExitRowCheckBoxWidgetID, kTrue,
                                                        Row(static_cast<int32>(at - offered.begin()))));
                           EXPECT_TRUE(HostUIUser::Press(kQZUICheckInButtonWidgetID));
                         },
                         kInvalidWidgetID});
  EXPECT_EQ(HostCommands::Quit(), kSuccess);
  QZUICommandInterceptorInstall::Remove();
  EXPECT_NE(std::find(offered.begin(), offered.end(), "7105"), offered.end()) << "the prompt offered the open job";
  EXPECT_EQ(HolderOnServer("7105"), "") << "checked in before the quit ended";
  EXPECT_TRUE(fs::exists(local)) << "the working file stays on disk";
}

// For the quit, the session's idle-task manager is told that no user events
// are pending, so the check-in chosen at the prompt runs undisturbed; a quit
// the user cancels takes that back, as the session goes on.
TEST_F(SaveOnExitDialogTest, TheQuitTellsTheIdleTasksThatNoEventsArePendingUntilItIsCancelled) {
  InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
  ASSERT_TRUE(tasks);
  const struct {
    const char* answer;
    bool16 goesOn;
    bool keptAfter;
  } cases[] = {{"the quit goes on", kTrue, true}, {"the quit is cancelled", kFalse, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    tasks->SetEventsPendingFunction(nullptr);
    utils_->SetQuitting(0);
    IIdleTaskMgr::EventsPendingProc atPrompt = nullptr;
    int32 prompts = 0;
    QZUIInterceptorSeam seam = QZUIInterceptorSeam::Product();
    seam.GetOpenQuzaraDocJobs = [] { return IDList({"7101"}); };
    seam.ShowSaveDocPrompt = [&](const K2Vector<PMString>&, bool16) {
      ++prompts;
      atPrompt = tasks->GetEventsPendingFunction();
      return c.goesOn;
    };
    QZUIInterceptorSeamScope scope(seam);
    QZUICommandInterceptorInstall::Install();
    HostCommands::Quit();
    CmdUtils::ProcessScheduledCmds();
    QZUICommandInterceptorInstall::Remove();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);

    EXPECT_EQ(prompts, 1);
    ASSERT_NE(atPrompt, nullptr) << "handed over before the prompt";
    EXPECT_EQ(atPrompt(), 0) << "no events pending";
    EXPECT_EQ(tasks->GetEventsPendingFunction() != nullptr, c.keptAfter);
  }
  tasks->SetEventsPendingFunction(nullptr);
  utils_->SetQuitting(0);
}

// The check-in command on its own, as the prompt hands it over: its list goes
// to the jobs model even when empty (the model logs the request and drops
// what it cannot check in), in the foreground at once, in the background
// through the model's queue.
TEST_F(SaveOnExitDialogTest, TheCheckInCommandHandsItsListToTheJobsModelInTheForegroundOrTheBackground) {
  const struct {
    std::vector<const char*> jobs;
    bool foreground;
    const char* modelEntry;
  } cases[] = {{{}, false, "CheckIn : arrJobIDs : ENTER"},
               {{}, true, "CheckInForeground : arrJobIDs"},
               {{"7101"}, true, "CheckInForeground : arrJobIDs"},
               {{"7102"}, false, "CheckIn : arrJobIDs : ENTER"}};
  const auto entries = [&](const std::string& entry) {
    // Asking for the log's path takes its buffered lines to the file.
    const auto lines = qztest::ReadLogLines(utils_->GetQuzaraLogFilePath().GetUTF8String());
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find("CQZJobsModel - " + entry) != std::string::npos;
    });
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.modelEntry) + " of " + std::to_string(c.jobs.size()) + " job(s)");
    K2Vector<PMString> ids;
    for (const char* id : c.jobs) ids.push_back(PMString(id));
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUIInitiateCheckinCmdBoss));
    ASSERT_TRUE(command);
    InterfacePtr<IQZUIJobIDListData> list(command.get(), IID_IQZUIJOBIDLIST);
    InterfacePtr<IBoolData> flag(command.get(), IID_IQZUICHECKINFOREGROUND);
    ASSERT_TRUE(list && flag);
    list->Set(ids);
    flag->Set(c.foreground);
    const auto before = entries(c.modelEntry);
    server_->ClearRequests();
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    EXPECT_EQ(entries(c.modelEntry), before + 1) << "the model was asked";
    if (c.jobs.empty()) {
      qztest::PumpIdleTasks();
      EXPECT_TRUE(server_->Requests().empty()) << "nothing to send";
      continue;
    }
    const std::string id = c.jobs.front();
    if (c.foreground) {
      EXPECT_EQ(HolderOnServer(id), "") << "checked in before the command returned";
    } else {
      EXPECT_EQ(HolderOnServer(id), "1") << "the model's check-in runs later";
      qztest::PumpIdleTasks();
      EXPECT_EQ(HolderOnServer(id), "") << "checked in by the model's task";
    }
  }
  EXPECT_EQ(HolderOnServer("7103"), "1") << "only the jobs listed";
}

}  // namespace save_on_exit_dialog_test
