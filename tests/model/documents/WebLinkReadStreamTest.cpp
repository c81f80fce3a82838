// A weblink's file is streamed only where it is resolved to a file inside the
// work folder: the stream gives that file's bytes, and a weblink that leads
// out through a symbolic link, or names nothing, streams nothing. The same
// holds when the work folder's own path passes a link, where the file cannot
// be opened in one plain walk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "QZWebLinks.h"
#include "TestSupport.h"
#include "URI.h"

namespace {

namespace fs = std::filesystem;

TEST(WebLinkReadStreamTest, OnlyAFileInsideTheWorkFolderIsStreamed) {
  qztest::TempDir dir;
  const fs::path root(dir.path());
  const fs::path real = root / "real" / "work";
  const fs::path outside = root / "outside";
  fs::create_directories(real / "J1" / "sub");
  fs::create_directories(outside);
  qztest::WriteFile(real / "J1" / "a b.jpg", "a-bytes");
  qztest::WriteFile(real / "J1" / "sub" / "b.jpg", "b-bytes");
  qztest::WriteFile(outside / "secret.txt", "secret");
  fs::create_symlink(real / "J1" / "a b.jpg", real / "J1" / "inside.jpg");
  fs::create_symlink(outside / "secret.txt", real / "J1" / "out.txt");
  fs::create_symlink(outside / "gone.txt", real / "J1" / "dangling.txt");
  fs::create_directory_symlink(outside, real / "J2");
  fs::create_directory_symlink(root / "real", root / "linked");
  // A pipe nobody writes to: opening it for reading must not wait.
  ASSERT_EQ(::mkfifo((real / "J1" / "pipe.pdf").c_str(), 0600), 0);

  const struct {
    const char* uri;
    const char* local;     // below the work folder; "" for none
    const char* streamed;  // nullptr for no stream
  } cases[] = {
      {"weblink://J1/a%20b.jpg", "J1/a b.jpg", "a-bytes"},
      {"weblink://J1/sub/b.jpg", "J1/sub/b.jpg", "b-bytes"},
      {"weblink://J1/inside.jpg", "J1/inside.jpg", "a-bytes"},
      {"weblink://J1/missing.jpg", "J1/missing.jpg", nullptr},
      {"weblink://J1/", "J1", nullptr},  // a folder is no file to stream
      {"weblink://J1/sub", "J1/sub", nullptr},
      {"weblink://J1/pipe.pdf", "J1/pipe.pdf", nullptr},
      {"weblink://J1/out.txt", "", nullptr},
      {"weblink://J1/dangling.txt", "", nullptr},
      {"weblink://J2/secret.txt", "", nullptr},
      {"weblink://J1/../../outside/secret.txt", "", nullptr},
      {"weblink://J1/..%2F..%2Foutside%2Fsecret.txt", "", nullptr},
  };
  for (const fs::path& work : {real, root / "linked" / "work"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(work.string() + " " + c.uri);
      PMString local("stale");
      InterfacePtr<IPMStream> stream(QZWebLinks::CreateReadStream(PMString(work.string()), URI(c.uri), &local));
      const std::string expected = *c.local ? (work / c.local).string() : std::string();
      EXPECT_EQ(local.GetUTF8String(), expected);
      EXPECT_EQ(local.GetUTF8String(), QZWebLinks::GetLocalPath(PMString(work.string()), URI(c.uri)).GetUTF8String());
      if (!c.streamed) {
        EXPECT_FALSE(stream);
        continue;
      }
      ASSERT_TRUE(stream);
      EXPECT_EQ(stream->GetLength(), std::string(c.streamed).size());
      EXPECT_EQ(qztest::ReadAll(stream.get()), c.streamed);
    }
  }
  // No work folder: nothing is named and nothing streamed.
  EXPECT_FALSE(InterfacePtr<IPMStream>(QZWebLinks::CreateReadStream(PMString(), URI("weblink://J1/sub/b.jpg"))));
}

}  // namespace
