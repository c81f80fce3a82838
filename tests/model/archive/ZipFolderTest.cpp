#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ZipTestSupport.h"

namespace {

namespace fs = std::filesystem;
using qztest::ReadArchive;
using qztest::ReadFile;
using qztest::ReadTree;
using qztest::WriteFile;

class ZipFolderTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    source_ = work_ / "Issue12";
    WriteFile(source_ / "Page.indd", "page");
    WriteFile(source_ / "Page copy.indd", "copy");
    WriteFile(source_ / "notes.txt", "notes");
    WriteFile(source_ / "pages/p1.INDD", std::string(70000, 'p'));
    WriteFile(source_ / "pages/deep/empty.indd", "");
    WriteFile(source_ / ".hidden.indd", "hidden");
    fs::create_directories(work_ / "out");
  }

  int16 Zip(const std::string& folder, const std::string& include, const std::string& exclude,
            const std::string& zipName = "a.zip") {
    return qztest::ZipUtils()->ZipFolder(PMString(folder), PMString(zipName), PMString((work_ / "out").string()),
                                         PMString(include), PMString(exclude));
  }

  int16 Unzip(const fs::path& archive, const fs::path& destination) {
    return qztest::ZipUtils()->Unzip(IDFile(archive.string()), PMString(destination.string()));
  }

  qztest::TempDir work_;
  fs::path source_;
};

std::vector<std::string> Names(const qztest::ArchiveContents& contents) {
  std::vector<std::string> names;
  for (const auto& [name, data] : contents.entries) names.push_back(name);
  return names;
}

TEST_F(ZipFolderTest, PatternsChooseTheEntriesAndTheArchiveUnzipsToTheSameFiles) {
  ASSERT_EQ(Zip(source_.string(), "*.indd", "*copy*"), 0);
  const qztest::ArchiveContents archive = ReadArchive(work_ / "out/a.zip");
  ASSERT_TRUE(archive.opened);
  EXPECT_EQ(archive.comment, "success");
  EXPECT_EQ(Names(archive), (std::vector<std::string>{"Issue12/Page.indd", "Issue12/pages/deep/empty.indd",
                                                      "Issue12/pages/p1.INDD"}));

  const fs::path unpacked = work_ / "unpacked";
  ASSERT_EQ(Unzip(work_ / "out/a.zip", unpacked), 0);
  EXPECT_EQ(ReadTree(unpacked), (std::map<std::string, std::string>{
                                    {"Issue12/Page.indd", "page"},
                                    {"Issue12/pages/deep/empty.indd", ""},
                                    {"Issue12/pages/p1.INDD", std::string(70000, 'p')},
                                }));
}

TEST_F(ZipFolderTest, WholeTreeRoundTripsByteForByte) {
  std::string binary;
  for (unsigned i = 0; i < 300000; ++i) binary += static_cast<char>((i * 7919u) >> 3);
  WriteFile(source_ / "bin/data.bin", binary);
  WriteFile(source_ / "K\xC3\xA4se [1] (a|b).txt", "umlaut and brackets");
  // A trailing "/" leaves the folder's own name out of the entry names.
  ASSERT_EQ(Zip(source_.string() + "/", "", ""), 0);
  const qztest::ArchiveContents archive = ReadArchive(work_ / "out/a.zip");
  EXPECT_EQ(archive.entries.count("Page copy.indd"), 1u);
  EXPECT_EQ(archive.entries.count(".hidden.indd"), 0u) << "hidden files are not packed";
  // Non-ASCII names are stored as UTF-8 and say so.
  const auto umlaut = archive.infos.find("K\xC3\xA4se [1] (a|b).txt");
  ASSERT_NE(umlaut, archive.infos.end());
  EXPECT_NE(umlaut->second.flag & (1u << 11), 0u);

  const fs::path unpacked = work_ / "unpacked";
  ASSERT_EQ(Unzip(work_ / "out/a.zip", unpacked), 0);
  std::map<std::string, std::string> expected = ReadTree(source_);
  expected.erase(".hidden.indd");
  EXPECT_EQ(ReadTree(unpacked), expected);
}

TEST_F(ZipFolderTest, FolderWithoutMatchesGivesAnEmptySuccessfulArchive) {
  ASSERT_EQ(Zip(source_.string(), "*.pdf", ""), 0);
  const qztest::ArchiveContents archive = ReadArchive(work_ / "out/a.zip");
  ASSERT_TRUE(archive.opened);
  EXPECT_TRUE(archive.entries.empty());
  EXPECT_EQ(archive.comment, "success");
  ASSERT_EQ(Unzip(work_ / "out/a.zip", work_ / "unpacked"), 0);
}

