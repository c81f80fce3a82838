#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <string>

#include "CQZRevisionFiles.h"
#include "FileRecordTestSupport.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class RevisionFilesTest : public qztest::SessionTest {};

std::string FileIDs(const K2Vector<CQZFileInfoTO>& list) {
  std::string ids;
  for (const CQZFileInfoTO& f : list) ids += U8(f.GetFileInfoID()) + ",";
  return ids;
}

// Every field of an output file as one line.
std::string Fields(const CQZOutputFileTO& f) {
  return U8(f.GetName()) + "|" + U8(f.GetID()) + "|" + U8(f.GetMimeType()) + "|" + U8(f.GetEncoding()) + "|" +
         std::to_string(f.GetCreationDateMillisUTC()) + "|" + std::to_string(f.GetModificationDateMillisUTC()) +
         "|" + std::to_string(f.GetDataSize()) + "|" + U8(f.GetOutputType().GetName()) + ":" +
         U8(f.GetOutputType().GetID());
}

TEST_F(RevisionFilesTest, ReadsTheRevisionAndOutputFilesOfAJob) {
  ParsedXml job(qztest::ReadFile(qztest::FixturePath("records/revision-files.xml")));
  ASSERT_TRUE(job.ok());
  const CQZRevisionFiles revision(job.Find("revisionFiles"));
  EXPECT_EQ(U8(revision.GetRevisionFileName()), "Revision 3");
  EXPECT_EQ(U8(revision.GetRevisionFileID()), "rv-3");
  EXPECT_EQ(FileIDs(revision.GetFileInfos()), "f-1,f-2,");
  EXPECT_EQ(U8(revision.GetTrueFileName()), "Cover & Back.indd");
  EXPECT_EQ(U8(revision.GetFileIdentifier()), "f-1");
  EXPECT_EQ(revision.GetTrueFileModifiedDate(), 1700000000999ULL);
  EXPECT_EQ(revision.GetTrueFileSize(), 6442450944LL) << "a 6 GB working file keeps its size";
  EXPECT_TRUE(revision.HasAssets());
  EXPECT_EQ(revision.GetFileInfos()[1].GetLastModifiedMillisUTC(), 16u);

  const CQZOutputFiles outputs(job.Find("outputFiles"));
  const K2Vector<CQZOutputFileTO> files = outputs.GetOutputFileTOs();
  const char* const expected[] = {
      "Cover.pdf|o-1|application/pdf|binary|1699999999000|31|3221225472|Print PDF:ot-1",
      "||||0|0|0|:",  // the comment: every child node of "outputFiles" is an output file
      "Cover.epub|o-2|||0|0|77|:",
  };
  ASSERT_EQ(files.size(), std::size(expected));
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(Fields(files[i]), expected[i]);
  EXPECT_EQ(U8(outputs.GetTrueFileName()), "Cover.pdf");
  EXPECT_EQ(U8(outputs.GetFileIdentifier()), "o-1");
  EXPECT_EQ(outputs.GetTrueFileSize(), 3221225472LL);
}

TEST_F(RevisionFilesTest, ElementRules) {
  ParsedXml revisionXml(
      "<revisionFiles><name>one</name><Name>x</Name><name/><uniqueIdentifier>r1</uniqueIdentifier>"
      "<uniqueIdentifier>r2</uniqueIdentifier>stray<!-- c --><fileInfos><a><uniqueIdentifier>1</uniqueIdentifier>"
      "</a></fileInfos><FileInfos><b/></FileInfos><fileInfos/><fileInfos><c><uniqueIdentifier>2</uniqueIdentifier>"
      "</c>text</fileInfos></revisionFiles>");
  const CQZRevisionFiles revision(revisionXml.Root());
  EXPECT_EQ(U8(revision.GetRevisionFileName()), "");
  EXPECT_EQ(U8(revision.GetRevisionFileID()), "r2");
  EXPECT_EQ(FileIDs(revision.GetFileInfos()), "1,2,,") << "lists append; stray text in a list is a record";

  const struct {
    const char* xml;
    const char* expected;
  } outputs[] = {
      {"<o><name>a</name><name>b</name><ID>x</ID><uniqueIdentifier>u</uniqueIdentifier><mimeType/></o>",
       "b|u|||0|0|0|:"},
      {"<o>text<!-- c --><dataSize>no</dataSize><creationDateMillisUTC>010</creationDateMillisUTC>"
       "<modificationDateMillisUTC>never</modificationDateMillisUTC></o>",
       "||||8|0|0|:"},
      {"<o><outputType><name>A</name><uniqueIdentifier>1</uniqueIdentifier></outputType>"
       "<outputType><name>B</name></outputType><OutputType><name>C</name></OutputType></o>",
       "||||0|0|0|B:"},
      {"<o><dataSize>4294967297</dataSize></o>", "||||0|0|4294967297|:"},
  };
  for (const auto& c : outputs) {
    ParsedXml xml(c.xml);
    ASSERT_TRUE(xml.ok()) << c.xml;
    EXPECT_EQ(Fields(CQZOutputFileTO(xml.Root())), c.expected) << c.xml;
  }

  ParsedXml empty("<outputFiles/>");
  EXPECT_TRUE(CQZOutputFiles(empty.Root()).GetOutputFileTOs().empty());
}

