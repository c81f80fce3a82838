// The download process, started as the jobs model starts it and run as the
// host runs it against the stand-in server: the check-out of a selection,
// the files in the job folders, the running check-out list and the transfer
// entries afterwards, what the user is told when a download fails, and the
// other download modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobFileManager.h"
#include "CheckOutRoutes.h"
#include "JobStateRoutes.h"
#include "ComponentModel.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostLayout.h"
#include "HostSession.h"
#include "MainLoop.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZMIntData.h"
#include "IQZMProcessData.h"
#include "IQZQuzaraPreference.h"
#include "IQZTransferData.h"
#include "ISubject.h"
#include "JobStateRoutes.h"
#include "ProcessHarness.h"
#include "QZMNotificationIDs.h"
#include "QZMProcessIDs.h"
#include "QZTransportSettings.h"
#include "TestSupport.h"
#include "TlsTestServer.h"
#include "TransportRoutes.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

constexpr int64 kServerTimeMs = 1767225600000LL;
const char kTokenPath[] = "/home/login/token.xml";

// Hears the document-downloaded notification on the workspace.
class DownloadedRecorder : public CObserver {
 public:
  DownloadedRecorder() : subject_(WorkspaceData<ISubject>(IID_ISUBJECT)) {
    if (subject_) subject_->AttachObserver(this, PMIID(kQZMDocumentDownloadedMsg));
  }
  ~DownloadedRecorder() override {
    if (subject_) subject_->DetachObserver(this, PMIID(kQZMDocumentDownloadedMsg));
  }
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol == PMIID(kQZMDocumentDownloadedMsg) && changedBy)
      heard.push_back(static_cast<CQZJobTO*>(changedBy)->GetJobID().GetUTF8String());
  }
  std::vector<std::string> heard;

 private:
  InterfacePtr<ISubject> subject_;
};

class DownloadProcessTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    transfers_ = WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
    ASSERT_TRUE(model_ && transfers_);
  }
  void TearDown() override {
    HostSession::SetApplicationName("indesign");
    if (InterfacePtr<IQZQuzaraPreference> preferences = WorkspaceData<IQZQuzaraPreference>())
      preferences->SetTransferStallSeconds(0);
    QZTransport::SetLowSpeedLimit(0, 0);  // the defaults
    QZTransport::SetStallBudgetMs(0);     // the default
    QZTransport::SetProcessBudgetMs(0);   // the default
    QZTransport::SetDownloadPollsPerTurn(0);
    QZTransport::SetMaxDownloadBytes(0);
    QZTransport::SetUnknownSizeDownloadBytes(0);
    QZTransport::SetFreeSpaceReserveBytes(0);
    ProcessTest::TearDown();
  }

  // A job on the server with one revision of its file, in a status that
  // lets the user check it out; `holder` "" for nobody.
  void Seed(const std::string& id, const std::string& fileName, const std::string& bytes,
            const std::string& holder = "") {
    qzserver::StoredJob job;
    job.id = id;
    job.statusID = "S1";
    job.name = "Job " + id;
    job.checkedOutByID = holder;
    job.checkedOutByName = holder.empty() ? "" : "User " + holder;
    Store().Put(job);
    Store().AddRevision(id, fileName, bytes, kServerTimeMs);
  }

  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }

  static K2Vector<PMString> Ids(std::initializer_list<const char*> ids) {
    K2Vector<PMString> list;
    for (const char* id : ids) list.push_back(PMString(id));
    return list;
  }

  // Starts a download process in `mode` with the jobs, as a creator does.
  void Start(const K2Vector<CQZJobTO>& jobs, int32 mode) {
    InterfacePtr<IPMUnknown> process(CreateObject(kQZMDownloadProcessBoss, IID_IQZDOWNLOADPROCESS));
    InterfacePtr<IIdleTask> task(process.get(), IID_IIDLETASK);
    InterfacePtr<IQZMProcessData> data(process.get(), IID_IQZMPROCESSDATA);
    ASSERT_TRUE(task && data);
    for (const CQZJobTO& job : jobs) data->AddJob(job);
    data->SetDownloadMode(mode);
    task->InstallTask(0);
    utils_->IncrementRunningThreadCount();
  }

  size_t Count(const ProcessRun& run, const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& path : run.Paths()) n += path.compare(0, prefix.size(), prefix) == 0;
    return n;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZTransferData> transfers_;
  DownloadedRecorder downloaded_;
};

// The stand-in served over HTTPS, as the real server is. The one-time login
// token is asked at the server's secure address, which a plain-HTTP stand-in
// never hears; here the request reaches the stand-in and is recorded, so a
// test can tell whether it was made.
class SecureDownloadProcessTest : public DownloadProcessTest {
 protected:
  SecureDownloadProcessTest() {
    qzserver::WriteSelfSignedCertificate(certificate_, key_);
    serverOptions_.tlsCertificatePath = certificate_;
    serverOptions_.tlsKeyPath = key_;
  }
  void SetUp() override {
    DownloadProcessTest::SetUp();
    ASSERT_EQ(server_->BaseURL().rfind("https://", 0), 0u);
  }

  TempDir certificates_;
  const std::string certificate_ = (certificates_ / "server.pem").string();
  const std::string key_ = (certificates_ / "server-key.pem").string();
  // The client trusts the stand-in's certificate as it trusts the server's.
  ScopedEnv trust_{"QZ_CA_BUNDLE", certificate_};
};

// The road: one process for the selection, one check-out request, one
// download per job into its folder, non-layout jobs off the running list,
// only the process's own transfer entries gone, the jobs announced.
TEST_F(SecureDownloadProcessTest, ACheckOutDownloadsIntoTheJobFoldersAndAnnouncesTheJobs) {
  Seed("5001", "one.txt", "first story");
  Seed("5002", "two.txt", "second story");
  Seed("5003", "cover.indd", "layout bytes");
  // Another process's download entry.
  Seed("5009", "other.txt", "other");
  ASSERT_TRUE(transfers_->AddDownload(Record("5009")));

  EXPECT_EQ(model_->Checkout(Ids({"5001", "5002", "5003"}), 0), 3);
  EXPECT_EQ(RunningProcesses(), 1);
  EXPECT_TRUE(utils_->IsCheckoutInProcess(PMString("5001")));
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(RunningProcesses(), 0);

  EXPECT_EQ(run.To(qzserver::kCheckOutPairsPath).size(), 1u);
  EXPECT_EQ(Count(run, qzserver::kFileStreamPath), 3u);
  EXPECT_EQ(run.To(kTokenPath).size(), 0u) << "no Vornith job, no token";
  for (const char* id : {"5001", "5002", "5003"}) EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << id;
  EXPECT_EQ(ReadFile(U8(Record("5001").GetLocalFile())), "first story");
  EXPECT_EQ(ReadFile(U8(Record("5003").GetLocalFile())), "layout bytes");

  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString("5001")));
  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString("5002")));
  // A layout leaves the list when its document opens.
  EXPECT_TRUE(utils_->IsCheckoutInProcess(PMString("5003")));
  EXPECT_GE(transfers_->IsJobDownloading(PMString("5009")), 0);
  EXPECT_LT(transfers_->IsJobDownloading(PMString("5001")), 0);

  std::vector<std::string> heard = downloaded_.heard;
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"5001", "5002", "5003"}));
  EXPECT_TRUE(run.alerts.empty());
}