// Zipping a folder into itself must not pack the archive being written, nor
// the one a previous run left there.
TEST_F(ZipFolderTest, ArchiveInsideTheSourceFolderIsNotPackedIntoItself) {
  auto zip = qztest::ZipUtils();
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(zip->ZipFolder(PMString(source_.string()), PMString("self.zip"), PMString(source_.string()),
                             PMString("*"), PMString("")),
              0);
    const qztest::ArchiveContents archive = ReadArchive(source_ / "self.zip");
    EXPECT_EQ(archive.entries.count("Issue12/self.zip"), 0u) << "run " << run;
    EXPECT_EQ(archive.entries.size(), 5u) << "run " << run;
  }
  // No temporary is left beside it.
  EXPECT_EQ(qztest::ListAll(source_).size(), 9u);
}

TEST_F(ZipFolderTest, UnreadableFileIsLeftOutAndMarksTheArchive) {
  fs::permissions(source_ / "notes.txt", fs::perms::none);
  fs::permissions(work_ / "out", fs::perms::all);
  {
    // Root reads every file: it zips as an ordinary user for the span of the call.
    qztest::ScopedUnprivileged unprivileged;
    EXPECT_EQ(Zip(source_.string(), "", ""), 1);
  }
  fs::permissions(source_ / "notes.txt", fs::perms::owner_read | fs::perms::owner_write);
  const qztest::ArchiveContents archive = ReadArchive(work_ / "out/a.zip");
  EXPECT_EQ(archive.comment, "failure");
  EXPECT_EQ(archive.entries.count("Issue12/notes.txt"), 0u);
  EXPECT_EQ(archive.entries.count("Issue12/Page.indd"), 1u);
}

TEST_F(ZipFolderTest, RefusedPatternWritesNoArchiveAndKeepsTheOldOne) {
  WriteFile(work_ / "out/a.zip", "previous archive");
  const std::string giveUp = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  WriteFile(source_ / std::string(200, 'a'), "makes the matcher give up");
  for (const auto& [include, exclude] : std::vector<std::pair<std::string, std::string>>{
           {"pages/*.indd", ""}, {"", "*/copy"}, {giveUp, ""}, {"*", giveUp}}) {
    EXPECT_EQ(Zip(source_.string(), include, exclude), 1) << include << " | " << exclude;
  }
  EXPECT_EQ(ReadFile(work_ / "out/a.zip"), "previous archive");
  EXPECT_EQ(qztest::ListAll(work_ / "out"), (std::vector<std::string>{"a.zip"}));
  EXPECT_TRUE(qztest::ZipUtils()->ListFiles(PMString(source_.string()), PMString("a/b"), PMString()).empty());
}

TEST_F(ZipFolderTest, ArchiveThatCannotBeCreatedFails) {
  EXPECT_EQ(qztest::ZipUtils()->ZipFolder(PMString(source_.string()), PMString("a.zip"),
                                          PMString((work_ / "no/such/folder").string()), PMString(), PMString()),
            1);
}

TEST_F(ZipFolderTest, ListFilesGivesSortedPathsOfMatchingFiles) {
  const K2Vector<PMString> files =
      qztest::ZipUtils()->ListFiles(PMString(source_.string()), PMString("*.INDD"), PMString("page*"));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].GetUTF8String(), (source_ / "pages/deep/empty.indd").string());
  EXPECT_EQ(files[1].GetUTF8String(), (source_ / "pages/p1.INDD").string());
}

