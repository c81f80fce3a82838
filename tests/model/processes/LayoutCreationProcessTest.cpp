// The create-layout process with a layout whose pages were previewed, run as
// the host runs it against the stand-in server: the previews go up with the
// revision, before the placed jobs are checked out in the layout's context.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CheckOutRoutes.h"
#include "CheckinRoutes.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "JobCreateRoutes.h"
#include "JobStateRoutes.h"
#include "JobTreeRoutes.h"
#include "QZWrites.h"
#include "QZMProcessIDs.h"
#include "PreviewRoutes.h"
#include "AssignmentQueryRoutes.h"
#include "ProcessHarness.h"
#include "QZMNotificationIDs.h"
#include "QZServices.h"
#include "ServerEnvelope.h"
#include "URI.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_creation_process_test {

namespace {

constexpr int32 kJobCreatedMsg = kQZMJobCreatedMsg;
const char kJobIDLabel[] = "com.corvash.quzara.jobid";

std::string U8(const PMString& text) { return text.GetUTF8String(); }
constexpr int64_t kServerTimeMs = 1767225600000LL;

// Hears the UI being asked to check jobs out (the new layout, when a story
// is among the jobs opened with it).
class CheckOutAskRecorder : public CObserver {
 public:
  CheckOutAskRecorder() : subject_(qztest::WorkspaceData<ISubject>(IID_ISUBJECT)) {
    if (subject_) subject_->AttachObserver(this, PMIID(kQZMCheckOutJobMsg));
  }
  ~CheckOutAskRecorder() override {
    if (subject_) subject_->DetachObserver(this, PMIID(kQZMCheckOutJobMsg));
  }
  CheckOutAskRecorder(const CheckOutAskRecorder&) = delete;
  CheckOutAskRecorder& operator=(const CheckOutAskRecorder&) = delete;
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol == PMIID(kQZMCheckOutJobMsg) && changedBy)
      heard.push_back(static_cast<PMString*>(changedBy)->GetUTF8String());
  }
  std::vector<std::string> heard;

 private:
  InterfacePtr<ISubject> subject_;
};

class LayoutCreationProcessTest : public qztest::ProcessTest {
 protected:
  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }
  // The layout job, held by the user, its working file a one-page layout
  // whose page previews were made, as the layout's preparation makes them.
  CQZJobTO PreviewedLayout(const std::string& id) {
    CQZJobTO layout = HeldJob(id);
    Store().AddRevision(id, "page.indd", "server layout", kServerTimeMs);
    layout = Record(id);
    const std::string path = layout.GetLocalFile().GetUTF8String();
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef document = documents->NewDoc(IDFile(path).GetFileName());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    layout.DoExportPreview(0, document, PMString(path));
    documents->CloseDoc(document);
    return layout;
  }
  // The layout process run for `layout` (kept checked out or checked in)
  // while the reply of `lostPath` is lost as `loss`; the requests and what
  // the person was told are the run's alone.
  qztest::ProcessRun RunLosingReply(const CQZJobTO& layout, bool16 keepCheckedOut, const char* lostPath,
                                    qztest::ReplyLoss loss) {
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout);
    data.SetWorkFile(layout.GetLocalFile());
    data.SetCheckOutJob(keepCheckedOut);
    qztest::PlantReplyLoss(*server_, lostPath, loss);
    HostAlerts::Reset();
    qztest::TestUI().calls.clear();
    server_->ClearRequests();
    qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);
    server_->ClearFaults();
    return run;
  }
  // A one-page layout the user made, with a frame placing `placed`, saved
  // where the user keeps it; never a job yet.
  PMString UserLayout(const char* name, const PMString& placed) {
    const PMString path = UserFile(name, "");
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef document = documents->NewDoc(PMString(name));
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
    const UIDRef page(document.GetDataBase(), pages->InsertPage(0, 600, 800));
    HostLayout::PlaceFile(page, PMRect(10, 10, 200, 200), URI::FromFile(IDFile(placed)));
    EXPECT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    documents->CloseDoc(document);
    return path;
  }
  // A new layout job for the layout at `path` whose placed `placed` is to
  // become a child job held by the user.
  static CQZMCreateOrUpdateJobData NewLayoutJob(const PMString& path, const PMString& placed) {
    CQZJobTO job;
    job.SetJobName(PMString("Spread"));
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(path);
    data.SetCheckOutJob(kTrue);
    CUnmanagedLinkInfo link;
    link.SetLinkFile(placed);
    link.SetLinkName(IDFile(placed).GetFileName());
    link.SetCheckOut(1);
    K2Vector<CUnmanagedLinkInfo> links;
    links.push_back(link);
    data.SetUnManagedLinks(links);
    return data;
  }
  // The job the store holds under `parentID`, "" when none.
  std::string ChildOf(const std::string& parentID) {
    for (const qzserver::StoredJob& job : Store().All())
      if (job.parentID == parentID && !parentID.empty()) return job.id;
    return "";
  }
  // The job labels (the document's and its links') in the layout file at
  // `path`, in the order the file holds them.
  static std::vector<std::string> SavedJobLabels(const std::string& path) {
    const std::string text = qztest::ReadFile(path);
    const std::string key = std::string("<label key=\"") + kJobIDLabel + "\" value=\"";
    std::vector<std::string> values;
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const size_t start = at + key.size();
      values.push_back(text.substr(start, text.find('"', start) - start));
    }
    return values;
  }
};

