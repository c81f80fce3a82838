// A weblink's file is inside the work folder only when it stays there with
// symbolic links followed, whether the work folder's own path passes a link
// (a home or temporary folder often does) or not.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "QZWebLinks.h"
#include "TestSupport.h"
#include "URI.h"

namespace {

namespace fs = std::filesystem;

TEST(WebLinkContainmentTest, LinksBelowTheWorkFolderAreFollowedWhereverTheFolderLies) {
  qztest::TempDir dir;
  const fs::path root(dir.path());
  const fs::path real = root / "real" / "work";
  const fs::path outside = root / "outside";
  fs::create_directories(real / "J1" / "sub");
  fs::create_directories(outside);
  qztest::WriteFile((real / "J1" / "a.jpg").string(), "a");
  qztest::WriteFile((real / "J1" / "sub" / "b.jpg").string(), "b");
  qztest::WriteFile((outside / "secret.txt").string(), "secret");
  fs::create_symlink(real / "J1" / "a.jpg", real / "J1" / "inside.jpg");
  fs::create_symlink(outside / "secret.txt", real / "J1" / "out.txt");
  fs::create_symlink(outside / "gone.txt", real / "J1" / "dangling.txt");
  fs::create_directory_symlink(outside, real / "J2");
  fs::create_directory_symlink(outside, real / "J1" / "away");
  // The same work folder reached through a link on its own path.
  fs::create_directory_symlink(root / "real", root / "linked");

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
  for (const fs::path& work : {real, root / "linked" / "work"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(work.string() + " " + c.uri);
      const std::string expected = *c.local ? (work / c.local).string() : std::string();
      EXPECT_EQ(QZWebLinks::GetLocalPath(PMString(work.string()), URI(c.uri)).GetUTF8String(), expected);
    }
  }
}

}  // namespace
