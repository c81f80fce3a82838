// Saving versions and setting revisions against the stand-in server: the
// jobs model's save-version (the process it installs, or the foreground
// save while the host quits) and the set-revision process it runs at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CQZMUploadProcess.h"
#include "CmdUtils.h"
#include "CheckinRoutes.h"
#include "HostDocumentFile.h"
#include "IDocumentList.h"
#include "PreviewRoutes.h"
#include "IQZJobsController.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "ProcessHarness.h"
#include "AssignmentQueryRoutes.h"
#include "QZWrites.h"
#include "QZWorkspaceData.h"
#include "ServerEnvelope.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace version_processes_test {

namespace {

using qzserver::kAddPreviewsPath;
using qzserver::kSaveRevisionPath;
using qzserver::kSetRevisionPath;
using qzserver::kUnifiedSavePath;

constexpr const char* kDetailsPath = "/home/rest/job/details.xml";
constexpr int32 kVersionSavedMsg = kQZMVersionSavedMsg;
constexpr int32 kJobUpdatedMsg = kQZMJobUpdatedMsg;
constexpr int64 kServerFileTimeMs = 1767225600000LL;

// A field of a multipart form, or of a plain one.
std::string Field(const qzserver::RecordedRequest& request, const std::string& name) {
  for (const auto& part : request.parts)
    if (part.name == name) return part.content;
  return request.FormValue(name);
}

class VersionProcessesTest : public qztest::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  void TearDown() override {
    utils_->SetQuitting(0);
    ProcessTest::TearDown();
  }

  // A story the user holds, with the server's first revision, edited locally
  // since: a version of it may be saved.
  CQZJobTO EditedJob(const std::string& id, const std::string& localBytes) {
    HeldJob(id);
    Store().AddRevision(id, "story.txt", "server bytes", kServerFileTimeMs);
    CQZJobTO job = Record(id);
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{job});
    qztest::WriteFile(job.GetLocalFile().GetUTF8String(), localBytes);
    return job;
  }

  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }

  size_t Revisions(const std::string& id) { return Store().Get(id)->revisions.size(); }

  static std::string Translated(const char* key) { return HostStrings::Translate(PMString(key)).GetUTF8String(); }
  static std::vector<std::string> Messages(const qztest::ProcessRun& run) {
    std::vector<std::string> messages;
    for (const auto& alert : run.alerts) messages.push_back(alert.message.GetUTF8String());
    return messages;
  }

  InterfacePtr<IQZJobsModel> model_;
};

// A refusal of any upload step stops the job there: no version is made of a
// state the server did not take, nothing says it was saved, and the user
// hears the server's message (when it has one).
TEST_F(VersionProcessesTest, TheProcessStopsAtTheFirstRefusedStep) {
  const std::string refusal = qzserver::ErrorEnvelopeXml(4001, "The job is locked");
  const std::string silent = qzserver::ErrorEnvelopeXml(4001, "");
  const struct Case {
    const char* what;
    const char* refusedPath;
    std::string reply;
    std::vector<std::string> paths;
    bool saved;
    std::vector<std::string> messages;
  } cases[] = {
      {"every step taken", "", "", {kDetailsPath, kUnifiedSavePath, kSetRevisionPath, kSaveRevisionPath}, true, {}},
      {"details refused", kUnifiedSavePath, refusal, {kDetailsPath, kUnifiedSavePath}, false, {"The job is locked"}},
      {"file refused", kSetRevisionPath, refusal, {kDetailsPath, kUnifiedSavePath, kSetRevisionPath}, false,
       {"The job is locked"}},
      {"version refused", kSaveRevisionPath, refusal,
       {kDetailsPath, kUnifiedSavePath, kSetRevisionPath, kSaveRevisionPath}, false, {"The job is locked"}},
      // A refusal without words is still told, in the version's own.
      {"version refused without a message", kSaveRevisionPath, silent,
       {kDetailsPath, kUnifiedSavePath, kSetRevisionPath, kSaveRevisionPath}, false,
       {Translated(QZWrites::Spec(QZWrites::Write::kSaveVersion).notMadeKey)}},
      // No reply at all to the file: the job is read back (the server may
      // hold the file all the same), and what it holds is told, never
      // silently.
      {"file answered with nothing", kSetRevisionPath, "",
       {kDetailsPath, kUnifiedSavePath, kSetRevisionPath, qzserver::kCanCheckInPath}, false,
       {Translated(QZWrites::Spec(QZWrites::Write::kSetRevision).notMadeKey) + " " +
        Translated("0x1aad00kQZMUploadReplyUnreadableMsgKey")}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = std::to_string(800 + ++n);
    EditedJob(id, "edited " + id);
    server_->ClearFaults();
    if (*c.refusedPath) server_->SetFault(c.refusedPath, qzserver::Fault{200, c.reply});
    server_->ClearRequests();
    HostAlerts::Reset();

    InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->SaveVersion(qztest::IDList({id.c_str()}), -1, kTrue), 1) << "handed to the process";
    EXPECT_EQ(RunningProcesses(), 1);
    const qztest::ProcessRun run = Pump();

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.Paths(), c.paths);
    EXPECT_EQ(run.Broadcast(kVersionSavedMsg), c.saved);
    EXPECT_EQ(Messages(run), c.messages);
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "a version keeps the job checked out";
    if (c.saved) {
      EXPECT_EQ(Store().Get(id)->Current()->bytes, "edited " + id);
      EXPECT_EQ(Revisions(id), 3u) << "the file, then the version";
    }
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id))) << "the job left the check-in list";
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// One job that may be saved and one that may not (nobody holds it): one set
// of requests, for the first.
TEST_F(VersionProcessesTest, OnlyJobsTheUserMaySaveAreSent) {
  EditedJob("820", "edited");
  qzserver::StoredJob free;
  free.id = "821";
  free.name = "Job 821";
  Store().Put(free);
  Store().AddRevision("821", "story.txt", "server bytes", kServerFileTimeMs);
  model_->SaveVersion(qztest::IDList({"820", "821"}), -1, kTrue);
  const qztest::ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.To(kUnifiedSavePath).size(), 1u);
  EXPECT_EQ(Field(run.To(kUnifiedSavePath)[0], "jobIdentifier"), "820");
  EXPECT_EQ(run.To(kSaveRevisionPath).size(), 1u);
}

