#include "ProcessHarness.h"

#include <cstdio>
#include <filesystem>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "CIdleTaskThread.h"
#include "IQZMDocumentUtils.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "IQZTransferData.h"
#include "IScriptLabel.h"
#include "MainLoop.h"
#include "QZServices.h"
#include "ServerEnvelope.h"

namespace qztest {

namespace {

// Virtual time per turn, and the turns a process may take: far more than
// any of them needs, so only a process that never ends runs out.
constexpr int64 kTurnMs = 50;
// At 50 ms a turn this allows 1,000,000 ms of virtual time; the first delay of 1000 ms in Run uses
// 20 of these turns.
constexpr int kMaxTurns = 20000;

std::string ProgressNow() {
  InterfacePtr<IQZTransferData> transfers(WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers) return std::string();
  return transfers->GetTransferType().GetUTF8String() + (transfers->IsTransferComplete() ? "|none" : "|uploading");
}

}  // namespace

OpenJobsRecorder::OpenJobsRecorder() : subject_(WorkspaceData<ISubject>(IID_ISUBJECT)) {
  if (subject_) subject_->AttachObserver(this, PMIID(kQZMOpenJobsMsg));
}

// The subject knows this observer by pointer, so it has to be detached before the recorder is
// gone, or the next notice would reach a destroyed object.
OpenJobsRecorder::~OpenJobsRecorder() {
  if (subject_) subject_->DetachObserver(this, PMIID(kQZMOpenJobsMsg));
}

// The notice's payload is cast to PMString without a check, so whoever sends this protocol must
// pass one. A null payload is ignored.
void OpenJobsRecorder::Update(ClassID, ISubject*, PMIID protocol, void* changedBy) {
  if (protocol == PMIID(kQZMOpenJobsMsg) && changedBy) heard.push_back(static_cast<PMString*>(changedBy)->GetUTF8String());
}

TransferNoticeRecorder::TransferNoticeRecorder() : subject_(WorkspaceData<ISubject>(IID_ISUBJECT)) {
  if (subject_) subject_->AttachObserver(this, kQZMTransferProgressMsg);
}

TransferNoticeRecorder::~TransferNoticeRecorder() {
  if (subject_) subject_->DetachObserver(this, kQZMTransferProgressMsg);
}

// A notice that finds no transfer data still adds an empty string, so the length of heard stays
// equal to the number of notices.
void TransferNoticeRecorder::Update(ClassID, ISubject*, PMIID protocol, void*) {
  if (protocol != kQZMTransferProgressMsg) return;
  InterfacePtr<IQZTransferData> transfers(WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  heard.push_back(transfers ? transfers->GetProgressText().GetUTF8String() : std::string());
}

// Groups by source, not by time: the alerts come first, then the failures, even if a failure was
// handed over earlier. The rfind at position 0 is a starts-with test.
std::string ProcessRun::Told() const {
  std::string told;
  for (const auto& alert : alerts) told += alert.message.GetUTF8String() + "\n";
  for (const std::string& call : uiCalls)
    if (call.rfind("HandleException ", 0) == 0) told += call + "\n";
  return told;
}

std::vector<std::string> ProcessRun::Paths() const {
  std::vector<std::string> paths;
  for (const auto& request : requests) paths.push_back(request.path);
  return paths;
}

std::vector<qzserver::RecordedRequest> ProcessRun::To(const std::string& path) const {
  std::vector<qzserver::RecordedRequest> found;
  for (const auto& request : requests)
    if (request.path == path) found.push_back(request);
  return found;
}

std::vector<int32> ProcessRun::BroadcastIDs() const {
  std::vector<int32> ids;
  for (const auto& delivery : broadcasts) ids.push_back(delivery.messageID);
  return ids;
}

bool ProcessRun::Broadcast(int32 messageID) const {
  for (const auto& delivery : broadcasts)
    if (delivery.messageID == messageID) return true;
  return false;
}

// The login and the commands it queued run before the virtual clock takes over. The recorders
// already exist by then and have heard the login, so the alerts, broadcasts, notices and requests
// are emptied last; otherwise the first run would report them as its own.
void ProcessTest::SetUp() {
  LogInToNewServer();
  utils_->PostLoginProcess();
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  HostClock::UseVirtualClock();
  HostAlerts::Reset();
  recorder_.Take();
  openRecorder_.heard.clear();
  noticeRecorder_.heard.clear();
  server_->ClearRequests();
}

void ProcessTest::TearDown() {
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  HostAlerts::Reset();
}

ProcessRun ProcessTest::Run(ClassID boss, const CQZMCreateOrUpdateJobData& data, int32 panelID,
                            const std::function<void()>& onTurn) {
  // Returned as it stands when a face is missing: created stays false and nothing is pumped.
  ProcessRun run;
  {
    // The inner scope releases these pointers before the pump starts, so the test holds no
    // reference to the boss while it runs and ends.
    InterfacePtr<IQZMProcessTask> task(CreateObject2<IQZMProcessTask>(boss, IID_IQZMPROCESSTASK));
    InterfacePtr<IQZMUploadProcess> setup(task.get(), IID_IQZMUPLOADPROCESS);
    InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
    if (!task || !setup || !idle) return run;
    run.created = true;
    setup->SetJobData(data);
    setup->SetPanelID(panelID);
    idle->InstallTask(1000);
    utils_->IncrementRunningThreadCount();
  }
  ProcessRun pumped = Pump(onTurn);
  // Pump builds a ProcessRun of its own, so the flag has to be set again here.
  pumped.created = true;
  return pumped;
}

ProcessRun ProcessTest::RunProcess(ClassID boss, const std::function<void(IPMUnknown*)>& setUp) {
  {
    InterfacePtr<IQZMProcessTask> task(CreateObject2<IQZMProcessTask>(boss, IID_IQZMPROCESSTASK));
    InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
    EXPECT_TRUE(task && idle);
    if (!task || !idle) return ProcessRun();
    // The process gets its data before its task is installed, since with a delay of 0 it may run
    // on the very next turn.
    setUp(task.get());
    idle->InstallTask(0);
    utils_->IncrementRunningThreadCount();
  }
  return Pump();
}

// An empty answer can mean an unknown job, a job without a current file, or a current file of no
// bytes.
std::string ProcessTest::ServerBytes(const std::string& id) {
  const auto job = Store().Get(id);
  return job && job->Current() ? job->Current()->bytes : std::string();
}

ProcessRun ProcessTest::Pump(const std::function<void()>& onTurn) {
  ProcessRun run;
  std::string last = ProgressNow();
  for (int turn = 0; turn < kMaxTurns && LiveTasks() > 0; ++turn) {
    // Time moves before the loop runs, so a task whose delay ends within this step is already due
    // in the same turn.
    HostClock::Advance(kTurnMs);
    HostMainLoop::RunOnce(0);
    const std::string now = ProgressNow();
      // The progress found at the start is not recorded, just changes from it: "a|none",
      // "a|uploading", "a|uploading", "a|none" gives two entries.
      if (now != last) run.progress.push_back(last = now);
    if (onTurn && LiveTasks() > 0) onTurn();
  }
  // Read before the leftover commands run, so a task that one of them starts does not alter the
  // verdict.
  run.ended = LiveTasks() == 0;
  // What the process scheduled runs now, as the main loop would run it next.
  for (int turn = 0; turn < 100 && HostMainLoop::RunOnce(0) > 0; ++turn) {
  }
  // Broadcasts still waiting have to be delivered before the recorder is emptied below.
  BroadcastRecorder::Drain();
  run.requests = server_->Requests();
  run.broadcasts = recorder_.Take();
  run.alerts = HostAlerts::GetRecord();
  run.uiCalls = TestUI().calls;
  run.reopenedDialogs = TestUI().jobDetailsDialogs;
  run.opened = openRecorder_.heard;
  openRecorder_.heard.clear();
  run.progressNotices = noticeRecorder_.heard;
  noticeRecorder_.heard.clear();
  return run;
}

CQZJobTO ProcessTest::HeldJob(const std::string& id) {
  PutHeldJob(id, "Job " + id);
  return StoredRecord(id);
}

void ProcessTest::PutHeldJob(const std::string& id, const std::string& name, const std::string& statusID) {
  qzserver::StoredJob stored;
  stored.id = id;
  if (!statusID.empty()) stored.statusID = statusID;
  stored.name = name;
  stored.checkedOutByID = "1";
  stored.checkedOutByName = "demo";
  Store().Put(stored);
}

// Goes through the server's XML and the client's own parser, so the record has what a real reply
// would carry. The job must already be in the store, because the result of Get is dereferenced
// unchecked.
CQZJobTO ProcessTest::StoredRecord(const std::string& id) {
  qzserver::Envelope envelope;
  envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
  const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
  return jobs.empty() ? CQZJobTO() : jobs[0];
}

void DocumentProcessTest::SetUp() {
  ProcessTest::SetUp();
  model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  documents_ = QueryDocumentList();
  // A fatal failure here skips the test body but not TearDown, which is why TearDown tests
  // documents_ for null.
  ASSERT_TRUE(model_ && documents_);
}

void DocumentProcessTest::TearDown() {
  while (documents_ && documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  ProcessTest::TearDown();
}

std::string DocumentProcessTest::LayoutBytes() {
  const UIDRef doc = documents_->NewDoc(PMString("revision 1.indd"));
  const PMString path = UserFile("revision 1.indd", "");
  InterfacePtr<IQZMDocumentUtils> utils(QZServices::DocumentUtils());
  EXPECT_TRUE(utils->SaveDocumentAs(doc, IDFile(path)));
  CmdUtils::ProcessScheduledCmds();  // the save-as runs from the queue
  EXPECT_TRUE(CJobFileManager::CloseDocument(doc, kFalse, K2::kSuppressUI));
  return ReadFile(U8(path));
}

// The job and its revision must be in the store before the download, which works from the record
// read back from there.
std::string DocumentProcessTest::CheckedOutLayout(const std::string& id) {
  PutHeldJob(id, "Job " + id, "S1");
  Store().AddRevision(id, "page.indd", LayoutBytes(), kFirstRevisionMs);
  const std::string work = U8(CJobFileManager::Download(StoredRecord(id), -1, kTrue));
  EXPECT_EQ(work, U8(StoredRecord(id).GetLocalFile()));
  EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 1);
  return work;
}

void DocumentProcessTest::EditLayout(const std::string& id, const std::string& text) {
  InterfacePtr<IQZMDocumentUtils> utils(QZServices::DocumentUtils());
  UIDRef doc = utils->GetJobDocRef(PMString(id), kTrue);
  if (!doc.GetDataBase()) {
    CQZJobTO job = StoredRecord(id);
    // Open fills doc for the steps below, and 0 means success.
    ASSERT_EQ(job.Open(doc, job.GetLocalFile(), 0, K2::kSuppressUI), 0);
  }
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("edit", PMString(text));
  ASSERT_TRUE(CJobFileManager::SaveDocument(doc));
  CmdUtils::ProcessScheduledCmds();
}

std::string DocumentProcessTest::CheckedOutStory(const std::string& id, const std::string& edit) {
  PutHeldJob(id, "Job " + id, "S1");
  Store().AddRevision(id, "story.txt", "revision 1 of " + id, kFirstRevisionMs);
  const std::string work = U8(CJobFileManager::Download(StoredRecord(id), -1, kTrue));
  EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 1);
  HoldJobs(model_.get(), K2Vector<CQZJobTO>{StoredRecord(id)});
  // The edit comes after the download, so the copy's record still says revision 1 while the file's
  // content has moved on.
  WriteFile(work, edit);
  return work;
}

PMString ProcessTest::UserFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path = folder_.path() / name;
  WriteFile(path, bytes);
  return PMString(path.string());
}

}  // namespace qztest
