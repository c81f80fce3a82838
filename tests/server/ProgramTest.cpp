// qz-standin-server as scripts/run uses it: --port 0 --port-file, then a
// stop signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CheckinRoutes.h"
#include "CurlClient.h"
#include "FaultSchedule.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "NoteRoutes.h"
#include "PreviewRoutes.h"
#include "ServerEnvelope.h"
#include "StandInServer.h"
#include "TransportRoutes.h"
#include "TestSupport.h"

extern char** environ;

namespace qztest {
namespace {

// The environment a program starts in. Under the address checker qzhost
// and qzdemo, which load the plug-ins, carry none of the test programs' own
// lists, so they are given what the scripts that run them give them
// (tests/support/qzhost_sanitizers.sh, the list beside it): the leak checker
// of this compiler crashes reading the dynamic thread-local storage the
// loader keeps for the main thread with this C library (a script's creation
// whose reply a gateway lost ended that way, its words all printed), so TLS
// is not taken as a root, which can only report more, never hide a leak of
// ours; what other libraries keep for the life of the process is left out
// by their allocating functions.
std::vector<std::string> ProgramEnvironment(const std::string& program) {
  std::vector<std::string> environment;
  const bool loadsPlugIns = program == QZHOST_BIN || program == QZDEMO_BIN;
  std::string leakOptions = std::string("suppressions=") + QZ_SOURCE_DIR "/tests/support/qzhost_lsan.supp:use_tls=0";
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (loadsPlugIns && variable.rfind("LSAN_OPTIONS=", 0) == 0) {
      leakOptions += ":" + variable.substr(std::string("LSAN_OPTIONS=").size());
    } else {
      environment.push_back(variable);
    }
  }
  if (loadsPlugIns) environment.push_back("LSAN_OPTIONS=" + leakOptions);
  return environment;
}

// Starts the program; its standard output goes to stdoutFile when one is given.
// With `withStderr` the error stream goes to the same file as the output.
pid_t Spawn(const std::vector<std::string>& args, const std::string& stdoutFile = std::string(),
            bool withStderr = false) {
  std::vector<std::string> environment = ProgramEnvironment(args.empty() ? std::string() : args[0]);
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdoutFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (withStderr) posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// The exit status, or -1 when the process did not end in time (it is killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The port the program wrote, or 0 when it did not within the limit.
int WaitForPortFile(const std::filesystem::path& file, pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(file)) return std::stoi(ReadFile(file));
    if (waitpid(pid, nullptr, WNOHANG) != 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// The stand-in server program on a free port, as the demo and the scripts
// meet it (sessions required, no request lines); `extra` adds flags such as
// faults. A pid or port that is not positive says it did not start.
struct ServerProgram {
  pid_t pid = -1;
  int port = -1;
};

// Stops a program a test started when the test ends, also after a failed
// assertion: a program left running keeps the test's output open.
struct StopOnExit {
  pid_t pid;
  ~StopOnExit() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    WaitForExit(pid, std::chrono::seconds(10));
  }
};

ServerProgram StartServerProgram(const TempDir& dir, const std::vector<std::string>& extra = {}) {
  const auto portFile = dir / "port";
  std::vector<std::string> args = {QZ_STANDIN_SERVER_BIN, "--port",           "0",      "--port-file",
                                   portFile.string(),     "--require-session", "--quiet"};
  args.insert(args.end(), extra.begin(), extra.end());
  ServerProgram server;
  server.pid = Spawn(args);
  if (server.pid > 0) server.port = WaitForPortFile(portFile, server.pid);
  return server;
}


TEST(StandInProgramTest, ServesOnTheWrittenPortAndStopsCleanlyOnSignal) {
  struct Case {
    const char* name;
    int signal;
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "data" / "version.txt", "8.0.1\n");
    const auto portFile = dir / "port";
    const pid_t pid = Spawn({QZ_STANDIN_SERVER_BIN, "--port", "0", "--port-file", portFile.string(), "--data",
                             (dir / "data").string(), "--quiet"});
    ASSERT_GT(pid, 0);
    const int port = WaitForPortFile(portFile, pid);
    ASSERT_GT(port, 0);

    {
      CurlClient client;
      CurlReply reply = client.Get("http://127.0.0.1:" + std::to_string(port) + "/home/info/version.txt");
      EXPECT_EQ(reply.code, CURLE_OK);
      EXPECT_EQ(reply.body, "8.0.1");
    }
    kill(pid, c.signal);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(10)), 0);
  }
}

// The region list is published beside the REST API, without a session, so a
// client started with QZ_EXTERNAL_HOST pointing here needs no internet.
TEST(StandInProgramTest, TheDataFoldersRegionListIsPublished) {
  TempDir dir;
  WriteFile(dir / "data" / "version.txt", "8.0.1\n");
  WriteFile(dir / "data" / "QuzaraRegions.xml", "<QuzaraRegions><regions/></QuzaraRegions>");
  const auto portFile = dir / "port";
  const pid_t pid = Spawn({QZ_STANDIN_SERVER_BIN, "--port-file", portFile.string(), "--data",
                           (dir / "data").string(), "--quiet", "--require-session"});
  ASSERT_GT(pid, 0);
  const int port = WaitForPortFile(portFile, pid);
  ASSERT_GT(port, 0);
  {
    CurlClient client;
    CurlReply reply = client.Get("http://127.0.0.1:" + std::to_string(port) + "/Quzara-plugin/QuzaraRegions.xml");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "<QuzaraRegions><regions/></QuzaraRegions>");
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(10)), 0);
}

TEST(StandInProgramTest, MissingDataFolderOrBadPortEndsWithAnError) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {"missing data folder", {QZ_STANDIN_SERVER_BIN, "--data", (dir / "absent").string()}, 1},
      {"bad port", {QZ_STANDIN_SERVER_BIN, "--port", "70000"}, 2},
      {"unknown argument", {QZ_STANDIN_SERVER_BIN, "--frobnicate"}, 2},
      {"malformed fault", {QZ_STANDIN_SERVER_BIN, "--fault", "/home/info/version.txt=status=9000"}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = Spawn(c.args);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(10)), c.exitCode);
  }
}

// The fault schedule on the command line, as scripts run the demo under faults.
TEST(StandInProgramTest, FaultsGivenOnTheCommandLineAnswerTheirRoutes) {
  TempDir dir;
  WriteFile(dir / "data" / "version.txt", "8.0.1\n");
  WriteFile(dir / "data" / "apiVersion.txt", "5.22.0\n");
  const auto portFile = dir / "port";
  const pid_t pid = Spawn({QZ_STANDIN_SERVER_BIN, "--port-file", portFile.string(), "--data",
                           (dir / "data").string(), "--quiet", "--fault", "/home/info/version.txt=html=504,times=1",
                           "--fault", "/home/info/apiVersion.txt=envelope=5013:Too large"});
  ASSERT_GT(pid, 0);
  const int port = WaitForPortFile(portFile, pid);
  ASSERT_GT(port, 0);
  {
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    CurlClient client;
    CurlReply gateway = client.Get(base + "/home/info/version.txt");
    EXPECT_EQ(gateway.status, 504);
    EXPECT_NE(gateway.body.find("<html>"), std::string::npos);
    EXPECT_EQ(client.Get(base + "/home/info/version.txt").body, "8.0.1") << "times=1: once only";
    EXPECT_NE(client.Get(base + "/home/info/apiVersion.txt").body.find("<errCode>5013</errCode>"), std::string::npos);
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(10)), 0);
}

// A session of the program: the user signed in to the tenant.
void SignInTo(CurlClient& client, const std::string& base, const std::string& user, const std::string& password,
              const std::string& encodedTenant) {
  client.EnableCookies();
  const CurlReply reply = client.Post(base + qzserver::StandInServer::kLoginPath,
                                      "clientType=ROLE_INDESIGN_PI_USER&j_username=" + user + "&j_password=" + password +
                                          "&tenantName=" + encodedTenant,
                                      "application/x-www-form-urlencoded");
  ASSERT_NE(reply.body.find("<success>true</success>"), std::string::npos) << reply.body;
}

// The text between the first "<name>" after `from` and its end tag.
std::string TextOf(const std::string& xml, const std::string& name, size_t from = 0) {
  const size_t begin = xml.find("<" + name + ">", from);
  if (begin == std::string::npos) return std::string();
  const size_t start = begin + name.size() + 2;
  return xml.substr(start, xml.find("</" + name + ">", start) - start);
}

