// qzdemo: drives the model plug-in against a server as a user would: the
// server's versions, login with a tenant choice and the session, the user's
// job tree, a layout and another job picked from it, each checked out,
// edited and checked in with the transfer progress, logout. It
// loads the plug-ins like the host does and reaches the model only through its
// interfaces and the component model.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "HostSession.h"
#include "HostUIUser.h"
#include "IStartupShutdownService.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "PlugInLoader.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QzDemo.h"

namespace {

void Usage() {
  std::printf(
      "usage: qzdemo [--plugins DIR] --server URL [--user NAME PASSWORD] [--versions]\n"
      "  --plugins DIR  folder of the plug-in modules (default: ../plugins beside qzdemo)\n"
      "  --server URL   the server to work with\n"
      "  --user NAME PASSWORD  who logs in (default: the stand-in's user with two tenants)\n"
      "  --versions     only print the server's version and API version\n");
}

// Trailing white space (a line end) is not part of a version text.
std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Reads the server's two version texts through the model's server facade,
// as the plug-ins do: without the model plug-in there is no HTTP client.
bool PrintServerVersions(std::string server) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!facade) {
    std::fprintf(stderr, "qzdemo: --server needs the model plug-in (no server facade is loaded)\n");
    return false;
  }
  std::string version, apiVersion;
  for (auto [path, text] : {std::pair<const char*, std::string*>{"/home/info/version.txt", &version},
                            {"/home/info/apiVersion.txt", &apiVersion}}) {
    try {
      *text = Trimmed(facade->CallServlet(PMString(server), PMString(path), PMString(), IQZServerFacade::kMethodGet));
    } catch (const std::exception& e) {
      // The facade's failures are error replies in the server's envelope:
      // the user reads them in plain words.
      std::fprintf(stderr, "qzdemo: server %s does not answer %s: %s\n", server.c_str(), path,
                   QzDemo::Describe(e.what()).c_str());
      return false;
    }
    if (text->empty()) {
      std::fprintf(stderr, "qzdemo: server %s gave no text for %s\n", server.c_str(), path);
      return false;
    }
  }
  std::printf("server version: %s, API version: %s\n", version.c_str(), apiVersion.c_str());
  return true;
}

// With both plug-ins loaded the model's alerts and prompts reach the UI
// plug-in, whose message dialogs the demo's user answers with OK, saying what
// each showed.
void AnswerDialogsWithOK() {
  HostUIUser::SetTurnPolicy([](int32 rsrcID, HostUIUser::Turn* turn) -> bool16 {
    // Messages and questions only: a dialog that edits a job (the job's
    // details reopened after a refusal) is left alone, as a user who walks
    // away from it would, and closes cancelled.
    constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
    constexpr int32 kQuestionDialog = kQZUIQuestionDialogRsrcID;
    if (rsrcID != kMessageDialog && rsrcID != kQuestionDialog) return kFalse;
    turn->actions = [] {
      InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
      IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
      // A title given as a string key reads in words, or not at all.
      std::string title = front ? HostStrings::Translate(front->GetTitle()).GetUTF8String() : std::string();
      if (title.rfind("0x", 0) == 0) title.clear();
      std::printf("the UI asks: %s%s%s (answered OK)\n", title.c_str(), title.empty() ? "" : ": ", HostUIUser::FrontDialogText().c_str());
    };
    turn->end = kOKButtonWidgetID;
    return kTrue;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugInFolder = PlugInLoader::DefaultFolder(argv[0]);
  std::string server;
  bool versionsOnly = false;
  std::string user = "editor";
  std::string password = "editor-Pass1";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--plugins" && i + 1 < argc) plugInFolder = argv[++i];
    else if (a == "--server" && i + 1 < argc) server = argv[++i];
    else if (a == "--versions") versionsOnly = true;
    else if (a == "--user" && i + 2 < argc) { user = argv[++i]; password = argv[++i]; }
    else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else { std::fprintf(stderr, "qzdemo: unknown argument %s\n", a.c_str()); Usage(); return 2; }
  }
  if (server.empty()) {
    std::fprintf(stderr, "qzdemo: --server is needed\n");
    Usage();
    return 2;
  }

  std::vector<PlugInLoader::Loaded> plugIns;
  try {
    plugIns = PlugInLoader::LoadFolder(plugInFolder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzdemo: %s\n", e.what());
    return 1;
  }
  HostSession::Start();
  // The UI plug-in's facade is on the workspace once the session starts: the
  // model's alerts and prompts reach its dialogs, answered here.
  AnswerDialogsWithOK();
  // The plug-ins start as in the host: the UI's notification observer then
  // opens what the model announces.
  HostStartup::Startup();
  bool ok = PrintServerVersions(server);
  if (ok && !versionsOnly) {
    ok = QzDemo::LogIn(server, user, password) && QzDemo::ListJobs() && QzDemo::CheckOutEditCheckIn();
    // Log out also after a failed step, so the server holds no session.
    ok = QzDemo::LogOut() && ok;
  }
  HostStartup::Shutdown();
  HostSession::Stop();
  return ok ? 0 : 1;
}
