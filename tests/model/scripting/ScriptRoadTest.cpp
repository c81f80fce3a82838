// The plug-in's scripting objects driven from JavaScript on the host's
// engine against the stand-in server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "FaultSchedule.h"
#include "FilterRoutes.h"
#include "TransportRoutes.h"
#include "PreferenceRoutes.h"
#include "QZWrites.h"
#include "RemarkRoutes.h"
#include "CheckinRoutes.h"
#include "ServerEnvelope.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostLayout.h"
#include "HostScripts.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQuzaraFilterData.h"
#include "UtilsBoss.h"
#include "WorldRoutes.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "QZMScriptIDs.h"
#include "QZMScriptManager.h"
#include "ScriptTestSupport.h"

namespace {

using namespace qzscript;

using qztest::ScriptRun;

class ScriptRoadTest : public qztest::LoggedInTest {
 protected:
  // These scripts walk whole roads against the server, so the default limit
  // (10 s of real time) is a load figure here, not a runaway check: under a
  // sanitizer on a busy machine the example road took longer. The test's own
  // time-out still bounds a script that never ends.
  void SetUp() override {
    HostScripts::SetTimeLimit(std::chrono::minutes(5));
    LogInToNewServer();
  }
  void TearDown() override {
    HostScripts::SetTimeLimit(std::chrono::seconds(10));
    qztest::LoggedInTest::TearDown();
  }

  ScriptRun RunScript(const std::string& source) { return qztest::RunScriptIn(documents_.path(), source); }

  std::vector<std::string> ModelLog() {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }
};

TEST_F(ScriptRoadTest, LoginTenantAndServerAnswerFromTheModel) {
  const ScriptRun run = RunScript(
      "print(app.IsLoggedIn());\n"
      "print(app.Logout());\n"
      "print(app.IsLoggedIn());\n"
      "try { app.Login('demo', 'wrong-secret-xyz'); } catch (e) { print('refused ' + e.number); }\n"
      "print(app.Login('demo', 'demo'));\n"
      "print(app.GetQuzaraServer() !== '');\n"
      "print(typeof app.GetTenant());\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  EXPECT_EQ(run.Out(), "true\ntrue\nfalse\nrefused " + std::to_string(kLoginFailedError) + "\ntrue\ntrue\nstring\n");
  for (const std::string& line : ModelLog()) EXPECT_EQ(line.find("wrong-secret-xyz"), std::string::npos) << line;
}

// A script's log-out and log-in change no preference: the server is asked
// to save none, and a preference changed once is saved once.
TEST_F(ScriptRoadTest, ALogOutAndLogInSaveNoPreferenceThatDidNotChange) {
  const auto saves = [this] {
    std::map<std::string, int> count;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kPreferenceSavePath) {
        const std::string name = request.FormValue("preferenceName");
        ++count[name.empty() ? request.QueryValue("preferenceName") : name];
      }
    return count;
  };
  const auto text = [](const std::map<std::string, int>& count) {
    std::string all;
    for (const auto& entry : count) all += entry.first + " x" + std::to_string(entry.second) + "; ";
    return all;
  };
  const ScriptRun run = RunScript(
      "app.Logout();\n"
      "app.Login('demo', 'demo');\n"
      "app.Logout();\n"
      "print(app.Login('demo', 'demo'));\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  EXPECT_EQ(run.Out(), "true\n");
  EXPECT_EQ(text(saves()), "") << "nothing changed, nothing is saved";
}

// A job-log entry whose answer was lost once it reached the server: no
// servlet reads the log back, so the script hears that whether the server
// took it is not known (false would be untrue: the server took it), and
// the entry is sent once. One that never left is false.
TEST_F(ScriptRoadTest, AJobLogEntryWhoseAnswerWasLostIsNotKnown) {
  qzserver::Fault cut;
  cut.truncateAfter = 0;
  cut.times = 1;
  server_->SetFault(qzserver::kJobLogPath, cut);
  const ScriptRun run = RunScript(
      "try { print(app.ProcessJobLog('601', 'opened', ['by=road'])); }\n"
      "catch (e) { print(e.number); print(e.message); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  ASSERT_EQ(run.printed.size(), 2u) << run.Out();
  EXPECT_EQ(run.printed[0], std::to_string(kCommunicatingError));
  const std::string notKnown =
      HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kJobLog).notKnownKey)).GetUTF8String();
  EXPECT_EQ(run.printed[1].rfind(notKnown, 0), 0u) << run.printed[1];
  size_t sent = 0;
  for (const auto& request : server_->Requests()) sent += request.path == qzserver::kJobLogPath;
  EXPECT_EQ(sent, 1u);

  server_->ClearFaults();
  server_->Stop();
  const ScriptRun unsent = RunScript("print(app.ProcessJobLog('601', 'opened', []));\n");
  server_->Start();
  ASSERT_EQ(unsent.result.error, kSuccess) << unsent.result.value.GetUTF8String();
  EXPECT_EQ(unsent.Out(), "false\n");
}

// A logout whose answer was lost ends the session here all the same: the
// script reads true, not that the logout failed (the server may well have
// ended it), and the log says that the server's end of it is not known.
// The logout is sent once; with nobody logged in there is nothing to end.
TEST_F(ScriptRoadTest, ALogoutWhoseAnswerWasLostStillEndsTheSessionHere) {
  qzserver::Fault cut;
  cut.truncateAfter = 0;
  cut.times = 1;
  server_->SetFault("/home/logout", cut);
  const ScriptRun run = RunScript(
      "print(app.Logout());\n"
      "print(app.IsLoggedIn());\n"
      "try { app.Logout(); print('ended again'); } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  EXPECT_EQ(run.Out(), "true\nfalse\n" + std::to_string(kLogoutFailedError) + "\n");
  size_t sent = 0;
  for (const auto& request : server_->Requests()) sent += request.path == "/home/logout";
  EXPECT_EQ(sent, 1u);
  const std::string notKnown =
      HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kLogout).notKnownKey)).GetUTF8String();
  bool logged = false;
  for (const std::string& line : ModelLog()) logged = logged || line.find(notKnown) != std::string::npos;
  EXPECT_TRUE(logged) << notKnown;
}

