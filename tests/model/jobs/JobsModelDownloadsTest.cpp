// The jobs model's downloads against the stand-in server (on the calling
// thread, or handed to a download process) and its hand-over of a placed
// story to the ICML export process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobFileManager.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostLayout.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IHostSettings.h"
#include "ILink.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMExportICMLProcess.h"
#include "IQZMIntData.h"
#include "IQZMProcessData.h"
#include "IQZTransferData.h"
#include "IScriptLabel.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "QZUIDialogRsrcIDs.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "TransportRoutes.h"
#include "QZJobDownloads.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

using qztest::U8;

// What the stand-in processes were given and did.
struct ProcessLog {
  std::vector<std::string> jobIDs;
  // No test passes -99, so a value still at -99 was never handed over. That tells it apart from
  // -1, which a placement really passes as its panel.
  int32 mode = -99;
  int32 panelID = -99;
  UIDRef item;
  std::string exported;  // the ICML file an export run wrote
  int runs = 0;
} gProcess;

class TestProcessData : public CPMUnknown<IQZMProcessData> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddJob(const CQZJobTO& job) override { gProcess.jobIDs.push_back(U8(job.GetJobID())); }
  // Goes through AddJob, so the log looks the same whether the model hands its jobs over singly or
  // as a list.
  void AddJobs(const K2Vector<CQZJobTO>& jobs) override {
    for (const CQZJobTO& job : jobs) AddJob(job);
  }
  // Nothing here works through the jobs, as the download task below only counts its runs, so an
  // empty list is enough.
  K2Vector<CQZJobTO> GetJobs() const override { return {}; }
  void SetDownloadMode(int32 mode) override { gProcess.mode = mode; }
  int32 GetDownloadMode() const override { return gProcess.mode; }
};

class TestPanelData : public CPMUnknown<IQZMIntData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Set(int32 value) override { gProcess.panelID = value; }
  int32 Get() const override { return gProcess.panelID; }
};

class TestExportProcess : public CPMUnknown<IQZMExportICMLProcess> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 CanAbortUpload(const PMString&) override { return kFalse; }
  // The job is kept twice: in fJob for the export task, which calls ExportToICML on it, and by ID
  // in the log for the tests.
  void SetJob(const CQZJobTO& job) override {
    fJob = job;
    gProcess.jobIDs.push_back(U8(job.GetJobID()));
  }
  void SetItem(const UIDRef& item) override { gProcess.item = item; }
  void SetPanelID(int32 panelID) override { gProcess.panelID = panelID; }
  CQZJobTO fJob;
};

// The export process's run, as far as this model is concerned: it writes
// the story the model selected.
class TestExportTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  void RunThread(uint32) override {
    ++gProcess.runs;
    // The task and the process data are two interfaces of one boss, so the task finds its job by
    // querying itself. The static_cast relies on SetUp registering TestExportProcess under this
    // interface ID.
    InterfacePtr<IQZMExportICMLProcess> process(this, IID_IQZMPROCESSTASK);
    PMString path;
    if (process) static_cast<TestExportProcess*>(process.get())->fJob.ExportToICML(path);
    // If no process was found, the path stays empty and so does the logged name.
    gProcess.exported = U8(path);
  }
};

// Fetches nothing, so a file request seen after a background download could only have come from
// the model itself.
class TestDownloadTask : public CIdleTaskThread {
 public:
  using CIdleTaskThread::CIdleTaskThread;
  void RunThread(uint32) override { ++gProcess.runs; }
};

constexpr ClassID kPanelBoss{0x7F5114};
constexpr ImplementationID kTestPanelDataImpl{0x7F5115};
constexpr ImplementationID kTestProcessDataImpl{0x7F5110};
constexpr ImplementationID kTestExportProcessImpl{0x7F5111};
constexpr ImplementationID kTestExportTaskImpl{0x7F5112};
constexpr ImplementationID kTestDownloadTaskImpl{0x7F5113};
CREATE_PMINTERFACE(TestProcessData, kTestProcessDataImpl)
CREATE_PMINTERFACE(TestExportProcess, kTestExportProcessImpl)
CREATE_PMINTERFACE(TestExportTask, kTestExportTaskImpl)
CREATE_PMINTERFACE(TestDownloadTask, kTestDownloadTaskImpl)
CREATE_PMINTERFACE(TestPanelData, kTestPanelDataImpl)

class JobsModelDownloadsTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  // The base fixture is set up first, since the model and transfer data fetched at the end belong
  // to its session. Alerts, clock and process log are shared by all tests of the program and are
  // therefore put into a known state each time.
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    // Time now moves only when a test calls HostClock::Advance, so a started process does not run
    // until the test lets it.
    HostClock::UseVirtualClock();
    gProcess = ProcessLog();
    // Overrides, not a table: the real processes' tables would win over a table.
    downloadProcess_.emplace(kQZMDownloadProcessBoss,
                             std::vector<BossInterfaceEntry>{{IID_IIDLETASK, kTestDownloadTaskImpl},
                                                             {IID_IQZDOWNLOADPROCESS, kQZMIntDataImpl},
                                                             {IID_IQZMPROCESSDATA, kTestProcessDataImpl},
                                                             {IID_IQZMPROCESSPANELDATA, kTestPanelDataImpl}});
    exportProcess_.emplace(kQZMExportJobToICMLProcessBoss,
                           std::vector<BossInterfaceEntry>{{IID_IIDLETASK, kTestExportTaskImpl},
                                                           {IID_IQZMPROCESSTASK, kTestExportProcessImpl}});
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    transfers_ = WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
    ASSERT_TRUE(model_ && transfers_);
  }
  // The overrides go in the reverse order of their creation, before the base fixture is torn down,
  // so that later tests get the real processes again.
  void TearDown() override {
    exportProcess_.reset();
    downloadProcess_.reset();
    HostAlerts::Reset();
  }

  // Takes the records as the server's store has them now. After a change to the store, a test must
  // call this again or the model goes on with the old record.
  void Hold(std::initializer_list<const char*> ids) { model_->UpdateJobs(Records(ids)); }
  // The file's identifier is part of the path, so the test is for a prefix (rfind at position 0)
  // and the whole path is returned, which shows which file was asked for.
  std::vector<std::string> FileRequests() const {
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests())
      if (request.path.rfind(qzserver::kFileStreamPath, 0) == 0) paths.push_back(request.path);
    return paths;
  }
  int32 RunningProcesses() { return utils_->GetRunningThreadCount(); }

  // Optional, because an override takes effect when constructed and ends when destroyed, and both
  // have to happen at chosen points in SetUp and TearDown.
  std::optional<ComponentRegistry::ScopedBossOverride> downloadProcess_;
  std::optional<ComponentRegistry::ScopedBossOverride> exportProcess_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZTransferData> transfers_;
};

TEST_F(JobsModelDownloadsTest, ForegroundFetchesOnlyWhatIsMissingAndUnregistersItsTransfers) {
  Seed("D1", "", "one.jpg", "first bytes");
  Seed("D2", "", "two.jpg", "second bytes");
  // An empty file name makes a job without a file.
  Seed("NOFILE", "", "");
  Hold({"D1", "D2", "NOFILE"});
  const std::string d2 = U8(Record("D2").GetLocalFile());
  // D2 is downloaded directly beforehand, with its folder created first, so that the model finds a
  // current local copy and has a reason to leave it out.
  fs::create_directories(fs::path(d2).parent_path());
  CJobFileManager::Download(Record("D2"), -1, kFalse);
  ASSERT_EQ(ReadFile(d2), "second bytes");
  // Forgets the request of the preparing download; only what the model fetches is counted below.
  server_->ClearRequests();

  model_->DownloadForeground(IDList({"D1", "D2", "NOFILE"}), 7);

  const std::string d1 = U8(Record("D1").GetLocalFile());
  EXPECT_EQ(ReadFile(d1), "first bytes");
  EXPECT_EQ(FileRequests(), std::vector<std::string>{std::string(qzserver::kFileStreamPath) +
                                                     U8(Record("D1").GetFileIdentifier())})
      << "D2 is current and NOFILE has nothing to fetch";
  // A negative answer means that no transfer is registered for the job.
  EXPECT_LT(transfers_->IsJobDownloading("D1"), 0);
}

