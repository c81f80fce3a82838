// Each case of a test program begins with the string tables the case before
// it began with: words a case registers (a plug-in's table, a test's own
// words for a key) go at its end. Kept, they changed what every later case
// of the process read, so a case comparing keys passed in its group of
// cases and failed when the whole program ran in one process after a case
// that registered the model's words.
#include <gtest/gtest.h>

#include <memory>

#include "HostStringTables.h"

namespace {

class CaseStringTables : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { atStart_ = HostStrings::CopyTables(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (atStart_) HostStrings::RestoreTables(*atStart_);
    atStart_.reset();
  }
  std::shared_ptr<const HostStrings::TablesCopy> atStart_;
};

[[maybe_unused]] const bool kCaseStringTablesKept = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CaseStringTables);
  return true;
}();

}  // namespace