TEST_F(RevisionFilesTest, WritesTheRevisionOnlyWhenItHasAnID) {
  CQZFileInfoTO file;
  file.SetFileInfoName("a&b.indd");
  file.SetFileInfoID("f-1");
  file.SetFileSize(7);
  CQZRevisionFiles revision;
  revision.SetRevisionFileName("Rev <3>");
  revision.SetFileInfos(K2Vector<CQZFileInfoTO>{file, file});
  EXPECT_EQ(U8(revision.GenerateXML()), "<revisionFiles/>");

  revision.SetRevisionFileID("rv-3");
  const std::string fileXml = U8(file.GenerateXML());
  EXPECT_EQ(U8(revision.GenerateXML()), "<revisionFiles><name>Rev &lt;3&gt;</name><uniqueIdentifier>rv-3"
                                        "</uniqueIdentifier><fileInfos>" +
                                            fileXml + fileXml + "</fileInfos></revisionFiles>");
  revision.SetFileInfos(K2Vector<CQZFileInfoTO>());
  EXPECT_EQ(U8(revision.GenerateXML()), "<revisionFiles><name>Rev &lt;3&gt;</name><uniqueIdentifier>rv-3"
                                        "</uniqueIdentifier><fileInfos></fileInfos></revisionFiles>");
}

TEST_F(RevisionFilesTest, ReadsNameAndIDFromJsonButNoFiles) {
  const struct {
    const char* json;
    const char* name;
    const char* id;
  } cases[] = {
      {R"({"name":"Rev 2","uniqueIdentifier":"rv-2","fileInfos":[{"name":"x.indd"}]})", "Rev 2", "rv-2"},
      {R"({"uniqueIdentifier":"rv-2"})", "", "rv-2"},
      {R"({"name":7,"uniqueIdentifier":null})", "", ""},
      {R"(["name","rv"])", "", ""},
      {R"("rv-2")", "", ""},
  };
  for (const auto& c : cases) {
    rapidjson::Document json;
    json.Parse(c.json);
    ASSERT_FALSE(json.HasParseError()) << c.json;
    const CQZRevisionFiles revision(static_cast<const rapidjson::Value&>(json));
    EXPECT_EQ(U8(revision.GetRevisionFileName()), c.name) << c.json;
    EXPECT_EQ(U8(revision.GetRevisionFileID()), c.id) << c.json;
    EXPECT_TRUE(revision.GetFileInfos().empty()) << c.json;
  }
}

// JSON can carry characters XML 1.0 cannot ("\u0018", "\u0000"); the
// revision read from it must still be written as XML the server can parse.
TEST_F(RevisionFilesTest, WritesParsableXmlForJsonTextWithControlCharacters) {
  rapidjson::Document json;
  json.Parse(R"({"name":"Rev\u0018 <2>\u0000","uniqueIdentifier":"rv\u0001-2"})");
  ASSERT_FALSE(json.HasParseError());
  const CQZRevisionFiles revision(static_cast<const rapidjson::Value&>(json));
  const std::string xml = U8(revision.GenerateXML());
  EXPECT_EQ(xml, "<revisionFiles><name>Rev &lt;2&gt;</name><uniqueIdentifier>rv-2</uniqueIdentifier>"
                 "<fileInfos></fileInfos></revisionFiles>");
  const ParsedXml parsed(xml);
  ASSERT_TRUE(parsed.ok()) << xml;
  EXPECT_EQ(U8(CQZRevisionFiles(parsed.Root()).GetRevisionFileName()), "Rev <2>");
}

