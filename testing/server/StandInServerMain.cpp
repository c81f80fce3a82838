// qz-standin-server: the stand-in server as a program, for scripts and demos.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "FaultSchedule.h"
#include "JobStore.h"
#include "JobStoreFile.h"
#include "StandInServer.h"

namespace {

// The demo layout's first revision: one US Letter page, as the host saves a
// new document.
constexpr const char* kDemoLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hostdocument format=\"2\" kind=\"layout\" name=\"harbour spread.indd\" nextuid=\"4\" workspaceflag=\"0\">\n"
    " <sections>\n  <section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/>\n </sections>\n"
    " <pages>\n  <page uid=\"3\" width=\"612\" height=\"792\"/>\n </pages>\n"
    " <stories/>\n <items/>\n <links/>\n <storylist/>\n"
    " <payload><![CDATA[]]></payload>\n <payloadend length=\"00000000000000000000\"/>\n"
    "</hostdocument>\n";

void Usage(std::FILE* out) {
  std::fprintf(out,
      "usage: qz-standin-server [--port N] [--data DIR] [--port-file FILE] [--state FILE] [--require-session]\n"
      "                         [--quiet] [--fault PATH=ITEM[,ITEM...]]...\n"
      "  --port N           port on 127.0.0.1 (default 0: an ephemeral port)\n"
      "  --data DIR         data folder (default: the source tree's testing/server/data)\n"
      "  --port-file FILE   write the bound port there once listening\n"
      "  --state FILE       keep the jobs in FILE: read at start when it exists (in place of the\n"
      "                     demo's story), written before every answer to a request that may\n"
      "                     change them, so a program killed and started again holds them still\n"
      "  --require-session  refuse REST requests without a live session cookie\n"
      "  --quiet            no line per request on stderr\n"
      "  --fault PATH=...   a fault on that route (repeat for more routes):\n"
      "                     status=N, html=N (a proxy's error page), envelope=CODE[:MESSAGE],\n"
      "                     notxml, delay=MS, cut=BYTES, stall=BYTES, bodystall=BYTES, close, times=N\n"
      "Runs until SIGTERM or SIGINT.\n");
}

bool ParsePort(const std::string& text, int* port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

// Written under a temporary name and renamed, so a script polling for the
// file never reads half a number.
bool WritePortFile(const std::string& path, int port) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << port << "\n";
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  qzserver::StandInServer::Options options;
  options.logRequests = true;
  std::string portFile;
  std::string stateFile;
  std::vector<qzserver::ScheduledFault> faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!ParsePort(argv[++i], &options.port)) {
        std::fprintf(stderr, "qz-standin-server: bad port %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--data" && i + 1 < argc) {
      options.dataDir = argv[++i];
    } else if (arg == "--port-file" && i + 1 < argc) {
      portFile = argv[++i];
    } else if (arg == "--state" && i + 1 < argc) {
      stateFile = argv[++i];
    } else if (arg == "--require-session") {
      options.requireSession = true;
    } else if (arg == "--fault" && i + 1 < argc) {
      qzserver::ScheduledFault fault;
      std::string error;
      if (!qzserver::ParseFaultEntry(argv[++i], &fault, &error)) {
        std::fprintf(stderr, "qz-standin-server: %s\n", error.c_str());
        return 2;
      }
      faults.push_back(std::move(fault));
    } else if (arg == "--quiet") {
      options.logRequests = false;
    } else if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "qz-standin-server: unknown argument %s\n", arg.c_str());
      Usage(stderr);
      return 2;
    }
  }

  // Block the stop signals before any thread starts, so every thread
  // inherits the mask and only sigwait below receives them. SIGPIPE stays
  // blocked too: a client hanging up must not end the server.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigset_t blocked = signals;
  sigaddset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

  std::mutex stateMutex;
  qzserver::JobStore* jobs = nullptr;
  if (!stateFile.empty()) {
    options.afterWrite = [&stateMutex, &jobs, &stateFile] {
      // The snapshot is taken under the lock, so the last file written
      // holds the newest state whatever order the requests end in.
      std::lock_guard<std::mutex> lock(stateMutex);
      std::string error;
      if (jobs && !qzserver::SaveJobs(*jobs, stateFile, &error))
        std::fprintf(stderr, "qz-standin-server: %s\n", error.c_str());
    };
  }

  try {
    qzserver::StandInServer server(options);
    std::error_code missing;
    if (!stateFile.empty() && std::filesystem::exists(stateFile, missing)) {
      std::string error;
      if (!qzserver::LoadJobs(stateFile, &server.Jobs(), &error)) {
        std::fprintf(stderr, "qz-standin-server: %s\n", error.c_str());
        return 1;
      }
    } else {
      // One story nobody holds yet, for the demo's check-out and check-in.
      qzserver::StoredJob story;
      story.id = "7001";
      story.name = "Harbour & Mayor";
      // Draft as the session's rights name it: a status the user may check out in.
      story.statusID = "S1";
      server.Jobs().Put(story);
      server.Jobs().AddRevision("7001", "harbour story.txt", "The mayor opened the new harbour on Monday.\n",
                                1767225600000LL);
      // And a layout nobody holds, its working file a one-page document in
      // the host's format, for the demo's layout check-out and check-in.
      qzserver::StoredJob layout;
      layout.id = "7002";
      layout.name = "Harbour Spread";
      layout.statusID = "S1";
      server.Jobs().Put(layout);
      server.Jobs().AddRevision("7002", "harbour spread.indd", kDemoLayout, 1767225600000LL);
    }
    {
      std::lock_guard<std::mutex> lock(stateMutex);
      jobs = &server.Jobs();
    }
    for (const qzserver::ScheduledFault& fault : faults) server.SetFault(fault.path, fault.fault);
    server.Start();
    if (!portFile.empty() && !WritePortFile(portFile, server.Port())) {
      std::fprintf(stderr, "qz-standin-server: cannot write %s\n", portFile.c_str());
      return 1;
    }
    std::fprintf(stderr, "qz-standin-server: listening on %s (data %s)\n", server.BaseURL().c_str(),
                 options.dataDir.c_str());
    int received = 0;
    sigwait(&signals, &received);
    std::fprintf(stderr, "qz-standin-server: %s, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    server.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qz-standin-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
