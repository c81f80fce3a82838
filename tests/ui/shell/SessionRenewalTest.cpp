// An expired session renewed from the UI against the stand-in server: the
// renew-login dialog asks a password user for the password alone, the
// interrupted operation runs again, and a refused or declined renewal ends
// as the user expects.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZUIRenewLoginDialogController.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IDialogMgr.h"
#include "IEvent.h"
#include "IHostApplication.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QuzaraException.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace session_renewal_test {

namespace {
using qzuitest::Find;
using qzuitest::FrontPanel;
using qzuitest::MessageOf;
using qzuitest::TextOf;


using qzserver::Envelope;
using qzserver::Request;
using qzserver::Response;

constexpr const char* kTenantListPath = "/home/rest/tenant/listForUser.xml";
constexpr const char* kTenantSetPath = "/home/tenant/rest/set.xml";
constexpr const char* kPassword = "editor-Pass1";

WidgetID Selected() {
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  return front ? front->GetSelectedWidget() : kInvalidWidgetID;
}

class SessionRenewalTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    // The region list a login's version gate reads the plug-in's limits from.
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  qzserver::PublishedFileHost regions_;

  // "editor" logged in to "Tenant A" (ID 11) with the product's own login.
  void LogInAsEditor() {
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_TRUE(utils_->Login("editor", kPassword, ""));
    utils_->SetPassword(kPassword);  // kept by the model, as the login dialog leaves it
    utils_->SetUserDataCommand("editor", kTrue);
    utils_->SetTenantName("Tenant A");
    ASSERT_TRUE(utils_->SetTenant("11"));
    utils_->SetTenantList(utils_->GetServerTenantList());
    utils_->UpdateSessionInfo();
    server_->ClearRequests();
  }

  // The server declares the session expired for the tenant list, `times`
  // times (-1: every time).
  void ExpireOnTenantList(int times) {
    qzserver::Fault fault;
    fault.status = 412;
    fault.body = qzserver::EnvelopeXml(Envelope{false, "Your session has expired.", "", "", "", 412});
    fault.times = times;
    server_->SetFault(kTenantListPath, fault);
  }

  static void Queue(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = std::move(actions);
    HostUIUser::QueueTurn(turn);
  }

  std::vector<HostUIUser::DialogRecord> RecordsOf(int32 rsrcID) const {
    std::vector<HostUIUser::DialogRecord> found;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == rsrcID) found.push_back(record);
    return found;
  }

  size_t CountRequests(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }

  std::vector<std::string> ModelLogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }
};

TEST_F(SessionRenewalTest, AnExpiredSessionIsRenewedWithThePasswordAndTheOperationRunsAgain) {
  LogInAsEditor();
  ExpireOnTenantList(1);
  std::string tenantShown, userShown;
  bool masked = false;
  Queue(kQZUIRenewLoginDialogRsrcID, kOKButtonWidgetID, [&] {
    tenantShown = TextOf(kQZUIRenewLoginTenantWidgetID);
    userShown = TextOf(kQZUIRenewLoginUserWidgetID);
    masked = HostUIUser::Dump().find(kPassword) == std::string::npos;
    ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword));
    masked = masked && HostUIUser::Dump().find(kPassword) == std::string::npos;
  });
  // Logged in again, the user reads the server's system messages.
  Queue(kQZUISystemMessagesDialogRsrcID, kOKButtonWidgetID);
  int32 tenantsListed = -1;
  Queue(kQZUISwitchTenantDialogRsrcID, kCancelButtonWidgetID, [&] {
    InterfacePtr<IStringListControlData> list(Find(kQZUISwitchTenantDropDownWidgetID), IID_ISTRINGLISTCONTROLDATA);
    tenantsListed = list ? list->Length() : -1;
  });
  // The switch-tenant dialog lists the user's tenants when it opens: the
  // first request for them meets the expired session.
  CJobsUIUtils::ShowDialog(kQZUISwitchTenantDialogRsrcID, nullptr, PMString(), 0);

  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  const auto renewals = RecordsOf(kQZUIRenewLoginDialogRsrcID);
  ASSERT_EQ(renewals.size(), 1u);
  EXPECT_EQ(renewals[0].result, IDialog::kClosedOK);
  EXPECT_EQ(tenantShown, "Tenant A");
  EXPECT_EQ(userShown, "editor");
  EXPECT_TRUE(masked) << "the password is never shown";
  EXPECT_TRUE(RecordsOf(kQZUIMessageDialogRsrcID).empty()) << "a renewed session is no failure to report";
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 1u);
  EXPECT_EQ(CountRequests(kTenantSetPath), 1u) << "the same tenant selected again";
  EXPECT_EQ(CountRequests(kTenantListPath), 2u) << "the interrupted request made again";
  EXPECT_EQ(tenantsListed, 2) << "the repeated operation filled the dialog";
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), "11");
  EXPECT_FALSE(CQZUIRenewLoginDialogController::m_RenewDialogActive);
  for (const std::string& line : ModelLogLines()) EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
}

