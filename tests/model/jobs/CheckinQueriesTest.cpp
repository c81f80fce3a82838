// Questions about single jobs outside the panels, on the stand-in server's job
// store: a job's latest state before its check-in, the jobs newly assigned to
// the user, and the messages of failed check-ins and uploads.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "AssignmentQueryRoutes.h"
#include "CmdUtils.h"
#include "CQZMXmlUtils.h"
#include "HostAlerts.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "QZOwnJobChanges.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

class CheckinQueriesTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  // Its cases put in every job they need and count on no other: the
  // world's routes over a store that starts empty.
  CheckinQueriesTest() { serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs; }
};

TEST_F(CheckinQueriesTest, TheLatestStateComesOnlyFromASuccessfulReplyWithAJob) {
  Seed("J 1", "1");
  Seed("THEIRS", "2");
  const CQZJobTO mine = utils_->ValidateCanCheckin("J 1");
  EXPECT_EQ(mine.GetJobID().GetUTF8String(), "J 1");
  EXPECT_TRUE(utils_->ValidateCanCheckin("THEIRS").GetJobID().IsEmpty()) << "refused: the empty record";
  EXPECT_TRUE(utils_->ValidateCanCheckin("nobody-knows").GetJobID().IsEmpty());

  K2Vector<CQZJobTO*> latest = utils_->GetLatestJobTOFromServer("J 1");
  ASSERT_EQ(latest.size(), 1u);
  std::unique_ptr<CQZJobTO> owned(latest[0]);
  EXPECT_EQ(owned->GetJobID().GetUTF8String(), "J 1");
  EXPECT_TRUE(utils_->GetLatestJobTOFromServer("THEIRS").empty());

  for (const auto& request : server_->Requests())
    if (request.path == qzserver::kCanCheckInPath) {
      EXPECT_EQ(request.body.substr(0, request.body.find("&correlationId=")), "jobIdentifier=J%201&filterLinks=false");
      break;
    }
}

TEST_F(CheckinQueriesTest, NewAssignmentsAreTheUsersJobsChangedAfterTheTime) {
  Seed("OLD", "");
  Seed("NEW", "");
  Seed("OTHER", "");
  Store().Update("OLD", [](qzserver::StoredJob& j) { j.assigneeID = "1", j.lastModifiedMs = 1000; });
  Store().Update("NEW", [](qzserver::StoredJob& j) { j.assigneeID = "1", j.lastModifiedMs = 3000; });
  Store().Update("OTHER", [](qzserver::StoredJob& j) { j.assigneeID = "2", j.lastModifiedMs = 3000; });
  const K2Vector<CQZJobTO> jobs = utils_->GetNewJobAssignments(2000);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].GetJobID().GetUTF8String(), "NEW");
  for (const auto& request : server_->Requests())
    if (request.path == qzserver::kAssignedAfterPath) {
      EXPECT_EQ(request.body.rfind("assignedAfter=2000&filterLinks=false", 0), 0u) << request.body;
      break;
    }

  qzserver::Fault fault;
  fault.status = 200;
  fault.body = "<ServerResponse><success>false</success><message>busy</message></ServerResponse>";
  server_->SetFault(qzserver::kAssignedAfterPath, fault);
  EXPECT_TRUE(utils_->GetNewJobAssignments(0).empty());
}

