// The server response record: both envelope forms and the error reply.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "IQZCookieListData.h"
#include "IQZServerResponseData.h"
#include "ModelTestSupport.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the result list into plain string pairs, keeping order and duplicates, so that a whole
// list can be compared in one expectation.
Pairs ResultsOf(const IQZServerResponseData& record) {
  Pairs out;
  for (const auto& result : record.GetResultList())
    out.emplace_back(result.Key().GetUTF8String(), result.Value().GetUTF8String());
  return out;
}

// The tests read and write one workspace record, so a value from an earlier reply would show up in
// the next one unless the reader clears it.
class ServerResponseDataTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(record_); }
  InterfacePtr<IQZServerResponseData> record_ =
      qztest::WorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA);
};

}  // namespace

// An error code of -1 means that no code was read, which keeps it apart from the 0 a successful
// reply can carry.
TEST_F(ServerResponseDataTest, FreshRecordIsReset) {
  EXPECT_FALSE(record_->IsSuccess());
  EXPECT_EQ(record_->GetErrorCode(), -1);
  EXPECT_TRUE(record_->GetMessage().IsEmpty());
  EXPECT_TRUE(record_->GetResultList().empty());
}

TEST_F(ServerResponseDataTest, ReadsJsonEnvelopes) {
  struct Case {
    const char* name;
    const char* reply;
    bool success;
    const char* message;
    const char* details;
    const char* queryContext;
    Pairs results;
  };
  // Success takes the boolean true or the exact text "true"; "TRUE" is refused, and a message that
  // is a number reads as empty. In a result list a bare string serves as both name and identifier,
  // so "B" becomes {"B", "B"}, while 7 still takes a place as an empty pair. Text that is not JSON
  // at all is kept whole as the message.
  const Case cases[] = {
      {"root envelope, boolean", R"({"success":true,"message":"m","details":"d","queryContext":"q"})", true, "m",
       "d", "q", {}},
      {"success as the text true", R"({"success":"true"})", true, "", "", "", {}},
      {"success in capitals", R"({"success":"TRUE","message":7})", false, "", "", "", {}},
      {"nested envelope with results",
       R"({"serverResponse":{"success":true,"resultList":[{"name":"A","uniqueIdentifier":"1"},"B",7]}})", true, "",
       "", "", Pairs{{"A", "1"}, {"B", "B"}, {"", ""}}},
      // Screened by structure: a root-level reply that merely mentions the
      // wrapper's name is still a root-level envelope.
      {"the word inside a value", R"({"success":true,"message":"see serverResponse"})", true, "see serverResponse",
       "", "", {}},
      {"wrapper that is no object", R"({"serverResponse":"x","success":true})", false, "", "", "", {}},
      {"root that is an array", R"([{"success":true}])", false, "", "", "", {}},
      {"UTF-8 message", "{\"success\":false,\"message\":\"Passwort ung\u00fcltig \xe2\x9c\x93\"}", false,
       "Passwort ung\xc3\xbcltig \xe2\x9c\x93", "", "", {}},
      {"not JSON", "<!DOCTYPE html><p>Bad Gateway</p>", false, "<!DOCTYPE html><p>Bad Gateway</p>", "", "", {}},
      {"empty", "", false, "", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills the record with leftovers before each reply, so a member the reply lacks has to come
    // back empty and not with the old content.
    record_->SetMessage("left over");
    record_->AddResult(IQZServerResponseData::Result("x", "y"));
    record_->SetJSONResponse(c.reply);
    EXPECT_EQ(static_cast<bool>(record_->IsSuccess()), c.success);
    EXPECT_EQ(record_->GetMessage().GetUTF8String(), c.message);
    EXPECT_EQ(record_->GetDetails().GetUTF8String(), c.details);
    EXPECT_EQ(record_->GetQueryContext().GetUTF8String(), c.queryContext);
    EXPECT_EQ(record_->GetErrorCode(), -1);
    EXPECT_EQ(ResultsOf(*record_), c.results);
  }
}

TEST_F(ServerResponseDataTest, ReadsXmlEnvelopesAndTheirResultList) {
  const char* reply =
      "<ServerResponse><success>true</success><message>ok</message><queryContext>redirectURL</queryContext>"
      "<errCode>0</errCode><resultList>\n"
      "<r><name>Tenant A</name><uniqueIdentifier>11</uniqueIdentifier></r>\n"
      "<r><name>No id</name></r>\n"
      "<r><name>Tenant C</name><uniqueIdentifier>33</uniqueIdentifier></r>\n"
      "</resultList></ServerResponse>";
  // Puts a value into details first. The XML reply has no such element, so the empty details
  // checked below show that the XML reader resets what it does not find.
  record_->SetJSONResponse(R"({"details":"from json"})");
  record_->SetXMLResponseWithResultList(reply);
  EXPECT_TRUE(record_->IsSuccess());
  EXPECT_EQ(record_->GetMessage().GetUTF8String(), "ok");
  EXPECT_EQ(record_->GetQueryContext().GetUTF8String(), "redirectURL");
  EXPECT_EQ(record_->GetErrorCode(), 0);
  EXPECT_TRUE(record_->GetDetails().IsEmpty());
  // Three entries went in and two come out: the one without a uniqueIdentifier is dropped, where
  // the JSON reader would keep an empty pair for an item it can't use.
  EXPECT_EQ(ResultsOf(*record_), (Pairs{{"Tenant A", "11"}, {"Tenant C", "33"}}));

  record_->SetXMLResponse(reply);
  EXPECT_TRUE(record_->GetResultList().empty()) << "the plain XML reader keeps no results";

  // The third text is a valid envelope apart from the space in front of it, and that alone makes
  // it unreadable. Unlike the JSON reader, this one leaves the message empty and does not keep the
  // raw text.
  for (const char* unreadable : {"plain text", "", " <ServerResponse><success>true</success></ServerResponse>",
                                 "<!DOCTYPE html><html><body>502</body></html>"}) {
    SCOPED_TRACE(unreadable);
    record_->SetXMLResponse(unreadable);
    EXPECT_FALSE(record_->IsSuccess());
    EXPECT_EQ(record_->GetErrorCode(), -1);
    EXPECT_TRUE(record_->GetMessage().IsEmpty());
  }
}

// A reply cut off (a proxy's page, a dropped connection) is logged once per
// reply read, not once per member the record reads from it: the log held
// the same broken reply four or five times over.
TEST_F(ServerResponseDataTest, ReplyThatDoesNotParseIsLoggedOnce) {
  // The cut comes after a complete success element, so a reader that took members from the broken
  // text would report success.
  const std::string cut = "<ServerResponse><success>true</success><message>cut off here";
  const struct {
    const char* name;
    // Member pointers let both readers run through the same checks, since each has to log and
    // reset in the same way.
    void (IQZServerResponseData::*read)(const PMString&);
  } readers[] = {{"SetXMLResponse", &IQZServerResponseData::SetXMLResponse},
                 {"SetXMLResponseWithResultList", &IQZServerResponseData::SetXMLResponseWithResultList}};
  const auto logFile = qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  // Reads the log file afresh at each call and counts the lines that hold the whole broken reply.
  // The reply has no line break, so one logged error is one matching line.
  const auto parseErrors = [&] {
    size_t count = 0;
    for (const std::string& line : qztest::ReadLogLines(logFile))
      if (line.find("Possible error in XML parsing : " + cut) != std::string::npos) ++count;
    return count;
  };
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.name);
    // Both readers write to the same log, so the second finds the first one's entry there; the
    // difference counts just the new lines.
    const size_t before = parseErrors();
    ((*record_).*reader.read)(PMString(cut));
    EXPECT_EQ(parseErrors() - before, 1u);
    EXPECT_FALSE(record_->IsSuccess());
    EXPECT_EQ(record_->GetErrorCode(), -1);
    EXPECT_TRUE(record_->GetMessage().IsEmpty());
    EXPECT_TRUE(record_->GetResultList().empty());
  }
}