// Creating a job from a layout, as the job-details dialog does: the layout is
// prepared (its placed file becomes a child job, its pages are previewed, its
// links are labelled) before the process uploads it, and the user gets the
// layout and the child job opened.
TEST_F(LayoutCreationProcessTest, CreatingAJobFromALayoutUploadsThePreparedLayoutWithItsChildJobsAndOpensThem) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const PMString picture = UserFile("photo.jpg", "picture bytes");
  const PMString path = UserLayout("spread.indd", picture);
  server_->ClearRequests();

  ASSERT_TRUE(model->CreateNewJob(NewLayoutJob(path, picture)));
  const qztest::ProcessRun run = Pump();

  ASSERT_TRUE(run.ended);
  const std::string layoutID = U8(model->GetJobTO().GetJobID());
  ASSERT_FALSE(layoutID.empty());
  const auto layout = Store().Get(layoutID);
  ASSERT_TRUE(layout);
  ASSERT_FALSE(layout->revisions.empty()) << "the layout went up as the job's revision";
  EXPECT_EQ(layout->Current()->fileName, "spread.indd");
  size_t pictures = 0;
  for (const auto& previews : run.To(qzserver::kAddPreviewsPath))
    for (const auto& part : previews.parts) pictures += !part.filename.empty();
  EXPECT_GE(pictures, 1u) << "with its page previews";
  EXPECT_EQ(layout->checkedOutByID, "1") << "kept checked out, as asked";
  const std::string childID = ChildOf(layoutID);
  ASSERT_FALSE(childID.empty()) << "the placed file became a child job";
  ASSERT_TRUE(Store().Get(childID));
  ASSERT_FALSE(Store().Get(childID)->revisions.empty());
  EXPECT_EQ(Store().Get(childID)->revisions.back().bytes, "picture bytes");
  const std::string uploaded = (folder_ / "uploaded.indd").string();
  qztest::WriteFile(uploaded, layout->Current()->bytes);
  const std::vector<std::string> labels = SavedJobLabels(uploaded);
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels[0], layoutID) << "the layout that went up is its job's";
  EXPECT_NE(std::find(labels.begin() + 1, labels.end(), childID), labels.end()) << "and names its child job";
  EXPECT_TRUE(run.Broadcast(kJobCreatedMsg));
  std::string opened;
  for (const std::string& keys : run.opened) opened += keys + ";";
  EXPECT_NE(opened.find(childID), std::string::npos) << opened << " (the child job is opened)";
  EXPECT_NE(opened.find(layoutID), std::string::npos) << opened << " (the layout is opened)";
  EXPECT_TRUE(run.alerts.empty());
  EXPECT_EQ(qztest::ReadFile(U8(picture)), "picture bytes") << "the user's file stays as it was";
}