// The controller's count names the versions handed to the process, not the
// jobs asked for: a job nobody holds and a job the model does not know are
// not counted.
TEST_F(VersionProcessesTest, TheControllerCountsOnlyTheVersionsHandedToTheProcess) {
  InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  ASSERT_TRUE(controller);
  qzserver::StoredJob free;
  free.id = "845";
  free.name = "Job 845";
  Store().Put(free);
  Store().AddRevision("845", "story.txt", "server bytes", kServerFileTimeMs);
  const struct {
    const char* what;
    std::vector<const char*> held;
    std::vector<const char*> asked;
    int32 counted;
  } cases[] = {
      {"two held", {"841", "842"}, {"841", "842"}, 2},
      {"one held, one free, one unknown", {"843"}, {"843", "845", "H99"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* id : c.held) EditedJob(id, std::string("edited ") + id);
    server_->ClearRequests();
    K2Vector<PMString> asked;
    for (const char* id : c.asked) asked.push_back(PMString(id));
    EXPECT_EQ(controller->SaveVersion(asked, -1, kTrue), c.counted);
    EXPECT_EQ(RunningProcesses(), 1);
    const qztest::ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.To(kSaveRevisionPath).size(), c.held.size());
  }
}

// While the host quits no idle task runs: the versions go up at once, and a
// refusal is shown at once.
TEST_F(VersionProcessesTest, WhileTheHostQuitsTheVersionIsSavedInTheForeground) {
  EditedJob("830", "edited 830");
  EditedJob("831", "edited 831");
  utils_->SetQuitting(1);
  qzserver::Fault once;
  once.body = qzserver::ErrorEnvelopeXml(4001, "No room");
  once.status = 200;
  once.times = 1;
  server_->SetFault(kSetRevisionPath, once);
  server_->ClearRequests();
  HostAlerts::Reset();
  InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->SaveVersion(qztest::IDList({"830", "831"}), -1, kTrue), 1) << "the one version saved";
  EXPECT_EQ(RunningProcesses(), 0) << "no process was installed";
  const auto requests = server_->Requests();
  std::vector<std::string> paths;
  for (const auto& request : requests) paths.push_back(request.path);
  EXPECT_EQ(paths, (std::vector<std::string>{kDetailsPath, kUnifiedSavePath, kSetRevisionPath, kUnifiedSavePath,
                                             kSetRevisionPath, kSaveRevisionPath}))
      << "the first job's refused file ends its save; the second goes through";
  ASSERT_EQ(HostAlerts::GetRecord().size(), 1u);
  EXPECT_EQ(HostAlerts::GetRecord()[0].message.GetUTF8String(), "No room");
  EXPECT_EQ(Store().Get("831")->Current()->bytes, "edited 831");
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  qztest::BroadcastRecorder::Drain();
  for (const auto& delivery : recorder_.Take())
    EXPECT_NE(delivery.messageID, kVersionSavedMsg) << "the panels going with the host are told nothing";
  EXPECT_FALSE(utils_->IsCheckinInProcess("830"));
  EXPECT_FALSE(utils_->IsCheckinInProcess("831"));
}