// A user of two tenants: the tenant named at login, or chosen later, is the
// one GetTenant names, and SetTenant tells the script whether it was taken.
// A refused login is an error for the script, with no dialog to close.
TEST_F(ScriptRoadTest, TheTenantOfATwoTenantUserIsTheOneChosen) {
  HostAlerts::Reset();
  const ScriptRun run = RunScript(
      "app.Logout();\n"
      "try { app.Login('editor', 'not-the-password'); } catch (e) { print('refused ' + e.number); }\n"
      "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
      "print(app.GetTenant());\n"
      "print(app.SetTenant('11'));\n"
      "print(app.GetTenant());\n"
      "print(app.SetTenant('99'));\n"
      "print(app.GetTenant());\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "refused " + std::to_string(kLoginFailedError) +
                           "\nTenant B & Co\nSuccess\nTenant A\nUnknown tenant.\nTenant A\n");
  for (int turn = 0; turn < 100 && HostMainLoop::RunOnce(0) > 0; ++turn) {
  }
  for (const auto& alert : HostAlerts::GetRecord()) ADD_FAILURE() << "a dialog: " << alert.message.GetUTF8String();
}

// A user of several tenants who names none at login works in the first of
// theirs, as the server keeps the session: GetTenant names it, never "".
TEST_F(ScriptRoadTest, AUserOfSeveralTenantsWhoNamesNoneWorksInTheirFirst) {
  const ScriptRun run = RunScript(
      "app.Logout();\n"
      "print(app.Login('editor', 'editor-Pass1'));\n"
      "print(app.GetTenant());\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "true\nTenant A\n");
}

// Every failed login gives the script the login's one error code, whatever
// the cause: a refused password, a server or proxy that failed the request,
// a server that could not be reached (which once gave a code of its own that
// scripts testing for the login's code missed). Why it failed is in the model
// log's line of the login's reply, in words that differ by cause.
TEST_F(ScriptRoadTest, AFailedLoginGivesTheLoginsCodeAndLogsWhy) {
  qzserver::Fault proxyPage;
  proxyPage.status = 502;
  proxyPage.body = "<html><body><h1>502 Bad Gateway</h1></body></html>";
  proxyPage.contentType = "text/html";
  qzserver::Fault cut;
  cut.closeConnection = true;
  const struct {
    const char* name;
    const char* password;
    const qzserver::Fault* fault;  // on the sign-in; null: none
    bool serverStopped;
  } cases[] = {
      {"password refused", "wrong-secret-xyz", nullptr, false},
      {"proxy error page", "demo", &proxyPage, false},
      {"connection cut", "demo", &cut, false},
      {"server not running", "demo", nullptr, true},
  };
  std::set<std::string> reasons;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    utils_->Logout();
    if (c.fault) server_->SetFault("/home/signIn", *c.fault);
    if (c.serverStopped) server_->Stop();
    const size_t logged = ModelLog().size();
    const ScriptRun run = RunScript(std::string("try { app.Login('demo', '") + c.password +
                                    "'); } catch (e) { print(e.number); }\n");
    if (c.serverStopped) server_->Start();
    server_->ClearFaults();
    EXPECT_EQ(run.Out(), std::to_string(kLoginFailedError) + "\n");
    std::string reason;
    const std::vector<std::string> log = ModelLog();
    for (size_t i = logged; i < log.size(); ++i) {
      const size_t at = log[i].find(" - strResponse :");
      if (at != std::string::npos) reason = log[i].substr(at);
    }
    EXPECT_GT(reason.size(), std::string(" - strResponse :").size()) << "no reason logged";
    reasons.insert(reason);
  }
  EXPECT_GE(reasons.size(), 3u) << "the causes are told apart in the log";
  EXPECT_TRUE(utils_->Login("demo", "demo", ""));
}

