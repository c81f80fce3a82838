// Locks from the UI against the stand-in server: a lock is a check-out taken
// while a job's details are edited, given back when the editing is
// abandoned. A partial lock never stays, and the server's reason is shown
// once; reverting and opening go to the controller.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "UITestSupport.h"

namespace job_locks_test {

using qztest::IDList;

// Logged in as user 1; the model holds 801 and 803 (nobody holds them) and
// 802, which user 2 holds on the server.
class JobLocksTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    HostUIUser::Reset();
    // Each job goes into the server's store with its holder, so 801 and 803 are free there and 802
    // belongs to user 2, who is not the user logged in.
    for (const auto& [id, holder] : std::vector<std::pair<std::string, std::string>>{
             {"801", ""}, {"802", "2"}, {"803", ""}}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = "Job " + id;
      job.statusID = "S1";
      job.checkedOutByID = holder;
      job.checkedOutByName = holder.empty() ? "" : "Other User";
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(id, "job" + id + ".txt", "text", 1767225600000LL);
    }
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller_ && model_);
    // The model takes its records through the controller, so it starts out agreeing with the
    // server. Clearing the request list afterwards keeps whatever this fetch sends out of the
    // tests' counts.
    qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"801", "802", "803"})));
    server_->ClearRequests();
  }
  void TearDown() override { HostUIUser::Reset(); }

  // Asks the server's store, not the model. The ID must be one that SetUp stored, because the
  // result of Get is dereferenced at once.
  std::string Holder(const std::string& id) { return server_->Jobs().Get(id)->checkedOutByID; }

  // The messages shown, in order.
  static std::vector<std::string> Shown() {
    std::vector<std::string> shown;
    for (const auto& record : HostUIUser::GetRecord()) shown.push_back(qzuitest::MessageOf(record));
    return shown;
  }

  // Check-out requests naming the job by its exact ID (the request's
  // correlation ID may hold the same digits, so the body is not searched
  // as text).
  size_t CheckOutRequestsFor(const std::string& id) {
    size_t n = 0;
    for (const auto& request : server_->Requests()) {
      if (request.path.find("checkOut") == std::string::npos) continue;
      bool names = request.FormValue("jobIdentifier") == id;
      const std::string ids = request.FormValue("jobIdentifiers");
      // Compares the comma-separated IDs one by one. With "801,803" and id "803", the first pass
      // cuts [0,3) = "801" and moves start to 4; there find gives npos, min turns it into the size
      // 7, and [4,7) = "803" matches. Without min, end + 1 would wrap round to 0 and the loop
      // would begin again.
      for (size_t start = 0; !names && start <= ids.size();) {
        const size_t end = std::min(ids.find(',', start), ids.size());
        names = ids.substr(start, end - start) == id;
        start = end + 1;
      }
      n += names;
    }
    return n;
  }

  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(JobLocksTest, APartialLockIsGivenBackAndTheServersReasonShownOnce) {
  // An empty pointer makes Lock use the workspace's controller. The jobs are tried in list order:
  // 801 is taken, 802 is refused, and 801 is then released.
  EXPECT_FALSE(CJobsUIUtils::Lock(IDList({"801", "802", "803"}), InterfacePtr<IQZJobsController>()));
  EXPECT_EQ(Holder("801"), "") << "the lock taken was given back";
  EXPECT_EQ(Holder("802"), "2") << "another user's check-out is not touched";
  EXPECT_EQ(Holder("803"), "");
  EXPECT_EQ(CheckOutRequestsFor("801"), 1u);
  EXPECT_EQ(CheckOutRequestsFor("802"), 1u);
  EXPECT_EQ(CheckOutRequestsFor("803"), 0u) << "the job after the refusal is not tried";
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].empty());
  EXPECT_TRUE(utils_->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA).IsEmpty())
      << "the reply record is cleared";
}

TEST_F(JobLocksTest, LocksTakenAndGivenBackWithoutAMessage) {
  EXPECT_TRUE(CJobsUIUtils::Lock(IDList({"801", "803"}), controller_));
  EXPECT_EQ(Holder("801"), "1");
  EXPECT_EQ(Holder("803"), "1");
  // The answer is the number of jobs given back, not a success flag.
  EXPECT_EQ(CJobsUIUtils::UnLock(IDList({"801", "803"}), controller_), 2);
  EXPECT_EQ(Holder("801"), "");
  EXPECT_EQ(Holder("803"), "");
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(controller_) << "the caller's pointer is never changed";
}

TEST_F(JobLocksTest, ARefusalWithoutAnyTextShowsNothingAndIsStillARefusal) {
  // Status 200 makes the exchange itself succeed, so the refusal stands only in the body, which
  // carries no message. Both check-out paths get this reply, whichever one Lock uses.
  qzserver::Fault bare;
  bare.status = 200;
  bare.body = "<ServerResponse><success>false</success></ServerResponse>";
  for (const char* path : {qzserver::kCheckOutJobsPath, "/home/rest/job/checkOutJobContextPairs.xml"})
    server_->SetFault(path, bare);
  EXPECT_FALSE(CJobsUIUtils::Lock(IDList({"801"}), InterfacePtr<IQZJobsController>()));
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Holder("801"), "");
}

TEST_F(JobLocksTest, WithoutAControllerNothingIsAskedAndTheEmptyAnswersCome) {
  // The switch belongs to the host session, not to this fixture, so it has to be turned back on.
  // The checks in between are EXPECTs, which let the test go on to that line even when one fails.
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(CJobsUIUtils::Lock(IDList({"801"}), InterfacePtr<IQZJobsController>()));
  EXPECT_EQ(CJobsUIUtils::UnLock(IDList({"801"}), InterfacePtr<IQZJobsController>()), 0);
  EXPECT_TRUE(CJobsUIUtils::RevertToPrevious("801").IsEmpty());
  CJobsUIUtils::OpenJobs(IDList({"801"}), 0, 0);
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(JobLocksTest, RevertingAJobWithOneVersionRestoresNothing) {
  // With a single version listed there is no earlier one to go back to, so the answer is empty and
  // no restore request may follow.
  qzserver::Fault oneVersion;
  oneVersion.status = 200;
  oneVersion.body =
      "<ServerResponse><success>true</success><resultList><versionInfoTO><name>v1</name>"
      "<versionName>1 801</versionName></versionInfoTO></resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobVersionsPath, oneVersion);
  EXPECT_TRUE(CJobsUIUtils::RevertToPrevious("801").IsEmpty());
  for (const auto& request : server_->Requests()) EXPECT_EQ(request.path.find("restoreToVersion"), std::string::npos);
}

}  // namespace job_locks_test
