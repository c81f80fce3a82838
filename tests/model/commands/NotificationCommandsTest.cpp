// The notification commands on the host's real command queue: each tells its
// protocol on its subject once the queue runs, with its own changedBy value.
// That value belongs to the command: every observer reads a copy and frees
// nothing, so none, one or two observers leave nothing leaked and nothing
// freed twice (the sanitizer builds check the second half).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "IQZMIntData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "QZMNotificationIDs.h"
#include "QZMReportCommandIDs.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZUIDialogRsrcIDs.h"

// Compiled in one batch with other test files: its names stay its own.
namespace notification_commands_test {

namespace {

using qztest::U8;

constexpr int32 kJobsModelChangedMsg = IQZJobsModel::kJobsModelChangedMsg;

// What the value handed as changedBy is.
enum class Value { kNone, kText, kJob };

// Reads each change the way the UI's observers do: it copies what it keeps.
class CopyingObserver : public CObserver {
 public:
  struct Heard {
    uint32 change;
    std::string value;  // the text, the job's ID, or "" without a value
    bool operator==(const Heard& o) const { return change == o.change && value == o.value; }
  };

  CopyingObserver(IPMUnknown* target, PMIID protocol, Value kind)
      : subject_(target, IID_ISUBJECT), protocol_(protocol), kind_(kind) {
    EXPECT_TRUE(subject_);
    if (subject_) subject_->AttachObserver(this, protocol_);
  }
  ~CopyingObserver() override {
    if (subject_) subject_->DetachObserver(this, protocol_);
  }
  CopyingObserver(const CopyingObserver&) = delete;
  CopyingObserver& operator=(const CopyingObserver&) = delete;

  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol != protocol_) return;
    std::string value;
    if (kind_ == Value::kNone) EXPECT_EQ(changedBy, nullptr);
    else EXPECT_NE(changedBy, nullptr);
    if (changedBy && kind_ == Value::kText) value = U8(*static_cast<PMString*>(changedBy));
    if (changedBy && kind_ == Value::kJob) value = U8(static_cast<CQZJobTO*>(changedBy)->GetJobID());
    heard.push_back({theChange.Get(), value});
  }
  std::vector<Heard> heard;

 private:
  InterfacePtr<ISubject> subject_;
  PMIID protocol_;
  Value kind_;
};

CQZJobTO Job(const char* id) {
  CQZJobTO job;
  job.SetJobID(id);
  job.SetJobName(PMString("Job ") + id);
  return job;
}

InterfacePtr<IWorkspace> TheWorkspace() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IWorkspace>(session->QueryWorkspace()) : InterfacePtr<IWorkspace>();
}

// Queues a command of the boss after `fill` has set its data.
void Queue(ClassID boss, const std::function<void(ICommand&)>& fill) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(boss));
  ASSERT_TRUE(cmd);
  fill(*cmd);
  cmd->SetUndoability(ICommand::kRegularUndo);
  ASSERT_EQ(CmdUtils::ScheduleCommand(cmd, ICommand::kNormalPriority), kSuccess);
}

void SetText(ICommand& cmd, PMIID iid, const char* text) {
  InterfacePtr<IStringData> data(&cmd, iid);
  ASSERT_TRUE(data);
  data->Set(PMString(text));
}

int32 Drain() { return CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority); }

class NotificationCommandsTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_ && workspace_ && model_);
    // The jobs the download notification finds.
    model_->UpdateJobs(K2Vector<CQZJobTO>{Job("J1"), Job("J2"), Job("J3")});
    Drain();
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IWorkspace> workspace_ = TheWorkspace();
  InterfacePtr<IQZJobsModel> model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
};

