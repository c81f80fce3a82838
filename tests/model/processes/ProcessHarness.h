#pragma once
// Runs a job process the way the jobs model starts it and the host runs it:
// the process boss is made by its class ID, handed its data and panel,
// installed with its first delay and counted as running; then the host's
// main loop is pumped on the virtual clock until the idle task has ended
// and the commands it scheduled have run. What comes back is what the
// stand-in server received, the broadcasts the panels got, the alerts the
// user saw, the calls that reached the UI and the upload progress shown
// at each turn the main loop had meanwhile.
#include <functional>
#include <string>
#include <vector>

#include "AssignmentQueryRoutes.h"
#include "BroadcastRecorder.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "HostAlerts.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "TestUIFacade.h"

namespace qztest {

struct ProcessRun {
  bool created = false;  // the host made the boss with every face
  bool ended = false;    // the idle task ended within the turns allowed
  std::vector<qzserver::RecordedRequest> requests;
  std::vector<BroadcastRecorder::Delivery> broadcasts;
  std::vector<HostAlerts::Record> alerts;
  std::vector<std::string> uiCalls;
  std::vector<TestUIState::JobDetailsDialog> reopenedDialogs;
  // The job keys the UI was asked to open (kQZMOpenJobsMsg on the workspace).
  std::vector<std::string> opened;
  // The workspace's transfer progress ("status|uploading" or "status|none")
  // at each main-loop turn the process left, each change once.
  std::vector<std::string> progress;
  // The progress text at each notice the transfer progress gave the panels
  // (an upload list that empties announces its completion).
  std::vector<std::string> progressNotices;

  // The servlet paths in the order the server received them.
  std::vector<std::string> Paths() const;
  // What the person was told: the alerts, and the failures handed to the UI,
  // a line each.
  std::string Told() const;
  // The requests to one path.
  std::vector<qzserver::RecordedRequest> To(const std::string& path) const;
  std::vector<int32> BroadcastIDs() const;
  bool Broadcast(int32 messageID) const;
};

// Hears what the open-jobs notification tells the workspace.
class OpenJobsRecorder : public CObserver {
 public:
  OpenJobsRecorder();
  ~OpenJobsRecorder() override;
  OpenJobsRecorder(const OpenJobsRecorder&) = delete;
  OpenJobsRecorder& operator=(const OpenJobsRecorder&) = delete;
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override;
  std::vector<std::string> heard;

 private:
  InterfacePtr<ISubject> subject_;
};

// Hears the transfer progress's notices to the panels.
class TransferNoticeRecorder : public CObserver {
 public:
  TransferNoticeRecorder();
  ~TransferNoticeRecorder() override;
  TransferNoticeRecorder(const TransferNoticeRecorder&) = delete;
  TransferNoticeRecorder& operator=(const TransferNoticeRecorder&) = delete;
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override;
  std::vector<std::string> heard;

