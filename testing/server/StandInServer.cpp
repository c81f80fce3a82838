// The only file that includes httplib.h: it is heavy, and nothing outside
// the server needs its types.
#include "StandInServer.h"
#include "CheckinRoutes.h"
#include "CheckOutRoutes.h"
#include "HierarchyRoutes.h"
#include "FilterRoutes.h"
#include "ModifiedJobsRoutes.h"
#include "JobRoutes.h"
#include "PreferenceRoutes.h"
#include "JobStateRoutes.h"
#include "LinkRoutes.h"
#include "JobTreeRoutes.h"
#include "JobCreateRoutes.h"
#include "QueryRoutes.h"
#include "LoginRoutes.h"
#include "RecordRoutes.h"
#include "UploadRoutes.h"
#include "TransportRoutes.h"
#include "NoteRoutes.h"
#include "JobLinkRoutes.h"
#include "ProfileRoutes.h"
#include "AssignmentQueryRoutes.h"
#include "PreviewRoutes.h"
#include "RemarkRoutes.h"
#include "WorldRoutes.h"

#include <cstring>
#include <arpa/inet.h>
#include <dirent.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <shared_mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "FormCodec.h"

namespace qzserver {

namespace {

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// httplib adds these to the request's headers itself; they were not sent.
bool IsSyntheticHeader(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// Calls `visit(fd, remotePort)` for each connected socket of this process on
// `localPort` until it answers true; the listening socket has no peer and is
// passed over. httplib does not hand its connection sockets to handlers, so
// they are found among the process's descriptors by their ports.
template <typename Visit>
void ForEachConnection(int localPort, Visit visit) {
  DIR* fds = opendir("/proc/self/fd");
  if (!fds) return;
  while (dirent* entry = readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd == dirfd(fds)) continue;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0) continue;
    if (PortOf(local) != localPort) continue;
    sockaddr_storage peer{};
    length = sizeof peer;
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;
    if (visit(static_cast<int>(fd), PortOf(peer))) break;
  }
  closedir(fds);
}

int FindConnection(int localPort, int remotePort) {
  int found = -1;
  ForEachConnection(localPort, [&](int fd, int peerPort) {
    if (peerPort != remotePort) return false;
    found = fd;
    return true;
  });
  return found;
}

// Shut down, the client sees the connection end without a single byte of
// reply. The descriptor stays open for httplib to close.
bool CutConnection(int localPort, int remotePort) {
  const int fd = FindConnection(localPort, remotePort);
  return fd >= 0 && shutdown(fd, SHUT_RDWR) == 0;
}

// Shuts down every connection the server holds on `localPort` whose (local,
// remote) ports are not in `busy`: a client idling on a kept-alive
// connection holds a worker until the keep-alive time-out, and Stop ends
// those at once instead. The descriptors stay open for httplib to close.
void CutIdleConnections(int localPort, const std::set<std::pair<int, int>>& busy) {
  ForEachConnection(localPort, [&](int fd, int peerPort) {
    if (!busy.count({localPort, peerPort})) shutdown(fd, SHUT_RDWR);
    return false;
  });
}

// Whether the client has closed its end (a time-out, an abort): a delayed or
// stalled reply then lets its worker go instead of holding it for nobody.
bool ClientHasGone(int localPort, int remotePort) {
  const int fd = FindConnection(localPort, remotePort);
  if (fd < 0) return true;
  pollfd watch{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
  if (poll(&watch, 1, 0) <= 0) return false;
  if (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)) return true;
  char byte;
  return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

std::string SessionInfoXml(const UserRecord& user, const std::string& clientType) {
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return "<SessionInfoTO><userName>" + XmlEscape(user.userName) + "</userName><canonicalUserName>" +
         XmlEscape(user.userName) + "</canonicalUserName><displayUserName>" + XmlEscape(user.displayName) +
         "</displayUserName><userID>" + XmlEscape(user.userID) + "</userID><clientType>" +
         XmlEscape(clientType) + "</clientType><serverTime>" + std::to_string(now.count()) +
         "</serverTime></SessionInfoTO>";
}

const char* const kAnyPath = "[\\s\\S]*";


// The one byte range a Range header asks of a reply of `length` bytes
// ("bytes=F-L", "bytes=F-", "bytes=-N"). kWhole for what this server does not
// serve as a range (several ranges, another unit, a malformed header): the
// whole reply answers then, as the header allows.
enum class RangeAnswer { kWhole, kPartial, kUnsatisfiable };
RangeAnswer ParseByteRange(const std::string& header, uint64_t length, uint64_t* first, uint64_t* last) {
  static const std::regex kOneRange(R"(^bytes=(\d{0,19})-(\d{0,19})$)");
  std::smatch match;
  if (!std::regex_match(header, match, kOneRange)) return RangeAnswer::kWhole;
  const std::string from = match[1].str();
  const std::string to = match[2].str();
  if (from.empty() && to.empty()) return RangeAnswer::kWhole;
  if (from.empty()) {  // the last N bytes
    const uint64_t suffix = std::stoull(to);
    if (suffix == 0 || length == 0) return RangeAnswer::kUnsatisfiable;
    *first = length - std::min(suffix, length);
    *last = length - 1;
    return RangeAnswer::kPartial;
  }
  *first = std::stoull(from);
  *last = to.empty() ? *first : std::stoull(to);
  if (*last < *first) return RangeAnswer::kWhole;
  if (*first >= length) return RangeAnswer::kUnsatisfiable;
  if (to.empty()) *last = length - 1;
  *last = std::min(*last, length - 1);
  return RangeAnswer::kPartial;
}

// A streamed file reply (200, with its validator) as its request's Range and
// If-Range ask: the whole file with its validator (200), the range alone (206
// and its Content-Range), or 416.
Response AnswerRange(const Response& whole, const Fault* fault, const httplib::Request& in) {
  Response answer = whole;
  const std::string etag = fault && !fault->etag.empty() ? fault->etag : whole.etag;
  answer.headers.emplace_back("ETag", etag);
  answer.headers.emplace_back("Accept-Ranges", "bytes");
  if (in.method != "GET" || !in.has_header("Range")) return answer;
  // If-Range names the file the client holds part of: another file's bytes
  // must not continue it.
  if (whole.readsIfRange && in.has_header("If-Range") && in.get_header_value("If-Range") != etag) return answer;
  uint64_t first = 0;
  uint64_t last = 0;
  const uint64_t length = whole.streamLength;
  const RangeAnswer kind = whole.refusesRanges ? RangeAnswer::kUnsatisfiable
                                               : ParseByteRange(in.get_header_value("Range"), length, &first, &last);
  switch (kind) {
    case RangeAnswer::kWhole:
      return answer;
    case RangeAnswer::kUnsatisfiable:
      answer.stream = nullptr;
      answer.streamLength = 0;
      answer.status = 416;
      answer.contentType = "text/plain; charset=UTF-8";
      answer.body = whole.refusesRanges ? whole.rangeRefusalPage : std::string();
      answer.headers.emplace_back("Content-Range", "bytes */" + std::to_string(length));
      return answer;
    case RangeAnswer::kPartial:
      break;
  }
  const Response::StreamFunction stream = whole.stream;
  answer.status = 206;
  answer.streamLength = last - first + 1;
  answer.stream = [stream, first](uint64_t offset, char* buffer, size_t capacity) {
    return stream(first + offset, buffer, capacity);
  };
  answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                                   std::to_string(length));
  return answer;
}

}  // namespace