// The one-time login token opens the authoring tool's jobs in the browser:
// it is asked for once for a check-out that got such a job, and never for one
// without (nor for one the server did not hand out). A token that cannot be
// had still leaves every job announced.
TEST_F(SecureDownloadProcessTest, TheLoginTokenIsAskedOnlyForACheckOutWithAnAuthoringToolJob) {
  InterfacePtr<IQZConfigurationData> configuration(WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  CQZDNATO tool;
  tool.SetDNA_ID("TOOL-P");
  tool.SetPrimaryType(2);
  tool.SetSubType(-1);
  CQZDNATO plain;
  plain.SetDNA_ID("PLAIN-P");
  configuration->SetDNAList(K2Vector<CQZDNATO>{tool, plain});
  const struct {
    const char* what;
    const char* toolJobHolder;  // nullptr: no such job in the check-out
    bool tokenRefused;
    size_t tokens;
  } cases[] = {
      {"plain jobs only", nullptr, false, 0},
      {"an authoring-tool job among them", "", false, 1},
      {"an authoring-tool job someone else holds", "7", false, 0},
      {"an authoring-tool job, the token refused", "", true, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    const std::string plainID = "540" + std::to_string(n);
    const std::string toolID = "541" + std::to_string(n);
    Seed(plainID, "plain.txt", "plain words");
    Store().Update(plainID, [](qzserver::StoredJob& job) { job.profileID = job.profileName = "PLAIN-P"; });
    K2Vector<CQZJobTO> jobs{Record(plainID)};
    if (c.toolJobHolder) {
      Seed(toolID, "tool.xml", "tool page", c.toolJobHolder);
      Store().Update(toolID, [](qzserver::StoredJob& job) { job.profileID = job.profileName = "TOOL-P"; });
      jobs.push_back(Record(toolID));
      ASSERT_TRUE(jobs.back().IsVornithProfile());
    }
    if (c.tokenRefused) server_->SetFault(kTokenPath, qzserver::Fault{500, "<html>Internal error</html>", "text/html"});
    utils_->StoreToken(PMString());
    downloaded_.heard.clear();
    server_->ClearRequests();
    Start(jobs, IQZMProcessData::kCheckOutMode);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.To(kTokenPath).size(), c.tokens);
    const bool granted = c.tokens && !c.tokenRefused;
    EXPECT_EQ(U8(utils_->GetStoredToken()).rfind("tok-", 0) == 0, granted) << U8(utils_->GetStoredToken());
    EXPECT_EQ(Store().Get(plainID)->checkedOutByID, "1");
    std::vector<std::string> expected{plainID};
    if (c.tokens) expected.push_back(toolID);
    std::vector<std::string> heard = downloaded_.heard;
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, expected) << "the tool's job is announced, not downloaded";
  }
}

// A job created at once with its check-out asked for goes through the
// model's check-out: one download process checks it out, fetches its file
// into its folder and announces it.
TEST_F(DownloadProcessTest, AJobCreatedAtOnceWithItsCheckOutIsDownloadedAndAnnounced) {
  CQZJobTO job;
  job.SetJobName("Created");
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(UserFile("note.txt", "created words"));
  data.SetCheckOutJob(1);
  ASSERT_TRUE(model_->CreateNewJob(data, PMString()));
  const std::string id = U8(model_->GetJobTO().GetJobID());
  ASSERT_TRUE(Store().Get(id));
  EXPECT_EQ(RunningProcesses(), 1) << "the check-out went to a download process";
  EXPECT_TRUE(utils_->IsCheckoutInProcess(PMString(id)));

  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.To(qzserver::kCheckOutPairsPath).size(), 1u);
  EXPECT_EQ(Store().Get(id)->checkedOutByID, "1");
  EXPECT_EQ(ReadFile(U8(Record(id).GetLocalFile())), "created words");
  EXPECT_EQ(downloaded_.heard, std::vector<std::string>{id});
  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(id)));
  EXPECT_TRUE(run.alerts.empty());
  EXPECT_EQ(RunningProcesses(), 0);
}

// A job placed into a frame of the front layout is fetched by a download
// process (placed assets with the full UI, files otherwise): its file comes
// into its folder and the frame's link shows it.
TEST_F(DownloadProcessTest, APlacedJobIsFetchedByADownloadProcessAndItsFrameShowsTheFile) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  // The session's rights: the jobs' status lets them be placed.
  prefs_->SetSessionInfo(PMString(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>demo</userName><userID>1</userID>"
      "<statusRights><StatusRightsTO><statusTORef><name>S1</name><uniqueIdentifier>S1</uniqueIdentifier>"
      "</statusTORef><canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly></StatusRightsTO>"
      "</statusRights></SessionInfoTO></resultList></ServerResponse>"));
  Seed("5601", "layout.indd", "layout");
  const UIDRef layout = documents->NewDoc(PMString("layout.indd"));
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag(QZLabelKeys::kJobID, "5601");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  const UIDRef page(layout.GetDataBase(), pages->GetNthPageUID(0));
  pages.reset();
  const struct {
    const char* what;
    int32 uiFlags;
    const char* id;
  } cases[] = {{"full UI", K2::kFullUI, "5611"}, {"no UI", 0, "5612"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Seed(c.id, "photo.jpg", std::string("picture of ") + c.id);
    // A picture, no article: it may be placed.
    Store().Update(c.id, [](qzserver::StoredJob& job) { job.profileID = job.profileName = "Picture"; });
    model_->UpdateJobs(K2Vector<CQZJobTO>{Record(c.id)});
    const UIDRef frame(layout.GetDataBase(), HostLayout::CreateFrame(page, PMRect(0, 0, 100, 100)));
    K2Vector<PMString> ids = Ids({c.id});
    UIDList frames(frame);
    const ErrorCode placedResult = model_->Place(ids, frames, c.uiFlags, kFalse, kFalse);
    EXPECT_EQ(placedResult, kSuccess);
    EXPECT_EQ(RunningProcesses(), 1) << "the download went to a process";

    const ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    const std::string local = U8(Record(c.id).GetLocalFile());
    EXPECT_EQ(ReadFile(local), std::string("picture of ") + c.id);
    EXPECT_TRUE(run.alerts.empty());
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout);
    const UIDList fed = links->GetLinksOfObject(frame.GetUID());
    ASSERT_EQ(fed.Length(), 1);
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(fed.GetRef(0));
    EXPECT_EQ(U8(link->GetResourcePath()), local) << "the frame shows the fetched file";
  }
  documents->CloseDoc(layout);
}

// Each job's work path is worked out (and its folder looked up on disk) a
// few times on each step of its check-out, not again before every download
// ahead of it: what a job announces as a download to come is looked up
// once, so a job among many needs hardly more look-ups than a job alone.
TEST_F(DownloadProcessTest, ACheckOutLooksUpEachJobsFolderAFewTimesWhateverTheJobsAhead) {
  const auto lookUps = [&](int jobs, int first) {
    K2Vector<PMString> ids;
    for (int i = 0; i < jobs; ++i) {
      const std::string id = std::to_string(first + i);
      Seed(id, "s" + id + ".txt", "story " + id);
      ids.push_back(PMString(id.c_str()));
    }
    const fs::path log = LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log";
    const size_t before = ReadLogLines(log).size();
    EXPECT_EQ(model_->Checkout(ids, 0), jobs);
    const ProcessRun run = Pump();
    EXPECT_TRUE(run.ended);
    for (const PMString& id : ids) EXPECT_TRUE(fs::exists(U8(Record(id.GetUTF8String()).GetLocalFile())));
    const std::vector<std::string> lines = ReadLogLines(log);
    return std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end(),
                         [](const std::string& line) { return line.find(" - GetWorkPath : ") != std::string::npos; });
  };
  const auto one = lookUps(1, 5301);
  const auto twelve = lookUps(12, 5311);
  EXPECT_GT(one, 0);
  // Among many, a job is also announced ahead of its download: a few
  // look-ups more, once.
  EXPECT_LE(twelve, 12 * (one + 3)) << "a job alone: " << one;
}

// What Checkout answers is what the process was handed.
TEST_F(DownloadProcessTest, CheckoutCountsTheJobsHandedToTheProcess) {
  Seed("5101", "c1.txt", "c1");
  Seed("5102", "c2.txt", "c2");
  Seed("5103", "c3.txt", "c3", "7");
  EXPECT_EQ(model_->Checkout(Ids({"5101", "5102", "5103", "5199"}), 0), 2);
  // The same jobs again before the first process ran: nothing new is handed over.
  EXPECT_EQ(model_->Checkout(Ids({"5101", "5102"}), 0), 0);
  EXPECT_EQ(RunningProcesses(), 1);
  // Nothing asked: nothing sent.
  EXPECT_EQ(model_->Checkout(K2Vector<PMString>(), 0), 0);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.To(qzserver::kCheckOutPairsPath).size(), 1u);
  EXPECT_EQ(Store().Get("5103")->checkedOutByID, "7");
}

