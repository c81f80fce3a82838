// The overall budget of the single-job upload processes (create, update,
// save version, export to ICML), run as the host runs them
// against the stand-in server while its replies stall or crawl: each stops
// once its budget is spent, tells the user so in one plain message, and
// leaves the user's file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AssignmentQueryRoutes.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "CIdleTaskThread.h"
#include "HostClock.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "IScriptLabel.h"
#include "JobStateRoutes.h"
#include "ProcessHarness.h"
#include "QZLabelKeys.h"
#include "QZMProcessIDs.h"
#include "QZTransportSettings.h"
#include "ServerEnvelope.h"

// Compiled in one batch with other test files: its names stay its own.
namespace single_job_upload_budget_test {

namespace {

namespace fs = std::filesystem;
using qzserver::kCanCheckInPath;
using qzserver::kSetRevisionPath;

constexpr long kBudgetMs = 60000;
constexpr int64 kServerFileTimeMs = 1767225600000LL;

class SingleJobUploadBudgetTest : public qztest::ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    QZTransport::SetProcessBudgetMs(kBudgetMs);
  }
  void TearDown() override {
    QZTransport::SetProcessBudgetMs(0);  // the default
    for (const UIDRef& layout : layouts_) QueryDocumentList()->CloseDoc(layout);
    ProcessTest::TearDown();
  }

  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }

  // A story the user holds, its first revision on the server, edited in its
  // working file since; the models hold i
  CQZJobTO EditedStory(const std::string& id) {
    HeldJob(id);
    Store().AddRevision(id, "story.txt", "server bytes", kServerFileTimeMs);
    CQZJobTO job = Record(id);
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{job});
    qztest::WriteFile(job.GetLocalFile().GetUTF8String(), "edited " + id);
    return job;
  }

  // The same story placed in a layout the user has open, as the ICML export
  // finds i
  CQZJobTO PlacedStory(const std::string& id) {
    const CQZJobTO job = EditedStory(id);
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef layout = documents->NewDoc("layout-" + id + ".indd");
    layouts_.push_back(layout);
    const UIDRef page(layout.GetDataBase(), InstantiateInterface<IPageList>(layout)->InsertPage(0, 600, 800));
    UID link;
    HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), "Edited words",
                           URI::FromFile(IDFile(job.GetLocalFile())), nullptr, &link);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout.GetDataBase(), link));
    label->SetTag(QZLabelKeys::kJobID, PMString(id.c_str()));
    label->SetTag(QZLabelKeys::kLinkToID, "L1");
    return job;
  }

  // Starts an upload process's boss with the data, as its creators do.
  void Start(ClassID boss, const CQZMCreateOrUpdateJobData& data, int32 checkInState = 0) {
    InterfacePtr<IQZMProcessTask> task(CreateObject2<IQZMProcessTask>(boss, IID_IQZMPROCESSTASK));
    InterfacePtr<IQZMUploadProcess> setup(task.get(), IID_IQZMUPLOADPROCESS);
    InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
    ASSERT_TRUE(task && setup && idle);
    setup->SetJobData(data);
    setup->SetPanelID(-1);
    setup->SetCheckInState(checkInState);
    idle->InstallTask(1000);
    utils_->IncrementRunningThreadCount();
  }

  static CQZMCreateOrUpdateJobData Upload(const CQZJobTO& job, const PMString& file) {
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(file);
    return data;
  }

  // What the user was told: the alerts and the failures handed to the UI,
  // an envelope by its message.
  static std::vector<std::string> Told(const qztest::ProcessRun& run) {
    std::vector<std::string> told;
    for (const auto& alert : run.alerts) told.push_back(alert.message.GetUTF8String());
    const std::string handed = "HandleException ";
    for (const std::string& call : run.uiCalls) {
      if (call.rfind(handed, 0) != 0) continue;
      const PMString text(call.substr(handed.size()).c_str());
      const PMString message = CQZMXmlUtils::GetMessage(text);
      told.push_back((message.IsEmpty() ? text : message).GetUTF8String());
    }
    return told;
  }

  InterfacePtr<IQZJobsModel> model_;
  std::vector<UIDRef> layouts_;
};

