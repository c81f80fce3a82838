// Creating jobs, saving job details and new revisions through the jobs
// model, against the stand-in server's job store over loopback: the requests
// the model sends, the processes it starts (stand-ins put in place of the
// process bosses by overrides record what they are handed), the lists of the workspace's
// and an open panel's models, the broadcasts queued, and what is left when
// the host cannot create a process or the server answers a success without a
// job.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CIdleTaskThread.h"
#include "CPMUnknown.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "IQZTransferData.h"
#include "JobCreateRoutes.h"
#include "JobStateTestSupport.h"
#include "QZJobCreation.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "URI.h"

namespace {

constexpr ImplementationID kStandInProcessTaskImpl{0x7F51C1};
constexpr ImplementationID kStandInUploadSetupImpl{0x7F51C2};
constexpr ImplementationID kStandInIdleTaskImpl{0x7F51C3};
constexpr ImplementationID kStandInSetRevisionImpl{0x7F51C4};
constexpr ClassID kCreationPanelBoss{0x7F51C5};
// The value differs on purpose from the 77 that the tests write into the job data. A recorded
// panel ID of 41 therefore comes from the panel's own model, and 77 comes from the data.
constexpr int32 kPanelID = 41;

using qztest::U8;

// What a started create or update process was handed when it was installed.
struct StartedProcess {
  // The boss and the delay are known only at installation, while the other fields come from the
  // setters called before it. A -2 left in panelID or checkInState means that its setter was not
  // called, since no test expects that value.
  ClassID boss;
  CQZMCreateOrUpdateJobData data;
  int32 panelID = -2;
  int32 checkInState = -2;
  uint32 firstDelayMs = 0;
};
// The process objects are made from a boss table, so a test has no handle on them. They report
// through this global instead, and SetUp has to empty it because it outlives a single test.
std::vector<StartedProcess> gStarted;

// What the set-revision process was handed.
struct RevisionCall {
  // The two lists run in parallel: paths[i] belongs to jobIDs[i]. An empty path is recorded too,
  // so the lists keep the same length.
  std::vector<std::string> jobIDs;
  std::vector<std::string> paths;
};
std::vector<RevisionCall> gRevisions;

class StandInProcessTask : public CPMUnknown<IQZMProcessTask> {
 public:
  explicit StandInProcessTask(IPMUnknown* boss) : CPMUnknown<IQZMProcessTask>(boss) {}
  bool16 CanAbortUpload(const PMString&) override { return kFalse; }
};

// This half of the process holds what the model sets on it and does nothing else with it. Each
// process object has its own record, and StandInIdleTask copies that record into gStarted at
// installation.
class StandInUploadSetup : public CPMUnknown<IQZMUploadProcess> {
 public:
  explicit StandInUploadSetup(IPMUnknown* boss) : CPMUnknown<IQZMUploadProcess>(boss) {}
  void SetJobData(const CQZMCreateOrUpdateJobData& data) override { started.data = data; }
  void SetPanelID(int32 panelID) override { started.panelID = panelID; }
  void SetCheckInState(int32 state) override { started.checkInState = state; }
  StartedProcess started;
};

// Installing is where the host takes the process over: what it was set up
// with is taken down then. It never runs here (its first turn lies a second
// ahead on the host's clock, which the tests do not move).
class StandInIdleTask : public CIdleTaskThread {
 public:
  explicit StandInIdleTask(IPMUnknown* boss) : CIdleTaskThread(boss) {}
  // The setup object is reached through the idle task's own boss, and the cast holds only because
  // the override table binds IID_IQZMUPLOADPROCESS to StandInUploadSetup. The record is copied
  // here, so a setter called after the installation would not show up in gStarted. The model must
  // therefore hand over data, panel and state first. The base call still installs the task with
  // the host.
  void InstallTask(uint32 firstDelayMs) override {
    InterfacePtr<IQZMUploadProcess> setup(this, IID_IQZMUPLOADPROCESS);
    StartedProcess started = static_cast<StandInUploadSetup*>(setup.get())->started;
    started.boss = GetBossClass(this);
    started.firstDelayMs = firstDelayMs;
    gStarted.push_back(started);
    CIdleTaskThread::InstallTask(firstDelayMs);
  }
  void RunThread(uint32) override {}
};

// Uploads each file as the job's new revision, as the set-revision process
// does at once, and records what it was handed.
class StandInSetRevision : public CPMUnknown<IQZMSetRevisionProcess> {
 public:
  explicit StandInSetRevision(IPMUnknown* boss) : CPMUnknown<IQZMSetRevisionProcess>(boss) {}
  // The loop is bounded by the jobs, so there must be at least as many paths. Each job is copied
  // because the list is const and setting the work file changes the job. An empty path, or a work
  // file that is refused, skips the upload, but the call is recorded all the same.
  void SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs, const K2Vector<PMString>& paths) override {
    RevisionCall call;
    for (size_t i = 0; i < jobs.size(); ++i) {
      call.jobIDs.push_back(U8(jobs[i].GetJobID()));
      call.paths.push_back(U8(paths[i]));
      CQZJobTO job(jobs[i]);
      if (!paths[i].IsEmpty() && job.SetWorkFile(paths[i])) job.SetSimpleRevisionForJob(paths[i], -1, kFalse);
    }
    gRevisions.push_back(call);
  }
};

}  // namespace

