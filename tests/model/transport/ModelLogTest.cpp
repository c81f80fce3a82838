/*
 * Tests the model log and the native log by writing lines and reading the files back from a
 * temporary documents folder. One pattern splits a line into its parts, and stamps are compared
 * with the current time less the clock offset set for that log. Rotation is tested by filling a
 * file up to or near the limit first, as the size is checked before a line is written. The model
 * log takes its folder and offset from the host session, the native log from process-wide settings
 * that its fixture resets after each test.
 */
#include "ModelLog.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "HostSession.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"
#include "QZTransferDiagnostics.h"

namespace fs = std::filesystem;
using qztest::ReadLogLines;

namespace {

constexpr size_t kRotationSize = 5242880;  // 5 MiB: the first size that rotates

// Group 1 is the stamp to the second, 2 the level, 3 the class, 4 the method and 6 the message;
// group 5 is the optional tail including its " : ". The method matches as little as possible, so
// the first " : " ends it and a message such as "strFile : /tmp/a b.indd" stays whole.
const std::regex kLinePattern(
    R"(^(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})\.\d{3}Z\t(INFO|DEBUG|WARN|ERROR)\t([^\t]*) - ([^\t]*?)( : (.*))?$)");

// Seconds since 1970 of a log line's time stamp.
int64 StampSeconds(const std::string& line) {
  std::tm utc{};
  // The first 19 characters are the date and time to the second; the milliseconds and the Z are
  // left out.
  std::istringstream in(line.substr(0, 19));
  in >> std::get_time(&utc, "%Y-%m-%d %H:%M:%S");
  // timegm takes the fields as UTC. mktime would read them as local time and shift the result by
  // the machine's time zone.
  return static_cast<int64>(timegm(&utc));
}

int64 NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class ModelLogTest : public qztest::SessionTest {
 protected:
  // Flushed, since every use reads the file.
  fs::path ModelLogPath() const {
    FlushModelLog();
    return qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  }
};

}  // namespace

TEST_F(ModelLogTest, LineHoldsStampLevelClassMethodAndMessage) {
  ASSERT_TRUE(ModelLogInfo("CJobFileManager", "OpenFile", "strFile : /tmp/a b.indd"));
  ASSERT_TRUE(ModelLogError("14QZServerFacade", "HandleResponse", "x"));

  const std::string text = qztest::ReadFile(ModelLogPath());
  const auto lines = ReadLogLines(ModelLogPath());
  ASSERT_EQ(lines.size(), 2u);
  // Two lines with two bytes of line end each make the 4; ReadLogLines returns the lines without
  // them.
  EXPECT_EQ(text.size(), lines[0].size() + lines[1].size() + 4) << "every line ends in CR LF";

  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, kLinePattern)) << lines[0];
  EXPECT_EQ(m[2], "INFO");
  EXPECT_EQ(m[3], "CJobFileManager");
  EXPECT_EQ(m[4], "OpenFile");
  EXPECT_EQ(m[6], "strFile : /tmp/a b.indd");
  // The stamp is made a moment before the clock is read here, so a few seconds of difference are
  // allowed.
  EXPECT_NEAR(StampSeconds(lines[0]), NowSeconds(), 5) << "UTC stamp";

  ASSERT_TRUE(std::regex_match(lines[1], m, kLinePattern)) << lines[1];
  EXPECT_EQ(m[2], "ERROR");
}

TEST_F(ModelLogTest, EmptyMessageEndsTheLineAfterTheMethod) {
  ASSERT_TRUE(ModelLogDebug("7QZUtils", "Logout", ""));
  const auto lines = ReadLogLines(ModelLogPath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_search(lines[0], std::regex("\tDEBUG\t7QZUtils - Logout$"))) << lines[0];
  // With an empty message the separator is left out too, so no line ends in a dangling " : ".
  EXPECT_EQ(lines[0].find(" : "), std::string::npos);
}