// A layout handed to a check-out in the text editor, which cannot open it,
// is left out of the check-out and leaves the running list with the others
// (it is no longer busy).
TEST_F(DownloadProcessTest, ALayoutFilteredOutInTheTextEditorLeavesTheRunningList) {
  HostSession::SetApplicationName("incopy");
  Seed("5201", "story.txt", "words");
  Seed("5202", "cover.indd", "layout");
  for (const char* id : {"5201", "5202"}) utils_->AddJobToCheckoutProcess(PMString(id));
  Start({Record("5201"), Record("5202")}, IQZMProcessData::kCheckOutMode);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Store().Get("5202")->checkedOutByID, "");
  EXPECT_EQ(Store().Get("5201")->checkedOutByID, "1");
  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString("5202")));
  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString("5201")));
  EXPECT_FALSE(model_->IsJobBusy(PMString("5202")));
}

// A download that fails while the server answers: the user is told, the
// check-out is cancelled on the server and in the model, the job is not
// announced, the old local file is kept whole and the others go on.
TEST_F(DownloadProcessTest, AFailedDownloadIsReportedAndItsCheckOutCancelled) {
  InterfacePtr<IQZQuzaraPreference> preferences(WorkspaceData<IQZQuzaraPreference>());
  ASSERT_TRUE(preferences);
  preferences->SetTransferStallSeconds(1);
  // One stall uses up the budget, so the stalled file fails after one window
  // instead of after every attempt; what the failure does is the same. The
  // window is a second, the least libcurl measures, and a stall is noticed
  // somewhat after it. libcurl judges a stall by the speed over its last few
  // seconds, so at the default floor of a byte a second the stalled reply's
  // first bytes would read as movement for seconds more; every reply here
  // comes at once over loopback, so a higher floor keeps it to the window.
  QZTransport::SetStallBudgetMs(1500);
  QZTransport::SetLowSpeedLimit(1024, 1);
  struct Case {
    const char* name;
    qzserver::Fault fault;
  };
  std::vector<Case> cases;
  qzserver::Fault error;
  error.status = 500;
  cases.push_back({"server error", error});
  qzserver::Fault page;
  page.status = 502;
  page.contentType = "text/html";
  page.body = "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>";
  cases.push_back({"proxy's error page", page});
  // Every reply cut at half its length: the rest the next attempt asks for
  // is cut at half again, so the file never comes whole.
  qzserver::Fault cut;
  cut.truncateAtHalf = true;
  cases.push_back({"body cut short", cut});
  qzserver::Fault stall;
  stall.stallAfter = 3;
  cases.push_back({"stall", stall});
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(5001, "Storage unavailable.");
  cases.push_back({"server error code", refused});
  int n = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    downloaded_.heard.clear();
    const std::string bad = "60" + std::to_string(++n);
    const std::string good = "61" + std::to_string(n);
    // A layout, which a good download would keep on the running list.
    Seed(bad, "bad.indd", "new server words");
    Seed(good, "good.txt", "good words");
    const std::string local = U8(Record(bad).GetLocalFile());
    WriteFile(local, "old local words");
    CJobFileManager::SetTime(PMString(local), static_cast<uint64>(kServerTimeMs - 3600000));
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(bad, 1), c.fault);

    ASSERT_EQ(model_->Checkout(Ids({bad.c_str(), good.c_str()}), 0), 2);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.alerts.size(), 1u);
    EXPECT_EQ(U8(run.alerts[0].title), "0x1a4f00kQZMErrorOccurredDlgTitleKey");
    EXPECT_NE(U8(run.alerts[0].message).find("Job " + bad), std::string::npos) << U8(run.alerts[0].message);
    EXPECT_EQ(ReadFile(local), "old local words");
    for (const auto& entry : fs::directory_iterator(fs::path(local).parent_path()))
      EXPECT_EQ(entry.path().filename().string(), "bad.indd") << "no partial file is left";
    EXPECT_EQ(Store().Get(bad)->checkedOutByID, "") << "cancelled on the server";
    const CQZJobTO* held = model_->PeekJob(PMString(bad));
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->IsJobCheckedOut()) << "the model follows the server";
    EXPECT_EQ(downloaded_.heard, std::vector<std::string>{good});
    EXPECT_EQ(ReadFile(U8(Record(good).GetLocalFile())), "good words");
    EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(bad)));
  }
}

// A check-out whose every file stalls, or crawls in just above the stall
// floor, stops once its network work has used up the process's budget: one
// message names every job whose file did not come, their check-outs go back,
// none is announced, the old local files stay whole, and the files not
// reached are never waited for. No download's own stall window (30 seconds,
// real time) runs out here, and a crawling file never stalls at all: the
// budget is counted on the host's clock, which each turn of the main loop
// moves past it.
TEST_F(DownloadProcessTest, ACheckOutWhoseFilesStallOrCrawlStopsOnceItsBudgetIsSpent) {
  constexpr long kBudgetMs = 60000;
  QZTransport::SetProcessBudgetMs(kBudgetMs);
  // A turn every second look at the downloads, not every twentieth: a stalled
  // file's looks each wait out the poll interval.
  QZTransport::SetDownloadPollsPerTurn(2);
  struct Case {
    const char* name;
    qzserver::Fault fault;
    std::vector<std::string> ids;
    // The server refuses to take the check-outs back: the one message says
    // so in its words too.
    bool refuseGiveBack = false;
  };
  const std::string refusal = "The jobs are locked by an administrator.";
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(5002, refusal);
  qzserver::Fault stall;
  stall.stallAfter = 3;
  // A hundred bytes a second, well above the floor of one: every poll of
  // the download finds some new, so it never reads as stalled.
  qzserver::Fault crawl;
  crawl.trickleMs = 10;
  const Case cases[] = {
      {"every file stalls", stall, {"7001", "7002", "7003", "7004", "7005"}},
      {"every file crawls", crawl, {"7011", "7012", "7013", "7014", "7015"}},
      {"every file stalls, the give-back refused", stall, {"7021", "7022", "7023", "7024", "7025"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    server_->ClearRequests();
    const std::vector<std::string>& ids = c.ids;
    std::vector<std::string> locals;
    K2Vector<PMString> selection;
    for (const std::string& id : ids) {
      // A crawling file of this size would take a minute to come whole.
      Seed(id, "story" + id + ".txt", std::string(6000, 'w') + id);
      locals.push_back(U8(Record(id).GetLocalFile()));
      WriteFile(locals.back(), "old local words");
      CJobFileManager::SetTime(PMString(locals.back()), static_cast<uint64>(kServerTimeMs - 3600000));
      server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), c.fault);
      selection.push_back(PMString(id.c_str()));
    }
    if (c.refuseGiveBack) server_->SetFault(qzserver::kCancelCheckoutPath, refused);

    ASSERT_EQ(model_->Checkout(selection, 0), 5);
    // Each time the process leaves the main loop its turn, a budget's worth
    // of time has passed, so it must stop as soon as it is given its turns.
    // How many turns that takes depends on how soon the transfers answer,
    // which load decides; what a process that ignored its budget could not
    // do is stop before a download's own stall window (30 s) or a crawling
    // file's end (60 s), so the turns go on for well under both.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (RunningProcesses() > 0 && std::chrono::steady_clock::now() < until) {
      HostClock::Jump(kBudgetMs);
      HostMainLoop::RunOnce(20);
    }
    const bool stopped = RunningProcesses() == 0;
    EXPECT_TRUE(stopped) << "the check-out went on past its budget";
    if (!stopped) HostMainLoop::Reset();
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);

    ASSERT_EQ(run.alerts.size(), 1u) << "one message for the whole check-out";
    const std::string message = U8(run.alerts[0].message);
    EXPECT_EQ(message.find("0x1a4f00kQZMDownloadStalledMessageKey"), 0u) << message;
    for (const std::string& id : ids) EXPECT_NE(message.find("Job " + id), std::string::npos) << message;
    EXPECT_EQ(message.find(refusal) != std::string::npos, c.refuseGiveBack) << message;
    EXPECT_LE(Count(run, qzserver::kFileStreamPath), 5u)
        << "the one waited for and at most the four queued ahead of it";
    EXPECT_TRUE(downloaded_.heard.empty());
    for (size_t k = 0; k < ids.size(); ++k) {
      SCOPED_TRACE(ids[k]);
      EXPECT_EQ(Store().Get(ids[k])->checkedOutByID, c.refuseGiveBack ? "1" : "") << "given back on the server";
      EXPECT_EQ(ReadFile(locals[k]), "old local words");
      EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(ids[k])));
      EXPECT_LT(transfers_->IsJobDownloading(PMString(ids[k])), 0);
      for (const auto& entry : fs::directory_iterator(fs::path(locals[k]).parent_path()))
        EXPECT_EQ(entry.path().filename().string(), "story" + ids[k] + ".txt") << "no partial file is left";
    }
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// A check-out whose server holds its file back (it answers, then sends no
// byte) shows its line in the panels from the start, naming the file
// coming; the line moves on to the percentage once bytes come.
TEST_F(DownloadProcessTest, ACheckOutShowsItsLineBeforeTheServerSendsAByte) {
  QZTransport::SetProcessBudgetMs(60000);
  Seed("7031", "spread.txt", std::string(6000, 's'));
  const std::string filePath = qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor("7031", 1);
  qzserver::Fault held;
  held.stallAfter = 0;
  server_->SetFault(filePath, held);
  TestUI().panelLines.clear();
  ASSERT_EQ(model_->Checkout(Ids({"7031"}), 0), 1);
  const auto asked = [&] {
    for (const qzserver::RecordedRequest& request : server_->Requests())
      if (request.path == filePath) return true;
    return false;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!asked() && std::chrono::steady_clock::now() < until) HostMainLoop::RunOnce(20);
  ASSERT_TRUE(asked()) << "the file is asked for";
  const std::vector<std::string> whileHeld = TestUI().panelLines;
  // The held file is given up: the process's budget is spent.
  while (RunningProcesses() > 0 && std::chrono::steady_clock::now() < until) {
    HostClock::Jump(60000);
    HostMainLoop::RunOnce(20);
  }
  server_->ClearFaults();
  ASSERT_TRUE(Pump().ended);
  EXPECT_EQ(whileHeld, std::vector<std::string>{"0x1a4f00kDownloadingStringKey Job 7031 (0 of 1)"});

  // Unheld, the line goes from the start to the bytes that came.
  Seed("7032", "spread.txt", std::string(6000, 's'));
  TestUI().panelLines.clear();
  ASSERT_EQ(model_->Checkout(Ids({"7032"}), 0), 1);
  ASSERT_TRUE(Pump().ended);
  ASSERT_FALSE(TestUI().panelLines.empty());
  EXPECT_EQ(TestUI().panelLines.front(), "0x1a4f00kDownloadingStringKey Job 7032 (0 of 1)");
}

