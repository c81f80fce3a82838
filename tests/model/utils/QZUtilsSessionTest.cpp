// The utility service's reply screening, error replies and session data.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <string>

#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "IQZMCheckoutJobsData.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerResponseData.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZUIDialogRsrcIDs.h"
#include "QuzaraException.h"

namespace fs = std::filesystem;

namespace {

// Checks how the service screens and words server replies, and how it answers from data kept on
// the workspace. The tests write through the preference, checkout and model interfaces and read
// back through the service, so a right answer shows that both sides use the same stored state.
// Several tests count log lines exactly, which makes the number of logged calls part of the
// expected behaviour. The workspace switch and the alert record are static state, so tests that
// change them put them back before they end.
class QZUtilsSessionTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    // Both pointers are checked fatally, since the test bodies use them without looking again.
    ASSERT_TRUE(utils_);
    ASSERT_TRUE(prefs_);
  }
  std::vector<std::string> LogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
  InterfacePtr<IQZMPrefData> prefs_ = qztest::WorkspaceData<IQZMPrefData>();
};

// Milliseconds since 1970 from the system clock, used to bracket the time inside a stamp.
int64 NowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// --- error replies ---

TEST_F(QZUtilsSessionTest, ErrorResponseIsTheServerEnvelope) {
  // The whole envelope is compared, so the order of the elements and the empty details and
  // resultList are fixed too.
  EXPECT_EQ(utils_->GetErrorResponse("Server unreachable", 100).GetUTF8String(),
            "<ServerResponse><success>false</success><message>Server unreachable</message><details></details>"
            "<resultList></resultList><errCode>100</errCode></ServerResponse>");
  EXPECT_NE(utils_->GetErrorResponse("", -1).GetUTF8String().find("<errCode>-1</errCode>"), std::string::npos);
}

// Raw server and proxy texts carry markup characters; the reply must still
// read back as the same message and code.
TEST_F(QZUtilsSessionTest, ErrorResponseEscapesTheMessage) {
  // The last part of the third text is already an entity. It has to be escaped once more, to
  // "&amp;amp;", or it would read back as a bare "&".
  const char* messages[] = {"Tom & Jerry", "<html><body>502 Bad Gateway</body></html>",
                            "a < b > c \"quoted\" 'single' &amp;", "caf\xC3\xA9 & co"};
  for (const char* message : messages) {
    SCOPED_TRACE(message);
    const PMString reply = utils_->GetErrorResponse(message, 412);
    EXPECT_TRUE(reply.BeginsWith("<ServerResponse><success>false</success><message>"));
    // Reading the reply back with the XML helper checks the meaning without fixing how each
    // character is escaped.
    EXPECT_EQ(CQZMXmlUtils::GetMessage(reply).GetUTF8String(), message);
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(reply), 412);
    EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply));
  }
}

// A page (a proxy's or the server's HTML) becomes the plain message, never
// its markup; a line of text keeps its words.
TEST_F(QZUtilsSessionTest, ProcessServerResponseJudgesTheReplyByItsBeginning) {
  // The key that replaces a whole HTML page as the message, so none of the page's markup gets into
  // it.
  const char* const page = "0x1a4f00kCommunicatingErrorKey";
  struct Case {
    const char* reply;
    bool16 check;
    bool throws;
    const char* message;  // of the thrown reply
  };
  // With the check on, an empty reply, one starting with "{" and XML pass, and the reply is not
  // parsed: a lone "{" is accepted. HTML is recognised in either case of its letters. A blank
  // before the first tag is enough for the reply to be treated as plain text. With the check off,
  // the same texts pass unchanged.
  const Case cases[] = {
      {"", kTrue, false, ""},
      {"{\"serverResponse\":{}}", kTrue, false, ""},
      {"{", kTrue, false, ""},
      {"<?xml version=\"1.0\"?><ServerResponse/>", kTrue, false, ""},
      {"<ServerResponse><success>true</success></ServerResponse>", kTrue, false, ""},
      {"<!DOCTYPE html><html><body>Gateway & proxy</body></html>", kTrue, true, page},
      {"<html><body><h1>Sign in to the proxy</h1></body></html>", kTrue, true, page},
      {"<HTML><BODY>Bad Gateway</BODY></HTML>", kTrue, true, page},
      {"plain text error", kTrue, true, "plain text error"},
      {" <ServerResponse/>", kTrue, true, " <ServerResponse/>"},
      {"plain text error", kFalse, false, ""},
      {"<!DOCTYPE html>", kFalse, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.reply + "\" check " + std::to_string(c.check));
    if (!c.throws) {
      EXPECT_EQ(utils_->ProcessServerResponse(c.reply, c.check), c.reply);
      continue;
    }
    try {
      utils_->ProcessServerResponse(c.reply, c.check);
      // This failure is not fatal, so the remaining cases still run after a reply that wrongly
      // passed.
      ADD_FAILURE() << "no exception";
    } catch (const QuzaraException& e) {
      // The exception's text is itself a full error envelope with code -1, so code and message are
      // read out of it rather than compared directly.
      EXPECT_EQ(CQZMXmlUtils::GetErrorCode(e.what()), -1);
      EXPECT_EQ(CQZMXmlUtils::GetMessage(e.what()).GetUTF8String(), c.message);
    }
  }
}