// A job the user changed themselves (checked in, checked out, created,
// assigned) is no news to them while that change is its latest; once anyone
// changes it after them it is told as before.
TEST_F(CheckinQueriesTest, AJobWhoseLatestChangeIsTheUsersOwnIsNoNewAssignment) {
  const struct {
    const char* id;
    bool ownChange;      // the user's own change gave the job's stamp 3000
    int64_t changedTo;   // the job's stamp when the panels look
    bool news;
  } cases[] = {
      {"OWN-NONE", false, 3000, true},
      {"OWN-LATEST", true, 3000, false},
      {"OWN-THEN-OTHERS", true, 4000, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Seed(c.id, "");
    Store().Update(c.id, [](qzserver::StoredJob& j) { j.assigneeID = "1", j.lastModifiedMs = 3000; });
    if (c.ownChange) {
      qzserver::Envelope reply;
      reply.resultList = qzserver::JobStore::JobXml(*Store().Get(c.id));
      InterfacePtr<IQZJobsModel> model(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
      ASSERT_TRUE(model);
      QZOwnJobChanges::Record(model->BuildJobTOArray(PMString(qzserver::EnvelopeXml(reply))));
    }
    const int64_t changedTo = c.changedTo;
    Store().Update(c.id, [changedTo](qzserver::StoredJob& j) { j.lastModifiedMs = changedTo; });
    bool listed = false;
    for (const CQZJobTO& job : utils_->GetNewJobAssignments(2000)) listed |= job.GetJobID().GetUTF8String() == c.id;
    EXPECT_EQ(listed, c.news);
    Store().Update(c.id, [](qzserver::StoredJob& j) { j.assigneeID = "2"; });
  }
}

TEST_F(CheckinQueriesTest, AnAbortedCheckInNamesTheJobsFromTheFailedOneOnAndKeepsTheServersCode) {
  Seed("A", "1");
  Seed("B", "1");
  Seed("C", "1");
  // The workspace's list knows the jobs' names.
  qzserver::Envelope listed;
  for (const char* id : {"A", "B", "C"}) listed.resultList += qzserver::JobStore::JobXml(*Store().Get(id));
  InterfacePtr<IQZJobsModel> workspaceModel(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(workspaceModel);
  workspaceModel->Create(PMString(qzserver::EnvelopeXml(listed)));
  K2Vector<PMString> ids;
  for (const char* id : {"A", "B", "C"}) ids.push_back(id);
  const std::runtime_error error(
      "<ServerResponse><success>false</success><message>Disk &lt;full&gt;</message><errCode>5013</errCode>"
      "</ServerResponse>");

  // The failed job was not checked in either, so the list starts with it.
  const struct {
    int32 failedIndex;
    const char* named;  // "" when no job is left to name
  } cases[] = {
      {0, "Job A, Job B, Job C"},
      {1, "Job B, Job C"},
      {2, "Job C"},
      // Stopped after the last job had gone in: nobody is left out.
      {3, ""},
  };
  for (const auto& c : cases) {
    const PMString reply = utils_->BuildCheckinAbortedMessage(c.failedIndex, ids, error);
    EXPECT_EQ(CQZMXmlUtils::GetErrorCode(reply), 5013) << c.failedIndex;
    const std::string message = CQZMXmlUtils::GetMessage(reply).GetUTF8String();
    if (*c.named == '\0') {
      EXPECT_EQ(message, "Disk <full>") << c.failedIndex;
      continue;
    }
    // "The check-in stopped; these jobs were not checked in:", or its key
    // where the string tables are not loaded.
    const std::string stopped = U8(HostStrings::Translate(PMString("0x1a4f00kCheckinAbortedMsgKey")));
    EXPECT_EQ(message, "Disk <full>\n\n" + stopped + " " + c.named) << c.failedIndex;
  }
}

// A working file found empty is told in a message in the background (no
// title), naming the job by the name the workspace's list knows it by.
TEST_F(CheckinQueriesTest, AnEmptyWorkingFileIsToldNamingTheJob) {
  Seed("A", "1");
  qzserver::Envelope listed;
  listed.resultList += qzserver::JobStore::JobXml(*Store().Get("A"));
  InterfacePtr<IQZJobsModel> workspaceModel(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(workspaceModel);
  workspaceModel->Create(PMString(qzserver::EnvelopeXml(listed)));
  HostAlerts::Reset();
  // The model's string table is not loaded here: the key's text as the
  // table gives it, its placeholder where the table puts the job's name.
  HostStrings::AddTranslation("0x1a4f00kQZMZeroFileSizeMsgKey", "Empty working file: \"%jobname%\".");
  utils_->ShowZeroFileSizeMessage("A");
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].title), "");
  EXPECT_EQ(U8(alerts[0].message), "Empty working file: \"Job A\".");
  HostAlerts::Reset();
}

}  // namespace
}  // namespace qztest