CREATE_PMINTERFACE(StandInProcessTask, kStandInProcessTaskImpl)
CREATE_PMINTERFACE(StandInUploadSetup, kStandInUploadSetupImpl)
CREATE_PMINTERFACE(StandInIdleTask, kStandInIdleTaskImpl)
CREATE_PMINTERFACE(StandInSetRevision, kStandInSetRevisionImpl)

namespace {

const bool gPanelTable = [] {
  ComponentRegistry::RegisterBossTable(
      "JobCreationTest",
      {{kCreationPanelBoss, "kCreationPanelBoss", {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  return true;
}();

// The process bosses made of the stand-ins (or of nothing, for a host that
// cannot create a process) while the returned overrides live. Overrides, not a
// table: a table of the real processes would win over one registered here.
std::vector<std::unique_ptr<ComponentRegistry::ScopedBossOverride>> OverrideProcesses(bool withStandIns) {
  // The two create processes and the update process share this list. The idle task finds the
  // upload setup as a neighbour on the same boss, so those two entries belong together.
  const std::vector<BossInterfaceEntry> upload = {{IID_IQZMPROCESSTASK, kStandInProcessTaskImpl},
                                                  {IID_IQZMUPLOADPROCESS, kStandInUploadSetupImpl},
                                                  {IID_IIDLETASK, kStandInIdleTaskImpl}};
  const std::vector<BossInterfaceEntry> setRevision = {{IID_IQZMPROCESSTASK, kStandInProcessTaskImpl},
                                                       {IID_IQZMSETREVISIONPROCESS, kStandInSetRevisionImpl}};
  // The table points at the two vectors above and is used only within this function. Each override
  // below is given its own list, so nothing refers to the vectors after the return.
  const std::pair<ClassID, const std::vector<BossInterfaceEntry>*> bosses[] = {
      {kQZMCreateJobProcessBoss, &upload},
      {kQZMCreateInDesignJobProcessBoss, &upload},
      {kQZMUpdateJobProcessBoss, &upload},
      {kQZMSetRevisionForJobsProcessBoss, &setRevision}};
  std::vector<std::unique_ptr<ComponentRegistry::ScopedBossOverride>> overrides;
  // With withStandIns false each boss is overridden by an empty interface list. It then offers
  // none of the interfaces a process needs, and this is how the tests play a host that cannot
  // create one.
  for (const auto& [boss, interfaces] : bosses)
    overrides.push_back(std::make_unique<ComponentRegistry::ScopedBossOverride>(
        boss, withStandIns ? *interfaces : std::vector<BossInterfaceEntry>()));
  return overrides;
}

// The fixture holds two models over the same store, the workspace's and an open panel's, each
// filled with jobs 101, 102 and 103. User 1 has 101 and 102 checked out, and nobody holds 103.
// Tests act through one model and read the results from the requests sent, the store, the global
// records, the alerts and the broadcasts.
class JobCreationTest : public qztest::ScopedTestUIPlugIn, public qztest::JobStateTest {
 protected:
  // Its cases put in every job they need and count on no other: the
  // world's routes over a store that starts empty.
  JobCreationTest() { serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs; }
  // The order matters. The base class comes first because seeding needs its server and store. The
  // models are filled once the jobs exist and the panel is open. Broadcasts, requests and uploads
  // are thrown away last, so that whatever the preparation caused is not counted in a test's
  // expectations.
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    gStarted.clear();
    gRevisions.clear();
    processes_ = OverrideProcesses(true);
    Seed("101", "1", "a.txt", "A bytes");
    Seed("102", "1", "b.txt", "B bytes");
    Seed("103", "", "c.txt", "C bytes");
    workspace_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(workspace_);
    panel_ = AddPanel();
    workspace_->Clear();
    K2Vector<CQZJobTO> jobs;
    for (const char* id : {"101", "102", "103"}) jobs.push_back(Record(id));
    for (IQZJobsModel* model : Models()) qztest::HoldJobs(model, jobs);
    qztest::BroadcastRecorder::Drain();
    recorder_.Take();
    server_->ClearRequests();
    Store().ClearUploads();
  }
  void TearDown() override {
    processes_.clear();
    CmdUtils::ProcessScheduledCmds();
    HostAlerts::Reset();
  }

  // The host can create none of the processes from here on.
  void RemoveProcesses() {
    // The old overrides are destroyed before the new ones are made. A plain assignment would build
    // the new set first and destroy the old one after it, so the old set's clean-up would run
    // while the new set was already in place.
    processes_.clear();
    processes_ = OverrideProcesses(false);
  }

  IQZJobsModel* AddPanel() {
    return qztest::OpenJobsPanel(kCreationPanelBoss, kPanelID, "Q-7");
  }

  // The workspace comes first and the panel second, and Lists keeps that order. The pointers are
  // borrowed: workspace_ holds its own reference, while panel_ is a plain pointer.
  std::vector<IQZJobsModel*> Models() { return {workspace_.get(), panel_}; }

  // Each model's jobs as "ID:name", roots in order.
  std::vector<std::string> Lists() {
    // Each entry ends in a space, so a model holding the three seeded jobs gives "101:Job 101
    // 102:Job 102 103:Job 103 ". Comparing these strings before and after a call shows a change of
    // order or name as well as an added job.
    std::vector<std::string> lists;
    for (IQZJobsModel* model : Models()) {
      std::string list;
      for (const CQZJobTO& job : model->GetJobList()) list += U8(job.GetJobID()) + ":" + U8(job.GetJobName()) + " ";
      lists.push_back(list);
    }
    return lists;
  }

  // Method and path of every request since the last clear, in order.
  std::vector<std::string> Sent() const {
    // The query is left out, so expectations stay readable; tests that care about it ask the
    // request for its QueryValue. A test with several cases has to clear the requests before each
    // case, or the earlier ones are listed again.
    std::vector<std::string> sent;
    for (const auto& request : server_->Requests()) sent.push_back(request.method + " " + request.path);
    return sent;
  }

  // Broadcasts are queued, so they are delivered first and then taken out of the recorder. A
  // second call returns only what has been sent since, which lets a loop expect exactly one
  // message in each round.
  std::vector<int32> Broadcasts() {
    qztest::BroadcastRecorder::Drain();
    std::vector<int32> ids;
    for (const auto& delivery : recorder_.Take()) ids.push_back(delivery.messageID);
    return ids;
  }

  // A working file the user picked, outside the client's tree.
  PMString UserFile(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_.path() / name;
    qztest::WriteFile(path, bytes);
    return PMString(path.string());
  }

  // The switches for check-out and notification are left untouched, so what the server receives
  // for them in these tests is the creation's own default. An empty workFile stands for a job
  // without a file.
  static CQZMCreateOrUpdateJobData NewJob(const std::string& name, const PMString& workFile) {
    CQZJobTO job;
    job.SetJobName(PMString(name));
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(workFile);
    data.SetPanelID(77);
    return data;
  }

  // A part with a file name is marked as a file: name "file", file name "note.txt" and content
  // "abc" become the entry "file" with the value "file:note.txt:abc". If a name occurs twice, the
  // later part wins. Tests check for a missing field with count, because reading it with [] would
  // insert an empty one.
  static std::map<std::string, std::string> Fields(const qzserver::StoredUpload& upload) {
    std::map<std::string, std::string> fields;
    for (const auto& part : upload.parts)
      fields[part.name] = part.filename.empty() ? part.content : "file:" + part.filename + ":" + part.content;
    return fields;
  }

  // The answer is empty both when no status is set and when the workspace offers no transfer data.
  std::string TransferStatus() {
    InterfacePtr<IQZTransferData> transfers(qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
    return transfers ? U8(transfers->GetTransferType()) : std::string();
  }

  std::vector<std::string> Alerts() {
    std::vector<std::string> alerts;
    for (const auto& record : HostAlerts::GetRecord()) alerts.push_back(U8(record.title) + " | " + U8(record.message));
    return alerts;
  }

  qztest::TempDir folder_;
  std::vector<std::unique_ptr<ComponentRegistry::ScopedBossOverride>> processes_;
  InterfacePtr<IQZJobsModel> workspace_;
  IQZJobsModel* panel_ = nullptr;
  qztest::BroadcastRecorder recorder_;
};

// --- creating a job that runs on in a process ---------------------------------

TEST_F(JobCreationTest, CreatingAJobWithAFileCreatesItFirstAndHandsTheFileToTheProcess) {
  // The file's extension picks the process: a .txt file goes to the general create process and an
  // .indd layout to the InDesign one. The rest of the road is expected to be the same for both, so
  // they share one set of checks.
  struct Case {
    const char* fileName;
    ClassID boss;
  };
  for (const Case& c : {Case{"story.txt", kQZMCreateJobProcessBoss}, Case{"page.indd", kQZMCreateInDesignJobProcessBoss}}) {
    SCOPED_TRACE(c.fileName);
    gStarted.clear();
    server_->ClearRequests();
    Store().ClearUploads();
    // The content is 15 bytes long, 12 for the words, one for the line break and two for \x01 and
    // \xff, and this is the fileSize expected below. The last two bytes are not plain text, so a
    // copy that treats the file as text would show up in the comparisons.
    const PMString file = UserFile(c.fileName, "picked bytes\n\x01\xff");
    const std::vector<std::string> listsBefore = Lists();

    ASSERT_TRUE(panel_->CreateNewJob(NewJob("Fresh", file)));

    // The top level is read before the creation: only a job that was not
    // there before is the one made.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"GET /home/rest/job/preUploadCheck.xml",
                                                "GET /home/rest/job/viewRoot.xml",
                                                "POST /home/rest/job/addWithDetails.xml",
                                                "GET /home/rest/job/details.xml"}));
    EXPECT_EQ(server_->Requests()[0].QueryValue("fileSize"), "15");
    const auto uploads = Store().Uploads();
    ASSERT_EQ(uploads.size(), 1u);
    auto fields = Fields(uploads[0]);
    // The data sets none of these switches. On this road the new job is checked out to the user by
    // default, while the synchronous creation further down sends "false" for the same data.
    EXPECT_EQ(fields["checkOutJob"], "true");
    EXPECT_EQ(fields["notifyAssignee"], "false");
    EXPECT_EQ(fields["incrementName"], "true");
    EXPECT_EQ(fields.count("file"), 0u) << "the job is created without its file";
    const std::string id = U8(panel_->GetJobTO().GetJobID());
    ASSERT_TRUE(Store().Get(id));
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "1");
    EXPECT_TRUE(Store().Get(id)->revisions.empty());

    ASSERT_EQ(gStarted.size(), 1u);
    EXPECT_EQ(gStarted[0].boss, c.boss);
    EXPECT_EQ(gStarted[0].panelID, kPanelID) << "the panel's own ID comes before the data's";
    EXPECT_EQ(gStarted[0].firstDelayMs, 1000u);
    ASSERT_EQ(gStarted[0].data.GetJobTOs().size(), 1u);
    EXPECT_EQ(U8(gStarted[0].data.GetJobTOs()[0].GetJobID()), id) << "the process uploads to the created job";
    EXPECT_EQ(gStarted[0].data.GetWorkFile(), file);
    EXPECT_EQ(TransferStatus(), "0x1a4f00kUploadingStringKey");

    EXPECT_EQ(qztest::ReadFile(U8(file)), "picked bytes\n\x01\xff") << "the picked file stays as it was";
    EXPECT_EQ(qztest::ReadFile(U8(Record(id).GetJobIDFolderPath()) + c.fileName), "picked bytes\n\x01\xff")
        << "the job's folder holds its copy";
    EXPECT_EQ(Lists(), listsBefore) << "the lists change when the process has uploaded";
    EXPECT_TRUE(Broadcasts().empty());
  }
}

// A job made from a frame's file: the frame shows the job's own copy.
TEST_F(JobCreationTest, TheFrameAJobIsMadeFromShowsTheJobsCopy) {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  ASSERT_TRUE(documents);
  const PMString file = UserFile("photo.jpg", "picture bytes");
  const UIDRef layout = documents->NewDoc("frames.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UIDRef page(layout.GetDataBase(), pages->InsertPage(0, 600, 800));
  UID linkUID = kInvalidUID;
  // The placed frame links to the picked file at first, and linkUID receives the link that belongs
  // to it. Keeping that UID lets the test look the same link up again after the creation and see
  // where it points.
  const UID frame = HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI::FromFile(IDFile(file)), &linkUID);
  CQZMCreateOrUpdateJobData data = NewJob("Framed", file);
  // This reference is what ties the new job to the frame. Without it the data would name only a
  // file, and the creation could not know which link to turn to the copy in the job's folder.
  data.SetFrameUIDRef(UIDRef(layout.GetDataBase(), frame));

  ASSERT_TRUE(workspace_->CreateNewJob(data));

  const std::string id = U8(workspace_->GetJobTO().GetJobID());
  InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(layout.GetDataBase(), linkUID));
  ASSERT_TRUE(link);
  EXPECT_EQ(U8(link->GetResourcePath()), U8(Record(id).GetJobIDFolderPath()) + "photo.jpg");
  documents->CloseDoc(layout);
}

