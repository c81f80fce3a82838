// A job given another profile on the stand-in server: the request as it
// arrives, the job the reply brings into the workspace's model, the message
// that tells the panels, and refusals that change nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BroadcastRecorder.h"
#include "HostSession.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "ProfileRoutes.h"
#include "QZMID.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

using qztest::U8;

class JobProfileTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    server_->Edit([](qzserver::ServerData& data) {
      data.profiles = {{"P-ART", "Article", {}, false, true}, {"a b&c=d", "Odd", {}, false, true}};
    });
    Seed("J&1", "");
    model_->UpdateJobs({Record("J&1")});
    BroadcastRecorder::Drain();
    recorder_.Take();
    server_->ClearRequests();
  }

  std::string ModelProfile(const std::string& jobID) {
    const CQZJobTO* job = model_->PeekJob(jobID);
    return job ? U8(job->GetDNARefID()) + "/" + U8(job->GetProfileName()) : "<none>";
  }
  int ProfileSetMessages() {
    BroadcastRecorder::Drain();
    int count = 0;
    for (const auto& delivery : recorder_.Take()) count += delivery.messageID == kQZMJobProfileSetMsg;
    return count;
  }

  InterfacePtr<IQZJobsModel> model_;
  BroadcastRecorder recorder_;
};

// IDs with "&" and "=" reach the server as the values they are, not as
// further parameters.
TEST_F(JobProfileTest, TheServerTakesTheProfileTheModelFollowsAndThePanelsAreTold) {
  EXPECT_TRUE(utils_->SetProfile("J&1", "a b&c=d"));

  const auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, qzserver::kSetProfilePath);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].FormValue("jobIdentifier"), "J&1");
  EXPECT_EQ(requests[0].FormValue("dnaIdentifier"), "a b&c=d");
  EXPECT_EQ(requests[0].FormValue("filterLinks"), "false");

  EXPECT_EQ(Store().Get("J&1")->profileName, "Odd");
  EXPECT_EQ(ModelProfile("J&1"), "a b&c=d/Odd") << "the reply's job replaced the model's record at once";
  EXPECT_EQ(ProfileSetMessages(), 1);
}

TEST_F(JobProfileTest, ARefusalAnswersTheServersMessageAndChangesNothing) {
  const struct {
    const char* name;
    const char* jobID;
    const char* profileID;
    const char* message;
  } cases[] = {
      {"unknown profile", "J&1", "P-NONE", "No profile P-NONE"},
      {"unknown job", "J404", "P-ART", "No job J404"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(model_->SetProfile(c.jobID, c.profileID)), c.message) << c.name;
    EXPECT_FALSE(utils_->SetProfile(c.jobID, c.profileID)) << c.name;
    EXPECT_EQ(ModelProfile("J&1"), "P-ART/Article") << c.name;
    EXPECT_EQ(Store().Get("J&1")->profileID, "P-ART") << c.name;
    EXPECT_EQ(ProfileSetMessages(), 0) << c.name;
  }
}

// A refusal that names no reason is still a refusal: an empty message would
// read as success to the utility service.
TEST_F(JobProfileTest, ARefusalWithoutAMessageIsStillNo) {
  server_->AddPost(qzserver::kSetProfilePath, [](const qzserver::Request&, qzserver::Response& response) {
    response.SetText("<ServerResponse><success>false</success></ServerResponse>");
  });
  EXPECT_FALSE(model_->SetProfile("J&1", "P-ART").IsEmpty());
  EXPECT_FALSE(utils_->SetProfile("J&1", "P-ART"));
  EXPECT_EQ(ProfileSetMessages(), 0);
}

TEST_F(JobProfileTest, WithoutAWorkspaceNothingIsSentAndTheAnswerIsNo) {
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(utils_->SetProfile("J&1", "P-ART"));
  HostSession::SetWorkspaceAvailable(true);
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
}  // namespace qztest
