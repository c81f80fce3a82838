// Clean-up of the local tree on a real temporary tree with file times set
// by the test: the post-login sweep of old work files and the hourly removal
// of old previews on the host's virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "HostClock.h"
#include "IDTime.h"
#include "IQZJobsModel.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "QZMID.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;
using qzserver::Fault;

constexpr uint64 kTicksPerHour = 3600ULL * 10000000ULL;
constexpr uint64 kTicksPerDay = 24 * kTicksPerHour;

class JobCleanupTest : public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    work_ = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
  }

  // A file below the tenant work folder, last used `ageTicks` ago (both of
  // its times, so that nothing reading it moves its access time).
  std::string Put(const std::string& relative, uint64 ageTicks) {
    const std::string path = work_ + relative;
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, "bytes of " + relative);
    const IDTime then(IDTime::Now().GetRawTime() - ageTicks);
    EXPECT_TRUE(AFile::SetAttribute(IDFile(path), AFile::kModificationTime, then));
    EXPECT_TRUE(AFile::SetAttribute(IDFile(path), AFile::kAccessTime, then));
    return path;
  }

  // A preview stamped `ageTicks` back, as a download stamps it.
  std::string PutPreview(const std::string& name, uint64 ageTicks) {
    const std::string path = CJobFileManager::GetPreviewPath().GetUTF8String() + name;
    WriteFile(path, "jpeg");
    EXPECT_TRUE(AFile::SetAttribute(IDFile(path), AFile::kModificationTime,
                                    IDTime(IDTime::Now().GetRawTime() - ageTicks)));
    return path;
  }

  bool Exists(const std::string& relative) const { return fs::exists(work_ + relative); }

  // How often the previews have been swept, as the model log tells (one
  // entry line per sweep).
  size_t PreviewSweeps() const {
    size_t count = 0;
    for (const std::string& line : ReadLogLines(LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      count += line.find("CJobFileManager - DeleteOldPreviewFiles") != std::string::npos &&
               line.find("Deleting") == std::string::npos;
    return count;
  }

  std::string work_;
};

TEST_F(JobCleanupTest, TheSweepKeepsWhatIsInUseOrYoungAndRemovesTheRest) {
  Seed("601", "1");  // held by the user on the server
  Put("601/held.txt", 30 * kTicksPerDay);
  Put("602/young.txt", 6 * kTicksPerDay);
  Put("603/old.txt", 8 * kTicksPerDay);
  Put("604/copy_ReadOnly.txt", kTicksPerHour / 60);
  Put("605/keep.txt", 6 * kTicksPerDay);
  Put("605/copy_ReadOnly-v2.txt", 0);
  fs::create_directories(work_ + "606/a/b");
  // The jobs model holds 607 as the user's, though the server no longer lists it.
  Seed("607", "1");
  InterfacePtr<IQZJobsModel> jobsModel(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(jobsModel);
  qztest::HoldJobs(jobsModel.get(), K2Vector<CQZJobTO>{Record("607")});
  Store().Update("607", [](qzserver::StoredJob& job) { job.checkedOutByID.clear(); });
  Put("607/in use.txt", 30 * kTicksPerDay);

  CJobFileManager::DeleteOldFiles();

  // The server answers this request under its path with the doubled slash.
  EXPECT_EQ(RequestsTo("/home//rest/job/checkedOut.xml"), 1u);
  struct Expectation {
    const char* path;
    bool kept;
  };
  const Expectation expectations[] = {
      {"601/held.txt", true},   {"602/young.txt", true},        {"603/old.txt", false},
      {"603", false},           {"604/copy_ReadOnly.txt", false}, {"604", false},
      {"605/keep.txt", true},   {"605/copy_ReadOnly-v2.txt", false}, {"606", false},
      {"607/in use.txt", true},
  };
  for (const Expectation& e : expectations) EXPECT_EQ(Exists(e.path), e.kept) << e.path;
  EXPECT_TRUE(fs::exists(work_)) << "the tenant work folder itself stays";
}

// Earlier versions named a job's folder with ":", "/", "\\" and control
// characters as "_": a job the user holds, on the server or in the jobs
// model, keeps its old working file whatever its ID holds, and a job the
// server names as held has its folder moved to its own name.
TEST_F(JobCleanupTest, AHeldJobKeepsItsFileWhateverItsIDHolds) {
  const char* const heldOnServer[] = {"ns:631", "dept/632", "a\\633", "tab\t634"};
  for (const char* id : heldOnServer) {
    SCOPED_TRACE(id);
    Seed(id, "1");
    Put(CJobFileManager::GetLegacyJobFolderName(PMString(id)).GetUTF8String() + "/held.txt", 30 * kTicksPerDay);
  }
  // Held in the jobs model only (the server's list no longer names it).
  Seed("ns:635", "1");
  InterfacePtr<IQZJobsModel> jobsModel(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(jobsModel);
  qztest::HoldJobs(jobsModel.get(), K2Vector<CQZJobTO>{Record("ns:635")});
  Store().Update("ns:635", [](qzserver::StoredJob& job) { job.checkedOutByID.clear(); });
  Put("ns_635/in use.txt", 30 * kTicksPerDay);
  Put("ns_636/old.txt", 30 * kTicksPerDay);  // no one's: goes
  Put("ns%3A637/old.txt", 30 * kTicksPerDay);  // no one's either, under its own name

  CJobFileManager::DeleteOldFiles();

  for (const char* path : {"ns%3A631/held.txt", "dept%2F632/held.txt", "a%5C633/held.txt", "tab%09634/held.txt",
                           "ns_635/in use.txt"})
    EXPECT_TRUE(Exists(path)) << path;
  for (const char* path : {"ns_631", "dept_632", "a_633", "tab_634", "ns_636", "ns%3A637"})
    EXPECT_FALSE(Exists(path)) << path;
}

TEST_F(JobCleanupTest, WithoutTheCheckedOutListNothingIsDeleted) {
  const Fault faults[] = {Fault{503, qzserver::ErrorEnvelopeXml(503, "unavailable")},
                          Fault{200, qzserver::ErrorEnvelopeXml(500, "query failed")},
                          Fault{0, "", "", 0, true}};
  Put("611/old.txt", 30 * kTicksPerDay);
  Put("612/copy_ReadOnly.txt", 0);
  fs::create_directories(work_ + "613");
  for (const Fault& fault : faults) {
    server_->SetFault(qzserver::kCheckedOutJobsPath, fault);
    CJobFileManager::DeleteOldFiles();
    for (const char* path : {"611/old.txt", "612/copy_ReadOnly.txt", "613"}) EXPECT_TRUE(Exists(path)) << path;
  }
}

TEST_F(JobCleanupTest, LoginSweepsTheTree) {
  Put("621/old.txt", 30 * kTicksPerDay);
  utils_->PostLoginProcess();
  EXPECT_FALSE(Exists("621"));
}

TEST_F(JobCleanupTest, TheHourlyTimerRemovesPreviewsOlderThanTwoDays) {
  HostClock::UseVirtualClock();
  const std::string old = PutPreview("old.jpg", 49 * kTicksPerHour);
  const std::string recent = PutPreview("recent.jpg", 46 * kTicksPerHour);
  CJobFileManager::StartDeletePreviewFileProcess(kTrue);
  CJobFileManager::StartDeletePreviewFileProcess(kTrue);  // restarts the hour; still one timer
  EXPECT_FALSE(fs::exists(old)) << "the first sweep runs at once";
  EXPECT_TRUE(fs::exists(recent));
  EXPECT_TRUE(CJobFileManager::IsPreviewTimerRunning());

  const std::string later = PutPreview("later.jpg", 49 * kTicksPerHour);
  size_t sweeps = PreviewSweeps();
  HostClock::Advance(3600000);
  EXPECT_EQ(PreviewSweeps(), sweeps + 1) << "one timer, armed once";
  EXPECT_FALSE(fs::exists(later));
  EXPECT_TRUE(fs::exists(recent)) << "47 hours old";
  HostClock::Advance(3600000);
  EXPECT_EQ(PreviewSweeps(), sweeps + 2);
  EXPECT_TRUE(fs::exists(recent)) << "48 hours old";
  HostClock::Advance(3600000);
  EXPECT_EQ(PreviewSweeps(), sweeps + 3);
  EXPECT_FALSE(fs::exists(recent)) << "49 hours old";

  // Logout stops it: nothing runs any more.
  ASSERT_TRUE(utils_->Logout());
  EXPECT_FALSE(CJobFileManager::IsPreviewTimerRunning());
  const std::string kept = PutPreview("kept.jpg", 72 * kTicksPerHour);
  sweeps = PreviewSweeps();
  HostClock::Advance(2 * 3600000);
  EXPECT_EQ(PreviewSweeps(), sweeps);
  EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
}  // namespace qztest
