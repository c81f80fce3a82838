// The utility service's helpers for times before and long after 1970, key and
// name texts, lists, XML-safe texts, "~" paths, file tails, text files and
// the log entry points; and the masking of request parameters in the log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "ModelTestSupport.h"
#include "QZRequestLog.h"

namespace fs = std::filesystem;

namespace {

using qztest::ToStrings;
using qztest::UtcMillis;

// Drives the utility service's helpers through one service pointer and compares the answers with
// tables of literal expectations, so a changed rule shows up as one named case. Files are made in
// the session's documents folder, and the log is read back through helpers that parse it afresh on
// each call. Tests that check an exact number of log lines need the log to start empty, while
// those that log in a loop compare the counts before and after a call. The cases favour edges:
// values just beside a limit, empty input, missing files and text that is not well formed.
class QZUtilsHelpersMoreTest : public qztest::SessionTest {
 protected:
  // A fatal failure here keeps the test body from running, so no body dereferences a null service
  // pointer.
  void SetUp() override { ASSERT_TRUE(utils_); }
  // The file is read again on each call, which is what lets a test take the line count, log
  // something and compare.
  std::vector<std::string> LogLines() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }
  // The lines' parts after the time stamp: "LEVEL\tclass - method : message".
  std::vector<std::string> LogEntries() const {
    // Cutting after the first tab drops the time stamp, which differs from run to run, so whole
    // entries can be compared. A line without a tab is kept whole, because npos + 1 wraps to 0.
    std::vector<std::string> entries;
    for (const std::string& line : LogLines()) entries.push_back(line.substr(line.find('\t') + 1));
    return entries;
  }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};


// Building from UTF-16 units lets a case hold an embedded zero unit or half a surrogate pair,
// which valid UTF-8 text could not carry.
PMString FromUnits(std::u16string units) { return PMString(std::move(units)); }

}  // namespace

// --- times ---

TEST_F(QZUtilsHelpersMoreTest, HostTimeToUnixMillisecondsRoundsTowardZero) {
  // One millisecond is 10000 ticks and the remainder is cut toward zero on both sides of 1970:
  // -9999 gives 0 and -19999 gives -1, where rounding down would give -1 and -2.
  struct Case {
    int64 ticksFromEpoch;  // 100-ns ticks relative to 1970
    int64 expected;
  };
  const Case cases[] = {{0, 0},         {-1, 0},     {-9999, 0},  {-10000, -1}, {-10001, -1},
                        {-19999, -1},   {-20000, -2}, {9999, 0},   {10000, 1},   {15000, 1}};
  for (const Case& c : cases) {
    // The offset may be negative, so the sum is formed in signed arithmetic. It stays positive for
    // these cases, and the cast to the unsigned tick count keeps its value.
    const IDTime time(static_cast<uint64>(static_cast<int64>(kTicksFrom1601To1970) + c.ticksFromEpoch));
    EXPECT_EQ(utils_->ConvertIDTimeToUnixTime(time), c.expected) << c.ticksFromEpoch;
  }
  // Tick 0 lies 134774 days before 1970, and 134774 * 86400000 ms is 11644473600000. The result
  // has to be signed to express it.
  EXPECT_EQ(utils_->ConvertIDTimeToUnixTime(IDTime(0)), -11644473600000) << "1 January 1601";
}

TEST_F(QZUtilsHelpersMoreTest, UnixMillisecondsSurviveTheHostTimeBothSidesOf1970) {
  // The added 123 and 999 would be lost if either direction worked in whole seconds. The year 9999
  // is about 2.65e18 ticks after 1601, which still fits 64 signed bits.
  const int64 cases[] = {0,
                         1,
                         -1,
                         -86400000,
                         UtcMillis(1969, 7, 20, 20, 17, 40),
                         UtcMillis(1900, 1, 1, 0, 0, 0) + 123,
                         UtcMillis(2021, 3, 5, 14, 7, 9) + 999,
                         UtcMillis(9999, 12, 31, 23, 59, 59) + 999};
  // The cast passes -1 as 2^64 - 1, and the round trip has to bring it back as -1, so times before
  // 1970 depend on the wrapped value being read as signed again.
  for (int64 ms : cases)
    EXPECT_EQ(utils_->ConvertIDTimeToUnixTime(utils_->ConvertUnixTimeToIDTime(static_cast<uint64>(ms))), ms) << ms;
}

