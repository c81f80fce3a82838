// qz-standin-server: the stand-in server as a program, for scripts and demos.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "FaultSchedule.h"
#include "JobStore.h"
#include "JobStoreFile.h"
#include "PublishedFileHost.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

namespace {

// The caller picks the stream: --help prints to stdout and exits with 0, while an unknown argument
// prints to stderr and exits with 2.
void Usage(std::FILE* out) {
  std::fprintf(out,
      "usage: qz-standin-server [--port N] [--data DIR] [--port-file FILE] [--state FILE] [--require-session]\n"
      "                         [--quiet] [--fault PATH=ITEM[,ITEM...]]...\n"
      "  --port N           port on 127.0.0.1 (default 0: an ephemeral port)\n"
      "  --data DIR         data folder (default: the source tree's testing/server/data)\n"
      "  --port-file FILE   write the bound port there once listening\n"
      "  --state FILE       keep the jobs in FILE: read at start when it exists (over the jobs of\n"
      "                     the data folder's world.xml), written before every answer to a\n"
      "                     request that may change them, so a program killed and started\n"
      "                     again holds them still\n"
      "  --require-session  refuse REST requests without a live session cookie\n"
      "  --quiet            no line per request on stderr\n"
      "  --fault PATH=...   a fault on that route (repeat for more routes):\n"
      "                     status=N, html=N (a proxy's error page), envelope=CODE[:MESSAGE],\n"
      "                     notxml, delay=MS, cut=BYTES, stall=BYTES, bodystall=BYTES, close, times=N,\n"
      "                     shorten=BYTES, late=N, inflate=BYTES (the reply announced as that long and\n"
      "                     padded to it), endless (the reply unannounced and padded without end),\n"
      "                     after=N (let N requests through first: after=1,times=1 refuses only the second),\n"
      "                     redirect=N:URL (a redirect to URL), acted (with a status: the route runs and\n"
      "                     commits first, and the status answers in its place)\n"
      "The data folder's world.xml gives the jobs, profiles and saved filters the server lists\n"
      "and works on; users.xml its users; QuzaraRegions.xml the region list it also publishes at\n"
      "/Quzara-plugin/QuzaraRegions.xml (a client started with QZ_EXTERNAL_HOST set to this\n"
      "server's address reads it there). Runs until SIGTERM or SIGINT.\n");
}

// Accepts text that strtol consumes to its end and whose value lies in 0..65535; `*port` is
// written only on success. "8080" passes, "80x" stops at the x and fails, "70000" is out of range.
// "0" passes and asks for an ephemeral port.
bool ParsePort(const std::string& text, int* port) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The empty check is needed on its own: for "" strtol leaves `end` at the terminator and returns
  // 0, which would otherwise pass as port 0.
  if (text.empty() || *end != '\0' || value < 0 || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

// Written under a temporary name and renamed, so a script polling for the
// file never reads half a number.
bool WritePortFile(const std::string& path, int port) {
  // The temporary file sits beside the target, so the rename stays within one directory and
  // replaces a file left by an earlier run.
  const std::string temporary = path + ".tmp";
  {
    // The block closes the stream before the rename below.
    std::ofstream out(temporary, std::ios::trunc);
    out << port << "\n";
    // A failed open or write also shows here, since the stream keeps its error state through the
    // flush.
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

// Exit codes: 0 after --help or a stop signal, 1 when setting up or running the server fails, 2
// for bad arguments. The order matters: signals are blocked before the server exists, and jobs,
// routes and faults are in place before Start.
int main(int argc, char** argv) {
  qzserver::StandInServer::Options options;
  options.logRequests = true;
  std::string portFile;
  std::string stateFile;
  std::vector<qzserver::ScheduledFault> faults;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last without its value fails the `i + 1 < argc` test and falls through to
    // the unknown argument branch.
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
      // Entries are checked here, so a bad one ends the program before a server is made; they are
      // kept in order and applied once it exists.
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
  // Two sets, because SIGPIPE is blocked but not waited for: in `signals` it would make sigwait
  // return and stop the server.
  sigset_t blocked = signals;
  sigaddset(&blocked, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);

  // The hook below holds these by reference and runs on serving threads, so they are declared
  // outside the try block and outlive the server made in it.
  std::mutex stateMutex;
  // Null until the server exists and any saved state is loaded; until then the hook writes
  // nothing.
  qzserver::JobStore* jobs = nullptr;
  if (!stateFile.empty()) {
    options.afterWrite = [&stateMutex, &jobs, &stateFile] {
      // The snapshot is taken under the lock, so the last file written
      // holds the newest state whatever order the requests end in.
      std::lock_guard<std::mutex> lock(stateMutex);
      std::string error;
      // A failed save is only reported; the request still gets its answer.
      if (jobs && !qzserver::SaveJobs(*jobs, stateFile, &error))
        std::fprintf(stderr, "qz-standin-server: %s\n", error.c_str());
    };
  }

  try {
    qzserver::StandInServer server(options);
    std::error_code missing;
    // The server starts with the data folder's world: the jobs it lists are
    // the jobs it works on.
    if (!std::filesystem::exists(std::filesystem::path(options.dataDir) / "world.xml", missing))
      std::fprintf(stderr, "qz-standin-server: no world.xml in %s: no jobs of its own\n", options.dataDir.c_str());
    // On a first run the file does not exist yet and the world's jobs stand. A file that cannot be
    // loaded ends the program, so no later save replaces it.
    if (!stateFile.empty() && std::filesystem::exists(stateFile, missing)) {
      std::string error;
      if (!qzserver::LoadJobs(stateFile, &server.Jobs(), &error)) {
        std::fprintf(stderr, "qz-standin-server: %s\n", error.c_str());
        return 1;
      }
    }
    {
      std::lock_guard<std::mutex> lock(stateMutex);
      jobs = &server.Jobs();
    }
    // The region list the client reads from the product's download host, so
    // a client pointed here (QZ_EXTERNAL_HOST) finds it without the internet.
    const std::filesystem::path regions = std::filesystem::path(options.dataDir) / "QuzaraRegions.xml";
    if (std::filesystem::exists(regions, missing)) {
      std::ifstream in(regions, std::ios::binary);
      // The file is read once and the handler keeps its own copy, so edits to it show only after a
      // restart. The extra parentheses keep this from being parsed as a function declaration.
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      server.AddGet(qzserver::PublishedFileHost::kRegionListPath,
                    [text](const qzserver::Request&, qzserver::Response& response) { response.SetText(text); });
    }
    // Set before Start, so even the first request meets them.
    for (const qzserver::ScheduledFault& fault : faults) server.SetFault(fault.path, fault.fault);
    server.Start();
    // Only after Start is the real port known when --port was 0, and a script that sees the file
    // can connect at once.
    if (!portFile.empty() && !WritePortFile(portFile, server.Port())) {
      std::fprintf(stderr, "qz-standin-server: cannot write %s\n", portFile.c_str());
      return 1;
    }
    std::fprintf(stderr, "qz-standin-server: listening on %s (data %s)\n", server.BaseURL().c_str(),
                 options.dataDir.c_str());
    int received = 0;
    // A stop signal that arrived during startup stays pending while blocked, so it is picked up
    // here at once.
    sigwait(&signals, &received);
    std::fprintf(stderr, "qz-standin-server: %s, stopping\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    // Waits for the serving threads, so no hook is still saving jobs when the server and its store
    // are destroyed.
    server.Stop();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qz-standin-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