TEST_F(JobCreationTest, CreatingAJobWithoutAFileLeavesTheCreationToTheProcess) {
  // The count is taken beforehand and compared as a difference, so the check does not depend on
  // what else is already running. One installed process raises it by one.
  const int32 running = utils_->GetRunningThreadCount();
  ASSERT_TRUE(workspace_->CreateNewJob(NewJob("Empty", PMString())));

  EXPECT_EQ(Sent(), (std::vector<std::string>{"GET /home/rest/job/preUploadCheck.xml"}));
  EXPECT_EQ(server_->Requests()[0].QueryValue("fileSize"), "0");
  EXPECT_EQ(server_->Requests()[0].QueryValue("jobIdentifier"), "");
  ASSERT_EQ(gStarted.size(), 1u);
  EXPECT_EQ(gStarted[0].boss, kQZMCreateJobProcessBoss);
  EXPECT_EQ(gStarted[0].panelID, 77) << "the workspace's model has no panel: the data's";
  EXPECT_EQ(U8(gStarted[0].data.GetJobTOs()[0].GetJobName()), "Empty");
  EXPECT_EQ(utils_->GetRunningThreadCount(), running + 1);
  EXPECT_EQ(TransferStatus(), "") << "nothing to upload, no status";
  EXPECT_EQ(Store().All().size(), 3u);
}