// What a state file keeps comes back when the program is started again from
// it: the page previews a layout was given (their files too), the link that
// places a picture in it (and the picture's record naming the layout), the
// custom-metadata value saved with an article, beside the notes and files
// it kept before.
TEST(StandInProgramTest, AStateFileKeepsPreviewsLinksAndValuesAcrossARestart) {
  TempDir dir;
  const std::string state = (dir / "state").string();
  const std::string form = "application/x-www-form-urlencoded";
  const std::string multipart = "multipart/form-data; boundary=qzb";
  const auto part = [](const std::string& name, const std::string& value) {
    return "--qzb\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  };
  // What a person reads of the layout 7002, the picture 7003 and the
  // article 7001 of the harbour desk: previews (page:name:bytes), links
  // (link-to ID:placed job), where the picture is placed, the article's value.
  const auto read = [&](CurlClient& client, const std::string& base) {
    std::vector<std::string> seen;
    const std::string layout =
        client.Get(base + qzserver::kJobDetailsPath + "?jobIdentifier=7002&correlationId=0000000002_0000000011_1").body;
    for (size_t at = layout.find("<FileInfoTO>", layout.find("<previews>")); at != std::string::npos;
         at = layout.find("<FileInfoTO>", at + 1)) {
      const std::string id = TextOf(layout, "uniqueIdentifier", at);
      seen.push_back("preview " + TextOf(layout, "pageNum", at) + ":" + TextOf(layout, "name", at) + ":" +
                     client.Get(base + qzserver::kFileStreamPath + id + "?correlationId=0000000002_0000000011_1").body);
    }
    const size_t links = layout.find("<linkListTO>");
    for (size_t at = layout.find("<LinkTO>", links); links != std::string::npos && at != std::string::npos;
         at = layout.find("<LinkTO>", at + 1))
      seen.push_back("link " + TextOf(layout, "name", at) + ":" +
                     TextOf(layout, "uniqueIdentifier", layout.find("<jobRefTO>", at)));
    const std::string picture =
        client.Get(base + qzserver::kJobDetailsPath + "?jobIdentifier=7003&correlationId=0000000002_0000000011_1").body;
    seen.push_back("placed in " + TextOf(picture, "name", picture.find("<jobsLinkedToThis>")));
    const std::string article =
        client.Get(base + qzserver::kJobDetailsPath + "?jobIdentifier=7001&correlationId=0000000002_0000000011_1").body;
    seen.push_back("value " + TextOf(article, "value", article.find("<customMetaDataValueListTO>")));
    return seen;
  };

  std::vector<std::string> before;
  {
    const ServerProgram server = StartServerProgram(dir, {"--state", state});
    StopOnExit stop{server.pid};
    ASSERT_GT(server.port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.port);
    CurlClient editor;
    ASSERT_NO_FATAL_FAILURE(SignInTo(editor, base, "editor", "editor-Pass1", "Tenant%20B%20%26%20Co"));
    const std::string manifest =
        "<PreviewManifest><entries>"
        "<PreviewEntry><pageNumber>1</pageNumber><fileParameterName>page1</fileParameterName></PreviewEntry>"
        "</entries></PreviewManifest>";
    const CurlReply previews =
        editor.Post(base + qzserver::kAddPreviewsPath,
                    part("page1\"; filename=\"spread_1.jpg", "the first page") + part("jobIdentifier", "7002") +
                        part("manifest", manifest) + "--qzb--\r\n",
                    multipart);
    ASSERT_NE(previews.body.find("<success>true</success>"), std::string::npos) << previews.body;
    const CurlReply linked = editor.Post(base + qzserver::kAddLinkPath,
                                         "jobIdentifier=7002&linkToIdentifier=7003&linkKind=1&clientData=linktoid%3A42",
                                         form);
    ASSERT_NE(linked.body.find("<success>true</success>"), std::string::npos) << linked.body;
    const CurlReply held = editor.Post(base + qzserver::kCheckOutJobsPath, "jobIdentifiers=7001", form);
    ASSERT_NE(held.body.find("<success>true</success>"), std::string::npos) << held.body;
    const std::string jobXml =
        "<JobTO><name>Harbour &amp; Mayor</name><customMetaDataValueListTO><customMetaDataListTO>"
        "<CustomMetaDataValueTO><name>Desk</name><value>Harbour</value><customMetaDataFieldRef><name>Desk</name>"
        "<uniqueIdentifier>F-DESK</uniqueIdentifier></customMetaDataFieldRef></CustomMetaDataValueTO>"
        "</customMetaDataListTO></customMetaDataValueListTO></JobTO>";
    const CurlReply saved = editor.Post(
        base + qzserver::kUnifiedSavePath,
        part("jobIdentifier", "7001") + part("jobXML", jobXml) + "--qzb--\r\n", multipart);
    ASSERT_NE(saved.body.find("<success>true</success>"), std::string::npos) << saved.body;
    before = read(editor, base);
    ASSERT_EQ(before, (std::vector<std::string>{"preview 1:spread_1.jpg:the first page", "link 42:7003",
                                                "placed in Harbour Spread", "value Harbour"}));
  }
  // The port file of the first run goes, so the second run's is waited for.
  std::filesystem::remove(dir / "port");
  const ServerProgram again = StartServerProgram(dir, {"--state", state});
  StopOnExit stop{again.pid};
  ASSERT_GT(again.port, 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(again.port);
  CurlClient editor;
  ASSERT_NO_FATAL_FAILURE(SignInTo(editor, base, "editor", "editor-Pass1", "Tenant%20B%20%26%20Co"));
  EXPECT_EQ(read(editor, base), before);
}

TEST(QzdemoVersionsTest, PrintsTheServerVersionsOrFailsWhenTheServerDoesNotAnswer) {
  TempDir dir;
  // qzdemo asks through the model plug-in's server facade; its logs go here.
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  WriteFile(dir / "data" / "version.txt", "7.9.1\n");
  WriteFile(dir / "data" / "apiVersion.txt", "5.22.0\n");
  qzserver::StandInServer::Options options;
  options.dataDir = (dir / "data").string();
  qzserver::StandInServer server(options);
  server.Start();
  qzserver::Fault broken;
  broken.status = 500;

  struct Case {
    const char* name;
    bool faultApiVersion;
    bool stopServer;
    int exitCode;
    std::string output;
  } cases[] = {
      {"answering server", false, false, 0, "server version: 7.9.1, API version: 5.22.0\n"},
      {"API version fails", true, false, 1, ""},
      {"server gone", false, true, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.faultApiVersion) server.SetFault(qzserver::StandInServer::kApiVersionPath, broken);
    if (c.stopServer) server.Stop();
    const auto out = dir / "out.txt";
    const pid_t pid = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server", server.BaseURL() + "/", "--versions"},
                            out.string(), true);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), c.exitCode);
    const std::string printed = ReadFile(out);
    const size_t line = printed.find("server version:");
    EXPECT_EQ(line == std::string::npos ? std::string() : printed.substr(line), c.output) << printed;
    // A failure is told in plain words: no reply XML, no error number.
    if (c.exitCode != 0) {
      EXPECT_NE(printed.find("qzdemo: server "), std::string::npos) << printed;
      for (const char* raw : {"<", "error ", "0x1a4f00k"}) EXPECT_EQ(printed.find(raw), std::string::npos) << raw << "\n" << printed;
    }
    server.ClearFaults();
  }
}


// What scripts/run does: the server program, then the whole demo against it.
// The demo lists the user's jobs as the server program lists them and takes
// the jobs of its road from that list: the layout, a document the host opens
// and labels, and the story end checked in as their second revisions, the
// layout through the layout check-in, which saves the user's unsaved page
// and closes the document; each transfer shows its progress, and what the
// user reads is plain words.
TEST(QzdemoRunTest, TheDemoWalksTheMainRoadAgainstTheServerProgram) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  const ServerProgram program = StartServerProgram(dir);
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const pid_t server = program.pid;
  const int port = program.port;

  const auto out = dir / "out.txt";
  const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                            "http://127.0.0.1:" + std::to_string(port)},
                           out.string());
  ASSERT_GT(demo, 0);
  EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(120)), 0);
  const std::string printed = ReadFile(out);
  const size_t listed = printed.find("your jobs:\n");
  const size_t layout = printed.find("check-out: \"Harbour Spread\"");
  const size_t story = printed.find("check-out: \"Harbour & Mayor\"");
  ASSERT_NE(listed, std::string::npos) << printed;
  ASSERT_NE(layout, std::string::npos) << printed;
  ASSERT_NE(story, std::string::npos) << printed;
  // Both jobs were in the list the user saw before the road began.
  const std::string list = printed.substr(listed, layout - listed);
  EXPECT_NE(list.find("Harbour Spread  ["), std::string::npos) << list;
  EXPECT_NE(list.find("Harbour & Mayor  ["), std::string::npos) << list;
  EXPECT_NE(list.find("Harbour Issue  ["), std::string::npos) << "listed under its folder\n" << list;
  const std::string layoutRoad = printed.substr(layout, story - layout);
  const std::string storyRoad = printed.substr(story);
  // The UI plug-in's notification observer opens the checked-out layout,
  // as it does in the host: the demo walks the road through the UI.
  for (const char* line : {"  the UI opened it on the check-out's notification\n", "  opened in the host: 1 page(s)\n",
                           "  labelled as the working file of job 7002",
                           "  edited: a page added, 2 pages, not saved yet\n", "check-in: revision 2, status Approved",
                           "  saved, sent and closed in the host by the layout check-in\n"})
    EXPECT_NE(layoutRoad.find(line), std::string::npos) << line << "\n" << printed;
  for (const std::string& road : {layoutRoad, storyRoad})
    EXPECT_NE(road.find("  progress: "), std::string::npos) << "the transfers show their progress\n" << road;
  EXPECT_NE(storyRoad.find("check-in: revision 2, status Approved"), std::string::npos) << printed;
  EXPECT_NE(printed.find("logout: confirmed by the server"), std::string::npos) << printed;
  // Plain words: no markup, no string keys, no error numbers.
  for (const char* raw : {"<", "0x1a4f00k", "error "}) EXPECT_EQ(printed.find(raw), std::string::npos) << raw << "\n" << printed;
  kill(server, SIGTERM);
  EXPECT_EQ(WaitForExit(server, std::chrono::seconds(10)), 0);
}