TEST_F(QZUtilsHelpersMoreTest, DateTextsBeforeAndLongAfter1970) {
  // Inputs are built from UTC parts and the texts show the same hours, so 20:17 reads 08:17 PM and
  // midnight reads 12:00 AM.
  struct Case {
    int64 ms;
    const char* expected;
    const char* withSeconds;
  };
  // Milliseconds are dropped toward the earlier second: -1 belongs to 23:59:59 of the day before,
  // where cutting toward zero would show 1 January 1970. The 2038 case is exactly 2^31 seconds,
  // one more than a signed 32-bit count can hold.
  const Case cases[] = {
      {UtcMillis(1969, 7, 20, 20, 17, 40), "07/20/1969 08:17 PM", "07/20/1969 08:17:40 PM"},
      {-1, "12/31/1969 11:59 PM", "12/31/1969 11:59:59 PM"},  // the last millisecond before 1970
      {UtcMillis(1900, 1, 1, 0, 0, 0), "01/01/1900 12:00 AM", "01/01/1900 12:00:00 AM"},
      {UtcMillis(2038, 1, 19, 3, 14, 8), "01/19/2038 03:14 AM", "01/19/2038 03:14:08 AM"},  // past 32-bit seconds
      {UtcMillis(9999, 12, 31, 23, 59, 59) + 999, "12/31/9999 11:59 PM", "12/31/9999 11:59:59 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils_->BuildDateTimeString(c.ms).GetUTF8String(), c.expected) << c.ms;
    EXPECT_EQ(utils_->BuildDateTimeStringWithSeconds(c.ms).GetUTF8String(), c.withSeconds) << c.ms;
  }
}

TEST_F(QZUtilsHelpersMoreTest, FileModifiedTimeInUnixMilliseconds) {
  const fs::path file = documents_ / "dated.txt";
  qztest::WriteFile(file, "x");
  const IDFile idFile(file.string());

  // The 250 and 5 ms parts show that the file time is not cut to seconds, and the 1960 date makes
  // the expected result negative.
  const int64 dates[] = {UtcMillis(2021, 3, 5, 14, 7, 9) + 250, UtcMillis(1960, 6, 1, 12, 0, 0) + 5};
  for (int64 ms : dates) {
    ASSERT_TRUE(AFile::SetAttribute(idFile, AFile::kModificationTime, utils_->ConvertUnixTimeToIDTime(ms)));
    EXPECT_EQ(utils_->GetFileModifiedTime(file.string()), ms);
  }
  // A missing file and an empty path both answer 0, which is also the value of the first moment of
  // 1970, so a caller cannot tell the two apart by the number.
  EXPECT_EQ(utils_->GetFileModifiedTime((documents_ / "missing.txt").string()), 0);
  EXPECT_EQ(utils_->GetFileModifiedTime(""), 0);
}

// --- texts and lists ---

TEST_F(QZUtilsHelpersMoreTest, KeyValueListsAndNameParts) {
  struct ListCase {
    const char* text;
    std::vector<std::string> expected;
  };
  // The text before the first ": " is the key and is thrown away. The rest is split at commas,
  // with the blank after a comma removed and empty items dropped, so "a, b,,c" gives three items.
  const ListCase lists[] = {
      {"Roles: a, b,,c", {"a", "b", "c"}},
      {"Roles:a,b", {}},  // no ": "
      {"no separator", {}},
      {"", {}},
      {"Roles: ", {}},
      {"k: v: w, x", {"v: w", "x"}},  // only the first ": " separates
  };
  for (const ListCase& c : lists)
    EXPECT_EQ(ToStrings(utils_->GetKeyValueList(c.text)), c.expected) << '"' << c.text << '"';

  struct NameCase {
    const char* text;
    const char* expected;
  };
  // The name is what stands before the first colon, and a blank before that colon is kept. Here a
  // bare colon is enough, whereas the list above needs a colon and a blank.
  const NameCase names[] = {{"a:b:c", "a"}, {"abc", ""}, {"", ""}, {":x", ""}, {"key : value", "key "}};
  for (const NameCase& c : names) EXPECT_EQ(utils_->GetNamePart(c.text).GetUTF8String(), c.expected) << c.text;
}

TEST_F(QZUtilsHelpersMoreTest, NumericTextsHoldAsciiDigitsOnly) {
  struct Case {
    std::u16string text;
    bool numeric;
  };
  // An empty text counts as numeric, so a caller that needs a number has to test for emptiness
  // itself. A sign, a blank or a decimal point makes the text non-numeric.
  const Case cases[] = {{u"", true},       {u"0123456789", true}, {u"12a", false}, {u"-1", false},
                        {u" 1", false},    {u"1.5", false},       {u"\uFF11", false},  // full-width digit one
                        {u"\u0663", false}};                                         // Arabic-Indic three
  for (const Case& c : cases) {
    const PMString text = FromUnits(c.text);
    EXPECT_EQ(static_cast<bool>(utils_->IsNumeric(text)), c.numeric) << text.GetUTF8String();
  }
}

TEST_F(QZUtilsHelpersMoreTest, ListMembershipIsExactAndOrdered) {
  const K2Vector<PMString> list{"A", "b", "c~2"};
  EXPECT_TRUE(utils_->IsStringInList(list, "b"));
  EXPECT_FALSE(utils_->IsStringInList(list, "a")) << "case counts";
  // The list holds "c~2", but an item must match in full; a shared beginning does not count.
  EXPECT_FALSE(utils_->IsStringInList(list, "c"));
  // An empty list does not even contain the empty text.
  EXPECT_FALSE(utils_->IsStringInList({}, ""));

  EXPECT_FALSE(utils_->IsAnyStringInList(list, {})) << "no values: false even for a full list";
  EXPECT_TRUE(utils_->IsAnyStringInList(list, {"x", "c~2"}));
  EXPECT_FALSE(utils_->IsAnyStringInList(list, {"x", "B"}));
  EXPECT_FALSE(utils_->IsAnyStringInList({}, {"x"}));

  // The IDs come back in the order of the jobs and with duplicates kept, so positions in the
  // result still match positions in the job list.
  K2Vector<CQZJobTO> jobs(3);
  jobs[0].SetJobID("J2");
  jobs[1].SetJobID("J1");
  jobs[2].SetJobID("J2");
  EXPECT_EQ(ToStrings(utils_->ExtractJobIDs(jobs)), (std::vector<std::string>{"J2", "J1", "J2"}));
  EXPECT_TRUE(utils_->ExtractJobIDs({}).empty());
  EXPECT_TRUE(utils_->GetEmptyString().IsEmpty());
  EXPECT_EQ(utils_->GetEmptyResult(), 0);
}

TEST_F(QZUtilsHelpersMoreTest, XmlTextsKeepOnlyWhatXmlCanHold) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"a\u0007b\u0010c\u001F", u"abc"},
      {std::u16string(u"x\0y", 3), u"xy"},
      {u"tab\tline\ncr\r", u"tab\tline\ncr\r"},
      {u"caf\u00E9 \u20AC \uD7FF\uE000\uFFFD", u"caf\u00E9 \u20AC \uD7FF\uE000\uFFFD"},
      {u"\uFFFEa\uFFFF", u"a"},
      {u"smile \U0001F600!", u"smile \U0001F600!"},  // a surrogate pair stays whole
      {u"lone \xD83D high", u"lone  high"},
      {u"lone \xDE00 low", u"lone  low"},
      {u"swapped \xDE00\xD83D", u"swapped "},
      {u"", u""},
  };
  for (const Case& c : cases) {
    const PMString stripped = utils_->StripInvalidXMLCharacters(FromUnits(c.text));
    EXPECT_EQ(stripped.GetUTF16(), c.expected) << FromUnits(c.expected).GetUTF8String();
  }
}

