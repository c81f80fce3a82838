/*
 * Pins down the XML helpers: parsing and what it logs, reading success, codes and texts out of a
 * reply, finding nodes and attributes, escaping, and building tags. Tests that parse use the
 * XmlUtilsTest fixture, which brings the host session and measures log output by reading the log
 * before and after a call. The CQZMXmlUtilsText tests only turn text into text and run without
 * that fixture. Much of the expected behaviour stands in tables of cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "CQZMXmlUtils.h"
#include "IIDXMLDOMNode.h"
#include "QuzaraException.h"
#include "TestSupport.h"

// The model log's own (model/transport/ModelLog.h, outside this binary's
// include path): takes its buffered lines to the file.
void FlushModelLog();

namespace {

using qztest::U8;

// Counts matches that do not overlap, stepping past each one found: "aa" is in "aaaa" twice. The
// part must not be empty, as the position would then never move on.
size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + part.size())) ++count;
  return count;
}

// The parsed document is owned from the parse on: a raw pointer here would let
// any caller that returns early leak it.
static_assert(std::is_same_v<decltype(CQZMXmlUtils::ParseXML(PMString())), std::unique_ptr<IIDXMLDOMDocument>>);

// Matches the log line from just after its time stamp up to the refused text, so its tabs and
// spaces count as much as its words.
constexpr const char* kParseErrorLine = "\tERROR\tCQZMXmlUtils - ParseXML : Possible error in XML parsing : ";

// Parsing needs the host session (the parser comes from its service
// registry); failures go to the model log under the session's documents folder.
class XmlUtilsTest : public qztest::SessionTest {
 protected:
  std::filesystem::path LogPath() const {
    return documents_.path() / "Quzara" / "work" / "InDesign" / "logs" / "QuzaraModel.log";
  }
  std::string LogText() const {
    // Lines still in the buffer are not in the file yet; without the flush the file would lag
    // behind what was logged.
    FlushModelLog();
    return qztest::ReadFile(LogPath());
  }

  // Runs `action` and returns what it added to the model log.
  template <class F>
  std::string LoggedBy(F&& action) {
    // This first read also flushes lines left by earlier calls, so they count as old text and not
    // as the action's own.
    const std::string before = LogText();
    action();
    const std::string after = LogText();
    EXPECT_EQ(after.compare(0, before.size(), before), 0) << "the log is only appended to";
    // The size check keeps substr from starting past the end, which would throw, if the log had
    // become shorter.
    return after.size() > before.size() ? after.substr(before.size()) : std::string();
  }
};

TEST_F(XmlUtilsTest, ParseXMLRefusesWhatCannotBeXmlWithoutLogging) {
  struct Case {
    const char* text;
    bool parses;
  };
  // Text is refused when something stands before the first "<", be it a blank, a line feed or a
  // byte-order mark. A leading DOCTYPE is refused too, but one that follows an XML declaration
  // parses.
  const Case cases[] = {
      {"", false},
      {" <a/>", false},
      {"\n<a/>", false},
      {"\xEF\xBB\xBF<a/>", false},  // byte-order mark before the first "<"
      {"plain text", false},
      {"<!DOCTYPE a><a/>", false},
      {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", false},
      {"<?xml version='1.0'?><!DOCTYPE a><a>x</a>", true},
      {"<a>x</a>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::unique_ptr<IIDXMLDOMDocument> doc;
    const std::string logged = LoggedBy([&] { doc = CQZMXmlUtils::ParseXML(PMString(c.text)); });
    EXPECT_EQ(doc != nullptr, c.parses);
    EXPECT_EQ(logged, "");
  }
}

TEST_F(XmlUtilsTest, ParseXMLLogsOneErrorLineForTextThatIsNotWellFormed) {
  // The closing tag of "b" is missing, and the non-ASCII letters check that the log keeps the text
  // as UTF-8.
  const std::string text = "<a><b>Grüße</a>";
  std::unique_ptr<IIDXMLDOMDocument> doc;
  const std::string logged = LoggedBy([&] { doc = CQZMXmlUtils::ParseXML(PMString(text)); });
  EXPECT_FALSE(doc);
  // The stamp is 24 characters long: ten for the date, a blank, twelve for the time with
  // milliseconds, and the "Z". With a shorter text the substr(24) below would throw, hence the
  // ASSERT.
  ASSERT_GE(logged.size(), 24u) << "nothing logged";
  EXPECT_TRUE(std::regex_match(logged.substr(0, 24), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}Z)")))
      << logged;
  EXPECT_EQ(logged.substr(24), kParseErrorLine + text + "\n\r\n");
}

// A refused reply of megabytes logs its beginning and its length, not all of
// it: the whole text made every refusal of a large reply cost seconds.
TEST_F(XmlUtilsTest, ParseXMLLogsOnlyTheBeginningOfALongRefusedText) {
  // The text is 3 + 1048576 = 1048579 characters long and never closes "a". The log is to hold the
  // first 4096, that is "<a>" and 4093 of the x's, followed by the full length.
  const std::string text = "<a>" + std::string(1 << 20, 'x');
  std::unique_ptr<IIDXMLDOMDocument> doc;
  const std::string logged = LoggedBy([&] { doc = CQZMXmlUtils::ParseXML(PMString(text)); });
  EXPECT_FALSE(doc);
  ASSERT_GE(logged.size(), 24u) << "nothing logged";
  EXPECT_EQ(logged.substr(24), kParseErrorLine + text.substr(0, 4096) + "... (" + std::to_string(text.size()) +
                                   " characters in all)\n\r\n");
}

TEST_F(XmlUtilsTest, ParseXMLGivesTheDocumentWithTextAsTheParserResolvedIt) {
  std::unique_ptr<IIDXMLDOMDocument> doc(
      CQZMXmlUtils::ParseXML("<?xml version='1.0'?><!DOCTYPE r [<!ENTITY co 'Q &amp; Co'>]>"
                             "<r>\n <n>&co; &lt;&#x263A;&gt;</n></r>"));
  ASSERT_TRUE(doc);
  // The reference to "co" brings in "Q &amp; Co", whose own reference is resolved as well, and the
  // numeric reference becomes one character.
  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("n", doc.get())), "Q & Co <\u263A>");
}

TEST_F(XmlUtilsTest, IsSuccessReadsTheFirstSuccessElementInDocumentOrder) {
  struct Case {
    const char* reply;
    bool success;
    bool logged;  // not well-formed: the only case ParseXML logs
  };
  // The text must be exactly "true": "True" and " true" fail. In the second row the nested "false"
  // stands earlier in the text than the outer "true" and so decides; in the third the order is
  // reversed. Text that ParseXML refuses counts as no success.
  const Case cases[] = {
      {"<ServerResponse><success>true</success><message/></ServerResponse>", true, false},
      {"<r><a><success>false</success></a><success>true</success></r>", false, false},
      {"<r><success>true</success><a><success>false</success></a></r>", true, false},
      {"<success>true</success>", false, false},  // the root element is never tested
      {"<r><success>True</success></r>", false, false},
      {"<r><success> true</success></r>", false, false},
      {"<r><success></success></r>", false, false},
      {"<r><success><!--c-->true</success></r>", false, false},  // only the first child counts
      {"<r><success>true<!--c--></success></r>", true, false},
      {" <r><success>true</success></r>", false, false},
      {"<!DOCTYPE r><r><success>true</success></r>", false, false},
      {"<?xml version='1.0'?>\n<!DOCTYPE r><r><success>true</success></r>", true, false},
      {"<r><success>true</success>", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    bool16 success = kFalse;
    const std::string logged = LoggedBy([&] { success = CQZMXmlUtils::IsSuccess(PMString(c.reply)); });
    EXPECT_EQ(success != 0, c.success);
    EXPECT_EQ(CountOf(logged, kParseErrorLine), c.logged ? 1u : 0u) << logged;
    if (c.logged) {
      EXPECT_NE(logged.find(kParseErrorLine + std::string(c.reply) + "\n\r\n"), std::string::npos);
    }
  }
}

TEST_F(XmlUtilsTest, GetErrorCode) {
  struct Case {
    const char* reply;
    int32 code;
  };
  // Here too the first element in document order decides, so 412 wins over the 403 after it. Text
  // that cannot be parsed gives -1, which a reply can also carry as its own code, so -1 alone does
  // not tell the two apart.
  const Case cases[] = {
      {"<ServerResponse><success>false</success><message>Server down</message><details></details>"
       "<resultList></resultList><errCode>100</errCode></ServerResponse>",
       100},
      {"<r><a><errCode>412</errCode></a><errCode>403</errCode></r>", 412},
      {"<r><errCode>-1</errCode></r>", -1},
      {"<r><errCode>3012</errCode></r>", 3012},
      {"<r/>", 0},  // parses, no code: the host's conversion of an empty text
      {"", -1},
      {"{\"errCode\":412}", -1},
      {" <r><errCode>412</errCode></r>", -1},
      {"<!DOCTYPE r><r><errCode>412</errCode></r>", -1},
      {"<r><errCode>412</errCode>", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(PMString(c.reply)), c.code);
  }
}

// A failure's code is the one it carries as data, whatever its text holds;
// only a failure made from a reply's text alone has it read from the text.
TEST_F(XmlUtilsTest, FailureCode) {
  const std::string reply412 = "<ServerResponse><success>false</success><errCode>412</errCode></ServerResponse>";
  QuzaraException::Facts facts;
  facts.code = 3012;
  EXPECT_EQ(CQZMXmlUtils::FailureCode(QuzaraException(reply412, facts)), 3012);
  EXPECT_EQ(CQZMXmlUtils::FailureCode(QuzaraException("Locked out", facts)), 3012);
  // Without facts the code comes from the text, for a QuzaraException as for a std::runtime_error;
  // "disk full" is not XML and gives -1, as in GetErrorCode.
  EXPECT_EQ(CQZMXmlUtils::FailureCode(QuzaraException(reply412)), 412);
  EXPECT_EQ(CQZMXmlUtils::FailureCode(std::runtime_error(reply412)), 412);
  EXPECT_EQ(CQZMXmlUtils::FailureCode(std::runtime_error("disk full")), -1);

  // The server's own words as carried: a JSON refusal's, which its text
  // read as XML would lose.
  facts.words = "The archive is closed";
  facts.serverRefused = true;
  EXPECT_EQ(U8(CQZMXmlUtils::FailureWords(QuzaraException("{\"message\":\"The archive is closed\"}", facts))),
            "The archive is closed");
  const std::string refused =
      "<ServerResponse><success>false</success><message>Held by Ann</message><errCode>5</errCode></ServerResponse>";
  EXPECT_EQ(U8(CQZMXmlUtils::FailureWords(QuzaraException(refused))), "Held by Ann");
}

TEST_F(XmlUtilsTest, TextReadingReplyTests) {
  const char* reply =
      "<ServerResponse><success>false</success><message>Job &quot;A&amp;B&quot; is locked</message>"
      "<details><warning>Check &lt;out&gt;</warning><queryContext>warningWithPrompt</queryContext>"
      "<job><jobId>J-7</jobId></job></details></ServerResponse>";
  // The texts come back with their entities resolved, and depth does not matter: jobId lies three
  // levels below the root. Names are matched with case, and the root element's own name finds
  // nothing.
  EXPECT_EQ(U8(CQZMXmlUtils::GetMessage(reply)), "Job \"A&B\" is locked");
  EXPECT_EQ(U8(CQZMXmlUtils::GetWarningMessage(reply)), "Check <out>");
  EXPECT_TRUE(CQZMXmlUtils::IsWarningWithPromt(reply));
  EXPECT_EQ(U8(CQZMXmlUtils::GetXMLElementContent(reply, "jobId")), "J-7");
  EXPECT_EQ(U8(CQZMXmlUtils::GetXMLElementContent(reply, "JobId")), "");
  EXPECT_EQ(U8(CQZMXmlUtils::GetXMLElementContent(reply, "ServerResponse")), "");

  struct Case {
    const char* reply;
    const char* message;
    const char* warning;
    bool prompt;
  };
  // Only the first child of an element is read: the CDATA section after "one" is a second child
  // and is dropped, while one that comes first is returned with its markup as plain text. The
  // prompt test wants exactly "warningWithPrompt", so a capital "W" or a trailing blank makes it
  // false. Text that does not parse gives empty results.
  const Case cases[] = {
      {"<r><message>one<![CDATA[two]]></message></r>", "one", "", false},
      {"<r><message><![CDATA[<b>x</b>]]></message></r>", "<b>x</b>", "", false},
      {"<r><message/><warning></warning><queryContext>WarningWithPrompt</queryContext></r>", "", "", false},
      {"<r><queryContext>warningWithPrompt </queryContext></r>", "", "", false},
      {"<r><details><queryContext>warningWithPrompt</queryContext></details></r>", "", "", true},
      {"not a reply", "", "", false},
      {"<r><message>cut", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(U8(CQZMXmlUtils::GetMessage(c.reply)), c.message);
    EXPECT_EQ(U8(CQZMXmlUtils::GetWarningMessage(c.reply)), c.warning);
    EXPECT_EQ(CQZMXmlUtils::IsWarningWithPromt(c.reply) != 0, c.prompt);
  }
}

TEST_F(XmlUtilsTest, DepthFirstAndDirectLookups) {
  // "name" stands twice, nested first and then as a direct child of the root, so the two kinds of
  // lookup give different nodes.
  std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(
      "<root>\n  <a><name>deep</name><only>below</only></a>\n  <name>direct</name>\n  <empty/>\n"
      "  <root>inner</root></root>"));
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();

  // Given a document, GetNodeByName goes depth first and meets the nested "name" before the direct
  // one; given a node, it looks at that node's children only. SearchInChildNodes starts from a
  // node but goes depth first, so it must return the very same pointer.
  IIDXMLDOMNode* deep = CQZMXmlUtils::GetNodeByName("name", doc.get());
  ASSERT_TRUE(deep);
  EXPECT_EQ(U8(CQZMXmlUtils::GetNodeValue(deep)), "deep");
  EXPECT_EQ(CQZMXmlUtils::SearchInChildNodes(root, "name"), deep);
  IIDXMLDOMNode* direct = CQZMXmlUtils::GetNodeByName("name", root);
  ASSERT_TRUE(direct);
  EXPECT_EQ(U8(CQZMXmlUtils::GetNodeValue(direct)), "direct");
  EXPECT_EQ(U8(CQZMXmlUtils::GetName(direct)), "name");

  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("name", doc.get())), "deep");
  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("name", root)), "direct");
  // The root element is not its own descendant; a nested element of its name is.
  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("root", doc.get())), "inner");
  EXPECT_EQ(CQZMXmlUtils::GetNodeByName("Name", doc.get()), nullptr);
  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("missing", doc.get())), "");
  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("empty", root)), "");
  // The direct lookup does not descend.
  EXPECT_EQ(CQZMXmlUtils::GetNodeByName("only", root), nullptr);
  EXPECT_EQ(U8(CQZMXmlUtils::GetValueByNodeName("only", doc.get())), "below");

  // The casts pick the overload, as a bare nullptr would fit both. A null document or node gives a
  // null node or empty text.
  EXPECT_EQ(CQZMXmlUtils::GetNodeByName("name", static_cast<IIDXMLDOMDocument*>(nullptr)), nullptr);
  EXPECT_EQ(CQZMXmlUtils::GetNodeByName("name", static_cast<IIDXMLDOMNode*>(nullptr)), nullptr);
  EXPECT_EQ(U8(CQZMXmlUtils::GetNodeValue(nullptr)), "");
  EXPECT_EQ(U8(CQZMXmlUtils::GetName(nullptr)), "");

  std::unique_ptr<IIDXMLDOMDocument> alone(CQZMXmlUtils::ParseXML("<name>only</name>"));
  ASSERT_TRUE(alone);
  EXPECT_EQ(CQZMXmlUtils::GetNodeByName("name", alone.get()), nullptr);
}

TEST_F(XmlUtilsTest, GetAttributeValue) {
  std::unique_ptr<IIDXMLDOMDocument> doc(
      CQZMXmlUtils::ParseXML("<r id='7' q='a &amp; b' e='' n='Grüße'><c/>text</r>"));
  ASSERT_TRUE(doc);
  IIDXMLDOMNode* root = doc->GetDocumentElement();
  struct Case {
    const char* name;
    const char* value;
  };
  // An empty attribute and a missing one both give empty text, so a caller cannot tell them apart;
  // names are matched with case.
  const Case cases[] = {{"id", "7"}, {"q", "a & b"}, {"e", ""}, {"n", "Grüße"}, {"ID", ""}, {"missing", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U8(CQZMXmlUtils::GetAttributeValue(root, c.name)), c.value);
  }
  EXPECT_EQ(U8(CQZMXmlUtils::GetAttributeValue(root->GetChildNode(0), "id")), "");  // no attributes
  EXPECT_EQ(U8(CQZMXmlUtils::GetAttributeValue(root->GetChildNode(1), "id")), "");  // a text node
  EXPECT_EQ(U8(CQZMXmlUtils::GetAttributeValue(nullptr, "id")), "");
}

TEST(CQZMXmlUtilsText, EscapingAndDecoding) {
  using Fn = PMString (*)(const PMString&);
  struct Case {
    const char* label;
    Fn fn;
    const char* in;
    const char* out;
  };
  // EncodeXML does not look for existing entities, so "&amp;" is encoded again. The decoder's rows
  // show its order: "&amp;lt;" ends as "<", so "&amp;" is replaced before "&lt;", yet "&amp;quot;"
  // stops at "&quot;", so quotes are done before ampersands. The hash decoder leaves "&lt;" as it
  // stands. BuildURLContent encodes "%" itself, so "%26" becomes "%2526", and leaves blanks, "=",
  // "+", "#" and "/" alone.
  const Case cases[] = {
      {"encode", CQZMXmlUtils::EncodeXML, "\"&", "&quot;&amp;"},
      {"encode", CQZMXmlUtils::EncodeXML, "&amp;", "&amp;amp;"},
      {"encode", CQZMXmlUtils::EncodeXML, "<a>", "&lt;a&gt;"},
      {"encode", CQZMXmlUtils::EncodeXML, "it's \"5\" > 4 & <3", "it&apos;s &quot;5&quot; &gt; 4 &amp; &lt;3"},
      {"encode", CQZMXmlUtils::EncodeXML, "Grüße 日本 𝄞 plain", "Grüße 日本 𝄞 plain"},
      {"encode", CQZMXmlUtils::EncodeXML, "", ""},
      {"decode", CQZMXmlUtils::DecodeXMlEscapeChars, "&amp;lt;", "<"},
      {"decode", CQZMXmlUtils::DecodeXMlEscapeChars, "&amp;quot;", "&quot;"},
      {"decode", CQZMXmlUtils::DecodeXMlEscapeChars, "&amp;amp;", "&amp;"},
      {"decode", CQZMXmlUtils::DecodeXMlEscapeChars, "&#34;", "&#34;"},
      {"decode", CQZMXmlUtils::DecodeXMlEscapeChars, "&quot;a&apos;&lt;b&gt;&nbsp;c", "\"a'<b> c"},
      {"decode", CQZMXmlUtils::DecodeXMlEscapeChars, "#lt; Grüße", "#lt; Grüße"},
      {"hash", CQZMXmlUtils::DecodeXMLHashEscapeChars, "#nbsp;", " "},
      {"hash", CQZMXmlUtils::DecodeXMLHashEscapeChars, "#quot;#apos;#lt;b#gt;", "\"'<b>"},
      {"hash", CQZMXmlUtils::DecodeXMLHashEscapeChars, "#amp;lt;", "&lt;"},
      {"hash", CQZMXmlUtils::DecodeXMLHashEscapeChars, "&lt;", "&lt;"},
      {"url", CQZMXmlUtils::BuildURLContent, "50% <a&b>", "50%25 %3Ca%26b%3E"},
      {"url", CQZMXmlUtils::BuildURLContent, "it's %26", "it%27s %2526"},
      {"url", CQZMXmlUtils::BuildURLContent, "a b=c+d#e/é", "a b=c+d#e/é"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ": " + c.in);
    EXPECT_EQ(U8(c.fn(c.in)), c.out);
  }
  // A long text: every piece survives, whatever its place in the text.
  std::string longIn, longOut;
  // 167 pieces of two code units and 333 of four go in, 1666 units; encoded, each piece is seven
  // units long, 3500 in all.
  for (int i = 0; i < 500; ++i) {
    longIn += i % 3 ? "é<𝄞" : "x\"";
    longOut += i % 3 ? "é&lt;𝄞" : "x&quot;";
  }
  EXPECT_EQ(U8(CQZMXmlUtils::EncodeXML(PMString(longIn))), longOut);
  // Code units outside the basic plane survive the trip through bytes.
  EXPECT_EQ(CQZMXmlUtils::EncodeXML(PMString(std::u16string(u"\U0001D11E<"))).GetUTF16(), u"\U0001D11E&lt;");
}

// Text from JSON, file names or the user can hold characters XML 1.0 cannot
// carry at all; an element written with one of them must still parse, with
// the rest of the text intact.
TEST_F(XmlUtilsTest, EncodeXMLLeavesOutWhatXmlCannotCarry) {
  struct Case {
    const char* label;
    std::u16string in;
    std::u16string encoded;
  };
  // Characters are left out before surrogates are paired: once the control character between two
  // halves is gone, they form one character. With two high surrogates the first finds no partner
  // and becomes U+FFFD, while the second joins the low one. The NUL row gives its length, since a
  // string built from the literal alone would end at the NUL.
  const Case cases[] = {
      {"control character", u"Cover\x18 & Back", u"Cover &amp; Back"},
      {"NUL", std::u16string(u"a\0b", 3), u"ab"},
      {"only controls", u"\x01\x02\x1f", u""},
      {"noncharacters", u"x\xFFFEy\xFFFFz", u"xyz"},
      {"tab, line feed, carriage return stay", u"a\tb\nc\rd", u"a\tb\nc\rd"},
      {"private use and replacement stay", u"\xE000\xFFFD", u"\xE000\xFFFD"},
      {"lone surrogates become U+FFFD", u"x\xD834z\xDD1E", u"x\xFFFDz\xFFFD"},
      {"a high surrogate at the end", u"a\xD834", u"a\xFFFD"},
      {"two high surrogates", u"\xD834\xD834\xDD1E", u"\xFFFD\U0001D11E"},
      {"a pair parted only by what is left out", u"\xD834\x01\xDD1E", u"\U0001D11E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CQZMXmlUtils::EncodeXML(PMString(c.in)).GetUTF16(), c.encoded);
    // The same text goes through CreateNode and the parser, to show that the written element is
    // well-formed and not just equal to the expected text.
    const PMString xml = CQZMXmlUtils::CreateNode("name", PMString(c.in));
    std::unique_ptr<IIDXMLDOMDocument> doc(CQZMXmlUtils::ParseXML(xml));
    ASSERT_TRUE(doc) << U8(xml);
  }
  // What survives reads back as it was written (a carriage return aside,
  // which any parser turns into a line feed).
  std::unique_ptr<IIDXMLDOMDocument> doc(
      CQZMXmlUtils::ParseXML(CQZMXmlUtils::CreateNode("name", PMString(std::u16string(u"Cover\x18 <&> \"Back\"")))));
  ASSERT_TRUE(doc);
  EXPECT_EQ(U8(CQZMXmlUtils::GetNodeValue(doc->GetDocumentElement())), "Cover <&> \"Back\"");
}

// The XML writer goes through a buffer of its own: whatever meets the
// buffer's edge (an entity, a surrogate pair, a pair parted by a character
// left out, a lone surrogate, the text's end) comes out whole and in order.
TEST(CQZMXmlUtilsText, WrittenTextIsWholeWhereverItMeetsTheWritersBuffer) {
  struct Piece {
    std::u16string in;
    std::u16string out;
  };
  const Piece pieces[] = {
      {u"&", u"&amp;"},
      {u"\"'", u"&quot;&apos;"},
      {u"\U0001D11E", u"\U0001D11E"},
      {u"\xD834\x01\xDD1E", u"\U0001D11E"},
      {u"\xD834", u"\xFFFD"},
      {u"\xD834<", u"\xFFFD&lt;"},
  };
  // The plain text before a piece grows one unit at a time, from 1000 to 1059, so the piece slides
  // across the buffer's edge and is split in each place; if the buffer's size changes, the range
  // must still cover that edge. The end "" tests a piece that closes the text, "z" one with text
  // after it.
  for (const Piece& piece : pieces)
    for (const std::u16string end : {u"", u"z"})
      for (size_t lead = 1000; lead < 1060; ++lead) {
        const std::u16string plain(lead, u'a');
        ASSERT_EQ(CQZMXmlUtils::EncodeXML(PMString(plain + piece.in + end)).GetUTF16(), plain + piece.out + end)
            << "after " << lead << " units";
      }

  // Markup and text in turns over several buffers, and markup longer than one.
  std::u16string written, expected;
  {
    // Nothing here flushes the writer, so the block makes it go out of scope before "written" is
    // compared.
    CQZMXmlUnitWriter writer(written);
    for (int i = 0; i < 300; ++i) {
      writer.StartTag("n");
      writer.PutEncoded(PMString("x<y"));
      writer.EndTag("n");
      expected += u"<n>x&lt;y</n>";
    }
    // One long piece follows 3900 units written in small ones, and a single letter follows it, to
    // show that the order holds when the sizes change.
    writer.Put(std::string(3000, 'm'));
    writer.PutEncoded(PMString("é"));
    expected += std::u16string(3000, u'm') + u"é";
  }
  EXPECT_EQ(written, expected);
}

TEST(CQZMXmlUtilsText, Builders) {
  const K2Vector<PMString> attributes{CQZMXmlUtils::CreateTagAttribute("a", "1"),
                                      CQZMXmlUtils::CreateTagAttribute("b", "it's <b>")};
  struct Case {
    PMString built;
    const char* expected;
  };
  // The type of the value picks the form: an int32 zero is "0" while kFalse is "false", and a
  // bool16 of 2 counts as true. 18446744073709551615 is the largest uint64 and would not survive a
  // signed type. An empty attribute list gives the same tag as none.
  const Case cases[] = {
      {CQZMXmlUtils::CreateStartTag("n"), "<n>"},
      {CQZMXmlUtils::CreateStartTag("n", attributes), "<n a='1' b='it's <b>'>"},
      {CQZMXmlUtils::CreateStartTag("n", K2Vector<PMString>()), "<n>"},
      {CQZMXmlUtils::CreateEndTag("n"), "</n>"},
      {CQZMXmlUtils::CreateEmptyNodeTag("n"), "<n/>"},
      {CQZMXmlUtils::CreateNode("n", PMString("")), "<n></n>"},
      {CQZMXmlUtils::CreateNode("n", PMString("a<b & 'c'")), "<n>a&lt;b &amp; &apos;c&apos;</n>"},
      {CQZMXmlUtils::CreateNode("n", PMString("Grüße 日本")), "<n>Grüße 日本</n>"},
      {CQZMXmlUtils::CreateNode("a&b", PMString("x")), "<a&b>x</a&b>"},  // names are used unchanged
      {CQZMXmlUtils::CreateNode("n", attributes, PMString("v&")), "<n a='1' b='it's <b>'>v&amp;</n>"},
      {CQZMXmlUtils::CreateNode("n", int32{-42}), "<n>-42</n>"},
      {CQZMXmlUtils::CreateNode("n", int32{0}), "<n>0</n>"},
      {CQZMXmlUtils::CreateNode("n", kTrue), "<n>true</n>"},
      {CQZMXmlUtils::CreateNode("n", kFalse), "<n>false</n>"},
      {CQZMXmlUtils::CreateNode("n", bool16{2}), "<n>true</n>"},
      {CQZMXmlUtils::CreateNode("n", uint64{18446744073709551615ULL}), "<n>18446744073709551615</n>"},
      {CQZMXmlUtils::CreateNode("n", uint64{1700000000123ULL}), "<n>1700000000123</n>"},
      {CQZMXmlUtils::CreateNode("n", PMReal(1.5)), "<n>1.5</n>"},
      {CQZMXmlUtils::CreateNode("n", PMReal(-0.1)), "<n>-0.1</n>"},
      {CQZMXmlUtils::CreateTagAttribute("title", "it's \"x\" & <y>"), "title='it's \"x\" & <y>'"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(c.built), c.expected);

  // IsValidXML accepts a declaration after leading blanks and refuses a bare element. ParseXML
  // differs on both counts: it takes "<a>x</a>" and refuses text that starts with a blank.
  EXPECT_TRUE(CQZMXmlUtils::IsValidXML("  <?xml version='1.0'?><a/>"));
  EXPECT_FALSE(CQZMXmlUtils::IsValidXML("<a/>"));
}

TEST(CQZMXmlUtilsText, ReplaceAllOnBytes) {
  struct Case {
    std::string text, find, replacement, expected;
  };
  // Matches are taken from the left without overlap: "aaaa" holds "aa" twice and becomes "aa". In
  // the last row "ü" is two bytes in UTF-8, and both go together.
  const Case cases[] = {
      {"x-x", "x", "yxy", "yxy-yxy"},  // the replacement is never searched again
      {"aaa", "a", "aa", "aaaaaa"},
      {"aaaa", "aa", "a", "aa"},
      {"a.b.c", ".", "", "abc"},
      {"abc", "", "x", "abc"},  // an empty find changes nothing
      {"abc", "z", "y", "abc"},
      {"", "a", "b", ""},
      {"Grüße", "ü", "ue", "Grueße"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.find);
    std::string bytes = c.text;
    CQZMXmlUtils::ReplaceAll(bytes, c.find, c.replacement);
    EXPECT_EQ(bytes, c.expected);
  }
}

}  // namespace