TEST_F(RevisionFilesTest, TrueFileOperationsOnAnEmptySetAndAfterNamingIt) {
  const qztest::TempDir dir;
  const std::filesystem::path file = dir / "work.indd";
  qztest::WriteStampedFile(file, 10, qztest::TicksOfMillis(1700000000000ULL));
  const PMString path(file.string());

  rapidjson::Document json;
  json.Parse(R"({"name":"Rev","uniqueIdentifier":"rv"})");
  CQZRevisionFiles revision{static_cast<const rapidjson::Value&>(json)};
  EXPECT_FALSE(revision.HasAssets());
  EXPECT_EQ(U8(revision.GetTrueFileName()), "");
  EXPECT_EQ(U8(revision.GetFileIdentifier()), "");
  EXPECT_EQ(revision.GetTrueFileSize(), 0);
  EXPECT_EQ(revision.GetTrueFileModifiedDate(), 0u);
  EXPECT_FALSE(revision.CanDownload(path, kFalse));
  EXPECT_FALSE(revision.IsSameWorkFile(path));
  revision.SetTrueFileModifiedDate(5);
  EXPECT_TRUE(revision.GetFileInfos().empty()) << "setting the time adds no record";

  revision.SetTrueFileName("work.indd");
  ASSERT_EQ(revision.GetFileInfos().size(), 1u);
  const CQZFileInfoTO added = revision.GetFileInfos()[0];
  EXPECT_EQ(U8(added.GetFileInfoName()), "work.indd");
  EXPECT_EQ(added.GetLastModifiedMillisUTC(), 0u);
  EXPECT_EQ(added.GetFileSize(), 0);
  EXPECT_EQ(added.GetPagenumber(), -1);
  EXPECT_EQ(added.GetPreviewKind(), -1);
  EXPECT_TRUE(revision.HasAssets());
  EXPECT_TRUE(revision.CanDownload(path, kFalse));

  // The true file answers the download tests.
  revision.SetTrueFileModifiedDate(1700000000999ULL);
  K2Vector<CQZFileInfoTO> infos = revision.GetFileInfos();
  infos[0].SetFileSize(10);
  revision.SetFileInfos(infos);
  EXPECT_TRUE(revision.IsSameWorkFile(path));
  EXPECT_FALSE(revision.CanDownload(path, kFalse));
  EXPECT_FALSE(revision.CanDownload(path, kTrue));
  revision.SetTrueFileModifiedDate(1700000001000ULL);
  EXPECT_TRUE(revision.CanDownload(path, kTrue)) << "the server file is a second newer";
  revision.SetTrueFileName("renamed.indd");
  EXPECT_EQ(revision.GetFileInfos().size(), 1u) << "naming an existing true file adds nothing";
  EXPECT_EQ(U8(revision.GetTrueFileName()), "renamed.indd");

  CQZOutputFiles outputs;
  outputs.SetTrueFileName("out.pdf");
  EXPECT_TRUE(outputs.GetOutputFileTOs().empty()) << "no output file is made up";
  EXPECT_EQ(U8(outputs.GetTrueFileName()), "");
  EXPECT_EQ(outputs.GetTrueFileSize(), 0);
  CQZOutputFileTO pdf;
  pdf.SetName("a.pdf");
  outputs.SetOutputFileTOs(K2Vector<CQZOutputFileTO>{pdf, pdf});
  outputs.SetTrueFileName("b.pdf");
  EXPECT_EQ(U8(outputs.GetOutputFileTOs()[0].GetName()), "b.pdf");
  EXPECT_EQ(U8(outputs.GetOutputFileTOs()[1].GetName()), "a.pdf");
}

TEST_F(RevisionFilesTest, FileKindsOfTheTrueFile) {
  const struct {
    const char* name;
    bool text, word, update, replace;
  } cases[] = {
      {"Story.DOCX", false, true, true, false},     {"notes.doc", true, true, false, true},
      {"story.icml", true, false, false, false},    {"story.ICML", true, false, false, true},
      {"report.txt.indd", true, false, false, true}, {"sheet.xlsx", true, true, false, true},
      {"sheet.xls", true, false, false, true},      {"letter.rtf", true, true, false, true},
      {"layout.indd", false, false, false, false},  {"copy.incx", true, false, false, true},
      {"legacy.docx.txt", false, true, true, false}, {"", false, false, false, false},
  };
  for (const auto& c : cases) {
    CQZRevisionFiles revision;
    if (*c.name) revision.SetTrueFileName(c.name);
    EXPECT_EQ(revision.IsTextFile(), c.text) << c.name;
    EXPECT_EQ(revision.IsWordFile(), c.word) << c.name;
    EXPECT_EQ(revision.CanUpdateWFJob(), c.update) << c.name;
    EXPECT_EQ(revision.CanReplaceWFJob(), c.replace) << c.name;
  }
}

}  // namespace
