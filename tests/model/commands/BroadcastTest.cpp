// Broadcasts and model commands on the host's real command queue: what each
// command carries, when it is delivered, and what reaches the workspace's
// observers and the jobs models.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "HostMenuCustomization.h"
#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZMRelinkData.h"
#include "IQZServerResponseData.h"
#include "IStringData.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZUIDialogRsrcIDs.h"
#include "TestUIFacade.h"
#include "QZMID.h"

namespace {

// Short local names for the message IDs this suite sends most often. The remaining IDs are used
// directly under their kQZM names.
constexpr int32 kJobsCheckedOutMsg = kQZMJobsCheckedOutMsg;
constexpr int32 kJobsCheckedInMsg = kQZMJobsCheckedInMsg;
constexpr int32 kRefreshAllMsg = kQZMRefreshAllMsg;
constexpr int32 kJobsUpdatedMsg = kQZMJobsUpdatedMsg;

// Builds a job with just an ID and a name, the two fields these tests read back.
CQZJobTO Job(const char* id, const char* name) {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetJobName(name);
  return job;
}

// The main loop and the alert record are reached through static calls, so their state outlives a
// test. Resetting them on both sides keeps a command or alert left by one test from being counted
// in the next.
class BroadcastTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    HostMainLoop::Reset();
    HostAlerts::Reset();
    // The service is already there at this point, because member initializers run while the
    // fixture is constructed, before SetUp. A missing service stops the test here instead of
    // crashing it at the first call.
    ASSERT_TRUE(utils_);
  }
  void TearDown() override {
    HostAlerts::Reset();
    HostMainLoop::Reset();
  }
  static std::string WorkspaceText() {
    InterfacePtr<IStringData> text(qztest::WorkspaceData<IStringData>(IID_IQZMBROADCASTTEXT));
    return text ? text->Get().GetUTF8String() : "<none>";
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  // Collects what the observers are told. Drain() runs the queued commands and returns how many
  // ran, Delivered() looks at the record, and Take() hands it over and leaves it empty.
  qztest::BroadcastRecorder recorder_;
};

TEST_F(BroadcastTest, ABroadcastWaitsForTheQueueAndCarriesItsIDAndText) {
  utils_->Broadcast(kJobsCheckedOutMsg, "J1,J2");
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1);
  EXPECT_TRUE(recorder_.Delivered().empty()) << "nothing is delivered inside the call";
  EXPECT_EQ(WorkspaceText(), "") << "nor is the workspace text touched before delivery";

  // One command is queued and one runs, so the notification checked below comes from this call
  // alone.
  EXPECT_EQ(recorder_.Drain(), 1);
  ASSERT_EQ(recorder_.Delivered().size(), 1u);
  EXPECT_EQ(recorder_.Delivered()[0].messageID, kJobsCheckedOutMsg);
  EXPECT_EQ(recorder_.Delivered()[0].workspaceText, "J1,J2");
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
}

