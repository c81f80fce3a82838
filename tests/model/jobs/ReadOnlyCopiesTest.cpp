// Read-only copies, earlier versions and previews through the jobs model:
// what it hands the download process, the copies' names and where they land
// whatever the server calls things, and previews the server no longer serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "DownloadProcessCapture.h"
#include "IQZJobsModel.h"
#include "IQZTransferData.h"
#include "JobStateTestSupport.h"
#include "TestSupport.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

class ReadOnlyCopiesTest : public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    transfers_ = WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
    ASSERT_TRUE(model_ && transfers_);
  }
  void TearDown() override { utils_->ClearOpenReadOnlyJobs(); }

  // Inside the job's own folder (no step out of it, however written).
  static bool InsideFolderOf(const CQZJobTO& job, const std::string& path) {
    const fs::path folder = fs::weakly_canonical(U8(job.GetJobIDFolderPath()));
    const fs::path file = fs::weakly_canonical(path);
    return file.parent_path() == folder;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZTransferData> transfers_;
};

TEST_F(ReadOnlyCopiesTest, CopiesAreNamedAfterTheWorkingFileAndTheVersion) {
  Seed("4711", "", "Cover.indd");
  const std::string folder = U8(Record("4711").GetJobIDFolderPath());
  EXPECT_EQ(U8(model_->GetReadOnlyFilePath("4711", "3")), folder + "Cover_ReadOnly-v3.indd");
  EXPECT_EQ(U8(model_->GetReadOnlyFilePath("4711", "")), folder + "Cover_ReadOnly.indd");
  EXPECT_EQ(U8(model_->PeekJob("4711")->GetVersionNumber()), "3") << "the record keeps the version";
  EXPECT_TRUE(model_->GetReadOnlyFilePath("missing", "2").IsEmpty());
}

TEST_F(ReadOnlyCopiesTest, OpenReadOnlyHandsTheJobsThatAllowItToOneProcess) {
  SeedIn("S2", "7001", "", "one.jpg");
  SeedIn("S9", "7002", "", "two.jpg");  // no read-only right in this status
  SeedIn("S2", "7003", "", "three.jpg");
  Seed("7004", "", "");              // nothing to open
  DownloadProcessCapture capture;
  transfers_->SetTransferType(PMString("unchanged"));
  const int32 before = utils_->GetRunningThreadCount();

  model_->OpenReadOnly(IDList({"7001", "7002", "missing", "7004", "7003"}));

  ASSERT_EQ(capture.Processes().size(), 1u);
  EXPECT_EQ(capture.Processes()[0].jobIDs, (std::vector<std::string>{"7001", "7003"}));
  EXPECT_EQ(capture.Processes()[0].mode, 3);
  EXPECT_EQ(capture.Processes()[0].panelID, -1) << "the workspace's model has no panel";
  EXPECT_EQ(utils_->GetRunningThreadCount(), before + 1);
  EXPECT_EQ(U8(transfers_->GetTransferType()), U8(HostStrings::Translate("0x1a4f00kDownloadingStringKey")));

  capture.Clear();
  model_->OpenReadOnly(IDList({"7002", "7004"}));
  EXPECT_TRUE(capture.Processes().empty()) << "nothing may be opened: no process";
  EXPECT_EQ(utils_->GetRunningThreadCount(), before + 1);
  utils_->DecrementRunningThreadCount();
}

// A job whose check-in or check-out runs, or whose file is being
// downloaded, is not counted as one to open read-only; asked to open it
// anyway, the model still hands it over.
CQZJobTO gDownloading;

