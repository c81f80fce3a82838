// Archives that leave the system are opened by people with Info-ZIP's unzip,
// and archives people make with Info-ZIP's zip come back to be unzipped: both
// directions on real folders with the real programs (scripts/setup installs
// them).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ToolRun.h"
#include "ZipTestSupport.h"

namespace {

namespace fs = std::filesystem;
using qztest::ReadTree;
using qztest::WriteFile;
using qztest::HasProgram;
using qztest::Quoted;
using qztest::RunTool;
using qztest::ToolRun;

// The mask 07777 keeps the setuid, setgid and sticky bits beside the rwx bits, so a setuid bit
// that came through would show as 04644 instead of 0644. A failed stat gives 0, which equals none
// of the modes expected below.
mode_t PermissionsOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

time_t ModifiedAt(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Sets access and modification time alike, to the whole second. The ASSERT returns from this
// helper alone: the test is marked failed but carries on.
void SetModifiedAt(const fs::path& path, time_t when) {
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class InfoZipTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(HasProgram("unzip")) << "Info-ZIP's unzip is missing: run scripts/setup";
    ASSERT_TRUE(HasProgram("zip")) << "Info-ZIP's zip is missing: run scripts/setup";
    source_ = work_ / "Issue12";
    for (const auto& [name, bytes] : Files()) WriteFile(source_ / name, bytes);
  }

  // Names from several scripts and a byte of every value.
  static std::map<std::string, std::string> Files() {
    std::string binary;
    // NUL, CR and LF are among these 256 bytes, so a text conversion or a cut at the first NUL
    // would show up as changed contents.
    for (int i = 0; i < 256; ++i) binary += static_cast<char>(i);
    // The first name's literal is split before "bersicht" because a hex escape takes in all the
    // hex digits that follow it, and "b" and "e" are hex digits.
    return {
        {"\xC3\x89mile \xE2\x80\x93 \xC3\x9C" "bersicht.indd", binary},  // "Émile – Übersicht.indd"
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "\xE6\x97\xA5\xE6\x9C\xAC\n"},  // "日本.txt"
        {"Kapitel \xC3\xA4/Bild \xC3\xB8 1.jpg", std::string(5000, 'j')},
        {"plain.txt", "plain"},
        {"run.sh", "#!/bin/sh\necho run\n"},
    };
  }

  // The files as unpacked below a destination.
  static std::map<std::string, std::string> Expected() {
    std::map<std::string, std::string> expected;
    for (const auto& [name, bytes] : Files()) expected["Issue12/" + name] = bytes;
    return expected;
  }

  // Empty include and exclude patterns filter nothing. The source path has no trailing "/", so the
  // entry names begin with "Issue12/", as Expected() has them.
  int16 ZipSource() {
    return qztest::ZipUtils()->ZipFolder(PMString(source_.string()), PMString("out.zip"),
                                         PMString(work_.str()), PMString(), PMString());
  }

  qztest::TempDir work_;
  fs::path source_;
};

