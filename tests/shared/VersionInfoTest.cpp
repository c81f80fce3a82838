#include <gtest/gtest.h>

#include <string>

#include "CQZVersionInfoTO.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class VersionInfoTest : public qztest::SessionTest {};

// One entry of the version list reply.
TEST_F(VersionInfoTest, ReadsAVersionEntryWithItsJob) {
  ParsedXml reply(
      "<ServerResponse><success>true</success><message></message><details></details><resultList>"
      "<VersionInfoTO><name>v</name><uniqueIdentifier>ver-88</uniqueIdentifier><createdBy>ana.ruiz</createdBy>"
      "<createdAt>1700000000000</createdAt><versionName>Before legal review</versionName>"
      "<modelObjectTO class=\"JobTO\"><name>Cover story</name><uniqueIdentifier>job-12</uniqueIdentifier>"
      "</modelObjectTO><extra>1</extra></VersionInfoTO></resultList><errCode>0</errCode></ServerResponse>");
  CQZVersionInfoTO version(reply.Find("VersionInfoTO"));
  EXPECT_EQ(U8(version.GetName()), "v");
  EXPECT_EQ(U8(version.GetUID()), "ver-88");
  EXPECT_EQ(U8(version.GetCreatedBy()), "ana.ruiz");
  EXPECT_EQ(version.GetCreatedAt(), 1700000000000LL);
  EXPECT_EQ(U8(version.GetVersionName()), "Before legal review");
  EXPECT_EQ(U8(version.GetJob().GetJobID()), "job-12");
  EXPECT_EQ(U8(version.GetJob().GetJobName()), "Cover story");
  EXPECT_EQ(U8(version.GetLastModified()), "11/14/2023 10:13 PM");
}

TEST_F(VersionInfoTest, CreationTimeReadsWithAutomaticBase) {
  struct Case {
    const char* xml;
    int64 expected;
  };
  const Case cases[] = {
      {"<v><createdAt>1700000000000</createdAt></v>", 1700000000000LL},
      {"<v><createdAt>0x10</createdAt></v>", 16},
      {"<v><createdAt>010</createdAt></v>", 8},
      {"<v><createdAt></createdAt></v>", 0},
      {"<v><createdAt>yesterday</createdAt></v>", 0},
      {"<v/>", 0},
  };
  for (const Case& c : cases) {
    ParsedXml xml(c.xml);
    EXPECT_EQ(CQZVersionInfoTO(xml.Root()).GetCreatedAt(), c.expected) << c.xml;
  }
  EXPECT_EQ(U8(CQZVersionInfoTO().GetLastModified()), "01/01/1970 12:00 AM");
}

TEST_F(VersionInfoTest, OnlyAJobObjectBecomesTheVersionsJob) {
  const char* const others[] = {
      "<v><modelObjectTO class=\"jobTO\"><uniqueIdentifier>job-1</uniqueIdentifier></modelObjectTO></v>",
      "<v><modelObjectTO class=\"FileTO\"><uniqueIdentifier>job-1</uniqueIdentifier></modelObjectTO></v>",
      "<v><modelObjectTO><uniqueIdentifier>job-1</uniqueIdentifier></modelObjectTO></v>",
  };
  for (const char* xml : others) {
    ParsedXml parsed(xml);
    EXPECT_EQ(U8(CQZVersionInfoTO(parsed.Root()).GetJob().GetJobID()), "") << xml;
  }
  // A later object of another class leaves the job read before.
  ParsedXml both(
      "<v><modelObjectTO class=\"JobTO\"><uniqueIdentifier>job-1</uniqueIdentifier></modelObjectTO>"
      "<modelObjectTO class=\"FileTO\"><uniqueIdentifier>f-2</uniqueIdentifier></modelObjectTO></v>");
  EXPECT_EQ(U8(CQZVersionInfoTO(both.Root()).GetJob().GetJobID()), "job-1");
}

}  // namespace