// --- "~" paths ---

TEST_F(QZUtilsHelpersMoreTest, OnlyALeadingTildeNamesTheHomeFolder) {
  // The home folder is the one above the documents folder the session uses.
  const std::string home = documents_.path().parent_path().string();
  struct Case {
    const char* path;
    std::string expected;
  };
  // A "~" is replaced when it is the whole text or is followed by a slash, and the bare form gains
  // a trailing slash. Double slashes are not collapsed, and "~user" is left as it is.
  const Case cases[] = {
      {"~", home + "/"},
      {"~/", home + "/"},
      {"~/Quzara/work/a.indd", home + "/Quzara/work/a.indd"},
      {"~/jobs/123~2/a~b.indd", home + "/jobs/123~2/a~b.indd"},  // later "~" stay
      {"~/a//b", home + "/a//b"},
      {"~user/x", "~user/x"},
      {"/work/tenant/123~2/file.indd", "/work/tenant/123~2/file.indd"},  // job-ID folder with a version
      {"rel/~/x", "rel/~/x"},
      {"a//b", "a//b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(utils_->MakeAbsolutePath(c.path).GetUTF8String(), c.expected) << c.path;

  // The file version follows the same rule: the leading "~" is replaced, while the "~" in "1~3"
  // and the one ending "/abs~" stay.
  EXPECT_EQ(utils_->MakeAbsoluteFile(IDFile(std::string("~/x/1~3"))).GetPath(), home + "/x/1~3");
  EXPECT_EQ(utils_->MakeAbsoluteFile(IDFile(std::string("/abs~/x"))).GetPath(), "/abs~/x");
}

// --- reading and writing files ---

TEST_F(QZUtilsHelpersMoreTest, TailOfFileReadsTheLastBytes) {
  const fs::path file = documents_ / "tail.log";
  qztest::WriteFile(file, "0123456789");
  struct Case {
    int64 maxBytes;
    const char* expected;
  };
  // Zero and negative limits mean the whole file, and so does a limit beyond the size: 11 on ten
  // bytes gives all ten. Otherwise the last bytes are taken, so 4 gives "6789".
  const Case cases[] = {{0, "0123456789"}, {-5, "0123456789"}, {1, "9"},
                        {4, "6789"},       {9, "123456789"},   {10, "0123456789"},
                        {11, "0123456789"}};
  for (const Case& c : cases)
    EXPECT_EQ(utils_->GetTailOfFile(file.string(), c.maxBytes).GetUTF8String(), c.expected) << c.maxBytes;

  const fs::path empty = documents_ / "empty.log";
  qztest::WriteFile(empty, "");
  // An empty file, a missing file, a folder and an empty path all give the empty text, so the
  // answer alone does not show which it was.
  EXPECT_EQ(utils_->GetTailOfFile(empty.string(), 0).GetUTF8String(), "");
  EXPECT_EQ(utils_->GetTailOfFile((documents_ / "missing.log").string(), 0).GetUTF8String(), "");
  EXPECT_EQ(utils_->GetTailOfFile(documents_.str(), 0).GetUTF8String(), "") << "a folder has no text";
  EXPECT_EQ(utils_->GetTailOfFile("", 0).GetUTF8String(), "");
}

TEST_F(QZUtilsHelpersMoreTest, TailOfFileDecodesUtf8AndABrokenFirstCharacter) {
  const fs::path file = documents_ / "utf8.txt";
  qztest::WriteFile(file, "a\xC3\xA9z");  // a, e-acute (two bytes), z
  EXPECT_EQ(utils_->GetTailOfFile(file.string(), 0).GetUTF16(), u"a\u00E9z");
  // The limit counts bytes, not characters. The file is 61 C3 A9 7A, so 3 starts at the lead byte
  // C3 and decodes cleanly, while 2 starts at A9 and yields a replacement character.
  EXPECT_EQ(utils_->GetTailOfFile(file.string(), 3).GetUTF16(), u"\u00E9z");
  EXPECT_EQ(utils_->GetTailOfFile(file.string(), 2).GetUTF16(), u"\uFFFDz") << "the tail starts inside the e-acute";
}

// The tail of a file beyond 4 GiB is found with 64-bit offsets. The file is
// sparse, so it takes no disk space.
TEST_F(QZUtilsHelpersMoreTest, TailOfAFileLargerThanFourGiB) {
  const fs::path file = documents_ / "big.log";
  // The size is 5368709123 bytes. Cut to 32 bits it would be 1073741827, which points into the
  // hole and would read zeros instead of the text. The constant is typed as 64-bit before the
  // shift, since 5 << 30 does not fit an int.
  const uint64 size = (uint64{5} << 30) + 3;
  {
    // The file has to exist before it can be resized, and the inner scope closes the stream first.
    std::ofstream out(file, std::ios::binary);
  }
  std::error_code ec;
  // Four bytes are left off here so that appending "TAIL" brings the file to exactly the intended
  // size.
  fs::resize_file(file, size - 4, ec);
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << "TAIL";
  }
  ASSERT_EQ(fs::file_size(file), size);
  EXPECT_EQ(utils_->GetTailOfFile(file.string(), 4).GetUTF8String(), "TAIL");
  // Six bytes reach two bytes back into the hole, which reads as zeros. They must survive as
  // characters, so the expected text is given with its length.
  EXPECT_EQ(utils_->GetTailOfFile(file.string(), 6).GetUTF16(), std::u16string(u"\0\0TAIL", 6));
}

TEST_F(QZUtilsHelpersMoreTest, CreateFileWritesAndReplacesTheWholeText) {
  const fs::path file = documents_ / "story.txt";
  // The literal is split before "e" because e is a hex digit and would otherwise be taken into the
  // \x9F escape.
  utils_->CreateFile(file.string(), PMString("Gr\xC3\xBC\xC3\x9F" "e\nzweite Zeile"));
  EXPECT_EQ(qztest::ReadFile(file), "Gr\xC3\xBC\xC3\x9F" "e\nzweite Zeile") << "UTF-8, no terminator or BOM";

  utils_->CreateFile(file.string(), "short");
  EXPECT_EQ(qztest::ReadFile(file), "short") << "a shorter text leaves nothing of the old one";

  utils_->CreateFile(file.string(), "");
  EXPECT_EQ(qztest::ReadFile(file), "");
  // This counts all entries of the documents folder, so it holds only as long as story.txt is the
  // one thing the test leaves there.
  EXPECT_EQ(std::distance(fs::directory_iterator(documents_.path()), fs::directory_iterator()), 1)
      << "no temporary file is left beside it";
}

TEST_F(QZUtilsHelpersMoreTest, CreateFileKeepsTheModeOfTheFileItReplaces) {
  const fs::path file = documents_ / "private.txt";
  qztest::WriteFile(file, "old");
  // This is mode 0640. A replacement created as a new file would otherwise take its mode from the
  // process's umask, so the old mode has to be carried over.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  utils_->CreateFile(file.string(), "new");
  EXPECT_EQ(qztest::ReadFile(file), "new");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(QZUtilsHelpersMoreTest, CreateFileWritesNothingWhereItCannot) {
  const fs::path missingFolder = documents_ / "no" / "such" / "folder" / "a.txt";
  EXPECT_NO_THROW(utils_->CreateFile(missingFolder.string(), "x"));
  // The topmost missing folder is checked, so even a partly created path would be noticed.
  EXPECT_FALSE(fs::exists(documents_ / "no")) << "missing folders are not created";

  const fs::path folder = documents_ / "a-folder";
  // A folder stands at the target path, so the write cannot finish. The folder has to stay and a
  // temporary begun beside it has to go.
  fs::create_directory(folder);
  EXPECT_NO_THROW(utils_->CreateFile(folder.string(), "x"));
  EXPECT_TRUE(fs::is_directory(folder));
  for (const auto& entry : fs::directory_iterator(documents_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "no temporary file is left behind: " << entry.path();
  EXPECT_NO_THROW(utils_->CreateFile("", "x"));
}

// Every name a temporary may take is held by a file a crash left behind:
// the target is left whole and untouched rather than written in place.
TEST_F(QZUtilsHelpersMoreTest, CreateFileThatCannotMakeATemporaryLeavesTheOldFileWhole) {
  const fs::path file = documents_ / "J1.rtf";
  const std::string old = "{\\rtf1 the promise of job J1}";
  qztest::WriteFile(file, old);
  // This takes the names ending in _0 to _99 for this process. The loop has to match the naming
  // scheme and the number of attempts in CreateFile; if either changes, a free name remains and
  // the old text is replaced.
  for (int attempt = 0; attempt < 100; ++attempt)
    qztest::WriteFile(file.string() + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt), "left");

  // One MiB of new text makes even a partial write into the old file easy to see in the comparison
  // below.
  utils_->CreateFile(file.string(), PMString(std::string(1 << 20, 'n')));

  EXPECT_EQ(qztest::ReadFile(file), old);
  EXPECT_EQ(qztest::ReadFile(file.string() + ".tmp" + std::to_string(::getpid()) + "_99"), "left")
      << "another's file is never taken over";
}

// --- the log ---

TEST_F(QZUtilsHelpersMoreTest, LogWritesOnlyTheKnownLevels) {
  struct Case {
    const char* level;
    const char* written;  // the level the line shows; nullptr: no line
  };
  // Levels match with case, and "log" is the one alias, shown as INFO. An unknown level returns
  // false and leaves the log unchanged.
  const Case cases[] = {{"INFO", "INFO"}, {"DEBUG", "DEBUG"}, {"ERROR", "ERROR"}, {"WARN", "WARN"},
                        {"log", "INFO"},  {"info", nullptr},  {"Warn", nullptr},  {"", nullptr}};
  for (const Case& c : cases) {
    const size_t before = LogLines().size();
    EXPECT_EQ(static_cast<bool>(utils_->Log(c.level, "9QZUIUtils", "Method", c.level)), c.written != nullptr)
        << c.level;
    const std::vector<std::string> entries = LogEntries();
    if (!c.written) {
      EXPECT_EQ(entries.size(), before) << c.level;
      continue;
    }
    // This has to be fatal, because the next check reads the last entry and there might be none.
    ASSERT_EQ(entries.size(), before + 1) << c.level;
    EXPECT_EQ(entries.back(), std::string(c.written) + "\t9QZUIUtils - Method : " + c.level);
  }
}

TEST_F(QZUtilsHelpersMoreTest, LogEntryAndErrorCodeLines) {
  utils_->AddLogEntry("8CQZJobTO", "Lock", "strJobID = J1");
  // The code is set beforehand so that finding kSuccess afterwards proves that LogError cleared
  // it.
  ErrorUtils::PMSetGlobalErrorCode(7);
  utils_->LogError(7, "7QZUtils", "AbortInCopyCheckout");
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "the host does not report the error again";

  const std::vector<std::string> entries = LogEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "INFO\t8CQZJobTO - Lock : strJobID = J1");
  EXPECT_EQ(entries[1], "ERROR\t7QZUtils - AbortInCopyCheckout : Unspecified error occurred with ErrorCode '7'!");
}

// --- request parameters in the log ---

TEST_F(QZUtilsHelpersMoreTest, RequestParametersLeaveNoSecretInTheLog) {
  struct Case {
    const char* parameters;
    const char* masked;
  };
  // Only the value is replaced, so names and their order stay readable. An empty password is
  // masked too, which hides that it was empty. An encoded %26 is part of the value and goes with
  // it, and a query string after a full address is handled like bare parameters.
  const Case cases[] = {
      {"tenantID=a&b c&clientType=ROLE_INDESIGN_PI_USER", "tenantID=a&b c&clientType=ROLE_INDESIGN_PI_USER"},
      {"username=u&oldPassword=old%26pw&newPassword=n3w&clientType=X",
       "username=u&oldPassword=***&newPassword=***&clientType=X"},
      {"j_password=&j_username=u", "j_password=***&j_username=u"},
      {"shot=one-time&x=1", "shot=***&x=1"},
      {"QUZARA_SESSION=abc&token=t", "QUZARA_SESSION=***&token=***"},
      {"https://h/home/redirectToWebClient.html?clientType=R&filter=mf&shot=tok",
       "https://h/home/redirectToWebClient.html?clientType=R&filter=mf&shot=***"},
      {"", ""},
      {"clientType=ROLE_INDESIGN_PI_USER", "clientType=ROLE_INDESIGN_PI_USER"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZRequestLog::MaskParameters(c.parameters).GetUTF8String(), c.masked) << c.parameters;

  QZRequestLog::LogRequest("7QZUtils", "ChangePassword", "https://qz.example.test", "/home/rest/password/change.xml",
                           "username=u&oldPassword=s3cret&newPassword=n3wSecret&clientType=ROLE_INDESIGN_PI_USER");
  const std::vector<std::string> entries = LogEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], "DEBUG\t7QZUtils - ChangePassword :  - strBaseUrl :https://qz.example.test");
  EXPECT_EQ(entries[1], "DEBUG\t7QZUtils - ChangePassword :  - strServletpath :/home/rest/password/change.xml");
  EXPECT_EQ(entries[2],
            "DEBUG\t7QZUtils - ChangePassword :  - strParams :username=u&oldPassword=***&newPassword=***"
            "&clientType=ROLE_INDESIGN_PI_USER");
  // The raw lines are searched, time stamp part included, so a value that slipped in outside the
  // three expected messages would still be found.
  for (const std::string& line : LogLines()) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos);
    EXPECT_EQ(line.find("n3wSecret"), std::string::npos);
  }
}
