// A real-window case that fails with a step still waiting for its window
// is one failure: the step ends with its case, and never runs in the next
// one (on the fixture it was given, gone by then). Two cases in turn, run
// by one_failure_check.sh alone (the first fails on purpose: they are not
// among the suite's own cases).
#include <atomic>

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// The second case has begun: the first case's step would be ready now.
std::atomic<bool> gStepsEndWithTheirCaseNextRuns{false};
// The first case's step ran.
std::atomic<bool> gStepsEndWithTheirCaseStepRan{false};

class DISABLED_StepsEndWithTheirCaseTest : public RealWindowRoadTest {};

TEST_F(DISABLED_StepsEndWithTheirCaseTest, AFailedCaseLeavesAStepWaiting) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  Chain({{"a window that comes only in the next case", [] { return gStepsEndWithTheirCaseNextRuns.load(); },
          [this] {
            gStepsEndWithTheirCaseStepRan = true;
            // What a step holds: its case's fixture (in the next case, gone).
            strays_.push_back("a step of the case before");
          }}});
  FAIL() << "this case fails on purpose, its step still waiting";
}

TEST_F(DISABLED_StepsEndWithTheirCaseTest, TheNextCaseRunsNoStepOfIt) {
  gStepsEndWithTheirCaseNextRuns = true;
  ASSERT_NO_FATAL_FAILURE(StartHost());
  EXPECT_TRUE(Pending().empty()) << "the step \"" << Pending() << "\" of the case before is still pending";
  // Long enough for a step's timer to look many times over.
  EXPECT_FALSE(RunUntil([] { return gStepsEndWithTheirCaseStepRan.load(); }, 1000))
      << "a step of the case before ran in this case";
}

}  // namespace

}  // namespace real_window_road_test
