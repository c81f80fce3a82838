// The job file manager's file services on real files.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CJobFileManager.h"
#include "ModelTestSupport.h"

namespace qztest {
namespace {

using JobFileManagerTest = SessionTest;

TEST_F(JobFileManagerTest, SizesBeyondFourGigabytesAreExact) {
  const auto path = documents_.path() / "large.bin";
  WriteFile(path, "");
  // This is 5368709123, beyond the 4294967296 that 32 bits can count. A size cut to 32 bits would
  // come back as 1073741827.
  const uintmax_t size = (5ull << 30) + 3;  // sparse: takes no disk space
  std::filesystem::resize_file(path, size);
  EXPECT_EQ(CJobFileManager::GetCurrentSizeOfFile(PMString(path.string())), static_cast<int64>(size));
  EXPECT_TRUE(CJobFileManager::DoesFileExist(PMString(path.string())));
  // A missing file gives 0, the same as an empty one, so the size alone does not tell whether a
  // file exists.
  EXPECT_EQ(CJobFileManager::GetCurrentSizeOfFile(PMString((documents_.path() / "none").string())), 0);
}

// A placeholder replaces the file whole: a reader of the file that was there
// goes on reading it, and no temporary stays beside it.
TEST_F(JobFileManagerTest, APlaceholderReplacesTheFileWhole) {
  const auto path = documents_.path() / "story.txt";
  WriteFile(path, "the old file");
  // Opened before the replacement and read after it. Had the placeholder been written into the
  // same file, this stream would see the new content.
  std::ifstream reader(path, std::ios::binary);
  ASSERT_TRUE(reader);
  ASSERT_TRUE(CJobFileManager::CreateFileFromResourceID(200, PMString(path.string())));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), std::istreambuf_iterator<char>()), "the old file");
  EXPECT_NE(ReadFile(path), "the old file");
  // Counts the names that begin with story.txt, so a leftover such as "story.txt.tmp" would raise
  // the count to 2.
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(documents_.path()))
    entries += entry.path().filename().string().rfind("story.txt", 0) == 0;
  EXPECT_EQ(entries, 1u);
}

TEST_F(JobFileManagerTest, PreviewFolderLiesInTheTenantWorkFolder) {
  const PMString preview = CJobFileManager::GetPreviewPath();
  const std::string text = preview.GetUTF8String();
  ASSERT_FALSE(text.empty());
  // Callers can append a file name directly, because the path ends in its separator.
  EXPECT_EQ(text.back(), '/');
  EXPECT_EQ(text.rfind((documents_.path() / "Quzara" / "work").string(), 0), 0u) << text;
  EXPECT_TRUE(std::filesystem::is_directory(text));
  EXPECT_EQ(CJobFileManager::GetPreviewPath(), preview);
}

TEST_F(JobFileManagerTest, ServerNamesAreReducedToPlainNames) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Slash, backslash and colon each become an underscore, so "a\b\c.jpg" turns into "a_b_c.jpg".
  // Dots inside a longer name stay, but ".." alone becomes "__", since it would still name the
  // parent folder.
  const Case cases[] = {{"page.jpg", "page.jpg"},         {"../../etc/passwd", ".._.._etc_passwd"},
                        {"a\\b\\c.jpg", "a_b_c.jpg"},       {"Disk:x:y.jpg", "Disk_x_y.jpg"},
                        {"..", "__"},                       {"dir/", "dir_"}};
  for (const Case& c : cases) EXPECT_EQ(CJobFileManager::GetSafeFileName(c.in).GetUTF8String(), c.out) << c.in;
}

}  // namespace
}  // namespace qztest
