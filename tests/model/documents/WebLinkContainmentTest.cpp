// A weblink's file is inside the work folder only when it stays there with
// symbolic links followed, whether the work folder's own path passes a link
// (a home or temporary folder often does) or not. Only such a file is
// streamed: a weblink that leads out through a symbolic link, or names
// nothing, streams nothing, also where the file cannot be opened in one plain
// walk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "QZWebLinks.h"
#include "TestSupport.h"
#include "URI.h"

namespace {

namespace fs = std::filesystem;

// A work folder with files, links that stay inside and links that lead out,
// reached both as it is and through a link on its own path.
class WebLinkContainmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(real_ / "J1" / "sub");
    fs::create_directories(outside_);
    qztest::WriteFile(real_ / "J1" / "a.jpg", "a");
    qztest::WriteFile(real_ / "J1" / "a b.jpg", "a-bytes");
    qztest::WriteFile(real_ / "J1" / "sub" / "b.jpg", "b-bytes");
    qztest::WriteFile(outside_ / "secret.txt", "secret");
    fs::create_symlink(real_ / "J1" / "a b.jpg", real_ / "J1" / "inside.jpg");
    fs::create_symlink(outside_ / "secret.txt", real_ / "J1" / "out.txt");
    fs::create_symlink(outside_ / "gone.txt", real_ / "J1" / "dangling.txt");
    fs::create_directory_symlink(outside_, real_ / "J2");
    fs::create_directory_symlink(outside_, real_ / "J1" / "away");
    // The same work folder reached through a link on its own path.
    fs::create_directory_symlink(root_ / "real", root_ / "linked");
    // A pipe nobody writes to: opening it for reading must not wait.
    ASSERT_EQ(::mkfifo((real_ / "J1" / "pipe.pdf").c_str(), 0600), 0);
  }

  std::vector<fs::path> WorkFolders() const { return {real_, root_ / "linked" / "work"}; }

  qztest::TempDir dir_;
  const fs::path root_{dir_.path()};
  const fs::path real_{root_ / "real" / "work"};
  const fs::path outside_{root_ / "outside"};
};

TEST_F(WebLinkContainmentTest, LinksBelowTheWorkFolderAreFollowedWhereverTheFolderLies) {
  const struct {
    const char* uri;
    const char* local;  // below the work folder as given; "" for none
  } cases[] = {
      {"weblink://J1/a.jpg", "J1/a.jpg"},
      {"weblink://J1/sub/b.jpg", "J1/sub/b.jpg"},
      {"weblink://J1/", "J1"},
      {"weblink://J1/inside.jpg", "J1/inside.jpg"},
      {"weblink://J1/missing.jpg", "J1/missing.jpg"},
      {"weblink://J3/missing.jpg", "J3/missing.jpg"},
      {"weblink://J1/out.txt", ""},
      {"weblink://J1/dangling.txt", ""},
      {"weblink://J2/secret.txt", ""},
      {"weblink://J2/", ""},
      {"weblink://J1/away/secret.txt", ""},
  };
  for (const fs::path& work : WorkFolders()) {
    for (const auto& c : cases) {
      SCOPED_TRACE(work.string() + " " + c.uri);
      const std::string expected = *c.local ? (work / c.local).string() : std::string();
      EXPECT_EQ(QZWebLinks::GetLocalPath(PMString(work.string()), URI(c.uri)).GetUTF8String(), expected);
    }
  }
}

TEST_F(WebLinkContainmentTest, OnlyAFileInsideTheWorkFolderIsStreamed) {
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
  for (const fs::path& work : WorkFolders()) {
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