// BuildErrorResponse returns its text and leaves the record as it was, so a caller can build an
// error reply without losing the last response.
TEST_F(ServerResponseDataTest, ErrorReplyLeavesTheRecordAlone) {
  record_->SetXMLResponse("<ServerResponse><success>true</success><message>kept</message></ServerResponse>");
  const PMString reply = record_->BuildErrorResponse("a & b", 100);
  // The ampersand is escaped, and details and resultList are written even though they are empty.
  EXPECT_EQ(reply.GetUTF8String(),
            "<ServerResponse><success>false</success><message>a &amp; b</message><details></details>"
            "<resultList></resultList><errCode>100</errCode></ServerResponse>");
  EXPECT_TRUE(record_->IsSuccess());
  EXPECT_EQ(record_->GetMessage().GetUTF8String(), "kept");

  // Whatever the message holds, the error reply parses back to it.
  for (const char* message : {"<b>x</b> & y", "<!DOCTYPE html><html><body>Bad Gateway</body></html>",
                              "ung\xc3\xbcltig ]]> \"quoted\""}) {
    SCOPED_TRACE(message);
    // Sends the built text back through the reader. Markup, a whole HTML page, quotes and the
    // "]]>" sequence would each break the XML or change the message if they were not escaped.
    record_->SetXMLResponse(record_->BuildErrorResponse(message, 502));
    EXPECT_FALSE(record_->IsSuccess());
    EXPECT_EQ(record_->GetErrorCode(), 502);
    EXPECT_EQ(record_->GetMessage().GetUTF8String(), message);
  }
}

