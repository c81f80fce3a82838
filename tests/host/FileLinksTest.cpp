// Files put in place by a link or a clone where the file system allows, and
// the renames that put written files in place: a file replaced by a rename
// leaves its other name as it was, a failed rename leaves both.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FileUtils.h"
#include "HostDocumentFile.h"
#include "HostFileLinks.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

IDFile FileAt(const fs::path& p) { return IDFile(p.string()); }

// The names in the folder, temporaries too.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Replaces the file by a new one renamed over it, as every writer of a
// working file does.
void ReplaceByRename(const fs::path& file, const std::string& bytes) {
  const fs::path temp = file.string() + ".new";
  qztest::WriteFile(temp, bytes);
  fs::rename(temp, file);
}

class ReplaceFaultScope {
 public:
  explicit ReplaceFaultScope(const fs::path& target) {
    FileUtils::SetReplaceFault([target](const IDFile& file) { return file.GetPath() == target.string(); });
  }
  ~ReplaceFaultScope() { FileUtils::SetReplaceFault(nullptr); }
  ReplaceFaultScope(const ReplaceFaultScope&) = delete;
  ReplaceFaultScope& operator=(const ReplaceFaultScope&) = delete;
};

// Two threads putting different files at one target at once, over and over:
// each copy succeeds, the target is always one of the sources whole (never
// a temporary the other thread was still writing), and no temporary stays.
TEST(CopyFile, CopiesToOneTargetAtOnceNeverMixTheirTemporaries) {
  struct Case {
    const char* name;
    bool16 (*copy)(const IDFile&, const IDFile&);
  };
  for (const Case& c : {Case{"CopyFile", &FileUtils::CopyFile}, Case{"LinkOrCopyFile", &FileUtils::LinkOrCopyFile}}) {
    SCOPED_TRACE(c.name);
    qztest::TempDir dir;
    // Large enough that a copy is still being written when the other thread
    // starts its own, and enough rounds that the two overlap many times.
    const std::string bytes[2] = {std::string(512 * 1024, 'a'), std::string(384 * 1024, 'b')};
    const fs::path sources[2] = {dir / "a.indd", dir / "b.indd"};
    for (int i = 0; i < 2; ++i) qztest::WriteFile(sources[i], bytes[i]);
    const fs::path target = dir / "target.indd";

    int failedCopies[2] = {0, 0};
    int wrongTargets[2] = {0, 0};
    auto copier = [&](int which) {
      for (int round = 0; round < 150; ++round) {
        if (!c.copy(FileAt(sources[which]), FileAt(target))) ++failedCopies[which];
        const std::string now = qztest::ReadFile(target);
        if (now != bytes[0] && now != bytes[1]) ++wrongTargets[which];
      }
    };
    std::thread first(copier, 0);
    std::thread second(copier, 1);
    first.join();
    second.join();

    EXPECT_EQ(failedCopies[0] + failedCopies[1], 0);
    EXPECT_EQ(wrongTargets[0] + wrongTargets[1], 0);
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"a.indd", "b.indd", "target.indd"}));
  }
}

// The target holds the source's bytes, replacing what was there, and keeps
// them when the source is replaced by a rename afterwards (a symbolic link
// would follow the source); a target that already is the source, under its
// own or another name, stays. No temporaries are left.
TEST(LinkOrCopyFile, TheTargetKeepsTheBytesOfTheMomentAndNoTemporaries) {
  struct Case {
    const char* name;
    const char* existing;  // what the target holds before, nullptr for none
    bool sameName;         // the target is the source's own path
    bool alreadyLinked;    // the target is a second name of the source
  };
  const Case cases[] = {
      {"no target yet", nullptr, false, false},
      {"an older target", "older and longer bytes", false, false},
      {"the source itself", nullptr, true, false},
      {"a second name of the source", nullptr, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qztest::TempDir dir;
    const fs::path source = dir / "work.indd";
    const fs::path target = c.sameName ? source : dir / "cache.indd";
    qztest::WriteFile(source, "before open");
    if (c.existing) qztest::WriteFile(target, c.existing);
    if (c.alreadyLinked) fs::create_hard_link(source, target);

    EXPECT_TRUE(FileUtils::LinkOrCopyFile(FileAt(source), FileAt(target)));
    EXPECT_EQ(qztest::ReadFile(target), "before open");
    const std::vector<std::string> expected =
        c.sameName ? std::vector<std::string>{"work.indd"} : std::vector<std::string>{"cache.indd", "work.indd"};
    EXPECT_EQ(Names(dir.path()), expected);
    if (c.sameName) continue;
    ReplaceByRename(source, "saved");
    EXPECT_EQ(qztest::ReadFile(target), "before open") << "the save went to a new file";
    EXPECT_EQ(qztest::ReadFile(source), "saved");
  }
}

// What cannot be linked or copied answers false and leaves the target as it
// was, with no temporaries: a missing source, a folder, a missing target
// folder, and a rename that fails.
TEST(LinkOrCopyFile, FailuresLeaveTheTargetAsItWas) {
  qztest::TempDir dir;
  const fs::path source = dir / "work.indd";
  const fs::path target = dir / "cache.indd";
  qztest::WriteFile(source, "work");
  qztest::WriteFile(target, "cached");

  EXPECT_FALSE(FileUtils::LinkOrCopyFile(FileAt(dir / "missing.indd"), FileAt(target)));
  EXPECT_FALSE(FileUtils::LinkOrCopyFile(FileAt(dir.path()), FileAt(target)));
  EXPECT_FALSE(FileUtils::LinkOrCopyFile(FileAt(source), FileAt(dir / "no" / "cache.indd")));
  EXPECT_FALSE(FileUtils::LinkOrCopyFile(FileAt(source), IDFile()));
  {
    const ReplaceFaultScope fault(target);
    EXPECT_FALSE(FileUtils::LinkOrCopyFile(FileAt(source), FileAt(target)));
    EXPECT_FALSE(FileUtils::CopyFile(FileAt(source), FileAt(target)));
  }
  EXPECT_EQ(qztest::ReadFile(target), "cached");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"cache.indd", "work.indd"}));
}

