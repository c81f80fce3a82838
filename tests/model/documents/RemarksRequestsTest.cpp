// The remarks of a job revision and the job log against the stand-in server:
// the exact requests, the remarks read back, failures that give an empty list
// or false, and a save whose server cannot be reached failing loudly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZJobLogTO.h"
#include "CQZMXmlUtils.h"
#include "CQZRemarksTO.h"
#include "ModelTestSupport.h"
#include "QZWrites.h"
#include "QuzaraException.h"
#include "RemarkRoutes.h"
#include "ServerEnvelope.h"
#include "TestUIFacade.h"
#include "ToolRun.h"

namespace {

// Sends remarks and job log entries from a logged-in session, then compares the server's recorded
// requests and the values the client hands back. TwoRemarks supplies the list for the saves; its
// second text holds markup characters, so a missing escape shows up in the round trip. Faults and
// route overrides are set after the login, so they touch only the call under test. The tests at
// the end need no server: they check the log's XML generator and the remarks taken from the UI.
CQZRemarkListTO TwoRemarks() {
  CQZRemarkListTO list;
  for (const char* text : {"Tighten the headline", "Photo <left> & crop"}) {
    CQZRemarksTO remark;
    remark.SetRemarks(text);
    remark.SetPageNumber(2);
    list.AddRemarks(remark);
  }
  return list;
}

class RemarksRequestsTest : public qztest::LoggedInTest {
 protected:
  // A new server for each test keeps the recorded requests of one test out of the next.
  void SetUp() override { LogInToNewServer(); }
  // The requests to `path` as "METHOD query" without the correlation stamp.
  std::vector<std::string> Requests(const std::string& path) const {
    std::vector<std::string> found;
    for (const auto& request : server_->Requests()) {
      if (request.path != path) continue;
      // The stamp is cut together with whatever follows it, so it has to be the last parameter:
      // "jobIdentifier=J%201&correlationId=7" becomes "jobIdentifier=J%201". Without a stamp find
      // gives npos and the whole query is kept.
      found.push_back(request.method + " " + request.query.substr(0, request.query.find("&correlationId=")));
    }
    return found;
  }
};

TEST_F(RemarksRequestsTest, RemarksAreSavedAndReadBackWithTheRevisionAskedAfterTheJob) {
  const PMString reply = utils_->SaveRemarks("J 1", TwoRemarks());
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << reply.GetUTF8String();

  // An empty revision leaves the parameter out altogether, as the second expected request below
  // shows.
  EXPECT_EQ(utils_->GetRemarks("J 1", "").GetRemarks().size(), 2u);
  const K2Vector<CQZRemarksTO> read = utils_->GetRemarks("J 1", "R&2").GetRemarks();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].GetRemarks().GetUTF8String(), "Photo <left> & crop");

  // The & of "R&2" must travel as %26; sent raw, it would end the revision at "R" and start
  // another parameter.
  EXPECT_EQ(Requests(qzserver::kRemarksPath),
            (std::vector<std::string>{"POST jobIdentifier=J%201", "GET jobIdentifier=J%201",
                                      "GET jobIdentifier=J%201&revisionIdentifier=R%262"}));
}

TEST_F(RemarksRequestsTest, AFailedReplyGivesNoRemarksEvenWhenItHoldsAList) {
  server_->AddGet(qzserver::kRemarksPath, [](const qzserver::Request&, qzserver::Response& response) {
    qzserver::Envelope envelope;
    envelope.success = false;
    // The list is complete and readable, so only a check of the success flag can make the result
    // empty. The second expectation below covers the reverse, a success that carries no list.
    envelope.resultList = "<remarkList><RemarksTO><remarks>stale</remarks></RemarksTO></remarkList>";
    response.SetEnvelope(envelope);
  });
  EXPECT_TRUE(utils_->GetRemarks("J1", "").GetRemarks().empty());
  EXPECT_TRUE(utils_->BuildRemarkList("<ServerResponse><success>true</success></ServerResponse>").GetRemarks().empty());
}

TEST_F(RemarksRequestsTest, ASaveTheServerCannotTakeThrowsTheUniformReplyWithCode100) {
  server_->Stop();
  try {
    utils_->SaveRemarks("J1", TwoRemarks());
    FAIL() << "the caller must see the failure";
  } catch (const QuzaraException& e) {
    // The exception's text is itself a reply in XML, so a caller can examine it with the same
    // helpers as a returned one.
    const PMString text(e.what());
    EXPECT_FALSE(CQZMXmlUtils::IsSuccess(text));
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(text), 100) << e.what();
  }
  EXPECT_TRUE(utils_->GetRemarks("J1", "").GetRemarks().empty()) << "reading never throws";
  // An unreachable server gives plain false here, whereas the bare status 500 in the job log test
  // throws.
  EXPECT_FALSE(utils_->ProcessJobLog("J1", "open", K2Vector<PMString>()));
}