// Each row queues every broadcast before the queue runs: the panels are told
// once per ID, in ascending order of ID, after the last command has run, and
// read the text the latest broadcast with a text (or with data) left.
TEST_F(BroadcastTest, BroadcastsQueuedTogetherReachThePanelsOncePerIDInAscendingOrder) {
  enum Kind { kPlain, kWithData };
  struct Send {
    Kind kind;
    int32 id;
    const char* data;
  };
  struct Row {
    const char* name;
    std::vector<Send> sends;
    // The expected IDs in the order of delivery, not of sending: three sends of updated, checked
    // in and updated end as two entries, checked in and then updated.
    std::vector<int32> told;
    const char* workspaceText;
  };
  // The rows share one workspace, and its text carries over from row to row. The first row sends
  // only empty texts and expects an empty one, so it must not follow a row that leaves a text
  // behind.
  const std::vector<Row> rows = {
      {"updated, checked in, updated",
       {{kPlain, kJobsUpdatedMsg, ""}, {kPlain, kJobsCheckedInMsg, ""}, {kPlain, kJobsUpdatedMsg, ""}},
       {kJobsCheckedInMsg, kJobsUpdatedMsg}, ""},
      {"two texts", {{kPlain, kJobsUpdatedMsg, "first"}, {kPlain, kJobsCheckedInMsg, "second"}},
       {kJobsCheckedInMsg, kJobsUpdatedMsg}, "second"},
      {"two with data", {{kWithData, kQZMDocumentJobsChangedMsg, "doc-1"}, {kWithData, kQZMDocumentJobsChangedMsg, "doc-2"}}, {kQZMDocumentJobsChangedMsg}, "doc-2"},
      {"data then empty keeps the data", {{kWithData, kQZMDocumentJobsChangedMsg, "doc-3"}, {kPlain, kRefreshAllMsg, ""}},
       {kRefreshAllMsg, kQZMDocumentJobsChangedMsg}, "doc-3"},
      // Empty data is data: it replaces what an earlier broadcast left.
      {"data then empty data", {{kWithData, kQZMDocumentJobsChangedMsg, "doc-4"}, {kWithData, kQZMDocumentJobsChangedMsg, ""}}, {kQZMDocumentJobsChangedMsg}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const Send& s : row.sends) {
      // The two calls take their arguments in opposite order: the ID comes first for a plain
      // broadcast, the data first for one with data. They also differ on empty input, since an
      // empty plain text leaves the workspace text alone and empty data overwrites it.
      if (s.kind == kPlain) utils_->Broadcast(s.id, s.data);
      else utils_->BroadcastWithData(s.data, s.id);
    }
    EXPECT_TRUE(recorder_.Delivered().empty()) << "nothing is told before the queue runs";
    // Each send queues a command of its own, even for a repeated ID; merging happens at delivery.
    // The loop below relies on this count to stop one command short of the end.
    ASSERT_EQ(CmdUtils::CountScheduledCmds(), static_cast<int32>(row.sends.size()));
    // Running all but the last command tells nothing yet.
    for (size_t i = 0; i + 1 < row.sends.size(); ++i) ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
    EXPECT_TRUE(recorder_.Delivered().empty()) << "told only once the queue is empty";
    // With three sends, the loop above ran two commands, so exactly one is left, and running it
    // sets off all the row's notifications.
    EXPECT_EQ(recorder_.Drain(), 1);
    // Taking the record empties it, which both the "told once" check below and the next row's
    // first check depend on.
    const auto delivered = recorder_.Take();
    std::vector<int32> told;
    for (const auto& d : delivered) {
      told.push_back(d.messageID);
      // Every notification is compared with the same final text. In "two texts" the updated
      // message was sent with "first", yet its observer reads "second", because both commands ran
      // before anyone was told.
      EXPECT_EQ(d.workspaceText, row.workspaceText);
    }
    EXPECT_EQ(told, row.told);
    EXPECT_EQ(recorder_.Drain(), 0);
    EXPECT_TRUE(recorder_.Delivered().empty()) << "told once";
  }
}

TEST_F(BroadcastTest, DeferredCallsRunFromTheQueueAndAreNeverNotified) {
  utils_->SendLoginNotification();
  utils_->SendLogoutNotification();
  utils_->BroadcastJobs("L1", {Job("J1", "a"), Job("J2", "b")});
  for (int32 id : {kQZMSetToolboxMenuEnabledMsg, kQZMDeferredInvalidateOpenDocsMsg, kQZMDeferredLoginMsg}) utils_->Broadcast(id, "");
  utils_->Broadcast(kQZMDeferredExceptionMsg, "disk full \xc3\xa9");
  // Seven are waiting: log-in, log-out, the jobs call, the three IDs of the loop and the
  // exception.
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 7);
  // The deferred exception queues the exception report behind itself.
  EXPECT_EQ(recorder_.Drain(), 8);
  EXPECT_TRUE(recorder_.Delivered().empty());

  // Without the UI plug-in the user reads the text in the host's alert.
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message.GetUTF8String(), "disk full \xc3\xa9");
}

TEST_F(BroadcastTest, WithoutTheUIPlugInTheJobsOverloadUpdatesTheWorkspaceModelOnly) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  // The K2Vector argument selects the overload that takes jobs instead of a text.
  utils_->Broadcast(kJobsUpdatedMsg, K2Vector<CQZJobTO>{Job("J7", "seven")});
  // The caller owns the job that FindJob returns, hence the unique_ptr. The job is found although
  // nothing has been drained, so the model was updated inside the Broadcast call.
  std::unique_ptr<CQZJobTO> found(model->FindJob("J7"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetJobName().GetUTF8String(), "seven");
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1) << "only the workspace model's own notice: no panels without the UI";

  utils_->Broadcast(kQZMJobsReloadedMsg, "");
  EXPECT_EQ(recorder_.Drain(), 2) << "the model's notice and the reloaded broadcast, which still goes out";
}

TEST_F(BroadcastTest, ABackgroundMessageIsShownOnlyWhenTheQueueRuns) {
  // Success here means only that the message was queued; the empty alert record on the next line
  // shows that nothing has been displayed yet.
  EXPECT_EQ(utils_->ShowBackgroundMessage("Upload failed: <x> & y", "Quzara", kQZUIMessageDialogRsrcID), kSuccess);
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
  recorder_.Drain();
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  // The angle brackets and the ampersand must arrive unchanged, neither escaped nor stripped.
  EXPECT_EQ(alerts[0].message.GetUTF8String(), "Upload failed: <x> & y");
  EXPECT_EQ(alerts[0].title.GetUTF8String(), "Quzara");
  EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID);
}

