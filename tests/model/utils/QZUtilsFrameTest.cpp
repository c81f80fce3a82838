// The utility service as one object of the session: its flags, its
// replacing-job mark, and how operations of unbuilt topics answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZTenantInfoTO.h"
#include "IQZTransferData.h"
#include "ModelTestSupport.h"
#include "PMPoint.h"
#include "URI.h"

namespace {

class QZUtilsFrameTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(utils_); }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

// The two flags, each with its setter and getter (the handling-upload state
// is a count, tested on its own).
struct Flag {
  const char* name;
  void (IQZUtils::*set)(int32);
  bool16 (IQZUtils::*get)();
};
const Flag kFlags[] = {
    {"Quitting", &IQZUtils::SetQuitting, &IQZUtils::IsQuitting},
    {"HandlingInCopyCheckout", &IQZUtils::SetHandlingInCopyCheckout, &IQZUtils::IsHandlingInCopyCheckout},
};

}  // namespace

TEST_F(QZUtilsFrameTest, FlagsStartClearAndFollowTheirSetters) {
  for (const Flag& flag : kFlags) {
    IQZUtils* u = utils_.get();
    EXPECT_FALSE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(1);
    EXPECT_TRUE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(0);
    EXPECT_FALSE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(0x10000);  // wider than the flag: still set, not cut to 0
    EXPECT_TRUE((u->*flag.get)()) << flag.name;
    (u->*flag.set)(-1);
    EXPECT_TRUE((u->*flag.get)()) << flag.name;
  }
  // Each flag is its own.
  utils_->SetQuitting(0);
  utils_->SetHandlingInCopyCheckout(1);
  EXPECT_FALSE(utils_->IsQuitting());
  EXPECT_FALSE(utils_->IsHandlingUpload());
  EXPECT_TRUE(utils_->IsHandlingInCopyCheckout());
}

// Two uploads overlap: the first to end must not clear the state while the
// other still runs, and an end too many leaves it clear, not negative.
TEST_F(QZUtilsFrameTest, HandlingUploadHoldsWhileAnyUploadRuns) {
  EXPECT_FALSE(utils_->IsHandlingUpload());
  utils_->SetHandlingUpload(1);
  utils_->SetHandlingUpload(1);
  utils_->SetHandlingUpload(0);
  EXPECT_TRUE(utils_->IsHandlingUpload()) << "one upload still runs";
  utils_->SetHandlingUpload(0);
  EXPECT_FALSE(utils_->IsHandlingUpload());
  utils_->SetHandlingUpload(0);
  utils_->SetHandlingUpload(1);
  EXPECT_TRUE(utils_->IsHandlingUpload()) << "the extra end did not go below zero";
  utils_->SetHandlingUpload(0);
  EXPECT_FALSE(utils_->IsHandlingUpload());
}

TEST_F(QZUtilsFrameTest, TheUtilitiesBossHandsOutOneObjectThatKeepsItsState) {
  IQZUtils* first = utils_.get();
  first->SetQuitting(1);
  first->SetHandlingUpload(1);
  first->SetReplacingJobID("J9");
  utils_.reset();

  InterfacePtr<IQZUtils> again = qztest::Utils();
  ASSERT_TRUE(again);
  EXPECT_EQ(again.get(), first);
  EXPECT_TRUE(again->IsQuitting());
  EXPECT_TRUE(again->IsHandlingUpload());
  EXPECT_FALSE(again->IsHandlingInCopyCheckout());
  EXPECT_TRUE(again->IsJobBeingReplaced("J9"));
  EXPECT_EQ(again->GetRealAsString(1.5).GetUTF8String(), "1.5") << "the same object still serves";
}

TEST_F(QZUtilsFrameTest, ReplacingMarkNamesOneJobExactly) {
  // Until a job is marked the mark is empty, which only the empty ID equals.
  EXPECT_TRUE(utils_->IsJobBeingReplaced(""));
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J1"));

  utils_->SetReplacingJobID("J1");
  EXPECT_TRUE(utils_->IsJobBeingReplaced("J1"));
  EXPECT_FALSE(utils_->IsJobBeingReplaced("j1")) << "IDs compare with case";
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J1~2"));
  EXPECT_FALSE(utils_->IsJobBeingReplaced(""));

  utils_->SetReplacingJobID("J2");
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J1"));
  EXPECT_TRUE(utils_->IsJobBeingReplaced("J2"));

  utils_->ClearReplacingJobID();
  EXPECT_TRUE(utils_->IsJobBeingReplaced(""));
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J2"));
}

// Converting a job marks it, and the mark stays until it is cleared.
TEST_F(QZUtilsFrameTest, ConvertingToICMLMarksTheJob) {
  CQZJobTO job;
  job.SetJobID("J7");
  PMString path("/tmp/J7.icml");
  utils_->ConvertToICML(job, path);
  EXPECT_TRUE(utils_->IsJobBeingReplaced("J7"));
  EXPECT_FALSE(utils_->IsJobBeingReplaced(""));
  utils_->ClearReplacingJobID();
  EXPECT_FALSE(utils_->IsJobBeingReplaced("J7"));
}

// Without a workspace the frame's own setters fail and nothing throws.
TEST_F(QZUtilsFrameTest, WithoutWorkspaceSettersFail) {
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_EQ(utils_->SetSessionID("S"), kFailure);
  HostSession::SetWorkspaceAvailable(true);
}
