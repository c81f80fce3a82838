// Locking and unlocking a selection through the jobs model against the
// stand-in server: a lock stops at the first job it cannot take, an unlock
// gives back every lock it can.
#include <gtest/gtest.h>

#include <string>

#include "IQZJobsModel.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "TestUIFacade.h"

namespace {

using qzserver::kCancelCheckoutPath;
using qzserver::kCheckOutJobsPath;

class ModelLocksTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  InterfacePtr<IQZJobsModel> model_;
};

// The second job is held by another user: the lock takes the first and
// leaves the third alone.
TEST_F(ModelLocksTest, LockStopsAtTheFirstJobItCannotTake) {
  Seed("L1", "");
  Seed("L2", "2");
  Seed("L3", "");
  qztest::HoldJobs(model_.get(), Records({"L1", "L2", "L3"}));
  EXPECT_EQ(model_->Lock(qztest::IDList({"L1", "L2", "L3"})), 1);
  EXPECT_EQ(RequestsTo(kCheckOutJobsPath), 2u);
  EXPECT_EQ(Holder("L1"), "1");
  EXPECT_EQ(Holder("L2"), "2");
  EXPECT_EQ(Holder("L3"), "") << "not touched";
  EXPECT_EQ(model_->IsAnyJobLocked(qztest::IDList({"L1", "L2", "L3"})), 1);
  EXPECT_EQ(model_->Lock(qztest::IDList({"NOPE", "L3"})), 0) << "an unknown job ends the walk";
  EXPECT_EQ(Holder("L3"), "");
}

// The first release is refused; the others still go.
TEST_F(ModelLocksTest, UnLockTriesEveryJob) {
  Seed("U1", "");
  Seed("U2", "");
  Seed("U3", "");
  qztest::HoldJobs(model_.get(), Records({"U1", "U2", "U3"}));
  ASSERT_EQ(model_->Lock(qztest::IDList({"U1", "U2", "U3"})), 3);
  qzserver::Fault once;
  once.status = 200;
  once.body = qzserver::ErrorEnvelopeXml(4001, "Not now");
  once.times = 1;
  server_->SetFault(kCancelCheckoutPath, once);
  server_->ClearRequests();
  EXPECT_EQ(model_->UnLock(qztest::IDList({"U1", "NOPE", "U2", "U3"})), 2);
  EXPECT_EQ(RequestsTo(kCancelCheckoutPath), 3u);
  EXPECT_EQ(Holder("U1"), "1") << "the refused release";
  EXPECT_EQ(Holder("U2"), "");
  EXPECT_EQ(Holder("U3"), "");
}

}  // namespace