 private:
  InterfacePtr<ISubject> subject_;
};

// A session logged in on a stand-in server of its own, with the UI plug-in's
// stand-in facade, on the virtual clock.
class ProcessTest : public ScopedTestUIPlugIn, public LoggedInTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the process of `boss` with `data` as a creator does (first delay
  // 1000 ms) and runs it to its end. `onTurn` runs at each turn the main loop
  // gets while the process is alive; it may stop the host's idle tasks.
  ProcessRun Run(ClassID boss, const CQZMCreateOrUpdateJobData& data, int32 panelID = -1,
                 const std::function<void()>& onTurn = nullptr);
  // Runs the main loop until the idle tasks have ended and the scheduled
  // commands have run, recording as Run does (for a process that a jobs
  // model operation started).
  ProcessRun Pump(const std::function<void()>& onTurn = nullptr);

  qzserver::JobStore& Store() { return server_->Jobs(); }
  int32 RunningProcesses() { return utils_->GetRunningThreadCount(); }
  // A job on the server that the user holds, read as the client reads it.
  CQZJobTO HeldJob(const std::string& id);
  // Stores a job of that name that the user holds (in the store's own
  // default status unless one is given).
  void PutHeldJob(const std::string& id, const std::string& name, const std::string& statusID = std::string());
  // The server's record of the stored job `id` as the client reads it.
  CQZJobTO StoredRecord(const std::string& id);
  // A file the user picked, outside the client's tree.
  PMString UserFile(const std::string& name, const std::string& bytes);
  // Installs the process of `boss` as its creator does (no first delay),
  // with `setUp` handed the process before it starts, and runs it.
  ProcessRun RunProcess(ClassID boss, const std::function<void(IPMUnknown*)>& setUp);
  // The stored job's holder, its number of revisions, and its current file
  // ("" when it holds none).
  std::string Holder(const std::string& id) { return Store().Get(id)->checkedOutByID; }
  size_t Revisions(const std::string& id) { return Store().Get(id)->revisions.size(); }
  std::string ServerBytes(const std::string& id);

  TempDir folder_;

  BroadcastRecorder recorder_;
  OpenJobsRecorder openRecorder_;
  TransferNoticeRecorder noticeRecorder_;
};

// A ProcessTest with the jobs model and the host's documents at hand; the
// documents a case leaves open are closed after it.
class DocumentProcessTest : public ProcessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // When the held jobs below were first revised on the server.
  static constexpr int64_t kFirstRevisionMs = 1767225600000LL;

  // The bytes of a fresh layout document.
  std::string LayoutBytes();
  // A layout job the user holds at revision 1, checked out here: its working
  // file and the file's record of revision 1. Answers the working file.
  std::string CheckedOutLayout(const std::string& id);
  // The person edits the layout (open, or opened for it) and saves it.
  void EditLayout(const std::string& id, const std::string& text);
  // A story job the user holds at revision 1, downloaded here with its
  // record, then edited. Answers the working file.
  std::string CheckedOutStory(const std::string& id, const std::string& edit);

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IDocumentList> documents_;
};

// How an upload's reply is lost, planted on the stand-in for the next request
// to the upload's path: the connection cut after the server stored the file
// or before, a gateway's 502 in front of a store that lands behind it, or a
// stored file whose job then cannot be read back at all.
enum class ReplyLoss { kNone, kStored, kNotStored, kStoredUnreadable, kGatewayAfterStore };
inline void PlantReplyLoss(qzserver::StandInServer& server, const std::string& uploadPath, ReplyLoss loss) {
  server.ClearFaults();
  if (loss == ReplyLoss::kNone) return;
  qzserver::Fault lost;
  lost.times = 1;
  if (loss == ReplyLoss::kNotStored) {
    lost.closeConnection = true;
  } else if (loss == ReplyLoss::kGatewayAfterStore) {
    lost.status = 502;
    lost.body = "<html>Bad Gateway</html>";
    lost.contentType = "text/html";
    lost.applyLate = 1;
  } else {
    lost.truncateAfter = 0;
  }
  server.SetFault(uploadPath, lost);
  if (loss == ReplyLoss::kStoredUnreadable) {
    // Every reading of the job after the upload fails.
    qzserver::Fault gone;
    gone.closeConnection = true;
    server.SetFault(qzserver::kCanCheckInPath, gone);
  }
}
// The three ways a lost reply can end for a road that makes a job.
struct ReplyLossCase {
  const char* name;
  ReplyLoss loss;
  bool Stored() const { return loss != ReplyLoss::kNotStored; }
  bool Readable() const { return loss != ReplyLoss::kStoredUnreadable; }
};
inline constexpr ReplyLossCase kCreationReplyLosses[] = {
    {"stored, reply cut", ReplyLoss::kStored},
    {"cut before it was stored", ReplyLoss::kNotStored},
    {"stored, reply cut, job unreadable", ReplyLoss::kStoredUnreadable},
};

}  // namespace qztest
