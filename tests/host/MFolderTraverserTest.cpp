/*
 * Checks which entries MFolderTraverser yields, in what order, and how it restarts, using real
 * folders on disk. The fixture's tests share one small tree; they mostly drain a walk through a
 * helper and compare the names with a literal list. That helper also checks at each step that
 * Next, GetFileInfo and Current agree. The flags after the root path switch hidden entries,
 * recursion, folders and sorting, in that order, so each expected list depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "MFolderTraverser.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A small tree with hidden entries, nesting and names whose byte order
// differs from their creation order.
class FolderTraverserTest : public ::testing::Test {
 protected:
  // WriteFile has to create parent folders itself, since pages and pages/deep are made nowhere
  // else. Changing a name or a content length here changes the lists and the size expected below.
  void SetUp() override {
    qztest::WriteFile(dir_ / "b.txt", "bb");
    qztest::WriteFile(dir_ / "a.txt", "a");
    qztest::WriteFile(dir_ / "Z.txt", "");
    qztest::WriteFile(dir_ / ".hidden", "h");
    qztest::WriteFile(dir_ / ".cache/inner.txt", "i");
    qztest::WriteFile(dir_ / "pages/p2.indd", "22");
    qztest::WriteFile(dir_ / "pages/p1.indd", "1");
    qztest::WriteFile(dir_ / "pages/deep/x.bin", "xxxx");
    fs::create_directories(dir_ / "empty");
  }

  // Entry names in walk order.
  static std::vector<std::string> Names(MFolderTraverser& t) {
    // Starts wherever the traverser stands, without a Reset, and leaves it at the end.
    std::vector<std::string> names;
    IDFile file;
    while (t.Next(&file)) {
      MFolderTraverser::FileInfo info;
      // The ASSERT macros return void, so they cannot be used in a function that returns a vector.
      EXPECT_TRUE(t.GetFileInfo(&info));
      EXPECT_EQ(info.file, file);
      EXPECT_EQ(t.Current(), file);
      // The added slash tells a folder from a file: the folder entry "pages/deep" is listed as
      // "pages/deep/".
      names.push_back(info.entryName.GetUTF8String() + (info.isFolder ? "/" : ""));
    }
    return names;
  }

  // GoogleTest builds a new fixture for each test, so files and links one test adds do not reach
  // the next.
  qztest::TempDir dir_;
};

TEST_F(FolderTraverserTest, PluginOptionsYieldVisibleFilesOfAllLevelsInSortedOrder) {
  MFolderTraverser t(IDFile(dir_.str()), kFalse, kTrue, kFalse, kTrue);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Z.txt", "a.txt", "b.txt", "pages/deep/x.bin", "pages/p1.indd",
                                                "pages/p2.indd"}));
  // After the end there is no current entry, and it stays that way.
  EXPECT_EQ(t.Current(), IDFile());
  MFolderTraverser::FileInfo info;
  EXPECT_FALSE(t.GetFileInfo(&info));
  // Starts non-empty so that the check below proves Next clears its output at the end.
  IDFile file(std::string("stale"));
  EXPECT_FALSE(t.Next(&file));
  EXPECT_TRUE(file.IsEmpty());
}

TEST_F(FolderTraverserTest, InfoCarriesFullPathAndSize) {
  MFolderTraverser t(IDFile(dir_.str()), kFalse, kTrue, kFalse, kTrue);
  IDFile file;
  MFolderTraverser::FileInfo info;
  while (t.Next(&file)) {
    ASSERT_TRUE(t.GetFileInfo(&info));
    // Leaving the loop here keeps this entry's info; without a match, info would describe the last
    // entry and the path check would fail.
    if (info.entryName == PMString("pages/deep/x.bin")) break;
  }
  EXPECT_EQ(info.file.GetPath(), (dir_ / "pages/deep/x.bin").string());
  EXPECT_EQ(info.size, 4u);
  EXPECT_FALSE(info.isFolder);
}

TEST_F(FolderTraverserTest, OptionsChangeWhatIsYielded) {
  struct Case {
    const char* what;
    bool16 hidden, recursive, folders;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"top level only", kFalse, kFalse, kFalse, {"Z.txt", "a.txt", "b.txt"}},
      {"hidden too",
       kTrue,
       kTrue,
       kFalse,
       {".cache/inner.txt", ".hidden", "Z.txt", "a.txt", "b.txt", "pages/deep/x.bin", "pages/p1.indd",
        "pages/p2.indd"}},
      {"folders before their contents",
       kFalse,
       kTrue,
       kTrue,
       {"Z.txt", "a.txt", "b.txt", "empty/", "pages/", "pages/deep/", "pages/deep/x.bin", "pages/p1.indd",
        "pages/p2.indd"}},
      {"folders, top level", kFalse, kFalse, kTrue, {"Z.txt", "a.txt", "b.txt", "empty/", "pages/"}},
  };
  for (const Case& c : cases) {
    // Sorting stays on in each case, since the lists are compared element by element. In byte
    // order '.' (0x2E) precedes 'Z' (0x5A), which precedes 'a' (0x61), so ".cache/inner.txt" comes
    // first when hidden entries are on.
    MFolderTraverser t(IDFile(dir_.str()), c.hidden, c.recursive, c.folders, kTrue);
    EXPECT_EQ(Names(t), c.expected) << c.what;
  }
}

TEST_F(FolderTraverserTest, ResetStartsOverAndAddedRootsFollow) {
  qztest::TempDir other;
  qztest::WriteFile(other / "o.txt", "o");
  qztest::WriteFile(dir_ / "pages/trailing.txt", "t");
  // A root given with a trailing separator joins without a doubled one.
  MFolderTraverser t(IDFile((dir_ / "pages").string() + "/"), kFalse, kFalse, kFalse, kTrue);
  // Sorting applies within a root, not across roots: "o.txt" comes last although it sorts before
  // "p1.indd".
  t.AddPath(IDFile(other.str()));
  t.AddPath(IDFile((dir_ / "missing").string()));
  IDFile first;
  ASSERT_TRUE(t.Next(&first));
  // One entry is consumed before the Reset, so seeing "p1.indd" again in the full list proves the
  // walk restarted.
  EXPECT_EQ(first.GetPath(), (dir_ / "pages/p1.indd").string());
  t.Reset();
  EXPECT_EQ(t.Current(), IDFile());
  EXPECT_EQ(Names(t), (std::vector<std::string>{"p1.indd", "p2.indd", "trailing.txt", "o.txt"}));
}

// Unsorted walks still yield each file exactly once.
TEST_F(FolderTraverserTest, UnsortedWalkYieldsTheSameSet) {
  MFolderTraverser t(IDFile(dir_.str()), kFalse, kTrue, kFalse, kFalse);
  std::vector<std::string> names = Names(t);
  // Sorting keeps duplicates, so a file yielded twice would still fail the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Z.txt", "a.txt", "b.txt", "pages/deep/x.bin", "pages/p1.indd",
                                             "pages/p2.indd"}));
}

class OnlyIndd : public MFolderTraverser {
 public:
  using MFolderTraverser::MFolderTraverser;
  // Records each file before judging it, so rejected files show up in the list too.
  bool16 AcceptFile(const IDFile& file) override {
    asked.push_back(file.GetFileName().GetUTF8String());
    return file.GetFileName().EndsWith(PMString(".indd"));
  }
  std::vector<std::string> asked;
};

TEST_F(FolderTraverserTest, OverriddenFilterDecidesPerFile) {
  OnlyIndd t(IDFile(dir_.str()), kFalse, kTrue, kFalse, kTrue);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"pages/p1.indd", "pages/p2.indd"}));
  // Only files reach the filter when folders are not yielded.
  EXPECT_EQ(t.asked, (std::vector<std::string>{"Z.txt", "a.txt", "b.txt", "x.bin", "p1.indd", "p2.indd"}));
}

TEST_F(FolderTraverserTest, LinksToFilesAreFilesAndLinkedFoldersAreNotEntered) {
  // Lies outside the walked tree, so "secret.txt" can only turn up if a link is followed.
  qztest::TempDir outside;
  qztest::WriteFile(outside / "secret.txt", "s");
  fs::create_symlink(outside.path(), dir_ / "linked");
  fs::create_symlink(dir_.path(), dir_ / "pages/loop");  // would never end if followed
  fs::create_symlink(dir_ / "a.txt", dir_ / "alias.txt");
  // The target is never created, so this link dangles and must be missing from the files listed
  // below.
  fs::create_symlink(dir_ / "gone.txt", dir_ / "broken.txt");

  MFolderTraverser files(IDFile(dir_.str()), kFalse, kTrue, kFalse, kTrue);
  EXPECT_EQ(Names(files), (std::vector<std::string>{"Z.txt", "a.txt", "alias.txt", "b.txt", "pages/deep/x.bin",
                                                    "pages/p1.indd", "pages/p2.indd"}));
  MFolderTraverser withFolders(IDFile(dir_.str()), kFalse, kTrue, kTrue, kTrue);
  const std::vector<std::string> names = Names(withFolders);
  // The linked folder is itself reported as a folder, hence the slash, but its contents are not.
  EXPECT_NE(std::find(names.begin(), names.end(), "linked/"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "linked/secret.txt"), names.end());
}

TEST(FolderTraverserRoots, MissingRootOrFileRootYieldsNothing) {
  qztest::TempDir dir;
  qztest::WriteFile(dir / "f.txt", "f");
  // A file given as the root is not yielded as an entry of its own.
  for (const std::string& root : {(dir / "missing").string(), (dir / "f.txt").string(), std::string()}) {
    MFolderTraverser t(IDFile(root), kFalse, kTrue, kFalse, kTrue);
    IDFile file;
    EXPECT_FALSE(t.Next(&file)) << root;
  }
}

}  // namespace
