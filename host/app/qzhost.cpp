// qzhost: the headless host. Loads the plug-in modules, starts a session,
// runs what they queued and lists what is loaded. It carries no plug-in code.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "CIdleTaskThread.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostCommands.h"
#include "HostScriptArgs.h"
#include "HostScripts.h"
#include "HostSession.h"
#include "FileUtils.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "ISession.h"
#include "HostPaletteWorkspace.h"
#include "IStartupShutdownService.h"
#include "IDocumentCommands.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "PlugInLoader.h"
#include "UtilsBoss.h"

namespace {

// How long the work a script started (check-ins, creations) may still run
// after the script ended.
constexpr int64 kScriptWorkLimitMs = 10 * 60 * 1000;

void Usage() {
  std::printf(
      "usage: qzhost [--plugins DIR] [--app indesign|incopy] [--list] [--open FILE]... [--gui [--screenshot FILE]]\n"
      "              [--gui --screens DIR [--view ID]...]\n"
      "              [--script FILE [name=value ...]]\n"
      "  --plugins DIR  folder of the plug-in modules (default: ../plugins beside qzhost)\n"
      "  --app NAME     the application to act as (default: indesign)\n"
      "  --list         list each plug-in's bosses and implementations\n"
      "  --open FILE    open the document file as the user would (the plug-ins' responders verify it);\n"
      "                 it is closed again when the session ends\n"
      "  --gui          show the application's window, menus and palettes (Qt; a desktop or Xvfb)\n"
      "  --screenshot FILE  with --gui: write a PNG of the window once painted and quit\n"
      "  --screens DIR  with --gui: write a PNG of each dialog and panel the plug-ins declare\n"
      "                 (DIR/<plug-in>-<ID>.png) and quit; --view ID (decimal) keeps to those IDs\n"
      "  --script FILE [name=value ...]  run a JavaScript file with those script arguments\n"
      "                 (app.scriptArgs), print what it prints; waits for the work the script\n"
      "                 started (check-ins, creations) to end; exits 1 on a script error or when\n"
      "                 the plug-ins reported a failure (printed on stderr); the script is\n"
      "                 stopped after 10 seconds, or $QZ_SCRIPT_TIME_LIMIT_MS milliseconds when set\n");
}

std::string Hex(uint32 v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

void ListBosses() {
  std::string owner;
  for (const auto& boss : ComponentRegistry::ListBosses()) {
    if (boss.owner != owner) {
      owner = boss.owner;
      std::printf("%s\n", owner.c_str());
    }
    std::printf("  %s (%s)\n", boss.name.c_str(), Hex(boss.classID.Get()).c_str());
    for (const auto& entry : boss.interfaces) {
      std::string impl = ComponentRegistry::ImplementationName(entry.impl);
      std::printf("    interface %s -> %s %s\n", Hex(entry.iid.Get()).c_str(), Hex(entry.impl.Get()).c_str(),
                  impl.empty() ? "(no factory)" : impl.c_str());
    }
  }
}

// Opens the file as a document through the host's own command, which sends
// the document signals; reports the outcome.
UIDRef OpenDocument(const std::string& path) {
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
  UIDRef doc = kInvalidUIDRef;
  const ErrorCode result =
      commands ? commands->Open(&doc, FileUtils::PosixPathToSysFile(PMString(path.c_str())), K2::kFullUI,
                                IDocumentCommands::kOpenDefault, IDocumentCommands::kDontLock, kTrue, 0)
               : kFailure;
  if (result == kSuccess) std::printf("opened %s\n", path.c_str());
  else std::fprintf(stderr, "qzhost: could not open %s (error 0x%X)\n", path.c_str(), static_cast<unsigned>(result));
  return result == kSuccess ? doc : kInvalidUIDRef;
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugInFolder = PlugInLoader::DefaultFolder(argv[0]);
  std::string script;
  std::vector<std::pair<std::string, std::string>> scriptArgs;
  std::string app = "indesign";
  bool list = false;
  bool gui = false;
  std::string screenshot;
  std::string screens;
  std::vector<int32> views;
  std::vector<std::string> toOpen;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--plugins" && i + 1 < argc) plugInFolder = argv[++i];
    else if (a == "--app" && i + 1 < argc) app = argv[++i];
    else if (a == "--list") list = true;
    else if (a == "--open" && i + 1 < argc) toOpen.push_back(argv[++i]);
    else if (a == "--gui") gui = true;
    else if (a == "--screenshot" && i + 1 < argc) screenshot = argv[++i];
    else if (a == "--screens" && i + 1 < argc) screens = argv[++i];
    else if (a == "--view" && i + 1 < argc) views.push_back(static_cast<int32>(std::strtol(argv[++i], nullptr, 10)));
    else if (a == "--script" && i + 1 < argc) {
      script = argv[++i];
      // The script's arguments follow it, up to the next option.
      while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
        const std::string arg = argv[++i];
        std::string name, value;
        if (!HostScriptArgs::Parse(arg, &name, &value)) {
          std::fprintf(stderr, "qzhost: a script argument is name=value, not %s\n", arg.c_str());
          return 2;
        }
        scriptArgs.emplace_back(std::move(name), std::move(value));
      }
    }
    else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else { std::fprintf(stderr, "qzhost: unknown argument %s\n", a.c_str()); Usage(); return 2; }
  }
  if (app != "indesign" && app != "incopy") {
    std::fprintf(stderr, "qzhost: --app must be indesign or incopy\n");
    return 2;
  }