TEST_F(RemarksRequestsTest, AJobLogEntryIsAFormItemThatArrivesIntactAndOnlyASuccessCounts) {
  K2Vector<PMString> params;
  params.push_back("a=b");
  params.push_back("c");
  // Form-significant characters in a value must survive the form body.
  params.push_back("note=50% & 1+1");
  EXPECT_TRUE(utils_->ProcessJobLog("J1", "open", params));
  std::string xml;
  std::string contentType;
  // Should no entry arrive, both strings stay empty and the checks below fail.
  for (const auto& request : server_->Requests())
    if (request.path == qzserver::kJobLogPath) {
      xml = request.FormValue("jobLogListTO");
      contentType = request.contentType;
    }
  EXPECT_NE(contentType.find("application/x-www-form-urlencoded"), std::string::npos) << contentType;
  // A search from position 0 that must answer 0 is a test for the beginning. It stops at the user
  // ID, whose value comes from the login.
  EXPECT_EQ(xml.rfind("<jobLogList><jobRef><name></name></jobRef><jobLog><name></name><userID>", 0), 0u) << xml;
  // "a=b" is split into key and value, while "c" has no equals sign and serves as both. In a form
  // body a raw & would end the field and a raw + would be read as a space, so the note shows
  // whether the value was encoded.
  EXPECT_NE(xml.find("<jobID>J1</jobID><action>open</action><params><entry><string>a</string><string>b</string>"
                     "</entry><entry><string>c</string><string>c</string></entry><entry><string>note</string>"
                     "<string>50% &amp; 1+1</string></entry></params></jobLog></jobLogList>"),
            std::string::npos)
      << xml;
  // The searches above see only fragments; xmllint, which must be installed, checks that the whole
  // text is well formed.
  const auto lint = qztest::RunTool("printf '%s' " + qztest::Quoted(xml) + " | xmllint --noout -");
  EXPECT_EQ(lint.status, 0) << lint.output;

  // The server's refusal is no success.
  qzserver::Fault refused;
  refused.status = 500;
  // The body is an error envelope the client can read, which makes this a definite refusal and the
  // answer false.
  refused.body = qzserver::ErrorEnvelopeXml(500, "The log is full.");
  refused.contentType = "application/xml; charset=UTF-8";
  refused.times = 1;
  server_->SetFault(qzserver::kJobLogPath, refused);
  EXPECT_FALSE(utils_->ProcessJobLog("J1", "open", params));
  // A bare error status is no answer of the server's: whether it took the
  // entry is not known, and the caller hears so (the log cannot be read
  // back to find out).
  qzserver::Fault page;
  page.status = 500;
  page.times = 1;
  server_->SetFault(qzserver::kJobLogPath, page);
  try {
    utils_->ProcessJobLog("J1", "open", params);
    ADD_FAILURE() << "told as taken or not taken";
  } catch (const QuzaraException& e) {
    // The expected words are looked up through the same key and translation, so the test doesn't
    // depend on the wording. Only the beginning is compared, as more text may follow.
    const std::string notKnown =
        HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kJobLog).notKnownKey)).GetUTF8String();
    EXPECT_EQ(e.Words().rfind(notKnown, 0), 0u) << e.Words();
  }
}

TEST(JobLogRecordTest, ParametersSplitAtTheirFirstEqualsSign) {
  K2Vector<PMString> params;
  // "k=v=w" gives k and "v=w". "=x" has nothing before its sign and is treated like "plain": the
  // whole text becomes both key and value.
  for (const char* p : {"k=v=w", "=x", "plain"}) params.push_back(p);
  const PMString xml = GenerateJobLogListXML(K2Vector<CQZJobLogTO>{CQZJobLogTO("u<1", "J1", "open", params)});
  EXPECT_EQ(xml.GetUTF8String(),
            "<jobLogList><jobRef><name></name></jobRef><jobLog><name></name><userID>u&lt;1</userID><jobID>J1</jobID>"
            "<action>open</action><params><entry><string>k</string><string>v=w</string></entry>"
            "<entry><string>=x</string><string>=x</string></entry>"
            "<entry><string>plain</string><string>plain</string></entry></params></jobLog></jobLogList>");
}

// The plug-in is the first base, so it is in place before the session is built and goes only after
// the session has ended.
class RemarksXmlTest : public qztest::ScopedTestUIPlugIn, public qztest::SessionTest {};

TEST_F(RemarksXmlTest, ThePalettesRemarksComeFromTheUIPlugIn) {
  qztest::TestUI().remarksXML = "<remarkList></remarkList>";
  EXPECT_EQ(qztest::Utils()->GetRemarksXML("J1").GetUTF8String(), "<remarkList></remarkList>");
}

using RemarksXmlWithoutUITest = qztest::SessionTest;

// The fixture is the bare session without the plug-in base, and the answer is an empty string
// rather than a failure.
TEST_F(RemarksXmlWithoutUITest, WithoutTheUIPlugInThereAreNone) {
  EXPECT_TRUE(qztest::Utils()->GetRemarksXML("J1").IsEmpty());
}

}  // namespace
