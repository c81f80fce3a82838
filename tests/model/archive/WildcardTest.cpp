/*
 * Checks file name patterns at two levels: QZWildcard against single names, and CQZFolderTraverser
 * with an include and an exclude pattern on real temporary folders. SetPattern takes or refuses a
 * pattern, and Matches then answers yes, no or that it gave up. The traverser gets its patterns
 * when constructed and is drained with Next until that returns false. Refused patterns and
 * abandoned matches are read from its state afterwards, through PatternsValid and HadMatchFailure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZFolderTraverser.h"
#include "QZWildcard.h"
#include "TestSupport.h"

namespace {

// A pattern has to cover the whole name, and case is ignored: "*.indd" takes "Layout.INDD" but not
// "Layout.indd.bak". "?" stands for exactly one character, so "a?c" takes "abc" but neither "ac"
// nor "abbc".
struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// Every character but "*" and "?" stands for itself, whatever it means in a
// regular expression.
const MatchCase kMatchCases[] = {
    {"*.indd", "Layout.INDD", true},
    {"*.indd", "Layout.indd.bak", false},
    {"*.INDD", "layout.indd", true},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    {"a?c", "abbc", false},
    {"?", "", false},
    {"*", "", true},
    {"**.txt", "x.txt", true},
    {"[old]*", "[old]page.indd", true},
    {"[old]*", "old.indd", false},
    {"[old]*", "o", false},
    {"x{2}", "xx", false},
    {"x{2}", "x{2}", true},
    {"{a,b}.txt", "{a,b}.txt", true},
    {"{a,b}.txt", "a.txt", false},
    {"(a|b)", "(a|b)", true},
    {"(a|b)", "a", false},
    {"a|b", "a", false},
    {"a|b", "a|b", true},
    {"a+", "aa", false},
    {"a+", "a+", true},
    {"a.b", "axb", false},
    {"a.b", "a.b", true},
    {"a\\b", "a\\b", true},
    {"a\\d", "a5", false},
    {"a\\d", "a\\d", true},
    {"^a$", "^a$", true},
    {"^a$", "a", false},
    {"a<b>`'", "a<b>`'", true},
    {"Page copy*", "page COPY 2.indd", true},
    {"line*", "line\nbreak", true},
};

TEST(WildcardTest, TableOfPatterns) {
  for (const MatchCase& c : kMatchCases) {
    QZWildcard wildcard;
    PMString error;
    ASSERT_TRUE(wildcard.SetPattern(PMString(c.pattern), &error)) << c.pattern << ": " << error.GetUTF8String();
    // A mismatch has to be kNo: a matcher that gave up would fail the row instead of passing as
    // "does not match".
    const QZWildcard::Match expected = c.matches ? QZWildcard::Match::kYes : QZWildcard::Match::kNo;
    EXPECT_EQ(wildcard.Matches(PMString(c.name)), expected) << "pattern " << c.pattern << ", name " << c.name;
  }
}

TEST(WildcardTest, PatternsThatCannotMatchNamesAreRefusedWithAReason) {
  // The length 3 is given because a plain literal would end at its NUL and leave just "a".
  const std::vector<std::string> refused = {"pages/*.indd", std::string(2000, 'x'), std::string("a\0b", 3)};
  for (const std::string& pattern : refused) {
    QZWildcard wildcard;
    PMString error;
    EXPECT_FALSE(wildcard.SetPattern(PMString(std::string_view(pattern)), &error)) << pattern;
    EXPECT_TRUE(error.Contains(PMString("refused"))) << error.GetUTF8String();
    EXPECT_TRUE(wildcard.IsEmpty());
  }
  QZWildcard empty;
  PMString error;
  // No pattern at all is accepted, yet leaves the wildcard as empty as a refused one does; the
  // return value tells the two apart.
  EXPECT_TRUE(empty.SetPattern(PMString(), &error));
  EXPECT_TRUE(empty.IsEmpty());
}

// Boost gives up on some expressions instead of running for ages; that has to
// come back as a result, not as an exception out of the traversal.
TEST(WildcardTest, MatcherThatGivesUpIsReportedNotThrown) {
  // A name of 200 times "a" has no "b" to end on, so each way of sharing its letters among the
  // stars fails, and there are far too many ways for a backtracking matcher to try.
  const PMString pattern("*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b");
  QZWildcard wildcard;
  PMString error;
  ASSERT_TRUE(wildcard.SetPattern(pattern, &error));
  EXPECT_EQ(wildcard.Matches(PMString(std::string(200, 'a'))), QZWildcard::Match::kGaveUp);

  qztest::TempDir dir;
  qztest::WriteFile(dir / std::string(200, 'a'), "x");
  qztest::WriteFile(dir / (std::string(14, 'a') + "b"), "x");
  CQZFolderTraverser traverser(IDFile(dir.str()), kFalse, kTrue, kFalse, kTrue, pattern, PMString());
  std::vector<std::string> yielded;
  IDFile file;
  EXPECT_NO_THROW({
    while (traverser.Next(&file)) yielded.push_back(file.GetFileName().GetUTF8String());
  });
  // The file whose match was given up is skipped and the walk goes on to the one that matches. The
  // failure stays on record, so a caller can tell that the list may be incomplete.
  EXPECT_EQ(yielded, (std::vector<std::string>{std::string(14, 'a') + "b"}));
  EXPECT_TRUE(traverser.HadMatchFailure());
}

TEST(FolderTraverserPatterns, IncludeAndExcludeCombine) {
  qztest::TempDir dir;
  for (const char* name : {"Page.indd", "Page copy.indd", "notes.txt", "sub/p1.INDD", "sub/copy.txt"})
    qztest::WriteFile(dir / name, "x");
  struct Case {
    const char* include;
    const char* exclude;
    std::vector<std::string> expected;
  };
  // Patterns are held against the file name alone: "*.indd" finds p1.INDD although its folder
  // "sub" does not match. A file that fits both patterns is left out, as "Page copy.indd" is in
  // the last row. Order counts too: "Page copy.indd" precedes "Page.indd" because a space sorts
  // before a dot.
  const Case cases[] = {
      {"", "", {"Page copy.indd", "Page.indd", "notes.txt", "copy.txt", "p1.INDD"}},
      {"*.indd", "", {"Page copy.indd", "Page.indd", "p1.INDD"}},
      {"", "*copy*", {"Page.indd", "notes.txt", "p1.INDD"}},
      {"*.indd", "*copy*", {"Page.indd", "p1.INDD"}},
  };
  for (const Case& c : cases) {
    CQZFolderTraverser traverser(IDFile(dir.str()), kFalse, kTrue, kFalse, kTrue, PMString(c.include),
                                 PMString(c.exclude));
    ASSERT_TRUE(traverser.PatternsValid());
    std::vector<std::string> names;
    IDFile file;
    while (traverser.Next(&file)) names.push_back(file.GetFileName().GetUTF8String());
    EXPECT_EQ(names, c.expected) << c.include << " | " << c.exclude;
  }
}

TEST(FolderTraverserPatterns, RefusedPatternYieldsNothingAndSaysWhy) {
  qztest::TempDir dir;
  qztest::WriteFile(dir / "a.indd", "x");
  CQZFolderTraverser traverser(IDFile(dir.str()), kFalse, kTrue, kFalse, kTrue, PMString("*.indd"),
                               PMString("old/*"));
  // The include pattern is valid and fits a.indd, but one refused pattern is enough to stop the
  // walk from yielding files.
  EXPECT_FALSE(traverser.PatternsValid());
  EXPECT_TRUE(traverser.GetPatternError().Contains(PMString("old/*")));
  IDFile file;
  EXPECT_FALSE(traverser.Next(&file));
  // A valid pattern set afterwards puts it right.
  EXPECT_TRUE(traverser.SetExcludePattern(PMString("*copy*")));
  EXPECT_TRUE(traverser.PatternsValid());
  // Next has already returned false, so the walk is started over before it is asked again.
  traverser.Reset();
  EXPECT_TRUE(traverser.Next(&file));
}

}  // namespace
