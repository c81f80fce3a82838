// The frame every upload process runs in: whatever way the run ends, the
// counters come back, the process removes its own upload entries and held
// check-in jobs (never another's), and the upload's gzip copy goes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CQZMCreateJobProcess.h"
#include "CheckinRoutes.h"
#include "ComponentModel.h"
#include "IQZTransferData.h"
#include "JobTreeRoutes.h"
#include "MainLoop.h"
#include "ProcessHarness.h"
#include "QZMProcessIDs.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace upload_process_frame_test {

namespace {

constexpr ClassID kFaultyUploadProcessBoss{0x7F51D0};
constexpr ImplementationID kFaultyUploadProcessImpl{0x7F51D1};
constexpr int32 kDocumentJobsChangedMsg = kQZMDocumentJobsChangedMsg;

// What the faulty process does when its upload yields: throw, or stay
// parked at that yield (the transfer waiting inside its progress) until the
// host stops the task.
enum class AtYield { kThrowStandard, kHoldUntilStopped };
std::atomic<AtYield> gAtYield{AtYield::kThrowStandard};
std::atomic<int> gYieldsInUpload{0};

// The create-job process whose upload fails where an upload can fail while
// the bytes go out: in the transfer's progress, when it yields.
class FaultyUploadProcess : public CQZMCreateJobProcess {
 public:
  using CQZMCreateJobProcess::CQZMCreateJobProcess;
  // Holds its job in the check-in list while it works, as the check-in
  // processes do.
  void DoUpload(uint32 appFlags) override {
    HoldCheckInJob(GetJobData().GetJobTOs()[0].GetJobID());
    CQZMCreateJobProcess::DoUpload(appFlags);
  }
  int16 YieldToEventLoop(uint32 timeoutMs) override {
    ++gYieldsInUpload;
    if (gAtYield == AtYield::kThrowStandard) throw std::runtime_error("The connection broke during the upload");
    for (int turn = 0; turn < 1000; ++turn) CQZMCreateJobProcess::YieldToEventLoop(timeoutMs);
    return kTrue;
  }
};
CREATE_PMINTERFACE(FaultyUploadProcess, kFaultyUploadProcessImpl)

class UploadProcessFrameTest : public qztest::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    // The real process's faces, on a process that fails where told.
    faulty_ = std::make_unique<ComponentRegistry::ScopedBossOverride>(
        kFaultyUploadProcessBoss, std::vector<BossInterfaceEntry>{{IID_IIDLETASK, kFaultyUploadProcessImpl},
                                                                  {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl},
                                                                  {IID_IQZMUPLOADPROCESS, kQZMUploadProcessSetupImpl}});
    gYieldsInUpload = 0;
  }

  // A layout (always sent gzipped, through a copy) large enough that its
  // upload reports progress many times; random bytes, so the copy is as
  // large.
  CQZMCreateOrUpdateJobData LayoutUpload(const std::string& jobID) {
    std::string bytes(4u << 20, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) byte = static_cast<char>(random());
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(HeldJob(jobID));
    data.SetWorkFile(UserFile("spread.indd", bytes));
    return data;
  }

  // Work another process holds: an upload entry and a job in the check-in
  // list, its count in the running processes and in the handling uploads.
  void AnotherProcessRuns() {
    CQZJobTO other;
    other.SetJobID("OTHER");
    other.SetJobName("Other job");
    InterfacePtr<IQZTransferData> transfers(qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
    ASSERT_TRUE(transfers);
    ASSERT_TRUE(transfers->AddUpload(other, UserFile("other.txt", "other bytes")));
    utils_->AddJobToCheckinProcess("OTHER-CHECKIN");
    utils_->IncrementRunningThreadCount();
    utils_->SetHandlingUpload(1);
  }

  // Every gzip file left in the user's folder and the client's tree.
  std::vector<std::string> GzipFiles() {
    std::vector<std::string> found;
    for (const std::filesystem::path& root : {folder_.path(), documents_.path()})
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().extension() == ".gz") found.push_back(entry.path().string());
    return found;
  }

  // Whether the transfer progress lists any upload.
  bool Uploading() {
    InterfacePtr<IQZTransferData> transfers(qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
    return transfers && !transfers->IsTransferComplete();
  }
  // Takes the other process's entry out: afterwards nothing may be left.
  bool OnlyTheOtherEntryWasLeft() {
    InterfacePtr<IQZTransferData> transfers(qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
    if (!transfers || transfers->IsTransferComplete()) return false;
    transfers->RemoveUpload("OTHER");
    return transfers->IsTransferComplete() != kFalse;
  }

  std::unique_ptr<ComponentRegistry::ScopedBossOverride> faulty_;
};

TEST_F(UploadProcessFrameTest, AnUploadThatThrowsEndsTheRunAndGivesBackOnlyWhatTheProcessTook) {
  AnotherProcessRuns();
  ASSERT_TRUE(Uploading());
  gAtYield = AtYield::kThrowStandard;
  const qztest::ProcessRun run = Run(kFaultyUploadProcessBoss, LayoutUpload("800"));
  ASSERT_TRUE(run.created);
  ASSERT_TRUE(run.ended);
  EXPECT_GT(gYieldsInUpload.load(), 0) << "the upload yielded from its progress";
  EXPECT_TRUE(run.To(qzserver::kAssignPath).empty()) << "nothing after the failed upload";

  EXPECT_EQ(RunningProcesses(), 1) << "the other process still counts";
  EXPECT_TRUE(utils_->IsHandlingUpload()) << "the other process still uploads";
  utils_->SetHandlingUpload(0);
  EXPECT_FALSE(utils_->IsHandlingUpload());

  EXPECT_TRUE(OnlyTheOtherEntryWasLeft());
  EXPECT_TRUE(utils_->IsCheckinInProcess("OTHER-CHECKIN"));
  EXPECT_FALSE(utils_->IsCheckinInProcess("800")) << "the process's own job left the check-in list";
  EXPECT_TRUE(GzipFiles().empty());

  std::vector<std::string> exceptions;
  for (const std::string& call : run.uiCalls)
    if (call.rfind("HandleException", 0) == 0) exceptions.push_back(call);
  EXPECT_EQ(exceptions, std::vector<std::string>{"HandleException The connection broke during the upload"});
  EXPECT_TRUE(run.Broadcast(kDocumentJobsChangedMsg));
}

// The host ends the task while its file goes out: the transfer stops inside
// its progress, and the process still gives everything back.
TEST_F(UploadProcessFrameTest, AProcessStoppedDuringItsUploadEndsCleanly) {
  gAtYield = AtYield::kHoldUntilStopped;
  bool stopped = false;
  bool sawEntry = false;
  const qztest::ProcessRun run = Run(kFaultyUploadProcessBoss, LayoutUpload("801"), -1, [&] {
    if (stopped || gYieldsInUpload.load() == 0) return;
    sawEntry = Uploading();
    stopped = true;
    HostMainLoop::Reset();
  });
  ASSERT_TRUE(stopped) << "the upload never yielded";
  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(sawEntry) << "the upload entry showed while the file went out";
  EXPECT_EQ(RunningProcesses(), 0);
  EXPECT_FALSE(utils_->IsHandlingUpload());
  EXPECT_FALSE(Uploading());
  EXPECT_FALSE(utils_->IsCheckinInProcess("801"));
  EXPECT_TRUE(GzipFiles().empty());
  EXPECT_TRUE(run.To(qzserver::kAssignPath).empty()) << "nothing after the cut upload";
  for (const std::string& call : run.uiCalls) EXPECT_NE(call.rfind("HandleException", 0), 0u) << call;
}

}  // namespace

}  // namespace upload_process_frame_test
