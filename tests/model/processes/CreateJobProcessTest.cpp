// The create-job process, run as the host runs it against the stand-in
// server: the order of its requests, where it stops, what the user hears.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AssignmentQueryRoutes.h"
#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "FaultSchedule.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZMUploadProcess.h"
#include "JobCreateRoutes.h"
#include "JobStateRoutes.h"
#include "JobTreeRoutes.h"
#include "ProcessHarness.h"
#include "ServerEnvelope.h"
#include "QZWrites.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace create_job_process_test {

namespace {

using qzserver::kAddWithDetailsPath;
using qzserver::kAssignPath;
using qzserver::kCheckInJobPath;
using qzserver::kSaveRevisionPath;
using qzserver::kSetRevisionPath;

// The top level's jobs, read before a creation there: only a job that was
// not there before is the one made.
constexpr const char* kTopLevelPath = "/home/rest/job/viewRoot.xml";
constexpr int32 kJobCreatedMsg = kQZMJobCreatedMsg;
constexpr int32 kDocumentJobsChangedMsg = kQZMDocumentJobsChangedMsg;

class CreateJobProcessTest : public qztest::ProcessTest {
 protected:
  static CQZMCreateOrUpdateJobData NewJob(const std::string& name, const PMString& workFile, bool checkOut) {
    CQZJobTO job;
    job.SetJobName(PMString(name));
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(workFile);
    data.SetCheckOutJob(checkOut ? kTrue : kFalse);
    data.SetNote("Please proof");
    return data;
  }

  static std::string Holder(qzserver::JobStore& store, const std::string& id) {
    const auto job = store.Get(id);
    return job ? job->checkedOutByID : "(none)";
  }
};

// --- the road ---------------------------------------------------------------

TEST_F(CreateJobProcessTest, CreatesUploadsAssignsThenKeepsOrChecksInTheJob) {
  struct Road {
    const char* name;
    bool existing;  // the job exists already, held by the user
    bool withFile;
    bool checkOut;
    std::vector<std::string> paths;
    const char* holder;  // who holds the job at the end
    bool opened;
  };
  const Road roads[] = {
      {"new job with a file, kept", false, true, true,
       {kTopLevelPath, kAddWithDetailsPath, kSetRevisionPath, kAssignPath, kSaveRevisionPath}, "1",
       true},
      {"existing job with a file, checked in", true, true, false, {kSetRevisionPath, kAssignPath, kCheckInJobPath}, "",
       false},
      {"new job without a file, kept", false, false, true,
       {kTopLevelPath, kAddWithDetailsPath, kAssignPath, kSaveRevisionPath}, "1", true},
      {"new job without a file, never held", false, false, false,
       {kTopLevelPath, kAddWithDetailsPath, kAssignPath}, "", false},
  };
  int n = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const std::string name = "Story " + std::to_string(++n);
    CQZMCreateOrUpdateJobData data =
        NewJob(name, road.withFile ? UserFile(name + ".txt", "words of " + name) : PMString(), road.checkOut);
    if (road.existing) {
      K2Vector<CQZJobTO> jobs;
      jobs.push_back(HeldJob(std::to_string(500 + n)));
      data.SetJobTOs(jobs);
    }
    server_->ClearRequests();
    const qztest::ProcessRun run = Run(kQZMCreateJobProcessBoss, data);
    ASSERT_TRUE(run.created);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.Paths(), road.paths);

    const std::string id = road.existing ? std::to_string(500 + n) : "";
    const auto assign = run.To(kAssignPath);
    ASSERT_EQ(assign.size(), 1u);
    const std::string jobID = assign[0].FormValue("jobIdentifier");
    EXPECT_FALSE(jobID.empty());
    if (road.existing) {
      EXPECT_EQ(jobID, id);
    }
    EXPECT_EQ(assign[0].FormValue("note"), "Please proof");
    EXPECT_EQ(Holder(Store(), jobID), road.holder);
    if (road.withFile) {
      const auto job = Store().Get(jobID);
      ASSERT_TRUE(job && job->Current());
      EXPECT_EQ(job->Current()->bytes, "words of " + name);
    }
    EXPECT_TRUE(run.Broadcast(kJobCreatedMsg));
    EXPECT_TRUE(run.Broadcast(kDocumentJobsChangedMsg));
    EXPECT_EQ(run.opened.size(), road.opened ? 1u : 0u);
    EXPECT_TRUE(run.alerts.empty());
    EXPECT_TRUE(run.reopenedDialogs.empty());
    EXPECT_EQ(RunningProcesses(), 0);
    EXPECT_FALSE(utils_->IsHandlingUpload());
    // The upload entry went with the upload.
    // The upload entry was made, and its removal completed the upload list.
    EXPECT_EQ(run.progressNotices.size(), road.withFile ? 1u : 0u);
    if (!run.progress.empty()) {
      EXPECT_EQ(run.progress.back(), "|none") << "no upload is left listed";
    }
  }
}

