// Opening and downloading working files through the jobs model against the
// stand-in server: which way OpenFile goes (alert, broadcast, open at once or
// download and open), what it answers, and the downloads by job ID.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "DownloadProcessCapture.h"
#include "HostAlerts.h"
#include "HostDesktop.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "ILink.h"
#include "IPageList.h"
#include "HostSession.h"
#include "IDTime.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZMProcessData.h"
#include "IQZJobsModel.h"
#include "IQZTransferData.h"
#include "JobStateTestSupport.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "URI.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

class OpenWorkingFilesTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    HostDesktop::Reset();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    transfers_ = WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
    ASSERT_TRUE(model_ && transfers_);
  }
  void TearDown() override {
    CloseDocuments();
    HostSession::SetApplicationName("indesign");
    HostDesktop::Reset();
    HostAlerts::Reset();
  }

  static void CloseDocuments() {
    if (InterfacePtr<IDocumentList> documents = QueryDocumentList())
      while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
  }
  static int32 DocumentCount() { return QueryDocumentList()->GetDocCount(); }

  // The job's working file on disk, older than the server's copy: a layout
  // as a document the host opens, any other file as bytes. It was
  // downloaded as the server's revision and edited, as its record says: a
  // copy without one, older and of another size, would be an earlier
  // revision, fetched over.
  std::string PutOlderLocalFile(const std::string& id) {
    const std::string path = U8(Record(id).GetLocalFile());
    fs::create_directories(fs::path(path).parent_path());
    if (CJobFileManager::IsInDesignFile(PMString(path))) {
      InterfacePtr<IDocumentList> documents = QueryDocumentList();
      const UIDRef made = documents->NewDoc(PMString("made.indd"));
      EXPECT_EQ(HostDocumentFile::Write(made, IDFile(PMString(path))), kSuccess);
      documents->CloseDoc(made);
    } else {
      WriteFile(path, "local bytes");
    }
    CJobFileManager::SetTime(PMString(path), kServerFileTimeMs - 60000);
    CJobFileManager::WriteCopyRevision(PMString(path), Record(id));
    return path;
  }

  std::vector<std::string> Alerts() const {
    std::vector<std::string> texts;
    for (const auto& alert : HostAlerts::GetRecord()) texts.push_back(U8(alert.title) + "|" + U8(alert.message));
    return texts;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZTransferData> transfers_;
};

constexpr const char* kDenied = "0x1a4f00kQZMToolBoxErrorMsgKey|0x1aa100kQZUIDeniedJobPermissionErrorKey";
constexpr const char* kNotALayout = "0x1a4f00kQZMToolBoxErrorMsgKey|0x1a4f00kQZMNonIDJobErrorMsgKey";
constexpr const char* kCancelled = "0x1a4f00kQZMQuzaraWarningKey|0x1a4f00kQZMCancelledCheckoutMsgKey";

