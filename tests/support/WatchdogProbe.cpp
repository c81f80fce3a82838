// A program whose one case never ends unless it is told to stop: the check of
// the per-case time-out runs it with a short one and reads what it printed.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <future>

#include "CaseTimeOut.h"

TEST(WatchdogProbe, NeverEnds) {
  if (std::getenv("QZ_WATCHDOG_PROBE") == nullptr) GTEST_SKIP() << "run by the watchdog check only";
  std::promise<void> never;
  never.get_future().wait();
}

// The same, given the time of three cases.
TEST(WatchdogProbe, NeverEndsGivenTheTimeOfThreeCases) {
  if (std::getenv("QZ_WATCHDOG_PROBE") == nullptr) GTEST_SKIP() << "run by the watchdog check only";
  qztest::GiveCaseTheTimeOf(3);
  std::promise<void> never;
  never.get_future().wait();
}

// A case that crashes, for the check that a crash's report names the case
// and is kept in a file of its own.
TEST(WatchdogProbe, Crashes) {
  if (std::getenv("QZ_CRASH_PROBE") == nullptr) GTEST_SKIP() << "run by the crash report check only";
  std::raise(SIGSEGV);
}