// The server refuses the creation of the placed file's child job (the second
// creation request), after it made the layout's own job: the layout still
// goes up as its job's revision, and the user is told, in plain words, which
// placed file got no job of its own.
TEST_F(LayoutCreationProcessTest, AChildJobTheServerRefusesIsToldAndTheLayoutStillGoesUp) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const PMString picture = UserFile("photo.jpg", "picture bytes");
  const PMString path = UserLayout("spread.indd", picture);
  server_->ClearRequests();
  qzserver::Fault refusal;
  refusal.status = 200;
  refusal.body = qzserver::ErrorEnvelopeXml(5001, "Not allowed here.");
  refusal.after = 1;
  refusal.times = 1;
  server_->SetFault(qzserver::kAddWithDetailsPath, refusal);

  ASSERT_TRUE(model->CreateNewJob(NewLayoutJob(path, picture)));
  const qztest::ProcessRun run = Pump();

  ASSERT_TRUE(run.ended);
  const std::string layoutID = U8(model->GetJobTO().GetJobID());
  ASSERT_FALSE(layoutID.empty());
  const auto layout = Store().Get(layoutID);
  ASSERT_TRUE(layout);
  EXPECT_FALSE(layout->revisions.empty()) << "the layout went up as the job's revision";
  EXPECT_TRUE(ChildOf(layoutID).empty()) << "no child job was made";
  ASSERT_EQ(run.alerts.size(), 1u);
  const std::string told = U8(run.alerts[0].message);
  EXPECT_EQ(told.rfind("0x1a4f00kQZMJobCreationFailureMessageKey", 0), 0u) << told;
  EXPECT_NE(told.find("photo"), std::string::npos) << "the placed file is named: " << told;
  EXPECT_EQ(told.find('<'), std::string::npos) << told;
  EXPECT_TRUE(run.Broadcast(kJobCreatedMsg)) << "the layout's job was made";
}

// The synchronous creation (scripts, tools) of a job from a layout uploads the
// layout prepared as the job's document: labelled with the new job, its chosen
// placed file a child job of it; the user's own layout is left as it was.
TEST_F(LayoutCreationProcessTest, ALayoutCreatedAtOnceGoesUpAsTheJobsLabelledDocumentWithItsChildJob) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const PMString picture = UserFile("photo.jpg", "picture bytes");
  const PMString path = UserLayout("spread.indd", picture);
  const std::string original = qztest::ReadFile(U8(path));
  CQZMCreateOrUpdateJobData data = NewLayoutJob(path, picture);
  data.SetCheckOutJob(kFalse);

  ASSERT_TRUE(model->CreateNewJob(data, PMString()));
  const qztest::ProcessRun run = Pump();

  const std::string layoutID = U8(model->GetJobTO().GetJobID());
  const auto layout = Store().Get(layoutID);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->revisions.size(), 1u);
  const std::string uploaded = (folder_ / "uploaded.indd").string();
  qztest::WriteFile(uploaded, layout->revisions[0].bytes);
  const std::string childID = ChildOf(layoutID);
  std::string sent;
  for (const std::string& path : run.Paths()) sent += path + " ";
  EXPECT_FALSE(childID.empty()) << "the chosen placed file became a child job; sent: " << sent;
  EXPECT_FALSE(SavedJobLabels(uploaded).empty());
  if (!SavedJobLabels(uploaded).empty()) {
    EXPECT_EQ(SavedJobLabels(uploaded)[0], layoutID) << "labelled with its job";
  }
  EXPECT_EQ(qztest::ReadFile(U8(path)), original) << "the user's layout is not saved over";
}