// The level text given to IQZUtils::Log picks the writer; any other text writes nothing.
TEST_F(ModelLogTest, LogRoutesLevelTextsToTheirWriters) {
  struct Case {
    const char* level;
    const char* written;  // nullptr: nothing written
  };
  // The match is exact, including case and blanks: "Warn" and "INFO " with its trailing space
  // write nothing. Lower-case "log" is a name of its own for INFO, while "LOG" is not.
  const Case cases[] = {{"INFO", "INFO"}, {"DEBUG", "DEBUG"}, {"ERROR", "ERROR"}, {"WARN", "WARN"},
                        {"log", "INFO"},  {"info", nullptr},  {"Warn", nullptr},   {"LOG", nullptr},
                        {"", nullptr},    {"INFO ", nullptr}};
  auto utils = qztest::Utils();
  ASSERT_TRUE(utils);
  // The cases append to one log, so the count carries over from case to case and rises only where
  // a line is expected.
  size_t expectedLines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level \"") + c.level + "\"");
    const int16 result = utils->Log(c.level, "13CQZFileInfoTO", "Method", "text");
    const auto lines = ReadLogLines(ModelLogPath());
    if (!c.written) {
      EXPECT_FALSE(result);
      EXPECT_EQ(lines.size(), expectedLines);
      continue;
    }
    EXPECT_TRUE(result);
    ASSERT_EQ(lines.size(), ++expectedLines);
    EXPECT_NE(lines.back().find(std::string("\t") + c.written + "\t13CQZFileInfoTO - Method : text"),
              std::string::npos)
        << lines.back();
  }
}

TEST_F(ModelLogTest, StampIsCorrectedByTheClockOffsetToTheServer) {
  auto prefs = qztest::WorkspaceData<IQZMPrefData>();
  ASSERT_TRUE(prefs);
  // The offset is in milliseconds, the stamps are compared in seconds: 864000000 here becomes
  // 864000 below. It is subtracted, so a client that runs ahead writes earlier stamps.
  const int64 tenDays = 10LL * 24 * 3600 * 1000;
  prefs->SetTimeDifference(tenDays);  // the client runs ten days ahead of the server
  ASSERT_TRUE(ModelLogInfo("C", "M", ""));
  const auto lines = ReadLogLines(ModelLogPath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(StampSeconds(lines[0]), NowSeconds() - tenDays / 1000, 5);
}

TEST_F(ModelLogTest, FollowsTheDocumentsFolderAndApplication) {
  ASSERT_TRUE(ModelLogInfo("C", "First", ""));
  qztest::TempDir otherDocuments;
  {
    // The folder variable applies only within this block, so the third line goes back to the first
    // documents folder.
    qztest::ScopedEnv env("QZ_DOCUMENTS_DIR", otherDocuments.str());
    HostSession::SetApplicationName("InCopy");
    ModelLogInfo("C", "Second", "");
  }
  // The lower-case name leads to the same InDesign folder as before, so "Third" lands behind
  // "First" and no second folder is begun.
  HostSession::SetApplicationName("indesign");
  ModelLogInfo("C", "Third", "");

  const auto first = ReadLogLines(ModelLogPath());
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first[1].find("Third"), std::string::npos);
  const auto second = ReadLogLines(qztest::LogsFolder(otherDocuments.path(), "InCopy") / "QuzaraModel.log");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0].find("Second"), std::string::npos);
}

TEST_F(ModelLogTest, WriterReportsALogThatCannotBeOpened) {
  // A folder under the log's own name makes opening the file fail whatever rights the test runs
  // with. The writer has to report this through its result.
  fs::create_directories(ModelLogPath());  // a folder where the file should be
  EXPECT_FALSE(ModelLogInfo("C", "M", "dropped"));
  EXPECT_FALSE(ModelLogWarn("C", "M", ""));
}