TEST_F(QZUtilsSessionTest, ErrorMessageReadsXmlAndJsonReplies) {
  // XML entities are decoded, while JSON texts are taken as they are. In JSON the message may sit
  // under serverResponse or at the root, and a text that is neither format gives an empty message.
  EXPECT_EQ(utils_->GetErrorMessage("<ServerResponse><message>Locked &amp; busy</message></ServerResponse>")
                .GetUTF8String(),
            "Locked & busy");
  EXPECT_EQ(utils_->GetErrorMessage("{\"serverResponse\":{\"success\":false,\"message\":\"Bad & wrong\"}}")
                .GetUTF8String(),
            "Bad & wrong");
  EXPECT_EQ(utils_->GetErrorMessage("{\"success\":false,\"message\":\"at the root\"}").GetUTF8String(),
            "at the root");
  EXPECT_EQ(utils_->GetErrorMessage("not a reply").GetUTF8String(), "");

  const auto lines = LogLines();
  // There is one line for each call, even the last one, whose message is empty.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("\tINFO\t7QZUtils - GetErrorMessage : Locked & busy"), std::string::npos) << lines[0];
  EXPECT_NE(lines[3].find("7QZUtils - GetErrorMessage"), std::string::npos);
}

TEST_F(QZUtilsSessionTest, LogServerResponseLogsXmlRepliesOnly) {
  // White space around the reply does not stop it from being recognised as XML here, unlike in
  // ProcessServerResponse, where a leading blank makes the reply plain text.
  utils_->LogServerResponse("  \n<ServerResponse><success>true</success></ServerResponse>\n");
  utils_->LogServerResponse("<ServerResponse><success>false</success></ServerResponse>");
  utils_->LogServerResponse(" {\"success\":true}");
  const auto lines = LogLines();
  // Three calls give two lines, because the JSON reply is passed over without a trace.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("7QZUtils - LogServerResponse : Server response True"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("7QZUtils - LogServerResponse : Server response False"), std::string::npos) << lines[1];
}

TEST_F(QZUtilsSessionTest, ServerResponseRecordsByInterface) {
  // The interface ID selects the record, so the same ID has to be used to fill, read and clear it.
  utils_->CreateServerResponseData(
      "<ServerResponse><success>false</success><message>Job locked</message><errCode>5002</errCode>"
      "</ServerResponse>",
      IID_IQZLOGINRESPONSEDATA);
  EXPECT_FALSE(utils_->GetServerSuccess(IID_IQZLOGINRESPONSEDATA));
  EXPECT_EQ(utils_->GetServerErrorCode(IID_IQZLOGINRESPONSEDATA), 5002);
  EXPECT_EQ(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA).GetUTF8String(), "Job locked");
  utils_->SetServerResponseMessage(IID_IQZLOGINRESPONSEDATA, "replaced");
  EXPECT_EQ(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA).GetUTF8String(), "replaced");
  utils_->ClearServerResponseData(IID_IQZLOGINRESPONSEDATA);
  // A cleared record answers -1 and an empty text, not 0.
  EXPECT_EQ(utils_->GetServerErrorCode(IID_IQZLOGINRESPONSEDATA), -1);
  EXPECT_EQ(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA).GetUTF8String(), "");
}