// Check-outs whose network work fits the budget run through, one after the
// other: each process has a budget of its own, and two thirds of it spent
// while its file crawls in leaves room for the rest.
// The file crawls in for real (a byte every 20 ms, about 1.7 s), so that the
// clock's jump lands in the middle of it: the download leaves the main loop a
// turn every second look at it here (every twentieth in the field), which on
// a loaded machine still comes long before the last byte.
TEST_F(DownloadProcessTest, CheckOutsWithinTheirBudgetsAreNeverStopped) {
  constexpr long kBudgetMs = 60000;
  QZTransport::SetProcessBudgetMs(kBudgetMs);
  QZTransport::SetDownloadPollsPerTurn(2);
  qzserver::Fault slow;
  slow.trickleMs = 20;
  const std::string words(80, 'w');
  for (const std::string id : {"7021", "7022"}) {
    SCOPED_TRACE(id);
    HostAlerts::Reset();
    downloaded_.heard.clear();
    Seed(id, "story" + id + ".txt", words + id);
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), slow);
    ASSERT_EQ(model_->Checkout(Ids({id.c_str()}), 0), 1);
    // Two thirds of the budget pass while the process first leaves the main
    // loop its turn, in the middle of its download.
    int turns = 0;
    while (RunningProcesses() > 0 && turns < 200) {
      if (turns == 1) HostClock::Jump(kBudgetMs * 2 / 3);
      HostMainLoop::RunOnce(0);
      ++turns;
    }
    EXPECT_GT(turns, 1) << "the file came before the process left the main loop a turn";
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.alerts.empty()) << (run.alerts.empty() ? "" : U8(run.alerts[0].message));
    EXPECT_EQ(downloaded_.heard, std::vector<std::string>{id});
    EXPECT_EQ(ReadFile(U8(Record(id).GetLocalFile())), words + id);
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "1");
  }
}

// A job whose ID is not a number could never be checked in again: it is not
// checked out at all (nothing is asked of the server for it), and the user is
// told which; the jobs beside it are checked out as usual.
TEST_F(DownloadProcessTest, AJobWhoseIDIsNotANumberIsNotCheckedOut) {
  Seed("5401", "a.txt", "numbered");
  Seed("J-5402", "b.txt", "lettered");
  // As a jobs panel hands them over: the records the list holds.
  Start({Record("5401"), Record("J-5402")}, IQZMProcessData::kCheckOutMode);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(RunningProcesses(), 0);
  EXPECT_EQ(Store().Get("5401")->checkedOutByID, "1");
  EXPECT_EQ(ReadFile(U8(Record("5401").GetLocalFile())), "numbered");
  EXPECT_EQ(Store().Get("J-5402")->checkedOutByID, "") << "never held, so never left unreturnable";
  for (const auto& request : run.To(qzserver::kCheckOutPairsPath))
    EXPECT_EQ(request.body.find("J-5402"), std::string::npos) << request.body;
  EXPECT_FALSE(fs::exists(U8(Record("J-5402").GetLocalFile())));
  EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString("J-5402")));
  ASSERT_EQ(run.alerts.size(), 1u);
  const std::string told = U8(run.alerts[0].message);
  EXPECT_EQ(told.rfind("0x1aad00kQZMJobIDNotNumericMsgKey", 0), 0u) << told;
  EXPECT_NE(told.find("Job J-5402"), std::string::npos) << told;
}

// A server that streams a job's file without end: the download stops soon
// after the size the job's record gives, nothing of it is kept, the check-out
// is given back, and the user reads why with the job's name.
TEST_F(DownloadProcessTest, AFileThatStreamsPastItsRecordsSizeIsStoppedAndTold) {
  Seed("5501", "endless.txt", "forty-four bytes of a story that never ends..");
  const CQZJobTO record = Record("5501");
  qzserver::Fault endless;
  endless.endless = true;
  server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor("5501", 1), endless);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(model_->Checkout(Ids({"5501"}), 0), 1);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  EXPECT_EQ(RunningProcesses(), 0);
  const fs::path folder = fs::path(U8(record.GetJobIDFolderPath()));
  if (fs::exists(folder)) {
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_TRUE(entry.path().extension() != ".txt" &&
                  entry.path().filename().string().find("qzdownload") == std::string::npos)
          << "kept: " << entry.path();
  }
  EXPECT_EQ(Store().Get("5501")->checkedOutByID, "") << "the check-out is given back";
  ASSERT_EQ(run.alerts.size(), 1u);
  const std::string told = U8(run.alerts[0].message);
  EXPECT_EQ(told.rfind("0x1aad00kQZMReplyTooLargeErrorKey\n\n0x1a4f00kQZMDownloadFailedCheckOutCancelledMessageKey", 0), 0u) << told;
  EXPECT_NE(told.find("Job 5501"), std::string::npos) << told;
}