TEST_F(InfoZipTest, OurArchiveExtractsWithUnzipWithItsNamesBytesTimesAndPermissions) {
  fs::permissions(source_ / "run.sh", fs::perms(0755));
  fs::permissions(source_ / "plain.txt", fs::perms(0640));
  fs::permissions(source_ / "\xE6\x97\xA5\xE6\x9C\xAC.txt", fs::perms(04444));  // setuid, read-only
  // An even second, because the DOS time of a zip entry counts in steps of two seconds and could
  // not hold an odd one exactly.
  const time_t when = 1614834368;  // 2021-03-04 05:06:08 UTC
  // Comes after SetUp has written the contents, since a later write would renew the time. The
  // owner may set times even on the file just made read-only.
  for (const auto& [name, bytes] : Files()) SetModifiedAt(source_ / name, when);
  ASSERT_EQ(ZipSource(), 0);

  const fs::path unpacked = work_ / "unpacked";
  const ToolRun unzip = RunTool("unzip -o " + Quoted((work_ / "out.zip").string()) + " -d " + Quoted(unpacked.string()));
  ASSERT_EQ(unzip.status, 0) << unzip.output;
  EXPECT_EQ(unzip.output.find("warning"), std::string::npos) << unzip.output;

  const std::map<std::string, std::string> expected = Expected();
  EXPECT_EQ(ReadTree(unpacked), expected);

  const struct {
    const char* name;
    mode_t permissions;
  } modes[] = {
      {"Issue12/\xC3\x89mile \xE2\x80\x93 \xC3\x9C" "bersicht.indd", 0644},
      {"Issue12/run.sh", 0755},
      {"Issue12/plain.txt", 0640},
      // No setuid bit comes along, and whoever unpacks may change the file.
      {"Issue12/\xE6\x97\xA5\xE6\x9C\xAC.txt", 0644},
  };
  for (const auto& m : modes) EXPECT_EQ(PermissionsOf(unpacked / m.name), m.permissions) << m.name;
  for (const auto& [name, bytes] : expected) EXPECT_EQ(ModifiedAt(unpacked / name), when) << name;
}

TEST_F(InfoZipTest, ZipinfoShowsEveryEntryAsMadeOnUnixWithUtf8NamesFlagged) {
  ASSERT_EQ(ZipSource(), 0);
  const ToolRun listing = RunTool("unzip -Z " + Quoted((work_ / "out.zip").string()));
  ASSERT_EQ(listing.status, 0) << listing.output;
  // One line per entry: "-rw-r--r--  6.3 unx     5 tx defN 21-Mar-04 05:06 Issue12/plain.txt".
  std::istringstream lines(listing.output);
  std::string line;
  int entries = 0;
  while (std::getline(lines, line)) {
    // Lines of regular files start with "-". The heading and the totals are passed over, and so
    // would be a folder entry, which starts with "d".
    if (line.rfind("-", 0) != 0) continue;
    ++entries;
    std::istringstream fields(line);
    std::string permissions, version, host;
    fields >> permissions >> version >> host;
    EXPECT_EQ(host, "unx") << line;
    // Only the owner's read and write bits are compared, because the group and other bits depend
    // on the umask.
    EXPECT_EQ(permissions.substr(0, 4), "-rw-") << line;
  }
  EXPECT_EQ(entries, static_cast<int>(Files().size())) << listing.output;

  // The flag that tells unzip the names are UTF-8, on exactly the non-ASCII names.
  const qztest::ArchiveContents archive = qztest::ReadArchive(work_ / "out.zip");
  for (const auto& [name, info] : archive.infos) {
    bool ascii = true;
    // The cast matters where char is signed: 0xC3 would be -61 there and pass as ASCII.
    for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    EXPECT_EQ((info.flag & (1u << 11)) != 0, !ascii) << name;
    // The high byte of "version made by" names the host system, 3 for Unix: 0x0314 >> 8 is 3.
    EXPECT_EQ(info.version >> 8, 3u) << name;
  }
}

TEST_F(InfoZipTest, ArchiveMadeByZipUnzipsWithItsNamesAndBytes) {
  // ReadTree lists files and no folders, so the empty folder needs its own check at the end.
  fs::create_directories(source_ / "empty folder");
  const fs::path archive = work_ / "made-by-zip.zip";
  // Running zip from inside work_ makes the stored names start at "Issue12/" instead of carrying
  // the whole path.
  const ToolRun zip =
      RunTool("cd " + Quoted(work_.str()) + " && zip -r -q " + Quoted(archive.string()) + " Issue12");
  ASSERT_EQ(zip.status, 0) << zip.output;

  const fs::path unpacked = work_ / "unpacked";
  ASSERT_EQ(qztest::ZipUtils()->Unzip(IDFile(archive.string()), PMString(unpacked.string())), 0);
  EXPECT_EQ(ReadTree(unpacked), Expected());
  EXPECT_TRUE(fs::is_directory(unpacked / "Issue12/empty folder"));
}

}  // namespace