TEST_F(BroadcastTest, ABackgroundMessagesTitleKeyIsShownAsItsText) {
  // The translation has to be registered before the queue runs, so that the title can be looked up
  // when the alert is shown.
  HostStrings::AddTranslation("0x1a4f00kTestBackgroundTitleKey", "Something went wrong");
  EXPECT_EQ(utils_->ShowBackgroundMessage("The job is locked.", "0x1a4f00kTestBackgroundTitleKey", kQZUIMessageDialogRsrcID), kSuccess);
  recorder_.Drain();
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].title.GetUTF8String(), "Something went wrong") << "a key as the title is never shown raw";
  EXPECT_EQ(alerts[0].message.GetUTF8String(), "The job is locked.");
}

TEST_F(BroadcastTest, SettingCommandsAreProcessedBeforeTheyReturn) {
  InterfacePtr<IQZMPrefData> prefs(qztest::WorkspaceData<IQZMPrefData>());
  ASSERT_TRUE(prefs);
  // Set to true first, so that the false read back further down can only come from the kFalse
  // given to SetUserDataCommand.
  prefs->SetSavedLoginFlag(kTrue);
  EXPECT_EQ(utils_->SetBaseURLCommand("https://eu.quzara.test", "eu"), kSuccess);
  EXPECT_EQ(utils_->SetUserDataCommand("m\xc3\xbcller", kFalse), kSuccess);
  const PMString toolboxSubMenu("0x1aa100kRTJobsFunctionMenuKey:0x1aa100kQZUIToolboxMenuStringKey");
  utils_->SetToolboxMenuEnabled(0);
  EXPECT_FALSE(HostMenuCustomization::IsSubMenuEnabled(toolboxSubMenu)) << "the jobs menu's toolbox is unavailable";
  // Switching off, on and off again shows that each call takes effect; a single check for
  // "disabled" could also pass on a state that was already there.
  utils_->SetToolboxMenuEnabled(1);
  EXPECT_TRUE(HostMenuCustomization::IsSubMenuEnabled(toolboxSubMenu));
  utils_->SetToolboxMenuEnabled(0);
  EXPECT_FALSE(HostMenuCustomization::IsSubMenuEnabled(toolboxSubMenu));
  // The menu state is static, so it is put back before other tests look at it.
  HostMenuCustomization::Reset();
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
  EXPECT_TRUE(recorder_.Delivered().empty()) << "the toolbox switch is a call, never a notification";
  EXPECT_EQ(utils_->GetBaseURL().GetUTF8String(), "https://eu.quzara.test");
  EXPECT_EQ(prefs->GetRegionName().GetUTF8String(), "eu");
  EXPECT_EQ(prefs->GetUsername().GetUTF8String(), "m\xc3\xbcller");
  EXPECT_FALSE(prefs->GetSavedLoginFlag());

  // From here on the calls have no workspace to work on. Those with a result must return kFailure,
  // while Broadcast is judged by the queue count, which has to stay at zero.
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(utils_->SetUserDataCommand("other", kTrue), kFailure);
  utils_->Broadcast(kRefreshAllMsg, "lost");
  EXPECT_EQ(utils_->ShowBackgroundMessage("lost", "", 1), kFailure);
  EXPECT_EQ(utils_->RelinkLinkCommand({Job("J1", "a")}, kTrue), kFailure);
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0) << "no workspace, nothing queued";
  // The switch is static and stays off until it is turned back on. The checks above are EXPECTs,
  // not ASSERTs, so a failing one still lets the test reach this line.
  HostSession::SetWorkspaceAvailable(true);
}

TEST_F(BroadcastTest, ARelinkIsQueuedWithItsOwnCopyOfTheJobs) {
  K2Vector<CQZJobTO> jobs{Job("J1", "a"), Job("J2", "b")};
  EXPECT_EQ(utils_->RelinkLinkCommand(jobs, kTrue), kSuccess);
  // Changes the caller's list after the call; the command is still waiting, so it must not depend
  // on this vector.
  jobs[0].SetJobName("changed after queueing");
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1) << "queued, not run";

  // A second command, made only to look at its data interface. It is never scheduled, which is why
  // the final Drain counts one command and not two.
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMRelinkLinkCmdBoss));
  InterfacePtr<IQZMRelinkData> data(cmd, IID_IQZMRELINKDATA);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetReloadFlag(), 1) << "a relink reloads unless told otherwise";
  data->SetJobs(jobs);
  data->SetReloadFlag(0);
  // Emptying the source after SetJobs shows that the data holds its own list: two jobs are still
  // there, the first with the name it had when it was handed over.
  jobs.clear();
  ASSERT_EQ(data->GetJobs().size(), 2u);
  EXPECT_EQ(data->GetJobs()[0].GetJobName().GetUTF8String(), "changed after queueing");
  EXPECT_EQ(data->GetReloadFlag(), 0);
  EXPECT_EQ(recorder_.Drain(), 1);
}

