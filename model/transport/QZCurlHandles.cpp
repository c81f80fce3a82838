/*
 * Creates libcurl handles with the transport's common settings and ties their release to owner
 * objects. Global set-up runs before a handle is made, then the options are applied one by one,
 * and a refused option surfaces as an exception instead of a half-configured handle. A multi
 * membership links an easy handle to a multi handle and must end before either is cleaned up.
 * Verbose output goes through redaction to the native log, and a classifier sorts result codes
 * into passing and lasting failures.
 */
#include "QZCurlHandles.h"

#include <mutex>
#include <new>

#include "ModelLog.h"
#include "QZLogRedaction.h"
#include "QZTransportSettings.h"

namespace {

constexpr long kReceiveBufferSize = 0x80000;
constexpr long kUploadBufferSize = 0x100000;

}  // namespace

namespace QZCurl {

void GlobalInit() {
  // Concurrent first callers wait here until the one initialisation has finished; later calls cost
  // almost nothing.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

bool SupportsHTTP2() {
  GlobalInit();
  // Asks the libcurl loaded at run time, which may have been built with other features than the
  // headers suggest.
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && (info->features & CURL_VERSION_HTTP2) != 0;
}

}  // namespace QZCurl

const char* QZCurlInfoTypeName(curl_infotype type) {
  switch (type) {
    case CURLINFO_TEXT: return "CURLINFO_TEXT";
    case CURLINFO_HEADER_IN: return "CURLINFO_HEADER_IN";
    case CURLINFO_HEADER_OUT: return "CURLINFO_HEADER_OUT";
    case CURLINFO_DATA_IN: return "CURLINFO_DATA_IN";
    case CURLINFO_DATA_OUT: return "CURLINFO_DATA_OUT";
    case CURLINFO_SSL_DATA_IN: return "CURLINFO_SSL_DATA_IN";
    case CURLINFO_SSL_DATA_OUT: return "CURLINFO_SSL_DATA_OUT";
    default: return "";
  }
}

std::string QZCurlRedactedData(curl_infotype type, const char* data, size_t size) {
  // The length must come from size, because libcurl does not end this data with a null byte.
  const std::string_view text(data, size);
  switch (type) {
    case CURLINFO_TEXT: return QZLogRedaction::RedactCurlText(text);
    case CURLINFO_HEADER_IN:
    case CURLINFO_HEADER_OUT: return QZLogRedaction::RedactHeaders(text);
    case CURLINFO_DATA_IN:
    case CURLINFO_DATA_OUT: return QZLogRedaction::RedactBody(text);
    default: return std::string();  // TLS records: binary, never useful in a log
  }
}

int QZCurlNativeDebugCallback(CURL*, curl_infotype type, char* data, size_t size, void* className) {
  // A log line is never worth unwinding through libcurl.
  try {
    const char* name = className ? static_cast<const char*>(className) : "CreateEasyHandle";
    const char* typeName = QZCurlInfoTypeName(type);
    if (*typeName) NativeLogInfo(name, "VerboseLoggingCallback", typeName);
    // For bodies and TLS records the type name is the whole entry; their bytes stay out of the
    // log.
    if (type == CURLINFO_DATA_IN || type == CURLINFO_DATA_OUT || type == CURLINFO_SSL_DATA_IN ||
        type == CURLINFO_SSL_DATA_OUT) {
      return 0;
    }
    NativeLogInfo(name, "VerboseLoggingCallback", "Data = " + QZCurlRedactedData(type, data, size));
  } catch (...) {
  }
  return 0;
}

namespace QZCurl {

void EasyDeleter::operator()(CURL* handle) const noexcept { curl_easy_cleanup(handle); }
void MultiDeleter::operator()(CURLM* handle) const noexcept { curl_multi_cleanup(handle); }
void SlistDeleter::operator()(curl_slist* list) const noexcept { curl_slist_free_all(list); }
void MimeDeleter::operator()(curl_mime* form) const noexcept { curl_mime_free(form); }

MultiHandle CreateMultiHandle() {
  GlobalInit();
  MultiHandle multi(curl_multi_init());
  if (!multi) throw std::runtime_error("curl: cannot create multi handle");
  return multi;
}

void HeaderList::Append(const char* line) {
  curl_slist* grown = curl_slist_append(fList.get(), line);
  // A failed append leaves the existing list intact and still owned, so the lines added earlier
  // survive the exception.
  if (!grown) throw std::bad_alloc();
  // On success libcurl returns the head it was given (or a new one for the
  // first line): ownership stays with one owner either way.
  fList.release();
  // From the second line on, grown is the old head itself; had it not been released first, reset
  // would free the list it is storing.
  fList.reset(grown);
}

MultiMembership::MultiMembership(CURLM* multi, CURL* easy) {
  const CURLMcode code = curl_multi_add_handle(multi, easy);
  // Throwing before the members are set means that a handle which was never added is never
  // removed.
  if (code != CURLM_OK) throw std::runtime_error("curl: cannot add handle: " + std::to_string(code));
  fMulti = multi;
  fEasy = easy;
}

MultiMembership::~MultiMembership() { Reset(); }

MultiMembership::MultiMembership(MultiMembership&& other) noexcept : fMulti(other.fMulti), fEasy(other.fEasy) {
  other.fMulti = nullptr;
  other.fEasy = nullptr;
}

MultiMembership& MultiMembership::operator=(MultiMembership&& other) noexcept {
  if (this != &other) {
    // The membership held so far must end first, or its easy handle would stay in the old multi
    // handle with nobody left to remove it.
    Reset();
    fMulti = other.fMulti;
    fEasy = other.fEasy;
    other.fMulti = nullptr;
    other.fEasy = nullptr;
  }
  return *this;
}

void MultiMembership::Reset() noexcept {
  // Both pointers are null after a move or an earlier reset, so repeated calls and the destructor
  // do nothing more.
  if (fMulti && fEasy) curl_multi_remove_handle(fMulti, fEasy);
  fMulti = nullptr;
  fEasy = nullptr;
}

OptionError::OptionError(int option, CURLcode code)
    : std::runtime_error("curl: option " + std::to_string(option) + " refused: " + curl_easy_strerror(code)),
      fOption(option),
      fCode(code) {}

namespace {

static_assert(CURL_SSLVERSION_TLSv1_2 == 6, "QZTransportSettings' default TLS option");

// Ends the transfer once the caller's abort flag is set.
int AbortCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK. Relaxed order
  // is enough because only the flag itself is read, not data published with it.
  return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace

EasyHandle CreateEasyHandle(const EasyOptions& options) {
  GlobalInit();
  EasyHandle handle(curl_easy_init());
  // No option is involved yet, hence the 0; callers that catch OptionError still get a libcurl
  // code to report.
  if (!handle) throw OptionError(0, CURLE_FAILED_INIT);
  CURL* easy = handle.get();

  SetOption(easy, CURLOPT_HTTP_VERSION, SupportsHTTP2() ? CURL_HTTP_VERSION_2_0 : CURL_HTTP_VERSION_1_1);
  if (options.share) SetOption(easy, CURLOPT_SHARE, options.share);
  // The cookie engine is switched on for every handle, shared or not, so
  // that POSTs (the login among them) keep the cookies the server sets.
  SetOption(easy, CURLOPT_COOKIEFILE, "");

  SetOption(easy, CURLOPT_VERBOSE, options.verbose ? 1L : 0L);
  if (options.verbose) {
    // Never libcurl's own stderr output: it would print cookies unmasked.
    SetOption(easy, CURLOPT_DEBUGFUNCTION, &QZCurlNativeDebugCallback);
    // libcurl keeps this pointer, not a copy of the text, so the name must outlive the handle.
    SetOption(easy, CURLOPT_DEBUGDATA, const_cast<char*>(options.logClassName));
  }

  SetOption(easy, CURLOPT_ACCEPT_ENCODING, "");
  SetOption(easy, CURLOPT_CONNECTTIMEOUT_MS, QZTransport::GetConnectTimeoutMs());
  // With zero or less no overall limit is set, and a long transfer is then bounded only by the
  // connect and low-speed limits.
  if (const long total = QZTransport::GetTransferTimeoutMs(); total > 0) {
    SetOption(easy, CURLOPT_TIMEOUT_MS, total);
  }
  SetOption(easy, CURLOPT_LOW_SPEED_LIMIT, QZTransport::GetLowSpeedBytesPerSecond());
  SetOption(easy, CURLOPT_LOW_SPEED_TIME, QZTransport::GetLowSpeedSeconds());
  SetOption(easy, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  SetOption(easy, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
  SetOption(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  SetOption(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  SetOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  SetOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  SetOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  SetOption(easy, CURLOPT_SSLVERSION, QZTransport::GetTlsVersionOption());
  const std::string caBundle = QZTransport::GetCABundlePath();
  if (!caBundle.empty()) SetOption(easy, CURLOPT_CAINFO, caBundle.c_str());
  // Threads of their own (the transfer thread) must never get libcurl's signals.
  SetOption(easy, CURLOPT_NOSIGNAL, 1L);
  // The flag is borrowed and must outlive the transfer. A caller that later sets its own progress
  // callback, as MultiPartServlet does, replaces this check.
  if (options.abort) {
    SetOption(easy, CURLOPT_NOPROGRESS, 0L);
    SetOption(easy, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
    SetOption(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(options.abort));
  }
  return handle;
}

}  // namespace QZCurl

// Judges the code alone: CURLE_OPERATION_TIMEDOUT gives true, CURLE_ABORTED_BY_CALLBACK and
// CURLE_OK give false. True does not mean that nothing was sent, since a time-out or receive error
// can follow a request the server has already acted on.
bool IsTransientTransportError(int code) {
  switch (code) {
    case CURLE_FAILED_INIT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_HTTP_POST_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      return true;
    default:
      return false;
  }
}
