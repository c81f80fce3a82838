// A server's failure text on its way to the user: thrown by the request,
// caught and handed to the exception command, which hands it to the UI
// plug-in from the queue. Texts are UTF-8 where they are made and where they
// are read, so characters beyond ASCII arrive as the server sent them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostAlerts.h"
#include "ModelTestSupport.h"
#include "QueryRoutes.h"
#include "QuzaraException.h"
#include "ServerEnvelope.h"
#include "TestUIFacade.h"

namespace {

using qzserver::Fault;
using qztest::U8;

const std::string kMessage =
    "Datei \xc2\xab\xc3\x9c\x62\x65rsicht\xc2\xbb gesperrt \xe2\x80\x94 \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x94\x92";

struct Row {
  const char* name;
  Fault fault;
};

std::vector<Row> Rows() {
  return {
      {"an error envelope with a failure status",
       Fault{500, qzserver::ErrorEnvelopeXml(500, kMessage), "application/xml; charset=UTF-8"}},
      {"a plain-text page", Fault{200, kMessage, "text/plain; charset=UTF-8"}},
  };
}

class ExceptionTextTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override { LogInToNewServer(); }

  // Asks the server for a profile under the fault and hands what it throws
  // on as the model's catch sites do; the thrown text, "" when nothing threw.
  std::string ThrowAndHandOn(const Fault& fault) {
    server_->SetFault(qzserver::kProfileDetailsPath, fault);
    std::string thrown;
    try {
      utils_->GetDNADetails("D-1");
    } catch (const std::exception& e) {
      thrown = e.what();
      utils_->HandleException(e);
    }
    server_->ClearFaults();
    return thrown;
  }
};

TEST_F(ExceptionTextTest, AServersMessageReachesTheUIIntact) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    qztest::TestUI().calls.clear();
    const std::string thrown = ThrowAndHandOn(row.fault);
    ASSERT_FALSE(thrown.empty()) << "the request threw";
    EXPECT_EQ(U8(utils_->GetErrorMessage(PMString(thrown))), kMessage) << thrown;
    EXPECT_TRUE(qztest::TestUI().calls.empty()) << "told from the queue only";
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    EXPECT_EQ(qztest::TestUI().calls, std::vector<std::string>{"HandleException " + thrown});
  }
}

class ExceptionTextWithoutUITest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    HostAlerts::Reset();
    LogInToNewServer();
  }
  void TearDown() override { HostAlerts::Reset(); }
};

// The user reads the server's words, not the envelope that carries them (a
// plain-text page arrives wrapped in one by the transport).
TEST_F(ExceptionTextWithoutUITest, WithoutTheUIPlugInTheHostsAlertShowsTheServersWords) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.name);
    HostAlerts::Reset();
    server_->SetFault(qzserver::kProfileDetailsPath, row.fault);
    std::string thrown;
    try {
      utils_->GetDNADetails("D-1");
    } catch (const std::exception& e) {
      thrown = e.what();
      utils_->HandleException(e);
    }
    server_->ClearFaults();
    ASSERT_FALSE(thrown.empty());
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    const auto alerts = HostAlerts::GetRecord();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(U8(alerts[0].message), kMessage) << thrown;
  }
}

// A failure whose text is no XML reply (a refusal the server gave in JSON)
// is told in the words it carries as data, not as its raw text.
TEST_F(ExceptionTextWithoutUITest, ARefusalInJSONIsToldInTheWordsItCarries) {
  QuzaraException::Facts facts;
  facts.code = 403;
  facts.words = kMessage;
  facts.httpStatus = 403;
  facts.serverRefused = true;
  utils_->HandleException(
      QuzaraException("{\"success\":false,\"message\":\"" + kMessage + "\",\"errCode\":403}", facts));
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].message), kMessage);
}

// Texts without an envelope's message (the model's own words, markup that is
// no reply, an envelope that carries no message) are shown as they came.
TEST_F(ExceptionTextWithoutUITest, TextsThatAreNoMessageEnvelopeAreShownAsTheyCame) {
  const std::string texts[] = {
      "Kein Speicherplatz \xe2\x80\x94 Datei <Bild.jpg> fehlt",
      "<b>not an envelope",
      "<ServerResponse><success>false</success><errCode>7</errCode></ServerResponse>",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    HostAlerts::Reset();
    utils_->HandleException(QuzaraException(text));
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    const auto alerts = HostAlerts::GetRecord();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(U8(alerts[0].message), text);
  }
}

}  // namespace
