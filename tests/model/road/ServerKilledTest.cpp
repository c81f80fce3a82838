// The road with the server killed for real in the middle of the check-in:
// the stand-in server runs as its own program, holds the check-in request
// that carries the edited file (a delay fault, so that it dies before it
// could commit anything) and is killed with SIGKILL the moment it reports
// the request. The user's edit stays on disk byte for byte, the job stays
// checked out in the model, and the user is told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CheckinRoutes.h"
#include "HostAlerts.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ModelTestSupport.h"
#include "ProcessHarness.h"

extern char** environ;

namespace qztest {
namespace {

namespace fs = std::filesystem;

// The story the server program starts with, nobody holding it.
constexpr const char* kJobID = "7001";
constexpr const char* kServerBytes = "The mayor opened the new harbour on Monday.\n";

// The server program, its standard error read line by line on a thread of
// its own; killed with SIGKILL as soon as it reports a fault on `killOn`.
class ServerProgram {
 public:
  ServerProgram(const fs::path& folder, const std::string& fault, const std::string& killOn) : killOn_(killOn) {
    const std::string portFile = (folder / "port").string();
    const std::vector<std::string> args = {QZ_STANDIN_SERVER_BIN, "--port", "0", "--port-file", portFile,
                                           "--fault", fault};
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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
    for (const std::string& line : lines_) n += line.find("fault on POST " + killOn_) != std::string::npos;
    return n;
  }
  // Waits for the program's end; true when SIGKILL ended it.
  bool EndedByKill() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_) return false;
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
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
        if (!killed_ && line.find("fault on POST " + killOn_) != std::string::npos) {
          killed_ = true;
          kill(pid_, SIGKILL);
        }
      }
    }
    close(fd);
    exited_ = true;
  }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  const std::string killOn_;
  pid_t pid_ = -1;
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

  ASSERT_EQ(model->Checkout(IDList({kJobID}), 0), 1);
  ASSERT_TRUE(Pump().ended);
  ASSERT_TRUE(model->IsJobCheckedOutByCurrentUser(kJobID));
  const CQZJobTO* held = model->PeekJob(kJobID);
  ASSERT_TRUE(held);
  const std::string local = held->GetLocalFile().GetUTF8String();
  ASSERT_EQ(ReadFile(local), kServerBytes);
  const std::string edited = std::string(kServerBytes) + std::string(200000, 'e') + "\nThe end.\n";
  WriteFile(local, edited);

  HostAlerts::Reset();
  TestUI() = TestUIState();
  model->CheckIn(IDList({kJobID}), -1, PMString());
  const ProcessRun run = Pump();
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(program.Killed()) << "the check-in request never reached the server";
  EXPECT_TRUE(program.EndedByKill());
  EXPECT_EQ(program.Faults(), 1) << "the check-in was sent once";

  EXPECT_EQ(ReadFile(local), edited) << "the edit survives";
  EXPECT_TRUE(model->IsJobCheckedOutByCurrentUser(kJobID)) << "still the user's in the model";
  EXPECT_FALSE(utils_->IsCheckinInProcess(kJobID));
  EXPECT_EQ(RunningProcesses(), 0);
  std::string told;
  for (const auto& alert : run.alerts) told += alert.message.GetUTF8String() + "\n";
  for (const std::string& call : run.uiCalls) told += call + "\n";
  EXPECT_NE(told.find("Harbour"), std::string::npos) << "the user is told which job: " << told;
}

}  // namespace
}  // namespace qztest
