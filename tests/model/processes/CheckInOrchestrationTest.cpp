// The jobs model's check-in operations against the stand-in server: which
// jobs reach a check-in process, what the user hears before one starts, the
// routing of one job's check-in, the foreground check-in while the host
// quits, and the queued check-ins handed to the real check-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "AssignmentQueryRoutes.h"
#include "CheckinRoutes.h"
#include "IQZJobsModel.h"
#include "JobRoutes.h"
#include "ProcessHarness.h"
#include "ServerEnvelope.h"

namespace {

namespace fs = std::filesystem;
using qztest::ProcessRun;

constexpr int64_t kServerTimeMs = 1767225600000LL;

class CheckInOrchestrationTest : public qztest::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }

  // A job on the server held by `holder`, its file checked out and edited on
  // disk when the user holds it.
  CQZJobTO Seed(const std::string& id, const std::string& fileName, const std::string& holder = "1",
                bool deleted = false) {
    qzserver::StoredJob job;
    job.id = id;
    job.statusID = "S1";
    job.name = "Job " + id;
    job.checkedOutByID = holder;
    job.checkedOutByName = holder.empty() ? "" : "User " + holder;
    job.deleted = deleted;
    Store().Put(job);
    Store().AddRevision(id, fileName, "server copy of " + id, kServerTimeMs);
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    CQZJobTO record = jobs.empty() ? CQZJobTO() : jobs[0];
    const fs::path local(record.GetLocalFile().GetUTF8String());
    fs::create_directories(local.parent_path());
    qztest::WriteFile(local, "edited " + id);
    return record;
  }

  std::string Holder(const std::string& id) {
    const auto job = Store().Get(id);
    return job ? job->checkedOutByID : "(none)";
  }

  static K2Vector<PMString> Ids(std::initializer_list<const char*> ids) {
    K2Vector<PMString> list;
    for (const char* id : ids) list.push_back(PMString(id));
    return list;
  }

  static std::string Messages() {
    std::string all;
    for (const auto& alert : HostAlerts::GetRecord()) all += alert.message.GetUTF8String() + "\n";
    return all;
  }

  InterfacePtr<IQZJobsModel> model_;
};

// A selection: the job another user holds is dropped without a word, the
// deleted ones are named in one warning, the rest go to one process.
TEST_F(CheckInOrchestrationTest, ASelectionDropsWhatCannotGoInAndChecksInTheRest) {
  Seed("8001", "a.txt");
  Seed("8002", "b.txt", "2");
  Seed("8003", "c.txt", "1", true);
  Seed("8004", "d.txt", "1", true);
  Seed("8005", "e.txt");
  // The first as a panel's tree node names it: the caller gets the list back
  // holding the true IDs of the jobs that go in, last first.
  K2Vector<PMString> checkInIDs = Ids({"8001@9000", "8002", "8003", "8004", "8005"});
  model_->CheckIn(checkInIDs, -1, PMString());
  EXPECT_EQ(checkInIDs, Ids({"8005", "8001"}));
  const std::string warnings = Messages();
  EXPECT_EQ(HostAlerts::GetRecord().size(), 1u) << warnings;
  // Named as met, from the last job back.
  EXPECT_NE(warnings.find("Job 8004\nJob 8003"), std::string::npos) << warnings;
  EXPECT_EQ(RunningProcesses(), 1);

  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  std::vector<std::string> sent;
  for (const auto& request : run.To(qzserver::kUnifiedCheckinPath))
    for (const auto& part : request.parts)
      if (part.name == "jobIdentifier") sent.push_back(part.content);
  EXPECT_EQ(sent, (std::vector<std::string>{"8001", "8005"}));
  EXPECT_EQ(Holder("8001"), "");
  EXPECT_EQ(Holder("8005"), "");
  EXPECT_EQ(Holder("8002"), "2");
  EXPECT_EQ(RunningProcesses(), 0);
}

TEST_F(CheckInOrchestrationTest, ARefusedUploadSizeShowsTheServersMessageAndStartsNothing) {
  Seed("8101", "a.txt");
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(qzserver::kErrUploadRefused, "Uploads are limited to 1 MB");
  server_->SetFault(qzserver::kPreUploadCheckPath, refused);
  {
    K2Vector<PMString> checkInIDs = Ids({"8101"});
    model_->CheckIn(checkInIDs, -1, PMString());
  }
  server_->ClearFaults();
  EXPECT_NE(Messages().find("Uploads are limited to 1 MB"), std::string::npos) << Messages();
  EXPECT_EQ(RunningProcesses(), 0);
  const ProcessRun run = Pump();
  EXPECT_TRUE(run.To(qzserver::kUnifiedCheckinPath).empty());
  EXPECT_EQ(Holder("8101"), "1");
}