TEST_F(SessionRenewalTest, ASessionRefusedAgainAfterItsRenewalIsReportedNotRenewedInALoop) {
  LogInAsEditor();
  ExpireOnTenantList(-1);
  Queue(kQZUIRenewLoginDialogRsrcID, kOKButtonWidgetID,
        [] { ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword)); });
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
  Queue(kQZUISwitchTenantDialogRsrcID, kCancelButtonWidgetID);
  CJobsUIUtils::ShowDialog(kQZUISwitchTenantDialogRsrcID, nullptr, PMString(), 0);

  EXPECT_EQ(RecordsOf(kQZUIRenewLoginDialogRsrcID).size(), 1u);
  const auto messages = RecordsOf(kQZUIMessageDialogRsrcID);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(MessageOf(messages[0]), "Your session has expired.");
  EXPECT_EQ(CountRequests(kTenantListPath), 2u) << "the operation ran twice, no more";
  EXPECT_EQ(RecordsOf(kQZUISwitchTenantDialogRsrcID).size(), 1u);
}

// The same rule on the road of every menu action: refresh all, chosen from
// the menu while the server refuses the session after each renewal.
TEST_F(SessionRenewalTest, AMenuActionRefusedAgainAfterTheRenewalIsReportedNotRenewedInALoop) {
  LogInAsEditor();
  qzserver::Fault fault;
  fault.status = 412;
  fault.body = qzserver::EnvelopeXml(Envelope{false, "Your session has expired.", "", "", "", 412});
  fault.times = -1;
  server_->SetFault("/home/rest/job/forUser.xml", fault);
  Queue(kQZUIRenewLoginDialogRsrcID, kOKButtonWidgetID,
        [] { ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword)); });
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  component->DoAction(nullptr, kQZUIRefreshAllPanelsActionID, GSysPoint(), nullptr);

  EXPECT_EQ(RecordsOf(kQZUIRenewLoginDialogRsrcID).size(), 1u) << "the password is asked for once";
  const auto messages = RecordsOf(kQZUIMessageDialogRsrcID);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(MessageOf(messages[0]), "Your session has expired.");
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 1u);
}