// A check-out whose file the server refuses tells the person why in the
// server's own words, with the job, above the jobs' line: no such file (a
// 404 in its envelope, asked again once after the job's record is read
// anew), not allowed (a JSON 403, asked again once). A gateway's 403 page
// is not the server's word: only the jobs' line, never its page nor the
// plain "not allowed". Each check-out is given back.
TEST_F(DownloadProcessTest, ARefusedDownloadTellsTheServersOwnWords) {
  const char* const kCancelled = "0x1a4f00kQZMDownloadFailedCheckOutCancelledMessageKey";
  const char* const kRefused = "0x1a4f00kQZMDownloadRefusedMessageKey";
  qzserver::Fault gatewayPage;
  gatewayPage.status = 403;
  gatewayPage.contentType = "text/html";
  gatewayPage.body = "<html><head><title>403 Forbidden</title></head><body><h1>Forbidden</h1></body></html>";
  auto refusal = [](int status, const std::string& body) {
    qzserver::Fault fault;
    fault.status = status;
    fault.body = body;
    return fault;
  };
  struct Case {
    const char* name;
    qzserver::Fault file;
    const char* words;  // the server's, told with the job; nullptr: none
    size_t asked;       // the file's requests
  };
  const std::vector<Case> cases = {
      {"404 in the server's envelope", refusal(404, qzserver::ErrorEnvelopeXml(404, "File not found: rev 1")),
       "File not found: rev 1", 2},
      {"403 in JSON", refusal(403, "{\"success\":false,\"message\":\"The archive is closed to you\"}"),
       "The archive is closed to you", 2},
      {"a gateway's 403 page", gatewayPage, nullptr, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    downloaded_.heard.clear();
    const std::string id = "88" + std::to_string(++n);
    Seed(id, "story.txt", "the story's words");
    const std::string file = qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1);
    server_->ClearRequests();
    server_->SetFault(file, c.file);

    ASSERT_EQ(model_->Checkout(Ids({id.c_str()}), 0), 1);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    const auto requests = server_->Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [&](const qzserver::RecordedRequest& request) { return request.path == file; }),
              static_cast<std::ptrdiff_t>(c.asked));
    ASSERT_EQ(run.alerts.size(), 1u);
    const std::string told = U8(run.alerts[0].message);
    const std::string jobLine = std::string(kCancelled) + "Job " + id;
    if (c.words) {
      EXPECT_EQ(told, std::string(kRefused) + "Job " + id + ": " + c.words + "\n\n" + jobLine);
    } else {
      EXPECT_EQ(told, jobLine);
    }
    EXPECT_TRUE(downloaded_.heard.empty());
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "") << "the check-out is given back";
  }
}

// Two jobs checked out together, one of whose files the server refuses in
// its words: the reason names that job, whichever of the two it is, not the
// one the other download left in its place.
TEST_F(DownloadProcessTest, ARefusedDownloadAmongTwoNamesItsOwnJob) {
  const struct {
    const char* first;
    const char* second;
    const char* refused;
  } rounds[] = {{"891", "892", "891"}, {"893", "894", "894"}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.refused);
    HostAlerts::Reset();
    for (const char* id : {round.first, round.second}) Seed(id, "story.txt", "the story's words");
    const std::string file = qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(round.refused, 1);
    qzserver::Fault refusal;
    refusal.status = 404;
    refusal.body = qzserver::ErrorEnvelopeXml(404, "File not found: rev 1");
    server_->SetFault(file, refusal);
    ASSERT_EQ(model_->Checkout(Ids({round.first, round.second}), 0), 2);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.alerts.size(), 1u);
    const std::string told = U8(run.alerts[0].message);
    EXPECT_NE(told.find(std::string("0x1a4f00kQZMDownloadRefusedMessageKeyJob ") + round.refused +
                        ": File not found: rev 1"),
              std::string::npos)
        << told;
  }
}

// What a server can do wrong to a check-out's download, each bounded and
// told: a file whose record gives no usable size (0, none, one too large to
// be true) that streams without end stops at the bound for such files; a
// disk running full stops the download; a body cut at half its length is
// fetched again and comes whole; a reply that names another job's file is
// refused, nothing of that file lands in this job's folder, and the check-out
// is given back. Every stopped download leaves no file and gives its
// check-out back; the user is told which bound stopped it.
TEST_F(DownloadProcessTest, ServerFaultsOnACheckOutsDownloadAreBoundedAndTold) {
  // The bound for a file of no size, small here; the maximum, far above it,
  // as a net should that bound not hold. A stopped endless reply must have
  // stopped near the bound: past it by no more than what the connection's
  // buffers take in flight.
  constexpr long long kNoSizeBound = 32LL << 20;
  constexpr long long kInFlight = 48LL << 20;
  QZTransport::SetUnknownSizeDownloadBytes(kNoSizeBound);
  QZTransport::SetMaxDownloadBytes(1LL << 30);
  const std::string words = "the job's own words, forty-four bytes long..";
  const std::string size = "<size>" + std::to_string(words.size()) + "</size>";
  struct Case {
    const char* name;
    long long declaredSize;                                    // -1: the file's own
    std::vector<std::pair<std::string, std::string>> rewrites;  // of the check-out reply
    qzserver::Fault file;                                       // of the file's download
    bool diskFull;
    const char* told;  // the reason the user reads; nullptr: nothing is told
  };
  qzserver::Fault endless;
  endless.endless = true;
  qzserver::Fault cutOnce;
  cutOnce.truncateAtHalf = true;
  cutOnce.times = 1;
  const char* const kNoSize = "0x1aad00kQZMDownloadWithoutSizeTooLargeErrorKey";
  const std::vector<Case> cases = {
      {"size 0, endless", 0, {}, endless, false, kNoSize},
      {"no size, endless", -1, {{size, ""}}, endless, false, kNoSize},
      {"size too large to be true, endless", -1, {{size, "<size>18446744073709551617</size>"}}, endless, false, kNoSize},
      {"disk nearly full", -1, {}, qzserver::Fault(), true, "0x1aad00kQZMDownloadDiskFullErrorKey"},
      {"body cut at half once", -1, {}, cutOnce, false, nullptr},
      {"another job's file named", -1, {{"OTHER", ""}}, qzserver::Fault(), false, "0x1aad00kQZMCheckOutForeignFileMsgKey"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    downloaded_.heard.clear();
    const std::string id = "90" + std::to_string(++n);
    const std::string other = "91" + std::to_string(n);
    Seed(id, "story.txt", words);
    Seed(other, "other.txt", "another job's words");
    if (c.declaredSize >= 0) {
      Store().Update(id, [&](qzserver::StoredJob& job) { job.revisions.back().declaredSize = c.declaredSize; });
    }
    qzserver::Fault reply;
    reply.rewrites = c.rewrites;
    if (!reply.rewrites.empty() && reply.rewrites[0].first == "OTHER") {
      reply.rewrites = {{qzserver::JobStore::FileIDFor(id, 1), qzserver::JobStore::FileIDFor(other, 1)},
                        {"story.txt", "other.txt"}};
    }
    if (!reply.rewrites.empty()) server_->SetFault(qzserver::kCheckOutPairsPath, reply);
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), c.file);
    if (c.diskFull) QZTransport::SetFreeSpaceReserveBytes(1LL << 60);
    const CQZJobTO record = Record(id);

    const uint64_t sentBefore = server_->OverlongBytesSent();
    ASSERT_EQ(model_->Checkout(Ids({id.c_str()}), 0), 1);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    QZTransport::SetFreeSpaceReserveBytes(0);
    if (c.file.endless) {
      const long long sent = static_cast<long long>(server_->OverlongBytesSent() - sentBefore);
      EXPECT_GE(sent, kNoSizeBound) << "stopped before its bound";
      EXPECT_LT(sent, kNoSizeBound + kInFlight) << "not stopped at the bound for a file of no size";
    }
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(RunningProcesses(), 0);
    std::string told;
    for (const auto& alert : run.alerts) told += U8(alert.message) + "\n";
    const fs::path folder = fs::path(U8(record.GetJobIDFolderPath()));
    std::vector<std::string> kept;
    if (fs::exists(folder))
      for (const auto& entry : fs::directory_iterator(folder)) kept.push_back(entry.path().filename().string());
    for (const std::string& name : kept)
      EXPECT_NE(qztest::ReadFile(folder / name), "another job's words") << "another job's bytes in " << name;
    if (!c.told) {
      EXPECT_TRUE(run.alerts.empty()) << told;
      EXPECT_EQ(ReadFile(U8(record.GetLocalFile())), words) << "the file came whole";
      EXPECT_EQ(downloaded_.heard, std::vector<std::string>{id});
      EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "still checked out";
      continue;
    }
    EXPECT_NE(told.find(c.told), std::string::npos) << told;
    EXPECT_NE(told.find("Job " + id), std::string::npos) << told;
    EXPECT_TRUE(kept.empty()) << "kept: " << kept[0];
    EXPECT_TRUE(downloaded_.heard.empty());
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "") << "the check-out is given back";
    EXPECT_EQ(Store().Get(other)->checkedOutByID, "") << "the other job is nobody's";
  }
}