// Each member once with no observer, once with one and once with two: the
// observers hear the same copies, the command keeps and frees its value.
TEST_F(NotificationCommandsTest, EachMemberTellsItsProtocolAndValueOnItsSubjectToEveryObserver) {
  struct Row {
    const char* name;
    PMIID protocol;
    Value kind;
    std::function<void()> send;
    std::vector<std::string> values;  // one change per value, in order
    // The change told: the workspace's class, or 0 where it is not checked.
    uint32 change;
  };
  const uint32 workspaceClass = GetBossClass(workspace_.get()).Get();
  const std::vector<Row> rows = {
      {"open jobs", PMIID(kQZMOpenJobsMsg), Value::kText,
       [&] { utils_->OpenJobs(K2Vector<CQZJobTO>{Job("J1"), Job("J2")}, kQZMOpenJobsMsg); }, {"J1,J2"},
       workspaceClass},
      {"open read-only", PMIID(kQZMOpenReadOnlyJobsMsg), Value::kText,
       [&] { utils_->OpenJobs(K2Vector<CQZJobTO>{Job("J3")}, kQZMOpenReadOnlyJobsMsg); }, {"J3"}, workspaceClass},
      {"open a previous version", PMIID(kQZUIOpenPrevVersionJobsMsg), Value::kText,
       [&] { utils_->OpenJobs(K2Vector<CQZJobTO>{Job("J2")}, kQZUIOpenPrevVersionJobsMsg); }, {"J2"},
       workspaceClass},
      {"check out again", kQZMCheckOutJobMsg, Value::kText,
       [&] {
         Queue(kQZMNotifyCheckOutJobCmdBoss, [](ICommand& c) { SetText(c, IID_IQZMBROADCASTJOBIDSDATA, "L1,J2"); });
       },
       {"L1,J2"}, workspaceClass},
      {"documents downloaded: one change per job held, in the order of the text", kQZMDocumentDownloadedMsg,
       Value::kJob,
       [&] {
         Queue(kQZMNotifyDocumentDownloadedCmdBoss,
               [](ICommand& c) { SetText(c, IID_IQZMDOWNLOADEDJOBIDSDATA, "J3, ,J1,NOT-HELD"); });
       },
       {"J3", "J1"}, workspaceClass},
      {"initiate upload", kQZMInitiateUploadJobMsg, Value::kText,
       [&] {
         Queue(kQZMNotifyInitiateUploadJobCmdBoss, [](ICommand& c) { SetText(c, IID_ISTRINGDATA, "J2 M\xc3\xbcller"); });
       },
       {"J2 M\xc3\xbcller"}, workspaceClass},
      {"select jobs", kQZMSelectJobsMsg, Value::kText,
       [&] { utils_->NotifyUploadJob(K2Vector<PMString>{"J1", "J 2"}, workspace_.get()); }, {"J1,J 2"}, 0},
      {"auto refresh", kQZMAutoRefreshMsg, Value::kNone, [&] { utils_->InitiateAutoRefresh(); }, {""}, workspaceClass},
  };
  for (const Row& row : rows) {
    for (int observers = 0; observers <= 2; ++observers) {
      SCOPED_TRACE(std::string(row.name) + " with " + std::to_string(observers) + " observer(s)");
      std::vector<std::unique_ptr<CopyingObserver>> attached;
      for (int i = 0; i < observers; ++i)
        attached.push_back(std::make_unique<CopyingObserver>(workspace_.get(), row.protocol, row.kind));
      row.send();
      ASSERT_EQ(CmdUtils::CountScheduledCmds(), 1);
      for (const auto& observer : attached) EXPECT_TRUE(observer->heard.empty()) << "told only from the queue";
      EXPECT_EQ(Drain(), 1);
      for (const auto& observer : attached) {
        std::vector<std::string> values;
        for (const auto& heard : observer->heard) {
          values.push_back(heard.value);
          if (row.change) {
            EXPECT_EQ(heard.change, row.change);
          }
        }
        EXPECT_EQ(values, row.values);
      }
      if (observers == 2) {
        EXPECT_EQ(attached[0]->heard, attached[1]->heard);
      }
    }
  }
}

// A jobs model's own notifications go to its own boss's observers, without a
// value, and two in a row are two changes (regular changes are not merged).
TEST_F(NotificationCommandsTest, AJobsModelsNotificationsReachItsOwnObserversEachTime) {
  InterfacePtr<IQZJobsModel> panelModel(CreateObject2<IQZJobsModel>(kQZMJobsModelBoss));
  ASSERT_TRUE(panelModel);
  CopyingObserver panel(panelModel.get(), PMIID(kJobsModelChangedMsg), Value::kNone);
  CopyingObserver workspace(workspace_.get(), PMIID(kJobsModelChangedMsg), Value::kNone);
  panelModel->NotifyObserver(kJobsModelChangedMsg);
  panelModel->NotifyObserver(kJobsModelChangedMsg);
  EXPECT_TRUE(panel.heard.empty());
  EXPECT_EQ(Drain(), 2);
  EXPECT_EQ(panel.heard.size(), 2u);
  EXPECT_TRUE(workspace.heard.empty()) << "another model's observers hear nothing";
}

