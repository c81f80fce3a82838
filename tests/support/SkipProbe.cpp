// A program whose suites pass, skip, or fail only when told to: the check of
// how CTest reports skipped cases cuts it into tests as every test program is
// cut, runs them, and reads CTest's verdict on each.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool Told() { return std::getenv("QZ_SKIP_PROBE_FAIL") != nullptr; }

}  // namespace

TEST(SkipProbeOnlySkips, Skips) { GTEST_SKIP() << "nothing to run here"; }
TEST(SkipProbeOnlySkips, SkipsToo) { GTEST_SKIP() << "nor here"; }

TEST(SkipProbeSomePass, Skips) { GTEST_SKIP() << "nothing to run here"; }
TEST(SkipProbeSomePass, Passes) { SUCCEED(); }

TEST(SkipProbeOneFails, Skips) { GTEST_SKIP() << "nothing to run here"; }
TEST(SkipProbeOneFails, FailsWhenTold) {
  if (!Told()) GTEST_SKIP() << "run by the skip check only";
  ADD_FAILURE() << "failed as told";
}
