#pragma once
// Process-wide settings of the model's HTTP transport, read when a request
// handle is made. Defaults suit the field; tests shorten the time-outs and
// point the transport at their own certificate authority.
#include <chrono>
#include <string>

namespace QZTransport {

// PEM bundle of the certificate authorities that server certificates are
// verified against. Empty: $QZ_CA_BUNDLE when set, else libcurl's default.
void SetCABundlePath(const std::string& path);
std::string GetCABundlePath();

// Time allowed for connecting, in milliseconds (default 15 000). The
// environment's QZ_CONNECT_TIMEOUT_SECONDS, when a positive number, wins over
// any value set here.
void SetConnectTimeoutMs(long milliseconds);
long GetConnectTimeoutMs();

// Time allowed for a whole transfer, in milliseconds; 0 (the default) sets
// no limit, so large downloads are never cut short.
void SetTransferTimeoutMs(long milliseconds);
long GetTransferTimeoutMs();

// A transfer slower than `bytesPerSecond` for `seconds` on end (the stall
// window) fails with a time-out: a server that stops sending (or reading)
// cannot block its caller for long. Defaults: 1 byte per second for 30
// seconds; values below 1 take the default. The environment's
// QZ_STALL_SECONDS, when a positive number, wins over the window set here.
void SetLowSpeedLimit(long bytesPerSecond, long seconds);
long GetLowSpeedBytesPerSecond();
long GetLowSpeedSeconds();

// The time the attempts of one transfer may spend stalled together, in
// milliseconds (default 120 000): a time-out is tried again only while one
// more stall still fits in it, as long as the stall window, the connect
// time-out or the last stall (libcurl measures speed over a few seconds, so
// a stall is noticed somewhat after the window), whichever is longest.
void SetStallBudgetMs(long milliseconds);
long GetStallBudgetMs();
// The time one job process's network work may take in all, every request and
// transfer it makes with the waits between their attempts, in milliseconds on
// the host's clock (default 900 000): a check-out or check-in of many files
// that all stall or crawl stops once instead of waiting out each transfer's
// own windows in turn, while a large one on a fair line still fits. Values
// below 1 take the default. See QZProcessBudget.h.
void SetProcessBudgetMs(long milliseconds);
long GetProcessBudgetMs();
// How many looks at its running downloads a download process takes before it
// leaves the main loop a turn (default 20): the windows stay painted and the
// user's cancel is heard while files come in. Values below 1 take the default.
void SetDownloadPollsPerTurn(int polls);
int GetDownloadPollsPerTurn();
// The most bytes a reply held in memory may have (default 384 MiB, room for
// the largest job lists with their margin): a reply that announces more is
// refused at once, one that streams past it is stopped there, and the
// request fails with CURLE_FILESIZE_EXCEEDED and no retry. Values below 1
// take the default.
void SetReplyLimitBytes(long long bytes);
long long GetReplyLimitBytes();
// The most bytes any file download may have (default 64 GiB); one whose
// record gives a size stops soon after it (DownloadByteLimit). Values below 1
// take the default.
void SetMaxDownloadBytes(long long bytes);
long long GetMaxDownloadBytes();
// The most bytes a file download may have when the job's record gives no
// usable size (default 4 GiB, never more than the maximum). Values below 1
// take the default.
void SetUnknownSizeDownloadBytes(long long bytes);
long long GetUnknownSizeDownloadBytes();
// The free space a download leaves on the disk of its folder (default
// 256 MiB): it stops once less than this is left. Values below 1 take the
// default.
void SetFreeSpaceReserveBytes(long long bytes);
long long GetFreeSpaceReserveBytes();
// Whether a record's size says what the file holds: above 0 and below the
// download maximum (a size too large to be true says nothing).
bool IsUsableSize(long long expectedBytes);
// The bytes a download of a file whose record gives `expectedBytes` may take
// before it is stopped: the record's size with a margin for a record a little
// behind its file (a quarter more and a mebibyte), never more than the
// download maximum; the bound for a file of no usable size otherwise.
long long DownloadByteLimit(long long expectedBytes);
// Whether another attempt may follow a time-out, after `stalledMs` spent
// stalled in all, `lastStallMs` of it in the attempt that just ended.
bool MayRetryTimeOut(long long stalledMs, long long lastStallMs);
inline long long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// The TLS versions a connection may use, as libcurl's CURLOPT_SSLVERSION
// value (default: TLS 1.2 or later). A value libcurl refuses fails every
// transfer rather than falling back to libcurl's own default.
void SetTlsVersionOption(long value);
long GetTlsVersionOption();

// Back to the defaults above.
void ResetSettings();

}  // namespace QZTransport