// Without the UI plug-in the report is the host's alert, shown from the
// command queue, never on the caller's stack.
TEST_F(QZUtilsSessionTest, HandleExceptionAlertsFromTheQueueWithoutTheUI) {
  // The alert record outlives a single test, so it is emptied before the first check and again at
  // the end.
  HostAlerts::Reset();
  EXPECT_FALSE(utils_->HandleException(std::runtime_error("disk full \xc3\xa9")));
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "not on the caller's stack";
  // Exactly one command is waiting: the alert has been scheduled but not yet shown.
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1);
  // Running the queue by hand takes the place of the host's idle time, and the alert appears only
  // now. The accented letter in the message shows that the exception's text is read as UTF-8.
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message.GetUTF8String(), "disk full \xc3\xa9");
  EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID);
  HostAlerts::Reset();
}

// --- session data ---

TEST_F(QZUtilsSessionTest, SessionValuesComeFromTheModelPreferenceData) {
  prefs_->SetServerURL("https://qz.example.test");
  prefs_->SetUserID("42");
  prefs_->SetTenantID("7");
  prefs_->SetSessionUserName("jdoe");
  EXPECT_EQ(utils_->GetBaseURL().GetUTF8String(), "https://qz.example.test");
  EXPECT_EQ(utils_->GetUserID().GetUTF8String(), "42");
  EXPECT_EQ(utils_->GetTenantID().GetUTF8String(), "7");
  // Despite its name, this getter returns the session's user name as plain text.
  EXPECT_EQ(utils_->GetSessionInfoTO().GetUTF8String(), "jdoe");

  // Server, user and tenant are already set here, yet this is still false: being logged in depends
  // on a session ID that is not empty.
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(utils_->SetSessionID("ABC123"), kSuccess);
  EXPECT_EQ(prefs_->GetSessionID().GetUTF8String(), "ABC123");
  EXPECT_TRUE(utils_->IsLoggedIn());
  EXPECT_EQ(utils_->SetSessionID(""), kSuccess);
  EXPECT_FALSE(utils_->IsLoggedIn());
}

// The script jobs model is the one the preference data holds, handed out
// without a reference of its own, and none without a workspace.
TEST_F(QZUtilsSessionTest, ScriptJobsModelIsThePreferenceDataOne) {
  // Nothing has been set yet, so the getter has to cope with an empty slot.
  EXPECT_EQ(utils_->GetScriptJobsModel(), nullptr);
  // This pointer keeps the model alive for the whole test, which matters because the service's
  // answer holds no reference.
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  prefs_->SetScriptJobsModel(model.get());
  EXPECT_EQ(utils_->GetScriptJobsModel(), model.get());
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(utils_->GetScriptJobsModel(), nullptr);
  HostSession::SetWorkspaceAvailable(true);
  // Taking the model out again leaves the preference data without a pointer to it when the test
  // ends.
  prefs_->SetScriptJobsModel(nullptr);
}

TEST_F(QZUtilsSessionTest, UniqueStampIsUserTenantAndClock) {
  prefs_->SetUserID("42");
  prefs_->SetTenantID("7");
  const int64 before = NowMillis();
  // The stamp is kept in a named string because the match results point into it; a temporary would
  // be gone before m[1] is read.
  const std::string stamp = utils_->GetUniqueStamp().GetUTF8String();
  const int64 after = NowMillis();
  std::smatch m;
  // Both IDs are padded with zeros to ten digits, so 42 becomes 0000000042. The match has to
  // succeed before its group is used, hence the fatal check.
  ASSERT_TRUE(std::regex_match(stamp, m, std::regex("^0000000042_0000000007_(\\d+)$"))) << stamp;
  const int64 millis = std::stoll(m[1]);
  // The second of slack on either side allows for a stamp whose clock is coarser than a
  // millisecond.
  EXPECT_GE(millis, before - 1000);
  EXPECT_LE(millis, after + 1000);

  // Empty IDs are padded as well, so the stamp keeps its shape with ten zeros in each place.
  prefs_->SetUserID("");
  prefs_->SetTenantID("");
  EXPECT_TRUE(std::regex_match(utils_->GetUniqueStamp().GetUTF8String(), std::regex("^0000000000_0000000000_\\d+$")));
}