TEST(ModelLogWithoutSession, WritesWithThePlainClock) {
  // A plain TEST without the session fixture, since the point is that logging works with no host
  // session to ask for a clock offset. The assertion guards against one left running by an earlier
  // test.
  ASSERT_FALSE(HostSession::IsRunning());
  qztest::TempDir documents;
  qztest::ScopedEnv env("QZ_DOCUMENTS_DIR", documents.str());
  ASSERT_TRUE(ModelLogWarn("C", "M", "no session"));
  const auto lines = ReadLogLines(qztest::LogsFolder(documents.path(), "InDesign") / "QuzaraModel.log");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], kLinePattern)) << lines[0];
  EXPECT_NEAR(StampSeconds(lines[0]), NowSeconds(), 5);
}

// --- rotation ---

namespace {

// One starting state of the log folder and what one further write must make of it. A backup's
// number is its suffix, as in "QuzaraModel.log.1".
struct RotationCase {
  const char* name;
  size_t currentSize;
  std::vector<int> backups;  // numbers of the backups present before the write
  bool rotates;
  std::vector<int> backupsAfter;
};

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }

class ModelLogRotationTest : public ModelLogTest, public ::testing::WithParamInterface<RotationCase> {};

// The content names the number a backup had at the start, so it can still be recognised after it
// has moved.
std::string BackupContent(int n) { return "backup " + std::to_string(n) + "\r\n"; }

}  // namespace

TEST_P(ModelLogRotationTest, RotatesBeforeTheWriteOnceTheLogHasReachedFiveMiB) {
  const RotationCase& c = GetParam();
  const fs::path log = ModelLogPath();
  const std::string filler(c.currentSize, 'x');
  qztest::WriteFile(log, filler);
  for (int n : c.backups) qztest::WriteFile(log.string() + "." + std::to_string(n), BackupContent(n));

  ASSERT_TRUE(ModelLogInfo("C", "M", "after"));

  const auto lines = ReadLogLines(log);
  if (c.rotates) {
    ASSERT_EQ(lines.size(), 1u) << "the line starts a new, empty file";
    // The full log moves to .1 untouched; the new line must not have been added to it first.
    EXPECT_EQ(fs::file_size(log.string() + ".1"), c.currentSize);
  } else {
    EXPECT_EQ(qztest::ReadFile(log).substr(0, c.currentSize), filler);
    EXPECT_GT(fs::file_size(log), c.currentSize);
  }
  // Goes one past the ten backups that are kept, to show that rotation never makes an eleventh.
  for (int n = 1; n <= 11; ++n) {
    const fs::path backup = log.string() + "." + std::to_string(n);
    const bool expected = std::find(c.backupsAfter.begin(), c.backupsAfter.end(), n) != c.backupsAfter.end();
    EXPECT_EQ(fs::exists(backup), expected) << backup;
  }
  // Each surviving old backup moved up by one when the log rotated.
  for (int n : c.backups) {
    // For example, backup 3 is looked for at .4 after a rotation. Backup 10 would move to 11,
    // which means it was dropped, so its content is not checked.
    const int now = c.rotates ? n + 1 : n;
    if (now <= 10) {
      EXPECT_EQ(qztest::ReadFile(log.string() + "." + std::to_string(now)), BackupContent(n));
    }
  }
}

// The first two cases lie one byte apart, on either side of the limit. In GapIsSkipped the backups
// 1 and 3 move to 2 and 4 and the log becomes 1, which gives {1, 2, 4}: the gap moves along and is
// not closed.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ModelLogRotationTest,
    ::testing::Values(
        RotationCase{"OneByteShort", kRotationSize - 1, {}, false, {}},
        RotationCase{"AtTheLimitWithoutBackups", kRotationSize, {}, true, {1}},
        RotationCase{"AllTenBackupsDropTheOldest", kRotationSize, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true,
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        RotationCase{"GapIsSkipped", kRotationSize, {1, 3}, true, {1, 2, 4}},
        RotationCase{"ShortLogKeepsBackups", 10, {1, 3}, false, {1, 3}}),
    [](const ::testing::TestParamInfo<RotationCase>& info) { return std::string(info.param.name); });