TEST_F(JobsModelDownloadsTest, ALayoutFetchesThePlacedFilesItNeedsUnlessAllAreAskedFor) {
  SeedIn("S2", "L", "", "layout.indd");
  SeedIn("S2", "WEB", "", "web.jpg");
  SeedIn("S2", "LOC", "", "local.jpg");
  SeedIn("S9", "NR", "", "noright.jpg");  // the user may not open it read-only in its status
  Hold({"L"});
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc("layout.indd");
  IDataBase* db = layout.GetDataBase();
  // This tag is what ties the document to the job "L". The last part of the test shows that a
  // target without one fetches nothing.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag(QZLabelKeys::kJobID, "L");
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout);
  // The three links differ in what decides a fetch: WEB has a weblink address, LOC a file address,
  // and NR a weblink address but a status in which the user may not open it.
  for (const auto& [id, uri] : {std::pair<const char*, const char*>{"WEB", "weblink://1/WEB/web.jpg"},
                                {"LOC", "file:///tmp/local.jpg"},
                                {"NR", "weblink://1/NR/noright.jpg"}}) {
    const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(uri), db->NewUID(kPageItemBoss)));
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(link))->SetTag(QZLabelKeys::kJobID, id);
  }
  K2Vector<CQZJobTO> placed;
  for (const char* id : {"WEB", "LOC", "NR"}) placed.push_back(Record(id));
  InterfacePtr<IDisplaySetting> display(WorkspaceData<IDisplaySetting>(IID_IDISPLAYSETTING));
  ASSERT_TRUE(display);

  // The first case is the only one that spares WEB: the layout is newer, the display is not at
  // high quality and not everything was asked for. Changing any one of these three, as each later
  // case does, fetches WEB too. LOC is fetched in all four cases and NR in none.
  struct Case {
    const char* name;
    bool16 all;
    bool highQuality;
    int64 layoutAgeMs;  // the layout's file against the placed files'
    std::vector<std::string> fetched;
  } cases[] = {
      {"newer layout, low quality", kFalse, false, 1000, {"LOC"}},
      {"newer layout, high quality", kFalse, true, 1000, {"WEB", "LOC"}},
      {"all asked for", kTrue, false, 1000, {"WEB", "LOC"}},
      {"older layout", kFalse, false, -1000, {"WEB", "LOC"}},
  };
  for (const Case& c : cases) {
    // The age is set on the last revision in the server's store: 1000 puts the layout one second
    // after the placed files, -1000 one second before them. Hold then has to bring the changed
    // time into the model.
    Store().Update("L", [&](qzserver::StoredJob& job) { job.revisions.back().modifiedMs = kServerFileTimeMs + c.layoutAgeMs; });
    Hold({"L"});
    display->SetActiveDisplaySetID(c.highQuality ? IDisplaySetting::kHighQuality : IDisplaySetting::kTypical);
    // Local copies of the previous case are removed, so that a file which exists after the call
    // was fetched by that call.
    for (const CQZJobTO& job : placed) fs::remove(U8(job.GetLocalFile()));
    server_->ClearRequests();
    model_->DownloadLinkedJobs(placed, layout, c.all);
    std::vector<std::string> fetched;
    // Collected in the order of the placed list, which is why the expected lists name WEB before
    // LOC.
    for (const CQZJobTO& job : placed)
      if (fs::exists(U8(job.GetLocalFile()))) fetched.push_back(U8(job.GetJobID()));
    EXPECT_EQ(fetched, c.fetched) << c.name;
    // The files on disk would not show a file fetched twice; the number of requests does.
    EXPECT_EQ(FileRequests().size(), c.fetched.size()) << c.name;
    for (const CQZJobTO& job : placed) EXPECT_LT(transfers_->IsJobDownloading(job.GetJobID()), 0) << c.name;
  }

  // A document of no job fetches nothing.
  for (const CQZJobTO& job : placed) fs::remove(U8(job.GetLocalFile()));
  server_->ClearRequests();
  // A new page item carries no job tag. Even with everything asked for, it leads to no layout job
  // and so to no request.
  model_->DownloadLinkedJobs(placed, UIDRef(db, db->NewUID(kPageItemBoss)), kTrue);
  EXPECT_TRUE(FileRequests().empty());
  documents->CloseDoc(layout);
}

