// The jobs of open documents kept consistent with the server: the layouts
// placing a story about to be checked out, links of jobs cleared from every
// open document, check-ins that waited in the article queue, the jobs the
// open managed documents belong to, a version of a deleted job, and the file
// a user picks as a job's working file. Real documents on real temporary
// folders, the stand-in server over HTTP.
#include <algorithm>

#include "CQZVersionInfoTO.h"
#include "HostAlerts.h"
#include "IDocumentCommands.h"
#include "IQZJobsController.h"
#include "IQZMArticleCheckInQueue.h"
#include "NumberedStorySupport.h"
#include "QZServices.h"

namespace {

using namespace storytest;

class OpenDocumentJobsTest : public NumberedStoryTest {
 protected:
  void TearDown() override {
    utils_->SetQuitting(0);
    NumberedStoryTest::TearDown();
  }

  InterfacePtr<IQZMDocumentUtils> DocumentUtils() {
    return QZServices::DocumentUtils();
  }

  void Run(App app) {
    CloseAll();
    HostSession::SetApplication(app);
    WriteFiles();
  }

  UIDRef Open(const std::string& path) {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(path), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess) << path;
    return doc;
  }
  UIDRef OpenLayout(const std::string& id) { return Open(LayoutFile(id)); }

  static void Label(const UIDRef& item, const char* key, const char* value) {
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->SetTag(key, value);
  }

  // The job IDs the server was asked the details of, in the order asked.
  std::vector<std::string> DetailsAsked() {
    std::vector<std::string> asked;
    for (const qzserver::RecordedRequest& request : server_->Requests())
      if (request.path == "/home/rest/job/details.xml")
        for (const auto& [name, value] : request.queryItems)
          if (name == "jobIdentifier") asked.push_back(value);
    return asked;
  }

  // The model log's INFO lines of `method` written by `className`.
  size_t LoggedLines(const std::string& className, const std::string& method) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "\tINFO\t" + className + " - " + method;
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
  }
};

