/*
 * Checks PMString on the host: its conversions between UTF-8, UTF-16 and platform text, numbers
 * read from and written to it, comparing, editing and translation. Many of the tests walk a table,
 * build a PMString from each row's bytes and compare the outcome with a literal. Non-ASCII text is
 * written as hex escapes, and a literal is split where the next letter would be read as one more
 * hex digit. Positions and lengths count UTF-16 units, not bytes. The tests share no variables,
 * but the translation test adds entries to the HostStrings tables and does not take them out.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cmath>
#include <string>

#include "PMString.h"
#include "WideString.h"

namespace {

// --- encodings ---

struct RoundTripCase {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits or underscores.
  const char* name;
  std::string utf8;
  // A character above U+FFFF takes two units here: the emoji row is 6 bytes of UTF-8 but 4 units.
  std::u16string utf16;
};

// Names the case in test listings (instead of a dump of its bytes).
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

class PMStringRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Starts once from the UTF-8 bytes and once from the UTF-16 units, so an error in one direction
// cannot be hidden by the opposite error in the other.
TEST_P(PMStringRoundTrip, Utf8Utf16AndPlatformAgree) {
  const RoundTripCase& c = GetParam();
  PMString fromUtf8(c.utf8);
  EXPECT_EQ(fromUtf8.GetUTF16(), c.utf16);
  // The count is in UTF-16 units, so the emoji row gives 4 though a reader sees three characters.
  EXPECT_EQ(fromUtf8.CharCount(), static_cast<int32>(c.utf16.size()));
  EXPECT_EQ(fromUtf8.GetUTF8String(), c.utf8);
  // On the host the platform encoding is UTF-8, so both getters must give the same bytes.
  EXPECT_EQ(fromUtf8.GetPlatformString(), c.utf8);

  PMString fromUtf16(c.utf16);
  EXPECT_EQ(fromUtf16.GetUTF8String(), c.utf8);
  EXPECT_EQ(PMString(fromUtf16.GetPlatformString()), fromUtf16);
  EXPECT_EQ(PMString(fromUtf16.GetWideString()), fromUtf16);
  EXPECT_EQ(WideString(c.utf8.c_str()).GetUTF8String(), c.utf8);

  // Filling an empty string by the setter must give the same text as the constructor.
  PMString set;
  set.SetUTF8String(c.utf8);
  EXPECT_EQ(set, fromUtf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PMStringRoundTrip,
    ::testing::Values(RoundTripCase{"Ascii", "plain", u"plain"},
                      RoundTripCase{"LatinTwoByte", "caf\xC3\xA9 Stra\xC3\x9F" "e", u"caf\u00E9 Stra\u00DFe"},
                      RoundTripCase{"CjkThreeByte", "\xE6\x97\xA5\xE6\x9C\xAC", u"\u65E5\u672C"},
                      RoundTripCase{"EmojiSurrogatePair", "a\xF0\x9F\x98\x80" "b", u"a\xD83D\xDE00" "b"},
                      RoundTripCase{"Empty", "", u""}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(PMStringEncoding, InvalidUtf8BecomesReplacementCharacters) {
  // Each byte that cannot be decoded gives one U+FFFD, and decoding goes on at the very next byte.
  // So F4 90 80 80 gives four replacements, and C3 before "A" costs only the C3. Merging a broken
  // sequence into one replacement would fail these rows.
  struct Case {
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"a\xFF" "b", u"a\uFFFD" "b"},               // never a UTF-8 byte
      {"\x80", u"\uFFFD"},                         // stray continuation
      {"x\xE6\x97", u"x\uFFFD\uFFFD"},             // truncated at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},               // overlong "/"
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},     // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xC3" "A", u"\uFFFD" "A"},                 // lead byte followed by ASCII keeps the ASCII
  };
  for (const Case& c : cases) {
    PMString s(c.bytes);
    EXPECT_EQ(s.GetUTF16(), c.expected) << "bytes of length " << c.bytes.size();
    // What comes out is valid UTF-8 again and reads back unchanged.
    EXPECT_EQ(PMString(s.GetUTF8String()), s);
  }
}

// Long ASCII runs are converted in blocks: a sequence that is not ASCII must
// decode the same wherever it falls against a block's edge, and so must the
// ASCII around it.
TEST(PMStringEncoding, SequencesDecodeAlikeAtEveryOffsetInsideAsciiRuns) {
  struct Case {
    std::string bytes;
    std::u16string units;
    // False for the broken sequences: FF goes in as one byte, but its U+FFFD is written back as
    // the three bytes EF BF BD.
    bool roundTrips;  // the bytes are what the units write back
  } cases[] = {
      {"\xC3\xA9", u"\u00E9", true},
      {"\xE6\x97\xA5", u"\u65E5", true},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00", true},
      {"\xFF", u"\uFFFD", false},
      {"\xE6\x97", u"\uFFFD\uFFFD", false},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
  };
  for (const Case& c : cases) {
    // Starting offsets 0 to 31 put the sequence at every position of an 8, 16 or 32 byte block,
    // straddling its end included; 32 and 33 start just past the widest.
    for (size_t before = 0; before <= 33; ++before) {
      // The tails range from none, where the sequence ends the text, to lengths one past 8 and 16
      // and one short of 32.
      for (size_t after : {size_t{0}, size_t{1}, size_t{9}, size_t{17}, size_t{31}}) {
        const std::string bytes = std::string(before, 'a') + c.bytes + std::string(after, 'z');
        const std::u16string units = std::u16string(before, u'a') + c.units + std::u16string(after, u'z');
        const PMString text(bytes);
        EXPECT_EQ(text.GetUTF16(), units) << before << " bytes before, " << after << " after";
        if (c.roundTrips) {
          EXPECT_EQ(text.GetUTF8String(), bytes) << before << " bytes before, " << after << " after";
        }
      }
    }
  }
  // Short texts of ASCII only are widened in one step: one whose first or
  // last byte is not ASCII, at the edge of that length, is still decoded.
  for (size_t length : {size_t{63}, size_t{64}, size_t{65}, size_t{66}}) {
    // Two short of the length, so that adding C3 A9 gives exactly that many bytes: for 64, 62
    // letters and the 2 bytes. With the single FF the text is one byte shorter than the length.
    const std::string ascii(length - 2, 'q');
    const std::u16string wide(length - 2, u'q');
    EXPECT_EQ(PMString(ascii + "\xC3\xA9").GetUTF16(), wide + u"\u00E9") << length;
    EXPECT_EQ(PMString("\xC3\xA9" + ascii).GetUTF16(), u"\u00E9" + wide) << length;
    EXPECT_EQ(PMString(ascii + "\xFF").GetUTF16(), wide + u"\uFFFD") << length;
    EXPECT_EQ(PMString(std::string(length, 'q')).GetUTF16(), std::u16string(length, u'q')) << length;
  }
  // The text's length comes from the std::string, not from a terminator: a zero byte in the middle
  // is a character like the others.
  EXPECT_EQ(PMString(std::string("a\0b", 3)).GetUTF16(), std::u16string(u"a\0b", 3));
  // The other direction, UTF-16 to UTF-8, with an unpaired low surrogate between two runs of
  // ASCII; both runs must come out whole.
  std::u16string lone = std::u16string(11, u'x') + char16_t(0xDC00) + std::u16string(13, u'y');
  EXPECT_EQ(PMString(lone).GetUTF8String(), std::string(11, 'x') + "\xEF\xBF\xBD" + std::string(13, 'y'));
}

TEST(PMStringEncoding, LoneSurrogateWritesReplacementCharacter) {
  PMString s(std::u16string(u"a") + char16_t(0xD800) + u"b");
  EXPECT_EQ(s.GetUTF8String(), "a\xEF\xBF\xBD" "b");
}

TEST(PMStringEncoding, SurrogatesOutOfPairAtEitherEndWriteReplacementCharacters) {
  // A low surrogate first, a proper pair in the middle and a high one last: only the pair may
  // become a four-byte character. The empty string in front makes each + append; a char16_t plus a
  // literal would be pointer arithmetic.
  const std::u16string units = std::u16string() + char16_t(0xDC00) + u"\u00E9" + char16_t(0xD83D) + char16_t(0xDE00) +
                               u"x" + char16_t(0xDBFF);
  EXPECT_EQ(PMString(units).GetUTF8String(),
            "\xEF\xBF\xBD"
            "\xC3\xA9"
            "\xF0\x9F\x98\x80"
            "x"
            "\xEF\xBF\xBD");
}

// --- numbers in ---

TEST(PMStringNumbers, GetAsNumber) {
  // Leading blanks are skipped, one sign is allowed, and reading stops at the first character that
  // is no digit, so "12abc" gives 12. Values out of range are held at the nearest int32 limit.
  struct Case {
    const char* text;
    int32 value;
    // 1 when no digit could be read, else 0; a value held at the limit is not an error.
    int32 err;
  } cases[] = {
      {"", 0, 1},          {"abc", 0, 1},       {" 42", 42, 0},
      {"-7", -7, 0},       {"+3", 3, 0},        {"12abc", 12, 0},
      {"-", 0, 1},         {"+-3", 0, 1},       {"\t 8 ", 8, 0},
      {"2147483647", INT32_MAX, 0},             {"-2147483648", INT32_MIN, 0},
      {"99999999999999999999", INT32_MAX, 0},   {"-99999999999999999999", INT32_MIN, 0},
  };
  for (const auto& c : cases) {
    // Neither outcome uses -5, so the check below shows that the call sets the output on success
    // as well.
    int32 err = -5;
    EXPECT_EQ(PMString(c.text).GetAsNumber(&err), c.value) << '"' << c.text << '"';
    EXPECT_EQ(err, c.err) << '"' << c.text << '"';
    EXPECT_EQ(PMString(c.text).GetAsNumber(), c.value) << "without error output";
  }
}

TEST(PMStringNumbers, GetAsDouble) {
  // Follows the rules for integers and also takes a fraction and an exponent. A value too small
  // for a double, such as 1e-400, becomes 0 without an error.
  struct Case {
    const char* text;
    double value;
    int32 err;
  } cases[] = {
      {"2.5", 2.5, 0},    {" -0.125", -0.125, 0}, {"+3", 3, 0},   {"1e3", 1000, 0},
      {"12.5kg", 12.5, 0}, {"", 0, 1},            {"abc", 0, 1},  {"+-3", 0, 1},
      {"-", 0, 1},        {"1e-400", 0, 0},
  };
  for (const auto& c : cases) {
    int32 err = -5;
    EXPECT_DOUBLE_EQ(PMString(c.text).GetAsDouble(&err), c.value) << '"' << c.text << '"';
    EXPECT_EQ(err, c.err) << '"' << c.text << '"';
  }
  int32 err = -5;
  // Beyond the largest double, about 1.8e308, the result is an infinity that keeps the sign, and
  // this too counts as read.
  double huge = PMString("-1e400").GetAsDouble(&err);
  EXPECT_TRUE(std::isinf(huge) && huge < 0);
  EXPECT_EQ(err, 0);
}

// --- numbers out ---

TEST(PMStringNumbers, AppendIntegers) {
  PMString s("n=");
  s.AppendNumber(int32(-42));
  EXPECT_EQ(s, "n=-42");
  PMString big;
  // The magnitude is one more than INT64_MAX, so writing it by negating the value first would
  // overflow.
  big.AppendNumber(int64(INT64_MIN));
  EXPECT_EQ(big, "-9223372036854775808");
  PMString min32;
  min32.AppendNumber(int32(INT32_MIN));
  EXPECT_EQ(min32, "-2147483648");
}

// With digits at -1 the shortest text that reads back is written; from 0 up it is the number of
// decimals. The force flag keeps zero decimals, the strip flag drops trailing ones: 2.5 with 3
// digits is "2.500" forced and "2.5" stripped.
std::string Real(double v, int32 digits, bool16 force, bool16 strip) {
  PMString s;
  s.AppendNumber(PMReal(v), digits, force, strip);
  return s.GetUTF8String();
}

TEST(PMStringNumbers, AppendRealShortest) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.5, "12.5"},
      {2.0, "2"},
      {0.1, "0.1"},
      {-0.0, "0"},
      {-3.75, "-3.75"},
      // Round numbers stay positional: callers append ".0" or send the digits on.
      {100000.0, "100000"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.value, -1, kFalse, kFalse), c.text) << c.value;
  // Reads back as the same value.
  EXPECT_EQ(PMString(Real(0.1 + 0.2, -1, kFalse, kFalse)).GetAsDouble(), 0.1 + 0.2);
  // The largest finite double, written out with 309 digits. EXPECT_EQ allows no tolerance, so the
  // text must give back exactly the same value.
  EXPECT_EQ(PMString(Real(1.7976931348623157e308, -1, kFalse, kFalse)).GetAsDouble(), 1.7976931348623157e308);
}

TEST(PMStringNumbers, AppendRealFixedDigits) {
  // With neither flag set, decimals are dropped only when all of them are zero: 2.0 gives "2", but
  // 2.5 keeps its "2.50".
  struct Case {
    double value;
    int32 digits;
    bool16 force;
    bool16 strip;
    const char* text;
  } cases[] = {
      {2.5, 2, kTrue, kFalse, "2.50"},
      {2.0, 2, kTrue, kFalse, "2.00"},
      {2.0, 2, kFalse, kFalse, "2"},     // zero digits only kept when forced
      {2.5, 2, kFalse, kFalse, "2.50"},
      {2.5, 3, kFalse, kTrue, "2.5"},
      {2.0, 3, kFalse, kTrue, "2"},
      {2.5, 3, kTrue, kTrue, "2.500"},   // forcing wins over stripping
      {1.005, 0, kFalse, kFalse, "1"},
      {-0.001, 2, kTrue, kFalse, "0.00"},  // no sign on a rounded zero
      {-0.001, 2, kFalse, kTrue, "0"},
      {1234.5678, 2, kFalse, kFalse, "1234.57"},
      {120.0, 1, kFalse, kTrue, "120"},  // zeros of the integer part stay
  };
  for (const auto& c : cases)
    EXPECT_EQ(Real(c.value, c.digits, c.force, c.strip), c.text)
        << c.value << " digits " << c.digits << " force " << c.force << " strip " << c.strip;
  // Large values and many digits are written in full, not cut at a buffer.
  EXPECT_EQ(Real(1e300, 2, kTrue, kFalse).size(), 301u + 3u);
}

// --- comparing ---

TEST(PMStringCompare, CaseInsensitiveAcrossScripts) {
  // The distance between the two cases differs by script: 0x20 for É, 0x50 for Ё, 0x26 for Ά, and
  // Ÿ lies outside Latin-1. One fixed offset would not pass all rows.
  struct Case {
    const char* a;
    const char* b;
  } equal[] = {
      {"Hello", "hELLO"},
      {"\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"},                // Étó / étÉ
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "\xD0\xBC\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90"},  // Москва
      {"\xD0\x81", "\xD1\x91"},                                   // Ё / ё
      {"\xC5\xB8", "\xC3\xBF"},                                   // Ÿ / ÿ
      {"\xCE\x86", "\xCE\xAC"},                                   // Ά / ά
  };
  // A row must differ in case only: the pair has to be unequal when case counts, and Compare must
  // agree with IsEqual when it does not.
  for (const auto& c : equal) {
    EXPECT_TRUE(PMString(c.a).IsEqual(PMString(c.b), kFalse)) << c.a << " vs " << c.b;
    EXPECT_FALSE(PMString(c.a).IsEqual(PMString(c.b), kTrue)) << c.a << " vs " << c.b;
    EXPECT_EQ(PMString(c.a).Compare(kFalse, PMString(c.b)), 0);
  }
  // The sharp s is not expanded to "SS", so six characters never equal seven.
  EXPECT_FALSE(PMString("stra\xC3\x9F" "e").IsEqual(PMString("STRASSE"), kFalse));
}

TEST(PMStringCompare, ThreeWayOrder) {
  // Only the sign of the result is checked, not its size. A text that is the beginning of another
  // sorts before it.
  EXPECT_LT(PMString("abc").Compare(kTrue, PMString("abd")), 0);
  EXPECT_GT(PMString("abd").Compare(kTrue, PMString("abc")), 0);
  EXPECT_LT(PMString("ab").Compare(kTrue, PMString("abc")), 0);
  EXPECT_GT(PMString("abc").Compare(kTrue, PMString("ab")), 0);
  // With case 'B' sorts before 'a'; without, "a" before "B".
  EXPECT_LT(PMString("B").Compare(kTrue, PMString("a")), 0);
  EXPECT_LT(PMString("a").Compare(kFalse, PMString("B")), 0);
  EXPECT_EQ(PMString("").Compare(kFalse, PMString("")), 0);
}

TEST(PMStringCompare, ToUpperAndToLowerRoundTrip) {
  // The sharp s has to stay as it is in upper case: as "SS" it could not be turned back by
  // ToLower.
  PMString s("stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9 \xD0\xBC\xD0\xB8\xD1\x80 \xC3\xBF");
  PMString upper = s;
  upper.ToUpper();
  EXPECT_EQ(upper, "STRA\xC3\x9F" "E \xC3\x89T\xC3\x89 \xD0\x9C\xD0\x98\xD0\xA0 \xC5\xB8");
  upper.ToLower();
  EXPECT_EQ(upper, s);
}

// --- editing and searching ---

TEST(PMStringEditing, SearchAndSubstrings) {
  // Units by index: a 0, comma 1, b 2, commas 3 and 4, c 5, and the ideograph 6 as a single unit,
  // seven in all.
  PMString s("a,b,,c\xE6\x97\xA5");
  EXPECT_EQ(s.IndexOfString(PMString(",")), 1);
  EXPECT_EQ(s.IndexOfString(PMString(","), 2), 3);
  EXPECT_EQ(s.IndexOfString(PMString("x")), -1);
  EXPECT_EQ(s.IndexOfString(PMString(","), 100), -1);
  EXPECT_EQ(s.IndexOfString(PMString("\xE6\x97\xA5")), 6);
  EXPECT_EQ(s.LastIndexOfString(PMString(",")), 4);
  EXPECT_EQ(s.IndexOfCharacter(u'c', 0), 5);
  EXPECT_EQ(s.IndexOfCharacter(u'c', 50), -1);
  EXPECT_TRUE(s.BeginsWith(PMString("a,")));
  EXPECT_FALSE(PMString("a").BeginsWith(PMString("ab")));
  EXPECT_TRUE(s.EndsWith(PMString("c\xE6\x97\xA5")));
  EXPECT_FALSE(PMString("b").EndsWith(PMString("ab")));

  EXPECT_EQ(s.Substring(2, 1), "b");
  EXPECT_EQ(s.Substring(5), "c\xE6\x97\xA5");
  EXPECT_EQ(s.Substring(5, 100), "c\xE6\x97\xA5");
  // A negative start is moved to 0 and the count is left whole; shortening it by 3 would give
  // nothing.
  EXPECT_EQ(s.Substring(-3, 1), "a");
  EXPECT_TRUE(s.Substring(7).IsEmpty());
  EXPECT_TRUE(s.Substring(70).IsEmpty());
}

TEST(PMStringEditing, GetItem) {
  struct Case {
    const char* text;
    const char* delimiter;
    // Counted from 1. Two delimiters in a row enclose an empty item and a closing one is followed
    // by an empty item, which is not the same as no item. An empty delimiter yields none.
    int32 n;
    const char* item;  // nullptr: no such item
  } cases[] = {
      {"a,b,c", ",", 1, "a"},  {"a,b,c", ",", 3, "c"},   {"a,b,c", ",", 4, nullptr},
      {"a,,c", ",", 2, ""},    {"a,b,", ",", 3, ""},     {"abc", ",", 1, "abc"},
      {"a::b", "::", 2, "b"},  {"a,b", ",", 0, nullptr}, {"a,b", "", 1, nullptr},
  };
  for (const auto& c : cases) {
    auto item = PMString(c.text).GetItem(PMString(c.delimiter), c.n);
    if (!c.item) {
      EXPECT_EQ(item, nullptr) << c.text << " item " << c.n;
    } else {
      // Must be an ASSERT, as the next line dereferences the item.
      ASSERT_NE(item, nullptr) << c.text << " item " << c.n;
      EXPECT_EQ(*item, c.item) << c.text << " item " << c.n;
    }
  }
}

TEST(PMStringEditing, InsertRemoveTruncate) {
  PMString s("held");
  // "he" + "llo wor" + "ld".
  s.Insert(PMString("llo wor"), 2);
  EXPECT_EQ(s, "hello world");
  s.Insert(PMString("!"), 1000);
  EXPECT_EQ(s, "hello world!");
  // Insert moves a position outside the text to the nearer end.
  s.Insert(PMString(">"), -4);
  EXPECT_EQ(s, ">hello world!");
  s.Remove(0);
  EXPECT_EQ(s, "hello world!");
  s.Remove(5, 100);
  EXPECT_EQ(s, "hello");
  // Remove, unlike Insert, does not move a position outside the text: both calls change nothing.
  s.Remove(9, 1);
  s.Remove(-1, 1);
  EXPECT_EQ(s, "hello");
  // The argument is how many characters to drop from the end, not how many to keep: five less two
  // leaves "hel".
  s.Truncate(2);
  EXPECT_EQ(s, "hel");
  s.Truncate(10);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(PMStringEditing, StripWhiteSpace) {
  struct Case {
    const char* text;
    PMString::StripType type;
    const char* result;
  } cases[] = {
      {"  a b \t\n", PMString::kStripBoth, "a b"},
      {"  a b  ", PMString::kStripLeading, "a b  "},
      {"  a b  ", PMString::kStripTrailing, "  a b"},
      {" \t\r\n", PMString::kStripBoth, ""},
      {"\xC2\xA0x\xE3\x80\x80", PMString::kStripBoth, "x"},  // no-break and ideographic spaces
      {"", PMString::kStripBoth, ""},
  };
  for (const auto& c : cases) {
    PMString s(c.text);
    s.StripWhiteSpace(c.type);
    EXPECT_EQ(s, c.result) << '"' << c.text << '"';
  }
}

// --- translation ---

TEST(PMStringTranslation, ThroughStringTables) {
  HostStrings::AddTranslation("0x7f0000kTestGreetingKey", "Gr\xC3\xBC\xC3\x9F" "e");

  PMString key("0x7f0000kTestGreetingKey");
  key.Translate();
  EXPECT_EQ(key, "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_TRUE(key.HasTranslated());
  // A translated text is not looked up again.
  HostStrings::AddTranslation("Gr\xC3\xBC\xC3\x9F" "e", "twice");
  // The German text is now a key of its own, so only the string's translated state can keep
  // "twice" out.
  key.Translate();
  EXPECT_EQ(key, "Gr\xC3\xBC\xC3\x9F" "e");

  PMString unknown("0x7f0000kNoSuchKey");
  unknown.Translate();
  EXPECT_EQ(unknown, "0x7f0000kNoSuchKey");

  PMString fixed("0x7f0000kTestGreetingKey");
  fixed.SetTranslatable(kFalse);
  fixed.Translate();
  EXPECT_EQ(fixed, "0x7f0000kTestGreetingKey");

  EXPECT_EQ(PMString("0x7f0000kTestGreetingKey", PMString::kTranslateDuringCall), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_EQ(PMString("0x7f0000kTestGreetingKey", PMString::kDontTranslateDuringCall), "0x7f0000kTestGreetingKey");
  EXPECT_EQ(HostStrings::Translate(PMString("0x7f0000kNoSuchKey")), "0x7f0000kNoSuchKey");
}

}  // namespace
