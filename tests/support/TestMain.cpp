// The main of every test program. A process whose cases were all skipped
// (none passed, none failed) ends with QZ_TEST_SKIPPED_STATUS, which CTest is
// told means "skipped": a road whose display could not start has shown
// nothing, and must not read as passed. A process with a failure fails, and
// one where some cases passed passes (its skipped cases are listed in its
// output), as GoogleTest's own main would have it.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  if (status == 0 && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
    return QZ_TEST_SKIPPED_STATUS;
  return status;
}
