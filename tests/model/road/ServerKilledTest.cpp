// The road with the server killed for real in the middle of the check-in:
// the stand-in server runs as its own program, holds the check-in request
// that carries the edited file (a delay fault, so that it dies before it
// could commit anything) and is killed with SIGKILL the moment it reports
// the request. The user's edit stays on disk byte for byte, the job stays
// checked out in the model, and the user is told.
//
// Then the case a user fears most: the server dies half way through the
// upload of the working file, for a story (its file goes up inside the
// check-in request) and for a layout (its file goes up as its new revision
// before the check-in request). The program keeps its jobs on disk, so the
// server started again tells who holds the job after the crash.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CJobFileManager.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "HostAlerts.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZServerResponseData.h"
#include "IQZUtils.h"
#include "JobStoreFile.h"
#include "ModelTestSupport.h"
#include "ProcessHarness.h"
#include "QZWrites.h"

extern char** environ;

namespace qztest {
namespace {

namespace fs = std::filesystem;

// The story the server program starts with, nobody holding it.
// The demo user's own text job of the world, in the user's tenant.
constexpr const char* kKilledJobID = "7051";
constexpr const char* kKilledServerBytes = "Ferries leave the harbour every hour.\n";

// The server program starts in about a second in a plain build; under a
// sanitizer, beside other such runs, it may take many times that.
constexpr int kStartStretch = qztest::kUnderSanitizer ? 10 : 1;

// The server program, its standard error read line by line on a thread of
// its own; killed with SIGKILL as soon as it reports a fault on `killOn`.
// `more` are further arguments for it.
class ServerProgram {
 public:
  ServerProgram(const fs::path& folder, const std::string& fault, const std::string& killOn,
                const std::vector<std::string>& more = {})
      : killOn_(killOn) {
    const std::string portFile = (folder / "port").string();
    std::error_code stale;
    fs::remove(portFile, stale);
    std::vector<std::string> args = {QZ_STANDIN_SERVER_BIN, "--port", "0", "--port-file", portFile};
    if (!fault.empty()) args.insert(args.end(), {"--fault", fault});
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (pid_ <= 0) {
      close(pipeEnds[0]);
      return;
    }
    reader_ = std::thread([this, fd = pipeEnds[0]] { Read(fd); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20 * kStartStretch);
    while (std::chrono::steady_clock::now() < deadline && port_ == 0 && !exited_) {
      std::error_code error;
      if (fs::exists(portFile, error)) port_ = std::stoi(ReadFile(portFile));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~ServerProgram() {
    Stop();
    if (reader_.joinable()) reader_.join();
  }
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  int Port() const { return port_; }
  bool Killed() const { return killed_; }
  // How often the program reported the fault (each a request that reached it).
  int Faults() {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) n += IsFault(line);
    return n;
  }
  // What the program said so far, for failure messages.
  std::string Said() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all;
  }
  // Waits for the program's end; true when SIGKILL ended it.
  bool EndedByKill() {
    int status = 0;
    return Reap(&status) && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  void Read(int fd) {
    std::string pending;
    char buffer[512];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
        const std::string line = pending.substr(0, end);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(line);
        }
        if (!killed_ && IsFault(line)) {
          killed_ = true;
          Kill();
        }
      }
    }
    close(fd);
    exited_ = true;
  }
  bool IsFault(const std::string& line) const {
    return !killOn_.empty() && line.find("fault on POST " + killOn_) != std::string::npos;
  }
  void Stop() {
    Kill();
    Reap(nullptr);
  }
  // The reader thread kills while the test's thread reaps: a pid is only
  // signalled while it is still ours, never after waitpid has let the
  // system hand it to another process.
  void Kill() {
    std::lock_guard<std::mutex> lock(childMutex_);
    if (pid_ > 0 && !reaped_) kill(pid_, SIGKILL);
  }
  // Waits for the program's end without holding the lock (the kill that
  // ends it may still have to come from the reader), then reaps it under
  // the lock. False when it was reaped already or could not be waited for.
  bool Reap(int* status) {
    {
      std::lock_guard<std::mutex> lock(childMutex_);
      if (pid_ <= 0 || reaped_) return false;
    }
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0)
      if (errno != EINTR) return false;
    std::lock_guard<std::mutex> lock(childMutex_);
    int ended = 0;
    const bool reaped = waitpid(pid_, &ended, 0) == pid_;
    reaped_ = true;
    if (status) *status = ended;
    return reaped;
  }