// A layout's pages go up as previews between its file and the version; the
// server's refusal of them leaves the version unmade and the user told.
TEST_F(VersionProcessesTest, ALayoutsPreviewsGoUpBeforeItsVersionOrStopIt) {
  const struct {
    const char* what;
    bool refused;
    std::vector<std::string> uploads;
    std::vector<std::string> messages;
  } cases[] = {
      {"previews taken", false, {kUnifiedSavePath, kSetRevisionPath, kAddPreviewsPath, kSaveRevisionPath}, {}},
      {"previews refused", true, {kUnifiedSavePath, kSetRevisionPath, kAddPreviewsPath}, {"No room for previews"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = std::to_string(850 + n++);
    HeldJob(id);
    Store().AddRevision(id, "page.indd", "server bytes", kServerFileTimeMs);
    const CQZJobTO job = Record(id);
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{job});
    const std::string path = job.GetLocalFile().GetUTF8String();
    {
      InterfacePtr<IDocumentList> documents = QueryDocumentList();
      ASSERT_TRUE(documents);
      const UIDRef document = documents->NewDoc(IDFile(path).GetFileName());
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      ASSERT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
      documents->CloseDoc(document);
    }
    server_->ClearFaults();
    if (c.refused) server_->SetFault(kAddPreviewsPath, {200, qzserver::ErrorEnvelopeXml(4001, "No room for previews")});
    server_->ClearRequests();
    HostAlerts::Reset();
    model_->SaveVersion(qztest::IDList({id.c_str()}), -1, kTrue);
    const qztest::ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    // The document opened for its previews asks its own questions; the
    // uploads go in this order.
    std::vector<std::string> uploads;
    for (const std::string& sent : run.Paths())
      if (sent == kUnifiedSavePath || sent == kSetRevisionPath || sent == kAddPreviewsPath || sent == kSaveRevisionPath)
        uploads.push_back(sent);
    EXPECT_EQ(uploads, c.uploads);
    EXPECT_EQ(run.Broadcast(kVersionSavedMsg), !c.refused);
    EXPECT_EQ(Messages(run), c.messages);
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id)));
  }
}

// A job another process is checking in or saving is left to it: nothing is
// sent for it, and it stays that process's (on the check-in list).
TEST_F(VersionProcessesTest, AJobAnotherProcessHoldsIsLeftToIt) {
  EditedJob("870", "edited 870");
  EditedJob("871", "edited 871");
  utils_->AddJobToCheckinProcess("870");
  model_->SaveVersion(qztest::IDList({"870", "871"}), -1, kTrue);
  const qztest::ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  const auto saves = run.To(kSaveRevisionPath);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(Field(saves[0], "jobIdentifier"), "871");
  for (const auto& request : run.To(kUnifiedSavePath)) EXPECT_NE(Field(request, "jobIdentifier"), "870");
  EXPECT_TRUE(utils_->IsCheckinInProcess("870")) << "the other process still holds it";
  EXPECT_FALSE(utils_->IsCheckinInProcess("871"));
  utils_->RemoveFromCheckinProcess("870");
}