TEST_F(JobCreationTest, ARefusedSizeOrCreationStartsNothing) {
  // The two cases stop at different points. With a limit of 4 the 12-byte file fails the size
  // check, so nothing else is sent. With UINT64_MAX the size passes and the server refuses the
  // unknown parent X9 at the creation itself. The list read before that creation is then the
  // parent's children, not the top level.
  struct Case {
    const char* name;
    uint64_t maxFileBytes;
    const char* parentID;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {"too large", 4, "", {"GET /home/rest/job/preUploadCheck.xml"}},
      {"unknown parent", UINT64_MAX, "X9",
       {"GET /home/rest/job/preUploadCheck.xml", "GET /home/rest/getChildren.xml",
        "POST /home/rest/job/addWithDetails.xml"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstallCheckinRoutes(*server_, qzserver::CheckinOptions{c.maxFileBytes});
    server_->ClearRequests();
    const PMString file = UserFile("story.txt", "twelve bytes");
    CQZMCreateOrUpdateJobData data = NewJob("Refused", file);
    data.SetParentJobID(c.parentID);
    EXPECT_FALSE(workspace_->CreateNewJob(data));
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_TRUE(gStarted.empty());
    EXPECT_EQ(Store().All().size(), 3u);
    EXPECT_EQ(qztest::ReadFile(U8(file)), "twelve bytes");
  }
}

// The server hears the size of everything the creation would upload, and a
// size it refuses stops the creation before the job exists.
TEST_F(JobCreationTest, TheSizeCheckCountsTheWorkingFileTheLinksAndTheFieldFiles) {
  // The three files hold 3, 5 and 7 bytes, 15 together. The limit of 14 set below is one byte
  // short of that. Leaving any one of them out would give 12, 10 or 8, which would pass, so the
  // refusal proves that all three are counted.
  CQZMCreateOrUpdateJobData data = NewJob("Sized", UserFile("story.txt", "123"));
  CUnmanagedLinkInfo link;
  link.SetLinkFile(UserFile("link.jpg", "12345"));
  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(link);
  data.SetUnManagedLinks(links);
  CQZCustomMetaDataValueTO value;
  // The field's value is the path of a file, and it is the file's 7 bytes that count towards the
  // size, not the length of the path.
  value.SetValueAsString(UserFile("field.pdf", "1234567"));
  K2Vector<CQZCustomMetaDataValueTO> values;
  values.push_back(value);
  data.SetCMDValueTOs(values);
  EXPECT_EQ(qzjobs::GetUploadSize(data), 15);

  InstallCheckinRoutes(*server_, qzserver::CheckinOptions{14});
  EXPECT_FALSE(workspace_->CreateNewJob(data));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"GET /home/rest/job/preUploadCheck.xml"}));
  EXPECT_EQ(server_->Requests()[0].QueryValue("fileSize"), "15");
  EXPECT_TRUE(gStarted.empty());
}

