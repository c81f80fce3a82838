// Check-in from the UI against the stand-in server: the record handed to the
// controller, layouts kept out of the text editor's check-in, whether a job
// can be checked in now, and the name of a job's current status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "QZUIID.h"
#include "UITestSupport.h"

namespace check_in_operations_test {

namespace fs = std::filesystem;
using qztest::IDList;

// Logged in as user 1: 901 (a story) and 902 (a layout) are checked out to
// the user, 903 (a layout) to user 2; the model holds all three.
class CheckInOperationsTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    // The session's user, as the UI's post-login work sets it up.
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostUIUser::Reset();
    const struct {
      const char* id;
      const char* file;
      const char* holder;
    } jobs[] = {{"901", "story.txt", "1"}, {"902", "cover.indd", "1"}, {"903", "back.indd", "2"}};
    for (const auto& j : jobs) {
      qzserver::StoredJob job;
      job.id = j.id;
      job.name = std::string("Job ") + j.id;
      job.statusID = "S1";
      job.checkedOutByID = j.holder;
      job.checkedOutByName = "User " + std::string(j.holder);
      server_->Jobs().Put(job);
      server_->Jobs().AddRevision(j.id, j.file, "bytes", 1767225600000LL);
    }
    controller_ = qztest::WorkspaceData<IQZJobsController>();
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(controller_ && model_);
    qztest::HoldJobs(model_.get(), controller_->GetJobDetails(IDList({"901", "902", "903"})));
    server_->ClearRequests();
  }
  void TearDown() override {
    HostSession::SetApplicationName("InDesign");
    HostUIUser::Reset();
  }

  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(CheckInOperationsTest, TheTextEditorLeavesOutTheLayoutsTheUserCouldCheckInWithOneWarning) {
  const struct {
    const char* application;
    std::vector<std::string> left;
    size_t warnings;
  } cases[] = {
      {"InCopy", {"901", "903"}, 1},
      {"InDesign", {"901", "902", "903"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.application);
    HostSession::SetApplicationName(c.application);
    HostUIUser::Reset();
    K2Vector<PMString> jobs = IDList({"901", "902", "903"});
    CJobsUIUtils::HandleIDJobCheckInThroughInCopy(jobs, controller_);
    EXPECT_EQ(qztest::ToStrings(jobs), c.left);
    ASSERT_EQ(HostUIUser::GetRecord().size(), c.warnings);
    if (c.warnings) {
      PMString expected("0x1aa100kQZUICannotCheckInThroughInCopyMessageKey");
      expected.Translate();
      EXPECT_EQ(qzuitest::MessageOf(HostUIUser::GetRecord()[0]), expected.GetUTF8String());
    }
  }
}

TEST_F(CheckInOperationsTest, AJobHeldByARunningCheckOutCannotBeCheckedIn) {
  EXPECT_TRUE(CJobsUIUtils::CanCheckIn("901"));
  EXPECT_FALSE(CJobsUIUtils::CanCheckIn("903")) << "another user's";
  utils_->AddJobToCheckoutProcess("901");
  EXPECT_FALSE(CJobsUIUtils::CanCheckIn("901")) << "a check-out of it is running";
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(CJobsUIUtils::CanCheckIn("902"));
  EXPECT_TRUE(CJobsUIUtils::GetAllCheckedOutComponentJobs("901", 1, 0).empty());
  HostSession::SetWorkspaceAvailable(true);
}

// A check-in that never started is not reported as one that did: the caller
// (the job-details dialog) keeps the job checked out and says so.
TEST_F(CheckInOperationsTest, OnlyACheckInThatStartedAnswersWithAnEmptyText) {
  const CQZJobTO* held = model_->PeekJob("901");
  ASSERT_TRUE(held);
  const std::string local = held->GetLocalFile().GetUTF8String();
  fs::create_directories(fs::path(local).parent_path());
  qztest::WriteFile(local, "edited");
  CQZMCreateOrUpdateJobData started;
  started.AddJobTO(*held);
  started.SetWorkFile(held->GetLocalFile());
  EXPECT_TRUE(CJobsUIUtils::CheckIn(started, controller_.get()).IsEmpty());
  EXPECT_TRUE(controller_) << "the caller's pointer is never changed";

  CQZMCreateOrUpdateJobData nothing;
  EXPECT_FALSE(CJobsUIUtils::CheckIn(nothing).IsEmpty()) << "no job in the record";
  HostSession::SetWorkspaceAvailable(false);
  EXPECT_FALSE(CJobsUIUtils::CheckIn(started).IsEmpty()) << "no controller to ask";
  HostSession::SetWorkspaceAvailable(true);
}

TEST_F(CheckInOperationsTest, TheCurrentStatusIsTheTransitionWithoutAnID) {
  auto transitions = [](std::initializer_list<std::pair<const char*, const char*>> entries) {
    K2Vector<CQZTransitionTO> list;
    for (const auto& [id, name] : entries) {
      CQZTransitionTO transition;
      transition.SetID(id);
      transition.SetName(name);
      list.push_back(transition);
    }
    return list;
  };
  const struct {
    const char* what;
    K2Vector<CQZTransitionTO> list;
    const char* current;
  } cases[] = {
      {"the second without an ID", transitions({{"T1", "To review"}, {"", "Draft"}, {"", "Later"}}), "Draft"},
      {"every ID set", transitions({{"T1", "To review"}, {"T2", "Done"}}), ""},
      {"none", transitions({}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CJobsUIUtils::GetCurrentStatusName(c.list).GetUTF8String(), c.current);
  }
}

}  // namespace check_in_operations_test
