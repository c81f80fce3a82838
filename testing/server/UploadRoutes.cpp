/*
 * Answers multipart uploads with an XML list of each part's name, file name and size, in two ways.
 * InstallUploadRoutes() uses parts already parsed by StandInServer, while BulkUploadServer reads
 * sockets itself and counts part sizes as bytes arrive, without keeping the content. In the
 * latter, one background thread accepts a connection, serves its requests in turn and feeds each
 * body to a MultipartCounter. The parts of the last accepted upload are shared with callers under
 * a mutex, and atomics let the destructor interrupt the thread.
 */
#include "UploadRoutes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "ServerEnvelope.h"
#include "StandInServer.h"

namespace qzserver {

// Both upload paths build their reply here, so a client sees the same format from either. Parts
// keep their order in the body, and no parts gives an empty list.
std::string UploadReplyXml(const std::vector<FormPart>& parts) {
  std::string list = "<uploadedParts>";
  for (const FormPart& part : parts) {
    list += "<part><name>" + XmlEscape(part.name) + "</name><fileName>" + XmlEscape(part.filename) +
            "</fileName><size>" + std::to_string(part.size) + "</size></part>";
  }
  list += "</uploadedParts>";
  Envelope envelope;
  envelope.resultList = list;
  return EnvelopeXml(envelope);
}

void InstallUploadRoutes(StandInServer& server) {
  server.AddPost(kUploadPath, [](const Request& request, Response& response) {
    // Compares just the 19 characters of the media type, ignoring case, because a boundary
    // parameter normally follows it.
    if (strncasecmp(request.contentType.c_str(), "multipart/form-data", 19) != 0) {
      response.SetEnvelope(Envelope{false, "Expected a multipart/form-data request.", "", "", "", 400}, 400);
      return;
    }
    response.body = UploadReplyXml(request.parts);
  });
}

// --- the bulk front end ---

namespace {

constexpr size_t kBufferSize = 1 << 20;
// Bounds both the head of a request and the header block of a single part, so input that never
// sends a blank line cannot grow the buffer without end.
constexpr size_t kMaxHeaderBytes = 64 << 10;

// The value of a header in a block of header lines ("" when absent).
std::string HeaderValue(const std::string& headers, const char* name) {
  const size_t length = std::strlen(name);
  for (size_t at = 0; at < headers.size();) {
    size_t end = headers.find("\r\n", at);
    if (end == std::string::npos) end = headers.size();
    // The length test keeps the colon lookup inside the current line. Requiring the colon directly
    // after the name stops "Content-Type" from matching a longer header name; the first match
    // wins.
    if (end - at > length && headers[at + length] == ':' && strncasecmp(headers.c_str() + at, name, length) == 0) {
      size_t value = at + length + 1;
      while (value < end && (headers[value] == ' ' || headers[value] == '\t')) ++value;
      return headers.substr(value, end - value);
    }
    at = end + 2;
  }
  return std::string();
}

// A parameter of a header value: name="value" or name=value.
std::string Parameter(const std::string& value, const std::string& name) {
  for (size_t at = 0; (at = value.find(name + "=", at)) != std::string::npos; at += name.size()) {
    // Skips a hit inside a longer name: searching for "name" in `form-data; filename="a";
    // name="f"` first finds the end of "filename", preceded by "e", and moves on to the real one.
    if (at > 0 && value[at - 1] != ';' && value[at - 1] != ' ') continue;
    size_t start = at + name.size() + 1;
    if (start < value.size() && value[start] == '"') {
      const size_t end = value.find('"', start + 1);
      // A quoted value may contain semicolons. If the closing quote is missing, the rest of the
      // text is taken.
      return value.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    }
    const size_t end = value.find(';', start);
    return value.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return std::string();
}

bool SendAll(int socket, const std::string& bytes) {
  for (size_t sent = 0; sent < bytes.size();) {
    // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection
    // closed by the peer into an error return instead of a SIGPIPE that could end the process.
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The exact Content-Length tells the client where the reply ends, which lets the connection stay
// open for another request.
std::string HttpReply(int status, const char* reason, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason +
         "\r\nContent-Type: application/xml; charset=UTF-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Counts the parts of a multipart body fed to it in pieces of any size.
class MultipartCounter {
 public:
  explicit MultipartCounter(const std::string& boundary) : delimiter_("\r\n--" + boundary) {
    // The first boundary has no line end before it: supply one.
    pending_ = "\r\n";
  }

  // Feeds bytes; false when the body is malformed.
  bool Feed(const char* data, size_t length) {
    // Unprocessed bytes from earlier calls come first, so a delimiter or header block split
    // between pieces is seen whole. The loop runs until a state needs more input; `at` marks what
    // has been consumed and is erased once at the end.
    pending_.append(data, length);
    size_t at = 0;
    bool progress = true;
    while (progress && state_ != State::kDone) {
      progress = false;
      const char* base = pending_.data() + at;
      const size_t available = pending_.size() - at;
      switch (state_) {
        // Both states look for the next delimiter, but only bytes found in kContent count towards
        // a part. The line end before a boundary belongs to the delimiter, so it is not included
        // in the size.
        case State::kPreamble:
        case State::kContent: {
          const void* found = memmem(base, available, delimiter_.data(), delimiter_.size());
          if (found) {
            const size_t before = static_cast<size_t>(static_cast<const char*>(found) - base);
            if (state_ == State::kContent) parts_.back().size += before;
            at += before + delimiter_.size();
            state_ = State::kAfterDelimiter;
            progress = true;
          } else if (available >= delimiter_.size()) {
            // Keep what could be the start of a delimiter split across pieces.
            const size_t consumed = available - (delimiter_.size() - 1);
            if (state_ == State::kContent) parts_.back().size += consumed;
            at += consumed;
          }
          break;
        }
        case State::kAfterDelimiter:
          // Two bytes decide what follows a delimiter: "--" closes the body, a line end starts
          // another part, and anything else is malformed. With fewer than two, wait for the next
          // piece.
          if (available < 2) break;
          if (base[0] == '-' && base[1] == '-') {
            state_ = State::kDone;
          } else if (base[0] == '\r' && base[1] == '\n') {
            at += 2;
            state_ = State::kHeaders;
            progress = true;
          } else {
            return false;
          }
          break;
        case State::kHeaders: {
          const void* end = memmem(base, available, "\r\n\r\n", 4);
          if (!end) {
            // An incomplete header block is normal while pieces arrive, and becomes an error only
            // above the limit.
            if (available > kMaxHeaderBytes) return false;
            break;
          }
          const size_t length = static_cast<size_t>(static_cast<const char*>(end) - base);
          const std::string headers(base, length);
          const std::string disposition = HeaderValue(headers, "Content-Disposition");
          // The size starts at 0 and grows through parts_.back() as content arrives; the content
          // field stays empty.
          parts_.push_back(FormPart{Parameter(disposition, "name"), Parameter(disposition, "filename"),
                                    HeaderValue(headers, "Content-Type"), std::string(), 0});
          at += length + 4;
          state_ = State::kContent;
          progress = true;
          break;
        }
        case State::kDone:
          break;
      }
    }
    pending_.erase(0, at);
    return true;
  }

  // Feed() also returns true for a body that merely stops early, so callers need this check to
  // know that the closing delimiter was seen.
  bool IsComplete() const { return state_ == State::kDone; }
  const std::vector<FormPart>& Parts() const { return parts_; }

 private:
  // A body moves from kPreamble to kAfterDelimiter, then cycles through kHeaders, kContent and
  // kAfterDelimiter once per part until kDone.
  enum class State { kPreamble, kAfterDelimiter, kHeaders, kContent, kDone };
  std::string delimiter_;
  std::string pending_;
  State state_ = State::kPreamble;
  std::vector<FormPart> parts_;
};

}  // namespace

// Owns the listening socket and the one thread that serves it. Connections are handled one after
// another, so a second client waits in the listen queue until the first connection ends.
class BulkUploadServer::Impl {
 public:
  Impl() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is left at 0, so the system picks a free one. getsockname() then writes the chosen
    // address back into `address`, using `length` as both input and output.
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      // The destructor does not run when a constructor throws, so the socket has to be closed
      // here.
      if (listener_ >= 0) ::close(listener_);
      throw std::runtime_error("bulk upload server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    // Started last, because the thread uses the listener at once.
    thread_ = std::thread([this] { Accept(); });
  }

  ~Impl() {
    // The flag is set before the shutdowns, so a thread woken from accept4() or recv() finds it
    // and leaves its loops. Joining before the wake-up calls could block for ever.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    const int connection = connection_.exchange(-1);
    if (connection >= 0) ::shutdown(connection, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  int port_ = 0;
  mutable std::mutex partsMutex_;
  std::vector<FormPart> lastParts_;

 private:
  void Accept() {
    std::string buffer(kBufferSize, '\0');
    while (!stopping_) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) return;
      // A connection silent for five seconds makes recv() fail and Serve() return false, which
      // frees the thread for the next client.
      timeval timeout{5, 0};
      ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      // Published before the loop below tests stopping_, while the destructor sets stopping_
      // before it reads connection_. So either the destructor sees this socket and shuts it down,
      // or the loop sees the flag.
      connection_ = connection;
      std::string carry;
      while (!stopping_ && Serve(connection, &buffer[0], &carry)) {
      }
      connection_ = -1;
      ::close(connection);
    }
  }

  // One request on the connection; false when the connection is to end.
  // `carry` holds bytes read past the previous request.
  bool Serve(int connection, char* buffer, std::string* carry) {
    // Starts with bytes already read past the previous request. If they hold a complete head, the
    // loop below does not call recv(), which could otherwise wait for data that has already
    // arrived.
    std::string head = std::move(*carry);
    carry->clear();
    size_t headEnd;
    while ((headEnd = head.find("\r\n\r\n")) == std::string::npos) {
      if (head.size() > kMaxHeaderBytes) return false;
      const ssize_t n = ::recv(connection, buffer, 64 << 10, 0);
      if (n <= 0) return false;
      head.append(buffer, static_cast<size_t>(n));
    }
    std::string body = head.substr(headEnd + 4);
    // Keeps the line end of the last line, so the request line has one to be found even when no
    // headers follow. The body bytes must be copied out before this cut.
    head.resize(headEnd + 2);
    const size_t lineEnd = head.find("\r\n");
    const std::string requestLine = head.substr(0, lineEnd);
    const std::string headers = head.substr(lineEnd + 2);
    const size_t space = requestLine.find(' ');
    const std::string method = requestLine.substr(0, space);
    // For "POST /a?b=1 HTTP/1.1" the spaces are at 4 and 11, giving the six characters "/a?b=1";
    // dropping the query leaves "/a".
    std::string target = requestLine.substr(space + 1, requestLine.find(' ', space + 1) - space - 1);
    target = target.substr(0, target.find('?'));
    const std::string lengthText = HeaderValue(headers, "Content-Length");
    const bool closeAfter = strcasecmp(HeaderValue(headers, "Connection").c_str(), "close") == 0;

    if (lengthText.empty()) {
      SendAll(connection, HttpReply(411, "Length Required", ErrorEnvelopeXml(411, "A Content-Length is required.")));
      // Without a length the end of the body is unknown, so the start of another request could not
      // be found and the connection ends.
      return false;
    }
    const size_t contentLength = std::stoull(lengthText);
    const std::string boundary = Parameter(HeaderValue(headers, "Content-Type"), "boundary");
    const bool accepted = method == "POST" && target == kUploadPath && !boundary.empty();
    if (strcasecmp(HeaderValue(headers, "Expect").c_str(), "100-continue") == 0) {
      // The client is holding its body back until it gets an answer, so a refusal here spares it
      // the upload. Otherwise the interim 100 reply asks it to send.
      if (!accepted) {
        SendAll(connection, HttpReply(404, "Not Found", ErrorEnvelopeXml(404, "Not found: " + target)));
        return false;
      }
      if (!SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n")) return false;
    }

    // Without a boundary the request is already refused; "-" merely gives the counter something to
    // search for while the body is read.
    MultipartCounter counter(boundary.empty() ? std::string("-") : boundary);
    // If 300 bytes came after the head and Content-Length is 200, 200 are counted and the other
    // 100 are carried to the next request.
    size_t received = std::min(body.size(), contentLength);
    bool wellFormed = counter.Feed(body.data(), received);
    if (body.size() > contentLength) *carry = body.substr(contentLength);
    while (received < contentLength) {
      // Never asks for more than the rest of this body, so no bytes of a following request are
      // taken. Reading goes on after a malformed part, so the error reply is sent at a request
      // boundary.
      const ssize_t n = ::recv(connection, buffer, std::min(kBufferSize, contentLength - received), 0);
      if (n <= 0) return false;
      received += static_cast<size_t>(n);
      if (wellFormed) wellFormed = counter.Feed(buffer, static_cast<size_t>(n));
    }

    std::string reply;
    if (!accepted) {
      reply = HttpReply(404, "Not Found", ErrorEnvelopeXml(404, "Not found: " + target));
    } else if (!wellFormed || !counter.IsComplete()) {
      reply = HttpReply(400, "Bad Request", ErrorEnvelopeXml(400, "Malformed multipart body."));
    } else {
      {
        // Stored before the reply is sent, so a client that has received its 200 finds its own
        // upload in LastParts(), unless a later one has replaced it.
        std::lock_guard<std::mutex> lock(partsMutex_);
        lastParts_ = counter.Parts();
      }
      reply = HttpReply(200, "OK", UploadReplyXml(counter.Parts()));
    }
    return SendAll(connection, reply) && !closeAfter;
  }

  int listener_ = -1;
  // The socket being served, or -1 between connections; the destructor uses it to interrupt a
  // blocked recv().
  std::atomic<int> connection_{-1};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

BulkUploadServer::BulkUploadServer() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
BulkUploadServer::~BulkUploadServer() = default;

// port_ is written only in the Impl constructor, before the thread starts, so reading it needs no
// lock.
std::string BulkUploadServer::BaseURL() const { return "http://127.0.0.1:" + std::to_string(impl_->port_); }

// Returns a copy made under the lock, so later uploads do not alter it. The list is empty until an
// upload has been accepted.
std::vector<FormPart> BulkUploadServer::LastParts() const {
  std::lock_guard<std::mutex> lock(impl_->partsMutex_);
  return impl_->lastParts_;
}

}  // namespace qzserver