// Above 4 GiB the entry needs zip64 records. Minutes of work and gigabytes of
// disk, so it runs only when asked for (QZ_LARGE_FILE_TESTS=1).
TEST_F(ZipFolderTest, FileLargerThanFourGiBRoundTrips) {
  const char* enabled = std::getenv("QZ_LARGE_FILE_TESTS");
  if (!enabled || std::string(enabled) != "1") GTEST_SKIP() << "set QZ_LARGE_FILE_TESTS=1 to run";
  const fs::path folder = work_ / "Big";
  fs::create_directories(folder);
  const uint64 size = (4ULL << 30) + 4321;
  {
    std::ofstream out(folder / "big.indd", std::ios::binary);
    out << "head";
    out.seekp(static_cast<std::streamoff>(size - 4));
    out << "tail";
  }
  WriteFile(folder / "small.txt", "after the big one");
  ASSERT_EQ(Zip(folder.string(), "", ""), 0);

  // The central record carries the size in its zip64 record (read by hand:
  // minizip's own reader gets zip64 sizes wrong on 64-bit Linux).
  const std::string bytes = ReadFile(work_ / "out/a.zip");
  const size_t name = bytes.rfind("Big/big.indd");
  ASSERT_NE(name, std::string::npos);
  ASSERT_GE(name, 46u);
  const auto le = [&](size_t at, int n) {
    uint64 v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
  };
  const size_t central = name - 46;
  EXPECT_EQ(le(central, 4), 0x02014b50u);
  EXPECT_EQ(le(central + 24, 4), 0xFFFFFFFFu);
  // The extra fields follow the name, each an id and a length; the zip64
  // one (id 1) need not be the first (a time stamp may come before it).
  const size_t extraEnd = name + le(central + 28, 2) + le(central + 30, 2);
  size_t zip64 = std::string::npos;
  for (size_t at = name + le(central + 28, 2); at + 4 <= extraEnd; at += 4 + le(at + 2, 2))
    if (le(at, 2) == 1u) zip64 = at;
  ASSERT_NE(zip64, std::string::npos) << "no zip64 extra field";
  EXPECT_EQ(le(zip64 + 4, 8), size);

  const fs::path unpacked = work_ / "unpacked";
  ASSERT_EQ(Unzip(work_ / "out/a.zip", unpacked), 0);
  EXPECT_EQ(fs::file_size(unpacked / "Big/big.indd"), size);
  std::ifstream in(unpacked / "Big/big.indd", std::ios::binary);
  std::string head(4, '\0'), tail(4, '\0');
  in.read(head.data(), 4);
  in.seekg(static_cast<std::streamoff>(size - 4));
  in.read(tail.data(), 4);
  EXPECT_EQ(head + tail, "headtail");
  EXPECT_EQ(ReadFile(unpacked / "Big/small.txt"), "after the big one");
}

// --- unzip ---

TEST_F(ZipFolderTest, EntriesThatWouldLeaveTheDestinationAreRefused) {
  qztest::TempDir root;
  const fs::path archive = root / "evil.zip";
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  const fs::path destination = root / "dest";
  fs::create_directories(destination);
  // A link already in the destination must not be written through either.
  fs::create_symlink(outside, destination / "out");
  qztest::WriteArchive(archive, {
                                    {"good.txt", "good"},
                                    {"../evil", "x"},
                                    {"a/../../evil2", "x"},
                                    {"/abs", "x"},
                                    {(root / "abs2").string(), "x"},
                                    {"..\\evil3", "x"},
                                    {"C:/evil4", "x"},
                                    {"link", outside.string(), true},
                                    {"link/evil5", "lands inside"},
                                    {"out/evil6", "x"},
                                    {"sub/ok.txt", "ok"},
                                    {"sub/", ""},
                                });
  EXPECT_EQ(Unzip(archive, destination), 1);
  // Refused whole: not even the harmless entries are written.
  EXPECT_EQ(qztest::ListAll(root.path()), (std::vector<std::string>{"dest", "dest/out", "evil.zip", "outside"}));
  EXPECT_FALSE(fs::exists("/abs"));
}