TEST_F(QZUtilsSessionTest, ServerTimeSubtractsTheClockOffset) {
  // With no offset stored the time comes back unchanged. The offset is local time minus server
  // time: 1000000 - 1500 is 998500, and -250 moves the result forward to 1000250.
  EXPECT_EQ(utils_->GetServerTime(1000000), 1000000);
  prefs_->SetTimeDifference(1500);
  EXPECT_EQ(utils_->GetServerTime(1000000), 998500);
  prefs_->SetTimeDifference(-250);
  EXPECT_EQ(utils_->GetServerTime(1000000), 1000250);
}

TEST_F(QZUtilsSessionTest, VerboseLoggingIsTheUserPreferenceAndLogsItsCall) {
  auto preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(preferences);
  EXPECT_FALSE(utils_->IsVerboseLoggingEnabled());
  preferences->SetVerboseCommunicationsLoggingEnabled(kTrue);
  EXPECT_TRUE(utils_->IsVerboseLoggingEnabled());
  // Each call logs its name, then the answer.
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("\tINFO\t7QZUtils - IsVerboseLoggingEnabled : "
                                                     "bVerboseLoggingEnabled = False$"))) << lines[1];
  EXPECT_TRUE(std::regex_search(lines[2], std::regex("\tINFO\t7QZUtils - IsVerboseLoggingEnabled$"))) << lines[2];
  EXPECT_TRUE(std::regex_search(lines[3], std::regex("bVerboseLoggingEnabled = True$"))) << lines[3];
}

TEST_F(QZUtilsSessionTest, PanelStateIsKeptOnTheWorkspace) {
  // -1 stands for a state that has not been stored yet.
  EXPECT_EQ(utils_->GetPanelState(), -1);
  utils_->SetPanelState(0x1B5500);
  // The value needs more than 16 bits, so storing it in a narrower field would show.
  EXPECT_EQ(utils_->GetPanelState(), 0x1B5500);
  auto again = qztest::Utils();
  EXPECT_EQ(again.get(), utils_.get()) << "one service per session";
  EXPECT_EQ(again->GetPanelState(), 0x1B5500);
}

TEST_F(QZUtilsSessionTest, AbortedDownloadsAreAnsweredFromTheCheckoutJobs) {
  auto jobs = qztest::WorkspaceData<IQZMCheckoutJobsData>();
  ASSERT_TRUE(jobs);
  // An abort for a job that is not in the process is not remembered, so adding the same job later
  // starts without it.
  jobs->AbortCheckoutProcess("J1");  // not being checked out: nothing to abort
  EXPECT_FALSE(utils_->CanAbortDownload("J1"));
  EXPECT_TRUE(LogLines().empty()) << "a false answer is not logged";

  // Adding and aborting twice must leave a single entry, since one removal at the end has to be
  // enough to clear it.
  jobs->AddJobToCheckoutProcess("J1");
  jobs->AddJobToCheckoutProcess("J1");
  jobs->AbortCheckoutProcess("J1");
  jobs->AbortCheckoutProcess("J1");
  EXPECT_TRUE(utils_->CanAbortDownload("J1"));
  EXPECT_FALSE(utils_->CanAbortDownload("j1"));
  const auto lines = LogLines();
  // Two calls were made since the log was last empty, but only the one that answered true left a
  // line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("7QZUtils - CanAbortDownload : True"), std::string::npos) << lines[0];

  utils_->RemoveFromDownloadProcess("J1");
  EXPECT_FALSE(utils_->CanAbortDownload("J1"));
}