TEST_F(SessionRenewalTest, RefusalsKeepTheDialogOpenOnThePasswordWhichIsNeverKept) {
  LogInAsEditor();
  // The tenant the session had is closed once the user logs in again. The
  // handler runs on a server thread, which only the reply orders after this
  // thread's change: it holds the flag itself, an atomic.
  const auto tenantClosed = std::make_shared<std::atomic<bool>>(false);
  server_->AddGet(kTenantSetPath, [tenantClosed](const Request&, Response& response) {
    if (tenantClosed->load())
      response.SetEnvelope(Envelope{false, "Tenant A is closed today.", "", "", "", 403});
    else
      response.SetEnvelope(Envelope{});
  });
  struct Attempt {
    const char* name;
    const char* password;
    bool closeTenant;
    const char* message;  // shown in a message dialog; "" none, and the dialog closes
    size_t loginRequests;
  };
  const Attempt attempts[] = {
      {"blank password", "   ", false, "Please enter your password.", 0},
      {"wrong password", "not-it", false, "*", 1},
      {"tenant refused", kPassword, true, "Tenant A is closed today.", 1},
      {"accepted", kPassword, false, "", 1},
  };
  std::vector<std::string> trace;
  Queue(kQZUIRenewLoginDialogRsrcID, kInvalidWidgetID, [&] {
    // A second expiry report while renewing opens nothing more.
    EXPECT_FALSE(QZUIUtils::HandleSessionExpired());
    for (const Attempt& a : attempts) {
      SCOPED_TRACE(a.name);
      tenantClosed->store(a.closeTenant);
      server_->ClearRequests();
      HostUIUser::ClearRecord();
      if (*a.message) Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
      ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, a.password));
      HostUIUser::PressOK();
      EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), a.loginRequests);
      const auto messages = RecordsOf(kQZUIMessageDialogRsrcID);
      if (!*a.message) {
        EXPECT_TRUE(messages.empty());
        continue;
      }
      ASSERT_EQ(messages.size(), 1u);
      if (std::string(a.message) != "*") {
        EXPECT_EQ(MessageOf(messages[0]), a.message);
      }
      EXPECT_NE(MessageOf(messages[0]), "") << "the server's reason is shown";
      EXPECT_EQ(Selected(), kQZUIRenewLoginPasswordWidgetID);
      if (a.loginRequests) {
        EXPECT_EQ(TextOf(kQZUIRenewLoginPasswordWidgetID), "") << "the box's copy is gone";
      }
    }
  });
  EXPECT_TRUE(QZUIUtils::HandleSessionExpired());
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_FALSE(CQZUIRenewLoginDialogController::m_RenewDialogActive);
}

TEST_F(SessionRenewalTest, DecliningTheRenewalEndsTheSession) {
  LogInAsEditor();
  ExpireOnTenantList(1);
  Queue(kQZUIRenewLoginDialogRsrcID, kCancelButtonWidgetID);
  Queue(kQZUISwitchTenantDialogRsrcID, kCancelButtonWidgetID);
  CJobsUIUtils::ShowDialog(kQZUISwitchTenantDialogRsrcID, nullptr, PMString(), 0);

  EXPECT_EQ(RecordsOf(kQZUIRenewLoginDialogRsrcID).at(0).result, IDialog::kClosedCancelled);
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 0u);
  EXPECT_EQ(CountRequests(kTenantListPath), 1u) << "nothing repeated";
  EXPECT_FALSE(CQZUIRenewLoginDialogController::m_RenewDialogActive);
}

TEST_F(SessionRenewalTest, ASingleSignOnUserIsToldAndGivenTheFullLogin) {
  LogInAsEditor();
  utils_->SetUsername("sso.editor");
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
  Queue(kQZUILoginDialogRsrcID, kCancelButtonWidgetID);
  EXPECT_FALSE(QZUIUtils::HandleSessionExpired());
  std::vector<int32> shown;
  for (const auto& record : HostUIUser::GetRecord()) shown.push_back(record.rsrcID);
  EXPECT_EQ(shown, (std::vector<int32>{kQZUIMessageDialogRsrcID, kQZUILoginDialogRsrcID}));
  EXPECT_EQ(HostUIUser::GetRecord()[0].title.GetUTF8String(), "Session expired");
  EXPECT_FALSE(utils_->IsLoggedIn());
}

// Two requests losing the server together (the message's dialog turns the
// loop, so a second may fail while the first is being told): one message, one
// log-out.
TEST_F(SessionRenewalTest, ASecondLostConnectionWhileTheMessageIsUpIsNotToldAgain) {
  const std::string gone = qzserver::EnvelopeXml(Envelope{false, "Could not connect.", "", "", "", 100});
  LogInAsEditor();
  HostUIUser::Reset();
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID,
        [&] { EXPECT_FALSE(QZUIUtils::HandleException(std::runtime_error(gone))); });
  EXPECT_FALSE(QZUIUtils::HandleException(std::runtime_error(gone)));
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(RecordsOf(kQZUIMessageDialogRsrcID).size(), 1u);
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  EXPECT_FALSE(utils_->IsLoggedIn());
}