class StandInServer::Impl {
 public:
  explicit Impl(Options opts) : options(std::move(opts)), data(ServerData::Load(options.dataDir)) {
    boundPort = options.port;
  }
  ~Impl() { ReleasePort(); }

  // While stopped, the port stays bound (not listening, so a connection is
  // refused as by a server that is down): another server starting meanwhile
  // (many tests run at once, each with its own) could otherwise be given
  // it, and a client that was to find this one down would be answered by
  // that one. SO_REUSEADDR lets the bind pass the stopped server's
  // connections still closing; it is let go just before the restart binds.
  void HoldPort(int port) {
    ReleasePort();
    if (port <= 0) return;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return;
    }
    heldPort = fd;
  }
  void ReleasePort() {
    if (heldPort >= 0) ::close(heldPort);
    heldPort = -1;
  }
  int heldPort = -1;  // the stopped server's port, bound and not listening

  struct RegexRoute {
    std::string method;
    std::string pattern;
    std::regex regex;
    Handler handler;
  };

  Options options;
  ServerData data;
  SessionStore sessions;
  JobStore jobs;

  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  std::atomic<int> boundPort{0};
  std::atomic<uint64_t> overlongBytesSent{0};
  std::atomic<bool> listenEnded{false};

  mutable std::mutex logMutex;
  std::deque<RecordedRequest> requests;

  std::mutex faultMutex;
  std::map<std::string, Fault> faults;
  // Requests answered by a late fault whose route is still to run: each with
  // the number of requests still to come before it does.
  std::mutex lateMutex;
  std::vector<std::pair<Request, int>> lateRequests;
  void RunDueLateRequests();

  // Handlers hold it shared while they run, Edit exclusively: a test's
  // change of the data is ordered with the handlers that read it.
  std::shared_mutex dataMutex;

  mutable std::shared_mutex routeMutex;
  std::map<std::pair<std::string, std::string>, Handler> exactRoutes;  // (method, path)
  std::vector<RegexRoute> regexRoutes;

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  // Counts EndDelays: a delay that began before it ends then.
  uint64_t delaysEnded = 0;

  // Connections with a request in hand, from routing until the reply is
  // written, as (local port, remote port): Stop lets these finish.
  std::mutex busyMutex;
  std::set<std::pair<int, int>> busy;

  void AddRoute(const std::string& method, const std::string& path, Handler handler) {
    std::unique_lock<std::shared_mutex> lock(routeMutex);
    exactRoutes[{method, path}] = std::move(handler);
  }

  void AddRoute(const std::string& method, const Regex& pattern, Handler handler) {
    RegexRoute route{method, pattern.pattern, std::regex(pattern.pattern), std::move(handler)};
    std::unique_lock<std::shared_mutex> lock(routeMutex);
    regexRoutes.push_back(std::move(route));
  }

  void Start();
  void Stop();
  void Serve(const httplib::Request& in, httplib::Response& out, std::string body, std::vector<FormPart> parts,
             size_t bodyBytes);
  // Takes the fault of the path only when it stalls the request's body:
  // that one acts while the body is read, the others once it has been.
  bool TakeBodyFault(const std::string& path, Fault* fault);
  // Records the request as far as its body came, reads no more of it and
  // holds it unanswered until the client goes away or the server stops.
  void HoldBody(const httplib::Request& in, httplib::Response& out, std::string body, std::vector<FormPart> parts,
                size_t received);
  // Holds a request of a body-stall fault, `received` bytes of its body read.
  void Hold(const httplib::Request& in, httplib::Response& out, size_t received);

 private:
  Request Parse(const httplib::Request& in, std::string body, std::vector<FormPart> parts) const;
  void Record(const Request& request);
  bool TakeFault(const std::string& path, Fault* fault);
  // Waits up to `milliseconds` (forever when negative); ends early when the
  // server stops or the client of this connection has gone. False then.
  // True when the wait ran its time; false when the server stops or the
  // client went away. `endable`: EndDelays ends it too (as ran).
  bool Wait(int milliseconds, int localPort, int remotePort, bool endable = false);
  void Route(Request& request, Response& response);
  void Write(const Response& response, const Fault* fault, const httplib::Request& in, httplib::Response& out);
  static void WriteStream(const Response& response, long truncateAfter, httplib::Response& out);
  // A reply announced longer than it is (or unannounced and without end),
  // the route's bytes first, then filler.
  // `sent` counts the bytes handed to the connection.
  static void WriteOverlong(const Response& response, const Fault& fault, httplib::Response& out,
                            std::atomic<uint64_t>* sent);
  static void WriteUnannounced(const Response& response, httplib::Response& out);
};

