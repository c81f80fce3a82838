// A folder's children, as a script reads them, after jobs are created under
// it with and without a working file: each creation is listed at once, beside
// every child the folder had, without a new log-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "HostScripts.h"
#include "ModelTestSupport.h"
#include "ScriptTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace script_child_jobs_test {

class ScriptChildJobsTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    HostScripts::SetTimeLimit(std::chrono::minutes(5));
  }
  void TearDown() override {
    HostScripts::SetTimeLimit(std::chrono::seconds(10));
    qztest::LoggedInTest::TearDown();
  }
};

// The children of the world's "Web Desk" folder after each creation, by
// name in order, against the names the server holds under it then.
TEST_F(ScriptChildJobsTest, EveryCreationShowsAmongTheFoldersChildrenWithAllTheOthers) {
  struct Case {
    const char* name;
    // One letter a creation: "f" with a working file, "p" without.
    const char* creations;
  };
  const Case cases[] = {
      {"with a file", "f"},
      {"without a file", "p"},
      {"with a file, then without", "fp"},
      {"without a file, then with", "pf"},
      {"with, without, with", "fpf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LogInToNewServer());
    const std::string file = (documents_.path() / "copy.txt").string();
    qztest::WriteFile(file, "Ferries run late on Sundays.\n");
    std::string script =
        "app.Login('demo', 'demo');\n"
        "function names() {\n"
        "  var kids = app.GetJobDetailsByPath('/Web Desk').GetChildJobs(), out = [];\n"
        "  for (var i = 0; i < kids.length; ++i) out.push(kids[i].jobName);\n"
        "  return out.sort().join('|');\n"
        "}\n";
    std::vector<std::string> made;
    for (const char* step = c.creations; *step; ++step) {
      const std::string name = std::string("Copy ") + std::to_string(made.size() + 1) + (*step == 'f' ? " f" : " p");
      made.push_back(name);
      script += "app.CreateJob('/Web Desk', encodeURIComponent('" + name + "'), 'Article'" +
                (*step == 'f' ? ", '" + file + "'" : std::string()) + ");\nprint(names());\n";
    }
    const qztest::ScriptRun run = qztest::RunScriptIn(documents_.path(), script);
    ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;

    std::string expected;
    std::vector<std::string> children = {"Ferry Timetable"};
    for (const std::string& name : made) {
      children.push_back(name);
      std::sort(children.begin(), children.end());
      std::string line;
      for (const std::string& child : children) line += (line.empty() ? "" : "|") + child;
      expected += line + "\n";
    }
    EXPECT_EQ(run.Out(), expected);
    size_t onServer = 0;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      onServer += job.parentID == "7050" && !job.deleted ? 1 : 0;
    EXPECT_EQ(onServer, children.size()) << "the server holds each under the folder";
  }
}

}  // namespace script_child_jobs_test
