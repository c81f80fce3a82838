// The name a withdrawn copy of a job document takes beside its working
// file.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "QZWithdrawnCopies.h"

namespace {

// Runs each row's working path through WithdrawnPath, with a lookup in the row's set standing for
// the check whether a name is in use, so the files need not exist.
TEST(WithdrawnCopiesTest, TheSuffixGoesBeforeTheFileNamesExtensionThenANumberWhileTheNameIsTaken) {
  const struct {
    const char* what;
    const char* work;
    // Full paths, matched exactly against each candidate's UTF-8 text.
    std::set<std::string> taken;
    const char* expected;
  } rows[] = {
      {"a plain working file", "/w/501/Job.indd", {}, "/w/501/Job_withdrawn.indd"},
      {"a folder holding .indd", "/w/My.indd files/501/Job.indd", {}, "/w/My.indd files/501/Job_withdrawn.indd"},
      {"the extension in capitals", "/w/501/Job.INDD", {}, "/w/501/Job_withdrawn.INDD"},
      {"a name holding .indd before its extension", "/w/501/a.indd.indd", {}, "/w/501/a.indd_withdrawn.indd"},
      {"a name without extension", "/w/v1.2/Job", {}, "/w/v1.2/Job_withdrawn"},
      {"the withdrawn name taken", "/w/501/Job.indd", {"/w/501/Job_withdrawn.indd"}, "/w/501/Job_withdrawn-1.indd"},
      {"it and its first number taken",
       "/w/501/Job.indd",
       {"/w/501/Job_withdrawn.indd", "/w/501/Job_withdrawn-1.indd"},
       "/w/501/Job_withdrawn-2.indd"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // In the last row Job_withdrawn.indd and Job_withdrawn-1.indd are both in the set, so the
    // result is Job_withdrawn-2.indd: the first try has no number, and counting starts at 1.
    const PMString path = QZWithdrawnCopies::WithdrawnPath(
        PMString(row.work), PMString("_withdrawn"),
        [&](const PMString& candidate) { return row.taken.count(candidate.GetUTF8String()) > 0; });
    EXPECT_EQ(path.GetUTF8String(), row.expected);
  }
}

}  // namespace