TEST_F(JobsModelDownloadsTest, BackgroundHandsTheJobsModeAndPanelToOneProcess) {
  Seed("B1", "", "one.jpg");
  Seed("B2", "", "two.jpg");
  Hold({"B1", "B2"});
  // Modes 1 and 5 set the transfer status text; 2, 3 and 4 leave it as it was.
  struct Case {
    int32 mode;
    bool statusText;
  } cases[] = {{1, true}, {5, true}, {2, false}, {3, false}, {4, false}};
  for (const Case& c : cases) {
    gProcess = ProcessLog();
    // A marker no translation would produce, so that a mode which leaves the text alone can be
    // recognised.
    transfers_->SetTransferType(PMString("unchanged"));
    const int32 before = RunningProcesses();
    // The model does not hold "gone", so that ID is dropped and the other two keep their order.
    model_->DownloadBackground(IDList({"B1", "gone", "B2"}), 9, c.mode);
    EXPECT_EQ(gProcess.jobIDs, (std::vector<std::string>{"B1", "B2"})) << c.mode;
    EXPECT_EQ(gProcess.mode, c.mode);
    EXPECT_EQ(RunningProcesses(), before + 1);
    EXPECT_EQ(U8(transfers_->GetTransferType()),
              c.statusText ? U8(HostStrings::Translate("0x1a4f00kDownloadingStringKey")) : "unchanged")
        << c.mode;
  }
  EXPECT_TRUE(FileRequests().empty()) << "the process downloads, not the model";

  // A panel's model hands over its own panel, whatever the caller says.
  ComponentRegistry::RegisterBossTable(
      "JobsModelDownloadsPanel",
      {{kPanelBoss, "kPanelBoss", {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_IQZJOBSMODEL, kQZMJobsModelImpl}}}});
  InterfacePtr<IQZJobsModel> panelModel(static_cast<IQZJobsModel*>(CreateObject(kPanelBoss, IID_IQZJOBSMODEL)));
  // The widget ID of the control view on the same boss is the panel the model reports: 31 is
  // handed over although the caller says 9.
  InterfacePtr<IControlView>(panelModel.get(), IID_ICONTROLVIEW)->SetWidgetID(31);
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Record("B1"));
  // This model has a list of its own and knows nothing of what Hold gave the workspace's model.
  panelModel->UpdateJobs(jobs);
  gProcess = ProcessLog();
  panelModel->DownloadBackground(IDList({"B1"}), 9, 2);
  EXPECT_EQ(gProcess.panelID, 31);
  // The object is released before the table that describes its boss is taken away.
  panelModel.reset();
  ComponentRegistry::UnregisterOwner("JobsModelDownloadsPanel");
  // The model of no panel passes the caller's.
  gProcess = ProcessLog();
  model_->DownloadBackground(IDList({"B1"}), 9, 2);
  EXPECT_EQ(gProcess.panelID, 9);

  // Nothing to fetch: no process and no count.
  gProcess = ProcessLog();
  // With B1 now current on disk and "gone" unknown, no job is left to hand over.
  const std::string b1 = U8(Record("B1").GetLocalFile());
  fs::create_directories(fs::path(b1).parent_path());
  CJobFileManager::Download(Record("B1"), -1, kFalse);
  const int32 before = RunningProcesses();
  model_->DownloadBackground(IDList({"B1", "gone"}), 9, 2);
  EXPECT_TRUE(gProcess.jobIDs.empty());
  EXPECT_EQ(RunningProcesses(), before);
}

TEST_F(JobsModelDownloadsTest, APlacementFetchesPlacedAssetsOnlyWithFullUI) {
  SeedIn("S2", "IMG", "", "photo.jpg");
  Hold({"IMG"});
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc("layout.indd");
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag(QZLabelKeys::kJobID, "L");
  // Only full UI leads to mode 1; minimal UI and no flags at all both lead to mode 2.
  for (const auto& [uiFlags, mode] : {std::pair<int32, int32>{K2::kFullUI, 1}, {K2::kMinimalUI, 2}, {0, 2}}) {
    gProcess = ProcessLog();
    // Place takes its lists as variables, so they are made anew for each run and nothing carries
    // over between the flags.
    K2Vector<PMString> ids = IDList({"IMG"});
    UIDList frames(layout.GetDataBase());
    model_->Place(ids, frames, uiFlags, kFalse, kFalse);
    EXPECT_EQ(gProcess.jobIDs, std::vector<std::string>{"IMG"}) << uiFlags;
    EXPECT_EQ(gProcess.mode, mode) << uiFlags;
    EXPECT_EQ(gProcess.panelID, -1) << "a placement names no panel";
  }
  documents->CloseDoc(layout);
}