// A failure of the demo reads as plain words: the server's reason, never its
// XML or an error number, and a check-out that fails is called one.
// It takes some five seconds more than the main road: the gateway's failure
// leaves the check-out undecided, and the model reads the jobs back from the
// server a few times, seconds apart, before it tells the user. The demo is a
// program of its own on the real clock, so the virtual clock cannot shorten it.
TEST(QzdemoRunTest, AFailedCheckOutIsToldInPlainWords) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  const ServerProgram program = StartServerProgram(dir, {"--fault", "/home/rest/job/checkOutJobContextPairs.xml=html=502"});
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const pid_t server = program.pid;
  const int port = program.port;
  const auto out = dir / "out.txt";
  const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                            "http://127.0.0.1:" + std::to_string(port)},
                           out.string(), true);
  ASSERT_GT(demo, 0);
  EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(120)), 1);
  const std::string printed = ReadFile(out);
  EXPECT_NE(printed.find("qzdemo: check-out: "), std::string::npos) << printed;
  // With both plug-ins loaded the model's warning reaches the user through the
  // UI plug-in's dialog, answered by the demo's user.
  EXPECT_NE(printed.find("the UI asks: "), std::string::npos) << printed;
  EXPECT_NE(printed.find("Harbour Spread (answered OK)"), std::string::npos) << printed;
  for (const char* raw : {"download:", "<", "error 8", "0x1a4f00k"})
    EXPECT_EQ(printed.find(raw), std::string::npos) << raw << "\n" << printed;
  kill(server, SIGTERM);
  EXPECT_EQ(WaitForExit(server, std::chrono::seconds(10)), 0);
}

// The server refuses the check-in before anything is sent: the dialog the
// user answers names the job and gives the server's reason, whole (a name in
// quotes once cut the message short).
TEST(QzdemoRunTest, ARefusedCheckInIsToldWithTheJobsNameAndTheServersReason) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  const ServerProgram program =
      StartServerProgram(dir, {"--fault", "/home/rest/job/canCheckIn.xml=envelope=4009:Held by someone else"});
  StopOnExit stop{program.pid};
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const auto out = dir / "out.txt";
  const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                            "http://127.0.0.1:" + std::to_string(program.port)},
                           out.string(), true);
  ASSERT_GT(demo, 0);
  WaitForExit(demo, std::chrono::seconds(120));
  const std::string printed = ReadFile(out);
  // The server still holds the job for the user: its reason is the whole
  // story, not a check-out lost.
  EXPECT_NE(printed.find("the UI asks: Warning: The job \"Harbour Spread\" was not checked in; it is still checked "
                         "out to you. The server said:\n\nHeld by someone else (answered OK)"),
            std::string::npos)
      << printed;
}

// The layout's check-in went in, but the demo's read of the job after it
// fails: a gateway's page, the server's error envelope, a reply cut off.
// That read says nothing of the check-in, so the demo says the outcome is not
// known, never that the check-in did not go through; the server's own words,
// where it gave them, say why.
TEST(QzdemoRunTest, AFailedReadAfterACheckInLeavesItsOutcomeOpen) {
  // The second read of the job's details is the one after the layout's check-in.
  const struct {
    const char* fault;
    const char* told;  // the server's words in the demo's message, if any
  } cases[] = {{"html=502", nullptr}, {"envelope=5000:Busy with a backup", "Busy with a backup"}, {"cut=20", nullptr}};
  for (const auto& c : cases) {
    const char* const fault = c.fault;
    SCOPED_TRACE(fault);
    TempDir dir;
    ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
    const ServerProgram program = StartServerProgram(
        dir, {"--fault", std::string("/home/rest/job/details.xml=") + fault + ",after=1,times=1"});
    StopOnExit stop{program.pid};
    ASSERT_GT(program.pid, 0);
    ASSERT_GT(program.port, 0);
    const auto out = dir / "out.txt";
    const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                              "http://127.0.0.1:" + std::to_string(program.port)},
                             out.string(), true);
    ASSERT_GT(demo, 0);
    EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(120)), 1);
    const std::string printed = ReadFile(out);
    EXPECT_NE(printed.find("qzdemo: check-in: whether the check-in went through is not known"), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("did not go through"), std::string::npos) << printed;
    if (c.told) {
      EXPECT_NE(printed.find(c.told), std::string::npos) << printed;
    }
  }
}

// The demo's read of the job after the layout's check-in is refused in
// JSON, with or without an error status: the server's own words say why the
// outcome is open, never "no record of the job".
TEST(QzdemoRunTest, AReadAfterACheckInRefusedInJsonIsToldInTheServersWords) {
  for (const int status : {200, 500}) {
    SCOPED_TRACE(status);
    TempDir dir;
    ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
    qzserver::StandInServer::Options options;
    options.requireSession = true;
    qzserver::StandInServer server{options};
    server.Start();
    qzserver::Fault refusal;
    refusal.status = status;
    refusal.body = "{\"serverResponse\": {\"success\": false, \"message\": \"The index is being rebuilt\", "
                   "\"errCode\": \"5001\"}}";
    refusal.contentType = "application/json";
    // The second read of the job's details is the one after the layout's check-in.
    refusal.after = 1;
    refusal.times = 1;
    server.SetFault("/home/rest/job/details.xml", refusal);
    const auto out = dir / "out.txt";
    const pid_t demo =
        Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server", server.BaseURL()}, out.string(), true);
    ASSERT_GT(demo, 0);
    EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(120)), 1);
    const std::string printed = ReadFile(out);
    EXPECT_NE(printed.find("whether the check-in went through is not known: the job could not be read back from the "
                           "server (the server said: The index is being rebuilt)"),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("no record of the job"), std::string::npos) << printed;
    server.Stop();
  }
}

// Why the demo could not log in, in words that fit the cause: a server that
// is not there could not be reached; one that cut the sign-in off or answered
// with what is not its reply gave no usable answer (it was reached); only a
// password the server turned down is "refused".
TEST(QzdemoRunTest, AFailedLoginSaysWhetherTheServerRefusedItOrWasNotReached) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  qzserver::StandInServer server{qzserver::StandInServer::Options()};
  server.Start();
  qzserver::Fault cut;
  cut.closeConnection = true;
  qzserver::Fault shortened;
  shortened.shortenTo = 30;
  qzserver::Fault notXml;
  notXml.status = 200;
  notXml.body = "{\"unexpected\": true}";
  notXml.contentType = "application/json";
  struct Case {
    const char* name;
    const char* password;
    const qzserver::Fault* signInFault;
    bool stopServer;
    const char* told;
  } cases[] = {
      {"wrong password", "not-the-password", nullptr, false, "qzdemo: login refused: "},
      {"sign-in cut off", "editor-Pass1", &cut, false, "qzdemo: login: no usable answer came from the server ("},
      {"sign-in reply cut, passed on whole", "editor-Pass1", &shortened, false,
       "qzdemo: login: no usable answer came from the server ("},
      {"sign-in answered with JSON", "editor-Pass1", &notXml, false,
       "qzdemo: login: no usable answer came from the server ("},
      {"server not running", "editor-Pass1", nullptr, true, "the server could not be reached ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signInFault) server.SetFault(qzserver::StandInServer::kLoginPath, *c.signInFault);
    if (c.stopServer) server.Stop();
    const auto out = dir / "out.txt";
    const pid_t pid = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server", server.BaseURL(), "--user",
                             "editor", c.password},
                            out.string(), true);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, std::chrono::seconds(30)), 1);
    const std::string printed = ReadFile(out);
    EXPECT_NE(printed.find(c.told), std::string::npos) << printed;
    if (std::string(c.told).find("refused") == std::string::npos) {
      EXPECT_EQ(printed.find("refused"), std::string::npos) << printed;
    }
    for (const char* raw : {"<", "error ", "0x1a4f00k"}) EXPECT_EQ(printed.find(raw), std::string::npos) << raw << "\n" << printed;
    server.ClearFaults();
  }
}

// A job list the server answered but that came cut off or not as its reply
// is told as no usable answer, never as a server that could not be reached.
TEST(QzdemoRunTest, AJobListThatCameUnusableIsNotToldAsAServerNotReached) {
  for (const char* fault : {"cut=30", "shorten=30", "notxml"}) {
    SCOPED_TRACE(fault);
    TempDir dir;
    ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
    const ServerProgram program =
        StartServerProgram(dir, {"--fault", std::string("/home/rest/job/forUser.xml=") + fault});
    StopOnExit stop{program.pid};
    ASSERT_GT(program.pid, 0);
    ASSERT_GT(program.port, 0);
    const auto out = dir / "out.txt";
    const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                              "http://127.0.0.1:" + std::to_string(program.port)},
                             out.string(), true);
    ASSERT_GT(demo, 0);
    EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(60)), 1);
    const std::string printed = ReadFile(out);
    EXPECT_NE(printed.find("list jobs: the list could not be fetched: no usable answer came from the server ("),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("could not be reached"), std::string::npos) << printed;
  }
}

// A job list larger than the client takes is stopped by the client itself:
// the demo says so, and never that the server refused it.
TEST(QzdemoRunTest, AJobListTheClientStoppedIsNotToldAsRefused) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  // Announced far past the client's bound for a reply: stopped at its start.
  const ServerProgram program = StartServerProgram(dir, {"--fault", "/home/rest/job/forUser.xml=inflate=4000000000"});
  StopOnExit stop{program.pid};
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const auto out = dir / "out.txt";
  const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                            "http://127.0.0.1:" + std::to_string(program.port)},
                           out.string(), true);
  ASSERT_GT(demo, 0);
  EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(60)), 1);
  const std::string printed = ReadFile(out);
  EXPECT_NE(printed.find("list jobs: the list could not be fetched: the client stopped the transfer, as the server "
                         "sent more than it takes ("),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("refused"), std::string::npos) << printed;
}