  const std::string killOn_;
  // Set before the reader starts and never changed after; `reaped_` says
  // whether it still names the program.
  pid_t pid_ = -1;
  std::mutex childMutex_;
  bool reaped_ = false;
  std::atomic<int> port_{0};
  std::atomic<bool> killed_{false};
  std::atomic<bool> exited_{false};
  std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread reader_;
};

class ServerKilledTest : public ProcessTest {};

TEST_F(ServerKilledTest, AServerKilledDuringTheCheckInLeavesTheEditAndTheJobTheUsers) {
  // Held a minute: the kill comes long before, on the program's report.
  ServerProgram program(folder_.path(), std::string(qzserver::kUnifiedCheckinPath) + "=delay=60000",
                        qzserver::kUnifiedCheckinPath);
  ASSERT_GT(program.Port(), 0) << "the server program did not start";
  InterfacePtr<IQZMPrefData> prefs(WorkspaceData<IQZMPrefData>());
  ASSERT_TRUE(prefs);
  utils_->Logout();
  prefs->SetServerURL(PMString("http://127.0.0.1:" + std::to_string(program.Port())));
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  InterfacePtr<IQZJobsModel> model(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);

  ASSERT_EQ(model->Checkout(IDList({kKilledJobID}), 0), 1);
  ASSERT_TRUE(Pump().ended);
  ASSERT_TRUE(model->IsJobCheckedOutByCurrentUser(kKilledJobID));
  const CQZJobTO* held = model->PeekJob(kKilledJobID);
  ASSERT_TRUE(held);
  const std::string local = held->GetLocalFile().GetUTF8String();
  ASSERT_EQ(ReadFile(local), kKilledServerBytes);
  const std::string edited = std::string(kKilledServerBytes) + std::string(200000, 'e') + "\nThe end.\n";
  WriteFile(local, edited);

  HostAlerts::Reset();
  TestUI() = TestUIState();
  {
    K2Vector<PMString> checkInIDs = IDList({kKilledJobID});
    model->CheckIn(checkInIDs, -1, PMString());
  }
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(program.Killed()) << "the check-in request never reached the server";
  EXPECT_TRUE(program.EndedByKill());
  EXPECT_EQ(program.Faults(), 1) << "the check-in was sent once";

  EXPECT_EQ(ReadFile(local), edited) << "the edit survives";
  EXPECT_TRUE(model->IsJobCheckedOutByCurrentUser(kKilledJobID)) << "still the user's in the model";
  EXPECT_FALSE(utils_->IsCheckinInProcess(kKilledJobID));
  EXPECT_EQ(RunningProcesses(), 0);
  std::string told;
  for (const auto& alert : run.alerts) told += alert.message.GetUTF8String() + "\n";
  for (const std::string& call : run.uiCalls) told += call + "\n";
  EXPECT_NE(told.find("Ferry Timetable"), std::string::npos) << "the user is told which job: " << told;
}

// Where the server dies. A story's file goes up inside its check-in
// request; a layout's goes up first as its new revision, then the check-in
// request follows without a file.
struct MidUpload {
  const char* name;
  const char* jobID;
  const char* jobName;
  const char* fileName;
  const char* killedPath;
  long bodyBytesRead;     // of the request's body before it stops and the kill follows
  bool revisionUploaded;  // the layout's new revision went up whole before the kill
};

const MidUpload kMidUploads[] = {
    {"story", "7101", "Harbour story", "harbour.txt", qzserver::kUnifiedCheckinPath, 65536, false},
    {"layoutRevision", "7102", "Harbour page", "harbour.indd", qzserver::kSetRevisionPath, 65536, false},
    // The revision is in; the check-in request is read whole and dies unanswered.
    {"layoutCheckInRequest", "7103", "Harbour spread", "spread.indd", qzserver::kUnifiedCheckinPath, 1L << 30, true},
};

