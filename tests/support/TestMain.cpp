// The main of every test program. A process whose cases were all skipped
// (none passed, none failed) ends with QZ_TEST_SKIPPED_STATUS, which CTest is
// told means "skipped": a road whose display could not start has shown
// nothing, and must not read as passed. A process with a failure fails, and
// one where some cases passed passes (its skipped cases are listed in its
// output), as GoogleTest's own main would have it. CTest's line for such a
// group says only "Passed": so that its skipped cases are seen, the process
// adds a line to the file named by $QZ_SKIPPED_CASES_FILE (its group's name,
// from $QZ_TEST_GROUP, how many cases were skipped and how many ran), which
// scripts/test shows beside the group's line and counts at the end.
//
// A crash names the case it happened in and where, on the program's error
// output: a crash seen once in many runs under load leaves nothing else to
// find its cause by. The same report is kept in a file of its own, in
// $QZ_CRASH_DIR (by default $TMPDIR/qz-test-crashes, else
// /tmp/qz-test-crashes), named by the program and its process: a run of the
// suite that is started again writes over CTest's log, and the one crash in
// thirty runs went with it. (The sanitizer builds keep their own, richer
// report.)
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QZ_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QZ_TEST_SANITIZED 1
#endif
#endif

namespace {

// Written before each case starts, read by the crash handler, which may use
// only what is safe in a signal handler: no allocation, plain writes.
char gRunningCase[512] = "(no case running)";

class RunningCaseListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
    std::snprintf(gRunningCase, sizeof gRunningCase, "%s.%s", info.test_suite_name(), info.name());
  }
};

// Where a crash's report is kept, made before any case runs: the handler
// may only open it.
char gCrashFile[1024] = "";

void SayTo(int fd, const char* text) {
  const ssize_t ignored = write(fd, text, std::strlen(text));
  (void)ignored;
}

void Report(int fd, int signal) {
  SayTo(fd, "\n*** ");
  SayTo(fd, signal == SIGSEGV ? "Segmentation fault" : signal == SIGBUS ? "Bus error"
       : signal == SIGFPE ? "Arithmetic fault" : "Illegal instruction");
  SayTo(fd, " in ");
  SayTo(fd, gRunningCase);
  SayTo(fd, "; the stack (addr2line -Cfe PROGRAM OFFSET names each place):\n");
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), fd);
}

extern "C" void OnCrash(int signal) {
  Report(STDERR_FILENO, signal);
  const int kept = gCrashFile[0] ? open(gCrashFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  if (kept >= 0) {
    Report(kept, signal);
    close(kept);
    SayTo(STDERR_FILENO, "*** kept in ");
    SayTo(STDERR_FILENO, gCrashFile);
    SayTo(STDERR_FILENO, "\n");
  }
  std::signal(signal, SIG_DFL);  // then end as the crash would have
  std::raise(signal);
}

void NameCrashFile(const char* program) {
  const char* dir = std::getenv("QZ_CRASH_DIR");
  char fallback[768];
  if (dir == nullptr || *dir == '\0') {
    const char* tmp = std::getenv("TMPDIR");
    std::snprintf(fallback, sizeof fallback, "%s/qz-test-crashes", tmp && *tmp ? tmp : "/tmp");
    dir = fallback;
  }
  mkdir(dir, 0755);  // there already, or not to be made: the file's open says
  const char* slash = std::strrchr(program, '/');
  std::snprintf(gCrashFile, sizeof gCrashFile, "%s/%s-%ld.txt", dir, slash ? slash + 1 : program,
                static_cast<long>(getpid()));
}

[[maybe_unused]] void ReportCrashes(const char* program) {
  NameCrashFile(program);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) sigaction(signal, &action, nullptr);
}

// A line "GROUP<tab>SKIPPED<tab>RAN" added to $QZ_SKIPPED_CASES_FILE, in one
// write, so that groups ending at once do not mix their lines.
void TellSkippedCases(const ::testing::UnitTest& unit) {
  const char* file = std::getenv("QZ_SKIPPED_CASES_FILE");
  if (file == nullptr || *file == '\0' || unit.skipped_test_count() == 0) return;
  const char* group = std::getenv("QZ_TEST_GROUP");
  char line[1024];
  const int length = std::snprintf(line, sizeof line, "%s\t%d\t%d\n", group && *group ? group : "(a test program)",
                                   unit.skipped_test_count(), unit.test_to_run_count());
  const int kept = open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (kept < 0 || length <= 0) return;
  SayTo(kept, line);
  close(kept);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
#ifndef QZ_TEST_SANITIZED
  ::testing::UnitTest::GetInstance()->listeners().Append(new RunningCaseListener);
  ReportCrashes(argc > 0 ? argv[0] : "test");
#endif
  const int status = RUN_ALL_TESTS();
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (status == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
    return QZ_TEST_SKIPPED_STATUS;
  if (status == 0) TellSkippedCases(unit);
  return status;
}
