// How server refusals reach the user: the job-operations record is read,
// shown through a queued alert and reset at once; a refused creation or
// check-in brings its dialog back first; the UI plug-in's own error paths are
// used only when it is loaded. Replies are the stand-in server's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZMCreateOrUpdateJobData.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "IQZServerFacade.h"
#include "ModelTestSupport.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace {

using qztest::U8;

class ErrorReportsTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    HostAlerts::Reset();
    HostAlerts::SetShowAlerts(kFalse);
    CmdUtils::ProcessScheduledCmds();
    HostAlerts::ClearRecord();
  }
  void TearDown() override { HostAlerts::Reset(); }

  // The server's refusal of an upload check that names no file size.
  std::string RefusedUploadCheck() {
    InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
    return facade->CallServlet(utils_->GetBaseURL(), qzserver::kPreUploadCheckPath, IQZServerFacade::ParameterMap{},
                               IQZServerFacade::kMethodGet);
  }

  static CQZMCreateOrUpdateJobData Data(const char* parentJobID) {
    CQZMCreateOrUpdateJobData data;
    data.SetParentJobID(parentJobID);
    return data;
  }

  int32 JobErrorCode() { return utils_->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA); }
};

// A check-in's refusal only reopens its dialog: the check-in itself tells
// the person why, under the job's name.
TEST_F(ErrorReportsTest, ARefusedCreationOrCheckInReopensItsDialogBeforeTheServersMessage) {
  const std::string refusal = RefusedUploadCheck();
  ASSERT_NE(refusal.find("<errCode>4010</errCode>"), std::string::npos) << refusal;
  using Report = void (IQZUtils::*)(const PMString&, const CQZMCreateOrUpdateJobData&);
  const struct {
    const char* what;
    Report report;
    const char* parent;
    int32 mode;
    bool told;  // the server's message is shown here
  } cases[] = {
      {"a new job", &IQZUtils::HandleErrorResponse, "", 2, true},
      {"a new child job", &IQZUtils::HandleErrorResponse, "P-1", 5, true},
      {"a check-in", &IQZUtils::HandleUploadErrorResponse, "", 9, false},
      {"a check-in below a parent", &IQZUtils::HandleUploadErrorResponse, "P-1", 9, false},
  };
  for (const auto& c : cases) {
    qztest::TestUI().jobDetailsDialogs.clear();
    HostAlerts::ClearRecord();
    (utils_.get()->*c.report)(PMString(refusal), Data(c.parent));
    EXPECT_EQ(JobErrorCode(), -1) << c.what << ": the record is reset before anything is shown";
    ASSERT_EQ(CmdUtils::CountScheduledCmds(), c.told ? 2 : 1) << c.what << ": each waits for the command queue";

    ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
    ASSERT_EQ(qztest::TestUI().jobDetailsDialogs.size(), 1u) << c.what;
    EXPECT_EQ(qztest::TestUI().jobDetailsDialogs[0].functionType, c.mode) << c.what;
    EXPECT_EQ(U8(qztest::TestUI().jobDetailsDialogs[0].parentJobID), c.parent) << c.what;
    EXPECT_TRUE(HostAlerts::GetRecord().empty()) << c.what << ": the dialog comes first";
    if (!c.told) continue;

    ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
    const auto alerts = HostAlerts::GetRecord();
    ASSERT_EQ(alerts.size(), 1u) << c.what;
    EXPECT_EQ(U8(alerts[0].message), "No file size.") << c.what;
    EXPECT_FALSE(alerts[0].message.GetTranslatable()) << c.what << ": the server's words are shown as they came";
    EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID) << c.what;
    EXPECT_TRUE(alerts[0].title.IsEmpty()) << c.what;
  }
}

// Only a code of 1 or more is a refusal worth a report: a success, a reply
// that is no envelope and one that names no code leave the user alone.
TEST_F(ErrorReportsTest, RepliesWithoutAnErrorCodeReportNothing) {
  const std::string replies[] = {
      qzserver::EnvelopeXml(qzserver::Envelope{}),
      qzserver::ErrorEnvelopeXml(0, "Zero is no error."),
      "<html><body>Bad gateway</body></html>",
      "",
  };
  for (const std::string& reply : replies) {
    utils_->HandleErrorResponse(PMString(reply), Data("P-1"));
    utils_->HandleUploadErrorResponse(PMString(reply), Data(""));
    utils_->HandleServerError(PMString(reply));
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0) << reply;
  }
  CmdUtils::ProcessScheduledCmds();
  EXPECT_TRUE(qztest::TestUI().jobDetailsDialogs.empty());
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