// The set-revision process runs on the caller's thread: a file for every
// job or nothing; links are cleared only when the file is another one than
// the job's own; a job the user still holds gets its version at once.
TEST_F(VersionProcessesTest, SetRevisionUploadsEachJobsFileAndSavesAVersionOfHeldJobs) {
  const CQZJobTO held = EditedJob("840", "own edit");
  qzserver::StoredJob free;
  free.id = "841";
  free.name = "Job 841";
  Store().Put(free);
  Store().AddRevision("841", "story.txt", "server bytes", kServerFileTimeMs);
  const CQZJobTO freeJob = Record("841");
  const PMString picked = UserFile("story.txt", "picked bytes");

  InterfacePtr<IQZMProcessTask> task(CreateObject2<IQZMProcessTask>(kQZMSetRevisionForJobsProcessBoss,
                                                                    IID_IQZMPROCESSTASK));
  InterfacePtr<IQZMSetRevisionProcess> process(task.get(), IID_IQZMSETREVISIONPROCESS);
  ASSERT_TRUE(process);
  // Its creator never names a panel: the revisions go for none, and replies
  // are read by the workspace's model.
  InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
  const auto* frame = dynamic_cast<const CQZMUploadProcess*>(idle.get());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetPanelID(), -1);

  // One path short: nothing goes.
  server_->ClearRequests();
  process->SetRevisionForJobs(K2Vector<CQZJobTO>{held, freeJob}, K2Vector<PMString>{held.GetLocalFile()});
  EXPECT_TRUE(server_->Requests().empty());

  server_->ClearRequests();
  process->SetRevisionForJobs(K2Vector<CQZJobTO>{held, freeJob, held},
                              K2Vector<PMString>{held.GetLocalFile(), picked, PMString()});
  const qztest::ProcessRun run = Pump();
  const auto revisions = run.To(kSetRevisionPath);
  ASSERT_EQ(revisions.size(), 2u) << "the empty path leaves its job alone";
  EXPECT_EQ(Field(revisions[0], "jobIdentifier"), "840");
  EXPECT_EQ(Field(revisions[0], "clearLinks"), "False") << "the job's own file";
  EXPECT_EQ(Field(revisions[1], "jobIdentifier"), "841");
  EXPECT_EQ(Field(revisions[1], "clearLinks"), "True") << "another file";
  EXPECT_EQ(Store().Get("841")->Current()->bytes, "picked bytes");
  EXPECT_EQ(run.To(kSaveRevisionPath).size(), 1u) << "only the held job gets a version";
  EXPECT_EQ(Field(run.To(kSaveRevisionPath)[0], "jobIdentifier"), "840");
  EXPECT_TRUE(run.Broadcast(kVersionSavedMsg));
  EXPECT_TRUE(run.Broadcast(kJobUpdatedMsg));
  EXPECT_EQ(RunningProcesses(), 0) << "never installed, never counted";
}

// A new revision of one article job only updates the models: the panels are
// not told of an updated job, as they are for any other job or for several.
TEST_F(VersionProcessesTest, ASingleArticlesRevisionOnlyUpdatesTheModels) {
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  const auto profile = [](const char* id, int32 primary) {
    CQZDNATO dna;
    dna.SetDNA_ID(id);
    dna.SetPrimaryType(primary);
    dna.SetSubType(-1);
    return dna;
  };
  configuration->SetDNAList(K2Vector<CQZDNATO>{profile("article", 3), profile("story", 1)});
  const auto job = [&](const char* id, const char* profileID) {
    qzserver::StoredJob stored;
    stored.id = id;
    stored.name = std::string("Job ") + id;
    stored.profileID = stored.profileName = profileID;
    Store().Put(stored);
    Store().AddRevision(id, "story.txt", "server bytes", kServerFileTimeMs);
    return Record(id);
  };
  const struct {
    const char* what;
    std::vector<std::pair<const char*, const char*>> jobs;
    bool announced;
  } cases[] = {
      {"one article", {{"850", "article"}}, false},
      {"one story", {{"851", "story"}}, true},
      {"an article with a story", {{"852", "article"}, {"853", "story"}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    K2Vector<CQZJobTO> jobs;
    K2Vector<PMString> files;
    for (const auto& entry : c.jobs) {
      jobs.push_back(job(entry.first, entry.second));
      files.push_back(UserFile(std::string(entry.first) + ".txt", "picked bytes"));
    }
    InterfacePtr<IQZMProcessTask> task(CreateObject2<IQZMProcessTask>(kQZMSetRevisionForJobsProcessBoss,
                                                                      IID_IQZMPROCESSTASK));
    InterfacePtr<IQZMSetRevisionProcess> process(task.get(), IID_IQZMSETREVISIONPROCESS);
    ASSERT_TRUE(process);
    process->SetRevisionForJobs(jobs, files);
    const qztest::ProcessRun run = Pump();
    EXPECT_EQ(run.Broadcast(kJobUpdatedMsg), c.announced);
    EXPECT_TRUE(run.Broadcast(-1) || c.announced) << "the models take the article's record";
  }
}

// The UI's new revision of a job from its saved file: the revision goes up
// at once; an unknown job or no file sends nothing.
TEST_F(VersionProcessesTest, UpdateRevisionDataUploadsTheFileAtOnce) {
  const CQZJobTO job = EditedJob("860", "saved by the UI");
  server_->ClearRequests();
  model_->UpdateRevisionData("860", PMString());
  model_->UpdateRevisionData("", job.GetLocalFile());
  EXPECT_TRUE(server_->Requests().empty());
  model_->UpdateRevisionData("860", job.GetLocalFile());
  const qztest::ProcessRun run = Pump();
  ASSERT_EQ(run.To(kSetRevisionPath).size(), 1u);
  EXPECT_EQ(Store().Get("860")->Current()->bytes, "saved by the UI");
  EXPECT_TRUE(run.Broadcast(kVersionSavedMsg)) << "the user still holds the job";
}

}  // namespace

}  // namespace version_processes_test