// A command that cannot tell its value frees it itself: no workspace, no
// jobs found, or no data. Nothing is told, and nothing leaks.
TEST_F(NotificationCommandsTest, AValueThatIsNotToldIsFreedByTheCommand) {
  CopyingObserver downloaded(workspace_.get(), kQZMDocumentDownloadedMsg, Value::kJob);
  CopyingObserver checkOut(workspace_.get(), kQZMCheckOutJobMsg, Value::kText);
  Queue(kQZMNotifyDocumentDownloadedCmdBoss, [](ICommand& c) { SetText(c, IID_IQZMDOWNLOADEDJOBIDSDATA, "J1,J2"); });
  Queue(kQZMNotifyCheckOutJobCmdBoss, [](ICommand& c) { SetText(c, IID_IQZMBROADCASTJOBIDSDATA, "J1"); });
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(Drain(), 2);
  HostSession::SetWorkspaceAvailable(true);
  Queue(kQZMNotifyDocumentDownloadedCmdBoss, [](ICommand& c) { SetText(c, IID_IQZMDOWNLOADEDJOBIDSDATA, "X1,,X2"); });
  EXPECT_EQ(Drain(), 1);
  EXPECT_TRUE(downloaded.heard.empty());
  EXPECT_TRUE(checkOut.heard.empty());
}

// Bosses that lack a member's data: the member stops; only the background
// message reports it, through the global error code.
constexpr ClassID kBareBackgroundMsgBoss{0x7F5301};
constexpr ClassID kBareReopenDialogBoss{0x7F5302};
constexpr ClassID kBareOpenJobsBoss{0x7F5303};
constexpr ClassID kBareDownloadedBoss{0x7F5304};
const bool gBareBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "NotificationCommandsTest",
      {{kBareBackgroundMsgBoss,
        "kBareBackgroundMsgBoss",
        {{IID_ICOMMAND, kQZMShowBackgroundMsgCmdImpl},
         {IID_IQZMBGMESSAGEDATA, kStringDataImpl},
         {IID_IQZMBGTITLEDATA, kStringDataImpl}}},
       {kBareReopenDialogBoss, "kBareReopenDialogBoss", {{IID_ICOMMAND, kQZMReopenJobDialogCmdImpl}}},
       {kBareOpenJobsBoss,
        "kBareOpenJobsBoss",
        {{IID_ICOMMAND, kQZMNotifyOpenJobsCmdImpl}, {IID_IQZMBROADCASTJOBIDSDATA, kStringDataImpl}}},
       {kBareDownloadedBoss, "kBareDownloadedBoss", {{IID_ICOMMAND, kQZMNotifyDocumentDownloadedCmdImpl}}}});
  return true;
}();

TEST_F(NotificationCommandsTest, AMemberWithoutItsDataStopsAndOnlyTheBackgroundMessageReportsIt) {
  HostAlerts::Reset();
  CopyingObserver opened(workspace_.get(), PMIID(kQZMOpenJobsMsg), Value::kText);
  const struct {
    const char* name;
    ClassID boss;
    ErrorCode result;
  } rows[] = {
      {"background message without a dialog ID", kBareBackgroundMsgBoss, kFailure},
      {"reopen dialog without job data", kBareReopenDialogBoss, kFailure},
      {"open jobs without a protocol", kBareOpenJobsBoss, kSuccess},
      {"downloaded without job IDs", kBareDownloadedBoss, kSuccess},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(row.boss));
    ASSERT_TRUE(cmd);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), row.result);
  }
  ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "nothing shown";
  EXPECT_TRUE(opened.heard.empty());
}

TEST_F(NotificationCommandsTest, AnOpenJobsCommandWithAnEmptyListStillTellsAnEmptyText) {
  CopyingObserver opened(workspace_.get(), PMIID(kQZMOpenJobsMsg), Value::kText);
  Queue(kQZMNotifyOpenJobsCmdBoss, [](ICommand& c) {
    SetText(c, IID_IQZMBROADCASTJOBIDSDATA, "");
    InterfacePtr<IQZMIntData> protocol(&c, IID_IQZMOPENJOBSPROTOCOLDATA);
    ASSERT_TRUE(protocol);
    protocol->Set(kQZMOpenJobsMsg);
  });
  Drain();
  ASSERT_EQ(opened.heard.size(), 1u);
  EXPECT_EQ(opened.heard[0].value, "");
}

// A background message with a server's text beyond ASCII shows it intact.
TEST_F(NotificationCommandsTest, ABackgroundMessageShowsTheServersTextIntact) {
  HostAlerts::Reset();
  PMString text = PMString::Verbatim("Datei \xc2\xab" "B\xc3\xbcro\xc2\xbb gesperrt \xe2\x80\x93 \xe6\x9d\xb1\xe4\xba\xac");
  ASSERT_EQ(utils_->ShowBackgroundMessage(text, "", kQZUIMessageDialogRsrcID), kSuccess);
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
  Drain();
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].message), U8(text));
  HostAlerts::Reset();
}

}  // namespace

}  // namespace notification_commands_test