// --- refusals -----------------------------------------------------------------

// The user's data goes back into the details dialog: as a new job (mode 2)
// or as a new child job (mode 5); nothing is sent after the refusal.
TEST_F(CreateJobProcessTest, ARefusedCreateReopensTheDialogAndSendsNothingMore) {
  struct Case {
    const char* name;
    const char* parentID;
    int32 mode;
    const char* childrenPath;  // where the parent's children are read before the creation
  };
  for (const Case& c : {Case{"top level", "", 2, kTopLevelPath},
                        Case{"child of an unknown job", "77777", 5, "/home/rest/getChildren.xml"}}) {
    SCOPED_TRACE(c.name);
    qztest::TestUI().jobDetailsDialogs.clear();
    // A job XML without a name is refused; so is an unknown parent.
    CQZMCreateOrUpdateJobData data = NewJob(*c.parentID ? "Child" : "", UserFile("x.txt", "x"), true);
    data.SetParentJobID(c.parentID);
    server_->ClearRequests();
    const qztest::ProcessRun run = Run(kQZMCreateJobProcessBoss, data);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.Paths(), (std::vector<std::string>{c.childrenPath, kAddWithDetailsPath}));
    ASSERT_EQ(run.reopenedDialogs.size(), 1u);
    EXPECT_EQ(run.reopenedDialogs[0].functionType, c.mode);
    EXPECT_EQ(run.reopenedDialogs[0].parentJobID.GetUTF8String(), c.parentID);
    EXPECT_FALSE(run.Broadcast(kJobCreatedMsg));
    EXPECT_TRUE(run.Broadcast(kDocumentJobsChangedMsg));
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// Steps after the creation do not stop the process, but the user hears, in
// one message, which of them failed (the test binary shows string keys).
TEST_F(CreateJobProcessTest, StepsThatFailAfterTheCreationAreNamedInOneMessage) {
  struct Case {
    const char* name;
    std::vector<const char*> faultPaths;
    bool checkOut;
    std::vector<std::string> lines;
  };
  const std::string head = "0x1a4f00kQZMCreateJobStepsFailedMsgKey";
  const Case cases[] = {
      {"assignment", {kAssignPath}, false, {head, "", "0x1a4f00kQZMAssignStepKey"}},
      {"check-in", {kCheckInJobPath}, false, {head, "", "0x1a4f00kQZMCheckInStepKey"}},
      {"assignment and saved revision",
       {kAssignPath, kSaveRevisionPath},
       true,
       {head, "", "0x1a4f00kQZMAssignStepKey", "0x1a4f00kQZMSaveRevisionStepKey"}},
      {"nothing", {}, false, {}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    server_->ClearFaults();
    // The server refuses, as it refuses what it will not do.
    qzserver::Fault fault;
    fault.status = 200;
    fault.body = qzserver::ErrorEnvelopeXml(4003, "Refused for the test.");
    for (const char* path : c.faultPaths) server_->SetFault(path, fault);
    CQZMCreateOrUpdateJobData data = NewJob("Failing " + std::to_string(++n), PMString(), c.checkOut);
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(HeldJob(std::to_string(600 + n)));
    data.SetJobTOs(jobs);
    const qztest::ProcessRun run = Run(kQZMCreateJobProcessBoss, data);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.Broadcast(kJobCreatedMsg));
    if (c.lines.empty()) {
      EXPECT_TRUE(run.alerts.empty());
      continue;
    }
    ASSERT_EQ(run.alerts.size(), 1u);
    std::vector<std::string> lines;
    const std::string message = run.alerts[0].message.GetUTF8String();
    for (size_t begin = 0, end; begin <= message.size(); begin = end + 1) {
      end = message.find('\n', begin);
      if (end == std::string::npos) end = message.size();
      lines.push_back(message.substr(begin, end - begin));
    }
    EXPECT_EQ(lines, c.lines);
  }
  server_->ClearFaults();
}

// A success that holds no job is no job: the process stops as for a refusal.
TEST_F(CreateJobProcessTest, ARevisionReplyWithoutAJobStopsTheProcess) {
  qzserver::Fault empty;
  empty.status = 200;
  empty.body = qzserver::EnvelopeXml(qzserver::Envelope{});
  server_->SetFault(kSetRevisionPath, empty);
  CQZMCreateOrUpdateJobData data = NewJob("Empty reply", UserFile("e.txt", "e"), false);
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(HeldJob("700"));
  data.SetJobTOs(jobs);
  const qztest::ProcessRun run = Run(kQZMCreateJobProcessBoss, data);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.Paths(), std::vector<std::string>{kSetRevisionPath});
  EXPECT_FALSE(run.Broadcast(kJobCreatedMsg));
  EXPECT_EQ(Holder(Store(), "700"), "1") << "the job was left as it was";
  EXPECT_EQ(run.progressNotices.size(), 1u) << "the upload entry went";
}