TEST_F(CheckInOrchestrationTest, TheForegroundCheckInIsDoneWhenItReturns) {
  Seed("8201", "a.txt");
  Seed("8202", "b.txt");
  {
    K2Vector<PMString> checkInIDs = Ids({"8201", "8202"});
    model_->CheckInForeground(checkInIDs, -1);
  }
  EXPECT_EQ(Holder("8201"), "");
  EXPECT_EQ(Holder("8202"), "");
  EXPECT_EQ(Store().Get("8201")->Current()->bytes, "edited 8201");
  EXPECT_EQ(RunningProcesses(), 0);
}

// One job with the dialog's values: a job that cannot be checked in starts
// nothing and says so (false); a layout goes to the layout check-in, every
// other file to the single check-in.
TEST_F(CheckInOrchestrationTest, OneJobsCheckInIsRoutedByItsWorkFileOrRefused) {
  struct Case {
    const char* name;
    const char* fileName;
    const char* holder;
    bool started;
    const char* firstPath;
  };
  const Case cases[] = {
      {"story", "story.txt", "1", true, qzserver::kUnifiedSavePath},
      {"layout", "page.indd", "1", true, qzserver::kSetRevisionPath},
      {"held by another user", "story.txt", "2", false, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(8300 + n++);
    const CQZJobTO job = Seed(id, c.fileName, c.holder);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(job.GetLocalFile());
    server_->ClearRequests();
    EXPECT_EQ(model_->CheckIn(data), c.started ? kTrue : kFalse);
    EXPECT_EQ(RunningProcesses(), c.started ? 1 : 0);
    const ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    std::vector<std::string> uploads;
    for (const std::string& path : run.Paths())
      if (path == qzserver::kUnifiedSavePath || path == qzserver::kSetRevisionPath ||
          path == qzserver::kUnifiedCheckinPath)
        uploads.push_back(path);
    if (c.started) {
      ASSERT_FALSE(uploads.empty());
      EXPECT_EQ(uploads[0], c.firstPath);
      EXPECT_EQ(Holder(id), "");
      EXPECT_EQ(Store().Get(id)->Current()->bytes, "edited " + id);
    } else {
      EXPECT_TRUE(uploads.empty());
      EXPECT_EQ(Holder(id), c.holder);
    }
  }
}

// The server refuses the check before a check-in while it still holds the
// job for the user: the user reads its reason, not that the job is no longer
// theirs.
TEST_F(CheckInOrchestrationTest, ARefusedCheckBeforeTheCheckInTellsWhetherTheJobIsStillTheUsers) {
  const struct {
    const char* id;
    const char* holder;  // as the server holds the job when the check refuses it
    const char* told;
  } cases[] = {
      {"8601", "1", "0x1a4f00kQZMCheckInRefusedAlertMsgKey\n\nThe job is locked for review"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    HostAlerts::Reset();
    const CQZJobTO job = Seed(c.id, "story.txt");
    Store().Update(c.id, [&](qzserver::StoredJob& stored) {
      stored.checkedOutByID = c.holder;
      stored.checkedOutByName = std::string("User ") + c.holder;
    });
    qzserver::Fault refused;
    refused.status = 200;
    refused.body = qzserver::ErrorEnvelopeXml(4009, "The job is locked for review");
    server_->SetFault(qzserver::kCanCheckInPath, refused);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(job.GetLocalFile());
    EXPECT_EQ(model_->CheckIn(data), kFalse);
    server_->ClearFaults();
    EXPECT_EQ(Messages(), std::string(c.told) + "\n");
    EXPECT_EQ(Holder(c.id), c.holder);
  }
}

// A layout checked in with a file the user picked: the picked file goes up,
// whatever its name, and the note goes with the check-in as the note of the
// revision it makes.
TEST_F(CheckInOrchestrationTest, ALayoutGoesInWithThePickedFileAndItsNote) {
  struct Case {
    const char* name;
    const char* picked;  // "" checks in the working file itself
    const char* note;
    const char* storedName;
    const char* storedNote;
  };
  const Case cases[] = {
      {"working file", "", "Tightened the headline", "Story.indd", "Tightened the headline"},
      {"file of another name", "edited.indd", "  Cropped the photo\n", "edited.indd", "Cropped the photo"},
      {"no note", "edited.indd", "   ", "edited.indd", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(8500 + n++);
    const CQZJobTO job = Seed(id, "Story.indd");
    const std::string bytes = *c.picked ? "picked layout " + id : "edited " + id;
    const PMString work = *c.picked ? UserFile(c.picked, bytes) : job.GetLocalFile();
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(work);
    data.SetNote(PMString(c.note));
    server_->ClearRequests();
    ASSERT_EQ(model_->CheckIn(data), kTrue);
    const ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Holder(id), "");
    const auto stored = Store().Get(id);
    ASSERT_TRUE(stored && stored->Current());
    EXPECT_EQ(stored->revisions.size(), 2u) << "one new revision";
    EXPECT_EQ(stored->Current()->bytes, bytes);
    EXPECT_EQ(stored->Current()->fileName, c.storedName);
    EXPECT_EQ(stored->Current()->note, c.storedNote);
    EXPECT_EQ(qztest::ReadFile(work.GetUTF8String()), bytes) << "the picked file is left as it was";
  }
}

// While the host quits, the queued check-ins run in the foreground: done
// when the call returns, with no task left behind to be cut off. A job the
// server refuses stays the user's, its file as the user left it, and the user
// is told; it stays queued for the next start.
TEST_F(CheckInOrchestrationTest, WhileTheHostQuitsQueuedCheckInsAreDoneBeforeTheCallReturns) {
  const CQZJobTO accepted = Seed("8451", "a.txt");
  const CQZJobTO refused = Seed("8452", "b.txt");
  qzserver::Fault fault;
  fault.status = 200;
  fault.body = qzserver::ErrorEnvelopeXml(4009, "The job changed on the server");
  fault.times = 1;
  server_->SetFault(qzserver::kUnifiedCheckinPath, fault);
  utils_->AddArticleJobToCheckIn("8452");
  utils_->AddArticleJobToCheckIn("8451");
  utils_->SetQuitting(1);
  utils_->ProcessPendingCheckIns();
  utils_->SetQuitting(0);
  server_->ClearFaults();
  // Nothing pumped: all of it happened inside the call.
  EXPECT_EQ(Holder("8451"), "");
  EXPECT_EQ(Store().Get("8451")->Current()->bytes, "edited 8451");
  EXPECT_EQ(Holder("8452"), "1");
  EXPECT_EQ(Store().Get("8452")->Current()->bytes, "server copy of 8452");
  EXPECT_EQ(qztest::ReadFile(refused.GetLocalFile().GetUTF8String()), "edited 8452");
  EXPECT_EQ(RunningProcesses(), 0);
  EXPECT_FALSE(utils_->IsCheckinInProcess("8451"));
  EXPECT_FALSE(utils_->IsCheckinInProcess("8452"));
  const K2Vector<PMString> queue = utils_->GetArticleCheckInQueue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0], PMString("8452"));
  server_->ClearRequests();
  // The message waits for the command queue, as every message of a check-in.
  const ProcessRun after = Pump();
  EXPECT_TRUE(after.requests.empty()) << "no task was left to run after the call";
  EXPECT_NE(Messages().find("Job 8452"), std::string::npos) << Messages();
  EXPECT_EQ(Messages().find("Job 8451"), std::string::npos) << Messages();
}