// Host × held or not × local file present or missing × toolbox call: each
// ends in an alert, an opening at once or a download that opens (mode 5).
TEST_F(OpenWorkingFilesTest, OpenFileGoesTheWayTheTableSays) {
  enum Outcome { kAlert, kOpen, kDownload, kNothing };
  struct Case {
    const char* name;
    const char* host;
    const char* file;  // "" for a job the server does not have
    bool held;
    bool localFile;
    bool toolbox;
    Outcome outcome;
    const char* alert;
    bool16 answer;
  } cases[] = {
      {"layout held, local", "indesign", "layout.indd", true, true, false, kOpen, "", kTrue},
      {"layout held, missing", "indesign", "layout.indd", true, false, false, kDownload, "", kTrue},
      {"layout not held, local", "indesign", "layout.indd", false, true, false, kAlert, kCancelled, kFalse},
      {"layout not held, missing", "indesign", "layout.indd", false, false, false, kAlert, kCancelled, kFalse},
      {"layout held, local, toolbox", "indesign", "layout.indd", true, true, true, kOpen, "", kTrue},
      {"layout held, missing, toolbox", "indesign", "layout.indd", true, false, true, kDownload, "", kTrue},
      {"image held, local", "indesign", "photo.jpg", true, true, false, kOpen, "", kTrue},
      {"image not held, local", "indesign", "photo.jpg", false, true, false, kDownload, "", kTrue},
      {"image not held, missing", "indesign", "photo.jpg", false, false, false, kDownload, "", kTrue},
      {"image held, local, toolbox", "indesign", "photo.jpg", true, true, true, kAlert, kNotALayout, kFalse},
      {"no such job, toolbox", "indesign", "", false, false, true, kAlert, kDenied, kFalse},
      {"no such job", "indesign", "", false, false, false, kNothing, "", kFalse},
      {"story editor: layout held, local", "incopy", "layout.indd", true, true, false, kDownload, "", kTrue},
      {"story editor: layout not held, local", "incopy", "layout.indd", false, true, false, kDownload, "", kTrue},
      {"story editor: layout not held, missing", "incopy", "layout.indd", false, false, false, kDownload, "", kTrue},
      {"story editor: image held, local", "incopy", "photo.jpg", true, true, false, kOpen, "", kTrue},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostSession::SetApplicationName(c.host);
    HostAlerts::Reset();
    HostDesktop::Reset();
    CloseDocuments();
    const std::string id = std::to_string(5000 + ++n);
    if (*c.file) {
      Seed(id, c.held ? "1" : "", c.file);
      if (c.localFile) PutOlderLocalFile(id);
    }
    DownloadProcessCapture capture;
    const int32 processes = utils_->GetRunningThreadCount();

    EXPECT_EQ(model_->OpenFile(PMString(id + "@77"), 1, 0, c.toolbox ? kTrue : kFalse), c.answer);

    const std::vector<std::string> alerts = Alerts();
    EXPECT_EQ(alerts, c.outcome == kAlert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    const bool opened = DocumentCount() == 1 || HostDesktop::OpenedFiles().size() == 1;
    EXPECT_EQ(opened, c.outcome == kOpen);
    if (c.outcome == kDownload) {
      ASSERT_EQ(capture.Processes().size(), 1u);
      EXPECT_EQ(capture.Processes()[0].jobIDs, std::vector<std::string>{id});
      EXPECT_EQ(capture.Processes()[0].mode, 5);
      EXPECT_EQ(capture.Processes()[0].panelID, -1);
      EXPECT_EQ(utils_->GetRunningThreadCount(), processes + 1);
      EXPECT_GE(transfers_->IsJobDownloading(PMString(id)), 0) << "the process takes it off when it ends";
      utils_->DecrementRunningThreadCount();
    } else {
      EXPECT_TRUE(capture.Processes().empty());
      EXPECT_LT(transfers_->IsJobDownloading(PMString(id)), 0);
    }
  }
}

// The answer is whether the file opened: a file the host or the desktop
// would not open is no success, and its transfer entry is gone all the same.
TEST_F(OpenWorkingFilesTest, OpenFileAnswersWhetherTheFileOpened) {
  Seed("6001", "1", "photo.jpg");
  PutOlderLocalFile("6001");
  HostDesktop::SetDefaultApplicationResult(kFailure);
  EXPECT_FALSE(model_->OpenFile("6001", 1, 0, kFalse));
  EXPECT_LT(transfers_->IsJobDownloading("6001"), 0);

  Seed("6002", "1", "layout.indd");
  const std::string bad = PutOlderLocalFile("6002");
  WriteFile(bad, "<hostdocument");
  CJobFileManager::SetTime(PMString(bad), kServerFileTimeMs - 60000);
  EXPECT_FALSE(model_->OpenFile("6002", 1, 0, kFalse));
  EXPECT_EQ(DocumentCount(), 0);
  EXPECT_LT(transfers_->IsJobDownloading("6002"), 0);
}

// Without a process to hand the download to, nothing waits in the transfer
// list for a process that never ends.
TEST_F(OpenWorkingFilesTest, ADownloadThatCannotStartIsNoSuccess) {
  Seed("6003", "1", "layout.indd");
  ComponentRegistry::ScopedBossOverride none(kQZMDownloadProcessBoss, {});
  const int32 processes = utils_->GetRunningThreadCount();
  EXPECT_FALSE(model_->OpenFile("6003", 1, 0, kFalse));
  EXPECT_LT(transfers_->IsJobDownloading("6003"), 0);
  EXPECT_EQ(utils_->GetRunningThreadCount(), processes);
}

TEST_F(OpenWorkingFilesTest, DownloadJobFetchesIntoTheJobFolderOrTheGivenOne) {
  Seed("6004", "", "photo.jpg", "server photo");
  const std::string folder = (fs::path(U8(CJobFileManager::GetTempFolderPath())) / "chosen").string();
  fs::create_directories(folder);

  const std::string inJobFolder = U8(model_->DownloadJob("6004", kFalse, PMString()));
  EXPECT_EQ(inJobFolder, U8(Record("6004").GetLocalFile()));
  EXPECT_EQ(ReadFile(inJobFolder), "server photo");

  const std::string chosen = U8(model_->DownloadJob("6004", kTrue, PMString(folder)));
  EXPECT_EQ(fs::path(chosen).parent_path(), fs::path(folder));
  EXPECT_EQ(ReadFile(chosen), "server photo");
  EXPECT_EQ(U8(model_->DownloadJob("6004", kFalse, PMString())), chosen) << "the location stays the job's";

  EXPECT_TRUE(model_->DownloadJob("missing", kTrue, PMString()).IsEmpty());
  EXPECT_TRUE(utils_->DownloadJob("6004", PMString(), kTrue)) << "the utility service answers through the model";
}

TEST_F(OpenWorkingFilesTest, OpenCheckedoutJobOpensTheJob) {
  Seed("6005", "1", "layout.indd");
  PutOlderLocalFile("6005");
  model_->OpenCheckedoutJob("6005", 1, 0);
  EXPECT_EQ(DocumentCount(), 1);
  Seed("6006", "1", "photo.jpg");
  PutOlderLocalFile("6006");
  model_->OpenCheckedoutJob("6006", 1, 0);
  EXPECT_EQ(HostDesktop::OpenedFiles().size(), 1u);
  model_->OpenCheckedoutJob("missing", 1, 0);
  EXPECT_TRUE(Alerts().empty());
}

// A story opened for editing: the frames of the front layout that show it
// are relinked to the file the user now edits, whatever file they showed.
TEST_F(OpenWorkingFilesTest, OpeningAHeldStoryRelinksTheFramesThatShowIt) {
  Seed("6007", "1", "story.txt");
  const std::string local = PutOlderLocalFile("6007");
  Seed("6008", "1", "other.txt");
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc("front.indd");
  const UIDRef page(layout.GetDataBase(), InstantiateInterface<IPageList>(layout)->InsertPage(0, 600, 800));
  auto placed = [&](const char* jobID, const char* path) {
    UID link = kInvalidUID;
    HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI::FromFile(IDFile(std::string(path))), &link);
    const UIDRef ref(layout.GetDataBase(), link);
    InstantiateInterface<IScriptLabel>(ref)->SetTag(QZLabelKeys::kJobID, jobID);
    return ref;
  };
  const UIDRef first = placed("6007", "/tmp/elsewhere/story.txt");
  const UIDRef second = placed("6007", "/tmp/older/story.txt");
  const UIDRef other = placed("6008", "/tmp/elsewhere/other.txt");

  model_->OpenCheckedoutJob("6007", 1, 0);

  for (const UIDRef& link : {first, second})
    EXPECT_EQ(U8(InstantiateInterface<ILink>(link)->GetResourcePath()), local) << link.GetUID().Get();
  EXPECT_EQ(U8(InstantiateInterface<ILink>(other)->GetResourcePath()), "/tmp/elsewhere/other.txt")
      << "another job's frame is left alone";
}

