#include "QZCurlHandles.h"

#include <mutex>

#include "ModelLog.h"
#include "QZLogRedaction.h"
#include "QZTransportSettings.h"

namespace {

constexpr long kReceiveBufferSize = 0x80000;
constexpr long kUploadBufferSize = 0x100000;

}  // namespace

namespace QZCurl {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

bool SupportsHTTP2() {
  GlobalInit();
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
  const char* name = className ? static_cast<const char*>(className) : "CreateEasyHandle";
  const char* typeName = QZCurlInfoTypeName(type);
  if (*typeName) NativeLogInfo(name, "VerboseLoggingCallback", typeName);
  if (type == CURLINFO_DATA_IN || type == CURLINFO_DATA_OUT || type == CURLINFO_SSL_DATA_IN ||
      type == CURLINFO_SSL_DATA_OUT) {
    return 0;
  }
  NativeLogInfo(name, "VerboseLoggingCallback", "Data = " + QZCurlRedactedData(type, data, size));
  return 0;
}

CURL* CreateEasyHandle(CURLSH* share, bool verbose) {
  QZCurl::GlobalInit();
  CURL* handle = curl_easy_init();
  if (!handle) return nullptr;

  curl_easy_setopt(handle, CURLOPT_HTTP_VERSION,
                   QZCurl::SupportsHTTP2() ? CURL_HTTP_VERSION_2_0 : CURL_HTTP_VERSION_1_1);
  if (share) curl_easy_setopt(handle, CURLOPT_SHARE, share);
  // The cookie engine is switched on for every handle, shared or not, so
  // that POSTs (the login among them) keep the cookies the server sets.
  curl_easy_setopt(handle, CURLOPT_COOKIEFILE, "");

  const bool verboseOn = verbose && GetVerboseLoggingEnabled();
  curl_easy_setopt(handle, CURLOPT_VERBOSE, verboseOn ? 1L : 0L);
  if (verboseOn) {
    // Never libcurl's own stderr output: it would print cookies unmasked.
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &QZCurlNativeDebugCallback);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, nullptr);
  }

  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, QZTransport::GetConnectTimeoutMs());
  if (const long total = QZTransport::GetTransferTimeoutMs(); total > 0) {
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, total);
  }
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferSize);
  curl_easy_setopt(handle, CURLOPT_UPLOAD_BUFFERSIZE, kUploadBufferSize);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string caBundle = QZTransport::GetCABundlePath();
  if (!caBundle.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, caBundle.c_str());
  // Threads of their own (the transfer thread) must never get libcurl's signals.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  return handle;
}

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