TEST_F(ModelLogTest, GrowingPastTheLimitRotatesOnTheNextWrite) {
  const fs::path log = ModelLogPath();
  // At ten bytes below the limit the first write still goes into this file, although the line
  // takes it past the limit. The second write finds it too large and rotates.
  qztest::WriteFile(log, std::string(kRotationSize - 10, 'x'));
  ASSERT_TRUE(ModelLogInfo("C", "M", "crosses the limit"));  // written into the old file
  EXPECT_FALSE(fs::exists(log.string() + ".1"));
  ASSERT_TRUE(ModelLogInfo("C", "M", "first of the new file"));
  EXPECT_TRUE(fs::exists(log.string() + ".1"));
  const auto lines = ReadLogLines(log);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("first of the new file"), std::string::npos);
}

// --- native communications log ---

namespace {

class NativeLogTest : public qztest::SessionTest {
 protected:
  // Name and offset of the native log outlive the session, so they are reset for the next test. In
  // the destructor this also happens after a failed ASSERT has left the test body early.
  ~NativeLogTest() override {
    SetNativeLogApplicationName("");
    SetNativeLogTimeDifference(0);
  }
  fs::path NativeLogPath(const std::string& app) const {
    return qztest::LogsFolder(documents_.path(), app) / "QuzaraModel_Native.log";
  }
};

}  // namespace

TEST_F(NativeLogTest, FolderIsInCopyUntilTheApplicationNameIsSet) {
  // An empty name counts as not set, and the InCopy folder is used then.
  SetNativeLogApplicationName("");
  NativeLogInfo("TransferThread", "DebugCallback", "* Connected");
  auto lines = ReadLogLines(NativeLogPath("InCopy"));
  ASSERT_EQ(lines.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, kLinePattern)) << lines[0];
  EXPECT_EQ(m[2], "INFO");
  EXPECT_EQ(m[3], "TransferThread");
  EXPECT_EQ(m[6], "* Connected");
  EXPECT_NEAR(StampSeconds(lines[0]), NowSeconds(), 5);

  // The name is kept as given, in lower case, while the folder is still spelled InDesign.
  SetNativeLogApplicationName("indesign");
  EXPECT_EQ(GetNativeLogApplicationName(), "indesign");
  NativeLogError("TransferThread", "AddTransfer", "");
  lines = ReadLogLines(NativeLogPath("InDesign"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_search(lines[0], std::regex("\tERROR\tTransferThread - AddTransfer$"))) << lines[0];
  // The earlier log keeps its one line: a new name redirects later lines and moves nothing already
  // written.
  EXPECT_EQ(ReadLogLines(NativeLogPath("InCopy")).size(), 1u);
}

TEST_F(NativeLogTest, StampSubtractsTheNativeTimeDifference) {
  const int64 oneDay = 24LL * 3600 * 1000;
  // The native log has its own offset, set here and not through the preferences that the model log
  // uses. One day is 86400000 milliseconds, or 86400 seconds in the comparison below.
  SetNativeLogTimeDifference(oneDay);
  EXPECT_EQ(GetNativeLogTimeDifference(), oneDay);
  NativeLogInfo("T", "M", "");
  const auto lines = ReadLogLines(NativeLogPath("InCopy"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(StampSeconds(lines[0]), NowSeconds() - oneDay / 1000, 5);
}

TEST_F(NativeLogTest, RotatesUnderItsOwnName) {
  const fs::path log = NativeLogPath("InCopy");
  qztest::WriteFile(log, std::string(kRotationSize, 'x'));
  // An existing backup shows the order of the moves: .1 must go to .2 before the full log takes
  // its place, or "older" would be lost.
  qztest::WriteFile(log.string() + ".1", "older");
  NativeLogInfo("T", "M", "new");
  EXPECT_EQ(fs::file_size(log.string() + ".1"), kRotationSize);
  EXPECT_EQ(qztest::ReadFile(log.string() + ".2"), "older");
  EXPECT_EQ(ReadLogLines(log).size(), 1u);
}

// The transfer code's diagnostics go to the native log; the standard error
// stream gets them only with verbose logging on, so a script's or a tool's
// own error stream is not filled with them.
TEST_F(NativeLogTest, TransferDiagnosticsGoToTheNativeLogAndToStderrOnlyWhenVerbose) {
  // The flag is process-wide, so its value is kept and put back at the end.
  const bool before = GetVerboseLoggingEnabled();
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    SetVerboseLoggingEnabled(verbose);
    // Both passes write to the same native log. The differing last word keeps the count below at
    // one line per pass.
    const std::string text = std::string("Worker: example: completed 12 bytes, ") + (verbose ? "loud" : "quiet");
    testing::internal::CaptureStderr();
    TransferDiagnostic("%s\n", text.c_str());
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, verbose ? text + "\n" : std::string());
    int found = 0;
    // Each line that contains the text adds 1, so the check for exactly 1 catches a lost line as
    // well as one written twice.
    for (const std::string& line : ReadLogLines(NativeLogPath("InCopy"))) found += line.find(text) != std::string::npos;
    EXPECT_EQ(found, 1);
  }
  SetVerboseLoggingEnabled(before);
}

