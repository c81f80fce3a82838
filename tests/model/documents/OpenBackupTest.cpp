// The backup a job's working file gets when the host opens it, and the cache
// copy that follows each save: the backup keeps the bytes from before the
// open whatever the open's own save does, and a save cut short before its
// rename (as by a crash) leaves the working file whole. Real files in the
// work tree, the host's own open and save.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostAlerts.h"
#include "HostFileLinks.h"
#include "IDocumentCommands.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class OpenBackupTest : public StoryJobTest {
 protected:
  OpenBackupTest() { noDocResponder_.Lift(); }

  void SetUp() override {
    StoryJobTest::SetUp();
    // The user holds the layout 501.
    SeedJobList({"501"}, {"601"}, "501");
    WriteFiles();
    HostAlerts::Reset();
    HostStrings::AddTranslation("0x1a4f00kDocumentMenuPrefixKey", "Document: ");
  }
  void TearDown() override {
    FileUtils::SetReplaceFault(nullptr);
    HostAlerts::Reset();
    StoryJobTest::TearDown();
  }

  UIDRef Open(const fs::path& work) {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(PMString(work.c_str())), K2::kFullUI, IDocumentCommands::kOpenDefault,
                             IDocumentCommands::kDontLock, kTrue, 0),
              kSuccess);
    CmdUtils::ProcessScheduledCmds();
    return doc;
  }

  fs::path CacheOf(const fs::path& work) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return fs::path(U8(docs->GetCacheFile(IDFile(PMString(work.c_str())))));
  }

  size_t CopyFailures() {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find("Copy Failed!") != std::string::npos; });
  }

  // The renames onto `target` fail from the `from`th on (counting from 1).
  void FailRenamesOnto(const fs::path& target, int from) {
    auto seen = std::make_shared<int>(0);
    FileUtils::SetReplaceFault([target, from, seen](const IDFile& file) {
      return file.GetPath() == target.string() && ++*seen >= from;
    });
  }

  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
};

// The open backs the working file up, labels the document and saves it,
// then refreshes the cache copy from the saved file. Whichever of its renames
// fails, the user's bytes survive: the backup still holds the file from
// before the open when the refresh after the save fails (the save went to a
// new file, not through the backup), and a save whose rename fails leaves
// the working file as it was, with its backup beside it.
TEST_F(OpenBackupTest, TheBackupKeepsTheBytesFromBeforeTheOpenWhateverFails) {
  enum class Fail { kNothing, kCacheRefresh, kSave };
  struct Row {
    const char* what;
    Fail fail;
    bool workSaved;       // the working file holds the labelled save
    bool cacheSaved;      // the cache copy holds the save, else the bytes from before the open
    size_t copyFailures;  // "Copy Failed!" lines logged
  };
  const Row rows[] = {
      {"nothing fails", Fail::kNothing, true, true, 0},
      {"the cache refresh after the save fails", Fail::kCacheRefresh, true, false, 1},
      {"the save's rename fails", Fail::kSave, false, false, 0},
  };
  const fs::path work = LayoutFile("501");
  const fs::path cache = CacheOf(work);
  ASSERT_FALSE(cache.empty());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CloseAll();
    WriteFiles();
    const std::string before = qztest::ReadFile(work);
    const size_t failuresBefore = CopyFailures();
    if (row.fail == Fail::kCacheRefresh) FailRenamesOnto(cache, 2);  // the first is the backup
    if (row.fail == Fail::kSave) FailRenamesOnto(work, 1);

    const UIDRef doc = Open(work);
    ASSERT_TRUE(doc.GetDataBase());
    FileUtils::SetReplaceFault(nullptr);

    const std::string now = qztest::ReadFile(work);
    EXPECT_EQ(now != before, row.workSaved);
    EXPECT_EQ(now.find("CheckoutStateIgnored") != std::string::npos, row.workSaved) << "the labels were saved";
    EXPECT_EQ(qztest::ReadFile(cache), row.cacheSaved ? now : before);
    EXPECT_EQ(CopyFailures() - failuresBefore, row.copyFailures);
    for (const auto& entry : fs::directory_iterator(work.parent_path()))
      EXPECT_EQ(entry.path().filename(), work.filename()) << "no temporaries";
    for (const auto& entry : fs::directory_iterator(cache.parent_path()))
      EXPECT_EQ(entry.path().filename(), cache.filename()) << "no temporaries";
  }
}

// After the open the cache copy follows every save, and stays the last
// saved file when a later save is cut short before its rename.
TEST_F(OpenBackupTest, TheCacheCopyFollowsTheSavesThatWentThrough) {
  const fs::path work = LayoutFile("501");
  const fs::path cache = CacheOf(work);
  const UIDRef doc = Open(work);
  ASSERT_TRUE(doc.GetDataBase());
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);

  labels->SetTag("edit", "first");
  ASSERT_EQ(files_->Save(doc, K2::kFullUI), kSuccess);
  const std::string first = qztest::ReadFile(work);
  EXPECT_NE(first.find("first"), std::string::npos);
  EXPECT_EQ(qztest::ReadFile(cache), first);

  labels->SetTag("edit", "second");
  FailRenamesOnto(work, 1);
  EXPECT_EQ(files_->Save(doc, K2::kFullUI), kFailure);
  EXPECT_EQ(qztest::ReadFile(work), first);
  EXPECT_EQ(qztest::ReadFile(cache), first);

  FileUtils::SetReplaceFault(nullptr);
  ASSERT_EQ(files_->Save(doc, K2::kFullUI), kSuccess);
  const std::string second = qztest::ReadFile(work);
  EXPECT_NE(second.find("second"), std::string::npos);
  EXPECT_EQ(qztest::ReadFile(cache), second);
}

}  // namespace
