// A folder's children, as a script reads them, after jobs are created under
// it with and without a working file: each creation is listed at once, beside
// every child the folder had, without a new log-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "HostScripts.h"
#include "JobRoutes.h"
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

// The folders of the editor's desk, each as her list nests it (only her own
// children come with the list): a script's GetChildJobs and the model's
// GetChildrenJobIDs give every child the server holds under it, whoever's,
// whenever made. One request per folder per list: a second ask answers from
// what the first loaded, and a new list asks again.
TEST_F(ScriptChildJobsTest, AFoldersChildrenAreEveryChildTheServerHoldsWhoeverMadeThem) {
  ASSERT_NO_FATAL_FAILURE(LogInToNewServer([](qzserver::StandInServer& server) {
    auto put = [&server](const char* id, const char* parent, const char* name, const char* assignee) {
      qzserver::StoredJob job;
      job.id = id;
      job.parentID = parent;
      job.name = name;
      job.tenantID = "22";
      if (*parent == '\0') {
        job.profileID = "P-FOLD";
        job.profileName = "Folder";
      }
      if (*assignee != '\0') {
        job.assigneeID = assignee;
        job.assigneeName = "Erin Editor";
      }
      server.Jobs().Put(job);
    };
    put("7100", "", "Pier Desk", "");
    put("7101", "7100", "Pier Notes", "2");
    put("7102", "7100", "Pier Lights", "2");
    put("7200", "", "Ferry Desk", "");
    put("7201", "7200", "Ferry Notes", "2");
    put("7300", "", "Market Desk", "");
    put("7301", "7300", "Market Notes", "2");
  }));
  const struct {
    const char* folder;
    const char* id;
  } folders[] = {
      {"Pier Desk", "7100"},     // the editor's own children only
      {"Harbour Issue", "7000"}, // hers and an unassigned one ("Quay at Dusk")
      {"Ferry Desk", "7200"},    // hers and one she made in an earlier session
      {"Market Desk", "7300"},   // hers and one the chief made
  };
  // The earlier sessions: the editor makes a child she is not given, the
  // chief one of his own making.
  const qztest::ScriptRun earlier = qztest::RunScriptIn(
      documents_.path(),
      "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
      "app.CreateJob('/Ferry Desk', 'Night Ferry', 'Article');\n"
      "app.Logout();\n"
      "app.Login('chief', 'chief-Pass1', 'Tenant B & Co');\n"
      "app.CreateJob('/Market Desk', 'Fish Market', 'Article');\n"
      "app.Logout();\n");
  ASSERT_EQ(earlier.result.error, kSuccess) << earlier.result.value.GetUTF8String() << " at " << earlier.result.line;

  auto onServer = [this](const std::string& parentID) {
    std::vector<std::string> names;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.parentID == parentID && !job.deleted) names.push_back(job.name);
    std::sort(names.begin(), names.end());
    return names;
  };
  auto childRequests = [this](const std::string& parentID) {
    size_t count = 0;
    for (const qzserver::RecordedRequest& request : server_->Requests())
      count += request.path == qzserver::kJobChildrenPath && request.QueryValue("parentID") == parentID;
    return count;
  };
  auto joined = [](const std::vector<std::string>& names) {
    std::string line;
    for (const std::string& name : names) line += (line.empty() ? "" : "|") + name;
    return line;
  };

  std::string script =
      "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
      "function names(path) {\n"
      "  var kids = app.GetJobDetailsByPath(path).GetChildJobs(), out = [];\n"
      "  for (var i = 0; i < kids.length; ++i) out.push(kids[i].jobName);\n"
      "  return out.sort().join('|');\n"
      "}\n";
  std::string expected;
  for (const auto& f : folders) {
    // Asked twice: the second answers from the children the first loaded.
    script += "print(names('/" + std::string(f.folder) + "'));\nprint(names('/" + f.folder + "'));\n";
    expected += joined(onServer(f.id)) + "\n" + joined(onServer(f.id)) + "\n";
  }
  server_->ClearRequests();
  const qztest::ScriptRun run = qztest::RunScriptIn(documents_.path(), script);
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), expected);
  for (const auto& f : folders) {
    SCOPED_TRACE(f.folder);
    EXPECT_GE(onServer(f.id).size(), 2u) << "the server holds more than the editor's own";
    EXPECT_EQ(childRequests(f.id), 1u) << "one request for the folder in the list";
  }

  // The model's own call, on the list the script left and on a new one.
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  for (const bool newList : {false, true}) {
    if (newList) model->ListJobs(1, kTrue);
    server_->ClearRequests();
    for (const auto& f : folders) {
      SCOPED_TRACE(std::string(f.folder) + (newList ? ", in a new list" : ", in the script's list"));
      for (int ask = 0; ask < 2; ++ask) {
        std::vector<std::string> names;
        for (const PMString& id : model->GetChildrenJobIDs(PMString(f.id))) names.push_back(qztest::U8(model->GetJobName(id)));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, onServer(f.id));
      }
      EXPECT_EQ(childRequests(f.id), newList ? 1u : 0u);
    }
  }
}

}  // namespace script_child_jobs_test
