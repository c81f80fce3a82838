#pragma once
// Process-wide settings of the model's HTTP transport, read when a request
// handle is made. Defaults suit the field; tests shorten the time-outs and
// point the transport at their own certificate authority.
#include <string>

namespace QZTransport {

// PEM bundle of the certificate authorities that server certificates are
// verified against. Empty: $QZ_CA_BUNDLE when set, else libcurl's default.
void SetCABundlePath(const std::string& path);
std::string GetCABundlePath();

// Time allowed for connecting, in milliseconds (default 300 000).
void SetConnectTimeoutMs(long milliseconds);
long GetConnectTimeoutMs();

// Time allowed for a whole transfer, in milliseconds; 0 (the default) sets
// no limit, so large downloads are never cut short.
void SetTransferTimeoutMs(long milliseconds);
long GetTransferTimeoutMs();

// A transfer slower than `bytesPerSecond` for `seconds` on end fails with a
// time-out: a server that stops sending (or reading) cannot block its caller
// forever. Defaults: 1 byte per second for 300 seconds; values below 1 take
// the default.
void SetLowSpeedLimit(long bytesPerSecond, long seconds);
long GetLowSpeedBytesPerSecond();
long GetLowSpeedSeconds();

// The TLS versions a connection may use, as libcurl's CURLOPT_SSLVERSION
// value (default: TLS 1.2 or later). A value libcurl refuses fails every
// transfer rather than falling back to libcurl's own default.
void SetTlsVersionOption(long value);
long GetTlsVersionOption();

// Back to the defaults above.
void ResetSettings();

}  // namespace QZTransport
