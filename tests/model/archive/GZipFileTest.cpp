/*
 * Checks that GZipFile writes a complete compressed copy of a file under a name of its own and
 * leaves the source untouched. The tests write files to a temporary folder, call the method, and
 * unpack the copy at the path it returned to compare the content. Folder listings afterwards show
 * whether anything stray stayed behind. One case forces the copy into the temporary folder, and
 * one that runs only on request goes past 4 GiB.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "FileUtils.h"
#include "ZipTestSupport.h"

namespace {

namespace fs = std::filesystem;
using qztest::Gunzip;
using qztest::ReadFile;
using qztest::WriteFile;

class GZipFileTest : public qztest::SessionTest {
 protected:
  qztest::TempDir work_;
};

// A fixed seed gives the same bytes on each run, and bytes this random hardly shrink, so the copy
// is about as large as its source.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST_F(GZipFileTest, CopyDecompressesToTheOriginal) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"empty.indd", ""},
      {"story.icml", std::string(100000, 'x') + "<story>text</story>"},
      {"random.2020.jpg", RandomBytes(5 * 1024 * 1024, 7)},
      {"noextension", "no dot in the name is no reason to fail"},
  };
  auto zip = qztest::ZipUtils();
  ASSERT_TRUE(zip);
  for (const Case& c : cases) {
    const fs::path source = work_ / c.name;
    WriteFile(source, c.bytes);
    PMString gzipPath("stale");
    ASSERT_EQ(zip->GZipFile(PMString(source.string()), gzipPath), 0) << c.name;
    const fs::path gz = gzipPath.GetUTF8String();
    ASSERT_TRUE(fs::is_regular_file(gz)) << c.name;
    EXPECT_NE(gz, source);
    // Beside the file and hidden, so folder walks pass over it.
    EXPECT_EQ(gz.parent_path(), work_.path());
    EXPECT_EQ(gz.filename().string()[0], '.');
    bool complete = false;
    EXPECT_EQ(Gunzip(ReadFile(gz), &complete), c.bytes) << c.name;
    EXPECT_TRUE(complete) << c.name;
    EXPECT_EQ(ReadFile(source), c.bytes) << "the source stays as it was";
    // The copy is the caller's to delete.
    EXPECT_TRUE(FileUtils::DeleteFile(IDFile(gzipPath)));
  }
  // The loop deleted each copy, so only the four sources may be left; a fifth entry would be a
  // stray work file.
  EXPECT_EQ(qztest::ListAll(work_.path()).size(), std::size(cases));
}

// A copy named after the name up to its first dot (a.gz) would make a.b.txt
// and a.c.txt of one upload overwrite each other, and an unrelated a.gz.
TEST_F(GZipFileTest, FilesOfOneNameStemDoNotCollide) {
  WriteFile(work_ / "a.b.txt", "first file");
  WriteFile(work_ / "a.c.txt", "second file, longer");
  WriteFile(work_ / "a.gz", "someone else's archive");
  auto zip = qztest::ZipUtils();
  PMString first, second;
  ASSERT_EQ(zip->GZipFile(PMString((work_ / "a.b.txt").string()), first), 0);
  ASSERT_EQ(zip->GZipFile(PMString((work_ / "a.c.txt").string()), second), 0);
  EXPECT_NE(first, second);
  bool ok1 = false, ok2 = false;
  EXPECT_EQ(Gunzip(ReadFile(first.GetUTF8String()), &ok1), "first file");
  EXPECT_EQ(Gunzip(ReadFile(second.GetUTF8String()), &ok2), "second file, longer");
  EXPECT_TRUE(ok1 && ok2);
  EXPECT_EQ(ReadFile(work_ / "a.gz"), "someone else's archive");
  // The same file twice (a retried upload) gets two copies, too.
  PMString again;
  // The first copy still exists here, so the new name cannot come from the source name alone.
  ASSERT_EQ(zip->GZipFile(PMString((work_ / "a.b.txt").string()), again), 0);
  EXPECT_NE(again, first);
}

TEST_F(GZipFileTest, FailureLeavesNoPathAndNoFile) {
  fs::create_directories(work_ / "folder.indd");
  auto zip = qztest::ZipUtils();
  for (const fs::path& source : {work_ / "missing.indd", work_ / "folder.indd"}) {
    // Set anew for each source, so an empty path afterwards proves that the failing call cleared
    // it.
    PMString gzipPath("stale");
    EXPECT_EQ(zip->GZipFile(PMString(source.string()), gzipPath), 1) << source;
    EXPECT_TRUE(gzipPath.IsEmpty()) << source;
  }
  EXPECT_EQ(qztest::ListAll(work_.path()), (std::vector<std::string>{"folder.indd"}));
}

// A folder the user may read but not write (a shared or mounted one) still
// gives a copy, in the temporary folder.
TEST_F(GZipFileTest, ReadOnlyFolderFallsBackToTheTemporaryFolder) {
  const fs::path folder = work_ / "readonly";
  WriteFile(folder / "story.icml", "shared story");
  // Mode 0755: a user who is not the owner can list and read here but not create files.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const fs::path temp = work_ / "tmp";
  fs::create_directories(temp);
  fs::permissions(temp, fs::perms::all);
  qztest::ScopedEnv tmpdir("TMPDIR", temp.string());
  PMString gzipPath;
  int16 result = 1;
  {
    qztest::ScopedUnprivileged unprivileged;
    // AT_EACCESS tests the effective user, not the real one. If that user can write here, nothing
    // would force the fallback, so the test is skipped.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) == 0) GTEST_SKIP() << "the folder is writable for this user";
    result = qztest::ZipUtils()->GZipFile(PMString((folder / "story.icml").string()), gzipPath);
  }
  ASSERT_EQ(result, 0);
  EXPECT_EQ(fs::path(gzipPath.GetUTF8String()).parent_path(), temp);
  bool ok = false;
  EXPECT_EQ(Gunzip(ReadFile(gzipPath.GetUTF8String()), &ok), "shared story");
  EXPECT_TRUE(ok);
  EXPECT_EQ(qztest::ListAll(folder), (std::vector<std::string>{"story.icml"}));
}

// Above 4 GiB every size and offset must be 64-bit. Minutes of work and gigabytes
// of disk, so it runs only when asked for (QZ_LARGE_FILE_TESTS=1).
TEST_F(GZipFileTest, FileLargerThanFourGiB) {
  const char* enabled = std::getenv("QZ_LARGE_FILE_TESTS");
  if (!enabled || std::string(enabled) != "1") GTEST_SKIP() << "set QZ_LARGE_FILE_TESTS=1 to run";
  const fs::path source = work_ / "big.indd";
  // 4,294,967,296 + 12,345 bytes: a size cut to 32 bits would come out as 12,345.
  const uint64 size = (4ULL << 30) + 12345;
  {
    std::ofstream out(source, std::ios::binary);
    // Seeking to four bytes before the end and writing "tail" gives the exact size without writing
    // the zeros in between; the block closes the stream before the file is read.
    out.seekp(static_cast<std::streamoff>(size - 4));
    out << "tail";
  }
  auto zip = qztest::ZipUtils();
  PMString gzipPath;
  ASSERT_EQ(zip->GZipFile(PMString(source.string()), gzipPath), 0);
  gzFile gz = gzopen(gzipPath.GetUTF8String().c_str(), "rb");
  ASSERT_NE(gz, nullptr);
  std::vector<char> buffer(1 << 20);
  uint64 total = 0;
  std::string last;
  int n;
  while ((n = gzread(gz, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
    total += static_cast<uint64>(n);
    // Keeps the last four bytes of the latest chunk. Full 1 MiB reads leave 12,345 bytes for the
    // final one, so there it copies from offset 12,341.
    last.assign(buffer.data() + (n >= 4 ? n - 4 : 0), n >= 4 ? 4 : static_cast<size_t>(n));
  }
  // gzread gives 0 at the end and -1 on an error; both stop the loop, so this check tells them
  // apart.
  EXPECT_EQ(n, 0);
  gzclose(gz);
  EXPECT_EQ(total, size);
  EXPECT_EQ(last, "tail");
  FileUtils::DeleteFile(IDFile(gzipPath));
}

}  // namespace
