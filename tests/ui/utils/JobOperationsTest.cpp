// Assigning, deleting, duplicating and noting jobs from the UI against the
// stand-in server over loopback: what reaches the server, what the user is
// shown, and what stays on this computer when the server refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "HostUIUser.h"
#include "IQZJobsController.h"
#include "JobTreeRoutes.h"
#include "NoteRoutes.h"
#include "QZUIID.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_operations_test {

using qztest::IDList;

class UIJobOperationsTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    JobStateTest::SetUp();
    for (const char* id : {"A", "B", "C"}) Seed(id, "");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"A", "B", "C"}));
    server_->ClearRequests();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  // The job's working file where the client keeps it, with some bytes.
  std::filesystem::path LocalFile(const std::string& id, const std::string& bytes) {
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    const std::filesystem::path path(model->GetLocalFile(PMString(id.c_str())).GetUTF8String());
    EXPECT_TRUE(path.is_absolute()) << path;
    qztest::WriteFile(path, bytes);
    return path;
  }

  size_t RequestsTo(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path ? 1 : 0;
    return count;
  }

  static void Answer(int32 rsrcID, WidgetID button) { HostUIUser::QueueTurn({rsrcID, nullptr, button}); }

  InterfacePtr<IQZJobsController> none_;
};

// The delete dialog asked already (it names the jobs and their files here):
// the delete itself asks nothing more and goes to the server at once.
TEST_F(UIJobOperationsTest, ADeleteAsksNoSecondQuestionAndRemovesTheJobsAndTheirLocalFiles) {
  const auto fileA = LocalFile("A", "my edits of A");

  EXPECT_TRUE(CJobsUIUtils::DeleteJobs(IDList({"A", "B"}), none_).IsEmpty());

  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "no dialog of its own";
  EXPECT_EQ(RequestsTo(qzserver::kRemoveJobPath), 1u);
  EXPECT_TRUE(Store().Get("A")->deleted);
  EXPECT_TRUE(Store().Get("B")->deleted);
  EXPECT_FALSE(std::filesystem::exists(fileA));
}

TEST_F(UIJobOperationsTest, ARefusedDeleteIsShownOnceAndChangesNothingLocally) {
  Store().Update("A", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "7";
    job.checkedOutByName = "User 7";
  });
  const auto fileA = LocalFile("A", "mine");
  Answer(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);

  EXPECT_EQ(CJobsUIUtils::DeleteJobs(IDList({"A"}), none_).GetUTF8String(), "No such job.");

  const auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].title.GetUTF8String(), HostStrings::Translate(PMString("0x1aa100kDeleteJobFailed")).GetUTF8String());
  EXPECT_NE(record[0].dumpWhenOpened.find("No such job."), std::string::npos);
  EXPECT_EQ(qztest::ReadFile(fileA), "mine");
  EXPECT_FALSE(Store().Get("A")->deleted);
}

TEST_F(UIJobOperationsTest, ADuplicateRefusedForTheSecondJobKeepsTheFirstAndTellsOnce) {
  qzserver::Fault refusal;
  refusal.status = 200;
  refusal.body = qzserver::ErrorEnvelopeXml(500, "B may not be duplicated.");
  refusal.after = 1;
  refusal.times = 1;
  server_->SetFault(qzserver::kDuplicateJobPath, refusal);
  Answer(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);

  CJobsUIUtils::DuplicateJobs(IDList({"A", "B", "C"}), 2, PMString(), none_);

  EXPECT_EQ(RequestsTo(qzserver::kDuplicateJobPath), 2u) << "the controller stops at the refusal";
  const auto record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].title.GetUTF8String(),
            HostStrings::Translate(PMString("0x1aa100kQZUIDuplicateJobDialogTitleKey")).GetUTF8String());
  EXPECT_NE(record[0].dumpWhenOpened.find("B may not be duplicated."), std::string::npos);
  // Cleared: a later duplication does not show the old refusal again.
  EXPECT_TRUE(utils_->GetServerResponseMessage(IID_IQZDUPLICATEDJOBSRESPONSEDATA).IsEmpty());
  HostUIUser::ClearRecord();
  CJobsUIUtils::DuplicateJobs(IDList({"C"}), 2, PMString(), none_);
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
}

TEST_F(UIJobOperationsTest, DuplicatingSendsChildrenOnlyForFlagOne) {
  const struct {
    int16 flag;
    const char* sent;
  } cases[] = {{1, "children=true"}, {2, "children=false"}, {0, "children=false"}};
  for (const auto& c : cases) {
    server_->ClearRequests();
    CJobsUIUtils::DuplicateJobs(IDList({"A"}), c.flag, PMString(), none_);
    std::string body;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kDuplicateJobPath) body = request.body;
    EXPECT_NE(body.find(c.sent), std::string::npos) << "flag " << c.flag << ": " << body;
    EXPECT_NE(body.find("assertDuplicate=true"), std::string::npos);
  }
}

TEST_F(UIJobOperationsTest, AssigningAndNotingReachTheServer) {
  // The assignee by the ID the server's list gives ("Demo User" is "1", the
  // one user of the session's tenant).
  EXPECT_TRUE(CJobsUIUtils::AssignJobs(PMString("1"), IDList({"A"}), 1, PMString("over to you"), none_).IsEmpty());
  EXPECT_EQ(Store().Get("A")->assigneeName, "Demo User");

  const PMString reply = CJobsUIUtils::AddNoteToJob(PMString("first note"), PMString("B"), none_);
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << reply.GetUTF8String();
  ASSERT_FALSE(Store().Get("B")->notes.empty());
  EXPECT_EQ(Store().Get("B")->notes.back().content, "first note");
  // The note ID first, the job last: the server is asked for that note.
  CJobsUIUtils::RemoveNoteFromJob(PMString("N1"), none_, PMString("B"));
  std::string removeBody;
  for (const auto& request : server_->Requests())
    if (request.path == qzserver::kRemoveNotePath) removeBody = request.body;
  EXPECT_NE(removeBody.find("noteIdentifier=N1"), std::string::npos) << removeBody;
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "assigning and noting show nothing themselves";
}

TEST_F(UIJobOperationsTest, TheAssigneeListComesFromTheServer) {
  std::unique_ptr<CQZAssignmentDataTO> assignees(CJobsUIUtils::GetAssignedToList(IDList({"A"}), none_));
  ASSERT_TRUE(assignees);
  EXPECT_GT(assignees->GetUsersCount(), 0);
  EXPECT_GT(assignees->GetGroupsCount(), 0);
  EXPECT_FALSE(CJobsUIUtils::IsHavingChildren(IDList({"A"}), none_));
}

}  // namespace job_operations_test
