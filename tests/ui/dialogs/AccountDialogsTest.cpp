// The account dialogs against the stand-in server: switching tenants,
// changing the password, mailing a problem report, and the preferences
// panel's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CJobsUIUtils.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "SelectableDialogs.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "ITextControlData.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIPasswordRule.h"
#include "HostUI.h"
#include "QZUISendLogMail.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace account_dialogs_test {

namespace {
using qzuitest::Find;
using qzuitest::FrontPanel;
using qzuitest::MessageOf;
using qzuitest::TextOf;


using qzserver::Envelope;
using qzserver::Request;
using qzserver::Response;

// Fixture for the account dialogs. SetUp starts no server: a test calls LogInAsEditor when it
// needs one, scripts the person's part through Run, then reads what happened from the host's
// records, the server's requests and the model's log. Those records pile up until they are reset,
// so a test that opens the same dialog again clears them in between.
class AccountDialogsTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    HostAlerts::Reset();
  }
  void TearDown() override { HostUIUser::Reset(); }

  // Reads the file afresh on every call, so a test can compare the log before and after a step.
  std::vector<std::string> ModelLogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }

  // "editor" logged in to "Tenant A", with the password kept as the login
  // dialog keeps it.
  void LogInAsEditor(const std::function<void(qzserver::StandInServer&)>& install = nullptr) {
    // A fresh server for each call, so what one table case changes on it, such as the password, is
    // not there for the next. The install hook runs before Start: its data and handlers are in
    // place when the login's first request comes in.
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    if (install) install(*server_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    // A fatal assertion leaves just the function it stands in; the macro makes this one return as
    // well when the login helper fails.
    ASSERT_NO_FATAL_FAILURE(LogInAsEditorToTenantA());
    // The login's own requests are dropped here, so a login request that a test counts later was
    // caused by the step under test.
    server_->ClearRequests();
  }

  // The turn has to be queued before ShowDialog, because its actions run while the dialog is up.
  // Callers can therefore capture locals by reference and read them as soon as Run returns. Tests
  // pass kInvalidWidgetID as the end when something in their actions closes the dialog, such as an
  // accepted OK or a close message.
  void Run(int32 rsrcID, std::function<void()> actions, WidgetID end) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.actions = std::move(actions);
    turn.end = end;
    HostUIUser::QueueTurn(turn);
    CJobsUIUtils::ShowDialog(rsrcID, nullptr, PMString(), 0);
  }

  // Copies the records made since the last HostUIUser::Reset, oldest first, so indexes follow the
  // order in which the dialogs were shown.
  std::vector<HostUIUser::DialogRecord> RecordsOf(int32 rsrcID) const {
    std::vector<HostUIUser::DialogRecord> found;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == rsrcID) found.push_back(record);
    return found;
  }

  // Matches the path exactly and covers the requests since the last ClearRequests. The result
  // keeps its size and contents when more requests arrive.
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& r : server_->Requests())
      if (r.path == path) found.push_back(r);
    return found;
  }
};

// --- switch tenant ---