// The job was made, and the server refuses its file: the person hears both
// which job it is and why, in one message, whatever the refusal's code or
// status (the server's refusal of the file itself, 5013, among them). The
// job exists, so no dialog comes back to make it again, and nothing more is
// sent.
TEST_F(CreateJobProcessTest, AFileTheServerRefusesIsToldWithTheJobAndTheReason) {
  const struct {
    const char* name;
    const char* fault;
    int status;  // the refusal answered at this status (0: as the fault has it)
    const char* reason;
  } cases[] = {
      {"refused in an envelope", "envelope=5001:The file is locked", 0, "The file is locked"},
      {"the file refused", "envelope=5013:The file is locked", 0, "The file is locked"},
      {"refused at an error status", "envelope=5001:The file is locked", 500, "The file is locked"},
  };
  // The test binary shows string keys: this one is given a text with the
  // job's place in it, as the model's table gives it.
  HostStrings::AddTranslation("0x1a4f00kQZMCreateJobFileRefusedMsgKey",
                              "The job \"%jobname%\" was created, but its file was refused:");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(kSetRevisionPath) + "=" + c.fault, &scheduled, &error)) << error;
    if (c.status) scheduled.fault.status = c.status;
    server_->SetFault(scheduled.path, scheduled.fault);
    qztest::TestUI().jobDetailsDialogs.clear();
    qztest::TestUI().calls.clear();
    HostAlerts::Reset();
    const std::string name = "Refused file " + std::to_string(++n);
    const qztest::ProcessRun run =
        Run(kQZMCreateJobProcessBoss, NewJob(name, UserFile(name + ".txt", "refused words"), false));
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    // One message, naming the job and giving the reason; none naming one
    // of the two alone.
    const std::string told = run.Told();
    size_t messages = run.alerts.size();
    for (const std::string& call : run.uiCalls) messages += call.rfind("HandleException ", 0) == 0;
    EXPECT_EQ(messages, 1u) << "one message: " << told;
    EXPECT_NE(told.find(name), std::string::npos) << "the job is named: " << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << "the reason is told: " << told;
    EXPECT_TRUE(run.reopenedDialogs.empty()) << "the job exists: no dialog comes back to make it again";
    EXPECT_TRUE(run.To(kAssignPath).empty()) << "nothing more is sent";
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// The file's upload loses its reply: the job is read back. A file the server
// holds is no failure, and the job is assigned and kept as asked; one it
// does not hold stops the process, told; one whose fate cannot be read is
// told as not known, and nothing more is sent.
TEST_F(CreateJobProcessTest, ALostReplyOfTheFilesUploadIsReadBack) {
  const std::string unknown = HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kSetRevision).notKnownKey)).GetUTF8String();
  int n = 0;
  for (const auto& c : qztest::kCreationReplyLosses) {
    SCOPED_TRACE(c.name);
    const bool stored = c.Stored();
    const bool readable = c.Readable();
    const std::string name = "Lost " + std::to_string(++n);
    qztest::PlantReplyLoss(*server_, kSetRevisionPath, c.loss);
    server_->ClearRequests();
    HostAlerts::Reset();
    qztest::TestUI().calls.clear();
    const qztest::ProcessRun run =
        Run(kQZMCreateJobProcessBoss, NewJob(name, UserFile(name + ".txt", "words of " + name), true));
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);

    const std::string told = run.Told();
    const bool goesOn = stored && readable;
    EXPECT_EQ(run.To(kAssignPath).size(), goesOn ? 1u : 0u) << ::testing::PrintToString(run.Paths());
    EXPECT_EQ(run.To(kSaveRevisionPath).size(), goesOn ? 1u : 0u);
    EXPECT_EQ(run.Broadcast(kJobCreatedMsg), goesOn);
    EXPECT_EQ(told.empty(), goesOn) << told;
    EXPECT_EQ(told.find(unknown) != std::string::npos, !readable) << told;
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// --- the jobs model's creation through the process ------------------------------