// --- faults: no process, and a success without a job ---------------------------

TEST_F(JobCreationTest, WithoutAProcessNothingIsSentAndTheUserIsTold) {
  RemoveProcesses();
  // A layout is used because both forms of CreateNewJob need a process for it: the first hands
  // over the upload, and the second sends the layout afterwards as a revision. A text file would
  // travel with the synchronous creation and need no process.
  const PMString file = UserFile("page.indd", "layout bytes");

  EXPECT_FALSE(workspace_->CreateNewJob(NewJob("Lost?", file)));
  EXPECT_FALSE(workspace_->CreateNewJob(NewJob("Lost?", file), PMString())) << "the layout would not follow";
  EXPECT_TRUE(Sent().empty()) << "no job is created whose file could not follow";

  CQZMCreateOrUpdateJobData save;
  save.AddJobTO(Record("101"));
  save.SetWorkFile(file);
  EXPECT_FALSE(workspace_->SaveJobDetails(save, CQZJobTO::kQZJobSaveOnly));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"GET /home/rest/job/details.xml"})) << "the details are not saved";

  // Three calls failed, two creations and one save, and each raised the same warning once.
  EXPECT_EQ(Alerts(), std::vector<std::string>(3, "0x1aa100kQZUIWarningStringKey | 0x1a4f00kQZMUploadNotStartedMsgKey"));
  EXPECT_TRUE(gStarted.empty());
  EXPECT_EQ(Store().All().size(), 3u);
  EXPECT_TRUE(Store().Uploads().empty());
  EXPECT_EQ(qztest::ReadFile(U8(file)), "layout bytes");
  EXPECT_TRUE(Broadcasts().empty());
}

