// A job's previews through the jobs model against the stand-in server: which
// preview the detail pane gets, a preview the model's record does not know
// yet, the counts, and a layout's page previews going up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CJobFileManager.h"
#include "HostDocumentFile.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "JobStateTestSupport.h"
#include "PreviewRoutes.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "TransportRoutes.h"
#include "QZMID.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

class JobPreviewsTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }

  // The job with a large and a small preview of different sizes, so that
  // the file fetched tells which one was asked for.
  void WithPreviews(const std::string& id) {
    qzserver::StoredJob job = *Store().Get(id);
    job.previews = {{"large.jpg", qzserver::GeneratedFileID(300, 1), 1},
                    {"small.jpg", qzserver::GeneratedFileID(40, 2), 0}};
    Store().Put(job);
  }
  void Hold(const std::string& id) { model_->UpdateJobs(K2Vector<CQZJobTO>{Record(id)}); }

  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(JobPreviewsTest, TheDetailPaneGetsTheSmallPreviewOfTextAndWordJobsAndTheLargeOneOtherwise) {
  const struct {
    const char* id;
    const char* fileName;
    const char* preview;
    uintmax_t bytes;
  } cases[] = {
      {"9001", "Cover.indd", "large.jpg", 300},
      {"9002", "Story.DOCX", "small.jpg", 40},
      {"9003", "notes.txt", "small.jpg", 40},
      {"9004", "photo.jpg", "large.jpg", 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    Seed(c.id, "", c.fileName);
    WithPreviews(c.id);
    Hold(c.id);
    server_->ClearRequests();
    const std::string path = U8(model_->GetJobPreviewFile(c.id));
    // Kept in the preview folder under the job's ID and the server's name.
    EXPECT_EQ(fs::path(path).filename().string(), std::string(c.id) + "_" + c.preview);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), c.bytes);
    EXPECT_EQ(RequestsTo("/home/rest/job/details.xml"), 0u) << "the record knew its preview";
  }
  EXPECT_TRUE(model_->GetJobPreviewFile("no-such-job").IsEmpty());
}

// A record without the preview is fetched afresh once; the model takes the
// fresh record. With none on the server either, there is no preview.
TEST_F(JobPreviewsTest, APreviewTheRecordLacksComesFromTheJobFetchedAfresh) {
  Seed("9011", "", "Cover.indd");
  Hold("9011");
  EXPECT_EQ(model_->GetPreviewCount("9011", 1), 0);
  WithPreviews("9011");

  const std::string path = U8(model_->GetJobPreviewFile("9011"));
  EXPECT_EQ(fs::path(path).filename().string(), "9011_large.jpg");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(model_->GetPreviewCount("9011", 1), 1) << "the model took the fresh record";

  Seed("9012", "", "Cover.indd");
  Hold("9012");
  server_->ClearRequests();
  EXPECT_TRUE(model_->GetJobPreviewFile("9012").IsEmpty());
  EXPECT_EQ(RequestsTo("/home/rest/job/details.xml"), 1u);
}

// A preview the server no longer serves: the job's current record is fetched,
// every model takes it with the panels told, the layouts that place the job
// are asked to bring it up to date, and its preview is the answer.
TEST_F(JobPreviewsTest, AStalePreviewBringsTheJobsCurrentRecordToEveryModel) {
  Seed("9015", "", "notes.txt");
  WithPreviews("9015");
  Hold("9015");
  const std::string stale = qzserver::GeneratedFileID(40, 2);
  qzserver::StoredJob job = *Store().Get("9015");
  job.previews = {{"large2.jpg", qzserver::GeneratedFileID(500, 3), 1},
                  {"small2.jpg", qzserver::GeneratedFileID(60, 4), 0}};
  Store().Put(job);
  qzserver::Fault gone;
  gone.status = 404;
  server_->SetFault(qzserver::kFileStreamPath + stale, gone);
  BroadcastRecorder recorder;
  const auto relinksLogged = [&] {
    int n = 0;
    for (const std::string& line :
         ReadLogLines(LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      n += line.find("RelinkLinkCmd") != std::string::npos && line.find("Do") != std::string::npos;
    return n;
  };
  const int relinksBefore = relinksLogged();

  const std::string path = U8(model_->GetPreviewFile("9015"));
  BroadcastRecorder::Drain();
  server_->ClearFaults();

  ASSERT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(fs::file_size(path), 60u) << "the current record's small preview";
  bool told = false;
  for (const auto& delivery : recorder.Delivered()) told = told || delivery.messageID == kQZMJobsUpdatedMsg;
  EXPECT_TRUE(told) << "the panels are told of the job's current record";
  const CQZJobTO* held = model_->PeekJob("9015");
  ASSERT_TRUE(held);
  EXPECT_EQ(U8(held->GetJobPreviewFile(0)), path) << "the model took the current record";
  EXPECT_GT(relinksLogged(), relinksBefore) << "the placed job is brought up to date in its layouts";
}

TEST_F(JobPreviewsTest, PreviewsAreCountedByKind) {
  Seed("9021", "", "Cover.indd");
  qzserver::StoredJob job = *Store().Get("9021");
  job.previews = {{"p1.jpg", qzserver::GeneratedFileID(10, 1), 1},
                  {"p2.jpg", qzserver::GeneratedFileID(10, 2), 1},
                  {"s1.jpg", qzserver::GeneratedFileID(10, 3), 0}};
  Store().Put(job);
  Hold("9021");
  EXPECT_EQ(model_->GetPreviewCount("9021", 1), 2);
  EXPECT_EQ(model_->GetPreviewCount("9021", 0), 1);
  EXPECT_EQ(model_->GetPreviewCount("no-such-job", 1), 0);
}

// The pages of the job's closed layout are drawn and sent as its previews,
// one file each; the document is closed again.
TEST_F(JobPreviewsTest, SavingPreviewsUploadsOneFilePerPageOfTheLayout) {
  Seed("9031", "1", "Spread.indd");
  CQZJobTO job = Record("9031");
  const std::string path = U8(job.GetLocalFile());
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  ASSERT_TRUE(documents);
  {
    const UIDRef document = documents->NewDoc(PMString("Spread.indd"));
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
    ASSERT_TRUE(pages);
    pages->InsertPage(pages->GetPageCount(), 600, 800);
    pages.reset();  // held no longer than the document
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(document, IDFile(PMString(path)), HostDocumentFile::kCurrentFormat), kSuccess);
    documents->CloseDoc(document);
  }
  const int32 open = documents->GetDocCount();
  server_->ClearRequests();

  model_->SavePreviews(job, PMString());  // the job's own file

  std::vector<qzserver::RecordedRequest> uploads;
  for (const auto& request : server_->Requests())
    if (request.path == qzserver::kAddPreviewsPath) uploads.push_back(request);
  ASSERT_EQ(uploads.size(), 1u);
  size_t files = 0;
  std::string jobField;
  for (const auto& part : uploads[0].parts) {
    if (part.name == "jobIdentifier") jobField = part.content;
    files += !part.filename.empty();
  }
  EXPECT_EQ(jobField, "9031");
  EXPECT_EQ(files, 2u);
  EXPECT_EQ(documents->GetDocCount(), open) << "the document opened for it is closed again";
}

}  // namespace
}  // namespace qztest