TEST_F(ReadOnlyCopiesTest, BusyOrDownloadingJobsAreNotCountedButStillOpened) {
  SeedIn("S2", "7021", "", "one.jpg");
  gDownloading = Record("7021");
  struct Case {
    const char* name;
    void (*start)(IQZUtils&, IQZTransferData&);
    void (*stop)(IQZUtils&, IQZTransferData&);
    int32 count;
  };
  const Case cases[] = {
      {"idle", [](IQZUtils&, IQZTransferData&) {}, [](IQZUtils&, IQZTransferData&) {}, 1},
      {"checked in", [](IQZUtils& u, IQZTransferData&) { u.AddJobToCheckinProcess("7021"); },
       [](IQZUtils& u, IQZTransferData&) { u.RemoveFromCheckinProcess("7021"); }, 0},
      {"checked out", [](IQZUtils& u, IQZTransferData&) { u.AddJobToCheckoutProcess("7021"); },
       [](IQZUtils& u, IQZTransferData&) { u.RemoveFromCheckoutProcess("7021"); }, 0},
      {"downloading", [](IQZUtils&, IQZTransferData& t) { t.AddDownload(gDownloading); },
       [](IQZUtils&, IQZTransferData& t) { t.RemoveDownload("7021"); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start(*utils_, *transfers_);
    EXPECT_EQ(model_->CanOpenReadOnly(IDList({"7021", "missing"})), c.count);
    DownloadProcessCapture capture;
    model_->OpenReadOnly(IDList({"7021"}));
    ASSERT_EQ(capture.Processes().size(), 1u);
    EXPECT_EQ(capture.Processes()[0].jobIDs, std::vector<std::string>{"7021"});
    utils_->DecrementRunningThreadCount();
    c.stop(*utils_, *transfers_);
  }
}

TEST_F(ReadOnlyCopiesTest, ViewVersionHandsTheVersionOverWithoutAPanel) {
  Seed("7005", "2", "Cover.indd");  // held by another user: a version may still be seen
  CQZJobTO version = Record("7005");
  version.SetVersionNumber("2");
  DownloadProcessCapture capture;
  const int32 before = utils_->GetRunningThreadCount();
  model_->ViewVersion(version);
  ASSERT_EQ(capture.Processes().size(), 1u);
  EXPECT_EQ(capture.Processes()[0].jobIDs, std::vector<std::string>{"7005"});
  EXPECT_EQ(capture.Processes()[0].mode, 4);
  EXPECT_EQ(capture.Processes()[0].panelID, -99) << "no panel is named";
  EXPECT_EQ(utils_->GetRunningThreadCount(), before + 1);
  utils_->DecrementRunningThreadCount();
}

// What the server calls the file or the version becomes one name in the
// job's folder: the copies land there and nothing is written outside it.
TEST_F(ReadOnlyCopiesTest, ServerNamesNeverLeadACopyOutOfTheJobFolder) {
  const struct {
    const char* id;
    const char* fileName;
    const char* version;
  } cases[] = {
      {"7011", "../../escape.indd", "../../v"},
      {"7012", "..\\..\\escape.jpg", "..\\2"},
      {"7013", "/etc/escape.jpg", "/3"},
      {"7014", "..", ".."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    SeedIn("S2", c.id, "", c.fileName);
    const CQZJobTO job = Record(c.id);
    const std::string readOnly = U8(model_->GetReadOnlyFilePath(c.id, ""));
    const std::string version = U8(model_->GetReadOnlyFilePath(c.id, c.version));
    EXPECT_TRUE(InsideFolderOf(job, readOnly)) << readOnly;
    EXPECT_TRUE(InsideFolderOf(job, version)) << version;

    // The download writes the read-only copy there, as the process has it.
    utils_->AddToOpenReadOnlyJobs(c.id);
    const std::string written = U8(model_->DownloadJob(c.id, kTrue, PMString()));
    utils_->RemoveFromOpenReadOnlyJobs(c.id);
    EXPECT_EQ(written, readOnly);
    EXPECT_TRUE(fs::exists(written));
    for (const auto& entry : fs::directory_iterator(fs::path(U8(job.GetJobIDFolderPath())).parent_path().parent_path()))
      EXPECT_FALSE(entry.path().filename().string().find("escape") != std::string::npos &&
                   entry.is_regular_file())
          << "written beside the job folders: " << entry.path();
  }
  EXPECT_FALSE(fs::exists("/etc/escape.jpg"));
}

}  // namespace
}  // namespace qztest