// A cookie line has seven items parted by tabs, with the name sixth and the value seventh. Lookups
// go by name and return the first match, and a rewrite changes that one line in place.
TEST_F(ServerResponseDataTest, CookieLinesAreLookedUpAndRewritten) {
  auto cookies = qztest::WorkspaceData<IQZCookieListData>();
  ASSERT_TRUE(cookies);
  // The lines are irregular on purpose: the first has "maybe" as its fourth item, the second has
  // an empty expiry and repeats the first one's name, and the third ends after the name.
  cookies->SetCookieList({"a.test\tFALSE\t/home\tmaybe\t4102444800\tQUZARA_SESSION\tabc",
                          "b.test\tTRUE\t/\tFALSE\t\tQUZARA_SESSION\tsecond", "c.test\tTRUE\t/\tFALSE\t0\tTenant"});
  EXPECT_EQ(cookies->GetCookieValue("QUZARA_SESSION").GetUTF8String(), "abc") << "the first of two wins";
  EXPECT_EQ(cookies->GetCookieIndex("quzara_session"), -1) << "names keep their case";
  EXPECT_EQ(cookies->GetCookieValue("Tenant").GetUTF8String(), "") << "a line without its seventh item";
  // SetCookieValue returns the index of the line it changed, or -1 when no line has the name; it
  // does not add a new line.
  EXPECT_EQ(cookies->SetCookieValue("Missing", "x"), -1);
  // An expiry in 2100 does not fit 32 bits; it must come back unchanged.
  EXPECT_EQ(cookies->SetCookieValue("QUZARA_SESSION", "new"), 0);
  // The rewrite puts the value in quotes and turns the fourth item from "maybe" into TRUE, while
  // host, path and expiry come back as they were.
  EXPECT_EQ(cookies->GetCookieList()[0].GetUTF8String(),
            "a.test\tFALSE\t/home\tTRUE\t4102444800\tQUZARA_SESSION\t\"new\"");
  // The quotes are now part of the stored value, and reading does not strip them.
  EXPECT_EQ(cookies->GetCookieValue("QUZARA_SESSION").GetUTF8String(), "\"new\"");
}

TEST_F(ServerResponseDataTest, CookieListIsReplacedAsAWhole) {
  auto cookies = qztest::WorkspaceData<IQZCookieListData>();
  ASSERT_TRUE(cookies);
  EXPECT_TRUE(cookies->GetCookieList().empty());
  cookies->SetCookieList({"h\tFALSE\t/\tFALSE\t0\tQUZARA_SESSION\tabc", "h\tFALSE\t/\tFALSE\t0\tTenant\t7"});
  // The second list is shorter and shares the name Tenant with the first. A merge would leave the
  // QUZARA_SESSION line behind or hold Tenant twice; a replacement leaves the single line with
  // value 8.
  cookies->SetCookieList({"h\tFALSE\t/\tFALSE\t0\tTenant\t8"});
  const K2Vector<PMString> lines = cookies->GetCookieList();
  // Has to stop the test on a wrong count, because the next line reads lines[0].
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].GetUTF8String(), "h\tFALSE\t/\tFALSE\t0\tTenant\t8");
}