TEST_F(ErrorReportsTest, AServerErrorIsShownOnceWithItsMessageOrItsCodesOwnText) {
  const struct {
    std::string reply;
    const char* shown;
    bool translatable;
  } cases[] = {
      {RefusedUploadCheck(), "No file size.", false},
      // Without a message, the UI's table holds a text for each code.
      {qzserver::ErrorEnvelopeXml(2028, ""), "0x1aa100kUndefinedMessageKey2028", true},
  };
  for (const auto& c : cases) {
    HostAlerts::ClearRecord();
    utils_->HandleServerError(PMString(c.reply));
    EXPECT_EQ(JobErrorCode(), -1);
    CmdUtils::ProcessScheduledCmds();
    const auto alerts = HostAlerts::GetRecord();
    ASSERT_EQ(alerts.size(), 1u) << c.shown;
    EXPECT_EQ(U8(alerts[0].message), c.shown);
    EXPECT_EQ(alerts[0].message.GetTranslatable() != kFalse, c.translatable) << c.shown;
    EXPECT_TRUE(qztest::TestUI().jobDetailsDialogs.empty()) << "no dialog to reopen for a plain job operation";
  }
  // The record was reset: showing it again shows the empty record's text.
  utils_->ShowServerErrorMessage();
  CmdUtils::ProcessScheduledCmds();
  ASSERT_EQ(HostAlerts::GetRecord().size(), 2u);
  EXPECT_EQ(U8(HostAlerts::GetRecord()[1].message), "0x1aa100kUndefinedMessageKey-1");
}

TEST_F(ErrorReportsTest, AnErrorAlertShowsTheRepliesMessageUnderTheErrorTitle) {
  utils_->ShowErrorAlert(RefusedUploadCheck());
  utils_->ShowErrorAlert(qzserver::ErrorEnvelopeXml(5002, ""));  // nothing to say: nothing shown
  CmdUtils::ProcessScheduledCmds();
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].message), "No file size.");
  EXPECT_EQ(U8(alerts[0].title), "0x1a4f00kQZMErrorOccurredDlgTitleKey");
  EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID);
}

TEST_F(ErrorReportsTest, TheDeletedJobsCodeHasItsOwnMessage) {
  const struct {
    int32 code;
    const char* message;
  } cases[] = {{5007, "0x1a4f00kQZMJobDeletedMsgKey"}, {5006, ""}, {0, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(U8(utils_->GetErrorMessage(c.code)), c.message) << c.code;
}

TEST_F(ErrorReportsTest, TheUIsOwnErrorPathsAreUsedOnlyWhenAsked) {
  qztest::TestUI().calls.clear();
  utils_->ShowErrorMessage("Disk full");
  utils_->ShowOutputPlacementWarning(0);
  utils_->ShowOutputPlacementWarning(1);
  EXPECT_EQ(qztest::TestUI().calls,
            (std::vector<std::string>{"ShowErrorMessage Disk full", "ShowOutputPlacementWarning"}));
}

class ErrorReportsWithoutUITest : public qztest::LoggedInTest {};

TEST_F(ErrorReportsWithoutUITest, WithoutTheUIPlugInARefusalIsStillShownButNoDialogReopens) {
  HostAlerts::Reset();
  HostAlerts::SetShowAlerts(kFalse);
  LogInToNewServer();
  CmdUtils::ProcessScheduledCmds();
  HostAlerts::ClearRecord();
  utils_->HandleErrorResponse(PMString(qzserver::ErrorEnvelopeXml(4010, "No file size.")),
                              CQZMCreateOrUpdateJobData());
  utils_->ShowErrorMessage("Disk full");
  utils_->ShowOutputPlacementWarning(1);
  CmdUtils::ProcessScheduledCmds();
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u) << "the host's own alert stands in";
  EXPECT_EQ(U8(alerts[0].message), "No file size.");
  HostAlerts::Reset();
}

}  // namespace
