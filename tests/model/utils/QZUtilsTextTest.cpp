// The text, number, time and file-name helpers of the utility service.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ModelTestSupport.h"

namespace {

using qztest::ToStrings;
using qztest::UtcMillis;

// utils_ is initialised while the fixture is constructed, before SetUp runs. A fatal failure in
// SetUp keeps the test body from running, so the tests can dereference utils_ without checking it
// again.
class QZUtilsHelpersTest : public qztest::SessionTest {
 protected:
  void SetUp() override { ASSERT_TRUE(utils_); }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};


}  // namespace

TEST_F(QZUtilsHelpersTest, ReplaceAllResumesAfterTheInsertedReplacement) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    const char* expected;
  };
  // The search goes on after the inserted text and never rescans it. In "///" the first two
  // slashes become one, the third is copied as it stands, and the result is "//" although that
  // again matches the find text.
  const Case cases[] = {
      {"a&b&c", "&", "&amp;", "a&amp;b&amp;c"},  // the replacement holds the find text at its start
      {"a//b//c", "//", "/", "a/b/c"},
      {"///", "//", "/", "//"},
      {"aaa", "a", "ba", "bababa"},  // would never end if the search stayed inside the replacement
      {"abc", "", "x", "abc"},       // an empty find changes nothing
      {"abc", "z", "y", "abc"},
      {"", "a", "b", ""},
      {"xAx", "A", "", "xx"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utils_->ReplaceAll(c.text, c.find, c.replacement).GetUTF8String(), c.expected)
        << c.text << " / " << c.find << " -> " << c.replacement;
  }
}

TEST_F(QZUtilsHelpersTest, ReplaceFirstChangesOnlyTheFirstOccurrence) {
  EXPECT_EQ(utils_->ReplaceFirst("a-b-c", "-", "+").GetUTF8String(), "a+b-c");
  // The replacement goes in literally: its trailing slash stays next to the slash that followed
  // the tilde, giving "//", and the second tilde is left alone.
  EXPECT_EQ(utils_->ReplaceFirst("~/x/~", "~", "/home/u/").GetUTF8String(), "/home/u//x/~");
  EXPECT_EQ(utils_->ReplaceFirst("abc", "z", "y").GetUTF8String(), "abc");
  EXPECT_EQ(utils_->ReplaceFirst("abc", "", "y").GetUTF8String(), "abc");
}

