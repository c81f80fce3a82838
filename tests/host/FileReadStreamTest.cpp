// Read streams over files: opened by name, or over a descriptor the caller
// opened, which the stream then owns.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(FileReadStreamTest, AStreamOwnsTheDescriptorItIsGiven) {
  qztest::TempDir dir;
  const fs::path file = fs::path(dir.path()) / "a.bin";
  qztest::WriteFile(file, "ten bytes!");

  for (const bool read : {true, false}) {
    SCOPED_TRACE(read ? "read" : "released unread");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
      InterfacePtr<IPMStream> stream(StreamUtil::AdoptFileStreamRead(fd));
      ASSERT_TRUE(stream);
      EXPECT_EQ(stream->GetLength(), 10u);
      if (read) {
        EXPECT_EQ(qztest::ReadAll(stream.get()), "ten bytes!");
      }
      EXPECT_TRUE(IsOpen(fd));
    }
    EXPECT_FALSE(IsOpen(fd)) << "closed with the stream's last reference";
  }

  // A folder is no file to read: no stream, and the descriptor is closed.
  const int folder = ::open(dir.str().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  EXPECT_FALSE(StreamUtil::AdoptFileStreamRead(folder));
  EXPECT_FALSE(IsOpen(folder));
  EXPECT_FALSE(StreamUtil::AdoptFileStreamRead(-1));

  InterfacePtr<IPMStream> byName(StreamUtil::CreateFileStreamRead(IDFile(file.string())));
  ASSERT_TRUE(byName);
  EXPECT_EQ(qztest::ReadAll(byName.get()), "ten bytes!");
  EXPECT_FALSE(StreamUtil::CreateFileStreamRead(IDFile(dir.str())));
}

}  // namespace
