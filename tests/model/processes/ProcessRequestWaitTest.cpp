// A process's plain request, made on its own thread while the main thread is
// blocked for the process: the main thread keeps the wait-safe work going
// while the server holds the request, nothing else runs meanwhile, and the
// user's cancel ends the request with the cancelled error.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CIdleTaskThread.h"
#include "HostClock.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "JobCreateRoutes.h"
#include "JobTreeRoutes.h"
#include "MainLoop.h"
#include "ProcessHarness.h"

// Compiled in one batch with other test files: its names stay its own.
namespace process_request_wait_test {

namespace {

using qzserver::kAddWithDetailsPath;
using qzserver::kAssignPath;

constexpr int64 kPatienceMs = 60000;

class ProcessRequestWaitTest : public qztest::ProcessTest {
 protected:
  // What the server received so far (from any thread).
  size_t RequestsTo(const std::string& path) {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }
};

// The create-job process, once the server made the job, has it assigned with
// a plain request on its thread; the server holds that request far beyond
// the case's own time-out. On the real clock: the UI's upkeep is a repeating
// wait-safe timer, due again while the process waits.
TEST_F(ProcessRequestWaitTest, WhileAProcessWaitsForTheServerTheLoopTurnsAndTheUserMayCancel) {
  HostClock::UseRealClock();
  qzserver::Fault held;
  held.delayMs = 120000;
  held.times = 1;
  server_->SetFault(kAssignPath, held);

  // Once the server holds the request, inside the wait, the upkeep queues
  // work that is not wait-safe, and the user cancels.
  struct Upkeep {
    bool sawTheWait = false;
    bool plainRan = false;
    bool plainRanInsideTheWait = true;
  };
  auto upkeep = std::make_shared<Upkeep>();
  const HostMainLoop::TimerID timer = HostMainLoop::StartWaitSafeTimer(0, 5, [this, upkeep] {
    if (upkeep->sawTheWait || !HostMainLoop::IsWaiting() || RequestsTo(kAssignPath) != 1) return;
    upkeep->sawTheWait = true;
    HostMainLoop::PostTask([upkeep] {
      upkeep->plainRan = true;
      upkeep->plainRanInsideTheWait = HostMainLoop::IsWaiting();
    });
    HostMainLoop::CancelWait();
  });

  CQZJobTO job;
  job.SetJobName(PMString("Story held"));
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetCheckOutJob(kFalse);
  {
    InterfacePtr<IQZMProcessTask> task(CreateObject2<IQZMProcessTask>(kQZMCreateJobProcessBoss, IID_IQZMPROCESSTASK));
    InterfacePtr<IQZMUploadProcess> setup(task.get(), IID_IQZMUPLOADPROCESS);
    InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
    ASSERT_TRUE(task && setup && idle);
    setup->SetJobData(data);
    idle->InstallTask(0);
    utils_->IncrementRunningThreadCount();
  }
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return qztest::LiveTasks() == 0; }, kPatienceMs));
  HostMainLoop::CancelTimer(timer);
  const qztest::ProcessRun run = Pump();  // what the process left for the loop, and the record

  EXPECT_TRUE(upkeep->sawTheWait) << "the wait-safe work ran while the process waited for the server";
  EXPECT_TRUE(upkeep->plainRan);
  EXPECT_FALSE(upkeep->plainRanInsideTheWait) << "only wait-safe work runs inside the wait";
  EXPECT_EQ(run.Paths(), (std::vector<std::string>{"/home/rest/job/viewRoot.xml", kAddWithDetailsPath, kAssignPath}))
      << "a cancelled request is not sent again";
  // The user is told once, of the cancel.
  std::vector<std::string> told;
  for (const std::string& call : run.uiCalls)
    if (call.rfind("HandleException", 0) == 0) told.push_back(call);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("0x1a4f00kQZMRequestCancelledErrorKey"), std::string::npos) << told[0];
  EXPECT_TRUE(run.alerts.empty());
  EXPECT_FALSE(HostMainLoop::IsWaiting());
  EXPECT_EQ(RunningProcesses(), 0);
}

}  // namespace

}  // namespace process_request_wait_test