// A refusal the server gave in JSON reaches the person in its own words,
// which the failure carries as data: its text is no XML reply to read a
// message from (nothing at all was shown).
TEST_F(SessionRenewalTest, AFailureToldInJSONShowsTheServersWords) {
  LogInAsEditor();
  HostUIUser::Reset();
  QuzaraException::Facts facts;
  facts.code = 403;
  facts.words = "The folder is closed for the night.";
  facts.httpStatus = 403;
  facts.serverRefused = true;
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
  EXPECT_FALSE(QZUIUtils::HandleException(QuzaraException(
      "{\"success\":false,\"message\":\"The folder is closed for the night.\",\"errCode\":403}", facts)));
  const auto told = RecordsOf(kQZUIMessageDialogRsrcID);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(MessageOf(told[0]), "The folder is closed for the night.");
  EXPECT_TRUE(utils_->IsLoggedIn());
}

// A check-in the lost server never got: the message says so and where the
// work is, before the log-out; the note goes with the failure it was made
// for.
TEST_F(SessionRenewalTest, ALostConnectionDuringACheckInSaysTheCheckInWasNotSent) {
  const std::string gone = qzserver::EnvelopeXml(Envelope{false, "Could not connect.", "", "", "", 100});
  LogInAsEditor();
  HostUIUser::Reset();
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
  {
    const QZUIUtils::UnsentWorkScope note(PMString("The check-in of Harbour Front was not sent."));
    EXPECT_FALSE(QZUIUtils::HandleException(std::runtime_error(gone)));
  }
  CmdUtils::ProcessScheduledCmds();
  const auto told = RecordsOf(kQZUIMessageDialogRsrcID);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(MessageOf(told[0]),
            "Could not connect.\\n\\nThe check-in of Harbour Front was not sent.\\n\\nYou have been logged out: "
            "your session cannot go on without the server. Log in again from the Quzara menu once the server can be "
            "reached; your panels come back as you left them.");
  EXPECT_FALSE(utils_->IsLoggedIn());
}

// A process's own report of work the server stopped (a check-out or a
// check-in running in the background, told from the command queue): when
// the server could not be reached its request ended the session in the
// model, and the report says the user was logged out too, and the log-out
// follows. Without it the window went on showing the session (the user and
// tenant in the status line, Refresh doing nothing, the menu offering Log
// In). A report while the session lives is shown as it is.
TEST_F(SessionRenewalTest, AProcessReportOfALostServerSaysTheSessionEndedAndLogsOut) {
  const std::string report = "The check-out stopped because the server could not be reached any more.";
  for (const bool serverLost : {false, true}) {
    SCOPED_TRACE(serverLost ? "the server lost" : "the server there");
    LogInAsEditor();
    QZUIUtils::ShowSessionLine();
    ASSERT_NE(HostUI::GetSessionLine().GetUTF8String(), "Not logged in");
    if (serverLost) {
      // The request a process makes of a server that is gone fails (the
      // process catches it and reports in its own words).
      server_->Stop();
      EXPECT_ANY_THROW(utils_->UpdateSessionInfo());
      ASSERT_FALSE(utils_->IsLoggedIn()) << "the request that lost the server ends the session";
    }
    HostUIUser::Reset();
    Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
    PMString text = PMString::Verbatim(report);
    utils_->ShowBackgroundMessage(text, PMString("0x1a4f00kQZMErrorOccurredDlgTitleKey"), kQZUIMessageDialogRsrcID);
    CmdUtils::ProcessScheduledCmds();
    const auto told = RecordsOf(kQZUIMessageDialogRsrcID);
    ASSERT_EQ(told.size(), 1u);
    if (serverLost) {
      EXPECT_EQ(MessageOf(told[0]),
                report + "\\n\\nYou have been logged out: your session cannot go on without the server. Log in again "
                         "from the Quzara menu once the server can be reached; your panels come back as you left them.");
      EXPECT_EQ(HostUI::ShownText(told[0].title).GetUTF8String(), "Logged Out")
          << "titled as every lost server's message, not as the process's";
      EXPECT_TRUE(utils_->GetTenantID().IsEmpty()) << "logged out";
      EXPECT_EQ(HostUI::GetSessionLine().GetUTF8String(), "Not logged in");
    } else {
      EXPECT_EQ(MessageOf(told[0]), report);
      EXPECT_TRUE(utils_->IsLoggedIn());
      EXPECT_NE(HostUI::GetSessionLine().GetUTF8String(), "Not logged in");
    }
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  }
}

}  // namespace