// Where no link can be made (the target on another file system) the target
// is a copy of its own.
TEST(LinkOrCopyFile, AcrossFileSystemsTheTargetIsACopy) {
  qztest::TempDir dir;
  struct stat here {}, shm {};
  if (::stat(dir.str().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
    GTEST_SKIP() << "no second file system at hand";
  const fs::path source = dir / "work.indd";
  const fs::path target = fs::path("/dev/shm") / ("qz-link-" + std::to_string(::getpid()) + ".indd");
  qztest::WriteFile(source, "before open");

  EXPECT_TRUE(FileUtils::LinkOrCopyFile(FileAt(source), FileAt(target)));
  EXPECT_EQ(qztest::ReadFile(target), "before open");
  qztest::WriteFile(source, "written in place");
  EXPECT_EQ(qztest::ReadFile(target), "before open") << "a copy, not a second name";
  std::error_code ec;
  fs::remove(target, ec);
}

class DocumentReplaceTest : public qztest::SessionTest {
 protected:
  void TearDown() override {
    FileUtils::SetReplaceFault(nullptr);
    qztest::SessionTest::TearDown();
  }
  fs::path Path(const std::string& name) const { return documents_.path() / name; }
  UIDRef Open(const fs::path& path) {
    UIDRef doc;
    EXPECT_EQ(commands_->Open(&doc, FileAt(path), K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                              IDocumentCommands::kDontLock, kTrue, 0),
              kSuccess);
    return doc;
  }
  static std::string Text(const UIDRef& doc, UID story) {
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(UIDRef(doc.GetDataBase(), story));
    return text ? text->GetText().GetUTF8String() : "<no story>";
  }
  static std::string Label(const UIDRef& doc, const char* key) {
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    return labels ? labels->GetTag(key).GetUTF8String() : "<no labels>";
  }

  // A layout of two stories in the payload section, read lazily once open.
  std::vector<UID> MakeLayout(const fs::path& path) {
    const UIDRef doc = commands_->New(PMString("Layout"));
    std::vector<UID> stories;
    for (const char* text : {"first story", "second story"}) {
      stories.push_back(doc.GetDataBase()->NewUID(kStoryBoss));
      InstantiateInterface<IStoryText>(UIDRef(doc.GetDataBase(), stories.back()))->SetText(PMString(text));
    }
    EXPECT_EQ(HostDocumentFile::Write(doc, FileAt(path)), kSuccess);
    list_->CloseDoc(doc);
    return stories;
  }

  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
};

// The host's save writes a new file and renames it over the document's
// file: a second name of the file from before the save keeps the bytes from
// before. A save whose rename fails leaves the file as it was, answers
// kFailure and keeps the document modified, reading its texts from the file
// as before; the next save puts everything in place.
TEST_F(DocumentReplaceTest, ASaveReplacesTheFileAndAFailedRenameLeavesItWhole) {
  const fs::path work = Path("Work.indd");
  const fs::path backup = Path("Backup.indd");
  const std::vector<UID> stories = MakeLayout(work);
  const std::string before = qztest::ReadFile(work);
  fs::create_hard_link(work, backup);
  UIDRef doc = Open(work);
  ASSERT_NE(doc, kInvalidUIDRef);
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);

  labels->SetTag("step", "one");
  FileUtils::SetReplaceFault([&](const IDFile& file) { return file.GetPath() == work.string(); });
  EXPECT_EQ(files_->Save(doc, K2::kSuppressUI), kFailure);
  EXPECT_EQ(qztest::ReadFile(work), before) << "a save cut short before its rename";
  EXPECT_EQ(Names(documents_.path()), (std::vector<std::string>{"Backup.indd", "Work.indd"}));
  EXPECT_TRUE(doc.GetDataBase()->IsModified());
  EXPECT_EQ(Text(doc, stories[0]), "first story") << "the texts still come from the file";

  FileUtils::SetReplaceFault(nullptr);
  ASSERT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess);
  EXPECT_EQ(qztest::ReadFile(backup), before) << "the save did not write through the other name";
  EXPECT_NE(qztest::ReadFile(work), before);
  ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);

  doc = Open(work);
  EXPECT_EQ(Label(doc, "step"), "one");
  EXPECT_EQ(Text(doc, stories[0]), "first story");
  EXPECT_EQ(Text(doc, stories[1]), "second story");
  ASSERT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);
}

}  // namespace