// A record the check-out reply hands back is held against the job asked for
// under its true ID, and refused only for a file that another job asked for:
// one naming, at a new revision, the file of another job of the same
// check-out is refused and given back while the other job comes; a job
// listed twice (its list's second entry beside it) is one job, and its own
// file is no other job's.
TEST_F(DownloadProcessTest, ACheckOutReplyIsMatchedToTheJobsAskedForByTrueID) {
  struct Case {
    const char* name;
    bool secondEntry;     // the first job is asked for again as "ID~0"
    bool namesOthersFile;  // the reply names the second job's file for the first
  };
  const std::vector<Case> cases = {
      {"another job's file at a new revision", false, true},
      {"a job listed twice", true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string first = "93" + std::to_string(++n);
    const std::string second = "94" + std::to_string(n);
    Seed(first, "first.txt", "the first job's words");
    Seed(second, "second.txt", "the second job's words");
    K2Vector<CQZJobTO> asked{Record(first), Record(second)};
    if (c.secondEntry) {
      CQZJobTO again = Record(first);
      again.SetJobID(PMString(first + "~0"));
      asked.push_back(again);
    }
    if (c.namesOthersFile) {
      // The server moved on to a new revision since the list was read; its
      // reply names the second job's file for it.
      Store().AddRevision(first, "first.txt", "newer words", kServerTimeMs + 1000);
      qzserver::Fault reply;
      reply.rewrites = {{qzserver::JobStore::FileIDFor(first, 2), qzserver::JobStore::FileIDFor(second, 1)}};
      server_->SetFault(qzserver::kCheckOutPairsPath, reply);
    }
    Start(asked, IQZMProcessData::kCheckOutMode);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    std::string told;
    for (const auto& alert : run.alerts) told += U8(alert.message) + "\n";
    EXPECT_EQ(ReadFile(U8(Record(second).GetLocalFile())), "the second job's words");
    EXPECT_EQ(Store().Get(second)->checkedOutByID, "1");
    if (c.namesOthersFile) {
      EXPECT_NE(told.find("0x1aad00kQZMCheckOutForeignFileMsgKey"), std::string::npos) << told;
      EXPECT_NE(told.find("Job " + first), std::string::npos) << told;
      EXPECT_EQ(Store().Get(first)->checkedOutByID, "") << "the refused check-out is given back";
      EXPECT_NE(ReadFile(U8(Record(first).GetLocalFile())), "the second job's words");
    } else {
      EXPECT_EQ(told.find("0x1aad00kQZMCheckOutForeignFileMsgKey"), std::string::npos) << told;
      EXPECT_EQ(Store().Get(first)->checkedOutByID, "1");
      EXPECT_EQ(ReadFile(U8(Record(first).GetLocalFile())), "the first job's words");
    }
  }
}

// A check-out's download that fails part way through its body: where the
// check-out could be given back the user hears it was cancelled; where the
// server went away with the file, or the give-back could not reach it, the
// user hears the job is still checked out to them with no file, and how to
// release it, and the server indeed still holds it.
TEST_F(DownloadProcessTest, ADownloadCutMidBodyTellsWhetherItsCheckOutWasGivenBack) {
  const std::string words(64 * 1024, 'w');
  const char* const kCancelled = "0x1a4f00kQZMDownloadFailedCheckOutCancelledMessageKey";
  const char* const kStillHeld = "0x1a4f00kQZMDownloadFailedStillCheckedOutMessageKey";
  const char* const kServerGone = "0x1a4f00kQZMDownloadServerGoneMessageKey";
  struct Case {
    const char* name;
    qzserver::Fault file;
    bool cancelUnreachable;  // the give-back's connection is dropped
    bool released;
  };
  qzserver::Fault cut;
  cut.truncateAtHalf = true;
  qzserver::Fault stopped;
  stopped.stallAfter = 1000;
  stopped.goAway = true;
  const std::vector<Case> cases = {
      {"cut mid-body every time, server stays", cut, false, true},
      {"cut mid-body, then the give-back unreachable", cut, true, false},
      {"server stopped mid-body", stopped, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    downloaded_.heard.clear();
    const std::string id = "92" + std::to_string(++n);
    Seed(id, "story.txt", words);
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), c.file);
    qzserver::Fault dropped;
    dropped.closeConnection = true;
    if (c.cancelUnreachable) server_->SetFault(qzserver::kCancelCheckoutPath, dropped);

    ASSERT_EQ(model_->Checkout(Ids({id.c_str()}), 0), 1);
    const ProcessRun run = Pump();
    server_->Stop();
    server_->ClearFaults();
    server_->Start();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(RunningProcesses(), 0);
    EXPECT_TRUE(downloaded_.heard.empty());
    std::string told;
    for (const auto& alert : run.alerts) told += U8(alert.message) + "\n";
    EXPECT_NE(told.find("Job " + id), std::string::npos) << told;
    if (c.released) {
      EXPECT_EQ(Store().Get(id)->checkedOutByID, "") << "the check-out is given back";
      EXPECT_NE(told.find(kCancelled), std::string::npos) << told;
      EXPECT_EQ(told.find(kStillHeld), std::string::npos) << told;
    } else {
      EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "the server still holds the job";
      EXPECT_EQ(told.find(kCancelled), std::string::npos) << told;
      EXPECT_TRUE(told.find(kStillHeld) != std::string::npos || told.find(kServerGone) != std::string::npos) << told;
      // Each part of the message is a paragraph of its own, apart from the
      // reason above it: a person reads two lines run together as one.
      for (const char* part : {kStillHeld, kServerGone}) {
        const size_t at = told.find(part);
        if (at != std::string::npos) {
          EXPECT_TRUE(at == 0 || (at >= 2 && told.compare(at - 2, 2, "\n\n") == 0)) << told;
        }
      }
    }
  }
}

// A failed download whose check-out cannot be given back either: the user
// hears it all in one message (the job held with no file, how to release it,
// and why the give-back failed in the server's words when it gave some),
// not a second alert of the give-back's own.
TEST_F(DownloadProcessTest, AFailedGiveBackAfterAFailedDownloadIsToldInTheDownloadsOneMessage) {
  const char* const kStillHeld = "0x1a4f00kQZMDownloadFailedStillCheckedOutMessageKey";
  const std::string refusal = "The job is locked by an administrator.";
  struct Case {
    const char* name;
    qzserver::Fault cancel;
    std::string because;  // what the message says of the give-back
  };
  qzserver::Fault dropped;
  dropped.closeConnection = true;
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(5002, refusal);
  const std::vector<Case> cases = {
      {"the give-back's connection is dropped", dropped, "0x1a4f00kQZMConnectionCutErrorKey"},
      {"the server refuses the give-back", refused, refusal},
  };
  qzserver::Fault failing;
  failing.status = 500;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    server_->ClearRequests();
    const std::string id = "93" + std::to_string(++n);
    Seed(id, "story.txt", "server words");
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), failing);
    server_->SetFault(qzserver::kCancelCheckoutPath, c.cancel);

    ASSERT_EQ(model_->Checkout(Ids({id.c_str()}), 0), 1);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(std::any_of(run.requests.begin(), run.requests.end(),
                            [](const auto& request) { return request.path == qzserver::kCancelCheckoutPath; }))
        << "the give-back was tried";
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "the server still holds the job";
    ASSERT_EQ(run.alerts.size(), 1u);
    const std::string told = U8(run.alerts[0].message);
    EXPECT_NE(told.find("Job " + id), std::string::npos) << told;
    EXPECT_NE(told.find(kStillHeld), std::string::npos) << told;
    EXPECT_NE(told.find(c.because), std::string::npos) << told;
  }
}

