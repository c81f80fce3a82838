// The jobs placed in a layout, downloaded again: the free-space test before
// the missing files come, and the update of changed placed jobs, which
// leaves every file where it is until its new copy has arrived whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DownloadProcessCapture.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZServerResponseData.h"
#include "IScriptLabel.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

// The download tests share the workspace's jobs model and its error record, so a refused download
// shows both as a false result and as an error code.
class PlacedJobsTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    errors_ = WorkspaceData<IQZServerResponseData>(IID_IQZSERVERERRORRESPONSEDATA);
    ASSERT_TRUE(model_ && errors_);
  }
  // The source set by a test may hold references to that test's locals, so it must not outlive the
  // test.
  void TearDown() override { FileUtils::SetSpaceAvailSource(nullptr); }

  // A layout job placing the given jobs, in order.
  void SeedLayout(const std::string& id, const std::vector<std::string>& placed) {
    // The layout job has to be in the store before its links can be added to it.
    Seed(id, "", "layout.indd");
    Store().Update(id, [&](qzserver::StoredJob& job) {
      for (const std::string& p : placed) {
        qzserver::StoredLink link;
        // Both link IDs derive from the placed job's ID: "601" gives "lt-601" and "sl-601".
        link.linkToID = "lt-" + p;
        link.serverLinkID = "sl-" + p;
        link.jobID = p;
        link.jobName = "Job " + p;
        job.links.push_back(link);
      }
    });
  }
  std::string LocalFile(const std::string& id) { return U8(Record(id).GetLocalFile()); }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZServerResponseData> errors_;
};

TEST_F(PlacedJobsTest, MissingPlacedFilesComeOnlyWhenTheVolumeHasRoomForThem) {
  Seed("601", "", "one.jpg", std::string(1000000, 'a'));
  Seed("602", "", "two.jpg", std::string(2000000, 'b'));
  Seed("603", "", "three.jpg", "here already");
  SeedLayout("600", {"601", "602", "603"});
  // With its file on disk, 603 is not missing: it adds nothing to the space needed and stays out
  // of the download list.
  WriteFile(LocalFile("603"), "here already");
  std::vector<std::string> asked;

  // 3,000,000 bytes to come: 2,929 KiB.
  const struct {
    // The need is counted in whole KiB: 3,000,000 / 1024 is 2929.7, cut to 2929, so 2928 is
    // refused and 2929 is just enough.
    int64 freeKiB;
    bool16 result;
    int32 error;
    bool downloads;
  } cases[] = {
      {2000, kFalse, 9997, false},
      {2928, kFalse, 9997, false},
      {2929, kTrue, 0, true},
      {3000, kTrue, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.freeKiB);
    FileUtils::SetSpaceAvailSource([&](const IDFile& file) {
      asked.push_back(file.GetPath());
      return c.freeKiB;
    });
    DownloadProcessCapture capture;
    // The error record outlives each pass; without the reset, the 9997 of a refused case would
    // still be there when a later case expects 0.
    errors_->SetErrorCode(0);
    EXPECT_EQ(model_->DownloadPlacedJobs("600"), c.result);
    EXPECT_EQ(errors_->GetErrorCode(), c.error);
    ASSERT_EQ(capture.Processes().size(), c.downloads ? 1u : 0u);
    if (c.downloads) {
      EXPECT_EQ(capture.Processes()[0].jobIDs, (std::vector<std::string>{"601", "602"}));
      EXPECT_EQ(capture.Processes()[0].mode, 1);
      // Gives back the running count taken for the started download, so the next case begins
      // level.
      utils_->DecrementRunningThreadCount();
    }
  }
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], LocalFile("600")) << "the volume of the layout's own file is asked";
}

TEST_F(PlacedJobsTest, NothingMissingOrNoJobStartsNothing) {
  Seed("611", "", "one.jpg");
  SeedLayout("610", {"611"});
  WriteFile(LocalFile("611"), "server bytes");
  // No room at all: a layout whose files are all present needs none, so 610 still succeeds.
  FileUtils::SetSpaceAvailSource([](const IDFile&) { return int64(0); });
  DownloadProcessCapture capture;
  EXPECT_EQ(model_->DownloadPlacedJobs("610"), kTrue);
  // No job 999 was seeded, so the call fails instead of reporting nothing to do.
  EXPECT_EQ(model_->DownloadPlacedJobs("999"), kFalse);
  EXPECT_TRUE(capture.Processes().empty());
}

TEST_F(PlacedJobsTest, ChangedPlacedJobsKeepTheirFilesAndTheUsersEditsWhileNewCopiesCome) {
  Seed("621", "", "photo.jpg");
  Seed("622", "1", "caption.jpg");  // the user holds it and edited it
  SeedLayout("620", {"621", "622"});
  WriteFile(LocalFile("621"), "the placed photo");
  WriteFile(LocalFile("622"), "the user's edit");
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  ASSERT_TRUE(documents);

  // One capture spans both calls; as the first must leave it empty, the single process found later
  // belongs to the second.
  DownloadProcessCapture capture;
  model_->DownloadAndUpdateLinks("620", Records({"621", "622"}));
  EXPECT_TRUE(capture.Processes().empty()) << "the layout is not open: nothing to update";
  EXPECT_EQ(ReadFile(LocalFile("621")), "the placed photo");

  const UIDRef layout = documents->NewDoc("layout.indd");
  // The job ID in the document's label is what ties the open layout to job 620; after this the
  // same call starts a download.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag(QZLabelKeys::kJobID, "620");
  model_->DownloadAndUpdateLinks("620", Records({"621", "622"}));
  ASSERT_EQ(capture.Processes().size(), 1u);
  // 622 is left out because the user holds it, and a new copy would overwrite the edit.
  EXPECT_EQ(capture.Processes()[0].jobIDs, (std::vector<std::string>{"621"}));
  EXPECT_EQ(capture.Processes()[0].mode, 1);
  EXPECT_EQ(ReadFile(LocalFile("621")), "the placed photo") << "the old file stays until the new one is whole";
  EXPECT_EQ(ReadFile(LocalFile("622")), "the user's edit");
  utils_->DecrementRunningThreadCount();
}

}  // namespace
}  // namespace qztest