TEST_F(QZUtilsSessionTest, DownloadYieldAndPanelNotificationsDoNothingYet) {
  for (int i = 0; i < 25; ++i) utils_->YieldDuringDownload();
  utils_->SetPanelNotification("Downloading");
  utils_->ClearPanelNotification();
  EXPECT_TRUE(LogLines().empty());
}

// Without a workspace every getter gives its empty value, every setter
// reports failure and nothing throws.
TEST_F(QZUtilsSessionTest, WithoutWorkspaceEverythingIsEmpty) {
  // Real values are stored first, so the empty answers below come from the missing workspace and
  // not from data that was never set.
  prefs_->SetServerURL("https://qz.example.test");
  prefs_->SetUserID("42");
  prefs_->SetSessionID("S");
  prefs_->SetTimeDifference(1500);
  utils_->SetPanelState(5);

  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(utils_->GetBaseURL().GetUTF8String(), "");
  EXPECT_EQ(utils_->GetUserID().GetUTF8String(), "");
  EXPECT_EQ(utils_->GetTenantID().GetUTF8String(), "");
  EXPECT_EQ(utils_->GetSessionInfoTO().GetUTF8String(), "");
  EXPECT_EQ(utils_->SetSessionID("other"), kFailure);
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_FALSE(utils_->IsVerboseLoggingEnabled());
  // The stored offset of 1500 cannot be reached, so the time comes back as it was given.
  EXPECT_EQ(utils_->GetServerTime(1000000), 1000000);
  EXPECT_TRUE(std::regex_match(utils_->GetUniqueStamp().GetUTF8String(), std::regex("^0000000000_0000000000_\\d+$")));
  // Without a workspace even the error envelope is empty, so a caller cannot count on finding a
  // code or a message in it.
  EXPECT_EQ(utils_->GetErrorResponse("m", 1).GetUTF8String(), "");
  EXPECT_EQ(utils_->GetErrorMessage("{\"message\":\"m\"}").GetUTF8String(), "");
  EXPECT_EQ(utils_->GetPanelState(), -1);
  EXPECT_FALSE(utils_->CanAbortDownload("J1"));
  EXPECT_EQ(utils_->GetServerErrorCode(IID_IQZLOGINRESPONSEDATA), -1);
  EXPECT_FALSE(utils_->GetServerSuccess(IID_IQZLOGINRESPONSEDATA));
  EXPECT_EQ(utils_->GetServerResponseMessage(IID_IQZLOGINRESPONSEDATA).GetUTF8String(), "");
  // The pass through the main loop belongs inside the block, so that work queued by these calls
  // also gets a chance to throw here.
  EXPECT_NO_THROW({
    utils_->SetErrorCode(5);
    utils_->SetPanelState(9);
    utils_->RemoveFromDownloadProcess("J1");
    utils_->CreateServerResponseData("<ServerResponse/>", IID_IQZLOGINRESPONSEDATA);
    utils_->ClearServerResponseData(IID_IQZLOGINRESPONSEDATA);
    utils_->SetServerResponseMessage(IID_IQZLOGINRESPONSEDATA, "m");
    utils_->LogServerResponse("<ServerResponse/>");
    utils_->YieldDuringDownload();
    utils_->HandleException(std::runtime_error("e"));
    HostMainLoop::RunOnce(0);
  });
  // Screening works on the text alone and still tells good replies from bad. For the refused one
  // just the exception's type is checked, not the text it carries.
  EXPECT_EQ(utils_->ProcessServerResponse("<ok/>", kTrue), "<ok/>");
  EXPECT_THROW(utils_->ProcessServerResponse("plain", kTrue), QuzaraException);
  // The log still works: it does not need the workspace.
  EXPECT_TRUE(utils_->Log("INFO", "C", "M", ""));

  // The switch goes back on before the final checks, which show that the failed setters left no
  // trace: the session is still "S", not "other", and the panel state is 5, not 9.
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_EQ(utils_->GetBaseURL().GetUTF8String(), "https://qz.example.test") << "nothing was changed";
  EXPECT_EQ(prefs_->GetSessionID().GetUTF8String(), "S");
  EXPECT_EQ(utils_->GetPanelState(), 5);
}