// Each kind of hostile entry alone, after a harmless one: the archive is
// refused before anything is written, so the harmless entry is not left
// behind either.
TEST_F(ZipFolderTest, AHostileEntryRefusesTheWholeArchive) {
  qztest::TempDir root;
  const fs::path outside = root / "outside";
  fs::create_directories(outside);
  struct Case {
    const char* name;
    qztest::CraftedEntry hostile;
  };
  const Case cases[] = {
      {"climbs out", {"../evil", "x"}},
      {"absolute", {"/abs", "x"}},
      {"drive name", {"C:/evil", "x"}},
      {"symbolic link", {"link", outside.string(), true}},
      {"through a link in the destination", {"out/evil", "x"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path destination = root / ("dest" + std::to_string(++n));
    fs::create_directories(destination);
    fs::create_symlink(outside, destination / "out");
    const fs::path archive = root / ("case" + std::to_string(n) + ".zip");
    qztest::WriteArchive(archive, {{"first.txt", "harmless"}, c.hostile, {"after.txt", "harmless"}});
    EXPECT_EQ(Unzip(archive, destination), 1);
    EXPECT_EQ(qztest::ListAll(destination), (std::vector<std::string>{"out"}));
    EXPECT_TRUE(qztest::ListAll(outside).empty());
  }
}

TEST_F(ZipFolderTest, DamagedEntryLeavesNoPartialFile) {
  const fs::path archive = work_ / "damaged.zip";
  const std::string payload(50000, 'd');
  qztest::WriteArchive(archive, {{"first.txt", "first"}, {"broken.bin", payload, false, 0}, {"after.txt", "a"}});
  // Flip one byte of the stored data so that the CRC check fails.
  std::string bytes = ReadFile(archive);
  const size_t at = bytes.find(payload);
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1000] = 'X';
  WriteFile(archive, bytes);

  const fs::path destination = work_ / "dest";
  WriteFile(destination / "broken.bin", "an older good copy");
  EXPECT_EQ(Unzip(archive, destination), 1);
  EXPECT_EQ(qztest::ListAll(destination), (std::vector<std::string>{"broken.bin", "first.txt"}));
  EXPECT_EQ(ReadFile(destination / "broken.bin"), "an older good copy");
}

// An entry whose central record says its data runs on past the end of the
// file (a cut or doctored archive): the entry fails, nothing partial is left
// and an older copy stays, whether the data is stored or deflated and
// whether the entry is small or larger than one read of the archive.
TEST_F(ZipFolderTest, EntryDataRunningPastTheEndOfTheFileFails) {
  struct Case {
    const char* name;
    size_t size;
    int method;
  };
  const Case cases[] = {
      {"small stored", 3000, 0},
      {"large stored", 300000, 0},
      {"small deflated", 3000, Z_DEFLATED},
      {"large deflated", 300000, Z_DEFLATED},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string payload;
    for (size_t i = 0; i < c.size; ++i) payload += static_cast<char>((i * 2654435761u) >> 13);
    const fs::path archive = work_ / ("long" + std::to_string(++n) + ".zip");
    qztest::WriteArchive(archive, {{"first.txt", "first"}, {"long.bin", payload, false, c.method}});
    // The compressed size in long.bin's central record, grown by more than the file holds.
    std::string bytes = ReadFile(archive);
    const size_t name = bytes.rfind("long.bin");
    ASSERT_NE(name, std::string::npos);
    ASSERT_GE(name, 46u);
    const size_t field = name - 46 + 20;
    uint32_t compressed = 0;
    for (int i = 3; i >= 0; --i) compressed = (compressed << 8) | static_cast<unsigned char>(bytes[field + i]);
    compressed += static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[field + i] = static_cast<char>((compressed >> (8 * i)) & 0xFF);
    WriteFile(archive, bytes);

    const fs::path destination = work_ / ("dest" + std::to_string(n));
    WriteFile(destination / "long.bin", "an older good copy");
    EXPECT_EQ(Unzip(archive, destination), 1);
    EXPECT_EQ(qztest::ListAll(destination), (std::vector<std::string>{"first.txt", "long.bin"}));
    EXPECT_EQ(ReadFile(destination / "first.txt"), "first");
    EXPECT_EQ(ReadFile(destination / "long.bin"), "an older good copy");
  }
}

TEST_F(ZipFolderTest, UnzipReplacesFilesAndFailsOnWhatIsNoArchive) {
  const fs::path archive = work_ / "a.zip";
  qztest::WriteArchive(archive, {{"x/y.txt", "new"}});
  const fs::path destination = work_ / "dest";
  WriteFile(destination / "x/y.txt", "old and longer");
  EXPECT_EQ(Unzip(archive, destination), 0);
  EXPECT_EQ(ReadFile(destination / "x/y.txt"), "new");

  WriteFile(work_ / "not.zip", "plain text");
  EXPECT_EQ(Unzip(work_ / "not.zip", destination), 1);
  EXPECT_EQ(Unzip(work_ / "missing.zip", destination), 1);
}

TEST_F(ZipFolderTest, ToPosixPathConvertsOnlyClassicPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"/Users/ann/x.indd", "/Users/ann/x.indd"},
      {"Macintosh HD:Users:ann:x.indd", "/Users/ann/x.indd"},
      {"/tmp/a:b.txt", "/tmp/a:b.txt"},
      {"relative/a.txt", "relative/a.txt"},
      {"", ""},
  };
  auto zip = qztest::ZipUtils();
  for (const auto& [in, out] : cases) EXPECT_EQ(zip->ToPosixPath(PMString(in)).GetUTF8String(), out) << in;
}

}  // namespace

// Archives read host paths as downloads do: a classic path converts below the
// root, and one that climbs with ".." names nothing to zip or unzip into.
TEST_F(ZipFolderTest, HostPathsConvertAsTheDownloadsConvertThem) {
  InterfacePtr<IQZZipUtils> zip(qztest::ZipUtils());
  ASSERT_TRUE(zip);
  const struct {
    const char* host;
    const char* posix;
  } cases[] = {
      {"/tmp/a b/x.indd", "/tmp/a b/x.indd"},
      {"Disk:Users:ann:x.indd", "/Users/ann/x.indd"},
      {"Disk:a/b:c", "/a:b/c"},
      {"Disk:..:etc:passwd", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(zip->ToPosixPath(c.host).GetUTF8String(), c.posix) << c.host;
}