TEST_F(JobCreationTest, ASuccessWithoutAJobIsNoCreatedJob) {
  qzserver::Envelope empty;
  // The reply has status 200 and a well-formed envelope, but no job in it. The model has to look
  // for the job itself and must not go by the status alone.
  server_->SetFault(qzserver::kAddWithDetailsPath, qzserver::Fault{200, qzserver::EnvelopeXml(empty)});
  const CQZJobTO before = workspace_->GetJobTO();
  const PMString file = UserFile("story.txt", "kept bytes");

  EXPECT_FALSE(workspace_->CreateNewJob(NewJob("Ghost", file)));
  EXPECT_FALSE(workspace_->CreateNewJob(NewJob("Ghost", file), PMString()));

  EXPECT_TRUE(gStarted.empty()) << "no process uploads to an empty job";
  EXPECT_EQ(workspace_->GetJobTO().GetJobID(), before.GetJobID());
  EXPECT_TRUE(Broadcasts().empty());
  EXPECT_EQ(qztest::ReadFile(U8(file)), "kept bytes");
  // A line counts only if it holds both the level and the message. The two refused creations above
  // are expected to write one such line each.
  int errors = 0;
  for (const std::string& line : qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
    errors += line.find("ERROR") != std::string::npos && line.find("The server's reply holds no job") != std::string::npos;
  EXPECT_EQ(errors, 2);
}

// The created job is read back from the server's reply: bytes that are no
// UTF-8 in its name (a byte no character begins with, an overlong sequence,
// one cut short) are read as U+FFFD, and the job stands, its file handed to
// the process that uploads it.
TEST_F(JobCreationTest, ACreatedJobWhoseReplyHoldsBytesThatAreNoUtf8IsReadWithReplacements) {
  // The expected names show one U+FFFD for each bad byte, not one for each broken sequence: \xFF
  // gives one, while \xC0\xA0 and the cut \xE2\x82 give two each. When adding a case, mind that a
  // hex escape takes in the hex digits that follow it, so a letter from A to F straight after one
  // would change the byte.
  const struct {
    const char* name;  // as the user gave it and the server stored it
    const char* sent;  // as the reply writes it
    const char* read;  // as the model reads it
  } cases[] = {
      {"Harbour Notes", "Harbour\xFF Notes", "Harbour\xEF\xBF\xBD Notes"},
      {"Quay Notes", "Quay\xC0\xA0Notes", "Quay\xEF\xBF\xBD\xEF\xBF\xBDNotes"},
      {"Ferry Notes", "Ferry Notes\xE2\x82", "Ferry Notes\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gStarted.clear();
    qzserver::Fault fault;
    // The rewrite changes the reply on its way out and not the stored job. That is why the store
    // still has the name as given while the model reads the replaced one, and why the job has to
    // be found by its ID.
    fault.rewrites = {{c.name, c.sent}};
    server_->SetFault(qzserver::kAddWithDetailsPath, fault);
    const PMString file = UserFile("notes.txt", "notes");

    ASSERT_TRUE(workspace_->CreateNewJob(NewJob(c.name, file)));
    server_->ClearFaults();

    const CQZJobTO created = workspace_->GetJobTO();
    EXPECT_EQ(U8(created.GetJobName()), c.read);
    const std::string id = U8(created.GetJobID());
    ASSERT_TRUE(Store().Get(id)) << "the job the server made: " << id;
    EXPECT_EQ(Store().Get(id)->name, c.name);
    ASSERT_EQ(gStarted.size(), 1u);
    ASSERT_EQ(gStarted[0].data.GetJobTOs().size(), 1u);
    EXPECT_EQ(U8(gStarted[0].data.GetJobTOs()[0].GetJobID()), id) << "the process uploads to the created job";
  }
}

TEST_F(JobCreationTest, DataWithoutAJobAsksNothing) {
  // With no job in the data there is nothing to create, even though a working file is set. Both
  // the creation and the size check on its own give up before the first request.
  CQZMCreateOrUpdateJobData data;
  data.SetWorkFile(UserFile("story.txt", "x"));
  EXPECT_FALSE(workspace_->CreateNewJob(data));
  EXPECT_FALSE(qzjobs::CheckUploadSize(*workspace_, data));
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(gStarted.empty());
}

// --- the synchronous creation --------------------------------------------------

TEST_F(JobCreationTest, CreatingAtOnceSendsTheFileWithTheJobOrALayoutAsItsFirstRevision) {
  // An ordinary file travels as the "file" part of the creation, which makes one upload. A layout
  // is left out of it and follows through the set-revision process, which makes two. Either way
  // the job ends up with exactly one revision that holds the file's bytes.
  struct Case {
    const char* fileName;
    bool fileWithCreate;
  };
  for (const Case& c : {Case{"note.txt", true}, Case{"page.indd", false}}) {
    SCOPED_TRACE(c.fileName);
    server_->ClearRequests();
    Store().ClearUploads();
    gRevisions.clear();
    const PMString file = UserFile(c.fileName, std::string("bytes of ") + c.fileName);
    CQZMCreateOrUpdateJobData data = NewJob("Scripted", file);
    data.SetParentJobID("101");

    ASSERT_TRUE(workspace_->CreateNewJob(data, PMString()));

    const std::string id = U8(workspace_->GetJobTO().GetJobID());
    ASSERT_TRUE(Store().Get(id));
    const auto uploads = Store().Uploads();
    ASSERT_EQ(uploads.size(), c.fileWithCreate ? 1u : 2u);
    auto fields = Fields(uploads[0]);
    EXPECT_EQ(fields["jobParentID"], "101");
    EXPECT_EQ(fields["checkOutJob"], "false");
    EXPECT_EQ(fields.count("file"), c.fileWithCreate ? 1u : 0u);
    if (c.fileWithCreate) {
      EXPECT_TRUE(gRevisions.empty());
    } else {
      ASSERT_EQ(gRevisions.size(), 1u);
      EXPECT_EQ(gRevisions[0].jobIDs, std::vector<std::string>{id});
      EXPECT_EQ(gRevisions[0].paths, std::vector<std::string>{U8(file)});
      EXPECT_EQ(uploads[1].path, qzserver::kSetRevisionPath);
    }
    ASSERT_EQ(Store().Get(id)->revisions.size(), 1u);
    EXPECT_EQ(Store().Get(id)->revisions[0].bytes, std::string("bytes of ") + c.fileName);
    // The job is complete when this call returns, so its broadcast is already queued. The creation
    // that runs on in a process queues none at this point.
    EXPECT_EQ(Broadcasts(), std::vector<int32>{qzjobs::kQZMJobCreatedMsg});
    EXPECT_EQ(qztest::ReadFile(U8(file)), std::string("bytes of ") + c.fileName);
  }
  // Both rounds create "Scripted" below job 101, so the second one, stored as 9002, meets a name
  // already taken.
  EXPECT_EQ(Store().Get("9002")->name, "Scripted (2)") << "the server makes the second name unique";
}

// The check-out and notify switches reach the server each as itself, on the
// road that creates at once and through the utility service.
TEST_F(JobCreationTest, TheCheckOutAndNotifySwitchesReachTheServerEachAsItself) {
  // The two switches have opposite values in each case. With equal values a mix-up between them
  // would go unnoticed.
  const struct {
    int16 checkOut;
    int16 notify;
  } cases[] = {{1, 0}, {0, 1}};
  // An ASSERT inside a lambda leaves only the lambda, not the test. If the first road fails there,
  // the loop goes on to its own check of the number of uploads, which ends the test when nothing
  // was sent.
  const std::function<void(int16, int16)> roads[] = {
      [this](int16 checkOut, int16 notify) {
        CQZMCreateOrUpdateJobData data = NewJob("Switched", PMString());
        data.SetParentJobID("101");
        data.SetCheckOutJob(checkOut);
        data.SetNotifyAssignee(notify);
        ASSERT_TRUE(workspace_->CreateNewJob(data, PMString()));
      },
      [this](int16 checkOut, int16 notify) {
        CQZJobTO job;
        job.SetJobName("Switched");
        utils_->CreateJobWithDetails(job, "101", checkOut, notify, PMString(), PMString());
      },
  };
  for (const auto& c : cases) {
    for (size_t road = 0; road < std::size(roads); ++road) {
      SCOPED_TRACE("check out " + std::to_string(c.checkOut) + ", notify " + std::to_string(c.notify) + ", road " +
                   std::to_string(road));
      Store().ClearUploads();
      roads[road](c.checkOut, c.notify);
      const auto uploads = Store().Uploads();
      ASSERT_EQ(uploads.size(), 1u);
      auto fields = Fields(uploads[0]);
      EXPECT_EQ(fields["checkOutJob"], c.checkOut ? "true" : "false");
      EXPECT_EQ(fields["notifyAssignee"], c.notify ? "true" : "false");
      // The alwaysNotify field has no switch of its own here; it is expected to follow the notify
      // switch.
      EXPECT_EQ(fields["alwaysNotify"], c.notify ? "true" : "false");
    }
  }
}

TEST_F(JobCreationTest, TheUtilityServiceCreatesAJobWithoutAFileBelowItsParent) {
  // The empty IDFile means a job without a file, so neither the file nor the date field that goes
  // with it is sent. The parent is given by ID and by path, and both reach the server.
  ASSERT_TRUE(utils_->CreateJob("Folder", "Plain", IDFile(), "101", "/Job 101"));
  const auto uploads = Store().Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  auto fields = Fields(uploads[0]);
  EXPECT_EQ(fields["jobParentID"], "101");
  EXPECT_EQ(fields["jobParentPath"], "/Job 101");
  EXPECT_EQ(fields.count("file"), 0u);
  EXPECT_EQ(fields.count("utcDateString"), 0u);
  EXPECT_EQ(U8(workspace_->GetJobTO().GetJobName()), "Folder");
  EXPECT_EQ(Store().Get(U8(workspace_->GetJobTO().GetJobID()))->name, "Folder");
  EXPECT_EQ(Broadcasts(), std::vector<int32>{qzjobs::kQZMJobCreatedMsg});

  CQZJobTO job;
  job.SetJobName("Direct");
  // This call answers with the server's reply as text, not with a bool, so success is read from
  // the XML. The parent is empty, and the check-out switch is on, which the stored job 9002, the
  // second made in this test, confirms.
  const PMString reply = utils_->CreateJobWithDetails(job, PMString(), kTrue, kFalse, PMString(), PMString());
  EXPECT_NE(U8(reply).find("<success>true</success>"), std::string::npos);
  EXPECT_EQ(Store().Get("9002")->checkedOutByID, "1");
}

// --- saving job details --------------------------------------------------------

TEST_F(JobCreationTest, SavingDetailsLeavesDeletedJobsOutAndNamesThemInOneAlert) {
  Seed("104", "1", "d.txt", "D bytes");
  Seed("105", "1", "e.txt", "E bytes");
  CQZMCreateOrUpdateJobData data;
  // The records are read while the jobs still exist, and two of them are deleted on the server
  // only afterwards. The data is therefore out of date in the way it is when somebody else deletes
  // a job during an edit. Job 101 stands in the middle, so renamed[1] below is that one.
  for (const char* id : {"104", "101", "105"}) data.AddJobTO(Record(id));
  for (const char* id : {"104", "105"}) Store().Update(id, [](qzserver::StoredJob& job) { job.deleted = true; });
  K2Vector<CQZJobTO> renamed = data.GetJobTOs();
  renamed[1].SetJobName("A renamed");
  data.SetJobTOs(renamed);
  data.SetPanelID(77);
  server_->ClearRequests();

  ASSERT_TRUE(panel_->SaveJobDetails(data, CQZJobTO::kQZJobSaveOnly)) << "the job left was saved";

  // The deleted jobs are named from the last to the first: the data holds 104, 101, 105 and the
  // alert lists 105 before 104. One alert covers them both.
  EXPECT_EQ(Alerts(), std::vector<std::string>{"0x1aa100kQZUIWarningStringKey | "
                                               "0x1a4f00kQZMCannotUpdateDeletedJobsMsgKey\n\nJob 105\nJob 104"});
  const auto uploads = Store().Uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].jobID, "101");
  EXPECT_EQ(Store().Get("101")->name, "A renamed");
  ASSERT_EQ(gStarted.size(), 1u);
  ASSERT_EQ(gStarted[0].data.GetJobTOs().size(), 1u);
  EXPECT_EQ(U8(gStarted[0].data.GetJobTOs()[0].GetJobID()), "101");
}

