// The free space of the volume a file lies on, as the host reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileUtils.h"
#include "IDFile.h"
#include "TestSupport.h"

namespace {

TEST(FileSpace, AFileNotYetWrittenIsAnsweredForTheVolumeOfItsFolder) {
  qztest::TempDir dir;
  const std::filesystem::space_info info = std::filesystem::space(dir.path());
  const int64 folder = FileUtils::SpaceAvail(IDFile(dir.str()));
  const int64 future = FileUtils::SpaceAvail(IDFile((dir / "not/yet/there.indd").string()));
  ASSERT_GE(folder, 0);
  ASSERT_GE(future, 0);
  // In KiB: within a MiB of what the file system says (other writers run).
  EXPECT_NEAR(static_cast<double>(folder), static_cast<double>(info.available / 1024), 1024.0);
  EXPECT_NEAR(static_cast<double>(future), static_cast<double>(folder), 1024.0);
}

TEST(FileSpace, AStandInSourceAnswersUntilItIsTakenAway) {
  qztest::TempDir dir;
  std::string asked;
  FileUtils::SetSpaceAvailSource([&](const IDFile& file) {
    asked = file.GetPath();
    return int64(2000);
  });
  EXPECT_EQ(FileUtils::SpaceAvail(IDFile(dir.str() + "/a.indd")), 2000);
  EXPECT_EQ(asked, dir.str() + "/a.indd");
  FileUtils::SetSpaceAvailSource(nullptr);
  asked.clear();
  FileUtils::SpaceAvail(IDFile(dir.str()));
  EXPECT_TRUE(asked.empty()) << "the file system answers again";
}

}  // namespace