TEST_F(JobsModelDownloadsTest, ScriptExportAnswersWhyItCannotStart) {
  SeedIn("S1", "IMG", "", "photo.jpg");
  SeedIn("S1", "ICM", "", "story.icml");
  SeedIn("S1", "CAP", "", "STORY.ICML");
  SeedIn("S1", "HELD", "2", "held.txt");
  Hold({"IMG", "ICM", "CAP", "HELD"});
  // The codes show the order of the checks. HELD is held by user 2, IMG has the wrong type and ICM
  // is already ICML. CAP passes the type check because its extension is compared by case, and
  // fails only later with the general code 1, which an unknown ID gets as well.
  struct Case {
    const char* id;
    ErrorCode code;
  } cases[] = {{"unknown", 1},       {"HELD", QZJobDownloads::kQZMJobCannotBeCheckedOutError},
               {"IMG", QZJobDownloads::kQZMJobNotExportableError},
               {"ICM", QZJobDownloads::kQZMJobNotExportableError}, {"CAP", 1}};  // not placed in the front document
  for (const Case& c : cases) EXPECT_EQ(model_->ProcessScriptExportToICML(c.id), c.code) << c.id;
  EXPECT_TRUE(gProcess.jobIDs.empty());
  EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "scripts get codes, not alerts";
}

TEST_F(JobsModelDownloadsTest, TheUserIsToldWhoHoldsAStoryThatCannotBeExported) {
  SeedIn("S1", "HELD", "2", "held.txt");
  Hold({"HELD"});
  // The translation contains both placeholders, so the message checked below proves that the job's
  // name and the holder's name were each filled in.
  HostStrings::AddTranslation("0x1a4f00kQZMCannotUpdateMessageKey", "%jobname% is held by %username%.");
  model_->ExportToICML(PMString("HELD"), 5);
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].title), "0x1a4f00kQZMExportToICMLMsgTitleKey");
  EXPECT_EQ(U8(alerts[0].message), "Job HELD is held by User 2.");
  EXPECT_EQ(alerts[0].dialogID, kQZUIMessageDialogRsrcID);
  EXPECT_TRUE(gProcess.jobIDs.empty());
}

TEST_F(JobsModelDownloadsTest, ThePlacedStoryIsSelectedAndExportedASecondAfterTheStart) {
  SeedIn("S1", "S", "", "story.txt");
  Hold({"S"});
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc("layout.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UIDRef page(layout.GetDataBase(), pages->InsertPage(0, 600, 800));
  HostLayout::CreateFrame(page, PMRect(0, 0, 10, 10));  // an unrelated frame first
  UID frame, link;
  // The text holds "&", "<" and ">", which would break the exported XML if they were written
  // unescaped.
  HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), PMString("Tom & Jerry <live>"), URI("file:///tmp/story.txt"),
                         &frame, &link);
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout.GetDataBase(), link));
  // The tag sits on the link, not on the frame. The export must go from the job to its link and
  // from there to the frame, which is the item expected below.
  label->SetTag(QZLabelKeys::kJobID, "S");
  const fs::path local(U8(Record("S").GetLocalFile()));
  fs::create_directories(local.parent_path());
  const int32 before = RunningProcesses();

  EXPECT_EQ(model_->ProcessScriptExportToICML("S"), 0);
  EXPECT_EQ(gProcess.jobIDs, std::vector<std::string>{"S"});
  EXPECT_EQ(gProcess.item, UIDRef(layout.GetDataBase(), frame));
  EXPECT_EQ(gProcess.panelID, -1);
  EXPECT_EQ(RunningProcesses(), before + 1);
  // 999 ms is one short of the delay and must start nothing; the single millisecond after it makes
  // 1000 and starts the run.
  HostClock::Advance(999);
  EXPECT_EQ(gProcess.runs, 0);
  HostClock::Advance(1);
  ASSERT_EQ(gProcess.runs, 1);

  // The export lands beside the job's local file under the same name, story.txt becoming
  // story.icml.
  const fs::path icml = fs::path(local).replace_extension(".icml");
  EXPECT_EQ(gProcess.exported, icml.string());
  // The shell's status is 0 only if xmllint is installed and finds the file well-formed. The
  // quotes keep a path with spaces together.
  EXPECT_EQ(std::system(("xmllint --noout '" + icml.string() + "' 2>/dev/null").c_str()), 0);
  EXPECT_NE(ReadFile(icml).find("Tom &amp; Jerry &lt;live&gt;"), std::string::npos) << ReadFile(icml);

  // From the frame, for a panel: the model of no panel passes the caller's.
  gProcess = ProcessLog();
  // This overload starts from the frame and has to find the job the other way round, through the
  // tagged link of the story placed in it.
  model_->ExportToICML(UIDRef(layout.GetDataBase(), frame), 5);
  EXPECT_EQ(gProcess.jobIDs, std::vector<std::string>{"S"});
  EXPECT_EQ(gProcess.panelID, 5);
  documents->CloseDoc(layout);
}

}  // namespace
}  // namespace qztest
