// qzhost: the headless host. Loads the plug-in modules, starts a session and
// runs what it is asked to.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostSession.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "PlugInLoader.h"
#include "QzDemo.h"
#include "UtilsBoss.h"

namespace {

void Usage() {
  std::printf(
      "usage: qzhost [--plugins DIR] [--app indesign|incopy] [--list] [--server URL [--demo]]\n"
      "  --plugins DIR  folder of the plug-in modules (default: ../plugins beside qzhost)\n"
      "  --app NAME     the application to act as (default: indesign)\n"
      "  --list         list each plug-in's bosses and implementations\n"
      "  --server URL   ask the server at URL for its version and API version\n"
      "  --demo         with --server: list the jobs, download and upload a file as a user would\n");
}

std::string DefaultPlugInFolder(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0);
  return (self.parent_path().parent_path() / "plugins").string();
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

// Trailing white space (a line end) is not part of a version text.
std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Reads the server's two version texts through the model's server facade,
// as the plug-ins do: without the model plug-in there is no HTTP client.
bool PrintServerVersions(std::string server) {
  while (!server.empty() && server.back() == '/') server.pop_back();
  InterfacePtr<IQZServerFacade> facade(UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE));
  if (!facade) {
    std::fprintf(stderr, "qzhost: --server needs the model plug-in (no server facade is loaded)\n");
    return false;
  }
  std::string version, apiVersion;
  for (auto [path, text] : {std::pair<const char*, std::string*>{"/home/info/version.txt", &version},
                            {"/home/info/apiVersion.txt", &apiVersion}}) {
    try {
      *text = Trimmed(facade->CallServlet(PMString(server), PMString(path), PMString(), IQZServerFacade::kMethodGet));
    } catch (const std::exception& e) {
      // The facade's failures are error replies in the server's envelope.
      std::fprintf(stderr, "qzhost: server %s does not answer %s: %s\n", server.c_str(), path, e.what());
      return false;
    }
    if (text->empty()) {
      std::fprintf(stderr, "qzhost: server %s gave no text for %s\n", server.c_str(), path);
      return false;
    }
  }
  std::printf("server version: %s, API version: %s\n", version.c_str(), apiVersion.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string plugInFolder = DefaultPlugInFolder(argv[0]);
  std::string app = "indesign";
  bool list = false;
  bool demo = false;
  std::string server;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--plugins" && i + 1 < argc) plugInFolder = argv[++i];
    else if (a == "--app" && i + 1 < argc) app = argv[++i];
    else if (a == "--list") list = true;
    else if (a == "--server" && i + 1 < argc) server = argv[++i];
    else if (a == "--demo") demo = true;
    else if (a == "--help" || a == "-h") { Usage(); return 0; }
    else { std::fprintf(stderr, "qzhost: unknown argument %s\n", a.c_str()); Usage(); return 2; }
  }
  if (app != "indesign" && app != "incopy") {
    std::fprintf(stderr, "qzhost: --app must be indesign or incopy\n");
    return 2;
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
  std::printf("qzhost (%s): %zu plug-ins loaded from %s\n", app.c_str(), plugIns.size(), plugInFolder.c_str());
  for (const auto& p : plugIns) std::printf("  %s\n", p.name.c_str());
  if (list) ListBosses();
  if (demo && server.empty()) {
    std::fprintf(stderr, "qzhost: --demo needs --server\n");
    HostSession::Stop();
    return 2;
  }
  bool serverOk = server.empty() || PrintServerVersions(server);
  if (serverOk && demo) serverOk = QzDemo::ListJobs(server) && QzDemo::RunTransfers(server);
  HostSession::Stop();
  return serverOk ? 0 : 1;
}
