// The text of a real as records write it, always with a fraction and never
// with an exponent, whether built as a string or appended to bytes.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "QZTextHelpers.h"

namespace {

TEST(RealTextTest, ARealIsWrittenWithAFractionAndNoExponent) {
  struct Case {
    double value;
    std::string text;
  };
  const Case cases[] = {
      {2.0, "2.0"},
      {-0.5, "-0.5"},
      {-0.0, "-0.0"},
      {12.25, "12.25"},
      {1e21, "1000000000000000000000.0"},
      {5e-324, "0." + std::string(323, '0') + "5"},
      // Not numbers a record should hold, but written as they always were.
      {std::numeric_limits<double>::infinity(), "inf.0"},
      {-std::numeric_limits<double>::infinity(), "-inf.0"},
      {std::numeric_limits<double>::quiet_NaN(), "nan.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(qz::GetRealAsString(c.value).GetUTF8String(), c.text);
    // The point looked for is the number's own, not one already in the bytes.
    std::string appended = "<x a='1.5'>";
    qz::AppendRealAsString(appended, c.value);
    EXPECT_EQ(appended, "<x a='1.5'>" + c.text);
  }
}

}  // namespace