// The list the demo prints shows a job's working-file path only for a file
// that is there: none of the listed jobs has been downloaded yet, so no path
// into the documents folder is printed. The check-out the server refuses
// ends the run right after the list.
TEST(QzdemoRunTest, TheListPrintsNoPathForAWorkingFileThatIsNotThere) {
  TempDir dir;
  const auto documentsDir = dir / "documents";
  ScopedEnv documents("QZ_DOCUMENTS_DIR", documentsDir.string());
  const ServerProgram program = StartServerProgram(
      dir, {"--fault", "/home/rest/job/checkOutJobContextPairs.xml=envelope=4009:Held for the test"});
  StopOnExit stop{program.pid};
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const auto out = dir / "out.txt";
  const pid_t demo = Spawn({QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                            "http://127.0.0.1:" + std::to_string(program.port)},
                           out.string(), true);
  ASSERT_GT(demo, 0);
  EXPECT_EQ(WaitForExit(demo, std::chrono::seconds(60)), 1);
  const std::string printed = ReadFile(out);
  const size_t listed = printed.find("your jobs:\n");
  const size_t checkOut = printed.find("check-out: ");
  ASSERT_NE(listed, std::string::npos) << printed;
  ASSERT_NE(checkOut, std::string::npos) << printed;
  const std::string list = printed.substr(listed, checkOut - listed);
  EXPECT_NE(list.find("Harbour Spread  ["), std::string::npos) << list;
  EXPECT_EQ(list.find(documentsDir.string()), std::string::npos) << list;
  EXPECT_EQ(printed.find("working file: "), std::string::npos) << printed;
}

// A check-in refused on the first run leaves the layout checked out to the
// user with the edited file kept; the second run takes that job up again as
// the user's own instead of calling it someone else's.
TEST(QzdemoRunTest, ASecondRunAfterAFailedCheckInGoesOnWithTheJobTheUserHolds) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  const ServerProgram program = StartServerProgram(
      dir, {"--fault", "/home/rest/job/unifiedCheckin.xml=envelope=4009:Refused for the test,times=1"});
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const pid_t server = program.pid;
  const int port = program.port;
  const std::vector<std::string> args = {QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                                         "http://127.0.0.1:" + std::to_string(port)};

  const auto first = dir / "first.txt";
  const pid_t firstRun = Spawn(args, first.string());
  ASSERT_GT(firstRun, 0);
  EXPECT_NE(WaitForExit(firstRun, std::chrono::seconds(120)), 0) << "the refused check-in ends the first run";

  const auto second = dir / "second.txt";
  const pid_t secondRun = Spawn(args, second.string());
  ASSERT_GT(secondRun, 0);
  EXPECT_EQ(WaitForExit(secondRun, std::chrono::seconds(120)), 0) << ReadFile(second);
  const std::string printed = ReadFile(second);
  EXPECT_NE(printed.find("is checked out to you already"), std::string::npos) << printed;
  EXPECT_NE(printed.find("logout: confirmed by the server"), std::string::npos) << printed;
  // The layout was opened before the jobs panels were made, so the
  // active-document panel took its job; the layout's check-in closed it, and
  // the story's check-out after it must not ask the server for that job as
  // a saved query.
  EXPECT_EQ(printed.find("the UI asks: "), std::string::npos) << printed;
  kill(server, SIGTERM);
  EXPECT_EQ(WaitForExit(server, std::chrono::seconds(10)), 0);
}

// A layout the user holds from an earlier run whose check-in was refused,
// its working file gone since, and the server failing the file's download:
// the second run says it could not fetch the file and prints no path to it,
// neither in the list nor on the road.
TEST(QzdemoRunTest, AHeldJobsMissingFileThatCannotBeFetchedIsToldWithoutItsPath) {
  TempDir dir;
  const auto documentsDir = dir / "documents";
  ScopedEnv documents("QZ_DOCUMENTS_DIR", documentsDir.string());
  // The check-in of the first run is refused after its layout went up as
  // the job's second revision; that revision's file cannot be downloaded.
  const ServerProgram program = StartServerProgram(
      dir, {"--fault", "/home/rest/job/unifiedCheckin.xml=envelope=4009:Refused for the test,times=1", "--fault",
            "/home/rest/fileStream/retrieveFile/jf-7002-2=status=500"});
  StopOnExit stop{program.pid};
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const std::vector<std::string> args = {QZDEMO_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--server",
                                         "http://127.0.0.1:" + std::to_string(program.port)};
  const auto first = dir / "first.txt";
  const pid_t firstRun = Spawn(args, first.string(), true);
  ASSERT_GT(firstRun, 0);
  EXPECT_EQ(WaitForExit(firstRun, std::chrono::seconds(60)), 1) << ReadFile(first);
  // The working file the refused check-in kept, and the download's copy
  // beside it: both gone.
  std::vector<std::filesystem::path> kept;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(documentsDir))
    if (entry.path().filename() == "harbour spread.indd") kept.push_back(entry.path());
  ASSERT_FALSE(kept.empty()) << ReadFile(first);
  for (const auto& file : kept) std::filesystem::remove(file);

  const auto second = dir / "second.txt";
  const pid_t secondRun = Spawn(args, second.string(), true);
  ASSERT_GT(secondRun, 0);
  EXPECT_EQ(WaitForExit(secondRun, std::chrono::seconds(60)), 1);
  const std::string printed = ReadFile(second);
  EXPECT_NE(printed.find("is checked out to you already"), std::string::npos) << printed;
  EXPECT_NE(printed.find("qzdemo: download: "), std::string::npos) << printed;
  for (const auto& file : kept) EXPECT_EQ(printed.find(file.string()), std::string::npos) << printed;
  EXPECT_EQ(printed.find("working file: "), std::string::npos) << printed;
}

// The example road script under qzhost against the server program: CheckIn
// returns once the check-in has ended, so the script learns at once how it
// ended; a refused one is a script error, and qzhost exits 1 with it.
TEST(QzhostScriptTest, ACheckInThatFailsFailsTheRun) {
  struct Case {
    const char* name;
    std::vector<std::string> faults;
    int exitCode;
    const char* outcome;
  };
  const Case cases[] = {
      {"the server takes it", {}, 0, "checked in: true\nholder: false\n"},
      {"the server refuses it",
       {"--fault", "/home/rest/job/unifiedSave.xml=status=500", "--fault", "/home/rest/job/unifiedCheckin.xml=status=500"},
       1,
       "examples/road.js:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
    // The host's ten seconds for a script are a user's bound; the road ran
    // past them in a sanitizer build beside other tests. The wait below
    // bounds the run here.
    ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "120000");
    std::filesystem::create_directories(dir / "road");
    const ServerProgram program = StartServerProgram(dir, c.faults);
    ASSERT_GT(program.pid, 0);
    ASSERT_GT(program.port, 0);
    const pid_t server = program.pid;
    const int port = program.port;
    const auto out = dir / "out.txt";
    const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", QZ_SOURCE_DIR "/examples/road.js",
                              "user=editor", "password=editor-Pass1", "tenant=Tenant A",
                              "folder=" + (dir / "road").string(), "server=http://127.0.0.1:" + std::to_string(port)},
                             out.string(), true);
    ASSERT_GT(host, 0);
    EXPECT_EQ(WaitForExit(host, std::chrono::seconds(120)), c.exitCode);
    const std::string printed = ReadFile(out);
    EXPECT_NE(printed.find(" page items\n"), std::string::npos) << "the script reached the check-in\n" << printed;
    EXPECT_NE(printed.find(c.outcome), std::string::npos) << printed;
    EXPECT_EQ(printed.find("qzhost: ") != std::string::npos, c.exitCode != 0) << "the failure is told\n" << printed;
    EXPECT_EQ(printed.find("Worker: "), std::string::npos) << "no transfer diagnostics\n" << printed;
    kill(server, SIGTERM);
    EXPECT_EQ(WaitForExit(server, std::chrono::seconds(10)), 0);
  }
}