Request StandInServer::Impl::Parse(const httplib::Request& in, std::string body, std::vector<FormPart> parts) const {
  Request request;
  request.method = in.method;
  request.path = in.path;
  const size_t question = in.target.find('?');
  if (question != std::string::npos) request.query = in.target.substr(question + 1);
  request.queryItems = ParseFormItems(request.query);
  for (const auto& header : in.headers) {
    if (!IsSyntheticHeader(header.first)) request.headers.emplace_back(header.first, header.second);
  }
  request.contentType = in.get_header_value("Content-Type");
  request.body = std::move(body);
  request.parts = std::move(parts);
  if (StartsWithNoCase(request.contentType, "application/x-www-form-urlencoded")) {
    request.formItems = ParseFormItems(request.body);
  }
  for (const auto& header : request.headers) {
    if (strcasecmp(header.first.c_str(), "Cookie") != 0) continue;
    for (auto& cookie : ParseCookieHeader(header.second)) request.cookies.push_back(std::move(cookie));
  }
  const std::string sessionId = request.Cookie(kSessionCookie);
  if (!sessionId.empty() && sessions.Lookup(sessionId, &request.sessionUser, &request.sessionTenant))
    request.sessionId = sessionId;
  return request;
}

void StandInServer::Impl::Record(const Request& request) {
  RecordedRequest record = request;
  // The log is read by tests and may be printed: keep passwords out of it.
  record.query = RedactFormText(record.query);
  record.queryItems = RedactItems(std::move(record.queryItems));
  if (!record.formItems.empty()) {
    record.body = RedactFormText(record.body);
    record.formItems = RedactItems(std::move(record.formItems));
  }
  for (auto& part : record.parts) {
    if (IsSecretName(part.name)) part.content = "***";
  }
  std::lock_guard<std::mutex> lock(logMutex);
  requests.push_back(std::move(record));
  while (requests.size() > options.maxRecordedRequests) requests.pop_front();
}

bool StandInServer::Impl::TakeFault(const std::string& path, Fault* fault) {
  std::lock_guard<std::mutex> lock(faultMutex);
  auto it = faults.find(path);
  if (it == faults.end()) return false;
  // The requests before the one it is set for go through untouched.
  if (it->second.after > 0) {
    --it->second.after;
    return false;
  }
  *fault = it->second;
  if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
  return true;
}

bool StandInServer::Impl::TakeBodyFault(const std::string& path, Fault* fault) {
  {
    std::lock_guard<std::mutex> lock(faultMutex);
    auto it = faults.find(path);
    if (it == faults.end() || it->second.stallBodyAfter < 0) return false;
    // Counted by TakeFault, which the request reaches when it is let through.
    if (it->second.after > 0) return false;
  }
  return TakeFault(path, fault);
}

void StandInServer::Impl::HoldBody(const httplib::Request& in, httplib::Response& out, std::string body,
                                   std::vector<FormPart> parts, size_t received) {
  Request request = Parse(in, std::move(body), std::move(parts));
  request.bodyBytes = received;
  Record(request);
  Hold(in, out, received);
}

void StandInServer::Impl::Hold(const httplib::Request& in, httplib::Response& out, size_t received) {
  // Said once the body stopped, so that whoever drives the program can kill
  // it with the request half read.
  if (options.logRequests) {
    std::fprintf(stderr, "qz-standin-server: fault on %s %s after %zu body bytes\n", in.method.c_str(),
                 in.path.c_str(), received);
    std::fflush(stderr);
  }
  Wait(-1, in.local_port, in.remote_port);
  out.set_header("Connection", "close");
  CutConnection(in.local_port, in.remote_port);
}

bool StandInServer::Impl::Wait(int milliseconds, int localPort, int remotePort, bool endable) {
  constexpr auto kStep = std::chrono::milliseconds(10);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::unique_lock<std::mutex> lock(stopMutex);
  const uint64_t ended = delaysEnded;
  while (milliseconds < 0 || std::chrono::steady_clock::now() < deadline) {
    auto step = std::chrono::steady_clock::time_point(std::chrono::steady_clock::now() + kStep);
    if (milliseconds >= 0 && step > deadline) step = deadline;
    const bool over = stopSignal.wait_until(lock, step, [&] { return stopping || (endable && delaysEnded != ended); });
    if (over) return !stopping;
    lock.unlock();
    const bool gone = ClientHasGone(localPort, remotePort);
    lock.lock();
    if (gone) return false;
  }
  return !stopping;
}