// Names the server gives become names inside the job's folder only.
// A name longer than a file system takes (255 bytes) is stored under a
// shortened one that keeps its extension.
TEST_F(DownloadProcessTest, ServerFileNamesStayInsideTheJobFolder) {
  const std::string longName = std::string(150, 'a') + std::string(80, 'e') + "\xc3\xa9" + std::string(40, 'z') + ".txt";
  const std::string names[] = {"../../escape.txt", "a/b.txt", "..\\up.txt", "..", longName};
  int n = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string id = "70" + std::to_string(++n);
    Seed(id, name, "contents");
    EXPECT_EQ(model_->Checkout(Ids({id.c_str()}), 0), 1);
    ASSERT_TRUE(Pump().ended);
    const fs::path folder = fs::path(U8(Record(id).GetJobIDFolderPath()));
    const fs::path local = fs::path(U8(Record(id).GetLocalFile()));
    EXPECT_EQ(local.parent_path(), folder.parent_path()) << local;
    EXPECT_EQ(ReadFile(local), "contents");
    EXPECT_FALSE(fs::exists(folder.parent_path().parent_path() / "escape.txt"));
    EXPECT_LE(local.filename().string().size(), 255u);
    if (name == longName) {
      EXPECT_EQ(local.extension().string(), ".txt");
    }
    // The file opened from there is known as the job's working file by the
    // name it was written under.
    EXPECT_EQ(U8(utils_->GetWorkingFileName(PMString(id.c_str()))), local.filename().string());
  }
}

// The other modes: files replaced whole, read-only copies beside them, files
// fetched to open; each announced as its mode announces.
TEST_F(DownloadProcessTest, TheOtherModesFetchTheirCopies) {
  Seed("5302", "file.txt", "fresh");
  const std::string local = U8(Record("5302").GetLocalFile());
  WriteFile(local, "stale");
  Start({Record("5302")}, IQZMProcessData::kFilesMode);
  ASSERT_TRUE(Pump().ended);
  EXPECT_EQ(ReadFile(local), "fresh");
  EXPECT_FALSE(fs::exists(fs::path(local).parent_path() / "file_downlaoding.txt"));

  Seed("5303", "Cover.indd", "layout");
  Start({Record("5303")}, IQZMProcessData::kReadOnlyMode);
  ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(ReadFile(fs::path(U8(Record("5303").GetJobIDFolderPath())) / "Cover_ReadOnly.indd"), "layout");

  Seed("5305", "open.txt", "to open");
  Start({Record("5305")}, IQZMProcessData::kOpenMode);
  run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(ReadFile(U8(Record("5305").GetLocalFile())), "to open");
  EXPECT_EQ(run.opened, std::vector<std::string>{"5305"});
  EXPECT_EQ(RunningProcesses(), 0);
}

// The other downloads a person starts (open, read-only, the files beside the
// working file) tell the server's refusal in its own words too.
TEST_F(DownloadProcessTest, TheOtherModesTellARefusalInTheServersWords) {
  struct Case {
    const char* name;
    int32 mode;
  };
  const Case cases[] = {
      {"open", IQZMProcessData::kOpenMode},
      {"read-only", IQZMProcessData::kReadOnlyMode},
      {"files", IQZMProcessData::kFilesMode},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "77" + std::to_string(++n);
    Seed(id, "story.txt", "the story's words");
    qzserver::Fault refused;
    refused.status = 404;
    refused.body = qzserver::ErrorEnvelopeXml(404, "File not found: rev 1 of " + id);
    server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(id, 1), refused);
    Start({Record(id)}, c.mode);
    const ProcessRun run = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    const std::string told = run.Told();
    EXPECT_NE(told.find("File not found: rev 1 of " + id), std::string::npos) << told;
    EXPECT_TRUE(run.opened.empty());
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// Placed jobs (mode 1) are fetched again over whatever file is here, and
// the model's record of each is read afresh for the relink.
TEST_F(DownloadProcessTest, PlacedJobsAreFetchedAgainOverTheLocalFile) {
  Seed("5501", "placed.jpg", "server picture");
  Seed("5502", "other.jpg", "second picture");
  const std::string local = U8(Record("5501").GetLocalFile());
  WriteFile(local, "newer local picture");
  CJobFileManager::SetTime(PMString(local), static_cast<uint64>(kServerTimeMs + 3600000));
  Start({Record("5501"), Record("5502")}, IQZMProcessData::kPlacedAssetsMode);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(ReadFile(local), "server picture") << "placed files follow the server";
  EXPECT_EQ(ReadFile(U8(Record("5502").GetLocalFile())), "second picture");
  EXPECT_EQ(Count(run, qzserver::kFileStreamPath), 2u);
  EXPECT_EQ(run.To(qzserver::kCheckOutPairsPath).size(), 0u) << "nothing is checked out";
  EXPECT_EQ(Store().Get("5501")->checkedOutByID, "");
  EXPECT_TRUE(run.alerts.empty());
  EXPECT_EQ(RunningProcesses(), 0);
}

// An earlier version (mode 4) lands in its own copy beside the working file,
// which stays as it is, and the job is listed as open as that version.
TEST_F(DownloadProcessTest, AnEarlierVersionLandsInItsOwnCopy) {
  Seed("5601", "Cover.indd", "version one");
  CQZJobTO version = Record("5601");
  version.SetVersionNumber("1");
  Store().AddRevision("5601", "Cover.indd", "version two", kServerTimeMs + 60000);
  const std::string local = U8(Record("5601").GetLocalFile());
  WriteFile(local, "working copy");
  Start({version}, IQZMProcessData::kPreviousVersionMode);
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  const fs::path folder(U8(Record("5601").GetJobIDFolderPath()));
  EXPECT_EQ(ReadFile(folder / "Cover_ReadOnly-v1.indd"), "version one");
  EXPECT_EQ(ReadFile(local), "working copy");
  EXPECT_FALSE(fs::exists(folder / "Cover_ReadOnly.indd")) << "no plain read-only copy";
  EXPECT_TRUE(utils_->IsOpenReadOnlyPrevVersion(PMString("5601")));
  EXPECT_FALSE(utils_->IsOpenReadOnly(PMString("5601")));
  EXPECT_TRUE(run.opened.empty()) << "versions are opened as versions, not as working files";
  utils_->ClearOpenReadOnlyJobs();
}

// With the server gone, no mode touches the working file; the user is told,
// nothing is announced as downloaded or opened, and the process ends. The
// jobs of the file modes are held: their working files are the user's work.
TEST_F(DownloadProcessTest, WithTheServerUnreachableTheWorkingFileStaysAndTheUserIsTold) {
  const struct {
    const char* id;
    int32 mode;
    const char* holder;
  } cases[] = {
      {"5701", IQZMProcessData::kCheckOutMode, ""},
      {"5702", IQZMProcessData::kFilesMode, "1"},
      {"5703", IQZMProcessData::kOpenMode, "1"},
  };
  std::vector<std::pair<std::string, CQZJobTO>> jobs;
  for (const auto& c : cases) {
    Seed(c.id, "held.txt", "server words", c.holder);
    const CQZJobTO job = Record(c.id);
    WriteFile(U8(job.GetLocalFile()), "my words");
    jobs.emplace_back(c.id, job);
  }
  server_->Stop();
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(cases[i].mode);
    HostAlerts::Reset();
    downloaded_.heard.clear();
    utils_->AddJobToCheckoutProcess(PMString(cases[i].id));
    Start({jobs[i].second}, cases[i].mode);
    const ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(RunningProcesses(), 0);
    EXPECT_FALSE(run.alerts.empty()) << "the user is told";
    EXPECT_EQ(ReadFile(U8(jobs[i].second.GetLocalFile())), "my words");
    for (const auto& entry : fs::directory_iterator(fs::path(U8(jobs[i].second.GetLocalFile())).parent_path()))
      EXPECT_EQ(entry.path().filename().string(), "held.txt") << "no partial file is left";
    EXPECT_TRUE(downloaded_.heard.empty());
    EXPECT_TRUE(run.opened.empty());
    utils_->RemoveFromCheckoutProcess(PMString(cases[i].id));
  }
}

