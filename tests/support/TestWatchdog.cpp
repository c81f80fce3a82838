// Linked into every test program. Cases run several to a process (CTest runs
// a group of them at once), so CTest's own time-out covers the group; this
// gives each case its own: a case that runs longer than QZ_TEST_CASE_TIMEOUT
// seconds (fractions allowed) is named and its process ends with status 124,
// instead of one hang using up the whole group's time. Without the variable (a program run by hand) there is
// no limit, so a developer can sit in a debugger.
//
// Before it ends the process it has the case's thread write its stack: a
// hang seen once in many runs under load leaves nothing else to find it by.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include "CaseTimeOut.h"

namespace {

// The thread the cases run on (the program's static objects are made on
// it), and whether it has written where it stands.
pthread_t gCaseThread;
std::atomic<bool> gStackWritten{false};

// Run on the case's thread, asked by the watchdog's: only what is safe in a
// signal handler.
extern "C" void WriteCaseStack(int) {
  static const char kSay[] =
      "[  TIMEOUT ] where the case's thread stands (addr2line -Cfe PROGRAM OFFSET names each place):\n";
  const ssize_t ignored = write(STDERR_FILENO, kSay, sizeof kSay - 1);
  (void)ignored;
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  gStackWritten = true;
}

class CaseWatchdog : public ::testing::EmptyTestEventListener {
 public:
  explicit CaseWatchdog(std::chrono::milliseconds limit) : limit_(limit) {}

  ~CaseWatchdog() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void OnTestStart(const ::testing::TestInfo& info) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Started with the first case, so a program that only lists its cases
    // starts no thread (and a death test's child has none to inherit).
    if (!thread_.joinable()) thread_ = std::thread([this] { Watch(); });
    running_ = std::string(info.test_suite_name()) + "." + info.name();
    started_ = std::chrono::steady_clock::now();
    caseLimit_ = limit_;
    deadline_ = started_ + caseLimit_;
    ++serial_;
    wake_.notify_all();
  }

  // The running case's limit becomes `cases` times the limit of one, counted
  // from its start.
  void Stretch(int cases) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_.empty() || cases <= 1) return;
    caseLimit_ = limit_ * cases;
    deadline_ = started_ + caseLimit_;
    ++serial_;
    wake_.notify_all();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.clear();
    ++serial_;
    wake_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (running_.empty()) {
        wake_.wait(lock);
        continue;
      }
      const auto serial = serial_;
      if (wake_.wait_until(lock, deadline_, [&] { return quit_ || serial_ != serial; })) continue;
      std::fprintf(stderr, "\n[  TIMEOUT ] %s ran longer than its time-out of %.1f s\n", running_.c_str(),
                   static_cast<double>(caseLimit_.count()) / 1000.0);
      std::fflush(stderr);
      std::fflush(stdout);
      pthread_kill(gCaseThread, SIGUSR2);
      for (int turn = 0; turn < 500 && !gStackWritten; ++turn) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::_Exit(124);
    }
  }

  const std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  std::string running_;
  std::chrono::milliseconds caseLimit_{};
  std::chrono::steady_clock::time_point started_{};
  std::chrono::steady_clock::time_point deadline_{};
  unsigned long serial_ = 0;
  bool quit_ = false;
};

// The installed watchdog (gtest's listener list owns it); null without a
// time-out.
CaseWatchdog* gWatchdog = nullptr;

[[maybe_unused]] const bool kWatchdogInstalled = [] {
  const char* text = std::getenv("QZ_TEST_CASE_TIMEOUT");
  if (text == nullptr) return false;
  const double seconds = std::strtod(text, nullptr);
  if (!(seconds > 0)) return false;
  const auto limit = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
  gCaseThread = pthread_self();
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = WriteCaseStack;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR2, &action, nullptr);
  gWatchdog = new CaseWatchdog(limit);
  ::testing::UnitTest::GetInstance()->listeners().Append(gWatchdog);
  return true;
}();

}  // namespace

namespace qztest {

void GiveCaseTheTimeOf(int cases) {
  if (gWatchdog) gWatchdog->Stretch(cases);
}

}  // namespace qztest