void StandInServer::Impl::Route(Request& request, Response& response) {
  if (options.requireSession && NeedsSession(request.path) && request.sessionId.empty()) {
    // A session cookie the server no longer knows is an expired session: the
    // client answers 412 by asking the user to log in again.
    if (!request.Cookie(kSessionCookie).empty()) {
      response.SetEnvelope(Envelope{false, "Your session has expired: please log in again.", "", "", "", 412}, 412);
    } else {
      response.SetEnvelope(Envelope{false, "No valid session: please log in.", "", "", "", 403}, 403);
    }
    return;
  }
  const std::string method = request.method == "HEAD" ? "GET" : request.method;
  Handler handler;
  bool otherMethod = false;
  {
    std::shared_lock<std::shared_mutex> lock(routeMutex);
    auto exact = exactRoutes.find({method, request.path});
    if (exact != exactRoutes.end()) {
      handler = exact->second;
    } else {
      for (const auto& route : regexRoutes) {
        std::smatch match;
        if (!std::regex_match(request.path, match, route.regex)) continue;
        if (route.method != method) {
          otherMethod = true;
          continue;
        }
        handler = route.handler;
        for (const auto& group : match) request.matches.push_back(group.str());
        break;
      }
      for (const auto& route : exactRoutes) {
        if (route.first.second == request.path) otherMethod = true;
      }
    }
  }
  if (!handler) {
    if (otherMethod) {
      response.SetEnvelope(Envelope{false, "Method not allowed: " + request.method, "", "", "", 405}, 405);
    } else {
      response.SetEnvelope(Envelope{false, "Not found: " + request.path, "", "", "", 404}, 404);
    }
    return;
  }
  try {
    std::shared_lock<std::shared_mutex> dataLock(dataMutex);
    // A session works in one tenant, as on a server: one opened without
    // naming any (a user of several who is still to choose) works in the
    // user's first until another is set.
    if (!request.sessionId.empty() && request.sessionTenant.empty()) {
      const UserRecord* user = data.FindUser(request.sessionUser);
      request.sessionTenant = TenantsOf(user ? *user : UserRecord{}).front().id;
    }
    // A session sees its tenant's jobs only: another tenant's is unknown to it.
    JobStore::TenantView view(request.sessionUser.empty() ? std::string() : TenantOf(request));
    handler(request, response);
  } catch (const std::exception& e) {
    response = Response();
    response.SetEnvelope(Envelope{false, e.what(), "", "", "", 500}, 500);
  }
}

void StandInServer::Impl::Write(const Response& routed, const Fault* fault, const httplib::Request& in,
                                httplib::Response& out) {
  Response rewritten;
  if (fault && !fault->rewrites.empty()) {
    rewritten = routed;
    for (const auto& [from, to] : fault->rewrites) {
      for (size_t at = rewritten.body.find(from); at != std::string::npos; at = rewritten.body.find(from, at + to.size()))
        rewritten.body.replace(at, from.size(), to);
    }
  }
  // httplib cuts a reply to a Range header on its own, even one answered 200
  // (a whole file's status over part of its bytes). Which bytes go out is
  // decided here alone; the request object is httplib's own, not const.
  const_cast<httplib::Request&>(in).ranges.clear();
  const Response* chosen = fault && !fault->rewrites.empty() ? &rewritten : &routed;
  Response ranged;
  if (chosen->stream && !chosen->etag.empty() && chosen->status == 200) {
    ranged = AnswerRange(*chosen, fault, in);
    chosen = &ranged;
  }
  const Response& response = *chosen;
  long truncateAfter = fault ? fault->truncateAfter : -1;
  if (fault && fault->truncateAtHalf)
    truncateAfter = static_cast<long>((response.stream ? response.streamLength : response.body.size()) / 2);
  out.status = response.status;
  for (const auto& header : response.headers) out.set_header(header.first, header.second);
  if (fault && fault->trickleMs > 0) {
    auto body = std::make_shared<std::string>(response.body);
    const Response::StreamFunction stream = response.stream;
    const size_t length = stream ? static_cast<size_t>(response.streamLength) : body->size();
    const int every = fault->trickleMs;
    const int localPort = in.local_port;
    const int remotePort = in.remote_port;
    out.set_content_provider(length, response.contentType,
                             [this, body, stream, every, localPort, remotePort](size_t offset, size_t,
                                                                                 httplib::DataSink& sink) {
                               if (offset > 0 && !Wait(every, localPort, remotePort)) return false;
                               char byte = 0;
                               if (!stream) byte = (*body)[offset];
                               else if (stream(offset, &byte, 1) != 1) return false;
                               return sink.write(&byte, 1);
                             });
    return;
  }
  if (fault && (fault->inflateTo >= 0 || fault->endless)) {
    WriteOverlong(response, *fault, out, &overlongBytesSent);
    return;
  }
  if (fault && fault->stallAfter >= 0) {
    // Headers and the first bytes go out, then nothing: the client must give
    // up on its own. The worker waits for that (or for Stop), then cuts.
    auto body = std::make_shared<std::string>(response.body);
    if (body->size() <= static_cast<size_t>(fault->stallAfter)) body->resize(fault->stallAfter + 1, ' ');
    const size_t keep = static_cast<size_t>(fault->stallAfter);
    const int localPort = in.local_port;
    const int remotePort = in.remote_port;
    out.set_content_provider(body->size(), response.contentType,
                             [this, body, keep, localPort, remotePort](size_t offset, size_t length,
                                                                       httplib::DataSink& sink) {
                               if (offset < keep) return sink.write(body->data() + offset, std::min(length, keep - offset));
                               Wait(-1, localPort, remotePort);
                               return false;
                             });
    return;
  }
  if (fault && fault->unannounced) {
    WriteUnannounced(response, out);
    return;
  }
  if (response.stream) {
    WriteStream(response, truncateAfter, out);
    return;
  }
  if (truncateAfter >= 0) {
    // Announce the whole body, send the first bytes, then fail the write so
    // httplib closes the connection mid-body.
    auto body = std::make_shared<std::string>(response.body);
    const size_t keep = std::min(static_cast<size_t>(truncateAfter), body->size());
    out.set_content_provider(body->size(), response.contentType,
                             [body, keep](size_t offset, size_t length, httplib::DataSink& sink) {
                               if (offset >= keep) return false;
                               sink.write(body->data() + offset, std::min(length, keep - offset));
                               return true;
                             });
    return;
  }
  if (fault && fault->shortenTo >= 0 && !response.stream) {
    out.set_content(response.body.substr(0, static_cast<size_t>(fault->shortenTo)), response.contentType);
    return;
  }
  if (response.body.empty()) return;
  if (options.compressReplies) {
    out.set_content(response.body, response.contentType);
    return;
  }
  // httplib compresses a body it is handed whole, never one whose provider
  // announced its length.
  auto body = std::make_shared<std::string>(response.body);
  out.set_content_provider(body->size(), response.contentType,
                           [body](size_t offset, size_t length, httplib::DataSink& sink) {
                             return sink.write(body->data() + offset, std::min(length, body->size() - offset));
                           });
}