namespace {

// What a handler's failure means for the user, told over an open job dialog
// (the switch-tenant dialog) that the close request reaches.
TEST_F(SessionRenewalTest, FailuresAreToldOnceAndCloseTheJobDialogsUnlessTheSessionWasRenewed) {
  const auto errorReply = [](int code, const char* message) {
    return qzserver::EnvelopeXml(Envelope{false, message, "", "", "", code});
  };
  const struct {
    const char* name;
    std::string text;
    WidgetID renewAnswer;  // the renew-login dialog's answer; 0: none opens
    bool renewed;
    const char* message;   // "": no message dialog
    bool stillLoggedIn;
  } cases[] = {
      {"not XML", "", 0, false, "", true},
      {"a refusal", errorReply(500, "Job 7 is locked."), 0, false, "Job 7 is locked.", true},
      // The session ends with it: said in the same message (the record
      // shows its line breaks as "\n").
      {"server gone", errorReply(100, "Could not connect."), 0, false,
       "Could not connect.\\n\\nYou have been logged out: your session cannot go on without the server. Log in "
       "again from the Quzara menu once the server can be reached; your panels come back as you left them.",
       false},
      {"expired, renewed", errorReply(412, "Expired."), kOKButtonWidgetID, true, "", true},
      {"expired, declined", errorReply(412, "Expired."), kCancelButtonWidgetID, false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogInAsEditor();
    HostUIUser::Reset();
    bool renewed = !c.renewed, closedByRequest = false;
    Queue(kQZUISwitchTenantDialogRsrcID, kInvalidWidgetID, [&] {
      if (c.renewAnswer)
        Queue(kQZUIRenewLoginDialogRsrcID, c.renewAnswer, [&] {
          if (c.renewAnswer == kOKButtonWidgetID) {
            ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword));
          }
        });
      if (*c.message) Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
      renewed = QZUIUtils::HandleException(std::runtime_error(c.text));
      CmdUtils::ProcessScheduledCmds();
      closedByRequest = !(FrontPanel() && FrontPanel()->GetWidgetID() == kQZUISwitchTenantDialogRsrcID);
      // Not closed by the request: the user closes it.
      if (!closedByRequest) HostUIUser::PressCancel();
    });
    CJobsUIUtils::ShowDialog(kQZUISwitchTenantDialogRsrcID, nullptr, PMString(), 0);
    EXPECT_EQ(renewed, c.renewed);
    EXPECT_EQ(closedByRequest, !c.renewed) << "the job dialogs close unless the session was renewed";
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
    const auto messages = RecordsOf(kQZUIMessageDialogRsrcID);
    if (*c.message) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(MessageOf(messages[0]), c.message) << "the server's words, as they stand";
    } else {
      EXPECT_TRUE(messages.empty());
    }
    const auto dialog = RecordsOf(kQZUISwitchTenantDialogRsrcID).at(0);
    EXPECT_EQ(dialog.result, IDialog::kClosedCancelled);
    EXPECT_EQ(bool(utils_->IsLoggedIn()), c.stillLoggedIn);
  }
}

}  // namespace

