// A check-out the server granted whose server then dies during the download,
// seen through the gateway in front of it: from then on every request (the
// file itself, the give-back of the check-out, the read-back of what the
// server holds) gets the gateway's error page. The process ends by telling
// the person the truth in its one message: the job may still be checked out
// to them with no file here, and how to release it once the server is back.
// Nothing escapes the process as a bare error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "IQZJobsModel.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "ProcessHarness.h"
#include "TransportRoutes.h"

namespace qztest {
namespace {

constexpr int64 kCheckOutServerDeathTimeMs = 1767225600000LL;

class CheckOutServerDeathTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  void Seed(const std::string& id, const std::string& fileName, const std::string& bytes) {
    qzserver::StoredJob job;
    job.id = id;
    job.statusID = "S1";
    job.name = "Job " + id;
    Store().Put(job);
    Store().AddRevision(id, fileName, bytes, kCheckOutServerDeathTimeMs);
  }
  // The gateway's error page on every path the client may ask once the
  // server behind it is gone.
  void ServerDiesBehindTheGateway(const std::string& id) {
    const qzserver::Fault gone = qzserver::HtmlErrorFault(502);
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), gone);
    for (const char* path : {qzserver::kCancelCheckoutPath, qzserver::kJobDetailsPath, qzserver::kJobSearchPath,
                             qzserver::kCheckedOutJobsPath, qzserver::kJobsForUserPath})
      server_->SetFault(path, gone);
  }
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(CheckOutServerDeathTest, TheJobLeftHeldWithNoFileIsToldWithHowToReleaseIt) {
  // Still checked out with no file; to be released once the server is back.
  const char* const kServerGone = "0x1a4f00kQZMDownloadServerGoneMessageKey";
  struct Case {
    const char* name;
    const char* file;
  };
  const std::vector<Case> cases = {{"a layout", "page one.indd"}, {"a story", "lead story.icml"}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "95" + std::to_string(++n);
    Seed(id, c.file, std::string(32 * 1024, 'x'));
    K2Vector<PMString> ids;
    ids.push_back(PMString(id));
    ASSERT_EQ(model_->Checkout(ids, 0), 1);
    // The process has not run yet: its check-out request is granted, then
    // the server dies as the file is asked for.
    ServerDiesBehindTheGateway(id);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(RunningProcesses(), 0);
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "the server still holds the job";
    std::string seen;
    for (const std::string& path : run.Paths()) seen += path + "\n";
    for (const std::string& call : run.uiCalls) seen += "ui: " + call + "\n";
    ASSERT_EQ(run.alerts.size(), 1u) << "one message\n" << seen;
    const std::string told = U8(run.alerts[0].message);
    EXPECT_NE(told.find(kServerGone), std::string::npos) << told;
    for (const std::string& call : run.uiCalls)
      EXPECT_EQ(call.rfind("HandleException", 0), std::string::npos) << "no bare error: " << call;
    EXPECT_NE(told.find("Job " + id), std::string::npos) << told;
    EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(id)));
  }
}

}  // namespace
}  // namespace qztest