TEST_F(AccountDialogsTest, SwitchTenantBroadcastsFirstThenSwitchesToTheChosenRow) {
  LogInAsEditor();
  qztest::BroadcastRecorder recorder;
  // Broadcasts left over from the login are delivered and thrown away, so that the later Take
  // holds those of the switch.
  recorder.Drain();
  recorder.Take();
  std::string current;
  bool okAfterChoice = false;
  Run(kQZUISwitchTenantDialogRsrcID, [&] {
    current = TextOf(kQZUISwitchTenantCurrentWidgetID);
    // An assertion that fails in here leaves the lambda, not the test. okAfterChoice then keeps
    // its false and the check after Run fails too.
    ASSERT_TRUE(HostUIUser::Choose(kQZUISwitchTenantDropDownWidgetID, PMString::Verbatim("Tenant B & Co")));
    okAfterChoice = Find(kOKButtonWidgetID)->IsEnabled();
  }, kOKButtonWidgetID);
  EXPECT_EQ(current, "Tenant A");
  EXPECT_TRUE(okAfterChoice);
  EXPECT_EQ(RecordsOf(kQZUISwitchTenantDialogRsrcID).at(0).result, IDialog::kClosedOK);
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), "22");
  utils_->UpdateSessionInfo();
  EXPECT_EQ(qztest::U8(utils_->GetTenantName()), "Tenant B & Co");
  EXPECT_EQ(RequestsTo(qzserver::StandInServer::kLoginPath).size(), 1u) << "a full switch: a new login";
  recorder.Drain();
  const auto delivered = recorder.Take();
  ASSERT_FALSE(delivered.empty());
  size_t switched = 0;
  // The comparison adds 1 for a match and 0 otherwise; exactly one message is wanted, so a doubled
  // broadcast fails as much as a lost one.
  for (const auto& d : delivered) switched += d.messageID == kQZMTenantSwitchedMsg;
  EXPECT_EQ(switched, 1u);
  EXPECT_TRUE(HostAlerts::GetRecord().empty());

  // The tenant the session is in, chosen again: a full switch all the same.
  server_->ClearRequests();
  HostUIUser::Reset();
  Run(kQZUISwitchTenantDialogRsrcID,
      [&] { ASSERT_TRUE(HostUIUser::Choose(kQZUISwitchTenantDropDownWidgetID, PMString::Verbatim("Tenant B & Co"))); },
      kOKButtonWidgetID);
  // The tenant ID was 22 before this second switch and proves nothing by itself; the logout and
  // the new login show that the switch was really made.
  EXPECT_EQ(RequestsTo("/home/logout").size(), 1u);
  EXPECT_EQ(RequestsTo(qzserver::StandInServer::kLoginPath).size(), 1u);
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), "22");
  EXPECT_TRUE(utils_->IsLoggedIn());
}