// A script that stops on an error it does not catch leaves what it took as
// it was: the job it checked out stays checked out to the user on the
// server, and the session is not logged out (as the scripting reference
// says). qzhost tells the error and exits with 1.
TEST(QzhostScriptTest, AnUncaughtErrorLeavesTheJobCheckedOutAndTheSessionOpen) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  qzserver::StandInServer::Options options;
  options.requireSession = true;
  qzserver::StandInServer server{options};
  server.Start();
  WriteFile(dir / "stops.js",
            "var args = app.scriptArgs;\n"
            "app.SetQuzaraServer(args.getValue('server'));\n"
            "app.Login('demo', 'demo');\n"
            "var job = app.GetJobDetailsByPath('/Web Desk/Ferry Timetable');\n"
            "print('checked out: ' + job.CheckOut());\n"
            "app.SetFilterContext('No such filter');\n"
            "print('not reached');\n");
  const auto out = dir / "out.txt";
  const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "stops.js").string(),
                            "server=" + server.BaseURL()},
                           out.string(), true);
  ASSERT_GT(host, 0);
  EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 1);
  const std::string printed = ReadFile(out);
  EXPECT_NE(printed.find("checked out: true\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("not reached"), std::string::npos) << printed;
  EXPECT_NE(printed.find("stops.js:6:"), std::string::npos) << "the error and its line are told\n" << printed;
  const std::optional<qzserver::StoredJob> job = server.Jobs().Get("7051");
  ASSERT_TRUE(job.has_value());
  EXPECT_FALSE(job->checkedOutByID.empty()) << "the job is still checked out";
  for (const auto& request : server.Requests()) EXPECT_NE(request.path, "/home/logout") << "logged out";
  server.Stop();
}

// A folder's children as a script under qzhost reads them, for the editor
// of the harbour desk: her own three come with her list, and the picture
// nobody is given ("Quay at Dusk") is among them too, as the server holds
// it; so is the job a bad byte in its name would once have cost the list.
TEST(QzhostScriptTest, AFoldersChildrenAreAllTheServerHoldsUnderIt) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  qzserver::StandInServer server{qzserver::StandInServer::Options()};
  server.Start();
  WriteFile(dir / "children.js",
            "var args = app.scriptArgs;\n"
            "app.SetQuzaraServer(args.getValue('server'));\n"
            "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
            "var kids = app.GetJobDetailsByPath('/Harbour Issue').GetChildJobs(), names = [];\n"
            "for (var i = 0; i < kids.length; ++i) names.push(kids[i].jobName);\n"
            "print('children: ' + names.sort().join('|'));\n");
  for (const bool badByte : {false, true}) {
    SCOPED_TRACE(badByte ? "a byte that is no UTF-8 in the picture's name" : "the names as stored");
    qzserver::Fault fault;
    if (badByte) fault.rewrites = {{"Quay at Dusk", "Quay at \xFF Dusk"}};
    server.SetFault(qzserver::kJobChildrenPath, fault);
    server.SetFault(qzserver::kJobsForUserPath, fault);
    const auto out = dir / "out.txt";
    const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "children.js").string(),
                              "server=" + server.BaseURL()},
                             out.string(), true);
    ASSERT_GT(host, 0);
    EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0) << ReadFile(out);
    const std::string quay = badByte ? "Quay at \xEF\xBF\xBD Dusk" : "Quay at Dusk";
    EXPECT_NE(ReadFile(out).find("children: Harbour & Mayor|Harbour Column|Harbour Spread|" + quay + "\n"),
              std::string::npos)
        << ReadFile(out);
  }
  server.Stop();
}

// A script under qzhost against the in-process server: its exit status (-1
// when it did not end in time) and what it printed on either stream. The
// wait bounds the run, not the host's ten seconds for a script.
struct HostRun {
  int exitCode;
  std::string printed;
};

HostRun RunHostScript(const TempDir& dir, const std::string& source, const std::vector<std::string>& args) {
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  WriteFile(dir / "script.js", source);
  std::vector<std::string> command = {QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "script.js").string()};
  command.insert(command.end(), args.begin(), args.end());
  const auto out = dir / "out.txt";
  const pid_t host = Spawn(command, out.string(), true);
  if (host <= 0) return {-1, "qzhost did not start"};
  const int exitCode = WaitForExit(host, std::chrono::seconds(60));
  return {exitCode, ReadFile(out)};
}

// A job named by its first part alone is found inside the tree ("/Harbour
// Column" inside "/Harbour Issue"), and the editor's list holds it a second
// time at the top, as a copy of its own ("7040~1"). The script must get the
// job itself, by the ID the server knows: under the copy's ID the check-in
// was refused (0x1A4F2C) and a revision answered true, stored nothing and
// failed the run with "No such job.", the check-out left on the server. A
// copy's ID handed to CreateNewRevision names the job itself too.
TEST(QzhostScriptTest, AJobFoundByItsNameAloneIsTheJobTheServerKnows) {
  TempDir dir;
  qzserver::StandInServer::Options options;
  options.requireSession = true;
  qzserver::StandInServer server{options};
  server.Start();
  const struct {
    const char* path;
    const char* id;
    const char* copyID;  // its copy's at the top of the editor's list
  } cases[] = {{"/Harbour Column", "7040", "7040~1"}, {"/Harbour & Mayor", "7001", "7001~0"}};
  std::map<std::string, size_t> revisionsBefore;
  for (const auto& c : cases) revisionsBefore[c.id] = server.Jobs().Get(c.id)->revisions.size();
  WriteFile(dir / "revision.txt", "a revision from the script");
  const HostRun run = RunHostScript(
      dir,
      "var args = app.scriptArgs;\n"
      "app.SetQuzaraServer(args.getValue('server'));\n"
      "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
      "var file = new File(args.getValue('file'));\n"
      "var cases = [['/Harbour Column', '7040~1'], ['/Harbour & Mayor', '7001~0']];\n"
      "for (var i = 0; i < cases.length; ++i) {\n"
      "  var job = app.GetJobDetailsByPath(cases[i][0]);\n"
      "  print(cases[i][0] + ' is ' + job.jobID);\n"
      "  job.CheckOut();\n"
      "  try { job.CheckIn(undefined, undefined, 'Approved'); print(cases[i][0] + ' checked in'); }\n"
      "  catch (e) { print(cases[i][0] + ' check-in failed ' + e.number); }\n"
      "  print(cases[i][0] + ' revision ' + app.CreateNewRevision(job.jobID, file));\n"
      "  print(cases[i][0] + ' copy revision ' + app.CreateNewRevision(cases[i][1], file));\n"
      "}\n",
      {"server=" + server.BaseURL(), "file=" + (dir / "revision.txt").string()});
  EXPECT_EQ(run.exitCode, 0) << "every upload stored\n" << run.printed;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = c.path;
    EXPECT_NE(run.printed.find(path + " is " + c.id + "\n"), std::string::npos) << run.printed;
    EXPECT_NE(run.printed.find(path + " checked in\n"), std::string::npos) << run.printed;
    EXPECT_NE(run.printed.find(path + " revision true\n"), std::string::npos) << run.printed;
    EXPECT_NE(run.printed.find(path + " copy revision true\n"), std::string::npos) << run.printed;
    const std::optional<qzserver::StoredJob> job = server.Jobs().Get(c.id);
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->statusName, "Approved");
    EXPECT_TRUE(job->checkedOutByID.empty()) << "no check-out left on the server";
    EXPECT_EQ(job->revisions.size(), revisionsBefore[c.id] + 2) << "both revisions stored";
  }
  server.Stop();
}

// SetTenant moves the script into the other tenant's jobs: the jobs of the
// tenant left are found no more (they once were, and every action on them
// failed as "deleted on the server"), and a job of the new tenant is found by
// its name alone, as after a login into it. A login that names a tenant the
// user does not have is refused, as SetTenant refuses one, and the session
// the server opened for it is ended.
TEST(QzhostScriptTest, AfterATenantSwitchOnlyTheNewTenantsJobsAreFound) {
  TempDir dir;
  qzserver::StandInServer::Options options;
  options.requireSession = true;
  qzserver::StandInServer server{options};
  server.Start();
  const HostRun run = RunHostScript(
      dir,
      "app.SetQuzaraServer(app.scriptArgs.getValue('server'));\n"
      "try { app.Login('editor', 'editor-Pass1', 'Tenant Z'); print('logged in to ' + app.GetTenant()); }\n"
      "catch (e) { print('login refused ' + e.number + ', logged in: ' + app.IsLoggedIn()); }\n"
      "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
      "function find(path) {\n"
      "  try { print(path + ': ' + app.GetJobDetailsByPath(path).jobID); }\n"
      "  catch (e) { print(path + ': not found ' + e.number); }\n"
      "}\n"
      "var paths = ['/Harbour Issue/Harbour & Mayor', '/Harbour Column', '/City Desk/Council Vote', '/Bridge Column'];\n"
      "for (var turn = 0; turn < 3; ++turn) {\n"
      "  print('in ' + app.GetTenant());\n"
      "  for (var i = 0; i < paths.length; ++i) find(paths[i]);\n"
      "  app.SetTenant(turn % 2 ? '22' : '11');\n"
      "}\n"
      "var job = app.GetJobDetailsByPath('/Bridge Column');\n"
      "print('checked out: ' + job.CheckOut());\n"
      "job.CheckIn();\n"
      "print('checked in: ' + !job.isCheckedOutByCurrentUser);\n",
      {"server=" + server.BaseURL()});
  EXPECT_EQ(run.exitCode, 0) << run.printed;
  const std::string notFound = " not found " + std::to_string(0x1A4F01) + "\n";
  const std::string harbourJobs = "/Harbour Issue/Harbour & Mayor: 7001\n/Harbour Column: 7040\n"
                                  "/City Desk/Council Vote:" + notFound + "/Bridge Column:" + notFound;
  const std::string cityJobs = "/Harbour Issue/Harbour & Mayor:" + notFound + "/Harbour Column:" + notFound +
                               "/City Desk/Council Vote: 7401\n/Bridge Column: 7403\n";
  EXPECT_NE(run.printed.find("login refused " + std::to_string(0x1A4F27) + ", logged in: false\n"),
            std::string::npos)
      << run.printed;
  EXPECT_NE(run.printed.find("in Tenant B & Co\n" + harbourJobs + "in Tenant A\n" + cityJobs + "in Tenant B & Co\n" +
                             harbourJobs),
            std::string::npos)
      << run.printed;
  EXPECT_NE(run.printed.find("checked out: true\nchecked in: true\n"), std::string::npos) << run.printed;
  // The refused login's session is ended: one logout, before the second sign-in.
  std::vector<std::string> sessionRequests;
  for (const auto& request : server.Requests())
    if (request.path == "/home/signIn" || request.path == "/home/logout") sessionRequests.push_back(request.path);
  EXPECT_EQ(sessionRequests, (std::vector<std::string>{"/home/signIn", "/home/logout", "/home/signIn"}));
  server.Stop();
}

