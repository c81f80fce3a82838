/*
 * Checks a remark record and its list against XML: what is read, what is written and in which
 * order, and which client-side values stay out. Most tests parse a fixture or fill a record by
 * setters, then compare the generated text exactly, so a change in element order fails them. A
 * remark without stamps writes the current time, so tests that compare whole texts supply both
 * stamps, while the new-remark test brackets the clock instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "CQZRemarksTO.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class RemarksTest : public qztest::SessionTest {};

// Wall-clock time in whole milliseconds since the epoch, the unit in which a remark writes its
// stamps, so the two can be compared directly.
int64 NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// One remark of a "remarkList" reply, with a stray "deleted" the client must not take.
constexpr const char* kServerRemark =
    "<remarks><uniqueIdentifier>rm-301</uniqueIdentifier><name>Remark 1</name><userID>u-7</userID>"
    "<userName>Ana Ruiz</userName><revisionID>rev-4</revisionID><text>Crop &amp; &lt;tighten&gt;</text>"
    "<status>2</status><replyTo>rm-300</replyTo><threadID>th-9</threadID>"
    "<xCoordinate>12.5</xCoordinate><yCoordinate>-310.25</yCoordinate><pageNumber>3</pageNumber>"
    "<created>1700000000000</created><modified>1700000123456</modified><deleted>true</deleted></remarks>";

TEST_F(RemarksTest, ReadsAServerRemarkAndWritesItBack) {
  ParsedXml xml(kServerRemark);
  ASSERT_TRUE(xml.ok());
  CQZRemarksTO remark(xml.Root());
  EXPECT_EQ(U8(remark.GetUniqueIdentifier()), "rm-301");
  EXPECT_EQ(U8(remark.GetName()), "Remark 1");
  EXPECT_EQ(U8(remark.GetUserID()), "u-7");
  EXPECT_EQ(U8(remark.GetUserName()), "Ana Ruiz");
  EXPECT_EQ(U8(remark.GetRevisionID()), "rev-4");
  // Entities are decoded on reading and encoded again by the writer below.
  EXPECT_EQ(U8(remark.GetRemarks()), "Crop & <tighten>");
  EXPECT_EQ(remark.GetStatus(), 2);
  EXPECT_EQ(U8(remark.GetReplyToID()), "rm-300");
  EXPECT_EQ(U8(remark.GetThreadID()), "th-9");
  EXPECT_DOUBLE_EQ(remark.GetXCoordinate(), 12.5) << "coordinates keep their fraction";
  EXPECT_DOUBLE_EQ(remark.GetYCoordinate(), -310.25);
  EXPECT_EQ(remark.GetPageNumber(), 3);
  EXPECT_EQ(U8(remark.GetCreated()), "1700000000000");
  EXPECT_EQ(U8(remark.GetModified()), "1700000123456");
  EXPECT_FALSE(remark.IsDeleted()) << "the deleted flag is the client's own";

  // The order is the writer's own, not the fixture's: modified comes first although it was read
  // near the end. The user name was read but is not written.
  EXPECT_EQ(U8(remark.GenerateXML()),
            "<remarks><modified>1700000123456</modified><created>1700000000000</created><status>2</status>"
            "<text>Crop &amp; &lt;tighten&gt;</text><userID>u-7</userID><xCoordinate>12.5</xCoordinate>"
            "<yCoordinate>-310.25</yCoordinate><pageNumber>3</pageNumber><revisionID>rev-4</revisionID>"
            "<threadID>th-9</threadID><uniqueIdentifier>rm-301</uniqueIdentifier><name>Remark 1</name>"
            "<replyTo>rm-300</replyTo></remarks>");
}

TEST_F(RemarksTest, CoordinatesSurviveARoundTrip) {
  struct Case {
    const char* text;
    double value;
    // What the writer gives for the value, which can differ from the input: "40" comes back as
    // "40.0", " 7.75" loses its space, and text that is no finite number becomes "0.0".
    const char* written;
  };
  const Case cases[] = {
      {"12.5", 12.5, "12.5"}, {"40", 40.0, "40.0"},   {" 7.75", 7.75, "7.75"}, {"-0.5", -0.5, "-0.5"},
      {"", 0.0, "0.0"},       {"left", 0.0, "0.0"},   {"nan", 0.0, "0.0"},     {"inf", 0.0, "0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedXml in(std::string("<remarks><xCoordinate>") + c.text + "</xCoordinate></remarks>");
    CQZRemarksTO remark(in.Root());
    EXPECT_DOUBLE_EQ(remark.GetXCoordinate(), c.value);
    const std::string written = U8(remark.GenerateXML());
    // Only this element is searched for, because the fixture has no stamps and the rest of the
    // text can vary with the clock.
    EXPECT_NE(written.find(std::string("<xCoordinate>") + c.written + "</xCoordinate>"), std::string::npos)
        << written;
    // Reading the output again closes the loop: "40" gives 40.0, is written as "40.0" and reads as
    // 40.0.
    ParsedXml again(written);
    EXPECT_DOUBLE_EQ(CQZRemarksTO(again.Root()).GetXCoordinate(), c.value);
  }
}

TEST_F(RemarksTest, NewRemarkWritesTheCurrentTimeWithoutStoringIt) {
  CQZRemarksTO remark;
  // The two clock readings must enclose the GenerateXML call, since they are the bounds for the
  // stamps it writes.
  const int64 before = NowMs();
  const std::string xml = U8(remark.GenerateXML());
  const int64 after = NowMs();
  std::smatch m;
  // The match must cover the whole text, so it also proves that unset IDs, name and reply target
  // leave no element behind. The match results point into xml, which therefore has to outlive
  // them.
  ASSERT_TRUE(std::regex_match(xml, m,
                               std::regex("<remarks><modified>(\\d+)</modified><created>(\\d+)</created>"
                                          "<status>0</status><text></text><userID></userID>"
                                          "<xCoordinate>0.0</xCoordinate><yCoordinate>0.0</yCoordinate>"
                                          "<pageNumber>0</pageNumber></remarks>")))
      << xml;
  // Group 0 is the whole match; 1 is modified and 2 is created.
  for (int i = 1; i <= 2; ++i) {
    const int64 written = std::stoll(m[i].str());
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);
  }
  // Writing leaves the record's stamps empty, so a later call would take the time afresh.
  EXPECT_TRUE(remark.GetModified().IsEmpty());
  EXPECT_TRUE(remark.GetCreated().IsEmpty());
}

TEST_F(RemarksTest, ClientStateStaysOutOfTheXmlExceptTheDeletedFlag) {
  CQZRemarksTO remark;
  // Fixed stamps keep the clock out of the exact comparison below.
  remark.SetCreated("1");
  remark.SetModified("2");
  remark.SetUserName("Ana Ruiz");
  remark.SetClientGeneratedUUID("7c0e3d1a-58f4-4b7e-9a53-2f1f1d0f2b11");
  remark.SetIsMovingFlag(kTrue);
  remark.SetDeletedFlag(kTrue);
  remark.SetThreadID("th-1");

  // Everything is checked through the copy, so the identifier and moving flag must be carried over
  // even though the XML never shows them.
  const CQZRemarksTO copy = remark;
  EXPECT_EQ(U8(copy.GetClientGeneratedUUID()), "7c0e3d1a-58f4-4b7e-9a53-2f1f1d0f2b11");
  EXPECT_TRUE(copy.IsMoving());
  EXPECT_EQ(U8(copy.GenerateXML()),
            "<remarks><modified>2</modified><created>1</created><status>0</status><text></text><userID></userID>"
            "<xCoordinate>0.0</xCoordinate><yCoordinate>0.0</yCoordinate><pageNumber>0</pageNumber>"
            "<threadID>th-1</threadID><deleted>true</deleted></remarks>");
}

TEST_F(RemarksTest, ListKeepsOnlyRemarksElementsInOrder) {
  ParsedXml xml(
      "<remarkList>\n  <remarks><uniqueIdentifier>a</uniqueIdentifier><created>1</created><modified>1</modified>"
      "</remarks>\n  <remark><uniqueIdentifier>x</uniqueIdentifier></remark><!-- c -->\n"
      "  <remarks><uniqueIdentifier>b</uniqueIdentifier><created>2</created><modified>2</modified></remarks>\n"
      "</remarkList>");
  // Unlike the reference list, this one filters children by element name: "remark" is one letter
  // short and is skipped, as are the comment and the whitespace.
  CQZRemarkListTO list(xml.Root());
  K2Vector<CQZRemarksTO> remarks = list.GetRemarks();
  ASSERT_EQ(remarks.size(), 2u);
  EXPECT_EQ(U8(remarks[0].GetUniqueIdentifier()), "a");
  EXPECT_EQ(U8(remarks[1].GetUniqueIdentifier()), "b");
  // Both remarks carry stamps, so writing them separately gives the same text as writing them
  // through the list.
  EXPECT_EQ(U8(list.GenerateXML()), "<remarkList>" + U8(remarks[0].GenerateXML()) +
                                        U8(remarks[1].GenerateXML()) + "</remarkList>");

  // The vector fetched earlier is a separate copy and still holds both remarks, which are added
  // back below.
  list.Clear();
  EXPECT_TRUE(list.GetRemarks().empty());
  // An empty list writes an opening and a closing tag, not the short form the reference list uses.
  EXPECT_EQ(U8(list.GenerateXML()), "<remarkList></remarkList>");
  // Added in reverse, so finding "b" first shows that the list keeps the order of adding.
  list.AddRemarks(remarks[1]);
  list.AddRemarks(remarks[0]);
  EXPECT_EQ(U8(list.GetRemarks()[0].GetUniqueIdentifier()), "b");
}

}  // namespace