// The dialog opens on the tenant the person would switch to: the first of
// the user's tenants that is not the current one, OK ready; Return alone
// switches. With no other tenant nothing is offered and OK stays greyed.
TEST_F(AccountDialogsTest, SwitchTenantOpensOnTheFirstOtherTenantWithOKReady) {
  // The offer goes by the order of the list, not by what follows the current tenant: with 11, 22
  // and 33 and the session in 22, it is Tenant A (11) and not Tenant C (33).
  const struct {
    const char* name;
    std::vector<qzserver::TenantRecord> tenants;  // the editor's, on the server
    const char* currentID;
    const char* offered;  // "" for none
  } cases[] = {
      {"in the first of two", {{"Tenant A", "11"}, {"Tenant B & Co", "22"}}, "11", "Tenant B & Co"},
      {"in the second of two", {{"Tenant A", "11"}, {"Tenant B & Co", "22"}}, "22", "Tenant A"},
      {"in the first of three", {{"Tenant A", "11"}, {"Tenant B & Co", "22"}, {"Tenant C", "33"}}, "11",
       "Tenant B & Co"},
      {"in the middle of three", {{"Tenant A", "11"}, {"Tenant B & Co", "22"}, {"Tenant C", "33"}}, "22", "Tenant A"},
      {"in the only one", {{"Tenant A", "11"}}, "11", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Changes the editor's tenants before the server starts, so the login already sees the list of
    // this case.
    LogInAsEditor([&](qzserver::StandInServer& server) {
      for (qzserver::UserRecord& user : server.Data().users)
        if (user.userName == "editor") user.tenants = c.tenants;
    });
    // The login ends in Tenant A, so the cases that start in 22 have to be moved there before the
    // dialog opens.
    ASSERT_TRUE(utils_->SetTenant(PMString::Verbatim(c.currentID)));
    HostUIUser::Reset();
    // Both start values are wrong on purpose, so a dialog that never opens fails the case. Where
    // "Tenant A" is expected, ok starts false but must be true; where nothing is offered, it
    // starts true but must be false.
    std::string offered = "(the dialog did not open)";
    bool ok = !*c.offered;
    Run(kQZUISwitchTenantDialogRsrcID, [&] {
      offered = QZUIUtils::GetDDSelectedName(Find(kQZUISwitchTenantDropDownWidgetID)).GetUTF8String();
      ok = Find(kOKButtonWidgetID)->IsEnabled();
    }, kCancelButtonWidgetID);
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(ok, *c.offered != 0) << "OK is ready exactly when a tenant is offered";
    EXPECT_EQ(qztest::U8(utils_->GetTenantID()), c.currentID) << "a cancelled dialog switches nothing";
  }
}

TEST_F(AccountDialogsTest, AFailedSwitchDropsTheSessionAndAsksForALogin) {
  // Refuses tenant 22 and answers the others with a default envelope, so a request for Tenant A
  // made during the login is not turned down.
  LogInAsEditor([](qzserver::StandInServer& server) {
    server.AddGet("/home/tenant/rest/set.xml", [](const Request& request, Response& response) {
      if (request.Param("tenantID") == "22")
        response.SetEnvelope(Envelope{false, "Tenant B is closed today.", "", "", "", 403});
      else
        response.SetEnvelope(Envelope{});
    });
  });
  qztest::BroadcastRecorder recorder;
  recorder.Drain();
  recorder.Take();
  // Counts entries in the log rather than requests to the server; the difference between two calls
  // is the number of logins asked for in between.
  const auto loginsAsked = [this] {
    size_t count = 0;
    // The model's own entry: with the UI plug-in's facade there, the UI's
    // login logs its own "ProcessLogin" entry as well.
    for (const std::string& line : ModelLogLines()) count += line.find("QZUtils - ProcessLogin") != std::string::npos;
    return count;
  };
  const size_t loginsBefore = loginsAsked();
  // Chosen by index: row 1 is tenant 22, as the alert below shows, since the handler gives that
  // text for no other tenant.
  Run(kQZUISwitchTenantDialogRsrcID,
      [&] { ASSERT_TRUE(HostUIUser::Choose(kQZUISwitchTenantDropDownWidgetID, 1)); }, kOKButtonWidgetID);
  EXPECT_EQ(loginsAsked(), loginsBefore) << "the login is deferred";
  EXPECT_FALSE(utils_->IsLoggedIn());
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(qztest::U8(alerts[0].message), "Tenant B is closed today.");
  // Draining delivers the broadcasts and also lets the deferred login run. The check that no login
  // was asked for yet must therefore stand before this line, and the one for the extra login after
  // it.
  recorder.Drain();
  std::vector<int32> ids;
  for (const auto& d : recorder.Take()) ids.push_back(d.messageID);
  EXPECT_NE(std::find(ids.begin(), ids.end(), kQZMTenantSwitchedMsg), ids.end())
      << "the panels hear of the switch even though it failed";
  EXPECT_EQ(loginsAsked(), loginsBefore + 1) << "the deferred login ran from the command queue";
}

TEST_F(AccountDialogsTest, TheCloseRequestClosesTheSwitchTenantDialogAsCancelled) {
  LogInAsEditor();
  Run(kQZUISwitchTenantDialogRsrcID, [&] {
    // The message is sent through the workspace's subject while the dialog is up. The scripted
    // person presses nothing, so the message alone has to close it.
    InterfacePtr<ISubject> subject(qztest::WorkspaceData<ISubject>(IID_ISUBJECT));
    ASSERT_TRUE(subject);
    subject->Change(ClassID(0x1AA125), kQZUICloseDialogMsg, nullptr);
  }, kInvalidWidgetID);
  ASSERT_EQ(RecordsOf(kQZUISwitchTenantDialogRsrcID).size(), 1u);
  EXPECT_EQ(RecordsOf(kQZUISwitchTenantDialogRsrcID)[0].result, IDialog::kClosedCancelled);
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), "11");
}

// --- change password ---

