/*
 * Checks how file and preview records are read from XML, written back, turned into local file
 * names and compared with files on disk, then how previews are fetched from a test server. The
 * record tests flatten objects into one-line strings, so a single comparison covers the getters
 * together. The stamp tests write real files with a chosen size and time and ask the record
 * whether a download is due. The download tests combine these parts: a record made in memory is
 * fetched, stored in the preview folder and stamped, and that stamp decides whether the next call
 * contacts the server again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZFileInfoTO.h"
#include "FileRecordTestSupport.h"
#include "QZServices.h"
#include "RecordTestSupport.h"
#include "TransportRoutes.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class FileInfoRecordsTest : public qztest::SessionTest {};

// Every field of a file record as one line.
std::string Fields(const CQZFileInfoTO& f) {
  // The order and separators here are a contract with the expected strings in the tests below;
  // adding or moving a field means changing them too. The page label comes last, so a record
  // without one ends in a bare "|".
  return U8(f.GetFileInfoName()) + "|" + U8(f.GetFileInfoID()) + "|" + U8(f.GetMimeType()) + "|" +
         U8(f.GetEncoding()) + "|" + std::to_string(f.GetLastModifiedMillisUTC()) + "|" +
         std::to_string(f.GetFileSize()) + "|page " + std::to_string(f.GetPagenumber()) + "|kind " +
         std::to_string(f.GetPreviewKind()) + "|" + U8(f.GetPageLabel());
}

// Each ID is followed by a comma, including the last, so two records give "1,2," and a record with
// an empty ID would still show as a lone comma.
std::string IDs(const K2Vector<CQZFileInfoTO>& list) {
  std::string ids;
  for (const CQZFileInfoTO& f : list) ids += U8(f.GetFileInfoID()) + ",";
  return ids;
}

// A record that nothing has filled: empty texts, zero time and size, but -1 for page and kind. The
// -1 sets an absent value apart from a real 0, since kind 0 means a small preview.
const char* const kDefaultRecord = "||||0|0|page -1|kind -1|";

// In the lookups kTrue asks for large previews, kind 1, and kFalse for small ones, kind 0.
TEST_F(FileInfoRecordsTest, ReadsThePreviewSetAndAnswersItsLookups) {
  ParsedXml xml(qztest::ReadFile(qztest::FixturePath("records/previews.xml")));
  ASSERT_TRUE(xml.ok());
  const CQZPreviewFiles previews(xml.Root());
  EXPECT_EQ(U8(previews.GetPreviewsName()), "Previews of Cover");
  EXPECT_EQ(U8(previews.GetPreviewsID()), "pv-4");

  const K2Vector<CQZFileInfoTO> infos = previews.GetPreviewFileInfos();
  const char* const expected[] = {
      "cover_p1_small.jpg|f-10|image/jpeg|binary|1700000000123|2048|page 1|kind 0|i",
      "cover_p1.jpg|f-11|image/jpeg||1700000000456|4096|page 1|kind 1|i",
      kDefaultRecord,  // the comment: every child node of "fileInfos" is a record
      "cover_p2.jpg|f-12|||0|8192|page 2|kind 1|",
      "cover.pdf|f-13|||0|0|page -1|kind -1|",
  };
  // This has to stop the test on a mismatch, because the loop below indexes the expected array by
  // the size of the parsed list.
  ASSERT_EQ(infos.size(), std::size(expected));
  for (size_t i = 0; i < infos.size(); ++i) EXPECT_EQ(Fields(infos[i]), expected[i]);

  // Records without a kind (the comment, the PDF) are neither small nor large.
  EXPECT_EQ(U8(previews.GetPreviewInfoByType(kTrue).GetFileInfoID()), "f-11");
  // When several records share a kind the first in list order wins: f-11 and f-12 are both large,
  // yet the large lookup above answers f-11.
  EXPECT_EQ(U8(previews.GetPreviewInfoByType(kFalse).GetFileInfoID()), "f-10");
  EXPECT_EQ(previews.GetPreviewCount(kTrue), 2);
  EXPECT_EQ(previews.GetPreviewCount(kFalse), 1);
  EXPECT_EQ(IDs(previews.GetLargePreviews()), "f-11,f-12,");
  // The local name is the given prefix, an underscore and the name of the record the type lookup
  // finds.
  EXPECT_EQ(U8(previews.GetPreviewFileName("J7", kTrue)), "J7_cover_p1.jpg");
  EXPECT_EQ(U8(previews.GetPreviewFileName("J7", kFalse)), "J7_cover_p1_small.jpg");
  EXPECT_EQ(U8(previews.GetPreviewFileIdentifier(kFalse)), "f-10");

  // Entries 2 and 4 are the comment and the PDF, both with kind -1. The list is therefore not
  // empty, yet neither type matches and the lookups must fall back to a default record, a zero
  // count or an empty text.
  CQZPreviewFiles unknownKinds;
  unknownKinds.SetPreviewFileInfos(K2Vector<CQZFileInfoTO>{infos[2], infos[4]});
  EXPECT_EQ(Fields(unknownKinds.GetPreviewInfoByType(kTrue)), kDefaultRecord);
  EXPECT_EQ(Fields(unknownKinds.GetPreviewInfoByType(kFalse)), kDefaultRecord);
  EXPECT_EQ(unknownKinds.GetPreviewCount(kTrue) + unknownKinds.GetPreviewCount(kFalse), 0);
  EXPECT_TRUE(unknownKinds.GetLargePreviews().empty());
  EXPECT_EQ(U8(unknownKinds.GetPreviewFileName("J7", kTrue)), "");
  EXPECT_EQ(U8(unknownKinds.GetPreviewFileIdentifier(kTrue)), "");

  const CQZPreviewFiles none;
  EXPECT_EQ(Fields(none.GetPreviewInfoByType(kTrue)), kDefaultRecord);
  EXPECT_EQ(none.GetPreviewCount(kFalse), 0);
  // An empty set has no record to test, so nothing is due. This differs from a set holding a
  // record, where a missing local file does call for a download.
  EXPECT_FALSE(none.CanDownloadPreviewFile("/nowhere", kFalse));
}

// Each case parses one small element and compares the whole record, so a field that changes by
// accident fails too. In the first case the later empty name clears "a", the second identifier
// replaces the first, and MimeType is ignored because of its capital M.
TEST_F(FileInfoRecordsTest, ElementRules) {
  const struct {
    const char* xml;
    const char* expected;
  } cases[] = {
      // Empty elements empty the field; the last occurrence wins; names compare with case.
      {"<f><name>a</name><name/><uniqueIdentifier>1</uniqueIdentifier><uniqueIdentifier>2</uniqueIdentifier>"
       "<MimeType>x</MimeType><pageLabel>iv</pageLabel><pageLabel></pageLabel></f>",
       "|2|||0|0|page -1|kind -1|"},
      // Stray text and comments between the fields change nothing.
      {"<f>text<!-- c --><encoding>utf-8</encoding>more</f>", "|||utf-8|0|0|page -1|kind -1|"},
      // Times: decimal, "0x" hexadecimal, a leading 0 octal; no number reads 0.
      {"<f><lastModifiedMillisUTC>1700000000999</lastModifiedMillisUTC></f>", "||||1700000000999|0|page -1|kind -1|"},
      {"<f><lastModifiedMillisUTC>0x10</lastModifiedMillisUTC></f>", "||||16|0|page -1|kind -1|"},
      {"<f><lastModifiedMillisUTC>010</lastModifiedMillisUTC></f>", "||||8|0|page -1|kind -1|"},
      {"<f><lastModifiedMillisUTC>soon</lastModifiedMillisUTC></f>", "||||0|0|page -1|kind -1|"},
      {"<f><lastModifiedMillisUTC>-5</lastModifiedMillisUTC></f>", "||||0|0|page -1|kind -1|"},
      // Sizes past 2 GB read whole.
      {"<f><size>6442450944</size></f>", "||||0|6442450944|page -1|kind -1|"},
      {"<f><size>big</size><pageNum>x</pageNum><previewKind>1</previewKind></f>", "||||0|0|page 0|kind 1|"},
  };
  for (const auto& c : cases) {
    ParsedXml xml(c.xml);
    ASSERT_TRUE(xml.ok()) << c.xml;
    EXPECT_EQ(Fields(CQZFileInfoTO(xml.Root())), c.expected) << c.xml;
  }

  // Lists add up rather than replace each other: the empty second fileInfos does not clear record
  // 1, and FileInfos is skipped for its capital F. The names of the child elements, here a and b,
  // play no part.
  ParsedXml twice(
      "<previews><fileInfos><a><uniqueIdentifier>1</uniqueIdentifier></a></fileInfos><fileInfos/>"
      "<FileInfos><a/></FileInfos><fileInfos><b><uniqueIdentifier>2</uniqueIdentifier></b></fileInfos></previews>");
  EXPECT_EQ(IDs(CQZPreviewFiles(twice.Root()).GetPreviewFileInfos()), "1,2,") << "a second list appends";
}

TEST_F(FileInfoRecordsTest, WritesFileRecordsAndPreviewSets) {
  CQZFileInfoTO info;
  info.SetFileInfoName("a<b & \"c\".jpg");
  info.SetFileInfoID("f-1");
  info.SetLastModifiedMillisUTC(1700000000123ULL);
  info.SetFileSize(6442450944LL);
  // Also reused below as the nested record, since a preview set writes its files in the same form
  // as a file written alone. Empty fields still get their element.
  const std::string infoXml =
      "<FileInfoTO><name>a&lt;b &amp; &quot;c&quot;.jpg</name><uniqueIdentifier>f-1</uniqueIdentifier>"
      "<mimeType></mimeType><encoding></encoding><lastModifiedMillisUTC>1700000000123</lastModifiedMillisUTC>"
      "<size>6442450944</size></FileInfoTO>";
  EXPECT_EQ(U8(info.GenerateXML()), infoXml);
  EXPECT_EQ(U8(CQZFileInfoTO().GenerateXML()),
            "<FileInfoTO><name></name><uniqueIdentifier></uniqueIdentifier><mimeType></mimeType><encoding></encoding>"
            "<lastModifiedMillisUTC>0</lastModifiedMillisUTC><size>0</size></FileInfoTO>");

  // Only fields the writer leaves out are set here, so the output must equal that of an untouched
  // record.
  ParsedXml read("<f><previewKind>1</previewKind><pageNum>3</pageNum><pageLabel>iii</pageLabel></f>");
  EXPECT_EQ(U8(CQZFileInfoTO(read.Root()).GenerateXML()), U8(CQZFileInfoTO().GenerateXML()))
      << "kind, page and label are not written";

  CQZPreviewFiles previews;
  previews.SetPreviewsName("P");
  previews.SetPreviewFileInfos(K2Vector<CQZFileInfoTO>{info});
  // The ID alone decides whether content is written: a name and a file are already set here and
  // still do not appear.
  EXPECT_EQ(U8(previews.GenerateXML()), "<previews/>") << "no ID, no content";
  previews.SetPreviewsID("pv-1");
  EXPECT_EQ(U8(previews.GenerateXML()),
            "<previews><name>P</name><uniqueIdentifier>pv-1</uniqueIdentifier><fileInfos>" + infoXml +
                "</fileInfos></previews>");
  // With an ID present, an empty list still writes its fileInfos element.
  previews.SetPreviewFileInfos(K2Vector<CQZFileInfoTO>());
  EXPECT_EQ(U8(previews.GenerateXML()),
            "<previews><name>P</name><uniqueIdentifier>pv-1</uniqueIdentifier><fileInfos></fileInfos></previews>");

  CQZTargetFile target;
  target.SetJobRefName("Cover & Back");
  target.SetJobRefID("J9");
  EXPECT_EQ(U8(target.GenerateXML()),
            "<targetFile><name>Cover &amp; Back</name><uniqueIdentifier>J9</uniqueIdentifier></targetFile>");
  // Calling through a base reference shows that GenerateXML is dispatched virtually. The 12
  // characters compared are exactly the opening tag.
  const CQZJobRefTO& asBase = target;
  EXPECT_EQ(U8(asBase.GenerateXML()).substr(0, 12), "<targetFile>") << "written through the base's slot";
  EXPECT_EQ(U8(CQZTargetFile().GenerateXML()),
            "<targetFile><name></name><uniqueIdentifier></uniqueIdentifier></targetFile>");

  CCheckInData tally;
  EXPECT_EQ(tally.GetFileSize(), 0);
  EXPECT_EQ(tally.GetNoOfFiles(), 0);
  // Five billion does not fit in 32 bits, so a narrower field would lose part of the total.
  tally.SetFileSize(5000000000LL);
  tally.SetNoOfFiles(3);
  EXPECT_EQ(tally.GetFileSize(), 5000000000LL);
  EXPECT_EQ(tally.GetNoOfFiles(), 3);
}

// Slashes and backslashes become underscores while dots in an ordinary name stay. A name made of
// dots only has them replaced as well: ".." turns into "__", which gives "J___" after the prefix,
// whereas "..jpg" is kept.
TEST_F(FileInfoRecordsTest, PreviewFileNamesAreOnlyPlainNames) {
  const struct {
    const char* serverName;
    const char* fileName;
  } cases[] = {
      {"p1.jpg", "J_p1.jpg"},          {"../../outside.jpg", "J_.._.._outside.jpg"}, {"a/b/c.jpg", "J_a_b_c.jpg"},
      {"..\\win.jpg", "J_.._win.jpg"}, {"..", "J___"},                              {"dir/", "J_dir_"},
      {".", "J__"},                     {"..jpg", "J_..jpg"},
  };
  for (const auto& c : cases) {
    CQZFileInfoTO info;
    info.SetFileInfoName(c.serverName);
    // The kind is read from XML so that the kFalse lookup finds the record; a default record has
    // kind -1 and would yield an empty name.
    ParsedXml kind("<f><previewKind>0</previewKind></f>");
    CQZFileInfoTO small(kind.Root());
    small.SetFileInfoName(c.serverName);
    CQZPreviewFiles previews;
    previews.SetPreviewFileInfos(K2Vector<CQZFileInfoTO>{small});
    EXPECT_EQ(U8(previews.GetPreviewFileName("J", kFalse)), c.fileName) << c.serverName;
  }
}

// --- the download test over real files ------------------------------------

class FileStampTest : public qztest::SessionTest {
 protected:
  qztest::TempDir dir_;
};

// Times are compared by whole second, not by distance. 200 ms plus 700 ms stays within one second
// and matches, while 999 ms plus 1 ms crosses into the next and differs. Without olderOnly a
// different second or size makes a download due; with it only an earlier local second does, and
// size is ignored. IsSameWorkFile looks at the second alone.
TEST_F(FileStampTest, CanDownloadAndIsSameWorkFileCompareWholeSecondsAndSizes) {
  constexpr uint64 kSecond = 1700000000ULL * 1000;  // a whole second, in ms
  const struct {
    const char* what;
    uint64 serverMillis;
    // Signed, because some cases need a local file older than the server's.
    int64 localOffsetMillis;  // the local stamp relative to the server time
    uint64 localSize;
    int64 serverSize;
    bool olderOnly;
    bool canDownload;
    bool sameWorkFile;
  } cases[] = {
      {"same second, 200 ms in and 700 ms later", kSecond + 200, 700, 1024, 1024, false, false, true},
      {"neighbouring seconds, 999 ms in and 1 ms later", kSecond + 999, 1, 1024, 1024, false, true, false},
      {"neighbouring seconds, local 1 ms earlier", kSecond, -1, 1024, 1024, false, true, false},
      {"same second, sizes 1,024 and 1,025", kSecond + 10, 0, 1024, 1025, false, true, true},
      {"same second, sizes 1,025 and 1,024", kSecond + 10, 0, 1025, 1024, false, true, true},
      {"older only: local newer, sizes differ", kSecond, 5000, 10, 99, true, false, false},
      {"older only: same second, sizes differ", kSecond + 100, 300, 10, 99, true, false, true},
      {"older only: local one second older", kSecond, -1000, 1024, 1024, true, true, false},
      {"older only: local 1 ms older, neighbouring second", kSecond + 0, -1, 1024, 1024, true, true, false},
      {"local newer, any difference counts", kSecond, 5000, 1024, 1024, false, true, false},
      // Sizes that agree only in their low 32 bits differ.
      {"server size 4 GB + 1,024, local 1,024", kSecond, 0, 1024, 4294968320LL, false, true, true},
      {"local size 4 GB + 1,024, server 1,024", kSecond, 0, 4294968320ULL, 1024, false, true, true},
      {"both 4 GB + 1,024", kSecond, 0, 4294968320ULL, 4294968320LL, false, false, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    // A separate file per case keeps one case's size and stamp from reaching the next.
    const std::filesystem::path file = dir_ / ("f" + std::to_string(n++));
    // One millisecond is 10,000 ticks. A negative offset wraps when cast to unsigned, and the
    // addition wraps back, so -1 ms ends up 10,000 ticks earlier.
    qztest::WriteStampedFile(file, c.localSize,
                             qztest::TicksOfMillis(c.serverMillis) + static_cast<uint64>(c.localOffsetMillis * 10000));
    CQZFileInfoTO info;
    info.SetLastModifiedMillisUTC(c.serverMillis);
    info.SetFileSize(c.serverSize);
    const PMString path(file.string());
    EXPECT_EQ(info.CanDownload(path, c.olderOnly ? kTrue : kFalse), c.canDownload) << c.what;
    EXPECT_EQ(info.IsSameWorkFile(path), c.sameWorkFile) << c.what;
  }

  // A missing file counts as due for download in both modes, but never as the same work file.
  CQZFileInfoTO info;
  info.SetLastModifiedMillisUTC(kSecond);
  const PMString missing((dir_ / "missing").string());
  EXPECT_TRUE(info.CanDownload(missing, kTrue)) << "no file is older than any server file";
  EXPECT_TRUE(info.CanDownload(missing, kFalse));
  EXPECT_FALSE(info.IsSameWorkFile(missing));
}

// Here kTrue takes the second record and kFalse the first, whatever their kind, unlike the lookups
// by type. With a single record both flags test that one. Sizes are all 3, so only the time
// decides.
TEST_F(FileStampTest, PreviewDownloadTestPicksTheRecordByPosition) {
  constexpr uint64 kFirst = 1600000000000ULL;
  constexpr uint64 kSecondTime = 1650000000000ULL;
  CQZFileInfoTO first;
  first.SetLastModifiedMillisUTC(kFirst);
  first.SetFileSize(3);
  CQZFileInfoTO second;
  second.SetLastModifiedMillisUTC(kSecondTime);
  second.SetFileSize(3);
  const std::filesystem::path file = dir_ / "p.jpg";
  const PMString path(file.string());

  CQZPreviewFiles two;
  two.SetPreviewFileInfos(K2Vector<CQZFileInfoTO>{first, second});  // neither has a kind
  CQZPreviewFiles one;
  one.SetPreviewFileInfos(K2Vector<CQZFileInfoTO>{first});

  qztest::WriteStampedFile(file, 3, qztest::TicksOfMillis(kSecondTime));
  EXPECT_FALSE(two.CanDownloadPreviewFile(path, kTrue)) << "the second record matches the file";
  EXPECT_TRUE(two.CanDownloadPreviewFile(path, kFalse)) << "the first does not";
  EXPECT_TRUE(one.CanDownloadPreviewFile(path, kTrue)) << "the only record is tested";

  // Restamping the same file with the first record's time makes it match the only record, so
  // neither flag asks for a download.
  qztest::WriteStampedFile(file, 3, qztest::TicksOfMillis(kFirst));
  EXPECT_FALSE(one.CanDownloadPreviewFile(path, kTrue));
  EXPECT_FALSE(one.CanDownloadPreviewFile(path, kFalse));
}

}  // namespace

// --- preview downloads through the server facade ---------------------------

class PreviewDownloadTest : public qztest::RecordServerTest {
 protected:
  static constexpr uint64 kServerTime = 1700000000456ULL;

  // Sets neither name nor kind: the tests pass the local file name to Download themselves.
  static CQZFileInfoTO Preview(const std::string& id, int64 size) {
    CQZFileInfoTO info;
    info.SetFileInfoID(PMString(id));
    info.SetLastModifiedMillisUTC(kServerTime);
    info.SetFileSize(size);
    return info;
  }
  // File names are appended to this text directly, so the tests rely on it ending with a
  // separator.
  static std::string PreviewFolder() { return U8(CJobFileManager::GetPreviewPath()); }
  // Counts by path prefix, so requests to other routes do not disturb the tally; rfind with
  // position 0 matches only at the start.
  size_t FileStreamRequests() const {
    size_t n = 0;
    for (const std::string& path : RequestPaths())
      if (path.rfind(qzserver::kFileStreamPath, 0) == 0) ++n;
    return n;
  }
};

TEST_F(PreviewDownloadTest, DownloadsAMissingPreviewStampsItAndKeepsAFreshOne) {
  // The generated ID stands for 3,000 bytes from seed 7, the same values the content check below
  // uses to rebuild the expected bytes.
  const std::string id = qzserver::GeneratedFileID(3000, 7);
  const CQZFileInfoTO info = Preview(id, 3000);
  const std::string expectedPath = PreviewFolder() + "J7_cover.jpg";

  EXPECT_EQ(U8(info.Download("J7_cover.jpg")), expectedPath);
  EXPECT_EQ(RequestPaths(), std::vector<std::string>{std::string(qzserver::kFileStreamPath) + id});
  EXPECT_EQ(qztest::ReadFile(expectedPath), qzserver::GeneratedBytes(7, 0, 3000));
  EXPECT_EQ(qztest::StampOf(expectedPath), qztest::TicksOfMillis(kServerTime)) << "stamped with the server time";
  EXPECT_TRUE(info.IsSameWorkFile(PMString(expectedPath)));

  // Clears the first download from the log, so the counts below start from zero.
  Server().ClearRequests();
  EXPECT_EQ(U8(info.Download("J7_cover.jpg")), expectedPath);
  EXPECT_EQ(FileStreamRequests(), 0u) << "a fresh preview is not fetched again";

  // A local copy of another size is stale although its second matches.
  qztest::WriteStampedFile(expectedPath, 10, qztest::TicksOfMillis(kServerTime));
  // The 10-byte copy carries the right time, so size alone triggers the fetch. The log was empty
  // until now, which makes the count exactly one.
  info.Download("J7_cover.jpg");
  EXPECT_EQ(FileStreamRequests(), 1u);
  EXPECT_EQ(std::filesystem::file_size(expectedPath), 3000u);
}

TEST_F(PreviewDownloadTest, AFailedOrRefusedDownloadLeavesNoPreviewBehind) {
  qzserver::Fault refused;
  refused.status = 500;
  refused.body = "<html>server error</html>";
  qzserver::Fault cut;
  cut.truncateAfter = 100;
  const struct {
    const char* what;
    std::string id;
    const qzserver::Fault* fault;
  } cases[] = {
      {"unknown file (404)", "no-such-file", nullptr},
      {"error status with a body", qzserver::GeneratedFileID(500, 1), &refused},
      {"connection cut mid-body", qzserver::GeneratedFileID(5000, 2), &cut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Faults stay set on the server between cases, so the previous one is removed before the next
    // is installed.
    Server().ClearFaults();
    if (c.fault) Server().SetFault(std::string(qzserver::kFileStreamPath) + c.id, *c.fault);
    const std::string path = PreviewFolder() + "failed.jpg";
    PMString returned;
    // An exception is recorded as a failure instead of ending the test, so the checks below and
    // the remaining cases still run.
    try {
      returned = Preview(c.id, 500).Download("failed.jpg");
    } catch (const std::exception& e) {
      ADD_FAILURE() << "Download threw: " << e.what();
    }
    EXPECT_EQ(U8(returned), path) << "the path comes back all the same";
    // Neither the body of the 500 answer nor the first 100 bytes of the cut transfer may remain
    // under the preview's name.
    EXPECT_FALSE(std::filesystem::exists(path));
  }

  // A preview the failed attempt did not touch stays: it is already stale.
  Server().ClearFaults();
  const std::string kept = PreviewFolder() + "kept.jpg";
  // Both the size, 42 against 10, and the older time make this copy stale, so Download has reason
  // to fetch and the stopped server makes it fail.
  qztest::WriteStampedFile(kept, 42, qztest::TicksOfMillis(1600000000000ULL));
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  Server().Stop();
  Preview(qzserver::GeneratedFileID(10, 3), 10).Download("kept.jpg");
  EXPECT_EQ(std::filesystem::file_size(kept), 42u);
}

TEST_F(PreviewDownloadTest, PreviewNamesStayInsideThePreviewFolder) {
  const std::string id = qzserver::GeneratedFileID(64, 9);
  const std::filesystem::path folder(PreviewFolder());
  // The separators are replaced before the path is built, so the climbing name becomes one plain
  // file name within the folder.
  EXPECT_EQ(U8(Preview(id, 64).Download("../../escape.jpg")), PreviewFolder() + ".._.._escape.jpg");
  EXPECT_TRUE(std::filesystem::exists(folder / ".._.._escape.jpg"));
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path().parent_path() / "escape.jpg"));

  // A name of dots only names no folder: it is a file of its own there.
  EXPECT_EQ(U8(Preview(id, 64).Download("..")), PreviewFolder() + "__");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "__"));
}

// With an empty name the file is called after the current time in milliseconds plus ".jpg". Clock
// readings on either side of the call bound the number without needing a fixed clock.
TEST_F(PreviewDownloadTest, AnUnnamedPreviewIsNamedAfterTheCurrentTime) {
  const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string path = U8(Preview(qzserver::GeneratedFileID(64, 4), 64).Download(""));
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  ASSERT_EQ(path.rfind(PreviewFolder(), 0), 0u) << path;
  const std::string name = path.substr(PreviewFolder().size());
  // Guards the subtraction of 4 below, which would wrap on a shorter name, and demands something
  // in front of ".jpg".
  ASSERT_GT(name.size(), 4u);
  EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
  const long long millis = std::stoll(name.substr(0, name.size() - 4));
  EXPECT_GE(millis, before);
  EXPECT_LE(millis, after);
  EXPECT_TRUE(std::filesystem::exists(path));
}