// The UI is asked to check the new layout out only when a story is among
// the jobs opened with it: a story can be edited only in a layout that is
// checked out.
TEST_F(LayoutCreationProcessTest, TheLayoutIsCheckedOutInTheUIOnlyWhenAStoryIsOpenedWithIt) {
  const CQZJobTO layout = PreviewedLayout("7900");
  const struct {
    const char* what;
    const char* id;
    const char* file;
    bool asked;
  } cases[] = {
      {"a story", "7911", "story.icml", true},
      {"a picture", "7912", "photo.jpg", false},
      {"nothing", nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout);
    data.SetWorkFile(layout.GetLocalFile());
    data.SetCheckOutJob(kTrue);
    if (c.id) {
      qzserver::StoredJob placed;
      placed.id = c.id;
      placed.name = c.file;
      Store().Put(placed);
      Store().AddRevision(c.id, c.file, "placed", kServerTimeMs);
      K2Vector<CQZJobTO> toOpen;
      toOpen.push_back(Record(c.id));
      data.SetJobsToOpen(toOpen);
    }
    CheckOutAskRecorder asks;

    const qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);

    ASSERT_TRUE(run.ended);
    EXPECT_EQ(asks.heard, c.asked ? std::vector<std::string>{"7900"} : std::vector<std::string>{});
  }
}

TEST_F(LayoutCreationProcessTest, ThePreviewsGoUpWithTheRevisionBeforeThePlacedJobsAreCheckedOut) {
  const CQZJobTO layout = PreviewedLayout("7900");
  ASSERT_FALSE(layout.GetGeneratedPreviews().empty()) << "the fixture's layout has its previews";
  qzserver::StoredJob story;
  story.id = "7901";
  story.name = "Story 7901";
  Store().Put(story);
  Store().AddRevision("7901", "story.icml", "<story/>", kServerTimeMs);
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(layout);
  data.SetWorkFile(layout.GetLocalFile());
  data.SetCheckOutJob(kFalse);
  K2Vector<CQZJobTO> toOpen;
  toOpen.push_back(Record("7901"));
  data.SetJobsToOpen(toOpen);

  const qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.Paths(), (std::vector<std::string>{qzserver::kUnifiedSavePath, qzserver::kSetRevisionPath,
                                                   qzserver::kAddPreviewsPath, qzserver::kCheckOutPairsPath,
                                                   qzserver::kAssignPath, qzserver::kCheckInJobPath}));
  const auto previews = run.To(qzserver::kAddPreviewsPath);
  ASSERT_EQ(previews.size(), 1u);
  size_t pictures = 0;
  std::string jobID;
  for (const auto& part : previews[0].parts) {
    pictures += !part.filename.empty();
    if (part.name == "jobIdentifier") jobID = part.content;
  }
  EXPECT_EQ(jobID, "7900");
  EXPECT_EQ(pictures, layout.GetGeneratedPreviews().size()) << "one picture per page";
  EXPECT_TRUE(run.Broadcast(kJobCreatedMsg));
  EXPECT_TRUE(run.alerts.empty());
}

// A revision upload answered with no reply at all stops the creation and is
// told by the job's name, never silently: the job read back without the
// file, as not saved.
TEST_F(LayoutCreationProcessTest, ARevisionAnsweredWithNothingIsTold) {
  const CQZJobTO layout = PreviewedLayout("7950");
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(layout);
  data.SetWorkFile(layout.GetLocalFile());
  data.SetCheckOutJob(kFalse);
  server_->SetFault(qzserver::kSetRevisionPath, qzserver::Fault{200, ""});

  const qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);
  server_->ClearFaults();

  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.To(qzserver::kAddPreviewsPath).empty());
  std::string told;
  for (const auto& alert : run.alerts) told += alert.message.GetUTF8String() + "\n";
  const std::string notMade =
      HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kSetRevision).notMadeKey)).GetUTF8String();
  EXPECT_EQ(told.rfind(notMade, 0), 0u) << told;
  EXPECT_NE(told.find("\n\nJob 7950"), std::string::npos) << told;
}

