// Words a case registers are that case's own: the next case of the same
// process reads the key as itself again (tests/support/CaseStringTables.cpp).
// The two cases run in this order, in one process, as the suite's group and
// the whole program both run them.
#include <gtest/gtest.h>

#include "PMString.h"

// Compiled in one batch with other test files: its names stay its own.
namespace case_string_tables_test {

namespace {

const char* const kKey = "0x1a4f00kCaseStringTablesProbeKey";

TEST(CaseStringTablesTest, ACaseReadsTheWordsItRegisters) {
  HostStrings::AddTranslation(kKey, "words of this case");
  EXPECT_EQ(HostStrings::Translate(PMString::Verbatim(kKey)).GetUTF8String(), "words of this case");
}

TEST(CaseStringTablesTest, TheNextCaseReadsTheKeyAsItselfAgain) {
  EXPECT_EQ(HostStrings::Translate(PMString::Verbatim(kKey)).GetUTF8String(), kKey);
}

}  // namespace

}  // namespace case_string_tables_test