  if ((!screenshot.empty() || !screens.empty()) && !gui) {
    std::fprintf(stderr, "qzhost: --screenshot and --screens need --gui\n");
    return 2;
  }
  // The UI back end loads before the plug-ins, so what they show at
  // start-up has windows. Without --gui no UI toolkit is loaded.
  if (gui) {
    std::string error;
    if (!HostUI::LoadBackend(&error)) {
      std::fprintf(stderr, "qzhost: cannot load the UI: %s\n", error.c_str());
      return 1;
    }
  }

  std::vector<PlugInLoader::Loaded> plugIns;
  try {
    plugIns = PlugInLoader::LoadFolder(plugInFolder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qzhost: %s\n", e.what());
    return 1;
  }
  HostSession::SetApplicationName(app);
  HostSession::Start();
  // A script's output is its own: the banner goes to the error stream then.
  FILE* banner = script.empty() ? stdout : stderr;
  std::fprintf(banner, "qzhost (%s): %zu plug-ins loaded from %s\n", app.c_str(), plugIns.size(), plugInFolder.c_str());
  for (const auto& p : plugIns) std::fprintf(banner, "  %s\n", p.name.c_str());
  if (list) ListBosses();
  // The plug-ins' start-up services run once everything is loaded, before
  // anything they queue runs (and so before their palettes show).
  HostStartup::Startup();
  // Whatever the plug-ins queued while loading runs before the session ends.
  while (HostMainLoop::RunOnce(0) > 0) {
  }
  // A person's window brings the palettes back where they were left last
  // time; pictures (--screenshot, --screens) show the palettes as the
  // plug-ins make them, whatever an earlier run left.
  const std::string workspace = gui && screenshot.empty() && screens.empty() ? HostWorkspace::DefaultFile() : "";
  if (!workspace.empty()) {
    HostWorkspace::RestorePalettes(workspace);
    // Written as the palettes change, too: a host killed before it quits
    // leaves them as the person last had them.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(workspace).parent_path(), ignored);
    HostWorkspace::KeepPalettesWritten(workspace);
  }
  int status = 0;
  std::vector<UIDRef> opened;
  for (const std::string& path : toOpen) {
    const UIDRef doc = OpenDocument(path);
    if (doc == kInvalidUIDRef) status = 1;
    else opened.push_back(doc);
    while (HostMainLoop::RunOnce(0) > 0) {
    }
  }
  if (!script.empty()) {
    HostScripts::ClearScriptArgs();
    if (const char* limit = std::getenv("QZ_SCRIPT_TIME_LIMIT_MS")) {
      const long ms = std::strtol(limit, nullptr, 10);
      if (ms > 0) HostScripts::SetTimeLimit(std::chrono::milliseconds(ms));
    }
    for (const auto& [name, value] : scriptArgs) HostScripts::SetScriptArg(name, value);
    const size_t alertsBefore = HostAlerts::GetRecord().size();
    // Without a window nobody answers the plug-ins' message dialogs either:
    // what they showed while the script's work ran is kept, printed with the
    // alerts below, and each is closed as read.
    std::vector<std::string> messagesShown;
    if (!gui)
      HostUIUser::SetTurnPolicy([&messagesShown](int32 rsrcID, HostUIUser::Turn* turn) -> bool16 {
        constexpr int32 kMessageDialog = 40400;
        if (rsrcID != kMessageDialog) return kFalse;
        turn->actions = [&messagesShown] { messagesShown.push_back(HostUIUser::FrontDialogText()); };
        turn->end = kOKButtonWidgetID;
        return kTrue;
      });
    const HostScripts::Result result = HostScripts::RunScriptFile(script, [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
    // What the script left to do runs before the session ends: a check-in
    // or a creation goes on after its method returned, on idle tasks that
    // may wait for transfers, so the loop runs until none is left.
    InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), IID_IIDLETASKMGR);
    HostMainLoop::RunUntil([&] { return !tasks || tasks->GetNumTasks() == 0; }, kScriptWorkLimitMs);
    while (HostMainLoop::RunOnce(0) > 0) {
    }
    if (result.error != kSuccess) {
      // A line the engine could not tell is said so, never given as 0.
      const std::string where =
          result.line > 0 ? std::to_string(result.line) : std::string("line unknown");
      std::fprintf(stderr, "qzhost: %s:%s: %s (error %d, 0x%X)\n", script.c_str(), where.c_str(),
                   result.value.GetUTF8String().c_str(), static_cast<int>(result.error),
                   static_cast<unsigned>(result.error));
      status = 1;
    }
    // Nobody sees an alert of a headless run: what the plug-ins told the
    // user while the script's work ran (a check-in that failed after its
    // method returned) is printed, and the run did not go as the script
    // meant.
    const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
    for (size_t i = alertsBefore; i < alerts.size(); ++i) {
      std::fprintf(stderr, "qzhost: %s: %s\n", script.c_str(), alerts[i].message.GetUTF8String().c_str());
      status = 1;
    }
    for (const std::string& message : messagesShown) {
      std::fprintf(stderr, "qzhost: %s: %s\n", script.c_str(), message.c_str());
      status = 1;
    }
    if (!gui) HostUIUser::SetTurnPolicy(nullptr);
    if (tasks && tasks->GetNumTasks() != 0) {
      std::fprintf(stderr, "qzhost: %s: the script's work had not ended after %d minutes\n", script.c_str(),
                   static_cast<int>(kScriptWorkLimitMs / 60000));
      status = 1;
    }
  }
  if (gui && !screens.empty()) {
    // Each declared view as it first shows, offscreen or not.
    int written = 0;
    for (const auto& [plugIn, rsrc] : HostWidgets::ListViewResources()) {
      if (!views.empty() && std::find(views.begin(), views.end(), rsrc) == views.end()) continue;
      char name[64];
      std::snprintf(name, sizeof name, "/%X-%d.png", static_cast<unsigned>(plugIn), static_cast<int>(rsrc));
      const std::string png = screens + name;
      if (HostUIUser::ScreenshotResource(plugIn, rsrc, png)) {
        std::printf("%s\n", png.c_str());
        ++written;
      } else {
        std::fprintf(stderr, "qzhost: view %d of plug-in 0x%X could not be shown\n", static_cast<int>(rsrc),
                     static_cast<unsigned>(plugIn));
        status = 1;
      }
      while (HostMainLoop::RunOnce(0) > 0) {
      }
    }
    if (written == 0) {
      std::fprintf(stderr, "qzhost: no view to write\n");
      status = 1;
    }
  } else if (gui) {
    // The folder is in the banner on stdout; the window names the plug-ins
    // alone, so a picture of it shows nothing of this machine's paths.
    std::string text = "Plug-ins loaded:\n";
    for (const auto& p : plugIns) text += "  " + p.name + "\n";
    const int shown = HostUI::GetBackend()->RunApplication(PMString("qzhost (" + app + ")"), PMString(text), screenshot);
    if (shown != 0) status = shown;
    if (shown == 0 && !screenshot.empty()) std::printf("window written to %s\n", screenshot.c_str());
  }
  // Closed as the user would, so the responders see each go (the quit road
  // of the window has closed them already).
  if (HostCommands::HasQuit()) opened.clear();
  for (const UIDRef& doc : opened) {
    if (InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>()) commands->Close(doc, K2::kSuppressUI);
    while (HostMainLoop::RunOnce(0) > 0) {
    }
  }
  if (!workspace.empty()) {
    // The palettes as the window left them, written once here: the
    // plug-ins' shutdown below must not write them over as they go.
    HostWorkspace::KeepPalettesWritten(std::string());
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(workspace).parent_path(), ignored);
    if (HostWorkspace::SavePalettes(workspace) != kSuccess)
      std::fprintf(stderr, "qzhost: the palettes' places could not be written to %s\n", workspace.c_str());
  }
  HostStartup::Shutdown();
  HostSession::Stop();
  return status;
}