// The file goes up and the server never takes it in, or takes it and its
// reply comes a byte at a time: either way the run's budget is spent while
// the upload waits. The process stops there with the one message that says
// so; the user's file is untouched, the job stays the user's and nothing is
// sent after it but one reading of the job, as a lost reply is read back. (The set-revision entry is no process of its own: it
// uploads at once on its caller's thread, within the caller's budget.)
// It takes about five seconds of real time: an upload leaves the main loop
// its first turn only at its eleventh look, each a poll interval of a
// stalled or crawling transfer, and the earlier requests of each process
// must be done by then, so the clock's jump lands in the upload of the file.
TEST_F(SingleJobUploadBudgetTest, EachProcessStopsOnceItsBudgetIsSpentAndKeepsTheUsersFile) {
  qzserver::Fault stalled;
  stalled.stallBodyAfter = 0;
  qzserver::Fault crawling;
  crawling.trickleMs = 200;
  const struct {
    const char* fault;
    qzserver::Fault value;
    bool serverTookTheFile;
  } faults[] = {{"the upload stalls", stalled, false}, {"the reply crawls", crawling, true}};
  // Each process, started as its creator starts it; answers the file the
  // user edited (or picked).
  const struct {
    const char* process;
    std::function<std::string(const std::string& id)> start;
  } processes[] = {
      {"create (an existing job's new file)",
       [this](const std::string& id) {
         const PMString picked = UserFile("picked-" + id + ".txt", "picked " + id);
         CQZMCreateOrUpdateJobData data = Upload(HeldJob(id), picked);
         data.SetCheckOutJob(kTrue);
         Start(kQZMCreateJobProcessBoss, data);
         return picked.GetUTF8String();
       }},
      {"update",
       [this](const std::string& id) {
         const PMString picked = UserFile("notes-" + id + ".txt", "picked " + id);
         Start(kQZMUpdateJobProcessBoss, Upload(HeldJob(id), picked));
         return picked.GetUTF8String();
       }},
      {"save version",
       [this](const std::string& id) {
         const CQZJobTO job = EditedStory(id);
         InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
         EXPECT_EQ(controller->SaveVersion(qztest::IDList({id.c_str()}), -1, kTrue), 1);
         return job.GetLocalFile().GetUTF8String();
       }},
      {"export to ICML",
       [this](const std::string& id) {
         const CQZJobTO job = PlacedStory(id);
         model_->ExportToICML(PMString(id.c_str()), -1);
         return job.GetLocalFile().GetUTF8String();
       }},
  };
  const std::string tooLong =
      HostStrings::Translate(PMString("0x1aad00kQZMProcessTookTooLongErrorKey")).GetUTF8String();
  int n = 0;
  for (const auto& f : faults) {
    for (const auto& p : processes) {
      SCOPED_TRACE(std::string(p.process) + ", " + f.fault);
      const std::string id = std::to_string(9100 + ++n);
      HostAlerts::Reset();
      qztest::TestUI() = qztest::TestUIState();
      server_->SetFault(kSetRevisionPath, f.value);
      server_->ClearRequests();
      const std::string file = p.start(id);
      ASSERT_FALSE(file.empty());
      const std::string before = qztest::ReadFile(file);
      ASSERT_FALSE(before.empty());

      // Every turn the main loop gets while a request waits, a whole budget
      // passes on the host's clock.
      const qztest::ProcessRun run = Pump([] { HostClock::Jump(kBudgetMs); });
      server_->ClearFaults();

      ASSERT_TRUE(run.ended) << "the process ended";
      EXPECT_EQ(run.To(kSetRevisionPath).size(), 1u) << "the file was not sent again";
      // After it, the job is at most read once: whether the server took the
      // file decides what the copy's record says.
      const std::vector<std::string> paths = run.Paths();
      const auto upload = std::find(paths.begin(), paths.end(), kSetRevisionPath);
      ASSERT_NE(upload, paths.end());
      const std::vector<std::string> after(upload + 1, paths.end());
      EXPECT_TRUE(after.empty() || after == std::vector<std::string>{kCanCheckInPath})
          << "nothing else was sent after it: " << ::testing::PrintToString(after);
      EXPECT_EQ(Told(run), std::vector<std::string>{tooLong}) << "one plain message";
      EXPECT_EQ(qztest::ReadFile(file), before) << "the user's file is untouched";
      ASSERT_TRUE(Store().Get(id));
      EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "the job is still the user's";
      if (!f.serverTookTheFile) {
        // The store answers a copy of the job: kept while its revision is read.
        const auto job = Store().Get(id);
        const auto* current = job->Current();
        EXPECT_TRUE(current == nullptr || current->bytes == "server bytes") << "the server's copy is as it was";
      }
      EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id.c_str())));
      EXPECT_EQ(RunningProcesses(), 0);
      if (!run.progress.empty()) {
        const std::string& last = run.progress.back();
        EXPECT_EQ(last.substr(last.rfind('|')), "|none") << "no upload is left listed";
      }
    }
  }
}

}  // namespace
}  // namespace single_job_upload_budget_test
