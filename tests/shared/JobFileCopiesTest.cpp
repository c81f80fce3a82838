// Copies of job files into the temporary folder, the saved-jobs tree and back
// from the cache, on a real documents folder: a copy never leaves its target
// missing, and a file of the work tree is never overwritten from the cache.
#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileRecordTestSupport.h"
#include "IQZMPrefData.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

// Each test starts with the server URL and tenant ID in the session's preferences, because the job
// folders are built from them: the host and the tenant give "qz.example.test/7/" under both the
// cache and the work tree.
class JobFileCopiesTest : public SessionTest {
 protected:
  void SetUp() override {
    InterfacePtr<IQZMPrefData> prefs = SessionWorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetServerURL("https://qz.example.test");
    prefs->SetTenantID("7");
  }
  std::string Cache() const { return documents_.str() + "/Quzara/cache/InDesign/"; }
  std::string Work() const { return documents_.str() + "/Quzara/work/InDesign/"; }
};

TEST_F(JobFileCopiesTest, ATemporaryCopyReplacesTheEarlierOneAndAFailedCopyKeepsIt) {
  const fs::path source = documents_.path() / "in" / "Cover.indd";
  fs::create_directories(source.parent_path());
  WriteFile(source, "first");
  const PMString first = CJobFileManager::CopyFileToTempFolder(IDFile(source.string()));
  ASSERT_FALSE(first.IsEmpty());
  EXPECT_EQ(ReadFile(first.GetUTF8String()), "first");

  WriteFile(source, "second");
  // The second copy lands on the same path as the first, so a caller still holding the earlier
  // path reads the new content.
  EXPECT_EQ(CJobFileManager::CopyFileToTempFolder(IDFile(source.string())), first);
  EXPECT_EQ(ReadFile(first.GetUTF8String()), "second");

  // Removing the source makes the next copy fail. The result is then an empty path, and the target
  // must not have been deleted beforehand.
  fs::remove(source);
  EXPECT_TRUE(CJobFileManager::CopyFileToTempFolder(IDFile(source.string())).IsEmpty());
  EXPECT_EQ(ReadFile(first.GetUTF8String()), "second") << "the failed copy left the earlier one";
}

TEST_F(JobFileCopiesTest, ASavedCopyIsReplacedOnlyByACompleteNewOne) {
  CQZJobTO job;
  job.SetJobID("J1");
  job.SetJobName("Cover");
  job.SetTrueFileName("Cover.indd");
  const std::string work = job.GetWorkFile().GetUTF8String();
  // An empty path would make the folder creation and the write below meaningless, so the test
  // stops here.
  ASSERT_FALSE(work.empty());
  fs::create_directories(fs::path(work).parent_path());
  WriteFile(work, "edited");
  ASSERT_TRUE(CJobFileManager::CopyToSavedJobsFolder(job));
  const std::string saved = job.GetSavedJobsPath().GetUTF8String();
  EXPECT_EQ(ReadFile(saved), "edited");

  fs::remove(work);
  EXPECT_FALSE(CJobFileManager::CopyToSavedJobsFolder(job));
  EXPECT_EQ(ReadFile(saved), "edited") << "no working file: the saved copy stays";
}

TEST_F(JobFileCopiesTest, MissingLayoutAndStoryFilesComeBackFromTheCacheAndNothingElse) {
  const std::string folder = "qz.example.test/7/J1/";
  // The first element spells out its pair type because the list's type is deduced from it; the
  // bare braces after it have none.
  for (const auto& [name, text] : {std::pair<std::string, std::string>{"Story.icml", "cached story"},
                                  {"Cover.indd", "cached layout"},
                                  {"photo.jpg", "cached photo"}}) {
    fs::create_directories(Cache() + folder);
    WriteFile(Cache() + folder + name, text);
  }
  fs::create_directories(Work() + folder);
  // Only the layout already exists in the work tree, with text unlike the cached one, so an
  // overwrite would show. The story is missing and gets copied; the photo is missing too, but its
  // kind is not restored.
  WriteFile(Work() + folder + "Cover.indd", "edited layout");

  CJobFileManager::CopyMissingFiles();
  EXPECT_EQ(ReadFile(Work() + folder + "Story.icml"), "cached story");
  EXPECT_EQ(ReadFile(Work() + folder + "Cover.indd"), "edited layout") << "never overwritten";
  EXPECT_FALSE(fs::exists(Work() + folder + "photo.jpg"));
}

}  // namespace
}  // namespace qztest
