// The job file manager's file services on real files.
#include <filesystem>

#include "CJobFileManager.h"
#include "ModelTestSupport.h"

namespace qztest {
namespace {

using JobFileManagerTest = SessionTest;

TEST_F(JobFileManagerTest, SizesBeyondFourGigabytesAreExact) {
  const auto path = documents_.path() / "large.bin";
  WriteFile(path, "");
  const uintmax_t size = (5ull << 30) + 3;  // sparse: takes no disk space
  std::filesystem::resize_file(path, size);
  EXPECT_EQ(CJobFileManager::GetCurrentSizeOfFile(PMString(path.string())), static_cast<int64>(size));
  EXPECT_TRUE(CJobFileManager::DoesFileExist(PMString(path.string())));
  EXPECT_EQ(CJobFileManager::GetCurrentSizeOfFile(PMString((documents_.path() / "none").string())), 0);
}

TEST_F(JobFileManagerTest, PreviewFolderLiesInTheTenantWorkFolder) {
  const PMString preview = CJobFileManager::GetPreviewPath();
  const std::string text = preview.GetUTF8String();
  ASSERT_FALSE(text.empty());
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
  const Case cases[] = {{"page.jpg", "page.jpg"}, {"../../etc/passwd", "passwd"}, {"a\\b\\c.jpg", "c.jpg"},
                        {"Disk:x:y.jpg", "y.jpg"},  {"..", ""},                   {"dir/", ""}};
  for (const Case& c : cases) EXPECT_EQ(CJobFileManager::GetSafeFileName(c.in).GetUTF8String(), c.out) << c.in;
}

}  // namespace
}  // namespace qztest