// The server refuses the layout made into a job: the person hears which
// job it is and why, in one message, whatever the refusal's code or status
// (the server's refusal of the file itself, 5013, among them). The job
// exists, so no dialog comes back to make it again, and nothing more goes.
TEST_F(LayoutCreationProcessTest, ALayoutTheServerRefusesIsToldWithTheJobAndTheReason) {
  const struct {
    const char* name;
    const char* fault;
    int status;  // the refusal answered at this status (0: as the fault has it)
  } cases[] = {
      {"refused in an envelope", "envelope=5001:The layout is locked", 0},
      {"the file refused", "envelope=5013:The layout is locked", 0},
      {"refused at an error status", "envelope=5001:The layout is locked", 500},
  };
  // The test binary shows string keys: this one is given a text with the
  // job's place in it, as the model's table gives it.
  HostStrings::AddTranslation("0x1a4f00kQZMCreateJobFileRefusedMsgKey",
                              "The job \"%jobname%\" was created, but its file was refused:");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CQZJobTO layout = PreviewedLayout(std::to_string(7930 + n++));
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout);
    data.SetWorkFile(layout.GetLocalFile());
    data.SetCheckOutJob(kFalse);
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(qzserver::kSetRevisionPath) + "=" + c.fault, &scheduled, &error))
        << error;
    if (c.status) scheduled.fault.status = c.status;
    server_->SetFault(scheduled.path, scheduled.fault);
    HostAlerts::Reset();
    qztest::TestUI() = qztest::TestUIState();

    const qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);
    server_->ClearFaults();

    ASSERT_TRUE(run.ended);
    const std::string told = run.Told();
    size_t messages = run.alerts.size();
    for (const std::string& call : run.uiCalls) messages += call.rfind("HandleException ", 0) == 0;
    EXPECT_EQ(messages, 1u) << "one message: " << told;
    EXPECT_NE(told.find(layout.GetJobName().GetUTF8String()), std::string::npos) << "the job is named: " << told;
    EXPECT_NE(told.find("The layout is locked"), std::string::npos) << "the reason is told: " << told;
    EXPECT_TRUE(run.reopenedDialogs.empty()) << "the job exists: no dialog comes back to make it again";
    EXPECT_TRUE(run.To(qzserver::kAddPreviewsPath).empty()) << "nothing more goes";
  }
}

// The layout's upload loses its reply: the job is read back. A layout the
// server holds is finished (its previews go up, it is announced) and no
// failure is told; one it does not hold stops the creation, told; one
// whose fate cannot be read is told as not known.
TEST_F(LayoutCreationProcessTest, ALostReplyOfTheLayoutsUploadIsReadBack) {
  const std::string unknown = HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kSetRevision).notKnownKey)).GetUTF8String();
  int n = 0;
  for (const auto& c : qztest::kCreationReplyLosses) {
    SCOPED_TRACE(c.name);
    const bool stored = c.Stored();
    const bool readable = c.Readable();
    const CQZJobTO layout = PreviewedLayout(std::to_string(7960 + n++));
    const qztest::ProcessRun run = RunLosingReply(layout, kFalse, qzserver::kSetRevisionPath, c.loss);

    ASSERT_TRUE(run.ended);
    const std::string told = run.Told();
    const bool finished = stored && readable;
    EXPECT_EQ(run.To(qzserver::kAddPreviewsPath).size(), finished ? 1u : 0u) << ::testing::PrintToString(run.Paths());
    EXPECT_EQ(run.Broadcast(kJobCreatedMsg), finished);
    EXPECT_EQ(told.empty(), finished) << told;
    EXPECT_EQ(told.find(unknown) != std::string::npos, !readable) << told;
  }
}

