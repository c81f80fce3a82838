#pragma once
// The one way the model holds and configures libcurl: owners for every kind
// of handle (nothing is released by hand, on any path), options set through
// one checked call (a refused option is an error, never a silent default),
// and the factory that makes every easy handle of the model with the same
// security, time-out and redirect rules.
//
// Internal to the transport: public interface headers never include it.
#include <curl/curl.h>

#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace QZCurl {

// libcurl's global initialisation, once per process (safe from any thread).
void GlobalInit();

// Whether this libcurl speaks HTTP/2.
bool SupportsHTTP2();

// --- owners ---

struct EasyDeleter {
  void operator()(CURL* handle) const noexcept;
};
struct MultiDeleter {
  void operator()(CURLM* handle) const noexcept;
};
struct SlistDeleter {
  void operator()(curl_slist* list) const noexcept;
};
struct MimeDeleter {
  void operator()(curl_mime* form) const noexcept;
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using SlistHandle = std::unique_ptr<curl_slist, SlistDeleter>;
using MimeHandle = std::unique_ptr<curl_mime, MimeDeleter>;

// A new multi handle; throws std::runtime_error when libcurl cannot make one.
MultiHandle CreateMultiHandle();

// A header list that grows by Append; throws std::bad_alloc when libcurl
// cannot grow it (a request must not go out with a header missing).
class HeaderList {
 public:
  void Append(const char* line);
  curl_slist* get() const { return fList.get(); }

 private:
  SlistHandle fList;
};

// An easy handle's membership in a multi handle: added on construction,
// removed on destruction, so neither handle is freed while joined. Declare
// it after both owners so that it goes first.
class MultiMembership {
 public:
  MultiMembership() = default;
  // Throws OptionError-like std::runtime_error when libcurl refuses the handle.
  MultiMembership(CURLM* multi, CURL* easy);
  ~MultiMembership();
  MultiMembership(MultiMembership&& other) noexcept;
  MultiMembership& operator=(MultiMembership&& other) noexcept;
  MultiMembership(const MultiMembership&) = delete;
  MultiMembership& operator=(const MultiMembership&) = delete;
  // Removes the handle now (idempotent).
  void Reset() noexcept;

 private:
  CURLM* fMulti = nullptr;
  CURL* fEasy = nullptr;
};

// --- checked options ---

// libcurl refused an option: the transfer must not go out without it.
class OptionError : public std::runtime_error {
 public:
  OptionError(int option, CURLcode code);
  CURLcode code() const { return fCode; }
  int option() const { return fOption; }

 private:
  int fOption;
  CURLcode fCode;
};

// Sets one option; throws OptionError when libcurl refuses it.
template <class Value>
void SetOption(CURL* handle, CURLoption option, Value value) {
  const CURLcode code = curl_easy_setopt(handle, option, value);
  if (code != CURLE_OK) throw OptionError(static_cast<int>(option), code);
}

// The same for a multi handle (the code is reported as CURLE_FAILED_INIT).
template <class Value>
void SetMultiOption(CURLM* handle, CURLMoption option, Value value) {
  if (curl_multi_setopt(handle, option, value) != CURLM_OK) {
    throw OptionError(static_cast<int>(option), CURLE_FAILED_INIT);
  }
}

// --- the factory ---

// Redirects any handle follows at most: a redirect loop ends there, and a
// request body is sent at most kMaxRedirects + 1 times.
constexpr long kMaxRedirects = 5;

struct EasyOptions {
  // Cookies, DNS entries and TLS sessions are shared through it (may be null).
  CURLSH* share = nullptr;
  // libcurl's verbose output, redacted, to the native log (or the caller's
  // own debug callback, installed after creation).
  bool verbose = false;
  // Class name of the native-log lines of the default debug callback.
  const char* logClassName = "CreateEasyHandle";
  // Set from any thread to end the transfer with CURLE_ABORTED_BY_CALLBACK
  // (a caller that installs its own progress callback checks it there).
  const std::atomic<bool>* abort = nullptr;
  // Reads opt in to following redirects (a download, a question): a write
  // is never sent on to where a redirect points.
  bool followRedirects = false;
};

// A new easy handle with the model's fixed options: HTTP/2 when available,
// the cookie engine, the connect time-out, the transfer time-out and the
// low-speed limit of QZTransport, verified server certificates and host
// names (against QZTransport::GetCABundlePath when set), the minimum TLS
// version, at most kMaxRedirects redirects over HTTP(S), and no signals.
// Throws OptionError when libcurl cannot make the handle (CURLE_FAILED_INIT)
// or refuses one of these options.
EasyHandle CreateEasyHandle(const EasyOptions& options);

// --- exceptions in callbacks ---

// What a libcurl callback caught: libcurl is C and must never be unwound
// through. A callback calls Capture in its catch-all and returns the value
// that ends the transfer; the owner calls RethrowIfAny after the perform.
class CallbackGuard {
 public:
  void Capture() noexcept {
    if (!fCaught) fCaught = std::current_exception();
  }
  bool HasCaught() const { return static_cast<bool>(fCaught); }
  void RethrowIfAny() {
    if (!fCaught) return;
    std::exception_ptr caught = fCaught;
    fCaught = nullptr;
    std::rethrow_exception(caught);
  }

 private:
  std::exception_ptr fCaught;
};

}  // namespace QZCurl

// Transfer failures worth another attempt of a request that may be sent again
// (GETs and downloads): the network or the server may come back.
bool IsTransientTransportError(int code);

// How many times a request or a download is sent at the most, retries included.
constexpr int kMaxTransferAttempts = 4;

// The native-log debug callback CreateEasyHandle installs (class name as given
// through CURLOPT_DEBUGDATA as a const char*, or "CreateEasyHandle").
int QZCurlNativeDebugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* className);

// The name of a libcurl information type ("CURLINFO_TEXT", ...), or "".
const char* QZCurlInfoTypeName(curl_infotype type);

// The data of a verbose callback with its secrets masked (headers, cookie
// notes, form and reply bodies).
std::string QZCurlRedactedData(curl_infotype type, const char* data, size_t size);