// The sweep of old work files asks the server about a job the model has not
// loaded: a file placed in the layout the user holds open stays.
TEST_F(OpenWorkingFilesTest, TheCleanUpKeepsAFileInUseThatTheModelHasNotLoaded) {
  Seed("6007", "1", "layout.indd");
  K2Vector<CQZJobTO> held;
  held.push_back(Record("6007"));
  model_->UpdateJobs(held);
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef layout = documents->NewDoc(PMString("layout.indd"));
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(layout))->SetTag(QZLabelKeys::kJobID, "6007");
  Seed("6008", "", "photo.jpg");
  Store().Update("6008", [](qzserver::StoredJob& job) { job.placedIn = {{"6007", "Layout"}}; });
  Seed("6009", "", "photo.jpg");
  const IDTime monthAgo(IDTime::Now().GetRawTime() - 30ULL * 24 * 3600 * 10000000ULL);
  std::vector<std::string> files;
  for (const char* id : {"6008", "6009", "6010"}) {
    const std::string path = U8(CJobFileManager::GetWorkPath(PMString(), PMString())) + id + "/photo.jpg";
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, "old bytes");
    EXPECT_TRUE(AFile::SetAttribute(IDFile(PMString(path)), AFile::kModificationTime, monthAgo));
    EXPECT_TRUE(AFile::SetAttribute(IDFile(PMString(path)), AFile::kAccessTime, monthAgo));
    files.push_back(path);
  }
  ASSERT_FALSE(model_->PeekJob("6007") == nullptr);

  CJobFileManager::DeleteOldFiles();

  EXPECT_TRUE(fs::exists(files[0])) << "placed in the open layout the user holds";
  EXPECT_FALSE(fs::exists(files[1])) << "in use nowhere";
  EXPECT_FALSE(fs::exists(files[2])) << "the server has no such job";

  // When the server cannot say, the file stays.
  Seed("6011", "", "photo.jpg");
  const std::string path = U8(CJobFileManager::GetWorkPath(PMString(), PMString())) + "6011/photo.jpg";
  fs::create_directories(fs::path(path).parent_path());
  WriteFile(path, "old bytes");
  EXPECT_TRUE(AFile::SetAttribute(IDFile(PMString(path)), AFile::kAccessTime, monthAgo));
  server_->SetFault("/home/rest/job/details.xml", qzserver::Fault{500, "<html>down</html>", "text/html"});
  CJobFileManager::DeleteOldFiles();
  server_->ClearFaults();
  EXPECT_TRUE(fs::exists(path));
}

}  // namespace
}  // namespace qztest