// A set-server boss without the region data: the URL is written, and the
// processing reports the failure.
constexpr ClassID kNoRegionSetServerBoss{0x7F5201};
// The variable exists for its initializer, which registers the boss during static initialization,
// before a test asks for the class.
const bool gNoRegionBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "BroadcastTest", {{kNoRegionSetServerBoss,
                         "kNoRegionSetServerBoss",
                         {{IID_ICOMMAND, kQZMSetServerCmdImpl}, {IID_ISTRINGDATA, kStringDataImpl}}}});
  return true;
}();

TEST_F(BroadcastTest, ASetServerCommandThatFailsInsideReportsFailure) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNoRegionSetServerBoss));
  ASSERT_TRUE(cmd);
  InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set("https://us.quzara.test");
  EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kFailure);
  // The URL stays written although the command failed, so a failure result does not mean that
  // nothing was changed.
  EXPECT_EQ(utils_->GetBaseURL().GetUTF8String(), "https://us.quzara.test");
  // The error code is global; resetting it keeps the failure provoked here from reaching the tests
  // that follow.
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

// With the UI plug-in's facade on the workspace.
class BroadcastWithUITest : public qztest::ScopedTestUIPlugIn, public BroadcastTest {};

TEST_F(BroadcastWithUITest, JobsReloadedAsksForThePanelsBeforeItIsQueued) {
  // Stands in for two open panels. The facade notes in queuedWhenPanelsAsked how many commands
  // were waiting each time it was asked for them.
  qztest::TestUI().panelIDs = {101, 102};
  utils_->Broadcast(kJobsUpdatedMsg, "");
  EXPECT_TRUE(qztest::TestUI().queuedWhenPanelsAsked.empty()) << "other IDs refresh nothing";

  utils_->Broadcast(kQZMJobsReloadedMsg, "");
  ASSERT_EQ(qztest::TestUI().queuedWhenPanelsAsked.size(), 1u);
  EXPECT_EQ(qztest::TestUI().queuedWhenPanelsAsked[0], 1) << "only the earlier broadcast was waiting";
  // The count was 1 when the panels were asked for and is 2 now, so the reloaded broadcast joined
  // the queue only after that question.
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 2);
  recorder_.Drain();
  ASSERT_EQ(recorder_.Delivered().size(), 2u);
  EXPECT_EQ(recorder_.Delivered()[0].messageID, kQZMJobsReloadedMsg) << "the lower ID is told first";
  EXPECT_EQ(recorder_.Delivered()[1].messageID, kJobsUpdatedMsg);
}

TEST_F(BroadcastWithUITest, TheJobsOverloadUpdatesTheModelThenBroadcastsAnEmptyText) {
  qztest::TestUI().panelIDs = {101};
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  // Leaves a known text on the workspace, so that the last check can tell an empty broadcast that
  // keeps the text from one that wipes it.
  utils_->Broadcast(kJobsCheckedOutMsg, "keep me");
  recorder_.Drain();
  utils_->Broadcast(kJobsUpdatedMsg, K2Vector<CQZJobTO>{Job("J8", "eight"), Job("J9", "nine")});
  std::unique_ptr<CQZJobTO> found(model->FindJob("J9"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->GetJobName().GetUTF8String(), "nine");
  EXPECT_EQ(qztest::TestUI().queuedWhenPanelsAsked, std::vector<int32>{1})
      << "panels reached before the queue ran (only the workspace model's notice waits)";
  EXPECT_EQ(recorder_.Drain(), 2) << "the model's notice and the broadcast";
  // Two commands have just run but only one new message is recorded: entry 0 is the checked-out
  // broadcast of the first Drain, and the model's own notice does not show up in the recorder.
  ASSERT_EQ(recorder_.Delivered().size(), 2u);
  EXPECT_EQ(recorder_.Delivered()[1].messageID, kJobsUpdatedMsg);
  EXPECT_EQ(recorder_.Delivered()[1].workspaceText, "keep me");
}

}  // namespace