// The story kOtherStory is held by the user, kStory by nobody. The jobs
// model's check-ins do not run yet, so a held job must stay queued: emptying
// the queue would lose its check-in and leave it checked out.
TEST_F(OpenDocumentJobsTest, AQueuedCheckInLeavesTheQueueOnlyOnceItRan) {
  InterfacePtr<IQZMArticleCheckInQueue> queue(
      qztest::WorkspaceData<IQZMArticleCheckInQueue>(IID_IQZMARTICLECHECKINQUEUE));
  ASSERT_TRUE(queue);
  const struct {
    const char* what;
    std::vector<const char*> queued;
    int32 quitting;
    const char* running;        // a job whose check-in runs already, or ""
    size_t backgroundCheckIns;  // check-ins the workspace's controller started
    std::vector<std::string> left;
  } cases[] = {
      {"nothing queued", {}, 0, "", 0, {}},
      {"the held job waits, the free one has nothing to check in", {kStory, kOtherStory}, 0, "", 1, {kOtherStory}},
      {"a job whose check-in is running leaves", {kOtherStory}, 0, kOtherStory, 1, {}},
      {"while the application quits, in the foreground", {kOtherStory}, 1, "", 0, {kOtherStory}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    queue->Clear();
    for (const char* id : c.queued) queue->AddJob(PMString(id));
    utils_->SetQuitting(c.quitting);
    if (*c.running) utils_->AddJobToCheckinProcess(PMString(c.running));
    const size_t before = LoggedLines("17CQZJobsController", "CheckIn");

    utils_->ProcessPendingCheckIns();

    EXPECT_EQ(qztest::ToStrings(utils_->GetArticleCheckInQueue()), c.left);
    EXPECT_EQ(LoggedLines("17CQZJobsController", "CheckIn") - before, c.backgroundCheckIns);
    if (*c.running) utils_->RemoveFromCheckinProcess(PMString(c.running));
  }
  queue->Clear();
}

TEST_F(OpenDocumentJobsTest, TheLayoutsPlacingAStoryAreRefreshedWithTheJobsPlacedInThem) {
  InterfacePtr<IQZJobsController> controller(qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  ASSERT_TRUE(controller);
  CQZJobTO story = ServerRecord("201");
  CQZListOfJobsLinkedToThis layouts;
  for (const char* id : {"101", "L1"}) layouts.AddLinkedJob(PMString(id), PMString("Job"));
  story.SetJobsLinkedToThis(layouts);
  qztest::HoldJobs(Model().get(), K2Vector<CQZJobTO>{story});
  OpenNumberedLayout();
  const struct {
    const char* what;
    K2Vector<PMString> jobs;
    std::vector<std::string> asked;
  } cases[] = {
      {"a layout job places no story of its own", qztest::IDList({"101"}), {}},
      {"the story twice, one of its layouts closed", qztest::IDList({"201", "201"}), {"101,202,201"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_->ClearRequests();
    utils_->UpdateLinkedJobs(c.jobs, controller.get());
    EXPECT_EQ(DetailsAsked(), c.asked);
  }
  server_->ClearRequests();
  utils_->UpdateLinkedJobs(qztest::IDList({"201"}), nullptr);
  EXPECT_TRUE(server_->Requests().empty()) << "without a controller nobody finds the story";
}

TEST_F(OpenDocumentJobsTest, ALayoutWithoutDeletedLinksAsksNothing) {
  std::unique_ptr<CQZJobTO> layout(Model()->FindJob("L1"));
  ASSERT_TRUE(layout);
  server_->ClearRequests();
  utils_->UpdateDeletedLinksJobs(*layout, nullptr);
  utils_->UpdateDeletedLinksJobs(*layout, Model().get());
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(OpenDocumentJobsTest, TheLinksOfTheJobsLoseTheirLabelsInEveryOpenDocument) {
  utils_->ClearQuzaraLinks(qztest::IDList({kStory}));  // nothing open: nothing to do
  const UIDRef first = OpenLayout("L1");
  const UIDRef second = OpenLayout("L2");
  InterfacePtr<IQZMDocumentUtils> documentUtils = DocumentUtils();
  for (const UIDRef& doc : {first, second}) {
    const UIDList links = documentUtils->GetLinksOfJob(doc, PMString(kStory));
    ASSERT_EQ(links.Length(), 1);
    documentUtils->UpdateScriptTagValue(links.GetRef(0), "com.corvash.quzara.linktoid", "LT-1");
  }

  utils_->ClearQuzaraLinks(qztest::IDList({kStory, "NOT-PLACED"}));

  for (const UIDRef& doc : {first, second}) {
    EXPECT_EQ(documentUtils->GetLinksOfJob(doc, PMString(kStory)).Length(), 0);
    EXPECT_EQ(U8(documentUtils->GetPlacedLinkID(doc, PMString(kStory))), "");
    EXPECT_EQ(documentUtils->GetLinksOfJob(doc, PMString(kOtherStory)).Length(), 1) << "other jobs keep theirs";
  }
}

TEST_F(OpenDocumentJobsTest, TheOpenManagedDocumentsGiveTheirJobsReadOnlyCopiesPassedOver) {
  const fs::path outside = documents_.path() / "Elsewhere" / "L9.indd";
  WriteLayout("L9", outside.string());
  Open(outside.string());  // carries a job ID but lies outside the job tree
  OpenLayout("L1");
  Label(OpenLayout("L2"), "com.corvash.quzara.readOnly", "true");
  documents_list_->NewDoc("Untitled");
  const UIDRef previous = OpenLayout("L3");
  Label(previous, "com.corvash.quzara.readOnlyPrevVersion", "true");
  EXPECT_EQ(qztest::ToStrings(DocumentUtils()->GetOpenQuzaraDocJobs()), (std::vector<std::string>{"L1", "L3"}))
      << "a previous version's copy is no read-only copy here";

  Run(App::kTextEditor);
  // The story 201 the user holds, in its job folder; the story kStory in a
  // folder whose name is no job number.
  StoredJob held = *server_->Jobs().Get("201");
  held.checkedOutByID = "1", held.checkedOutByName = "Demo User";
  server_->Jobs().Put(held);
  Model()->UpdateJobs(K2Vector<CQZJobTO>{ServerRecord("201")});
  std::unique_ptr<CQZJobTO> numbered(Model()->FindJob("201"));
  const std::string numberedPath = U8(numbered->GetLocalFile());
  fs::create_directories(fs::path(numberedPath).parent_path());
  const UIDRef draft = documents_list_->NewDoc("Story.icml");
  ASSERT_EQ(HostDocumentFile::Write(draft, IDFile(numberedPath)), kSuccess);
  documents_list_->CloseDoc(draft);
  Open(numberedPath);
  std::unique_ptr<CQZJobTO> story(Model()->FindJob(PMString(kStory)));
  Open(U8(story->GetLocalFile()));
  OpenLayout("L1");
  EXPECT_EQ(qztest::ToStrings(DocumentUtils()->GetOpenQuzaraDocJobs()), (std::vector<std::string>{"201"}))
      << "the text editor knows its stories by their numbered job folder";
}

TEST_F(OpenDocumentJobsTest, AVersionOfADeletedJobIsRefusedWithAnAlert) {
  StoredJob gone;
  gone.id = "999";
  gone.name = "Gone";
  gone.deleted = true;
  server_->Jobs().Put(gone);
  server_->Jobs().AddRevision("999", "Gone.indd", "x", 1767225600000LL);
  const std::string xml = "<r><VersionInfoTO><uniqueIdentifier>V7</uniqueIdentifier>" +
                          qzserver::JobStore::JobXml(*server_->Jobs().Get("999")) + "</VersionInfoTO></r>";
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(xml));
  const CQZVersionInfoTO version(CQZMXmlUtils::GetNodeByName("VersionInfoTO", document.get()));
  ASSERT_EQ(U8(version.GetJob().GetJobID()), "999");
  server_->ClearRequests();

  utils_->VerifyVersionJob(version);

  const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(U8(alerts[0].title), "0x1aa100kQZUIDeleteJobDialogTitleKey");
  EXPECT_EQ(U8(alerts[0].message), "0x1a4f00kQZMDeletedJobMsgKey");
  for (const qzserver::RecordedRequest& request : server_->Requests())
    EXPECT_EQ(request.path.find("fileStream"), std::string::npos) << "no version is downloaded";
}

TEST_F(OpenDocumentJobsTest, ADocumentJobIsVerifiedOnlyInTheLayoutApplication) {
  server_->ClearRequests();
  EXPECT_FALSE(utils_->VerifyDocumentJob(PMString()));
  Run(App::kTextEditor);
  EXPECT_TRUE(utils_->VerifyDocumentJob(PMString("L1")));
  EXPECT_TRUE(server_->Requests().empty());
}

TEST_F(OpenDocumentJobsTest, AWorkingFileMustNotBeAReadOnlyCopy) {
  const fs::path folder = documents_.path() / "Picked";
  fs::create_directories(folder);
  const fs::path image = folder / "photo.jpg";
  qztest::WriteFile(image.string(), "not looked at");
  const fs::path garbled = folder / "broken.indd";
  qztest::WriteFile(garbled.string(), "garbled");
  // A read-only copy as a check-out left it on disk, its label saved with it.
  const fs::path readOnlyLayout = folder / "copy.indd";
  {
    const UIDRef doc = documents_list_->NewDoc("copy.indd");
    Label(doc, "com.corvash.quzara.jobid", "L8");
    Label(doc, "com.corvash.quzara.readOnly", "true");
    ASSERT_EQ(HostDocumentFile::Write(doc, IDFile(readOnlyLayout.string()), HostDocumentFile::kCurrentFormat), kSuccess);
    documents_list_->CloseDoc(doc);
  }
  std::unique_ptr<CQZJobTO> story(Model()->FindJob(PMString(kStory)));
  enum OpenState { kClosed, kOpen, kOpenReadOnly };
  const struct {
    const char* what;
    App app;
    std::string path;  // "" for the story's own file
    OpenState open;
    int16 valid;
    int16 reason;  // -1: untouched
  } cases[] = {
      {"an image", App::kLayout, image.string(), kClosed, 1, -1},
      {"a story in the layout application", App::kLayout, "", kClosed, 1, -1},
      {"a closed story in the text editor", App::kTextEditor, "", kClosed, 1, -1},
      {"an open writable layout", App::kLayout, "L1", kOpen, 1, -1},
      {"an open read-only copy", App::kLayout, "L1", kOpenReadOnly, 0, 1},
      {"a closed read-only copy", App::kLayout, readOnlyLayout.string(), kClosed, 0, 1},
      {"a layout the host cannot open", App::kLayout, garbled.string(), kClosed, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.app);
    std::string path = c.path.empty() ? U8(story->GetLocalFile()) : c.path;
    if (c.path == "L1") path = LayoutFile("L1");
    if (c.open != kClosed) {
      const UIDRef doc = Open(path);
      if (c.open == kOpenReadOnly) Label(doc, "com.corvash.quzara.readOnly", "true");
    }
    const int32 openBefore = documents_list_->GetDocCount();
    int16 reason = -1;
    EXPECT_EQ(utils_->IsValidWorkFile(PMString(path), &reason), c.valid);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(documents_list_->GetDocCount(), openBefore) << "a file opened to look inside is closed again";
  }
}

}  // namespace

// What the server says now about the open documents' jobs reaches the jobs
// models. The server's records come through the utility service's job
// details, so a service that answers none is a failure of every case here.
class ServerRecordsTest : public OpenDocumentJobsTest {
 protected:
  void SetUp() override {
    OpenDocumentJobsTest::SetUp();
    ASSERT_FALSE(utils_->GetJobDetails(qztest::IDList({"101"})).empty())
        << "the utility service gives no job details of a job the server holds";
  }
  // The workspace's record of the job, in its tree or kept beside it: the
  // workspace's view takes no job into its tree on an update.
  std::string HolderInModel(const char* id) {
    const CQZJobTO* job = Model()->PeekJob(id);
    return job ? U8(job->GetCheckedOutBy().GetCheckOutByID()) : "(not held)";
  }
};

TEST_F(ServerRecordsTest, AStoryWhoseHolderChangedOnTheServerIsUpdatedInTheModels) {
  OpenNumberedLayout();
  server_->Jobs().Update("201", [](StoredJob& job) { job.checkedOutByID = "4", job.checkedOutByName = "Other"; });
  utils_->UpdatePlacedICMLJobs();
  EXPECT_EQ(HolderInModel("201"), "4");
  EXPECT_EQ(HolderInModel("202"), "") << "a job whose state did not change keeps its record";
}

// A story whose holder changed and whose text the server has newer: the new
// holder reaches the models, but the record keeps the stamps of the text the
// user has, so change polling still fetches the newer text into the layout.
TEST_F(ServerRecordsTest, AStoryWhoseHolderChangedKeepsTheStampsOfTheTextTheUserHas) {
  OpenNumberedLayout();
  const CQZJobTO* held = Model()->PeekJob("201");
  ASSERT_TRUE(held);
  const std::string stamp = U8(held->GetUTCModifiedDateString());
  const int32 revision = held->GetRevisionNumber();
  server_->Jobs().Update("201", [](StoredJob& job) {
    job.checkedOutByID = "4", job.checkedOutByName = "Other";
    job.lastModifiedMs += 60000;
  });
  ASSERT_NE(U8(ServerRecord("201").GetUTCModifiedDateString()), stamp) << "the server's text is newer";

  utils_->UpdatePlacedICMLJobs();

  EXPECT_EQ(HolderInModel("201"), "4");
  const CQZJobTO* updated = Model()->PeekJob("201");
  ASSERT_TRUE(updated);
  EXPECT_EQ(U8(updated->GetUTCModifiedDateString()), stamp);
  EXPECT_EQ(updated->GetRevisionNumber(), revision);
}

TEST_F(ServerRecordsTest, ADocumentJobTheUserNoLongerHoldsIsRefusedAndItsRecordRefreshed) {
  server_->Jobs().Update("101", [](StoredJob& job) { job.checkedOutByID = "1", job.checkedOutByName = "Demo"; });
  EXPECT_TRUE(utils_->VerifyDocumentJob(PMString("101")));
  server_->Jobs().Update("101", [](StoredJob& job) { job.checkedOutByID = "4", job.checkedOutByName = "Other"; });
  EXPECT_FALSE(utils_->VerifyDocumentJob(PMString("101")));
  EXPECT_EQ(HolderInModel("101"), "4");
  EXPECT_FALSE(utils_->VerifyDocumentJob(PMString("998")));
}

TEST_F(ServerRecordsTest, LocalFilesAreRefreshedFromTheServersRecords) {
  server_->Jobs().Update("201", [](StoredJob& job) { job.checkedOutByID = "4", job.checkedOutByName = "Other"; });
  server_->ClearRequests();
  const fs::path local(U8(ServerRecord("201").GetLocalFile()));
  fs::remove(local);
  utils_->RefreshLocalFiles(qztest::IDList({"201"}));
  EXPECT_EQ(HolderInModel("201"), "4");
  EXPECT_EQ(DetailsAsked(), std::vector<std::string>{"201"});
  EXPECT_EQ(qztest::ReadFile(local), "x") << "the working file came down again";
}