// A script's job creation whose reply never came back as the server's: the
// server made the job, held by the user and without its file, and then the
// reply was cut, a gateway's page stood in for it, or a redirect to nowhere
// did. The creation is read back: the one job the server made is finished
// (its file uploaded, checked in) and handed to the script; nothing is sent
// twice. A refusal in the server's words (its envelope at 200 or at 500)
// reaches the script as an error whose message holds those words.
TEST(QzhostScriptTest, ACreationWhoseReplyWasLostIsFinishedOnceAndARefusalIsToldInTheServersWords) {
  struct Case {
    const char* name;
    const char* fault;  // on the creation's route, as the server program takes it
    int status;         // with the fault's envelope, the refusal answered at this status (0: as it is)
    bool made;          // the server holds the job afterwards
    const char* printed;
    bool withFile = true;
    // A job an earlier creation left under the parent: held by the user,
    // without a file, of this name (the name asked, or the name the server
    // made unique of it). It was there before the request, so it is never
    // the job this one made.
    const char* leftover = nullptr;
    // The request reached the server's routes (a closed connection takes
    // it, unanswered, before the server acts on it).
    bool forwarded = true;
    // The parent's path: "/" makes the job at the top.
    const char* parent = "/Harbour Issue";
    // On the parent's children as they are read.
    const char* childrenFault = nullptr;
    // Made by the parent job's CreateChildJob, not by app.CreateJob.
    bool child = false;
    // The creation refused in the server's JSON envelope at HTTP 200.
    bool json = false;
  };
  const Case cases[] = {
      {"no fault", nullptr, 0, true, "created: Probe note\n"},
      {"reply cut after the server acted", "cut=0,times=1", 0, true, "created: Probe note\n"},
      {"a gateway's page after the server acted", "acted,html=502,times=1", 0, true, "created: Probe note\n"},
      {"a redirect to nowhere after the server acted", "acted,redirect=307:http://127.0.0.1:1/gone,times=1", 0, true,
       "created: Probe note\n"},
      {"refused in an envelope at 200", "envelope=5001:Name already taken", 0, false,
       "error 1: Name already taken\n"},
      {"refused in an envelope at 500", "envelope=5001:Name already taken", 500, false,
       "error 1: Name already taken\n"},
      {"without a file, reply cut after the server acted", "cut=0,times=1", 0, true, "created: Probe note\n", false},
      {"reply cut after the server acted beside an older job of the name", "cut=0,times=1", 0, true,
       "created: Probe note (2)\n", true, "Probe note"},
      {"cut before it reached the server, the parent holding a job of the name", "close,times=1", 0, false,
       "The connection to the server was cut off", true, "Probe note", false},
      {"cut before it reached the server, the parent holding \"name (2)\"", "close,times=1", 0, false,
       "The connection to the server was cut off", true, "Probe note (2)", false},
      // The reply names the parent's older child 7040 in place of the job
      // made (9001): the job made is read back and finished, 7040 left alone.
      {"at the top, reply cut after the server acted", "cut=0,times=1", 0, true, "created: Probe note\n", true,
       nullptr, true, "/"},
      {"at the top, a gateway's page after the server acted", "acted,html=502,times=1", 0, true,
       "created: Probe note\n", true, nullptr, true, "/"},
      // As above, and the parent's children, read back, show no new job of
      // the name: the reply is refused and told, nothing uploaded anywhere.
      {"a reply naming an older job, no new job read back", "rewrite=9001>7040,rewrite=Probe note>Harbour Column,times=1",
       0, true, "The server's reply to the creation of \"Probe note\" named job 7040, \"Harbour Column\", which this "
       "creation did not make", true, nullptr, true, "/Harbour Issue", "rewrite=Probe note>Quay note"},
      {"refused in JSON at 200", nullptr, 0, false, "error 1: Name already taken\n", true, nullptr, true,
       "/Harbour Issue", nullptr, false, true},
      {"a child job refused in an envelope at 200", "envelope=5001:Name already taken", 0, false,
       "error 1: Name already taken\n", true, nullptr, true, "/Harbour Issue", nullptr, true},
      {"a child job refused in JSON at 200", nullptr, 0, false, "error 1: Name already taken\n", true, nullptr, true,
       "/Harbour Issue", nullptr, true, true},
      // The reply names another parent's job (7400, at the top of the other
      // tenant) in place of the job made.
      {"a reply naming another parent's job", "rewrite=9001>7400,rewrite=Probe note>City Desk,times=1", 0, true,
       "created: Probe note\n"},
      {"a reply naming an older job", "rewrite=9001>7040,rewrite=Probe note>Harbour Column,times=1", 0, true,
       "created: Probe note\n"},
      {"a gateway gave up and the server acted a little later", "html=504,late=4,times=1", 0, true,
       "created: Probe note\n"},
      {"a gateway gave up and the server never acted", "html=504,times=1", 0, false,
       "error 1: It is not known whether the job was created"},
  };
  // A case's host, with a server and a folder of its own.
  struct Run {
    TempDir dir;
    std::unique_ptr<qzserver::StandInServer> server;
    std::string parentID;
    std::map<std::string, int> revisionsBefore;
    pid_t host = -1;
    Run() = default;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    // A host left by a case given up on is ended with it.
    ~Run() {
      if (host > 0) WaitForExit(host, std::chrono::seconds(0));
    }
  };
  // Sets the case's server up and starts its host.
  const auto start = [](const Case& c, Run& run) {
    SCOPED_TRACE(c.name);
    const TempDir& dir = run.dir;
    ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
    ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
    run.server = std::make_unique<qzserver::StandInServer>(qzserver::StandInServer::Options());
    qzserver::StandInServer& server = *run.server;
    server.Start();
    if (c.fault) {
      qzserver::ScheduledFault scheduled;
      std::string error;
      ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/job/addWithDetails.xml=") + c.fault, &scheduled,
                                            &error))
          << error;
      if (c.status) scheduled.fault.status = c.status;
      server.SetFault(scheduled.path, scheduled.fault);
    }
    if (c.json) {
      qzserver::Fault refusal;
      refusal.status = 200;
      refusal.body = "{\"serverResponse\": {\"success\": false, \"message\": \"Name already taken\", "
                     "\"errCode\": \"5001\"}}";
      refusal.contentType = "application/json";
      server.SetFault("/home/rest/job/addWithDetails.xml", refusal);
    }
    if (c.childrenFault) {
      qzserver::ScheduledFault scheduled;
      std::string error;
      ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/getChildren.xml=") + c.childrenFault, &scheduled,
                                            &error))
          << error;
      server.SetFault(scheduled.path, scheduled.fault);
    }
    std::string& parentID = run.parentID;
    const std::string parentPath = c.parent;
    for (const qzserver::StoredJob& job : server.Jobs().All())
      if ("/" + job.name == parentPath) parentID = job.id;
    ASSERT_EQ(parentID.empty(), parentPath == "/");
    if (c.leftover) {
      qzserver::StoredJob leftover;
      leftover.id = "9001";
      leftover.name = c.leftover;
      leftover.parentID = parentID;
      leftover.tenantID = "22";
      leftover.checkedOutByID = "2";
      leftover.checkedOutByName = "Erin Editor";
      server.Jobs().Put(leftover);
    }
    // Jobs a faulty reply names: they must get nothing of this creation.
    std::map<std::string, int>& revisionsBefore = run.revisionsBefore;
    for (const char* id : {"7040", "7400"}) {
      const std::optional<qzserver::StoredJob> other = server.Jobs().Get(id);
      ASSERT_TRUE(other.has_value());
      revisionsBefore[id] = other->Current() ? other->Current()->number : 0;
    }
    WriteFile(dir / "probe.txt", "probe text\n");
    WriteFile(dir / "create.js",
              "var args = app.scriptArgs;\n"
              "app.SetQuzaraServer(args.getValue('server'));\n"
              "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
              "try {\n"
              "  var file = args.getValue('file');\n"
              "  var parent = args.getValue('parent');\n"
              "  var job;\n"
              "  if (args.getValue('child') == 'yes') {\n"
              "    var parentJob = app.GetJobDetailsByPath(parent);\n"
              "    job = file ? parentJob.CreateChildJob('Probe%20note', 'Article', file)\n"
              "               : parentJob.CreateChildJob('Probe%20note', 'Article');\n"
              "  } else {\n"
              "    job = file ? app.CreateJob(parent, 'Probe%20note', 'Article', file)\n"
              "               : app.CreateJob(parent, 'Probe%20note', 'Article');\n"
              "  }\n"
              "  print('created: ' + job.jobName);\n"
              "} catch (e) { print('error ' + e.number + ': ' + e.message); }\n");
    const auto out = dir / "out.txt";
    run.host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "create.js").string(),
                      "server=" + server.BaseURL(), "parent=" + parentPath, std::string("child=") + (c.child ? "yes" : "no"),
                      "file=" + (c.withFile ? (dir / "probe.txt").string() : "")},
                     out.string(), true);
    ASSERT_GT(run.host, 0);
  };
  // Waits for the case's host, then reads what it printed and what its
  // server holds.
  const auto finish = [](const Case& c, Run& run) {
    SCOPED_TRACE(c.name);
    const TempDir& dir = run.dir;
    qzserver::StandInServer& server = *run.server;
    const std::string& parentID = run.parentID;
    const std::map<std::string, int>& revisionsBefore = run.revisionsBefore;
    const auto out = dir / "out.txt";
    EXPECT_EQ(WaitForExit(std::exchange(run.host, -1), std::chrono::seconds(60)), 0) << ReadFile(out);
    EXPECT_NE(ReadFile(out).find(c.printed), std::string::npos) << ReadFile(out);
    if (!c.made) {
      EXPECT_EQ(ReadFile(out).find("\ncreated: "), std::string::npos) << "told as made: " << ReadFile(out);
    }
    size_t sent = 0;
    for (const auto& request : server.Requests()) sent += request.path == "/home/rest/job/addWithDetails.xml" ? 1 : 0;
    if (c.forwarded) {
      EXPECT_EQ(sent, 1u) << "the creation reached the server once";
    } else {
      EXPECT_LE(sent, 1u) << "the creation was sent once";
    }
    if (c.leftover) {
      const std::optional<qzserver::StoredJob> old = server.Jobs().Get("9001");
      ASSERT_TRUE(old.has_value());
      EXPECT_EQ(old->Current(), nullptr) << "nothing was uploaded to the job that was there before";
      EXPECT_EQ(old->checkedOutByID, "2") << "the job that was there before is left as it was";
    }
    for (const auto& [id, revision] : revisionsBefore) {
      const std::optional<qzserver::StoredJob> other = server.Jobs().Get(id);
      ASSERT_TRUE(other.has_value());
      EXPECT_EQ(other->Current() ? other->Current()->number : 0, revision) << "nothing was uploaded to job " << id;
    }
    std::vector<qzserver::StoredJob> made;
    for (const qzserver::StoredJob& job : server.Jobs().All())
      if (job.parentID == parentID && job.name.rfind("Probe note", 0) == 0 && !job.deleted) made.push_back(job);
    EXPECT_EQ(made.size(), (c.made ? 1u : 0u) + (c.leftover ? 1u : 0u)) << "one job for one creation";
    if (c.made && c.leftover) {
      for (const qzserver::StoredJob& job : made) {
        if (job.id == "9001") continue;
        EXPECT_EQ(job.Current() ? job.Current()->fileName : std::string(), "probe.txt") << "the job made has its file";
        EXPECT_TRUE(job.checkedOutByID.empty()) << "the job made is checked in";
      }
    }
    if (c.childrenFault && made.size() == 1) {
      EXPECT_EQ(made[0].Current(), nullptr) << "a job not taken gets nothing uploaded";
    } else if (c.made && !c.leftover && made.size() == 1) {
      EXPECT_EQ(made[0].name, "Probe note");
      EXPECT_EQ(made[0].Current() ? made[0].Current()->fileName : std::string(), c.withFile ? "probe.txt" : "")
          << "the job has its file, or none when none was given";
      EXPECT_TRUE(made[0].checkedOutByID.empty()) << "checked in, as the creation leaves it";
    }
    server.Stop();
  };
  // Ten cases' hosts run at once: a creation's process first runs a second
  // after the script asks for it, and case after case the test waited out
  // that second and a host's start twenty times over. Under a sanitizer a
  // host's start takes many times as long: one at a time there, so that no
  // host waits out its time limit behind the others.
  constexpr size_t kAtOnce = qztest::kUnderSanitizer ? 1 : 10;
  const size_t count = std::size(cases);
  for (size_t first = 0; first < count; first += kAtOnce) {
    const size_t last = std::min(first + kAtOnce, count);
    std::vector<std::unique_ptr<Run>> runs;
    for (size_t i = first; i < last; ++i) {
      runs.push_back(std::make_unique<Run>());
      start(cases[i], *runs.back());
      if (HasFatalFailure()) return;
    }
    for (size_t i = first; i < last; ++i) finish(cases[i], *runs[i - first]);
  }
}

