#pragma once
// Value types the stand-in server hands to tests and to route handlers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace qzserver {

using NameValue = std::pair<std::string, std::string>;
using NameValueList = std::vector<NameValue>;

// One part of a multipart/form-data request.
struct FormPart {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string content;
  std::size_t size = 0;  // bytes received; more than content holds when the server keeps only a prefix
};

// A request as the server received it. Values of fields whose name holds
// "password" are replaced by "***" in the server's request log.
struct RecordedRequest {
  std::string method;
  std::string path;                // percent-decoded, without the query
  std::string query;               // raw text after "?", as received
  NameValueList queryItems;        // decoded, in the order received
  NameValueList headers;           // names as the client wrote them
  std::string body;                // raw bytes (empty for multipart: see parts)
  std::string contentType;
  NameValueList formItems;         // decoded items of an urlencoded body, in order
  std::vector<FormPart> parts;     // multipart/form-data parts, in order
  std::size_t bodyBytes = 0;       // bytes of the request body received (multipart included)

  // First header with this name (case-insensitive), or "".
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  // First query item with this name, or "".
  std::string QueryValue(const std::string& name) const;
  // First form item with this name, or "".
  std::string FormValue(const std::string& name) const;
};

// What a route handler sees: the request (passwords intact) plus routing
// and session context.
struct Request : RecordedRequest {
  std::vector<std::string> matches;  // regex routes: whole match, then groups
  NameValueList cookies;             // from the Cookie header, in order
  std::string sessionId;             // the session cookie when it names a live session
  std::string sessionUser;           // that session's user name
  std::string sessionTenant;         // the tenant ID that session works in

  std::string Cookie(const std::string& name) const;
  // A form item, else a query item of this name, else "".
  std::string Param(const std::string& name) const;
};

struct Envelope;

struct Response {
  // Fills `buffer` with up to `capacity` bytes of the body from `offset` on
  // and returns how many it wrote; 0 ends the reply early (connection cut).
  using StreamFunction = std::function<size_t(uint64_t offset, char* buffer, size_t capacity)>;

  int status = 200;
  std::string body;
  std::string contentType = "application/xml; charset=UTF-8";
  NameValueList headers;  // extra headers (Set-Cookie may repeat)
  // A streamed body (large files): used instead of `body` when set.
  uint64_t streamLength = 0;
  StreamFunction stream;
  // A streamed file's validator (sent as its ETag). Set, a GET with one byte
  // range is answered 206 with that range alone, unless an If-Range header
  // names another validator (the file changed: the whole file, 200).
  std::string etag;
  // false: If-Range goes unread (a server that knows Range but not If-Range).
  bool readsIfRange = true;
  // true: every ranged GET is answered 416 with `rangeRefusalPage` as its
  // body (a file that shrank, or was replaced by a shorter one, since the
  // client's first bytes).
  bool refusesRanges = false;
  std::string rangeRefusalPage;

  void SetEnvelope(const Envelope& envelope, int httpStatus = 200);
  void SetText(const std::string& text, int httpStatus = 200);
  void SetStream(uint64_t length, StreamFunction function, const std::string& type, int httpStatus = 200);
  // Whether the route answered with a success envelope.
  bool Succeeded() const { return status == 200 && body.find("<success>true</success>") != std::string::npos; }
};

using Handler = std::function<void(const Request&, Response&)>;

// A route pattern matched against the whole decoded path (ECMAScript syntax).
struct Regex {
  std::string pattern;
};

// Fault injected for every request to one path.
struct Fault {
  int status = 0;            // 0: let the route answer; otherwise reply with this status
  std::string body;          // reply body with status (may be empty)
  std::string contentType = "application/xml; charset=UTF-8";
  int delayMs = 0;           // wait before answering (ends early once the client has gone)
  bool closeConnection = false;  // cut the connection without a reply
  long truncateAfter = -1;   // >= 0: announce the whole body, send this many bytes, cut
  long stallAfter = -1;      // >= 0: announce the whole body, send this many bytes, then send
                             // nothing more until the client goes away or the server stops
  int times = -1;            // requests it applies to; -1: until cleared
  int after = 0;             // requests to the path that pass untouched before it applies (0: from
                             // the next one on); with times = 1 it refuses only the (after + 1)-th
  long stallBodyAfter = -1;  // >= 0: read this many bytes of the request body (all of it when
                             // shorter), then read no more and hold the request until the client
                             // goes away or the server stops; the route does not run, nothing is
                             // answered (a server that dies in the middle of an upload)
  long shortenTo = -1;       // >= 0: the route runs; its reply's first this many bytes go out as the
                             // whole reply (a proxy that passed a cut reply on as complete)
  int trickleMs = 0;         // > 0: the route's reply goes out a byte at a time, one every this many
                             // ms (a slow line that never stalls outright)
  bool goAway = false;       // the server goes away as this request comes: it stops listening, this
                             // request and every later one (and any held) are cut without a reply
                             // (with stallAfter, this one's reply begins and is cut there), replies
                             // already on the way finish; Stop and Start bring it back. With acted,
                             // the route runs and commits first (a server that acted, then died)
  int applyLate = -1;        // >= 1 with status: the status answers at once and the route runs, its
                             // own reply dropped, just before the server serves the applyLate-th
                             // request after this one (a frozen server behind a gateway that gave up)
  long long inflateTo = -1;  // >= 0: the route runs; its reply is announced as this many bytes and goes
                             // out followed by filler up to that length (a reply far longer than the
                             // file or the job's record says)
  bool endless = false;      // the route runs; its reply goes out without a length, followed by filler
                             // that never ends until the client goes away or the server stops
  bool unannounced = false;  // the route runs; its reply goes out whole but without a length (chunked),
                             // in pieces of an odd size (a server that streams its list as it writes it)
  bool truncateAtHalf = false;  // as truncateAfter, at half the reply's length (its true length announced)
  std::string etag{};        // non-empty: a file reply names this validator instead of its own (the file
                             // has changed since this reply)
  std::vector<std::pair<std::string, std::string>> rewrites{};  // the route runs; each first text of its
                             // reply becomes the second (a reply that names what it should not)
  std::string location{};    // non-empty with a status: the reply's Location header (a redirect)
  bool acted = false;        // with a status (or goAway): the route runs and commits first, its own reply dropped
                             // for the status (a server that acted, then a gateway or a redirect
                             // answered in its place)
};

}  // namespace qzserver