TEST_F(JobCreationTest, SavingDetailsSavesTheHeldJobsBroadcastsThemAndStartsTheUpdate) {
  CQZMCreateOrUpdateJobData data;
  K2Vector<CQZJobTO> jobs;
  for (const char* id : {"101", "102"}) jobs.push_back(Record(id));
  jobs[0].SetJobName("A renamed");
  data.SetJobTOs(jobs);
  data.SetPanelID(77);

  ASSERT_TRUE(panel_->SaveJobDetails(data, CQZJobTO::kQZJobSaveOnly));

  // First each job's details are asked for, which is how deleted jobs are noticed. One size check
  // then covers the whole set, each job is saved by a request of its own, and the user's list is
  // read again at the end. A new request on this road has to be added here in its place.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"GET /home/rest/job/details.xml", "GET /home/rest/job/details.xml",
                                              "GET /home/rest/job/preUploadCheck.xml",
                                              "POST /home/rest/job/unifiedSave.xml",
                                              "POST /home/rest/job/unifiedSave.xml",
                                              "GET /home/rest/job/forUser.xml"}));
  const auto uploads = Store().Uploads();
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[0].jobID, "101");
  EXPECT_EQ(uploads[1].jobID, "102");
  EXPECT_EQ(Fields(uploads[0])["doCheckIn"], "false");
  EXPECT_EQ(Store().Get("101")->name, "A renamed");
  EXPECT_EQ(Store().Get("101")->checkedOutByID, "1");
  // Two jobs were saved, but a single broadcast is expected for the whole call.
  EXPECT_EQ(Broadcasts(), std::vector<int32>{qzjobs::kQZMJobSavedMsg});
  // The workspace's refreshed list lacks the job; it keeps the saved record
  // beside its tree.
  for (IQZJobsModel* model : Models()) {
    const CQZJobTO* saved = model->PeekJob("101");
    ASSERT_TRUE(saved);
    EXPECT_EQ(U8(saved->GetJobName()), "A renamed");
  }

  ASSERT_EQ(gStarted.size(), 1u);
  EXPECT_EQ(gStarted[0].boss, kQZMUpdateJobProcessBoss);
  EXPECT_EQ(gStarted[0].checkInState, CQZJobTO::kQZJobSaveOnly);
  EXPECT_EQ(gStarted[0].panelID, kPanelID);
  ASSERT_EQ(gStarted[0].data.GetJobTOs().size(), 2u);
  EXPECT_EQ(U8(gStarted[0].data.GetJobTOs()[0].GetJobName()), "A renamed") << "the server's record";
}