void StandInServer::Impl::RunDueLateRequests() {
  std::vector<Request> due;
  {
    std::lock_guard<std::mutex> lock(lateMutex);
    for (auto it = lateRequests.begin(); it != lateRequests.end();) {
      if (--it->second > 0) {
        ++it;
        continue;
      }
      due.push_back(std::move(it->first));
      it = lateRequests.erase(it);
    }
  }
  for (Request& request : due) {
    Response dropped;
    Route(request, dropped);
    if (options.afterWrite && request.method != "GET" && request.method != "HEAD") options.afterWrite();
  }
}

void StandInServer::Impl::WriteOverlong(const Response& response, const Fault& fault, httplib::Response& out,
                                        std::atomic<uint64_t>* sent) {
  // The route's own bytes first, then filler: what a client that believes
  // the announced length (or waits for the end) would take for the body.
  auto body = std::make_shared<std::string>(response.body);
  Response::StreamFunction stream = response.stream;
  const uint64_t own = stream ? response.streamLength : body->size();
  auto buffer = std::make_shared<std::vector<char>>(256 * 1024);
  auto fill = [sent, body, stream, own, buffer](uint64_t offset, uint64_t end, httplib::DataSink& sink) {
    const size_t length = static_cast<size_t>(std::min<uint64_t>(buffer->size(), end - offset));
    size_t filled = 0;
    if (offset < own) {
      const size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, own - offset));
      if (stream) {
        filled = stream(offset, buffer->data(), wanted);
        if (filled == 0) return false;
      } else {
        std::memcpy(buffer->data(), body->data() + offset, wanted);
        filled = wanted;
      }
    } else {
      std::memset(buffer->data(), 'x', length);
      filled = length;
    }
    if (!sink.write(buffer->data(), filled)) return false;
    *sent += filled;
    return true;
  };
  if (fault.endless) {
    out.set_chunked_content_provider(response.contentType, [fill](size_t offset, httplib::DataSink& sink) {
      return fill(offset, offset + (1u << 20), sink);
    });
    return;
  }
  const uint64_t announced = static_cast<uint64_t>(fault.inflateTo);
  out.set_content_provider(static_cast<size_t>(announced), response.contentType,
                           [fill, announced](size_t offset, size_t, httplib::DataSink& sink) {
                             return fill(offset, announced, sink);
                           });
}

void StandInServer::Impl::WriteUnannounced(const Response& response, httplib::Response& out) {
  // Pieces of a prime size: the client's reads end at no round offset.
  static constexpr size_t kPiece = 10007;
  auto body = std::make_shared<std::string>(response.body);
  Response::StreamFunction stream = response.stream;
  const uint64_t length = stream ? response.streamLength : body->size();
  auto buffer = std::make_shared<std::vector<char>>(kPiece);
  out.set_chunked_content_provider(response.contentType, [body, stream, length, buffer](size_t offset,
                                                                                        httplib::DataSink& sink) {
    if (offset >= length) {
      sink.done();
      return true;
    }
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(kPiece, length - offset));
    if (stream) {
      if (stream(offset, buffer->data(), wanted) != wanted) return false;
    } else {
      std::memcpy(buffer->data(), body->data() + offset, wanted);
    }
    return sink.write(buffer->data(), wanted);
  });
}