// The jobs model creates the job (without its file), then the process uploads
// the file, assigns it and checks it in.
TEST_F(CreateJobProcessTest, TheJobsModelCreatesTheJobAndTheProcessFinishesIt) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const CQZMCreateOrUpdateJobData data = NewJob("Road story", UserFile("road.txt", "road words"), false);
  ASSERT_TRUE(model->CreateNewJob(data));
  EXPECT_EQ(RunningProcesses(), 1);
  const qztest::ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  // The model reads the created job's details before it hands it over.
  EXPECT_EQ(run.Paths(), (std::vector<std::string>{qzserver::kPreUploadCheckPath, kTopLevelPath, kAddWithDetailsPath,
                                                   "/home/rest/job/details.xml", kSetRevisionPath, kAssignPath,
                                                   kCheckInJobPath}));
  const auto create = run.To(kAddWithDetailsPath);
  ASSERT_EQ(create.size(), 1u);
  bool filePart = false;
  for (const auto& part : create[0].parts) filePart = filePart || part.name == "file";
  EXPECT_FALSE(filePart) << "the file goes up as the revision, once";
  const std::string jobID = run.To(kAssignPath)[0].FormValue("jobIdentifier");
  const auto job = Store().Get(jobID);
  ASSERT_TRUE(job && job->Current());
  EXPECT_EQ(job->Current()->bytes, "road words");
  EXPECT_EQ(job->checkedOutByID, "");
  EXPECT_EQ(RunningProcesses(), 0);
  EXPECT_TRUE(run.Broadcast(kJobCreatedMsg));
}

// A child made below a parent lands under it on the server: the parent's
// subtree, read back as the jobs panels read it, holds the new job, and the
// parent's record says it has sub-jobs.
TEST_F(CreateJobProcessTest, ANewChildJobShowsUpUnderItsParent) {
  qzserver::StoredJob parent;
  parent.id = "700";
  parent.name = "Issue 7";
  Store().Put(parent);
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "with a file" : "without a file");
    const std::string name = withFile ? "Child with file" : "Bare child";
    CQZMCreateOrUpdateJobData data = NewJob(name, withFile ? UserFile("child.txt", "child") : PMString(), false);
    data.SetParentJobID("700");
    data.SetParentJobPath("/Issue 7");
    server_->ClearRequests();
    const qztest::ProcessRun run = Run(kQZMCreateJobProcessBoss, data);
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.alerts.empty());
    const std::string childID = run.To(kAssignPath).at(0).FormValue("jobIdentifier");

    InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
    ASSERT_TRUE(model);
    model->SetFilterID("AllJobsFilterID");
    model->CreateFromHierarchy(model->GetHierarchy("700"), kFalse, kFalse);
    const K2Vector<CQZJobTO> roots = model->GetJobList();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].GetJobID().GetUTF8String(), "700");
    EXPECT_TRUE(roots[0].HasSubJobs());
    std::string children;
    for (const CQZJobTO& child : roots[0].GetChildJobs())
      children += child.GetJobID().GetUTF8String() + ":" + child.GetJobName().GetUTF8String() + " ";
    EXPECT_NE(children.find(childID + ":" + name + " "), std::string::npos) << children;
    EXPECT_EQ(roots[0].GetChildJobs().size(), withFile ? 2u : 1u);
  }
}

}  // namespace

}  // namespace create_job_process_test