TEST(PasswordRuleTest, ANewPasswordNeedsFiveCharactersOfEachKind) {
  // The failing passwords each break one part of the rule. "Ab1!x" is the shortest that passes,
  // with five characters. " Ab1! " passes with six only because its blanks count; without them
  // "Ab1!" has four and fails.
  const struct {
    const char* password;
    bool passes;
  } cases[] = {
      {"Abc1!x", true},  {"Ab1!x", true},   {"Ab1!", false},  // four characters: too short
      {"abc1!x", false},                                       // no upper-case letter
      {"ABC1!X", false},                                       // no lower-case letter
      {"Abcd!x", false},                                       // no digit
      {"Abc12x", false},                                       // no punctuation
      {" Ab1! ", true},                                        // blanks count as typed
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(QZUIMeetsPasswordRule(PMString::Verbatim(c.password)), c.passes) << c.password;
}

TEST_F(AccountDialogsTest, ChangePasswordChecksEachBoxInTurnThenShowsTheServersAnswer) {
  LogInAsEditor();
  std::vector<WidgetID> refusals;
  // The first three attempts are refused and leave the dialog open for the next; the fourth is
  // accepted and closes it, so no closing button is named for the turn.
  Run(kQZUIChangePasswordDialogRsrcID, [&] {
    const struct {
      const char* current;
      const char* fresh;
      const char* confirmation;
    } attempts[] = {
        {"editor-pass1", "New-Pass2", "New-Pass2"},  // the current one differs in case
        {"editor-Pass1", "newpass2!", "newpass2!"},  // breaks the rule
        {"editor-Pass1", "New-Pass2", "new-Pass2"},  // the confirmation differs in case
        {"editor-Pass1", "New-Pass2", "New-Pass2"},
    };
    // Each refused attempt is wrong in one box and right in the boxes checked before it, so the
    // list of refusals also shows the order of the checks: current, new, confirmation.
    for (const auto& a : attempts) {
      HostUIUser::SetText(kQZUICurrentPasswordWidgetID, PMString::Verbatim(a.current));
      HostUIUser::SetText(kQZUINewPasswordWidgetID, PMString::Verbatim(a.fresh));
      HostUIUser::SetText(kQZUIConfirmPasswordWidgetID, PMString::Verbatim(a.confirmation));
      HostUIUser::PressOK();
    }
  }, kInvalidWidgetID);
  const auto dialog = RecordsOf(kQZUIChangePasswordDialogRsrcID);
  ASSERT_EQ(dialog.size(), 1u);
  EXPECT_EQ(dialog[0].refusals,
            (std::vector<WidgetID>{kQZUICurrentPasswordWidgetID, kQZUINewPasswordWidgetID, kQZUIConfirmPasswordWidgetID}));
  EXPECT_EQ(dialog[0].result, IDialog::kClosedOK);
  const auto messages = RecordsOf(kQZUIMessageDialogRsrcID);
  // One message for each of the three refusals, then the server's answer as the fourth.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(MessageOf(messages[0]), "The current password is not correct.");
  EXPECT_EQ(MessageOf(messages[3]), "Password changed.") << "the server's own words";
  EXPECT_EQ(qztest::U8(messages[3].title), "Change password");
  EXPECT_EQ(RequestsTo("/home/rest/password/change.xml").size(), 1u) << "refused attempts send nothing";
  // The password kept on this side must follow the change, or the session would go on with the old
  // one.
  EXPECT_TRUE(utils_->IsValidPassword("New-Pass2"));
  for (const std::string& line : ModelLogLines()) {
    EXPECT_EQ(line.find("New-Pass2"), std::string::npos) << line;
    EXPECT_EQ(line.find("editor-Pass1"), std::string::npos) << line;
  }
}

// A password change whose answer is lost: the server is asked, by a sign-in
// of its own, which password holds, and the person is told that one, never
// only the transport's words; one that never reached the server is told as
// not changed. Each is sent once.
TEST_F(AccountDialogsTest, APasswordChangeWhoseAnswerIsLostIsToldAsTheServerHoldsIt) {
  // The server carries out the change, then sends an error page in place of its answer. Both
  // faults last for one request: a second try would get a normal answer and be given away by the
  // sent count.
  qzserver::Fault actedThenPage = qzserver::HtmlErrorFault(502);
  actedThenPage.acted = true;
  actedThenPage.times = 1;
  qzserver::Fault cut;
  cut.closeConnection = true;
  cut.times = 1;
  const struct {
    const char* name;
    const qzserver::Fault* fault;  // null: the server is gone before the request
    const char* told;
    size_t sent;
  } cases[] = {
      {"changed, a gateway's page in its answer's place", &actedThenPage, "Your password was changed.", 1},
      {"cut on the way, before the server changed it", &cut, "Your password was not changed", 1},
      {"the server gone before it", nullptr, "Your password was not changed", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case: the first case really changes the password, and "editor-Pass1"
    // must hold again for the next.
    LogInAsEditor();
    HostUIUser::Reset();
    // The fault or the stop comes after the login, which needs a working server.
    if (c.fault) server_->SetFault("/home/rest/password/change.xml", *c.fault);
    if (!c.fault) server_->Stop();
    Run(kQZUIChangePasswordDialogRsrcID, [&] {
      HostUIUser::SetText(kQZUICurrentPasswordWidgetID, PMString::Verbatim("editor-Pass1"));
      HostUIUser::SetText(kQZUINewPasswordWidgetID, PMString::Verbatim("New-Pass2"));
      HostUIUser::SetText(kQZUIConfirmPasswordWidgetID, PMString::Verbatim("New-Pass2"));
      HostUIUser::PressOK();
    }, kInvalidWidgetID);
    // The server comes back only once the dialog is done. In the last case neither the change nor
    // a sign-in to ask about it could reach it, and the person must still be told that nothing
    // changed.
    if (!c.fault) server_->Start();
    server_->ClearFaults();
    // The messages are joined, so the expected words may stand in whichever one carries them. "was
    // changed" and "was not changed" do not contain each other, so one outcome cannot pass for the
    // other.
    std::string told;
    for (const auto& message : RecordsOf(kQZUIMessageDialogRsrcID)) told += MessageOf(message) + "\n";
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_EQ(RequestsTo("/home/rest/password/change.xml").size(), c.sent);
  }
}

// --- send log ---

std::string PercentDecode(const std::string& text) {
  // Turns "%26" into "&" byte by byte, so UTF-8 text comes out whole. A percent sign with fewer
  // than two characters after it is copied as it is, and so is a plus sign. The two characters
  // after a percent sign are expected to be hex digits; stoi throws when they do not start a
  // number.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST_F(AccountDialogsTest, TheProblemReportIsOneMailWhoseTextCannotAddHeadersOrCarrySecrets) {
  LogInAsEditor();
  // A log longer than the report carries, whose end holds secrets.
  const std::filesystem::path log = qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  // Pending lines are written out first, so they do not land in the file once the test has put its
  // own text there.
  FlushModelLog();
  std::string text;
  while (text.size() < 600000) text += "INFO - CQZJobsModel - ListJobs : a line of the log's routine work\r\n";
  // The secrets stand in the last lines, inside the part of the log that the mail carries. Cutting
  // the log cannot remove them; they have to be masked.
  text += "\r\nDEBUG - request j_password=hunter2&j_username=editor\r\nCookie: QUZARA_SESSION=abc123; Tenant=11\r\n"
          "last line\r\n";
  qztest::WriteFile(log, text);
  Run(kQZUISendLogDialogRsrcID, [&] {
    // The text holds what has a meaning in a mailto address: ampersands, a "cc=" field, a line
    // break and a percent sign. Each must arrive in the body as plain text.
    ASSERT_TRUE(HostUIUser::SetText(kQZUIProblemDescriptionWidgetID,
                                    PMString::Verbatim("It fails & breaks&cc=evil@example.com\nsecond line 100%")));
  }, kOKButtonWidgetID);
  const std::vector<std::string> urls = HostDesktop::OpenedURLs();
  ASSERT_EQ(urls.size(), 1u);
  const std::string& url = urls[0];
  EXPECT_EQ(url.rfind("mailto:support@quzara.com?subject=", 0), 0u) << url.substr(0, 80);
  // The person is told what became of the report and where the whole log is.
  EXPECT_EQ(HostUI::GetStatusMessage().GetUTF8String(),
            "Your report is in a new message to support@quzara.com in your mail program: send it from there. "
            "The whole log is in " + utils_->GetQuzaraLogFilePath().GetUTF8String() + ".");
  // Exactly two header values: nothing the user typed made a third.
  size_t ampersands = 0;
  // The one ampersand allowed is the one before "body=". The description brings two of its own and
  // the masked request line another, so any left unencoded would raise the count.
  for (char c : url) ampersands += c == '&';
  EXPECT_EQ(ampersands, 1u);
  EXPECT_EQ(url.find("cc="), std::string::npos);
  const size_t bodyAt = url.find("&body=");
  ASSERT_NE(bodyAt, std::string::npos);
  // The address is split before it is decoded; the other way round, an ampersand from the text
  // would look like a separator. The 8 and the 6 are the lengths of "subject=" and "&body=".
  const std::string subject = PercentDecode(url.substr(url.find("subject=") + 8, bodyAt - url.find("subject=") - 8));
  const std::string body = PercentDecode(url.substr(bodyAt + 6));
  EXPECT_EQ(subject.rfind("Quzara log file from editor on ", 0), 0u) << subject;
  EXPECT_EQ(subject.find('\n'), std::string::npos) << "one line";
  EXPECT_NE(body.find("User: editor\nTenant: Tenant A\n\nOS: "), std::string::npos) << body.substr(0, 300);
  EXPECT_NE(body.find("Problem Description: It fails & breaks&cc=evil@example.com\nsecond line 100%\n\n"),
            std::string::npos);
  EXPECT_NE(body.find("last line"), std::string::npos);
  EXPECT_EQ(body.find("hunter2"), std::string::npos);
  EXPECT_EQ(body.find("abc123"), std::string::npos);
  EXPECT_NE(body.find("j_password=***&j_username=editor"), std::string::npos);
  // The marker is 18 characters long, 16 of text and two line breaks, so tailAt is the first byte
  // after the description.
  const size_t tailAt = body.find("second line 100%\n\n") + 18;
  EXPECT_LE(body.size() - tailAt, static_cast<size_t>(QZUISendLogMail::kLogTailBytes)) << "a bounded tail";
  // The lower bound shows that a large piece of the log is really sent, which the upper bound
  // alone would not: an empty tail would meet it.
  EXPECT_GT(body.size() - tailAt, 400000u);
}

TEST(SendLogMailTest, SecretsAreMaskedWhereverALineNamesThem) {
  // How far a mask reaches depends on the name before it. "shot=ab12-cd&user=erin" loses its value
  // up to the ampersand, the sessionID value ends at the blank, and a cookie line loses everything
  // after the colon, its path included.
  const struct {
    const char* line;
    const char* masked;
  } cases[] = {
      {"strParams : j_password=pw&x=1", "strParams : j_password=***&x=1"},
      {"Set-Cookie: QUZARA_SESSION=abc; Path=/home", "Set-Cookie: ***"},
      {"shot=ab12-cd&user=erin", "shot=***&user=erin"},
      {"<password>pw</password>", "<password>pw</password>"},
      {"sessionID : 1234 rest", "sessionID : *** rest"},
      {"StrUrl : https://h/p?forToken=t1&tenantName=A", "StrUrl : https://h/p?forToken=***&tenantName=A"},
      {"nothing secret here", "nothing secret here"},
  };
  for (const auto& c : cases) EXPECT_EQ(QZUISendLogMail::RemoveSecrets(c.line), c.masked) << c.line;
  // A cut tail starts at a whole line: the piece before it may hold half a
  // secret's name or a broken character.
  EXPECT_EQ(QZUISendLogMail::PrepareLogTail("ssword=pw\nnext\n", true), "next\n");
  // With false the text is the whole log, not a cut piece, so its first line is kept.
  EXPECT_EQ(QZUISendLogMail::PrepareLogTail("whole\n", false), "whole\n");
}

// --- preferences panel ---

class PreferencesPanelTest : public AccountDialogsTest {
 protected:
  // The panel in the host's preferences dialog, its button pressed by the
  // scripted user; kFalse when the panel was not there to press.
  bool PressButton(WidgetID id, std::function<void()> after = nullptr) {
    // Stays false when the turn never runs or the press is refused. The dialog is then left by
    // Cancel, so what a test sees afterwards is the work of the button itself and not of an OK.
    bool pressed = false;
    HostUIUser::QueueTurn({HostSelectableDialogs::kPreferencesDialogRsrcID,
                           [&] {
                             pressed = HostUIUser::Press(id);
                             if (after) after();
                           },
                           kCancelButtonWidgetID});
    HostSelectableDialogs::ShowPreferences(kQZUIPrefPanelRsrcID);
    return pressed;
  }
};

TEST_F(PreferencesPanelTest, TheProfilePageGetsHttpsOnlyWhenTheAddressNamesNoScheme) {
  const struct {
    const char* server;
    const char* page;
  } cases[] = {
      {"myhttpserver.example", "https://myhttpserver.example/home/sign-in/?clientType=user_profile#profile"},
      {"http://quzara.example", "http://quzara.example/home/sign-in/?clientType=user_profile#profile"},
      {"https://quzara.example", "https://quzara.example/home/sign-in/?clientType=user_profile#profile"},
      {"HTTPS://quzara.example", "HTTPS://quzara.example/home/sign-in/?clientType=user_profile#profile"},
  };
  // The button needs a session: it opens the user's own profile.
  LogInAsEditor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    HostDesktop::Reset();
    prefs_->SetServerURL(PMString::Verbatim(c.server));
    ASSERT_TRUE(PressButton(kQZUIPrefUserProfileButtonWidgetID));
    EXPECT_EQ(HostDesktop::OpenedURLs(), std::vector<std::string>{c.page});
  }
  EXPECT_EQ(QZUIUtils::BuildServerPageURL("myhttpserver.example", "/home/sign-in/#resetPassword").GetUTF8String(),
            "https://myhttpserver.example/home/sign-in/#resetPassword");
}

TEST_F(PreferencesPanelTest, ResettingTheServerWaitsForTheSessionToEnd) {
  LogInAsEditor();
  const std::string server = server_->BaseURL();
  // The panel offers the button only logged out.
  EXPECT_FALSE(PressButton(kQZUIPrefResetServerButtonWidgetID));
  EXPECT_EQ(qztest::U8(utils_->GetBaseURL()), server) << "the live session keeps its server";
  EXPECT_TRUE(RecordsOf(kQZUIMessageDialogRsrcID).empty());
  EXPECT_TRUE(utils_->IsLoggedIn());

  utils_->Logout();
  // Set so that an empty region afterwards shows that the reset cleared it together with the
  // address.
  prefs_->SetRegionName("eu");
  ASSERT_TRUE(PressButton(kQZUIPrefResetServerButtonWidgetID));
  EXPECT_EQ(qztest::U8(utils_->GetBaseURL()), "");
  EXPECT_EQ(qztest::U8(utils_->GetRegionName()), "");
  EXPECT_TRUE(RecordsOf(kQZUIMessageDialogRsrcID).empty()) << "no question asked";
}

// Reset preferences sets back what is kept with the account: logged out
// there is none of it on the panel, so the button is not offered, and a
// session that ends while the panel is open resets nothing either. Logged in,
// it asks first.
TEST_F(PreferencesPanelTest, ResetPreferencesIsOfferedOnlyLoggedInAndAsksFirst) {
  // 2 is not the value a reset gives, which is 0, so a reset that should not have happened would
  // show.
  utils_->SetHandleLayoutClosingPreference(2);
  EXPECT_FALSE(PressButton(kQZUIPrefResetPrefsButtonWidgetID)) << "offered logged out";
  EXPECT_TRUE(RecordsOf(kQZUIConfirmationDialogRsrcID).empty());
  EXPECT_EQ(utils_->GetHandleLayoutClosingPreference(), 2);

  LogInAsEditor();
  const struct {
    WidgetID answer;
    int32 closingAfter;
  } cases[] = {{kCancelButtonWidgetID, 2}, {kOKButtonWidgetID, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    utils_->SetHandleLayoutClosingPreference(2);
    HostUIUser::Reset();
    // The confirmation opens during the press, while the preferences turn is still going on. Both
    // turns are therefore queued beforehand, in the order in which their dialogs appear.
    HostUIUser::QueueTurn({HostSelectableDialogs::kPreferencesDialogRsrcID,
                           [] { HostUIUser::Press(kQZUIPrefResetPrefsButtonWidgetID); }, kCancelButtonWidgetID});
    HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, c.answer});
    HostSelectableDialogs::ShowPreferences(kQZUIPrefPanelRsrcID);
    ASSERT_EQ(RecordsOf(kQZUIConfirmationDialogRsrcID).size(), 1u);
    EXPECT_EQ(utils_->GetHandleLayoutClosingPreference(), c.closingAfter);
  }
  EXPECT_EQ(qztest::U8(utils_->GetBaseURL()), server_->BaseURL()) << "not a local preference";

  // The panel opened logged in; the session ends before the press.
  utils_->SetHandleLayoutClosingPreference(2);
  // Clears the record of the confirmation answered in the loop; the check below that none was
  // shown would otherwise find it.
  HostUIUser::Reset();
  bool pressed = false;
  HostUIUser::QueueTurn({HostSelectableDialogs::kPreferencesDialogRsrcID,
                         [&] {
                           utils_->Logout();
                           pressed = HostUIUser::Press(kQZUIPrefResetPrefsButtonWidgetID);
                         },
                         kCancelButtonWidgetID});
  // Were it asked, the person would confirm.
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  HostSelectableDialogs::ShowPreferences(kQZUIPrefPanelRsrcID);
  EXPECT_TRUE(pressed) << "the panel was filled while logged in";
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_TRUE(RecordsOf(kQZUIConfirmationDialogRsrcID).empty()) << "nothing to reset is asked about";
  EXPECT_EQ(utils_->GetHandleLayoutClosingPreference(), 2);
  // The confirmation turn was never used and is still queued; this drops it.
  HostUIUser::Reset();
}

}  // namespace

}  // namespace account_dialogs_test
