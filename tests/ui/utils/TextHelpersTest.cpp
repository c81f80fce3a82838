// Comma lists, replacement, validity and file sizes: the answers the job
// dialogs of several areas rely on alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace {

std::vector<std::string> Strings(const K2Vector<PMString>& items) { return qztest::ToStrings(items); }

K2Vector<PMString> List(std::initializer_list<const char*> items) { return qztest::IDList(items); }

TEST(TextHelpersTest, IsFoundComparesTrimmedItemsCaseSensitively) {
  struct Case {
    const char* value;
    const char* list;
    bool found;
  } cases[] = {
      {"  b ", "a, b ,c", true},
      {"B", "a, b ,c", false},
      {"c", "a,b,c", true},
      {"", "a,,b", true},   // an empty item is an item
      {"a b", "a b,c", true},
      {"a", "", false},
      {"ab", "a,b", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in " + c.list);
    EXPECT_EQ(bool(QZUIUtils::IsFound(c.value, c.list)), c.found);
  }
}

TEST(TextHelpersTest, IsStringFoundNeedsAnExactElement) {
  EXPECT_TRUE(QZUIUtils::IsStringFound("b", List({"a", "b"})));
  EXPECT_FALSE(QZUIUtils::IsStringFound("b ", List({"a", "b"})));
  EXPECT_FALSE(QZUIUtils::IsStringFound("B", List({"a", "b"})));
  EXPECT_FALSE(QZUIUtils::IsStringFound("", List({})));
}

TEST(TextHelpersTest, ListsAreBuiltFromTextsAndJoinedAgain) {
  EXPECT_EQ(Strings(QZUIUtils::BuildArrayFromString("a, b ,c", ",")), (std::vector<std::string>{"a", "b ", "c"}));
  // An item of blanks only stays as an empty element; an empty item goes.
  EXPECT_EQ(Strings(QZUIUtils::BuildArrayFromString("a,,  ,b,", ",")), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Strings(QZUIUtils::BuildArrayFromString("x; y", "; ")), (std::vector<std::string>{"x", "y"}));
  EXPECT_TRUE(QZUIUtils::BuildArrayFromString("", ",").empty());

  EXPECT_EQ(QZUIUtils::BuildStringFromArray(List({"only"}), ","), PMString("only"));
  EXPECT_EQ(QZUIUtils::BuildStringFromArray(List({"a", "b", "c"}), ", "), PMString("a, b, c"));
  EXPECT_TRUE(QZUIUtils::BuildStringFromArray(List({}), ",").IsEmpty());
}

TEST(TextHelpersTest, TextReplaceReplacesTheFirstOccurrenceOnly) {
  EXPECT_EQ(QZUIUtils::TextReplace("%NoOfJobs% of %NoOfJobs%", "%NoOfJobs%", "3"), PMString("3 of %NoOfJobs%"));
  EXPECT_EQ(QZUIUtils::TextReplace("no placeholder", "%x%", "3"), PMString("no placeholder"));
  EXPECT_EQ(QZUIUtils::TextReplace("end %x%", "%x%", ""), PMString("end "));
  EXPECT_EQ(QZUIUtils::TextReplace("abc", "", "z"), PMString("abc"));
}

TEST(TextHelpersTest, IsValidStringNeedsACharacterThatIsNoWhiteSpace) {
  EXPECT_FALSE(QZUIUtils::IsValidString(" \t\r\n \n"));
  EXPECT_FALSE(QZUIUtils::IsValidString(""));
  EXPECT_TRUE(QZUIUtils::IsValidString("\t x \n"));
  EXPECT_TRUE(QZUIUtils::IsValidString("\xC3\xA9"));  // é
}

TEST(TextHelpersTest, CountCharsCountsOverlappingMatches) {
  EXPECT_EQ(QZUIUtils::CountChars("a,b,c,d", ","), 3);
  EXPECT_EQ(QZUIUtils::CountChars("a,b", ";"), 0);
  EXPECT_EQ(QZUIUtils::CountChars("aaaa", "aa"), 3);
  EXPECT_EQ(QZUIUtils::CountChars("abc", ""), 0);
}

TEST(TextHelpersTest, FileSizesShowInTheirUnitWithoutABlank) {
  struct Case {
    int64 bytes;
    const char* text;
  } cases[] = {
      {-1, ""},
      {0, "--"},
      {1, "1 byte"},
      {1024, "1024 bytes"},
      {1025, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048576, "1024.00 KB"},
      {1048577, "1.00 MB"},
      {5 * 1048576 + 524288, "5.50 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(QZUIUtils::GetDisplayfileSize(c.bytes).GetUTF8String(), c.text);
  }
}

// Sizes read as the two-decimal text of size / unit, rounded as printf rounds
// it: a half hundredth exactly goes to the even digit, anything above it up.
TEST(TextHelpersTest, FileSizesRoundAsTheirDecimalTextWould) {
  const auto printed = [](int64 bytes) {
    const bool mega = bytes > 1048576;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %s", static_cast<double>(bytes) / (mega ? 1048576.0 : 1024.0),
                  mega ? "MB" : "KB");
    return std::string(text);
  };
  struct Case {
    int64 bytes;
    const char* text;
  } cases[] = {
      {1029, "1.00 KB"},              // 1.00488..: down
      {1030, "1.01 KB"},              // 1.00585..: up
      {1034, "1.01 KB"},              // 1.009765625 rounds to 1.01
      {5 * 128 + 1024 * 3, "3.62 KB"},  // 3.625 exactly: to the even digit
      {7 * 128 + 1024 * 3, "3.88 KB"},  // 3.875 exactly: to the even digit
      {1048575, "1024.00 KB"},        // 1023.999..: the carry reaches the whole part
      {1048576 + 5242, "1.00 MB"},    // 1.00499..: down
      {1048576 * 99 + 1048575, "100.00 MB"},
      {int64{1} << 40, "1048576.00 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(QZUIUtils::GetDisplayfileSize(c.bytes).GetUTF8String(), c.text);
    EXPECT_EQ(printed(c.bytes), c.text);
  }
  // Every size of a few kilobytes and of a stretch of megabytes, past the
  // largest size a double holds exactly, against the printed quotient.
  std::vector<int64> sizes;
  for (int64 bytes = 1025; bytes < 1025 + 8 * 1024; ++bytes) sizes.push_back(bytes);
  for (int64 bytes = 1048577; bytes < 1048577 + 300000; bytes += 7) sizes.push_back(bytes);
  for (int64 base : {int64{1} << 53, int64{1} << 60})
    for (int64 step = -300; step <= 300; ++step) sizes.push_back(base + step * 4097);
  for (int64 bytes : sizes) {
    ASSERT_EQ(QZUIUtils::GetDisplayfileSize(bytes).GetUTF8String(), printed(bytes)) << bytes;
  }
  EXPECT_FALSE(QZUIUtils::GetDisplayfileSize(1536).GetTranslatable());
}

}  // namespace
