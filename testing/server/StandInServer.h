#pragma once
// A stand-in for the Quzara server on loopback: serves the REST paths the
// client calls, records every request, injects faults per path and keeps
// session cookies. Tests start it in-process; qz-standin-server runs it as a
// program.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobStore.h"
#include "ServerData.h"
#include "ServerEnvelope.h"
#include "ServerTypes.h"
#include "SessionStore.h"

namespace qzserver {

class StandInServer {
 public:
  struct Options {
    int port = 0;                           // 0: an ephemeral port
    std::string dataDir = DefaultDataDir();
    bool requireSession = false;            // REST paths need a live session cookie (NeedsSession)
    size_t threads = 8;                     // connections served at once
    size_t maxBodyBytes = 256u << 20;       // larger request bodies get 413
    size_t maxRecordedRequests = 10000;     // the request log keeps the newest
    int keepAliveSeconds = 2;               // an idle client's connection is kept this long (Stop cuts it)
    bool logRequests = false;               // one line per request on stderr (no query, no body)
    // Replies compressed as the client accepts (httplib's choice, at its
    // slowest setting); off, every reply goes as it is, for a program that
    // asks thousands of times and reads the bytes, where compressing each
    // reply cost more than everything else of a request.
    bool compressReplies = true;
    // Multipart parts keep at most this many bytes of their content (the
    // rest is counted in FormPart::size and dropped), so benchmarks can send
    // hundreds of megabytes without the server copying them around.
    size_t keptPartBytes = static_cast<size_t>(-1);
    // Serve HTTPS with this certificate and key (PEM files, e.g. from
    // WriteSelfSignedCertificate), as the real server does, so that requests
    // the client makes at the server's secure address reach the stand-in and
    // are recorded; both empty: plain HTTP.
    std::string tlsCertificatePath;
    std::string tlsKeyPath;
    // Called after a route answered a request that may change the server's
    // state (any method but GET and HEAD), before the reply is written, on
    // the serving thread: the program keeps its jobs on disk from here.
    std::function<void()> afterWrite;
    // Called with a request's path as its head has arrived, before its body
    // is read, on the serving thread: a test sees its client waiting for the
    // reply with all it holds for the request, and nothing of the server's
    // copies of the body yet.
    std::function<void(const std::string& path)> onRequestHead;
    // The jobs the server lists. kWorld: the world of the data folder's
    // "world.xml" (WorldRoutes.h; an empty world when the folder has none):
    // its lists are the jobs of the store, the same jobs it checks out,
    // checks in and creates under, with the world's profiles, statuses and
    // saved filters. kOwnJobs: the same routes over a store that starts
    // empty, for tests that put in every job they need and count on no other.
    // Tests of the H jobs of testing/fixtures/jobs name the fixtures' world
    // file (FixtureWorldFile) as `worldFile`.
    enum class JobLists { kWorld, kOwnJobs };
    JobLists jobLists = JobLists::kWorld;
    // kWorld: the world of this file in place of the data folder's
    // "world.xml" (for tests whose cases read a world of their own, such as
    // FixtureWorldFile's); empty: the data folder's.
    std::string worldFile;
  };

  static constexpr const char* kLoginPath = "/home/signIn";
  static constexpr const char* kSessionCookie = "QUZARA_SESSION";
  static constexpr const char* kVersionPath = "/home/info/version.txt";
  static constexpr const char* kApiVersionPath = "/home/info/apiVersion.txt";

  // Loads the data folder (throws std::runtime_error when it cannot).
  explicit StandInServer(Options options);
  ~StandInServer();
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; throws
  // std::runtime_error when the port cannot be bound. Start after Stop
  // binds the port of the first Start again, so BaseURL stays valid.
  void Start();
  // Stops accepting, wakes delayed replies and waits for the serving threads.
  void Stop();
  bool IsRunning() const;

  int Port() const;
  std::string BaseURL() const;  // "http://127.0.0.1:PORT" ("https://" when serving TLS)

  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();

  void SetFault(const std::string& path, const Fault& fault);
  void ClearFaults();
  // Answers every request a fault's delay holds now, as if its time had
  // passed: a test that has seen what it waited for lets the reply come.
  void EndDelays();
  // The bytes of inflated and endless replies handed to their connections
  // since the server was made: how far a client read before it stopped.
  uint64_t OverlongBytesSent() const;

  // Exact paths are tried first; adding one again replaces its handler.
  // Regex routes follow, in the order added. Safe to call while running.
  void AddGet(const std::string& path, Handler handler);
  void AddGet(const Regex& pattern, Handler handler);
  void AddPost(const std::string& path, Handler handler);
  void AddPost(const Regex& pattern, Handler handler);
  void AddDelete(const std::string& path, Handler handler);
  void AddDelete(const Regex& pattern, Handler handler);

  // The loaded data. Handlers read it under the data lock (a shared hold
  // for the whole of their run); change it before Start, or through Edit.
  ServerData& Data();
  const ServerData& Data() const;
  // Runs `change` on the data under the data lock, after the handlers that
  // are serving finished and before the next starts: the way to change
  // users, profiles or the world while the server serves, or what a test's
  // own handlers read. Never from a handler (it holds the lock already).
  void Edit(const std::function<void(ServerData&)>& change);
  SessionStore& Sessions();
  // The jobs with state that the job routes change (JobStateRoutes.h).
  JobStore& Jobs();
  const JobStore& Jobs() const;

  static std::string DefaultDataDir();
  // The REST servlets ("/home/rest/...", "/home/user/rest/...", ...); sign-in,
  // the version texts and the other plain resources stay open.
  static bool NeedsSession(const std::string& path);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qzserver