// The scripting reference names the message names GetLocalizedString takes
// and the code it throws for any other: each name it gives answers a text,
// and a name it does not give throws that code.
TEST_F(ScriptRoadTest, GetLocalizedStringTakesTheNamesTheReferenceGives) {
  std::ifstream file(QZ_SOURCE_DIR "/docs/scripting.md");
  const std::string reference((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t row = reference.find("| `GetLocalizedString` |");
  ASSERT_NE(row, std::string::npos) << "the reference's table of failures has no row for GetLocalizedString";
  const std::string line = reference.substr(row, reference.find('\n', row) - row);
  std::vector<std::string> names;
  for (size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
    const size_t close = line.find('"', open + 1);
    ASSERT_NE(close, std::string::npos) << line;
    names.push_back(line.substr(open + 1, close - open - 1));
    open = close;
  }
  const size_t codeAt = line.find("0x");
  ASSERT_NE(codeAt, std::string::npos) << line;
  const long documentedCode = std::stol(line.substr(codeAt), nullptr, 16);
  ASSERT_FALSE(names.empty()) << line;
  std::string script;
  for (const std::string& name : names)
    script += "print(app.GetLocalizedString('" + name + "').length > 0);\n";
  script += "try { app.GetLocalizedString('qzNoSuchMessage'); print('answered'); } catch (e) { print(e.number); }\n";
  const ScriptRun run = RunScript(script);
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  std::string expected;
  for (size_t i = 0; i < names.size(); ++i) expected += "true\n";
  EXPECT_EQ(run.Out(), expected + std::to_string(documentedCode) + "\n");
  EXPECT_EQ(documentedCode, kToolboxNoDocumentError);
}

// GetTenantFlag answers each flag from the tenant's record in the
// configuration the login reads: two records, each flag on in one and off in
// the other, so that a flag answered from another's field, or not at all,
// shows. Logged out it throws the not-logged-in code.
TEST_F(ScriptRoadTest, GetTenantFlagAnswersEachFlagOfTheTenant) {
  const struct {
    const char* record;  // the flags' elements in the tenant's record
    const char* answers;  // qzna, qznb, qzne, qznf
  } cases[] = {
      {"<DPSEnabled>true</DPSEnabled><HTMLEditorEnabled>false</HTMLEditorEnabled>"
       "<toolboxExportEnabled>true</toolboxExportEnabled><toolboxTaggingEnabled>false</toolboxTaggingEnabled>",
       "true,false,true,false"},
      {"<DPSEnabled>false</DPSEnabled><HTMLEditorEnabled>true</HTMLEditorEnabled>"
       "<toolboxExportEnabled>false</toolboxExportEnabled><toolboxTaggingEnabled>true</toolboxTaggingEnabled>",
       "false,true,false,true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    qzserver::Fault withTenant;
    withTenant.rewrites = {{"<dnaList>", std::string("<tenantInfo><name>Default</name>") + c.record +
                                             "</tenantInfo><dnaList>"}};
    server_->SetFault("/home/rest/updatedConfigurationData.xml", withTenant);
    const ScriptRun run = RunScript(
        "app.Logout();\n"
        "try { app.GetTenantFlag('qzna'); print('answered'); } catch (e) { print('logged out ' + e.number); }\n"
        "app.Login('demo', 'demo');\n"
        "var flags = ['qzna', 'qznb', 'qzne', 'qznf'], answers = [];\n"
        "for (var i = 0; i < flags.length; ++i) answers.push(app.GetTenantFlag(flags[i]));\n"
        "print(answers.join(','));\n");
    ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
    EXPECT_EQ(run.Out(), "logged out " + std::to_string(kNotLoggedInError) + "\n" + c.answers + "\n");
  }
}

TEST_F(ScriptRoadTest, AnUncaughtErrorCarriesTheCodeTextAndTheScriptsLine) {
  const ScriptRun run = RunScript("var a = 1;\n\napp.SetFilterContext('All Jobs');\n");
  EXPECT_EQ(run.result.error, kFilterError);
  EXPECT_EQ(run.result.line, 3);
  EXPECT_NE(run.result.value.GetUTF8String().find("filter"), std::string::npos) << run.result.value.GetUTF8String();
}

TEST_F(ScriptRoadTest, CreateJobDecodesItsNameAndReturnsAJobObject) {
  const ScriptRun run = RunScript(
      "var job = app.CreateJob('/', 'a%20b%C3%A9');\n"
      "print(job.jobName);\n"
      "print(job.jobID !== '');\n"
      "try { job.GetParentJob(); } catch (e) { print('parent ' + e.number); }\n"
      "print(job.GetChildJobs().length);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), std::string("a b\xC3\xA9\ntrue\nparent ") + std::to_string(kNoParentJobError) + "\n0\n");
  bool stored = false;
  for (const auto& job : server_->Jobs().All()) stored = stored || job.name == "a b\xC3\xA9";
  EXPECT_TRUE(stored);
}

// A job's name is a text: a number, an object or a boolean in its place is
// refused as the wrong type, by CreateJob and CreateChildJob alike, and no
// job is made (none named "42", "{}" or "[object Object]").
TEST_F(ScriptRoadTest, ANonTextJobNameIsRefusedAsTheWrongType) {
  const size_t jobsBefore = server_->Jobs().All().size();
  const ScriptRun run = RunScript(
      "var names = [42, {}, true, [1]];\n"
      "for (var i = 0; i < names.length; ++i) {\n"
      "  try { app.CreateJob('/', names[i]); print('made'); } catch (e) { print(e.number); }\n"
      "}\n"
      "var parent = app.CreateJob('/', 'Name%20Desk');\n"
      "try { parent.CreateChildJob(7); print('made'); } catch (e) { print(e.number); }\n"
      "print(parent.GetChildJobs().length);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  const std::string wrong = std::to_string(kScriptErrorWrongType) + "\n";
  EXPECT_EQ(run.Out(), wrong + wrong + wrong + wrong + wrong + "0\n");
  EXPECT_EQ(server_->Jobs().All().size(), jobsBefore + 1) << "only the parent was made";
}

// CreateJob's parent is named by its path from the top: the job lands under
// that parent on the server, two levels down as well as one, and its
// parent is the job the path names; a path naming no job makes no job.
TEST_F(ScriptRoadTest, CreateJobPutsTheJobUnderTheParentItsPathNames) {
  const ScriptRun run = RunScript(
      "var top = app.CreateJob('/', 'Harbour%20Desk');\n"
      "var kid = app.CreateJob('/Harbour Desk', 'Quay%20Notes');\n"
      "print(kid.GetParentJob().jobID === top.jobID);\n"
      "var grandchild = app.CreateJob('/Harbour Desk/Quay Notes', 'Tide');\n"
      "print(grandchild.GetParentJob().jobID === kid.jobID);\n"
      "print(top.GetChildJobs().length);\n"
      "try { app.CreateJob('/No Such Desk', 'Lost'); print('made'); } catch (e) { print('refused'); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "true\ntrue\n1\nrefused\n");
  std::map<std::string, qzserver::StoredJob> byName;
  for (const auto& job : server_->Jobs().All()) byName[job.name] = job;
  ASSERT_TRUE(byName.count("Harbour Desk") && byName.count("Quay Notes") && byName.count("Tide"));
  EXPECT_EQ(byName["Harbour Desk"].parentID, "");
  EXPECT_EQ(byName["Quay Notes"].parentID, byName["Harbour Desk"].id);
  EXPECT_EQ(byName["Tide"].parentID, byName["Quay Notes"].id);
  EXPECT_EQ(byName.count("Lost"), 0u);
}

TEST_F(ScriptRoadTest, JobObjectsStandForTheJobsTheyName) {
  const ScriptRun run = RunScript(
      "var made = app.CreateJob('/', 'Holder');\n"
      "var j = made.GetJobDetails();\n"
      "print(j.jobName + ' ' + (j !== made) + ' ' + (j.jobID === made.jobID));\n"
      "try { app.GetJobDetailsByPath('/no/such/job'); } catch (e) { print('path ' + e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "Holder true true\npath " + std::to_string(kPathNotFoundError) + "\n");
}

TEST_F(ScriptRoadTest, ZipThenUnzipGivesTheSameFiles) {
  const auto src = documents_ / "src";
  std::filesystem::create_directories(src / "sub");
  qztest::WriteFile(src / "a.txt", "alpha");
  qztest::WriteFile(src / "sub" / "b.bin", std::string("\0\1\2 beta", 9));
  std::filesystem::create_directories(documents_ / "zips");
  std::filesystem::create_directories(documents_ / "out");
  HostScripts::SetScriptArg("src", src.string());
  HostScripts::SetScriptArg("zips", (documents_ / "zips").string());
  HostScripts::SetScriptArg("out", (documents_ / "out").string());
  const ScriptRun run = RunScript(
      "var a = app.scriptArgs;\n"
      "print(app.ZipFolder(a.getValue('src'), 'bundle.zip', a.getValue('zips')));\n"
      "print(app.UnZipFile(new File(a.getValue('zips') + '/bundle.zip'), a.getValue('out')));\n"
      "try { app.ZipFolder(a.getValue('src'), 'x.zip', a.getValue('zips') + '/none'); } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "true\ntrue\n" + std::to_string(kTargetPathNotFoundError) + "\n");
  const auto out = documents_ / "out";
  auto find = [&](const std::string& name) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(out))
      if (e.path().filename() == name) return qztest::ReadFile(e.path());
    return std::string("<missing>");
  };
  EXPECT_EQ(find("a.txt"), "alpha");
  EXPECT_EQ(find("b.bin"), std::string("\0\1\2 beta", 9));
}

TEST_F(ScriptRoadTest, WriteToLogKeepsAMessageOnOneLine) {
  const ScriptRun run = RunScript("print(app.WriteToLog('first\\r\\nINFO forged line', 'qzRa'));\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  int hits = 0;
  for (const std::string& line : ModelLog()) {
    if (line.find("forged line") == std::string::npos) continue;
    ++hits;
    EXPECT_NE(line.find("first"), std::string::npos) << line;
    EXPECT_NE(line.find("WriteToLog"), std::string::npos) << line;
    EXPECT_NE(line.find("WARN"), std::string::npos) << line;
  }
  EXPECT_EQ(hits, 1);
}

TEST_F(ScriptRoadTest, PropertiesAnswerEmptyWhenLoggedOutAndIgnoreWrites) {
  const ScriptRun run = RunScript(
      "var job = app.CreateJob('/', 'Props');\n"
      "job.jobName = 'changed';\n"
      "print(job.jobName);\n"
      "app.Logout();\n"
      "print('[' + job.jobName + ']');\n"
      "try { app.isReadOnly; } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "Props\n[]\n");
}

TEST_F(ScriptRoadTest, ExecuteFilterRefusesAFilterItCannotSet) {
  const ScriptRun run = RunScript(
      "try { app.ExecuteFilter('All Jobs'); } catch (e) { print(e.number); }\n"
      "try { app.ExecuteFilter('No such saved filter'); } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  EXPECT_EQ(run.Out(), std::to_string(kFilterError) + "\n" + std::to_string(kFilterError) + "\n");
}

// Scheduled executions on the virtual clock.
class ScheduledScriptTest : public ScriptRoadTest {
 protected:
  void SetUp() override {
    ScriptRoadTest::SetUp();
    HostClock::UseVirtualClock();
  }
  void TearDown() override {
    QZMScriptManager::Get().RemoveAllScriptExecutions();
    ScriptRoadTest::TearDown();
  }
  // A script that appends its name to a file when it runs.
  std::string Marker(const std::string& name) {
    const auto path = documents_ / (name + ".js");
    qztest::WriteFile(path, "app.WriteToLog('ran " + name + "');\n");
    return path.string();
  }
  int Ran(const std::string& name) {
    int n = 0;
    for (const std::string& line : ModelLog()) n += line.find("ran " + name) != std::string::npos;
    return n;
  }
};

TEST_F(ScheduledScriptTest, OnlyTheLastAddedRunsAndBothStayListed) {
  HostScripts::SetScriptArg("a", Marker("A"));
  HostScripts::SetScriptArg("b", Marker("B"));
  const ScriptRun run = RunScript(
      "app.ScheduleScriptExecutionOnInterval(app.scriptArgs.getValue('a'), 5);\n"
      "app.ScheduleScriptExecutionOnInterval(app.scriptArgs.getValue('b'), 10);\n"
      "print(app.GetScheduleScriptExecutions().length);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  HostClock::Advance(20000);
  EXPECT_EQ(Ran("A"), 0);
  EXPECT_EQ(Ran("B"), 1);
  EXPECT_EQ(QZMScriptManager::Get().GetScriptExecutionIDs().size(), 2u);
  EXPECT_FALSE(QZMScriptManager::IsArmed());
}

TEST_F(ScheduledScriptTest, IntervalZeroFiresOnTheNextTickAndRemovingCancels) {
  const PMString zero = QZMScriptManager::Get().AddScriptExecution(PMString(Marker("Z")), 0);
  HostClock::Advance(1);
  EXPECT_EQ(Ran("Z"), 1);
  const PMString later = QZMScriptManager::Get().AddScriptExecution(PMString(Marker("L")), 30);
  EXPECT_TRUE(QZMScriptManager::IsArmed());
  // Removing any execution, even one that ran, stops the armed one.
  EXPECT_TRUE(QZMScriptManager::Get().RemoveScriptExecution(zero));
  EXPECT_FALSE(QZMScriptManager::IsArmed());
  HostClock::Advance(60000);
  EXPECT_EQ(Ran("L"), 0);
  EXPECT_TRUE(QZMScriptManager::Get().HasScriptExecution(later));
}

TEST_F(ScheduledScriptTest, IntervalsTheTimerCannotHoldAreRefused) {
  HostScripts::SetScriptArg("a", Marker("A"));
  const ScriptRun run = RunScript(
      "var f = app.scriptArgs.getValue('a');\n"
      "[-1, 2147484, 3000000000, 1.5].forEach(function (s) {\n"
      "  try { app.ScheduleScriptExecutionOnInterval(f, s); print('accepted ' + s); } catch (e) { print(e.number); }\n"
      "});\n"
      "print(app.GetScheduleScriptExecutions().length);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  const std::string refused = std::to_string(kInvalidIntervalError) + "\n";
  EXPECT_EQ(run.Out(), refused + refused + refused + refused + "0\n");
}

TEST_F(ScheduledScriptTest, AScriptThatSchedulesAnotherWhileRunningIsStopped) {
  const std::string inner = Marker("Inner");
  const auto outer = documents_ / "outer.js";
  qztest::WriteFile(outer, "app.WriteToLog('ran Outer'); app.ScheduleScriptExecutionOnInterval(" +
                               std::string("'") + inner + "', 1);\n");
  QZMScriptManager::Get().AddScriptExecution(PMString(outer.string()), 1);
  HostClock::Advance(5000);
  EXPECT_EQ(Ran("Outer"), 1);
  EXPECT_EQ(Ran("Inner"), 0);
  EXPECT_EQ(QZMScriptManager::Get().GetScriptExecutionIDs().size(), 2u);
  EXPECT_FALSE(QZMScriptManager::IsArmed());
}

}  // namespace

namespace {

// Pumps the main loop until the session runs no idle task; false when one
// still runs at the deadline.
bool RunUntilNoIdleTask() {
  return HostMainLoop::RunUntil([] { return qztest::LiveTasks() == 0; }, 60000);
}

// The example script of the repository walks the main road on a job the
// one world of the stand-in server lists, as a user of two tenants.
TEST_F(ScriptRoadTest, TheExampleRoadScriptRuns) {
  LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
  ASSERT_TRUE(utils_->Logout());
  const auto folder = documents_ / "road";
  std::filesystem::create_directories(folder);
  HostScripts::ClearScriptArgs();
  HostScripts::SetScriptArg("user", "editor");
  HostScripts::SetScriptArg("password", "editor-Pass1");
  HostScripts::SetScriptArg("tenant", "Tenant B & Co");
  HostScripts::SetScriptArg("folder", folder.string());
  ScriptRun run;
  run.result = HostScripts::RunScriptFile(QZ_SOURCE_DIR "/examples/road.js",
                                          [&](const std::string& line) { run.printed.push_back(line); });
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  const std::string out = run.Out();
  EXPECT_NE(out.find("logged in: true, tenant: Tenant B & Co\n"), std::string::npos) << out;
  EXPECT_NE(out.find("profiles: Folder, Article, Layout, Image\n"), std::string::npos) << out;
  EXPECT_NE(out.find("holder: true\nedited: "), std::string::npos) << out;
  EXPECT_NE(out.find(" page items\nchecked in: true\nholder: false\nlogged out: true\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("editor-Pass1"), std::string::npos) << "the password is not printed";
  // The job came from the list, and the script read how its check-in ended.
  const size_t named = out.find("job: ");
  ASSERT_NE(named, std::string::npos) << out;
  const std::string name = out.substr(named + 5, out.find(" (Draft)", named) - named - 5);
  EXPECT_NE(out.find("checked in: true, now: " + name + " (edited) (Approved)\n"), std::string::npos) << out;
  // The job whose file the script placed on the layout.
  const size_t edited = out.find("edited: ");
  const std::string placedName = out.substr(edited + 8, out.find(" placed, ", edited) - edited - 8);
  std::string placedFile;
  for (const auto& job : server_->Jobs().All())
    if (job.name == placedName && job.Current()) placedFile = job.Current()->fileName;
  ASSERT_FALSE(placedFile.empty()) << out;
  // As the link's address names it.
  for (size_t blank = placedFile.find(' '); blank != std::string::npos; blank = placedFile.find(' '))
    placedFile.replace(blank, 1, "%20");
  auto items = [](const std::string& layout) {
    size_t count = 0;
    for (size_t at = layout.find("<item "); at != std::string::npos; at = layout.find("<item ", at + 1)) ++count;
    return count;
  };
  bool found = false;
  for (const auto& job : server_->Jobs().All()) {
    if (job.name != name + " (edited)") continue;
    found = true;
    EXPECT_EQ(job.checkedOutByID, "") << "the check-in reached the server";
    EXPECT_EQ(job.statusName, "Approved");
    ASSERT_NE(job.Current(), nullptr);
    ASSERT_EQ(job.revisions.size(), 2u) << "the edited file went up as the next revision";
    // The new revision is the old layout with the placed job's frame and
    // link added.
    const std::string& was = job.revisions.front().bytes;
    const std::string& now = job.Current()->bytes;
    EXPECT_EQ(items(now), items(was) + 1) << was << "\n---\n" << now;
    EXPECT_EQ(was.find(placedFile), std::string::npos) << was;
    EXPECT_NE(now.find(placedFile), std::string::npos) << now;
  }
  EXPECT_TRUE(found) << out;
}

}  // namespace

namespace {

// Placing a job from a script: on the page the script names, in that page's
// own document, whichever document is in front.
class ScriptPlacementTest : public ScriptRoadTest {
 protected:
  void SetUp() override {
    ScriptRoadTest::SetUp();
    qzserver::StoredJob job;
    job.id = "501";
    job.name = "Photo";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision("501", "photo.jpg", "jpeg bytes", 1767225600000LL);
    first_ = UtilsBoss::Query<IDocumentCommands>()->New("First.indd");
    second_ = UtilsBoss::Query<IDocumentCommands>()->New("Second.indd");
  }
  int32 ItemsOn(const UIDRef& doc) {
    const UID page = InstantiateInterface<IPageList>(doc)->GetNthPageUID(0);
    return HostLayout::GetFramesOnPage(UIDRef(doc.GetDataBase(), page)).Length();
  }
  UIDRef first_, second_;
};

TEST_F(ScriptPlacementTest, PlaceJobOnPagePlacesInThePagesOwnDocument) {
  ASSERT_EQ(ItemsOn(first_), 0);
  const ScriptRun run = RunScript(
      "var page = app.documents.item('First.indd').pages.item(0);\n"
      "var placed = page.PlaceJobOnPage('501', '(10,20)');\n"
      "print(placed.length + ' ' + placed[0].parent.parent.name + ' ' + app.activeDocument.name);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "1 First.indd Second.indd\n") << "the placed item comes back to the script";
  EXPECT_EQ(ItemsOn(first_), 1);
  EXPECT_EQ(ItemsOn(second_), 0) << "the front document is left alone";
}

TEST_F(ScriptPlacementTest, TheGeneratedScriptPlacesTheJobsFileOnTheDocumentsOwnLayer) {
  // The first document has a layer "Art": an item lies on it.
  ASSERT_EQ(RunScript("app.documents.item('First.indd').pages.item(0).place(new File('/tmp/art.jpg'));").result.error,
            kSuccess);
  const UIDRef page(first_.GetDataBase(), InstantiateInterface<IPageList>(first_)->GetNthPageUID(0));
  const UIDList onPage = HostLayout::GetFramesOnPage(page);
  ASSERT_EQ(onPage.Length(), 1);
  InstantiateInterface<IPageItem>(onPage.GetRef(0))->SetLayerName(PMString("Art"));
  const ScriptRun run = RunScript(
      "var doc = app.documents.item('First.indd');\n"
      "var item = doc.pages.item(0).PlaceJobOnPage('501', '(10,20)', doc.layers.item('Art'))[0];\n"
      "print(item.itemLayer.name + ' ' + item.geometricBounds.slice(0, 2).join(','));\n"
      "print(item.links[0].filePath.replace(/^.*\\//, ''));\n"
      // The front document has no such layer: only the page's own counts.
      "try { app.activeDocument.pages.item(0).PlaceJobOnPage('501', '', app.activeDocument.layers.item('Art')); }\n"
      "catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "Art 20,10\nphoto.jpg\n" + std::to_string(kServerCode9995Error) + "\n");
  EXPECT_EQ(ItemsOn(first_), 2);
  EXPECT_EQ(ItemsOn(second_), 0);
}

TEST_F(ScriptPlacementTest, LayerArgumentsAreCheckedAndNeverRunAsCode) {
  HostScripts::SetScriptArg("odd", "it's \\ a\nlayer'); app.Logout(); ('");
  const ScriptRun run = RunScript(
      "var page = app.activeDocument.pages.item(0);\n"
      "try { page.PlaceJobOnPage('501', '', app.activeDocument.layers.item(app.scriptArgs.getValue('odd'))); }\n"
      "catch (e) { print(e.number); }\n"
      "print(app.IsLoggedIn());\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), std::to_string(kServerCode9995Error) + "\ntrue\n");
  EXPECT_EQ(ItemsOn(second_), 0);
}

TEST_F(ScriptPlacementTest, ADeletedJobIsNotPlacedIntoAPageItem) {
  server_->Jobs().Update("501", [](qzserver::StoredJob& j) { j.deleted = true; });
  const ScriptRun run = RunScript(
      "var page = app.activeDocument.pages.item(0);\n"
      "var frame = page.place(new File('/tmp/any.jpg'))[0];\n"
      "try { frame.PlaceJobOnPageItem('501'); } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), std::to_string(kServerCode9996Error) + "\n");
}

}  // namespace

namespace {

// A saved filter's jobs come back as one job object each, and a filter the
// model cannot set runs nothing.
class ExecuteFilterTest : public ScriptRoadTest {
 protected:
  void SetUp() override {
    auto queries = std::make_shared<qzserver::SavedQueryReplies>();
    queries->Put("Q-7", qzserver::SavedQueryReply(qztest::JobXml("71", "", "S-draft") + qztest::JobXml("72", "", "S-draft")));
    // A flattened list may hold a job deep in the tree as its copy at the top.
    queries->Put("Q-8", qzserver::SavedQueryReply(qztest::JobXml("72~0", "", "S-draft")));
    LogInToNewServer([&](qzserver::StandInServer& server) { qzserver::InstallFilterRoutes(server, queries); });
    InterfacePtr<IQuzaraFilterData> filters(qztest::WorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
    ASSERT_TRUE(filters);
    filters->SetFilterList(PMString(
        "<ServerResponse><success>true</success><resultList>"
        "<QueryTO><name>Seventies</name><uniqueIdentifier>Q-7</uniqueIdentifier><isGlobal>false</isGlobal></QueryTO>"
        "<QueryTO><name>Broken</name><uniqueIdentifier></uniqueIdentifier><isGlobal>false</isGlobal></QueryTO>"
        "<QueryTO><name>Copies</name><uniqueIdentifier>Q-8</uniqueIdentifier><isGlobal>false</isGlobal></QueryTO>"
        "</resultList></ServerResponse>"));
  }
};

TEST_F(ExecuteFilterTest, TheFiltersJobsComeBackAsJobObjects) {
  const ScriptRun run = RunScript(
      "var a = app.ExecuteFilter('Seventies'), b = app.ExecuteFilter('Seventies');\n"
      "var ids = [];\n"
      "for (var i = 0; i < a.length; ++i) ids.push(a[i].jobID);\n"
      "print(ids.join(',') + ' ' + (a[0] !== b[0]) + ' ' + (a[0].jobID === b[0].jobID));\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "71,72 true true\n");
}

}  // namespace

namespace {

// SetFilterContext answers true once the filter is set and has run in the
// scripts' list (it once answered false for that); a filter it cannot set
// throws, and runs nothing.
TEST_F(ExecuteFilterTest, SetFilterContextAnswersTrueOnceTheFilterRan) {
  // The scripts' list, as the UI plug-in's start-up gives it to the host.
  InterfacePtr<IQZJobsModel> scriptList(
      static_cast<IQZJobsModel*>(::CreateObject(kQZMScriptJobsModelBoss, IID_IQZJOBSMODEL)));
  ASSERT_TRUE(scriptList);
  prefs_->SetScriptJobsModel(scriptList.get());
  server_->ClearRequests();
  const ScriptRun run = RunScript(
      "print(app.SetFilterContext('Seventies'));\n"
      "try { print(app.SetFilterContext('Broken')); } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "true\n" + std::to_string(kFilterError) + "\n");
  size_t queries = 0;
  for (const auto& request : server_->Requests()) queries += request.path.find("query") != std::string::npos;
  EXPECT_EQ(queries, 1u) << "the set filter ran, the other did not";
  std::string listed;
  for (const CQZJobTO& job : scriptList->GetJobList()) listed += job.GetJobID().GetUTF8String() + ";";
  EXPECT_EQ(listed, "71;72;") << "the filter's jobs are the scripts' list";
  prefs_->SetScriptJobsModel(nullptr);
}

// A filter's copy of a job ("72~0") is the job itself: its object carries the
// ID the server knows, which a check-in or a revision can be sent under.
TEST_F(ExecuteFilterTest, AFiltersCopyOfAJobComesBackAsTheJobItself) {
  const ScriptRun run = RunScript("print(app.ExecuteFilter('Copies')[0].jobID);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "72\n");
}

TEST_F(ExecuteFilterTest, AFilterTheModelCannotSetRunsNothing) {
  server_->ClearRequests();
  const ScriptRun run = RunScript("try { app.ExecuteFilter('Broken'); } catch (e) { print(e.number); }\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String();
  EXPECT_EQ(run.Out(), std::to_string(kFilterError) + "\n");
  for (const auto& request : server_->Requests())
    EXPECT_EQ(request.path.find("query"), std::string::npos) << request.path;
}

}  // namespace

namespace {

TEST_F(ScriptRoadTest, CreateChildJobDecodesItsNameAndReturnsTheNewJob) {
  const ScriptRun run = RunScript(
      "var parent = app.CreateJob('/', 'Parent');\n"
      "var kid = parent.CreateChildJob('Kid%20one');\n"
      "print(kid.jobName + ' ' + (kid.jobID !== parent.jobID));\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "Kid one true\n");
}

TEST_F(ScriptRoadTest, TheReadOnlyFlagNeedsAFrontDocument) {
  const ScriptRun none = RunScript("try { app.isReadOnly; } catch (e) { print(e.number); }\n");
  ASSERT_EQ(none.result.error, kSuccess) << none.result.value.GetUTF8String();
  EXPECT_EQ(none.Out(), std::to_string(kReadOnlyPropertyError) + "\n");
  UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
  const ScriptRun open = RunScript("print(app.isReadOnly);\n");
  ASSERT_EQ(open.result.error, kSuccess) << open.result.value.GetUTF8String();
  EXPECT_EQ(open.Out(), "false\n");
}

}  // namespace

namespace {

// A script that checks jobs in and logs out at once: each check-in has gone
// up in the session it was started in before the logout is sent, and a
// check-in the server refuses is an error the script catches, the job left
// with the user; the logout still ends.
TEST_F(ScriptRoadTest, ALogoutLetsTheCheckInsStartedBeforeItReachTheServer) {
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool handedBack;
    const char* out;
  };
  const Case cases[] = {
      {"the server takes them", qzserver::Fault{}, true, "true\ntrue\ntrue\ntrue\nfalse\n"},
      {"the server answers slowly", qzserver::Fault{0, "", "application/xml; charset=UTF-8", 300}, true,
       "true\ntrue\ntrue\ntrue\nfalse\n"},
      {"the server refuses them", qzserver::Fault{500, qzserver::ErrorEnvelopeXml(500, "Speicher voll")}, false,
       "true\nrefused\nrefused\ntrue\nfalse\n"},
  };
  // Every job of the store is one the script made: no world's jobs beside them.
  serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogInToNewServer();
    server_->SetFault(qzserver::kUnifiedSavePath, c.fault);
    const ScriptRun run = RunScript(
        "app.Login('demo', 'demo');\n"
        "var a = app.CreateJob('/', 'Early').GetJobDetails();\n"
        "var b = app.CreateJob('/', 'Late').GetJobDetails();\n"
        "print(a.CheckOut() && b.CheckOut());\n"
        "function checkIn(job) { try { return job.CheckIn(); } catch (e) { return 'refused'; } }\n"
        "print(checkIn(a));\n"
        "print(checkIn(b));\n"
        "print(app.Logout());\n"
        "print(app.IsLoggedIn());\n");
    ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
    EXPECT_EQ(run.Out(), c.out);
    // Both check-ins were sent before the logout request, none after it.
    std::vector<std::string> paths;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kUnifiedSavePath || request.path == "/home/logout") paths.push_back(request.path);
    EXPECT_EQ(paths, (std::vector<std::string>{qzserver::kUnifiedSavePath, qzserver::kUnifiedSavePath, "/home/logout"}));
    ASSERT_TRUE(RunUntilNoIdleTask());
    for (const auto& job : server_->Jobs().All())
      EXPECT_EQ(job.checkedOutByID.empty(), c.handedBack) << job.name;
  }
}

// What a script meets often, as the reference tells it: each script runs on
// a fresh server and session, and prints what it met.
TEST_F(ScriptRoadTest, CommonStepsGiveWhatTheReferenceSays) {
  const auto code = [](ErrorCode error) { return std::to_string(error) + "\n"; };
  struct Case {
    const char* name;
    std::string script;
    std::string out;
  };
  const Case cases[] = {
      // On a job of the demo user's tenant: another tenant's is no job to the session.
      {"the job log's parameters are required: absent, or not a list",
       "try { app.ProcessJobLog('7051', 'viewed'); } catch (e) { print(e.number); }\n"
       "try { app.ProcessJobLog('7051', 'viewed', 'one'); } catch (e) { print(e.number); }\n"
       "print(app.ProcessJobLog('7051', 'viewed', ['one']));\n"
       "print(app.ProcessJobLog('7001', 'viewed', ['one']));\n",
       code(kScriptErrorParameterMissing) + code(kScriptErrorWrongType) + "true\nfalse\n"},
      {"a number where the scheduled script's file belongs",
       "try { app.ScheduleScriptExecutionOnInterval(42, 5); } catch (e) { print(e.number); }\n"
       "try { app.ScheduleScriptExecutionOnInterval(app.scriptArgs.getValue('missing'), 5); }"
       " catch (e) { print(e.number); }\n"
       "print(app.GetScheduleScriptExecutions().length);\n",
       code(kScriptErrorWrongType) + code(kFileNotFoundError) + "0\n"},
      {"a log-out while logged out",
       "print(app.Logout());\n"
       "try { print(app.Logout()); } catch (e) { print(e.number); }\n"
       "print(app.IsLoggedIn());\n",
       "true\n" + code(kLogoutFailedError) + "false\n"},
      {"a check-out of a job already checked out to the user",
       "var job = app.GetJobDetailsByPath('/Web Desk/Ferry Timetable');\n"
       "print(job.CheckOut());\n"
       "try { print(job.CheckOut()); } catch (e) { print(e.number); }\n"
       "print(job.isCheckedOutByCurrentUser);\n",
       "true\ntrue\ntrue\n"},
      {"the job read right after its check-in returns",
       "var job = app.GetJobDetailsByPath('/Web Desk/Ferry Timetable');\n"
       "job.CheckOut();\n"
       "print(job.CheckIn());\n"
       "print(job.isCheckedOut + ' ' + job.isCheckedOutByCurrentUser);\n",
       "true\nfalse false\n"},
      {"the open documents after checking out a text job",
       "var before = app.documents.length;\n"
       "var job = app.GetJobDetailsByPath('/Web Desk/Ferry Timetable');\n"
       "print(job.CheckOut());\n"
       "print(app.documents.length - before);\n",
       "true\n0\n"},
      {"an unknown log level",
       "try { app.WriteToLog('loud words', 'loud'); } catch (e) { print(e.number); }\n"
       "try { app.WriteToLog('numbered words', 7); } catch (e) { print(e.number); }\n"
       "print(app.WriteToLog('plain words'));\n",
       code(kWriteToLogError) + code(kWriteToLogError) + "true\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
    HostScripts::SetScriptArg("missing", (documents_ / "no such script.js").string());
    // Logged in as a script logs in, the session's user known.
    const ScriptRun run = RunScript("app.Login('demo', 'demo');\n" + c.script);
    ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
    EXPECT_EQ(run.Out(), c.out);
  }
}

// A script's profile change and assignment whose reply is lost, or that
// never reached the server: the script hears what the server holds, in
// words (never "refused" for a request the server did not act on, never a
// bare "Script error 0x1"), and an assignment the server made is the one the
// job's next check-in keeps.
TEST_F(ScriptRoadTest, AScriptsWriteWhoseReplyIsLostIsToldAsTheServerHoldsIt) {
  const auto actedThen = [](int status, const std::string& location) {
    qzserver::Fault fault = location.empty() ? qzserver::HtmlErrorFault(status) : qzserver::Fault();
    fault.status = status;
    fault.location = location;
    fault.acted = true;
    fault.times = 1;
    return fault;
  };
  qzserver::Fault cut;
  cut.closeConnection = true;
  cut.times = 1;
  const struct {
    const char* name;
    const char* path;
    std::string call;
    qzserver::Fault fault;
    const char* out;     // what the script printed: "true", or the error's words' start
    const char* holds;   // what the server holds after it: the profile's or the assignee's ID
  } cases[] = {
      {"a profile change answered", "/home/rest/job/setDNA.xml", "job.SetProfile('Layout')", qzserver::Fault{}, "true",
       "P-LAY"},
      {"a profile change, made, a gateway's page in its reply's place", "/home/rest/job/setDNA.xml",
       "job.SetProfile('Layout')", actedThen(502, ""), "true", "P-LAY"},
      {"a profile change, made, a redirect to a closed port", "/home/rest/job/setDNA.xml",
       "job.SetProfile('Layout')", actedThen(307, "http://127.0.0.1:1/gone"), "true", "P-LAY"},
      {"a profile change cut before the server acted", "/home/rest/job/setDNA.xml", "job.SetProfile('Layout')", cut,
       "The job's profile was not changed", "P-ART"},
      {"an assignment, made, a gateway's page in its reply's place", "/home/rest/job/assignAndAddNote.xml",
       "job.Assign('Carol Diaz')", actedThen(502, ""), "true", "4"},
      {"an assignment, made, a redirect to a closed port", "/home/rest/job/assignAndAddNote.xml",
       "job.Assign('Carol Diaz')", actedThen(307, "http://127.0.0.1:1/gone"), "true", "4"},
      {"an assignment cut before the server acted", "/home/rest/job/assignAndAddNote.xml", "job.Assign('Carol Diaz')",
       cut, "The job was not assigned", "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
    server_->SetFault(c.path, c.fault);
    const bool assign = std::string(c.path).find("assign") != std::string::npos;
    const ScriptRun run = RunScript(
        "app.Login('chief', 'chief-Pass1');\n"
        "var job = app.GetJobDetailsByPath('/Harbour Issue/Harbour & Mayor');\n"
        "job.CheckOut();\n"
        "try { print(" + c.call + "); } catch (e) { print(e.message + ' [' + e.number + ']'); }\n"
        "print(job.CheckIn());\n");
    server_->ClearFaults();
    ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
    ASSERT_EQ(run.printed.size(), 2u) << run.Out();
    EXPECT_EQ(run.printed[0].rfind(c.out, 0), 0u) << run.Out();
    EXPECT_EQ(run.printed[0].find("refused"), std::string::npos) << run.Out();
    EXPECT_EQ(run.printed[1], "true") << run.Out();
    size_t sent = 0;
    for (const auto& request : server_->Requests()) sent += request.path == c.path;
    EXPECT_EQ(sent, 1u) << "sent once";
    const auto job = server_->Jobs().Get("7001");
    ASSERT_TRUE(job);
    // After the check-in too: it kept what the server held.
    EXPECT_EQ(assign ? job->assigneeID : job->profileID, c.holds);
  }
}

// A working file the server refuses to give: the script is told that it was
// not downloaded and why, with the cause's code where it has one, never a
// bare "Script error 0x1".
TEST_F(ScriptRoadTest, AnExportTheServerRefusesIsToldInWords) {
  const struct {
    const char* name;
    qzserver::Fault fault;
    ErrorCode code;
    const char* words;  // the server's, which the script reads
  } cases[] = {
      {"no such file (404)", qzserver::Fault{404, qzserver::ErrorEnvelopeXml(404, "The file was archived.")},
       kRevisionFileNotFoundError, "(The file was archived)"},
      {"a refusal (403)", qzserver::Fault{403, qzserver::ErrorEnvelopeXml(403, "Only the desk may export this job.")},
       kJobNotExportableError, "(Only the desk may export this job)"},
      {"a refusal in JSON (403)",
       qzserver::Fault{403, "{\"success\":false,\"message\":\"Only the desk may export this job.\",\"errCode\":5020}"},
       kJobNotExportableError, "(Only the desk may export this job)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
    const auto job = server_->Jobs().Get("7051");
    ASSERT_TRUE(job && job->Current());
    server_->SetFault(std::string(qzserver::kFileStreamPath) + job->Current()->fileID, c.fault);
    const auto folder = documents_.path() / "export";
    std::filesystem::create_directories(folder);
    HostScripts::SetScriptArg("folder", folder.string());
    const ScriptRun run = RunScript(
        "app.Login('demo', 'demo');\n"
        "var job = app.GetJobDetailsByPath('/Web Desk/Ferry Timetable');\n"
        "try { print(job.ExportWorkingFile(new File(app.scriptArgs.getValue('folder')))); }"
        " catch (e) { print(e.number + ' ' + e.message); }\n");
    server_->ClearFaults();
    ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
    EXPECT_EQ(run.Out().rfind(std::to_string(c.code) + " The working file was not downloaded (", 0), 0u) << run.Out();
    EXPECT_NE(run.Out().find(c.words), std::string::npos) << run.Out();
  }
}

// A script reads how its check-in ended right after the call, without a
// logout: the job is no longer its own.
TEST_F(ScriptRoadTest, AScriptSeesItsCheckInEndedWhenTheCallReturns) {
  serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs;
  LogInToNewServer();
  const ScriptRun run = RunScript(
      "app.Login('demo', 'demo');\n"
      "var job = app.CreateJob('/', 'Quay').GetJobDetails();\n"
      "print(job.CheckOut());\n"
      "print(job.isCheckedOutByCurrentUser);\n"
      "print(job.CheckIn());\n"
      "print(job.isCheckedOut + ' ' + job.isCheckedOutByCurrentUser);\n");
  ASSERT_EQ(run.result.error, kSuccess) << run.result.value.GetUTF8String() << " at " << run.result.line;
  EXPECT_EQ(run.Out(), "true\ntrue\ntrue\nfalse false\n");
  for (const auto& job : server_->Jobs().All()) EXPECT_TRUE(job.checkedOutByID.empty()) << job.name;
}

}  // namespace