// A script creates a job with a file and switches to another tenant at once,
// while the creation's upload is still to run. The switch waits for the
// session's writes: the file goes up to the job in the tenant it was made
// in, never on into the other tenant, where the server knows no such job.
TEST(QzhostScriptTest, ATenantSwitchWaitsForTheCreationsUpload) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  qzserver::StandInServer server{qzserver::StandInServer::Options()};
  server.Start();
  WriteFile(dir / "probe.txt", "probe text\n");
  WriteFile(dir / "switch.js",
            "var args = app.scriptArgs;\n"
            "app.SetQuzaraServer(args.getValue('server'));\n"
            "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
            "var job = app.CreateJob('/Harbour Issue', 'Tenant%20probe', 'Article', args.getValue('file'));\n"
            "print('created: ' + job.jobName);\n"
            "print('switched: ' + app.SetTenant('11'));\n");
  const auto out = dir / "out.txt";
  const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "switch.js").string(),
                            "server=" + server.BaseURL(), "file=" + (dir / "probe.txt").string()},
                           out.string(), true);
  ASSERT_GT(host, 0);
  EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0) << "nothing failed: " << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("created: Tenant probe\n"), std::string::npos) << ReadFile(out);
  std::optional<qzserver::StoredJob> made;
  for (const qzserver::StoredJob& job : server.Jobs().All())
    if (job.name == "Tenant probe" && !job.deleted) made = job;
  ASSERT_TRUE(made.has_value());
  EXPECT_EQ(made->tenantID, "22");
  EXPECT_EQ(made->Current() ? made->Current()->fileName : std::string(), "probe.txt") << "the file went up";
  EXPECT_TRUE(made->checkedOutByID.empty()) << "checked in, as the creation leaves it";
  server.Stop();
}

// A creation answered with a redirect in the server's place that the server
// never acted on: the job read back is not there, and the script is told the
// creation was not made, never that the server may have made the job all
// the same.
TEST(QzhostScriptTest, ACreationRedirectedThatTheServerNeverMadeIsNotToldAsPerhapsMade) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  qzserver::StandInServer server{qzserver::StandInServer::Options()};
  server.Start();
  qzserver::ScheduledFault scheduled;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry("/home/rest/job/addWithDetails.xml=redirect=307:http://127.0.0.1:1/gone,times=1",
                                        &scheduled, &error))
      << error;
  server.SetFault(scheduled.path, scheduled.fault);
  WriteFile(dir / "probe.txt", "probe text\n");
  WriteFile(dir / "create.js",
            "var args = app.scriptArgs;\n"
            "app.SetQuzaraServer(args.getValue('server'));\n"
            "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
            "try { app.CreateJob('/Harbour Issue', 'Probe%20note', 'Article', args.getValue('file')); print('created'); }"
            " catch (e) { print('error ' + e.number + ': ' + e.message); }\n");
  const auto out = dir / "out.txt";
  const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "create.js").string(),
                            "server=" + server.BaseURL(), "file=" + (dir / "probe.txt").string()},
                           out.string(), true);
  ASSERT_GT(host, 0);
  EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0) << ReadFile(out);
  const std::string printed = ReadFile(out);
  EXPECT_NE(printed.find("error 1: The job was not created."), std::string::npos) << printed;
  EXPECT_EQ(printed.find("may have"), std::string::npos) << printed;
  for (const qzserver::StoredJob& job : server.Jobs().All()) EXPECT_NE(job.name, "Probe note") << "nothing was made";
  server.Stop();
}

// scripts/run --help says what it does and does nothing else: no build, no
// server.
TEST(ScriptsRunTest, HelpPrintsWhatItDoesInsteadOfRunning) {
  TempDir dir;
  const auto out = dir / "out.txt";
  const pid_t run = Spawn({"/bin/bash", QZ_SOURCE_DIR "/scripts/run", "--help"}, out.string());
  ASSERT_GT(run, 0);
  EXPECT_EQ(WaitForExit(run, std::chrono::seconds(20)), 0);
  const std::string printed = ReadFile(out);
  EXPECT_EQ(printed.rfind("usage: scripts/run", 0), 0u) << printed;
  EXPECT_NE(printed.find("stand-in"), std::string::npos) << printed;
}

// scripts/run --gui stores the stand-in's address with examples/set-server.js
// before it opens the window, because the login dialog offers only the
// regions' servers otherwise. The address must outlive that run: a later run
// in the same documents folder logs in without being told a server.
TEST(ScriptsRunTest, TheServerStoredBySetServerIsTheOneTheNextRunLogsInTo) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  // Bounded by the waits below, not by the host's ten seconds for a script,
  // which the login ran past in a sanitizer build beside other tests.
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  const ServerProgram program = StartServerProgram(dir);
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const std::string server = "http://127.0.0.1:" + std::to_string(program.port);

  const auto stored = dir / "stored.txt";
  const pid_t setServer = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script",
                                 QZ_SOURCE_DIR "/examples/set-server.js", "server=" + server},
                                stored.string(), true);
  ASSERT_GT(setServer, 0);
  EXPECT_EQ(WaitForExit(setServer, std::chrono::seconds(60)), 0) << ReadFile(stored);
  EXPECT_NE(ReadFile(stored).find("server: " + server), std::string::npos) << ReadFile(stored);

  const auto login = dir / "login.js";
  WriteFile(login,
            "app.Login('demo', 'demo', '');\n"
            "print('logged in to ' + app.GetQuzaraServer() + ': ' + app.IsLoggedIn());\n"
            "app.Logout();\n");
  const auto out = dir / "out.txt";
  const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", login.string()}, out.string(), true);
  ASSERT_GT(host, 0);
  EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0) << ReadFile(out);
  EXPECT_NE(ReadFile(out).find("logged in to " + server + ": true"), std::string::npos) << ReadFile(out);

  // Without an address the script says what it needs and stores nothing.
  const auto refused = dir / "refused.txt";
  const pid_t bare = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script",
                            QZ_SOURCE_DIR "/examples/set-server.js"},
                           refused.string(), true);
  ASSERT_GT(bare, 0);
  EXPECT_NE(WaitForExit(bare, std::chrono::seconds(60)), 0);
  EXPECT_NE(ReadFile(refused).find("no server"), std::string::npos) << ReadFile(refused);

  kill(program.pid, SIGTERM);
  EXPECT_EQ(WaitForExit(program.pid, std::chrono::seconds(10)), 0);
}