void StandInServer::Impl::WriteStream(const Response& response, long truncateAfter, httplib::Response& out) {
  // The body is produced piece by piece as httplib sends it, never held
  // whole; a truncating fault announces the whole length and stops early.
  const uint64_t length = response.streamLength;
  const uint64_t keep = truncateAfter >= 0 ? std::min<uint64_t>(static_cast<uint64_t>(truncateAfter), length) : length;
  auto buffer = std::make_shared<std::vector<char>>(256 * 1024);
  Response::StreamFunction stream = response.stream;
  out.set_content_provider(static_cast<size_t>(length), response.contentType,
                           [stream, buffer, keep](size_t offset, size_t wanted, httplib::DataSink& sink) {
                             if (offset >= keep) return false;
                             const size_t capacity = static_cast<size_t>(
                                 std::min<uint64_t>({wanted, buffer->size(), keep - offset}));
                             const size_t filled = stream(offset, buffer->data(), capacity);
                             if (filled == 0) return false;
                             return sink.write(buffer->data(), filled);
                           });
}

void StandInServer::Impl::Serve(const httplib::Request& in, httplib::Response& out, std::string body,
                                std::vector<FormPart> parts, size_t bodyBytes) {
  Request request = Parse(in, std::move(body), std::move(parts));
  request.bodyBytes = bodyBytes;
  Record(request);

  Fault fault;
  bool faulted = false;
  {
    std::lock_guard<std::mutex> lock(stopMutex);
    if (!stopping) {
      faulted = TakeFault(request.path, &fault);
      // A server that carried the request out and went away before its
      // reply left: the route commits, then nothing more is answered.
      if (faulted && fault.goAway && fault.acted) {
        Response dropped;
        Route(request, dropped);
        if (options.afterWrite && request.method != "GET" && request.method != "HEAD") options.afterWrite();
      }
      // Gone from this request on: whatever comes later, on a connection kept
      // alive or accepted just before, finds nobody, as it would after Stop.
      if (faulted && fault.goAway) stopping = true;
    }
    if (faulted && fault.goAway) {
      stopSignal.notify_all();
      http->stop();  // refuses new connections; Stop still ends the threads
    }
    // With stallAfter, this one reply begins and is cut where it stalls.
    if (stopping && !(faulted && fault.goAway && fault.stallAfter >= 0)) {
      CutConnection(in.local_port, in.remote_port);
      out.set_header("Connection", "close");
      return;
    }
  }
  RunDueLateRequests();
  if (faulted && fault.stallBodyAfter >= 0) {
    // A request without a body holds at once.
    Hold(in, out, bodyBytes);
    return;
  }
  // Said as the fault begins (the request line is logged only once it was
  // answered), so that whoever drives the program sees a held request.
  if (faulted && options.logRequests) {
    std::fprintf(stderr, "qz-standin-server: fault on %s %s\n", in.method.c_str(), in.path.c_str());
    std::fflush(stderr);
  }
  if (faulted && fault.delayMs > 0 && !Wait(fault.delayMs, in.local_port, in.remote_port, true)) {
    // Nobody is left to read the reply, or the server stops or went away:
    // a server gone answers nothing, not an empty reply.
    CutConnection(in.local_port, in.remote_port);
    out.set_header("Connection", "close");
    return;
  }
  if (faulted && fault.closeConnection && CutConnection(in.local_port, in.remote_port)) {
    out.set_header("Connection", "close");
    return;
  }

  Response response;
  if (faulted && fault.status != 0 && fault.acted) {
    Response dropped;
    Route(request, dropped);
    if (options.afterWrite && request.method != "GET" && request.method != "HEAD") options.afterWrite();
  }
  if (faulted && fault.status != 0) {
    response.status = fault.status;
    if (!fault.location.empty()) response.headers.emplace_back("Location", fault.location);
    response.body = fault.body;
    response.contentType = fault.contentType;
    if (fault.applyLate > 0) {
      std::lock_guard<std::mutex> lock(lateMutex);
      lateRequests.emplace_back(request, fault.applyLate);
    }
  } else {
    Route(request, response);
    // Before the reply goes out, as a server commits before it answers.
    if (options.afterWrite && request.method != "GET" && request.method != "HEAD") options.afterWrite();
  }
  Write(response, faulted ? &fault : nullptr, in, out);
}