// The server goes away in the middle of a check-out's downloads: the job
// whose file came is announced; the one being fetched when the server went
// and the one not reached yet are not, and the user is told.
TEST_F(DownloadProcessTest, TheServerGoneMidCheckOutAnnouncesOnlyTheJobsWhoseFilesCame) {
  InterfacePtr<IQZQuzaraPreference> preferences(WorkspaceData<IQZQuzaraPreference>());
  ASSERT_TRUE(preferences);
  preferences->SetTransferStallSeconds(1);
  Seed("5811", "first.txt", "first words");
  Seed("5812", "second.txt", "second words");
  Seed("5813", "third.txt", "third words");
  // The last job of the selection is fetched first. The server goes away as
  // the second file is asked for, whenever that is: the third file's reply is
  // on its way or done by then and finishes, the second and every request
  // after it find nobody. The first is held should it be asked for ahead.
  qzserver::Fault held;
  held.delayMs = 30000;
  qzserver::Fault goes;
  goes.goAway = true;
  const std::string secondPath = qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor("5812", 1);
  server_->SetFault(secondPath, goes);
  server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor("5811", 1), held);
  const std::string third = U8(Record("5813").GetLocalFile());

  ASSERT_EQ(model_->Checkout(Ids({"5811", "5812", "5813"}), 0), 3);
  const ProcessRun run = Pump();
  const std::vector<qzserver::RecordedRequest> requests = server_->Requests();
  server_->Stop();
  server_->ClearFaults();
  server_->Start();
  ASSERT_TRUE(std::any_of(requests.begin(), requests.end(),
                          [&](const qzserver::RecordedRequest& request) { return request.path == secondPath; }))
      << "the second file was never asked for";
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(downloaded_.heard, std::vector<std::string>{"5813"});
  // Told in plain words of every job whose file did not come: the one on
  // the way when the server went and the one never reached; never of the
  // one that came.
  std::string told;
  for (const auto& alert : run.alerts) told += U8(alert.message) + "\n";
  EXPECT_NE(told.find("Job 5812"), std::string::npos) << told;
  EXPECT_NE(told.find("Job 5811"), std::string::npos) << told;
  EXPECT_EQ(told.find("Job 5813"), std::string::npos) << told;
  EXPECT_EQ(told.find('<'), std::string::npos) << "no reply text reaches the user: " << told;
  EXPECT_EQ(ReadFile(third), "third words") << "what came stays";
  EXPECT_FALSE(fs::exists(U8(Record("5812").GetLocalFile())));
  EXPECT_FALSE(fs::exists(U8(Record("5811").GetLocalFile())));
  EXPECT_EQ(RunningProcesses(), 0);
}

// The server goes away part way through the check-out of several jobs: the
// job that came down is announced, the others keep the user's files as they
// were, with no partial file beside them, leave the running list, and the
// user is told which jobs did not come.
TEST_F(DownloadProcessTest, AServerThatGoesAwayPartWayThroughACheckOutLeavesEveryFileSound) {
  const char* const ids[] = {"5801", "5802", "5803"};
  for (const char* id : ids) {
    Seed(id, "story.txt", std::string("server words of ") + id);
    const std::string local = U8(Record(id).GetLocalFile());
    WriteFile(local, "my words");
    CJobFileManager::SetTime(PMString(local), static_cast<uint64>(kServerTimeMs - 3600000));
    // Downloaded as the server's revision (its record says so), edited.
    CJobFileManager::WriteCopyRevision(PMString(local), Record(id));
  }
  // The second file's reply begins, and the server goes away while it is on
  // the way: the reply is cut there and nothing after it is answered.
  qzserver::Fault hang;
  hang.stallAfter = 0;
  hang.goAway = true;
  const std::string secondFile = qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor("5802", 1);
  server_->SetFault(secondFile, hang);

  ASSERT_EQ(model_->Checkout(Ids({ids[0], ids[1], ids[2]}), 0), 3);
  const ProcessRun run = Pump();
  const std::vector<qzserver::RecordedRequest> requests = server_->Requests();
  server_->Stop();
  server_->ClearFaults();
  server_->Start();

  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(std::any_of(requests.begin(), requests.end(),
                          [&](const qzserver::RecordedRequest& request) { return request.path == secondFile; }))
      << "the second file was never asked for";
  EXPECT_EQ(RunningProcesses(), 0);
  std::string told;
  for (const auto& alert : run.alerts) told += U8(alert.message) + "\n";
  const std::vector<std::string>& came = downloaded_.heard;
  EXPECT_EQ(std::count(came.begin(), came.end(), "5802"), 0) << "the file on the way when the server went";
  EXPECT_NE(told.find("Job 5802"), std::string::npos) << "the user is told; " << told;
  EXPECT_EQ(run.alerts.size(), 1u) << "in one message: " << told;
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    const std::string local = U8(Record(id).GetLocalFile());
    if (std::count(came.begin(), came.end(), id)) {
      EXPECT_EQ(ReadFile(local), std::string("server words of ") + id);
      EXPECT_EQ(told.find(std::string("Job ") + id), std::string::npos) << told;
    } else {
      EXPECT_EQ(ReadFile(local), "my words");
      for (const auto& entry : fs::directory_iterator(fs::path(local).parent_path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "story.txt" || name == ".story.txt.qzrevision") << "no partial file is left: " << name;
      }
    }
    EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(id)));
  }
}

// A mode 2 job without a file gives no file and keeps the one there.
TEST_F(DownloadProcessTest, ReplacingAFileWithNothingKeepsTheFile) {
  Seed("5401", "kept.txt", "server");
  CQZJobTO job = Record("5401");
  const std::string local = U8(job.GetLocalFile());
  WriteFile(local, "mine");
  Store().Update("5401", [](qzserver::StoredJob& stored) { stored.deleted = true; });
  Start({Record("5401")}, IQZMProcessData::kFilesMode);
  ASSERT_TRUE(Pump().ended);
  EXPECT_EQ(ReadFile(local), "mine");
}

}  // namespace
}  // namespace qztest

namespace qztest {
namespace {

// Placed files downloaded again: one the server fails to send keeps the file
// the layout links to; one that arrives replaces its old copy.
TEST_F(DownloadProcessTest, APlacedFileThatFailsToComeKeepsTheCopyTheLayoutLinks) {
  Seed("5701", "photo.jpg", "new photo");
  Seed("5702", "logo.jpg", "new logo");
  const std::string photo = U8(Record("5701").GetLocalFile());
  const std::string logo = U8(Record("5702").GetLocalFile());
  WriteFile(photo, "old photo");
  WriteFile(logo, "old logo");
  qzserver::Fault refused;
  refused.status = 500;
  refused.body = "<html><body>Internal error</body></html>";
  refused.contentType = "text/html";
  server_->SetFault("/home/rest/fileStream/retrieveFile/" + U8(Record("5701").GetFileIdentifier()), refused);

  Start({Record("5702"), Record("5701")}, IQZMProcessData::kPlacedAssetsMode);
  Pump();

  EXPECT_EQ(ReadFile(photo), "old photo") << "never deleted, never replaced by the error page";
  EXPECT_EQ(ReadFile(logo), "new logo");
  EXPECT_EQ(RunningProcesses(), 0);
}

}  // namespace
}  // namespace qztest