// A log-out right after a check-in was started (a quick click, a script)
// lets the check-in finish first: its slow upload reaches the server, which
// holds the new revision and no longer holds the job, before the log-out
// request is sent.
TEST_F(CheckInOrchestrationTest, ALogOutWaitsForTheCheckInStillRunning) {
  Seed("8501", "a.txt");
  qzserver::Fault slow;
  slow.delayMs = 300;
  server_->SetFault(qzserver::kUnifiedCheckinPath, slow);
  K2Vector<PMString> checkInIDs = Ids({"8501"});
  model_->CheckIn(checkInIDs, -1, PMString());
  ASSERT_EQ(RunningProcesses(), 1);
  utils_->Logout();
  server_->ClearFaults();

  std::vector<std::string> paths;
  for (const auto& request : server_->Requests()) paths.push_back(request.path);
  const auto upload = std::find(paths.begin(), paths.end(), qzserver::kUnifiedCheckinPath);
  const auto logout = std::find(paths.begin(), paths.end(), "/home/logout");
  ASSERT_NE(upload, paths.end()) << "the check-in never reached the server";
  ASSERT_NE(logout, paths.end());
  EXPECT_LT(upload, logout) << "the log-out went out before the check-in's upload";
  EXPECT_EQ(Store().Get("8501")->Current()->bytes, "edited 8501");
  EXPECT_EQ(Holder("8501"), "");
}

TEST_F(CheckInOrchestrationTest, QueuedCheckInsAreHandedToTheCheckInAndLeaveTheQueueAsTheyRun) {
  Seed("8401", "a.txt");
  utils_->AddArticleJobToCheckIn("8401");
  utils_->ProcessPendingCheckIns();
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Holder("8401"), "");
  EXPECT_EQ(run.To(qzserver::kUnifiedCheckinPath).size(), 1u);
  utils_->ProcessPendingCheckIns();
  Pump();
  EXPECT_TRUE(utils_->GetArticleCheckInQueue().empty());
}

}  // namespace
