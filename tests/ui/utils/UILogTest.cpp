// The UI's four log entry points write into the model's log through IQZUtils.
#include <gtest/gtest.h>

#include <functional>

#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace {

// Each log entry point of QZUIUtils is called with a class name, a method name and a message, and
// the last line of the model's log is then compared by its tail. EntryCase pairs an entry point
// with the level its line must show, so one loop covers them.
struct EntryCase {
  const char* name;
  std::function<void(PMString, PMString, PMString)> write;
  const char* level;
};

class UILogTest : public qzuitest::UISessionTest {
 protected:
  // The length is tested first: for a line shorter than the tail the unsigned subtraction would
  // wrap and compare would throw.
  bool EndsWith(const std::string& line, const std::string& tail) {
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
  }
};

TEST_F(UILogTest, EachEntryPointWritesItsLevelIntoTheModelLog) {
  const EntryCase cases[] = {
      {"LogInfo", &QZUIUtils::LogInfo, "INFO"},
      // "log" is the model's other name for INFO, never a level of its own.
      {"Log", &QZUIUtils::Log, "INFO"},
      {"LogDebug", &QZUIUtils::LogDebug, "DEBUG"},
      {"LogError", &QZUIUtils::LogError, "ERROR"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.write("CJobsUIUtils", c.name, "the message");
    const std::vector<std::string> lines = ModelLogLines();
    ASSERT_FALSE(lines.empty());
    // For LogInfo the tail is INFO between tabs, then "CJobsUIUtils - LogInfo : the message";
    // whatever precedes it in the line is left open.
    EXPECT_TRUE(EndsWith(lines.back(), std::string("\t") + c.level + "\tCJobsUIUtils - " + c.name + " : the message"))
        << lines.back();
  }
}

TEST_F(UILogTest, AnEntryWithoutMessageEndsWithTheMethodName) {
  QZUIUtils::LogInfo("QZUIUtils", "NotifyCloseDialog", "");
  const std::vector<std::string> lines = ModelLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(EndsWith(lines.back(), "\tINFO\tQZUIUtils - NotifyCloseDialog")) << lines.back();
  // With an empty message the separator has to go too, not just the text after it.
  EXPECT_EQ(lines.back().find(" : "), std::string::npos);
}

}  // namespace