TEST(LoggingSettings, VerboseFlagRoundTrips) {
  const bool before = GetVerboseLoggingEnabled();
  SetVerboseLoggingEnabled(true);
  EXPECT_TRUE(GetVerboseLoggingEnabled());
  SetVerboseLoggingEnabled(false);
  EXPECT_FALSE(GetVerboseLoggingEnabled());
  SetVerboseLoggingEnabled(before);
}

// The transfer thread writes the native log while idle tasks write the model
// log, and a rotation may fall between any two lines: lines must stay whole
// and none may be lost.
TEST_F(NativeLogTest, ConcurrentWritersKeepWholeLinesAcrossARotation) {
  // Threads with an even number write the model log and the others the native log, so each file
  // gets 3 * 300 = 900 lines.
  constexpr int kThreads = 6;
  constexpr int kLinesEach = 300;
  const fs::path modelLog = qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
  const fs::path nativeLog = NativeLogPath("InCopy");
  // With its line end the filler stops 1998 bytes short of the limit. The lines are some 250 bytes
  // long, so about eight of them reach it, while all 900 come to under 230000 bytes and cannot
  // fill the next file.
  const std::string filler = std::string(kRotationSize - 2000, 'x') + "\r\n";
  qztest::WriteFile(modelLog, filler);
  qztest::WriteFile(nativeLog, filler);

  const std::string payload(200, 'p');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it. The rest is
    // captured by reference and stays valid until the joins below.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLinesEach; ++i) {
        const std::string message = std::to_string(t) + ":" + std::to_string(i) + ":" + payload;
        if (t % 2 == 0) ModelLogInfo("Writer", "Run", PMString(message));
        else NativeLogInfo("Writer", "Run", message);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  for (const fs::path& log : {modelLog, nativeLog}) {
    SCOPED_TRACE(log.string());
    ASSERT_TRUE(fs::exists(log.string() + ".1")) << "the writes crossed the limit";
    EXPECT_FALSE(fs::exists(log.string() + ".2"));
    size_t written = 0;
    // The lines are spread over the rotated file and the new one, so only both together give the
    // full count.
    for (const fs::path& file : {fs::path(log.string() + ".1"), log}) {
      for (const auto& line : ReadLogLines(file)) {
        // Log lines begin with the year, so an x in front can only be the filler.
        if (line[0] == 'x') continue;  // the filler
        ASSERT_TRUE(std::regex_match(line, kLinePattern)) << line;
        // The payload ends every message, so a line that was cut short or mixed with another would
        // not end in 200 times p.
        ASSERT_EQ(line.compare(line.size() - payload.size(), payload.size(), payload), 0) << line;
        ++written;
      }
    }
    EXPECT_EQ(written, static_cast<size_t>(kThreads / 2 * kLinesEach));
  }
}