// A layout created and kept checked out ends with a version of its file,
// whose reply is lost the same ways as an upload's. The kept copy's record
// follows what the server was seen to hold: the version's revision when it
// made one, or the next check-in of the copy would be refused as older than
// the server's. A version the server made is no failure; one whose fate
// could not be read is told as the version's, not known.
TEST_F(LayoutCreationProcessTest, ALostReplyOfTheKeptLayoutsVersionIsReadBack) {
  using Loss = qztest::ReplyLoss;
  const struct {
    const char* name;
    Loss loss;
  } losses[] = {
      {"stored, reply cut", Loss::kStored},
      {"cut before it was stored", Loss::kNotStored},
      {"stored, reply cut, job unreadable", Loss::kStoredUnreadable},
      {"a gateway's 502, stored behind it", Loss::kGatewayAfterStore},
  };
  const std::string unknown = HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kSaveVersion).notKnownKey)).GetUTF8String();
  const std::string uploadWords =
      HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kSetRevision).notKnownKey)).GetUTF8String();
  int n = 0;
  for (const auto& c : losses) {
    SCOPED_TRACE(c.name);
    const bool stored = c.loss != Loss::kNotStored;
    const bool readable = c.loss != Loss::kStoredUnreadable;
    const std::string id = std::to_string(7980 + n++);
    const CQZJobTO layout = PreviewedLayout(id);
    const qztest::ProcessRun run = RunLosingReply(layout, kTrue, qzserver::kSaveRevisionPath, c.loss);

    ASSERT_TRUE(run.ended);
    ASSERT_EQ(run.To(qzserver::kSaveRevisionPath).size(), 1u) << ::testing::PrintToString(run.Paths());
    const int revisions = int(Store().Get(id)->revisions.size());
    EXPECT_EQ(revisions, stored ? 3 : 2) << "the layout's upload, then its version";
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(layout.GetLocalFile()).number, readable ? revisions : 2)
        << "the kept copy is the revision the server was seen to hold";
    const std::string told = run.Told();
    EXPECT_EQ(told.empty(), stored && readable) << told;
    EXPECT_EQ(told.find(unknown) != std::string::npos, !readable) << told;
    EXPECT_EQ(told.find(uploadWords), std::string::npos) << "the file was up before the version: " << told;
    EXPECT_EQ(Store().Get(id)->checkedOutByID, "1") << "kept";
  }
}

// A layout made a job at once (the creation with a parent) goes up as the
// job's first revision, and its pages' previews follow from the document.
TEST_F(LayoutCreationProcessTest, ALayoutCreatedAtOnceSendsItsPagesPreviewsAfterItsRevision) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const PMString path = UserFile("spread.indd", "");
  {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef document = documents->NewDoc(PMString("spread.indd"));
    ASSERT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    documents->CloseDoc(document);
  }
  CQZJobTO job;
  job.SetJobName(PMString("Spread"));
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(path);
  server_->ClearRequests();

  ASSERT_TRUE(model->CreateNewJob(data, PMString()));
  const qztest::ProcessRun run = Pump();

  std::vector<std::string> uploads;
  for (const std::string& sent : run.Paths())
    if (sent == qzserver::kAddWithDetailsPath || sent == qzserver::kSetRevisionPath ||
        sent == qzserver::kAddPreviewsPath)
      uploads.push_back(sent);
  EXPECT_EQ(uploads, (std::vector<std::string>{qzserver::kAddWithDetailsPath, qzserver::kSetRevisionPath,
                                               qzserver::kAddPreviewsPath}));
  const auto previews = run.To(qzserver::kAddPreviewsPath);
  ASSERT_EQ(previews.size(), 1u);
  size_t pictures = 0;
  for (const auto& part : previews[0].parts) pictures += !part.filename.empty();
  EXPECT_GE(pictures, 1u) << "the page's picture";
}

}  // namespace

}  // namespace layout_creation_process_test
