#pragma once
// Where every libcurl easy handle of the model is made: the transfer
// workers', the server facade's requests and the multipart servlet's. One
// fixed set of options, so every request shares the same security and
// time-out rules.
#include <curl/curl.h>

#include <string>

namespace QZCurl {

// libcurl's global initialisation, once per process (safe from any thread).
void GlobalInit();

// Whether this libcurl speaks HTTP/2.
bool SupportsHTTP2();

}  // namespace QZCurl

// A new easy handle, or nullptr when libcurl cannot make one (the caller
// then sends nothing). With `share` the handle shares cookies, DNS entries
// and TLS sessions through it. Server certificates and host names are
// verified (against QZTransport::GetCABundlePath when set). libcurl's
// verbose output is switched on only when `verbose` is asked for and the
// process-wide verbose logging is on; it then goes, redacted, to the native
// log unless the caller installs its own debug callback.
CURL* CreateEasyHandle(CURLSH* share, bool verbose);

// Transfer failures worth another attempt of a request that may be sent again
// (GETs and downloads): the network or the server may come back.
bool IsTransientTransportError(int code);

// The native-log debug callback CreateEasyHandle installs (class name as given
// through CURLOPT_DEBUGDATA as a const char*, or "CreateEasyHandle").
int QZCurlNativeDebugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* className);

// The name of a libcurl information type ("CURLINFO_TEXT", ...), or "".
const char* QZCurlInfoTypeName(curl_infotype type);

// The data of a verbose callback with its secrets masked (headers, cookie
// notes, form and reply bodies).
std::string QZCurlRedactedData(curl_infotype type, const char* data, size_t size);