TEST_F(QZUtilsHelpersTest, BuildStringListSplitsStripsAndDropsEmptyItems) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> expected;
  };
  // Emptiness is judged before white space is stripped. In "a, b,,c" nothing stands between the
  // two adjacent commas, so that item is dropped, while the blanks between the semicolons count as
  // an item and are then stripped to "".
  const Case cases[] = {
      {"a, b,,c", ",", {"a", "b", "c"}},
      {" a ;  ; b ", ";", {"a", "", "b"}},  // white space alone is kept as an empty item
      {",,,", ",", {}},
      {"", ",", {}},
      {"single", ",", {"single"}},
      {"x::y", "::", {"x", "y"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ToStrings(utils_->BuildStringList(c.text, c.separator)), c.expected) << '"' << c.text << '"';
}

TEST_F(QZUtilsHelpersTest, BuildStringFromListJoinsWithTheSeparator) {
  EXPECT_EQ(utils_->BuildStringFromList({}, ", ").GetUTF8String(), "");
  EXPECT_EQ(utils_->BuildStringFromList({"one"}, ", ").GetUTF8String(), "one");
  const K2Vector<PMString> items{"a", "b", "c"};
  const PMString joined = utils_->BuildStringFromList(items, ",");
  EXPECT_EQ(joined.GetUTF8String(), "a,b,c");
  // The round trip holds because no item is empty, has blanks at its edges or contains the
  // separator; an empty item would be lost on the way back.
  EXPECT_EQ(ToStrings(utils_->BuildStringList(joined, ",")), ToStrings(items));
}

TEST_F(QZUtilsHelpersTest, NumberTextsFollowBaseZeroParsing) {
  struct Case {
    const char* text;
    int64 expected;
  };
  // The prefix picks the base: "0x1F" is hexadecimal 31 and "010" is octal 8. Parsing stops at the
  // first character that is no digit of that base, so "12abc" gives 12 and "09" gives 0, since 9
  // is not an octal digit. Text without a leading number gives 0 rather than an error.
  const Case cases[] = {{"0x1F", 31},   {"0X1f", 31}, {"010", 8},  {"12abc", 12},
                        {" 12abc", 12}, {"", 0},      {"-5", -5},  {"abc", 0},
                        {"+7", 7},      {"09", 0},    {"9223372036854775807", std::numeric_limits<int64>::max()}};
  for (const Case& c : cases) EXPECT_EQ(utils_->ConvertStringToInt64(c.text), c.expected) << '"' << c.text << '"';

  // This value is above the int64 maximum, so it comes through only if the text is parsed as
  // unsigned.
  EXPECT_EQ(utils_->ConvertStringToUInt64("18446744073709551615"), std::numeric_limits<uint64>::max());
  EXPECT_EQ(utils_->ConvertStringToUInt64("0x10"), 16u);
  EXPECT_EQ(utils_->ConvertStringToUInt64(""), 0u);
  EXPECT_EQ(utils_->ConvertStringToUInt64("text"), 0u);
}

TEST_F(QZUtilsHelpersTest, NumbersBecomeTexts) {
  EXPECT_EQ(utils_->ConvertInt64ToString(std::numeric_limits<int64>::min()).GetUTF8String(), "-9223372036854775808");
  // A millisecond timestamp of this size does not fit in 32 bits, so a narrowing step in the
  // conversion would show here.
  EXPECT_EQ(utils_->ConvertInt64ToString(1741183629042).GetUTF8String(), "1741183629042");
  EXPECT_EQ(utils_->GetAsString(-42).GetUTF8String(), "-42");
  // Nonzero values other than 1 must read as true too, hence the 2.
  EXPECT_EQ(utils_->GetBoolAsString(2).GetUTF8String(), "True");
  EXPECT_EQ(utils_->GetBoolAsString(0).GetUTF8String(), "False");

  struct RealCase {
    double value;
    const char* expected;
  };
  // Whole numbers keep one decimal, so 2.0 does not shrink to "2", fractions carry no padding
  // zeros, and 100000.0 must not switch to exponent form.
  const RealCase reals[] = {{2.0, "2.0"},     {12.5, "12.5"}, {-3.0, "-3.0"},
                            {0.25, "0.25"},   {0.0, "0.0"},   {100000.0, "100000.0"}};
  for (const RealCase& r : reals) EXPECT_EQ(utils_->GetRealAsString(r.value).GetUTF8String(), r.expected) << r.value;
}

TEST_F(QZUtilsHelpersTest, DateTimeTextsUseTheTwelveHourClock) {
  struct Case {
    int hour, minute, second;
    const char* expected;
    const char* withSeconds;
  };
  // Hours 0 and 12 are both written as 12 and differ only in AM and PM; a plain hour modulo 12
  // would print 00 for them.
  const Case cases[] = {
      {14, 7, 9, "03/05/2021 02:07 PM", "03/05/2021 02:07:09 PM"},
      {0, 0, 0, "03/05/2021 12:00 AM", "03/05/2021 12:00:00 AM"},
      {0, 30, 5, "03/05/2021 12:30 AM", "03/05/2021 12:30:05 AM"},
      {12, 0, 0, "03/05/2021 12:00 PM", "03/05/2021 12:00:00 PM"},
      {13, 5, 0, "03/05/2021 01:05 PM", "03/05/2021 01:05:00 PM"},
      {11, 59, 59, "03/05/2021 11:59 AM", "03/05/2021 11:59:59 AM"},
      {23, 59, 1, "03/05/2021 11:59 PM", "03/05/2021 11:59:01 PM"},
  };
  for (const Case& c : cases) {
    // The extra 999 milliseconds must be cut off, not rounded: 11:59:59.999 has to stay 11:59:59
    // AM instead of rolling over to 12:00:00 PM. The expected hours are those given to UtcMillis,
    // so no zone offset may appear in the text.
    const int64 ms = UtcMillis(2021, 3, 5, c.hour, c.minute, c.second) + 999;
    EXPECT_EQ(utils_->BuildDateTimeString(ms).GetUTF8String(), c.expected);
    EXPECT_EQ(utils_->BuildDateTimeStringWithSeconds(ms).GetUTF8String(), c.withSeconds);
  }
  // A day above 12 shows that the month comes first.
  EXPECT_EQ(utils_->BuildDateTimeString(UtcMillis(1999, 12, 31, 9, 1, 0)).GetUTF8String(), "12/31/1999 09:01 AM");
}

TEST_F(QZUtilsHelpersTest, ClockAndHostTimeConversions) {
  EXPECT_EQ(utils_->ConvertUnixTimeToIDTime(0).GetRawTime(), kTicksFrom1601To1970);
  // Host time counts ticks of 100 nanoseconds, 10,000 to a millisecond, so 1500 ms adds 15,000,000
  // ticks to the 1601-to-1970 offset.
  EXPECT_EQ(utils_->ConvertUnixTimeToIDTime(1500).GetRawTime(), kTicksFrom1601To1970 + 15000000);

  const int64 system = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  const int64 ms = utils_->GetCurrentTimeInMilliseconds();
  // The two clock readings are taken one after the other, so they are compared with a tolerance of
  // five seconds instead of for equality.
  EXPECT_NEAR(static_cast<double>(ms), static_cast<double>(system), 5000.0);
  // The division drops the fraction and a second may tick over between the calls, hence the margin
  // of two.
  EXPECT_NEAR(static_cast<double>(utils_->GetCurrentTimeInSeconds()), static_cast<double>(ms / 1000), 2.0);
}

TEST_F(QZUtilsHelpersTest, GeneratedUUIDsAreRandomVersionFourInLowerCase) {
  // The fixed 4 is the version digit, and [89ab] covers the four values whose top two bits are the
  // variant 10. Upper-case digits do not match.
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = utils_->GenerateUUID().GetUTF8String();
    ASSERT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  // The set discards duplicates, so a size equal to the number of rounds proves that no identifier
  // came twice.
  EXPECT_EQ(seen.size(), 1000u);
}

TEST_F(QZUtilsHelpersTest, WordAndDocxFileNames) {
  struct Case {
    const char* name;
    bool word;
    bool docx;
  };
  // Case is ignored and the extension may stand before the end of the name, so "x.docx.bak" counts
  // for both questions. The dot is required, which rules out the bare "docx". The word check also
  // accepts "t.xlsx" but not "t.xls".
  const Case cases[] = {{"Story.DOCX", true, true}, {"a.doc", true, false},     {"notes.RTF", true, false},
                        {"t.xlsx", true, false},    {"t.xls", false, false},    {"page.indd", false, false},
                        {"x.docx.bak", true, true}, {"docx", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<bool>(utils_->IsWordFile(c.name)), c.word) << c.name;
    EXPECT_EQ(static_cast<bool>(utils_->IsDocxFile(c.name)), c.docx) << c.name;
  }
}

TEST_F(QZUtilsHelpersTest, StdStringIsUtf8) {
  // The bytes hold two-byte and three-byte UTF-8 sequences, so a conversion through a single-byte
  // code page would change the text.
  const std::string text = "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC";
  EXPECT_EQ(utils_->GetStdString(PMString(text)), text);
}

TEST_F(QZUtilsHelpersTest, LogFilePathFollowsTheApplication) {
  const std::string indesign = utils_->GetQuzaraLogFilePath().GetUTF8String();
  EXPECT_EQ(indesign, (qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log").string());
  // The folder, not just its name, has to exist once the path has been asked for.
  EXPECT_TRUE(std::filesystem::is_directory(qztest::LogsFolder(documents_.path(), "InDesign")));

  HostSession::SetApplicationName("InCopy");
  const std::string incopy = utils_->GetQuzaraLogFilePath().GetUTF8String();
  // The application name is set through a static function, so it is put back before the
  // comparison, whatever that yields.
  HostSession::SetApplicationName("indesign");
  EXPECT_EQ(incopy, (qztest::LogsFolder(documents_.path(), "InCopy") / "QuzaraModel.log").string());
}
