/*
 * Checks the file helpers on a real file system: existence, size, opening, renaming, deleting,
 * folders, paths, percent encoding and file times. Files are laid out with the test helpers and
 * std::filesystem, and results are often read back the same way or with stat, so that a helper is
 * not judged only by its own counterpart. The folder lookups are steered through environment
 * variables set for a scope. The time tests share a fixture that writes one small file, and they
 * express stamps as 100-ns ticks counted from 1601, converted from Unix seconds.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include "FileUtils.h"
#include "IDFile.h"
#include "IDTime.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace file_utils_test {

namespace fs = std::filesystem;

namespace {

IDFile FileAt(const fs::path& p) { return IDFile(p.string()); }

TEST(FileUtils, ExistsIsDirectoryAndSize) {
  qztest::TempDir dir;
  const fs::path file = dir / "a.txt";
  qztest::WriteFile(file, "hello");

  EXPECT_TRUE(FileUtils::DoesFileExist(FileAt(file)));
  EXPECT_FALSE(FileUtils::IsDirectory(FileAt(file)));
  EXPECT_EQ(FileUtils::GetFileSize(FileAt(file)), 5u);

  // Folders count as existing too, so a caller that needs a plain file has to ask IsDirectory as
  // well.
  EXPECT_TRUE(FileUtils::DoesFileExist(FileAt(dir.path())));
  EXPECT_TRUE(FileUtils::IsDirectory(FileAt(dir.path())));

  const IDFile missing = FileAt(dir / "missing.txt");
  EXPECT_FALSE(FileUtils::DoesFileExist(missing));
  EXPECT_FALSE(FileUtils::IsDirectory(missing));
  // A missing file reads as size 0, just like an empty one; only DoesFileExist tells them apart.
  EXPECT_EQ(FileUtils::GetFileSize(missing), 0u);
  EXPECT_FALSE(FileUtils::DoesFileExist(IDFile()));
}

TEST(FileUtils, SizeAbove4GiBIsNotTruncated) {
  qztest::TempDir dir;
  const fs::path file = dir / "sparse.bin";
  const uint64 size = (5ULL << 30) + 7;  // 5 GiB and a bit: the low 32 bits alone would read 7
  qztest::WriteFile(file, "");
  // Extending the empty file sets its length to 5368709127 without writing that much data. Cut to
  // 32 bits, the size would come back as 5368709127 - 4294967296 = 1073741831.
  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(size)), 0);
  EXPECT_EQ(FileUtils::GetFileSize(FileAt(file)), size);
}

TEST(FileUtils, OpenFileReadsAndWrites) {
  qztest::TempDir dir;
  const IDFile file = FileAt(dir / "open.bin");
  std::FILE* out = FileUtils::OpenFile(file, "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("bytes", out);
  // The bytes may sit in the stream's buffer until it is closed, so the file is read back only
  // after this.
  std::fclose(out);
  EXPECT_EQ(qztest::ReadFile(dir / "open.bin"), "bytes");

  EXPECT_EQ(FileUtils::OpenFile(FileAt(dir / "no" / "such.bin"), "rb"), nullptr);
  EXPECT_EQ(FileUtils::OpenFile(IDFile(), "rb"), nullptr);
}

TEST(FileUtils, RenameReplacesTargetAndDeleteRemoves) {
  qztest::TempDir dir;
  const fs::path from = dir / "from.txt";
  const fs::path to = dir / "to.txt";
  qztest::WriteFile(from, "new");
  // The old content is longer than the new, so writing over it without cutting it off would leave
  // a tail behind "new".
  qztest::WriteFile(to, "old and longer");

  EXPECT_TRUE(FileUtils::RenameFile(FileAt(from), FileAt(to)));
  EXPECT_FALSE(fs::exists(from));
  EXPECT_EQ(qztest::ReadFile(to), "new");

  EXPECT_FALSE(FileUtils::RenameFile(FileAt(from), FileAt(dir / "again.txt")));  // source gone

  EXPECT_TRUE(FileUtils::DeleteFile(FileAt(to)));
  EXPECT_FALSE(fs::exists(to));
  EXPECT_FALSE(FileUtils::DeleteFile(FileAt(to)));
  // Deleting a file does not remove folders.
  EXPECT_FALSE(FileUtils::DeleteFile(FileAt(dir.path())));
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

// A plain rename cannot cross file systems, so here the content has to be carried over and the
// source removed afterwards, with the same outcome for the caller as an ordinary rename.
TEST(FileUtils, RenameAcrossFileSystemsMovesTheFile) {
  qztest::TempDir dir;
  struct stat here {}, shm {};
  // Equal device numbers mean that both folders lie on one file system, where the case under test
  // cannot arise.
  if (::stat(dir.str().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at hand";
  // This folder is shared by the whole machine, so the process id keeps test runs going on at the
  // same time from using one name.
  const fs::path from = fs::path("/dev/shm") / ("qz-rename-" + std::to_string(::getpid()) + ".txt");
  qztest::WriteFile(from, "moved across");
  const fs::path to = dir / "target.txt";
  qztest::WriteFile(to, "old");

  EXPECT_TRUE(FileUtils::RenameFile(FileAt(from), FileAt(to)));
  EXPECT_EQ(qztest::ReadFile(to), "moved across");
  EXPECT_FALSE(fs::exists(from));
  // No temporary left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // After a successful move there is nothing left to remove. The call clears up when the move
  // failed, and the error code keeps it from throwing.
  std::error_code ec;
  fs::remove(from, ec);
}

TEST(FileUtils, CreateFolderIfNeeded) {
  qztest::TempDir dir;
  const fs::path nested = dir / "a" / "b" / "c";
  EXPECT_EQ(FileUtils::CreateFolderIfNeeded(FileAt(nested)), kSuccess);
  EXPECT_TRUE(fs::is_directory(nested));
  // Repeating the call is no error, so callers need not check for the folder first.
  EXPECT_EQ(FileUtils::CreateFolderIfNeeded(FileAt(nested)), kSuccess);  // already there

  qztest::WriteFile(dir / "plain", "x");
  // A plain file in the folder's place is a failure, whether it is the last part of the path or
  // one on the way to it.
  EXPECT_EQ(FileUtils::CreateFolderIfNeeded(FileAt(dir / "plain")), kFailure);
  EXPECT_EQ(FileUtils::CreateFolderIfNeeded(FileAt(dir / "plain" / "sub")), kFailure);
  EXPECT_EQ(FileUtils::CreateFolderIfNeeded(IDFile()), kFailure);
}

TEST(FileUtils, DocumentsFolderFromEnvironment) {
  {
    // The block ends this setting before the same variable is set again below, so the two lookups
    // stay apart.
    qztest::ScopedEnv docs("QZ_DOCUMENTS_DIR", "/some/where/docs");
    EXPECT_EQ(FileUtils::GetDocumentsFolder().GetPath(), "/some/where/docs");
  }
  qztest::ScopedEnv docs("QZ_DOCUMENTS_DIR", "");
  qztest::ScopedEnv home("HOME", "/home/tester");
  EXPECT_EQ(FileUtils::GetDocumentsFolder().GetPath(), "/home/tester/Documents");
}

TEST(FileUtils, RoamingDataFolderFromEnvironment) {
  // The lookup follows the XDG convention: the data home if one is given, otherwise .local/share
  // under HOME. The application's name is appended in either case.
  struct Case {
    const char* dataHome;
    const char* home;
    const char* folder;
  } cases[] = {
      {"/data/home", "/home/tester", "/data/home/Quzara"},
      {"", "/home/tester", "/home/tester/.local/share/Quzara"},
  };
  for (const auto& c : cases) {
    qztest::ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
    qztest::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(FileUtils::GetAppRoamingDataFolder(PMString("Quzara")).GetPath(), c.folder) << c.dataHome;
  }
}

TEST(FileUtils, PathsAndSeparator) {
  EXPECT_EQ(FileUtils::GetDirectorySeparator(), "/");
  // Joining leaves one separator between the parts, whichever side brings it: "/a/b/" with "c.txt"
  // and "/a/b" with "/c.txt" both give "/a/b/c.txt". The root's own slash is not doubled, so "/"
  // with "c" gives "/c".
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"/a/b", "c.txt", "/a/b/c.txt"}, {"/a/b/", "c.txt", "/a/b/c.txt"}, {"/a/b", "/c.txt", "/a/b/c.txt"},
      {"/", "c", "/c"},                {"/a", "", "/a"},                 {"", "c", "c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileUtils::AppendPath(IDFile(std::string(c.folder)), PMString(c.name)).GetPath(), c.joined)
        << c.folder << " + " << c.name;
  // The last two bytes are one accented letter in UTF-8 and have to reach the path unchanged.
  EXPECT_EQ(FileUtils::PosixPathToSysFile(PMString("/tmp/caf\xC3\xA9")).GetPath(), "/tmp/caf\xC3\xA9");
}

TEST(IDFile, FileNameAndParent) {
  // Extra slashes do not count as parts: "/a/b/" has the name "b" and the parent "/a", and "/a//b"
  // splits the same way. The parent of "/a" is the root, which keeps its slash.
  struct Case {
    const char* path;
    const char* name;
    const char* parent;
  } cases[] = {
      {"/a/b/c.txt", "c.txt", "/a/b"}, {"/a/b/", "b", "/a"}, {"/a", "a", "/"},  {"a/b", "b", "a"},
      {"a", "a", ""},                  {"/", "", ""},        {"", "", ""},      {"/a//b", "b", "/a"},
  };
  for (const auto& c : cases) {
    IDFile f{std::string(c.path)};
    EXPECT_EQ(f.GetFileName(), c.name) << c.path;
    EXPECT_EQ(f.GetParent().GetPath(), c.parent) << c.path;
  }
}

TEST(FileUtils, PercentEncodingRoundTrip) {
  // Letters, digits and the four marks - _ . ~ stay as they are; every other byte of the UTF-8
  // text becomes a percent sign and two upper-case hex digits. An accented e thus takes two
  // escapes and the emoji four. The slash is escaped too, so the result suits a single URL
  // component, not a whole path.
  struct Case {
    const char* text;
    const char* url;
  } cases[] = {
      {"AZaz09-_.~", "AZaz09-_.~"},
      {"a b&c=d/e?f+g%", "a%20b%26c%3Dd%2Fe%3Ff%2Bg%25"},
      {"caf\xC3\xA9 \xE6\x97\xA5", "caf%C3%A9%20%E6%97%A5"},
      {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileUtils::PMStringToURL(PMString(c.text)), c.url) << c.text;
    EXPECT_EQ(FileUtils::URLToPMString(PMString(c.url)), c.text) << c.url;
  }
}

TEST(FileUtils, PercentDecodingEdgeCases) {
  // Decoding is lenient and runs once from left to right. In "%zz%41" the broken escape is kept
  // and the scan goes on to turn %41 into A. In "%25%32%30" the three escapes yield the characters
  // of "%20", which is not decoded again. The lone byte FF comes out as U+FFFD, the replacement
  // character.
  struct Case {
    const char* url;
    const char* text;
  } cases[] = {
      {"%c3%a9", "\xC3\xA9"},   // lower-case hex
      {"100%", "100%"},         // escapes that are no escapes stay as they are
      {"%4", "%4"},
      {"%zz%41", "%zzA"},
      {"a+b", "a+b"},           // not form encoding
      {"%25%32%30", "%20"},     // decoded once only
      {"%FF", "\xEF\xBF\xBD"},  // a byte that is no UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(FileUtils::URLToPMString(PMString(c.url)), c.text) << c.url;
}

// --- time stamps ---

constexpr uint64 kTicksPerSecond = 10000000ULL;

// The sum is formed with signed numbers so that times before 1970 work. The extra ticks count
// forward from the given second: -1 with 5000000 is -10000000 + 5000000, half a second before the
// epoch.
uint64 TicksOf(int64 unixSeconds, int64 extraTicks = 0) {
  return static_cast<uint64>(static_cast<int64>(kTicksFrom1601To1970) + unixSeconds * 10000000LL + extraTicks);
}

class FileTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qztest::WriteFile(path_, "x");
    file_ = FileAt(path_);
  }
  // Has to be declared before path_, whose initializer uses it: members are initialized in the
  // order of their declaration.
  qztest::TempDir dir_;
  fs::path path_ = dir_ / "stamped.txt";
  IDFile file_;
};

TEST_F(FileTimeTest, SetThenGetKeepsTheTicks) {
  // Stamps before the epoch are the delicate ones, because the system keeps the fraction
  // non-negative: half a second before it is second -1 plus 500000000 ns. Rounding towards zero on
  // the way in or out would shift such a stamp.
  const uint64 stamps[] = {
      TicksOf(1700000000),                // whole second
      TicksOf(1700000000, 1234 * 10000),  // milliseconds
      TicksOf(1700000000, 1234567),       // 100-ns ticks, where the file system keeps them
      TicksOf(0),                         // the Unix epoch
      TicksOf(-1, 5000000),               // half a second before it
      TicksOf(-86400 * 365),
  };
  for (uint64 ticks : stamps) {
    ASSERT_TRUE(AFile::SetAttribute(file_, AFile::kModificationTime, IDTime(ticks))) << ticks;
    IDTime read;
    ASSERT_TRUE(AFile::GetAttribute(file_, AFile::kModificationTime, &read)) << ticks;
    EXPECT_EQ(read.GetRawTime(), ticks);
  }
}

// Reads the stamp with stat instead of GetAttribute, since an error made alike in setting and
// getting would cancel out in a round trip. The extra 2500000 ticks of 100 ns are 250000000 ns, a
// quarter of a second.
TEST_F(FileTimeTest, StampIsTheFilesModificationTime) {
  ASSERT_TRUE(AFile::SetAttribute(file_, AFile::kModificationTime, IDTime(TicksOf(1600000000, 2500000))));
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 250000000);
}

TEST_F(FileTimeTest, NeighbouringSecondsStayApartAndOrdered) {
  const fs::path other = dir_ / "other.txt";
  qztest::WriteFile(other, "y");
  // An odd second, so a stamp rounded to steps of two seconds would not come back as it was set.
  const uint64 base = TicksOf(1772719629);
  ASSERT_TRUE(AFile::SetAttribute(file_, AFile::kModificationTime, IDTime(base)));
  ASSERT_TRUE(AFile::SetAttribute(FileAt(other), AFile::kModificationTime, IDTime(base + kTicksPerSecond)));
  IDTime first, second;
  ASSERT_TRUE(AFile::GetAttribute(file_, AFile::kModificationTime, &first));
  ASSERT_TRUE(AFile::GetAttribute(FileAt(other), AFile::kModificationTime, &second));
  EXPECT_LT(first, second);
  EXPECT_EQ(second.GetRawTime() - first.GetRawTime(), kTicksPerSecond);
}

TEST_F(FileTimeTest, AccessAndModificationTimesAreSetApart) {
  const uint64 accessed = TicksOf(1700000000);
  const uint64 modified = TicksOf(1600000000);
  ASSERT_TRUE(AFile::SetAttribute(file_, AFile::kAccessTime, IDTime(accessed)));
  // Setting the one time must leave the other alone. Nothing reads the file's content between here
  // and the checks, as that could move the access time.
  ASSERT_TRUE(AFile::SetAttribute(file_, AFile::kModificationTime, IDTime(modified)));
  IDTime readAccess, readModified;
  ASSERT_TRUE(AFile::GetAttribute(file_, AFile::kAccessTime, &readAccess));
  ASSERT_TRUE(AFile::GetAttribute(file_, AFile::kModificationTime, &readModified));
  EXPECT_EQ(readAccess.GetRawTime(), accessed);
  EXPECT_EQ(readModified.GetRawTime(), modified);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_atim.tv_sec, 1700000000);
  EXPECT_EQ(st.st_mtim.tv_sec, 1600000000);
}

TEST_F(FileTimeTest, MissingFileAndOtherAttributesFail) {
  // A known value, so that the last check can show that the failed calls left the caller's time
  // untouched.
  IDTime t(TicksOf(1000));
  const IDFile missing = FileAt(dir_ / "missing");
  EXPECT_FALSE(AFile::GetAttribute(missing, AFile::kModificationTime, &t));
  EXPECT_FALSE(AFile::SetAttribute(missing, AFile::kModificationTime, t));
  EXPECT_FALSE(fs::exists(dir_ / "missing"));  // setting a time creates nothing
  EXPECT_FALSE(AFile::GetAttribute(file_, 7, &t));
  EXPECT_FALSE(AFile::GetAttribute(file_, AFile::kModificationTime, nullptr));
  EXPECT_EQ(t.GetRawTime(), TicksOf(1000));
}

}  // namespace

}  // namespace file_utils_test
