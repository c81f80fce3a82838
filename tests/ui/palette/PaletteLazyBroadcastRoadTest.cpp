// The model's broadcasts reach a shown jobs panel through the host's lazy
// channel: all that one batch of commands broadcast arrives in one lazy
// update and is handled in the list's order; when handling fails on an
// expired session and the user renews it, the list runs again from its
// first message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostUIUser.h"
#include "IDialog.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "JobRoutes.h"
#include "MainLoop.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZWorkspaceData.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace palette_lazy_broadcast_road_test {

// Hears the broadcasts lazily, as a panel does: one entry per lazy update.
class LazyProbe : public CObserver {
 public:
  void Update(ClassID, ISubject*, PMIID, void*) override {}
  void LazyUpdate(ISubject*, PMIID, const LazyNotificationData* data) override {
    std::vector<uint32> ids;
    if (data)
      for (ClassID id : data->GetChangedItems()) ids.push_back(id.Get());
    updates.push_back(ids);
  }
  std::vector<std::vector<uint32>> updates;
};

class LazyBroadcastRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panels_ = started.panels;
    panel_ = started.panel;
    ASSERT_TRUE(panels_->IsPanelShown(kQZUIFilterPanel1WidgetID));
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    workspace_ = QueryWorkspaceData<ISubject>(IID_ISUBJECT);
    ASSERT_TRUE(workspace_);
    server_->ClearRequests();
  }
  void TearDown() override { HostStartup::Shutdown(); }

  // The message IDs the panel's observer handled, in order, from the log
  // lines written after `from`.
  std::vector<std::string> HandledSince(size_t from) const {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    std::vector<std::string> handled;
    for (size_t i = from; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      const size_t at = line.find("HandleBroadcastEvents");
      if (at == std::string::npos) continue;
      const size_t digits = line.find_last_not_of("0123456789");
      handled.push_back(line.substr(digits + 1));
    }
    return handled;
  }
  size_t LogLength() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log").size();
  }
  size_t ListRequests() const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == qzserver::kJobsForUserPath;
    return count;
  }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  InterfacePtr<ISubject> workspace_;
};

TEST_F(LazyBroadcastRoadTest, OneBatchOfBroadcastsReachesTheShownPanelAsOneListHandledInItsOrder) {
  InterfacePtr<IObserver> observer(panel_, IID_IOBSERVER);
  ASSERT_TRUE(observer);
  for (PMIID p : QZPaletteObserverAttachments::LazyWorkspaceProtocols()) {
    EXPECT_TRUE(workspace_->IsLazilyAttached(observer.get(), p)) << p.Get();
    EXPECT_FALSE(workspace_->IsAttached(observer.get(), p)) << "heard once, lazily: " << p.Get();
  }
  LazyProbe probe;
  workspace_->AttachLazyObserver(&probe, kQZMLazyBroadcastMsg);
  const size_t from = LogLength();
  // Two broadcasts, the second twice, before the queue runs: one batch.
  utils_->Broadcast(kQZMInitializeHeaderMsg, PMString());
  utils_->Broadcast(kQZMJobsRefreshMsg, PMString());
  utils_->Broadcast(kQZMInitializeHeaderMsg, PMString());
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return !probe.updates.empty(); }, 5000));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  workspace_->DetachLazyObserver(&probe, kQZMLazyBroadcastMsg);
  ASSERT_EQ(probe.updates.size(), 1u) << "one lazy update for the batch";
  EXPECT_EQ(probe.updates[0], (std::vector<uint32>{kQZMJobsRefreshMsg, kQZMInitializeHeaderMsg})) << "each ID once, ascending";
  EXPECT_EQ(HandledSince(from), (std::vector<std::string>{std::to_string(kQZMJobsRefreshMsg), std::to_string(kQZMInitializeHeaderMsg)}));
  EXPECT_GT(ListRequests(), 0u) << "the refresh listed the panel again";

  // Hidden, the panel hears no more broadcasts.
  panels_->HidePanel(kQZUIFilterPanel1WidgetID);
  EXPECT_FALSE(workspace_->IsLazilyAttached(observer.get(), kQZMLazyBroadcastMsg));
}

TEST_F(LazyBroadcastRoadTest, AFailureTheUserRenewsRunsTheListAgainFromItsFirstMessage) {
  // The second message's list request meets an expired session, after the
  // first one's went through; the user renews it.
  // The user logged in with the product's login, which leaves the password
  // with the model for a renewal.
  utils_->SetPassword("demo");
  utils_->SetUserDataCommand("demo", kTrue);
  qzserver::Fault expired;
  expired.status = 412;
  expired.body = qzserver::EnvelopeXml(qzserver::Envelope{false, "Your session has expired.", "", "", "", 412});
  expired.times = 1;
  expired.after = 1;
  server_->SetFault(qzserver::kJobsForUserPath, expired);
  HostUIUser::Turn renew;
  renew.expectRsrcID = kQZUIRenewLoginDialogRsrcID;
  renew.end = kOKButtonWidgetID;
  renew.actions = [] { ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, PMString("demo"))); };
  HostUIUser::QueueTurn(renew);
  // Logged in again, the user reads the server's system messages.
  HostUIUser::Turn messages;
  messages.expectRsrcID = kQZUISystemMessagesDialogRsrcID;
  messages.end = kOKButtonWidgetID;
  HostUIUser::QueueTurn(messages);
  const size_t from = LogLength();
  utils_->Broadcast(kQZMJobsDuplicatedMsg, PMString());
  utils_->Broadcast(kQZMJobsRefreshMsg, PMString());
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return HandledSince(from).size() >= 4; }, 5000));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  size_t renewals = 0;
  for (const auto& record : HostUIUser::GetRecord())
    renewals += record.rsrcID == kQZUIRenewLoginDialogRsrcID && record.result == IDialog::kClosedOK;
  EXPECT_EQ(renewals, 1u) << "the user renewed the session";
  // The renewal's log-in broadcasts its own messages afterwards, in a later
  // batch; the list of this one comes first.
  std::vector<std::string> handled = HandledSince(from);
  handled.resize(4);
  EXPECT_EQ(handled, (std::vector<std::string>{std::to_string(kQZMJobsDuplicatedMsg), std::to_string(kQZMJobsRefreshMsg),
                                               std::to_string(kQZMJobsDuplicatedMsg), std::to_string(kQZMJobsRefreshMsg)}))
      << "the second message failed: the whole list again, from its first";
  EXPECT_GE(ListRequests(), 4u) << "both lists, the refused one included, and both again after the renewal";
}

}  // namespace palette_lazy_broadcast_road_test