// Text that gzip cannot shrink much, so that the upload stays larger than
// the loopback's socket buffers whether or not the file goes up compressed.
std::string UnshrinkableText(size_t size) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 \n";
  std::string text(size, ' ');
  uint32_t state = 2463534242u;
  for (char& c : text) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = kLetters[state % (sizeof kLetters - 1)];
  }
  return text;
}

class ServerKilledMidUploadTest : public ProcessTest, public ::testing::WithParamInterface<MidUpload> {
 protected:
  // Points the client at the program and logs in as its demo user.
  void LogInTo(ServerProgram& program) {
    InterfacePtr<IQZMPrefData> prefs(WorkspaceData<IQZMPrefData>());
    ASSERT_TRUE(prefs);
    utils_->Logout();
    prefs->SetServerURL(PMString("http://127.0.0.1:" + std::to_string(program.Port())));
    const bool in = utils_->Login("demo", "demo", "");
    InterfacePtr<IQZServerResponseData> reply(WorkspaceData<IQZServerResponseData>(IID_IQZLOGINRESPONSEDATA));
    ASSERT_TRUE(in) << (reply ? U8(reply->GetMessage()) : std::string()) << "\n" << program.Said();
  }
};

TEST_P(ServerKilledMidUploadTest, TheEditAndTheJobStayTheUsersAndTheUserIsToldWhichJob) {
  const MidUpload& job = GetParam();
  constexpr const char* kDemoUserID = "1";
  // The job on the program's disk, nobody holding it.
  const std::string state = (folder_.path() / "jobs.state").string();
  {
    qzserver::JobStore seed;
    qzserver::StoredJob stored;
    stored.id = job.jobID;
    stored.name = job.jobName;
    stored.statusID = "S1";
    seed.Put(stored);
    seed.AddRevision(job.jobID, job.fileName, kKilledServerBytes, 1767225600000LL);
    std::string error;
    ASSERT_TRUE(qzserver::SaveJobs(seed, state, &error)) << error;
  }
  auto program = std::make_unique<ServerProgram>(
      folder_.path(), std::string(job.killedPath) + "=bodystall=" + std::to_string(job.bodyBytesRead),
      job.killedPath, std::vector<std::string>{"--state", state});
  ASSERT_GT(program->Port(), 0) << "the server program did not start";
  LogInTo(*program);
  InterfacePtr<IQZJobsModel> model(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);

  ASSERT_EQ(model->Checkout(IDList({job.jobID}), 0), 1);
  ASSERT_TRUE(Pump().ended);
  ASSERT_TRUE(model->IsJobCheckedOutByCurrentUser(job.jobID));
  ASSERT_TRUE(model->PeekJob(job.jobID));
  const CQZJobTO held = *model->PeekJob(job.jobID);
  const std::string local = U8(held.GetLocalFile());
  ASSERT_EQ(ReadFile(local), kKilledServerBytes);
  const std::string edited = std::string(kKilledServerBytes) + UnshrinkableText(6u << 20);
  WriteFile(local, edited);

  HostAlerts::Reset();
  TestUI() = TestUIState();
  if (CJobFileManager::IsInDesignFile(held.GetWorkFile())) {
    // As the check-in dialog hands a layout over.
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(held);
    data.SetWorkFile(held.GetLocalFile());
    model->CheckIn(data);
  } else {
    {
      K2Vector<PMString> checkInIDs = IDList({job.jobID});
      model->CheckIn(checkInIDs, -1, PMString());
    }
  }
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(program->Killed()) << "the request never reached the server";
  EXPECT_TRUE(program->EndedByKill());
  EXPECT_EQ(program->Faults(), 1) << "the request was sent once";

  // The user's side: the edit byte for byte, the job still held, no
  // check-in left running, nothing announced as checked in.
  EXPECT_EQ(ReadFile(local), edited) << "the edit survives";
  EXPECT_TRUE(model->IsJobCheckedOutByCurrentUser(job.jobID)) << "still the user's in the model";
  EXPECT_FALSE(utils_->IsCheckinInProcess(job.jobID));
  EXPECT_EQ(RunningProcesses(), 0);
  // What the user reads: the alerts, and a failure handed to the UI as the
  // message of its envelope.
  std::string told;
  for (const auto& alert : run.alerts) told += alert.message.GetUTF8String() + "\n";
  const std::string handed = "HandleException ";
  for (const std::string& call : run.uiCalls) {
    if (call.rfind(handed, 0) != 0) continue;
    const PMString text(call.substr(handed.size()).c_str());
    const PMString message = CQZMXmlUtils::GetMessage(text);
    told += U8(message.IsEmpty() ? text : message) + "\n";
  }
  EXPECT_NE(told.find(job.jobName), std::string::npos) << "the user is told which job: " << told;
  // The string tables are not loaded here, so texts show as their keys:
  // "these jobs were not checked in" (or, where the request may have been
  // acted on before the server died and the job cannot be read back, the
  // upload's write telling that whether it was made is not known), and why,
  // "the connection to the server was cut off", with the job.
  bool notKnown = false;
  for (const QZWrites::Write write : {QZWrites::Write::kUnifiedCheckIn, QZWrites::Write::kUnifiedSave,
                                      QZWrites::Write::kSetRevision})
    notKnown = notKnown || told.find(QZWrites::Spec(write).notKnownKey) != std::string::npos;
  EXPECT_TRUE(told.find("0x1a4f00kCheckinAbortedMsgKey") != std::string::npos ||
              told.find("0x1a4f00kQZMCheckInFailedJobsMsgKey") != std::string::npos || notKnown)
      << "that it was not checked in: " << told;
  const std::string cut = "0x1a4f00kQZMConnectionCutErrorKey";
  EXPECT_TRUE(told.find(std::string(job.jobName) + ": " + cut) != std::string::npos ||
              told.find(cut + "\n\n" + job.jobName) != std::string::npos)
      << "and why: " << told;
  EXPECT_EQ(told.find("<ServerResponse"), std::string::npos) << "in words, not a reply: " << told;
  for (const std::string& notice : run.progressNotices)
    EXPECT_EQ(notice.find("complete"), std::string::npos) << "an upload announced as complete: " << notice;

  // The server's side, from the program started again on its disk: the
  // job is the user's, with the server's bytes unchanged.
  program.reset();
  ServerProgram restarted(folder_.path(), "", "", {"--state", state});
  ASSERT_GT(restarted.Port(), 0) << "the server program did not start again: " << restarted.Said();
  LogInTo(restarted);
  K2Vector<CQZJobTO*> read = utils_->GetLatestJobTOFromServer(job.jobID);
  std::vector<std::unique_ptr<CQZJobTO>> owned(read.begin(), read.end());
  ASSERT_EQ(owned.size(), 1u);
  ASSERT_TRUE(owned[0]);
  EXPECT_TRUE(owned[0]->IsJobCheckedOutBycurrentUser()) << "the server still has it checked out to the user";
  qzserver::JobStore onDisk;
  std::string error;
  ASSERT_TRUE(qzserver::LoadJobs(state, &onDisk, &error)) << error;
  const qzserver::StoredJob stored = *onDisk.Get(job.jobID);
  EXPECT_EQ(stored.checkedOutByID, kDemoUserID);
  // Never half a file: the server's bytes, or the whole edit as a revision
  // while the job stays the user's.
  ASSERT_EQ(stored.revisions.size(), job.revisionUploaded ? 2u : 1u);
  EXPECT_EQ(stored.Current()->bytes, job.revisionUploaded ? edited : std::string(kKilledServerBytes));
}

INSTANTIATE_TEST_SUITE_P(Jobs, ServerKilledMidUploadTest, ::testing::ValuesIn(kMidUploads),
                         [](const ::testing::TestParamInfo<MidUpload>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qztest