TEST_F(JobCreationTest, SavingDetailsOfAOneDeletedJobOrARefusedSaveAnswersFalse) {
  // When the only job of the call is deleted, the message is a different one from the list shown
  // for several jobs, and it names no job.
  Store().Update("102", [](qzserver::StoredJob& job) { job.deleted = true; });
  CQZMCreateOrUpdateJobData one;
  one.AddJobTO(Record("102"));
  EXPECT_FALSE(workspace_->SaveJobDetails(one, CQZJobTO::kQZJobSaveOnly));
  EXPECT_EQ(Alerts(), std::vector<std::string>{"0x1aa100kQZUIWarningStringKey | 0x1a4f00kQZMJobDeletedMsgKey"});

  // The first refusal has left its alert in the record. Without this reset the count below would
  // be two.
  HostAlerts::Reset();
  Seed("108", "7", "h.txt", "H bytes");  // another user holds it
  CQZMCreateOrUpdateJobData held;
  held.AddJobTO(Record("108"));
  EXPECT_FALSE(workspace_->SaveJobDetails(held, CQZJobTO::kQZJobSaveOnly));
  ASSERT_EQ(HostAlerts::GetRecord().size(), 1u);
  EXPECT_EQ(U8(HostAlerts::GetRecord()[0].message), "Job 'Job 108' is checked out by User 7.");
  EXPECT_TRUE(gStarted.empty());
  EXPECT_TRUE(Broadcasts().empty());
}

// --- revisions -----------------------------------------------------------------

TEST_F(JobCreationTest, ANewRevisionGoesToTheJobAtThePath) {
  const PMString file = UserFile("new.txt", "revision two");
  // A path finds the job with or without its leading slash, and both spellings must lead to job
  // 101.
  for (const char* path : {"Job 101", "/Job 101"}) {
    SCOPED_TRACE(path);
    gRevisions.clear();
    server_->ClearRequests();
    ASSERT_TRUE(workspace_->CreateNewRevision(path, IDFile(file)));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"POST /home/rest/job/setRevision.xml"}))
        << "the job is found in the list; only the upload goes out";
    ASSERT_EQ(gRevisions.size(), 1u);
    EXPECT_EQ(gRevisions[0].jobIDs, std::vector<std::string>{"101"});
    EXPECT_EQ(gRevisions[0].paths, std::vector<std::string>{U8(file)});
  }
  EXPECT_EQ(Store().Get("101")->revisions.back().bytes, "revision two");
  EXPECT_EQ(qztest::ReadFile(U8(file)), "revision two");
}

TEST_F(JobCreationTest, ARevisionThatCannotBeUploadedAnswersFalse) {
  const PMString file = UserFile("new.txt", "revision two");
  EXPECT_FALSE(workspace_->CreateNewRevision("Job Nowhere", IDFile(file)));
  // A path that matches no job leaves its reason as an error code and raises no alert. The single
  // alert counted below therefore comes from the missing process.
  EXPECT_EQ(utils_->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA), qzjobs::kJobPathNotFoundErrorCode);

  RemoveProcesses();
  EXPECT_FALSE(workspace_->CreateNewRevision("Job 101", IDFile(file))) << "not handed over is not started";
  EXPECT_EQ(Alerts().size(), 1u);
  // The one revision is the one the job was seeded with.
  EXPECT_EQ(Store().Get("101")->revisions.size(), 1u);
}

TEST_F(JobCreationTest, AnEmptyPathUploadsNothing) {
  EXPECT_TRUE(qzjobs::SetSimpleRevisionForJob(Record("101"), PMString()));
  ASSERT_EQ(gRevisions.size(), 1u);
  EXPECT_TRUE(Store().Uploads().empty());
}

}  // namespace