// The scripting reference's examples, taken from docs/scripting.md as they
// stand, run one after another as one script under qzhost against the
// server program: each runs through on the stand-in's world, with what it
// says it does done.
TEST(QzhostScriptTest, TheScriptingReferencesExamplesRunAgainstTheStandInServer) {
  const std::string reference = ReadFile(QZ_SOURCE_DIR "/docs/scripting.md");
  std::vector<std::string> examples;
  for (size_t open = reference.find("```js\n"); open != std::string::npos;
       open = reference.find("```js\n", open + 1)) {
    const size_t from = open + 6;
    const size_t close = reference.find("```", from);
    ASSERT_NE(close, std::string::npos) << "an example without its end";
    examples.push_back(reference.substr(from, close - from));
  }
  ASSERT_FALSE(examples.empty());
  // Each example in a guard of its own, so a failure names the example.
  std::string script;
  for (size_t i = 0; i < examples.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    script += "try {\n" + examples[i] + "print('example " + n + " ran');\n} catch (e) { print('example " + n +
              " failed: ' + e.number + ' ' + e.message); }\n";
  }

  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  const auto folder = dir / "work";
  WriteFile(folder / "out" / "notes.txt", "notes for the archive");
  std::filesystem::create_directories(folder / "restored");
  WriteFile(folder / "nightly.js", "print('nightly');\n");
  std::filesystem::create_directories(dir / "layout");
  for (const char* name : {"Welcome.indd", "picture.png"})
    std::filesystem::copy_file(std::string(QZ_SOURCE_DIR "/examples/layout/") + name, dir / "layout" / name);
  WriteFile(dir / "examples.js", script);
  // Bounded by the wait below, not by the host's ten seconds for a script.
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  const ServerProgram program = StartServerProgram(dir);
  StopOnExit stop{program.pid};
  ASSERT_GT(program.pid, 0);
  ASSERT_GT(program.port, 0);
  const auto out = dir / "out.txt";
  const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--open", (dir / "layout" / "Welcome.indd").string(),
                            "--script", (dir / "examples.js").string(), "user=editor", "password=editor-Pass1",
                            // The tenant of the harbour desk, whose jobs the examples name.
                            "tenant=Tenant B & Co", "folder=" + folder.string(),
                            "server=http://127.0.0.1:" + std::to_string(program.port)},
                           out.string(), true);
  ASSERT_GT(host, 0);
  EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0);
  const std::string printed = ReadFile(out);
  for (size_t i = 0; i < examples.size(); ++i)
    EXPECT_NE(printed.find("example " + std::to_string(i + 1) + " ran\n"), std::string::npos)
        << "example " << i + 1 << ":\n" << examples[i] << "\n" << printed;
  // What the examples print and leave behind.
  for (const char* line : {"Tenant B & Co\n", "Spring issue ", "checked in: true\n", "Layout\n", "3600\n"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  EXPECT_TRUE(std::filesystem::exists(folder / "out.zip"));
  bool restored = false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "restored"))
    restored = restored || (entry.path().filename() == "notes.txt" && ReadFile(entry.path()) == "notes for the archive");
  EXPECT_TRUE(restored) << "the archive was unpacked into the folder";
}


// Under qzhost --script: CheckIn takes each of its texts (the new name, the
// status, the assignee, the note) as a text only; a number, an object, a
// boolean or a list there is refused as the wrong type and nothing is
// checked in (once, 42 renamed the job "42"). A SetProfile the server
// refuses throws its own listed code, not a bare 1, and the job keeps its
// profile.
TEST(QzhostScriptTest, CheckInRefusesANonTextAndARefusedSetProfileSaysSo) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  WriteFile(dir / "types.js",
            "app.SetQuzaraServer(app.scriptArgs.getValue('server'));\n"
            "app.Login('editor', 'editor-Pass1', 'Tenant B & Co');\n"
            "var path = '/Harbour Issue/Quay at Dusk';\n"
            "var job = app.GetJobDetailsByPath(path);\n"
            "job.CheckOut();\n"
            "var wrong = [42, {}, true, ['Draft', 'Final']];\n"
            "var calls = {\n"
            "  name: function (v) { job.CheckIn(undefined, v); },\n"
            "  status: function (v) { job.CheckIn(undefined, undefined, v); },\n"
            "  assignee: function (v) { job.CheckIn(undefined, undefined, undefined, v); },\n"
            "  note: function (v) { job.CheckIn(undefined, undefined, undefined, undefined, false, false, [], v); }\n"
            "};\n"
            "for (var which in calls)\n"
            "  for (var i = 0; i < wrong.length; ++i) {\n"
            "    try { calls[which](wrong[i]); print(which + ' ' + i + ' checked in'); }\n"
            "    catch (e) { print(which + ' ' + i + ' ' + e.number); }\n"
            "  }\n"
            "var now = app.GetJobDetailsByPath(path);\n"
            "print('held ' + now.isCheckedOutByCurrentUser);\n"
            "try { print('profile set ' + now.SetProfile('Article')); }\n"
            "catch (e) { print('profile refused ' + e.number + ' ' + e.message); }\n"
            "print('profile ' + app.GetJobDetailsByPath(path).profileName);\n");
  const ServerProgram program = StartServerProgram(dir);
  StopOnExit stop{program.pid};
  ASSERT_GT(program.port, 0);
  const auto out = dir / "out.txt";
  const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "types.js").string(),
                            "server=http://127.0.0.1:" + std::to_string(program.port)},
                           out.string(), true);
  ASSERT_GT(host, 0);
  EXPECT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0) << ReadFile(out);
  const std::string printed = ReadFile(out);
  // The codes the scripting reference lists: a value of another type than
  // asked (the host's), and the profile the server would not change.
  const std::string wrongType = std::to_string(0xD003);
  for (const char* which : {"name", "status", "assignee", "note"})
    for (int i = 0; i < 4; ++i) {
      const std::string line = std::string(which) + " " + std::to_string(i) + " ";
      EXPECT_NE(printed.find(line + wrongType + "\n"), std::string::npos) << line << "\n" << printed;
    }
  // Read back from the server: the job kept its name and its file, and is
  // still the user's; the editor has no right to change its profile.
  EXPECT_NE(printed.find("held true\n"), std::string::npos) << printed;
  // The server's own words say why.
  EXPECT_NE(printed.find("profile refused " + std::to_string(0x1A4F3B) +
                         " The job's profile was not changed (You may not change the profile of job 'Quay at Dusk' "
                         "in the status Draft).\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("profile Image\n"), std::string::npos) << printed;
}

// A script's log-in under qzhost saves each preference the server keeps only
// when it changes: the panels' layouts are read and written many times over
// as the log-in sets them up, but what the server holds already is not sent
// again. The first log-in of the user stores the layouts the client made
// (seven names: two panels, the default layout under each of the filter
// menu's entries, the user's options) and the changes its set-up makes to
// them; a second
// log-in, nothing having changed, stores nothing.
// A script's log-in and log-out save a preference only when it changed: the
// first run saves the layouts of the panels it shows and the open panels,
// never the default settings nor the default layout under the filters the
// server holds nothing for; the next run saves nothing, as nothing changed.
TEST(QzhostScriptTest, ALogInAndLogOutSaveAPreferenceOnlyWhenItChanges) {
  TempDir dir;
  ScopedEnv documents("QZ_DOCUMENTS_DIR", (dir / "documents").string());
  ScopedEnv scriptLimit("QZ_SCRIPT_TIME_LIMIT_MS", "60000");
  qzserver::StandInServer::Options options;
  options.requireSession = true;
  qzserver::StandInServer server{options};
  server.Start();
  WriteFile(dir / "login.js",
            "app.SetQuzaraServer(app.scriptArgs.getValue('server'));\n"
            "print(app.Login('editor', 'editor-Pass1', 'Tenant A'));\n"
            "print(app.Logout());\n");
  std::vector<std::map<std::string, int>> savedByRun;
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    server.ClearRequests();
    const auto out = dir / ("out" + std::to_string(run) + ".txt");
    const pid_t host = Spawn({QZHOST_BIN, "--plugins", QZ_PLUGIN_FOLDER, "--script", (dir / "login.js").string(),
                              "server=" + server.BaseURL()},
                             out.string(), true);
    ASSERT_GT(host, 0);
    ASSERT_EQ(WaitForExit(host, std::chrono::seconds(60)), 0) << ReadFile(out);
    EXPECT_NE(ReadFile(out).find("true\ntrue\n"), std::string::npos) << ReadFile(out);
    std::map<std::string, int> saved;
    for (const auto& request : server.Requests())
      if (request.path == "/home/rest/clientPreference/save.xml") ++saved[request.FormValue("preferenceName")];
    savedByRun.push_back(saved);
  }
  const auto text = [](const std::map<std::string, int>& saved) {
    std::string all;
    for (const auto& entry : saved) all += entry.first + " x" + std::to_string(entry.second) + "; ";
    return all;
  };
  ASSERT_EQ(savedByRun.size(), 2u);
  for (const char* unchanged : {"IDPIQuzaraUserPreference", "IDPIClientPreference-", "IDPIClientPreferenceDrafts",
                                "IDPIClientPreferenceFree to check out", "IDPIClientPreferenceChecked out by me"})
    EXPECT_EQ(savedByRun[0].count(unchanged), 0u) << unchanged << ": " << text(savedByRun[0]);
  EXPECT_EQ(text(savedByRun[1]), "") << "nothing changed";
  server.Stop();
}

}  // namespace
}  // namespace qztest