void StandInServer::Impl::Start() {
  if (http) throw std::runtime_error("stand-in server already started");
  {
    std::lock_guard<std::mutex> lock(stopMutex);
    stopping = false;
  }
  std::unique_ptr<httplib::Server> server;
  if (options.tlsCertificatePath.empty()) {
    server = std::make_unique<httplib::Server>();
  } else {
    auto secure = std::make_unique<httplib::SSLServer>(options.tlsCertificatePath.c_str(), options.tlsKeyPath.c_str());
    if (!secure->is_valid()) throw std::runtime_error("stand-in server: cannot serve TLS with the certificate given");
    server = std::move(secure);
  }
  const size_t threads = std::max<size_t>(1, options.threads);
  server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server->set_payload_max_length(options.maxBodyBytes);
  server->set_keep_alive_timeout(options.keepAliveSeconds);
  // A reply goes out as it is written, as a production server sends it:
  // held back behind the client's delayed acknowledgement, the last piece of
  // a reply waited some 40 ms now and then, which made a run of small
  // requests (a check-out's, or a tool's) take as long as that lottery said.
  server->set_tcp_nodelay(true);
  server->set_read_timeout(5, 0);
  server->set_write_timeout(5, 0);

  server->Get(kAnyPath, [this](const httplib::Request& in, httplib::Response& out) { Serve(in, out, in.body, {}, in.body.size()); });
  // Bodies are read here, not by httplib, so that urlencoded bodies of any
  // size up to the payload limit arrive whole (httplib refuses those above
  // 8 KiB) and are parsed in their own order.
  const size_t maxBody = options.maxBodyBytes;
  const size_t keptPartBytes = options.keptPartBytes;
  auto withBody = [this, maxBody, keptPartBytes](const httplib::Request& in, httplib::Response& out,
                                  const httplib::ContentReader& reader) {
    std::string body;
    std::vector<FormPart> parts;
    size_t total = 0;
    bool tooLarge = false;
    bool complete = false;
    Fault bodyFault;
    const bool stallBody = TakeBodyFault(in.path, &bodyFault);
    const size_t stallAt = stallBody ? static_cast<size_t>(bodyFault.stallBodyAfter) : 0;
    bool stalled = false;
    // Whether the body stops here: the bytes come in pieces, so it stops at
    // the first piece that reaches the fault's count.
    auto stopsHere = [&] {
      stalled = stallBody && total >= stallAt;
      return stalled;
    };
    if (in.is_multipart_form_data()) {
      complete = reader(
          [&](const httplib::MultipartFormData& header) {
            parts.push_back(FormPart{header.name, header.filename, header.content_type, std::string()});
            return true;
          },
          [&](const char* data, size_t length) {
            total += length;
            if (total > maxBody) {
              tooLarge = true;
              return false;
            }
            if (parts.empty()) return !stopsHere();
            FormPart& part = parts.back();
            part.size += length;
            if (part.content.size() < keptPartBytes) {
              part.content.append(data, std::min(length, keptPartBytes - part.content.size()));
            }
            return !stopsHere();
          });
    } else {
      complete = reader([&](const char* data, size_t length) {
        total += length;
        if (total > maxBody) {
          tooLarge = true;
          return false;
        }
        body.append(data, length);
        return !stopsHere();
      });
    }
    if (stallBody && (stalled || complete)) {
      HoldBody(in, out, std::move(body), std::move(parts), total);
      return;
    }
    // httplib refuses a declared length above the limit before reading;
    // the receivers above catch bodies without a declared length.
    if (tooLarge || in.get_header_value<uint64_t>("Content-Length") > maxBody) {
      out.status = 413;
      return;
    }
    if (!complete) {
      out.status = 400;
      return;
    }
    Serve(in, out, std::move(body), std::move(parts), total);
  };
  server->Post(kAnyPath, withBody);
  server->Put(kAnyPath, withBody);
  server->Delete(kAnyPath, withBody);
  // Reached only when httplib expects no body for the request.
  auto withoutBody = [this](const httplib::Request& in, httplib::Response& out) {
    Serve(in, out, in.body, {}, in.body.size());
  };
  server->Post(kAnyPath, withoutBody);
  server->Put(kAnyPath, withoutBody);
  server->Delete(kAnyPath, withoutBody);

  // httplib calls its logger once the reply is written.
  server->set_pre_routing_handler([this](const httplib::Request& in, httplib::Response&) {
    {
      std::lock_guard<std::mutex> lock(busyMutex);
      busy.insert({in.local_port, in.remote_port});
    }
    if (options.onRequestHead) options.onRequestHead(in.path);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const bool logRequests = options.logRequests;
  server->set_logger([this, logRequests](const httplib::Request& in, const httplib::Response& out) {
    {
      std::lock_guard<std::mutex> lock(busyMutex);
      busy.erase({in.local_port, in.remote_port});
    }
    if (logRequests)
      std::fprintf(stderr, "qz-standin-server: %s %s -> %d\n", in.method.c_str(), in.path.c_str(), out.status);
  });

  const int port = boundPort.load();
  ReleasePort();
  if (port == 0) {
    const int chosen = server->bind_to_any_port("127.0.0.1");
    if (chosen <= 0) throw std::runtime_error("stand-in server: cannot bind 127.0.0.1");
    boundPort = chosen;
  } else if (!server->bind_to_port("127.0.0.1", port)) {
    throw std::runtime_error("stand-in server: cannot bind 127.0.0.1:" + std::to_string(port));
  }

  http = std::move(server);
  listenEnded = false;
  httplib::Server* raw = http.get();
  thread = std::thread([this, raw] {
    // A client that hangs up mid-reply must not kill the process: keep
    // SIGPIPE blocked on this thread and on the workers it starts.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    raw->listen_after_bind();
    listenEnded = true;
  });
  // httplib's stop() is a no-op until its accept loop runs; wait for it so
  // that a Stop right after Start cannot leave the loop running forever.
  while (!raw->is_running() && !listenEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!raw->is_running()) {
    thread.join();
    http.reset();
    throw std::runtime_error("stand-in server: listening failed");
  }
}

void StandInServer::Impl::Stop() {
  if (!http) return;
  {
    std::lock_guard<std::mutex> lock(stopMutex);
    stopping = true;
  }
  stopSignal.notify_all();
  http->stop();
  // httplib's workers end a kept-alive connection only when its client sends
  // or the keep-alive time-out passes; an idle one is cut so that Stop returns
  // at once. Replies being written finish first; the sweep repeats until the
  // workers are done, for a connection that goes idle meanwhile.
  const int port = boundPort.load();
  while (!listenEnded) {
    {
      std::lock_guard<std::mutex> lock(busyMutex);
      CutIdleConnections(port, busy);
    }
    std::unique_lock<std::mutex> lock(stopMutex);
    stopSignal.wait_for(lock, std::chrono::milliseconds(5), [this] { return listenEnded.load(); });
  }
  if (thread.joinable()) thread.join();
  http.reset();
  HoldPort(port);
  std::lock_guard<std::mutex> lock(busyMutex);
  busy.clear();
}

StandInServer::StandInServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {
  Impl* impl = impl_.get();
  AddGet(kVersionPath, [impl](const Request&, Response& response) {
    if (impl->data.versionText.empty()) return response.SetText("not found", 404);
    response.SetText(impl->data.versionText);
  });
  AddGet(kApiVersionPath, [impl](const Request&, Response& response) {
    if (impl->data.apiVersionText.empty()) return response.SetText("not found", 404);
    response.SetText(impl->data.apiVersionText);
  });
  AddPost(kLoginPath, [impl](const Request& request, Response& response) {
    const std::string userName = request.Param("j_username");
    const UserRecord* user = impl->data.FindUser(userName);
    if (userName.empty() || !user || user->password != request.Param("j_password")) {
      response.SetEnvelope(Envelope{false, "Invalid user name or password.", "", "", "", 401});
      return;
    }
    const std::string sessionId = impl->sessions.Create(user->userName);
    response.headers.emplace_back("Set-Cookie", std::string(kSessionCookie) + "=" + sessionId + "; Path=/home; HttpOnly");
    Envelope envelope;
    envelope.resultList = SessionInfoXml(*user, request.Param("clientType"));
    response.SetEnvelope(envelope);
  });
  InstallRecordRoutes(*this);
  InstallUploadRoutes(*this);
  InstallCheckinRoutes(*this);
  InstallJobStateRoutes(*this);
  InstallCheckOutRoutes(*this);
  InstallLinkRoutes(*this);
  InstallJobTreeRoutes(*this);
  InstallJobCreateRoutes(*this);
  InstallTransportRoutes(*this);
  InstallQueryRoutes(*this);
  InstallLoginRoutes(*this);
  InstallNoteRoutes(*this);
  InstallJobLinkRoutes(*this);
  InstallProfileRoutes(*this);
  InstallAssignmentQueryRoutes(*this);
  InstallPreviewRoutes(*this);
  InstallRemarkRoutes(*this);
  InstallPreferenceRoutes(*this);
  InstallHierarchyRoutes(*this);
  InstallFilterRoutes(*this);
  InstallModifiedJobsRoutes(*this);
  // One world: what the server lists is what its job routes work on.
  if (impl->options.jobLists == Options::JobLists::kWorld && impl->options.worldFile.empty())
    InstallDataFolderWorld(*this);
  if (impl->options.jobLists == Options::JobLists::kWorld && !impl->options.worldFile.empty())
    InstallWorldFile(*this, impl->options.worldFile);
  if (impl->options.jobLists == Options::JobLists::kOwnJobs) InstallWorld(*this, "<world/>");
}

StandInServer::~StandInServer() { Stop(); }

void StandInServer::Start() { impl_->Start(); }
void StandInServer::Stop() { impl_->Stop(); }
bool StandInServer::IsRunning() const { return impl_->http && impl_->http->is_running(); }

int StandInServer::Port() const { return impl_->boundPort; }
std::string StandInServer::BaseURL() const {
  return (impl_->options.tlsCertificatePath.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") +
         std::to_string(Port());
}

std::vector<RecordedRequest> StandInServer::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  return std::vector<RecordedRequest>(impl_->requests.begin(), impl_->requests.end());
}

void StandInServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(impl_->logMutex);
  impl_->requests.clear();
}

void StandInServer::SetFault(const std::string& path, const Fault& fault) {
  std::lock_guard<std::mutex> lock(impl_->faultMutex);
  if (fault.times == 0) {
    impl_->faults.erase(path);
  } else {
    impl_->faults[path] = fault;
  }
}

void StandInServer::EndDelays() {
  {
    std::lock_guard<std::mutex> lock(impl_->stopMutex);
    ++impl_->delaysEnded;
  }
  impl_->stopSignal.notify_all();
}

void StandInServer::ClearFaults() {
  std::lock_guard<std::mutex> lock(impl_->faultMutex);
  impl_->faults.clear();
}

uint64_t StandInServer::OverlongBytesSent() const { return impl_->overlongBytesSent.load(); }

void StandInServer::AddGet(const std::string& path, Handler handler) { impl_->AddRoute("GET", path, std::move(handler)); }
void StandInServer::AddGet(const Regex& pattern, Handler handler) { impl_->AddRoute("GET", pattern, std::move(handler)); }
void StandInServer::AddPost(const std::string& path, Handler handler) {
  impl_->AddRoute("POST", path, std::move(handler));
}
void StandInServer::AddPost(const Regex& pattern, Handler handler) {
  impl_->AddRoute("POST", pattern, std::move(handler));
}
void StandInServer::AddDelete(const std::string& path, Handler handler) {
  impl_->AddRoute("DELETE", path, std::move(handler));
}
void StandInServer::AddDelete(const Regex& pattern, Handler handler) {
  impl_->AddRoute("DELETE", pattern, std::move(handler));
}

ServerData& StandInServer::Data() { return impl_->data; }
const ServerData& StandInServer::Data() const { return impl_->data; }
void StandInServer::Edit(const std::function<void(ServerData&)>& change) {
  std::unique_lock<std::shared_mutex> lock(impl_->dataMutex);
  change(impl_->data);
}
SessionStore& StandInServer::Sessions() { return impl_->sessions; }
JobStore& StandInServer::Jobs() { return impl_->jobs; }
const JobStore& StandInServer::Jobs() const { return impl_->jobs; }


bool StandInServer::NeedsSession(const std::string& path) {
  return StartsWith(path, "/home/") && path.find("/rest/") != std::string::npos;
}

}  // namespace qzserver