namespace {

TEST_F(SessionRenewalTest, LogoutStoresThePanelsFirstAndStopsWhenTheyCannotBeStored) {
  LogInAsEditor();
  EXPECT_TRUE(QZUIUtils::Logout());
  EXPECT_FALSE(utils_->IsLoggedIn());
  std::vector<std::string> order;
  for (const auto& request : server_->Requests())
    if (request.path == "/home/rest/clientPreference/save.xml" || request.path == "/home/logout")
      order.push_back(request.path == "/home/logout" ? request.path : request.FormValue("preferenceName"));
  // The open panels recorded (stored at once), then the logout itself. The
  // workspace holds no panel's dock, as the server holds none: nothing of it
  // changed, nothing of it is sent.
  EXPECT_EQ(order, (std::vector<std::string>{"IDPIClientPreference", "/home/logout"}));
  size_t cleanups = 0;
  for (const std::string& line : ModelLogLines()) cleanups += line.find("Cleanup on logout!") != std::string::npos;
  EXPECT_EQ(cleanups, 1u);

  // The panels' layout cannot be stored: the user is told, and the session
  // stays, so nothing of the layout is lost.
  LogInAsEditor();
  qzserver::Fault refused;
  refused.status = 500;
  refused.body = qzserver::EnvelopeXml(Envelope{false, "The preferences store is full.", "", "", "", 500});
  server_->SetFault("/home/rest/clientPreference/save.xml", refused);
  Queue(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
  EXPECT_FALSE(QZUIUtils::Logout());
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_EQ(CountRequests("/home/logout"), 0u);
  const auto messages = RecordsOf(kQZUIMessageDialogRsrcID);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(MessageOf(messages[0]), "The preferences store is full.");
}

}  // namespace

namespace {

TEST_F(SessionRenewalTest, ThePasswordAndReturnAloneRenewTheSession) {
  LogInAsEditor();
  Queue(kQZUIRenewLoginDialogRsrcID, kInvalidWidgetID, [&] {
    ASSERT_TRUE(HostUIUser::TypeKeys(kQZUIRenewLoginPasswordWidgetID, PMString(kPassword)));
    HostUIUser::PressKey(kQZUIRenewLoginPasswordWidgetID, kVirtualReturnKey);
  });
  EXPECT_TRUE(QZUIUtils::HandleSessionExpired());
  EXPECT_EQ(RecordsOf(kQZUIRenewLoginDialogRsrcID).at(0).result, IDialog::kClosedOK);
  EXPECT_TRUE(utils_->IsLoggedIn());
}

}  // namespace

namespace {

TEST_F(SessionRenewalTest, TheLogInPromptLogsInOrAnswersNotLoggedIn) {
  LogInAsEditor();
  const struct {
    const char* name;
    WidgetID pressed;  // on the prompt
    bool logsIn;       // the user logs in as "demo" in the login dialog
    int16 answer;
  } cases[] = {
      {"declined", kCancelButtonWidgetID, false, 1},
      {"logged in", kQZUILogInPromptButtonWidgetID, true, 4},
      {"login dialog cancelled", kQZUILogInPromptButtonWidgetID, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    utils_->SetSessionID(PMString());
    Queue(kQZUILogInPromptDialogRsrcID, kInvalidWidgetID, [&] { ASSERT_TRUE(HostUIUser::Press(c.pressed)); });
    const bool loginDialog = c.pressed == kQZUILogInPromptButtonWidgetID;
    if (loginDialog)
      Queue(kQZUILoginDialogRsrcID, c.logsIn ? kInvalidWidgetID : kCancelButtonWidgetID, [&] {
        if (!c.logsIn) return;
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString("demo")));
        ASSERT_TRUE(HostUIUser::PressOK());
        // Logged in, the user reads the server's system messages.
        Queue(kQZUISystemMessagesDialogRsrcID, kOKButtonWidgetID);
        ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, "demo"));
        ASSERT_TRUE(HostUIUser::PressOK());
      });
    EXPECT_EQ(QZUIUtils::PromptAndLogInUser(), c.answer);
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
    EXPECT_EQ(RecordsOf(kQZUILoginDialogRsrcID).size(), loginDialog ? 1u : 0u);
    EXPECT_EQ(bool(utils_->IsLoggedIn()), c.answer == 4);
  }
}

}  // namespace

namespace {

TEST_F(SessionRenewalTest, ATenantSwitchStoresThePanelsBeforeAndLoadsTheNewTenantsPreferencesAfter) {
  LogInAsEditor();
  QZUIUtils::PreSwitchTenantProcess();
  // The open panels; the workspace, which holds no panel's dock as the
  // server holds none, is not sent: it did not change.
  EXPECT_EQ(CountRequests("/home/rest/clientPreference/save.xml"), 1u) << "the open panels";
  ASSERT_TRUE(utils_->SwitchTenant("22"));
  server_->ClearRequests();
  Queue(kQZUISystemMessagesDialogRsrcID, kOKButtonWidgetID);
  QZUIUtils::PostSwitchTenantProcess();
  EXPECT_GE(CountRequests("/home/rest/clientPreference/get.xml"), 1u) << "the new tenant's preferences";
  EXPECT_EQ(CountRequests(qzserver::StandInServer::kLoginPath), 0u) << "no login of its own";
  size_t reports = 0;
  for (const std::string& line : ModelLogLines()) reports += line.find("LogQZVersionInfo") != std::string::npos;
  EXPECT_EQ(reports, 1u);
}

}  // namespace

}  // namespace session_renewal_test
