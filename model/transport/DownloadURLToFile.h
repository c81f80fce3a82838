#pragma once
// One blocking HTTP GET of a URL into a local file, outside the transfer
// queue (profile icons and the like), with the downloads' own worker: a body
// cut short is asked for again, its rest by range where the server serves
// ranges for the same file, else whole, within the downloads' attempts.
#include <atomic>

#include "PMString.h"

// Returns libcurl's result code: 0 when the file at `localPath` now holds the
// whole body of a 2xx reply. The handle is the model's (certificate checks,
// connect time-out, low-speed limit, capped redirects), so a server that
// stops sending ends the call within the low-speed limit instead of blocking
// the caller. The body goes to a hidden temporary file beside the target and
// replaces the target only on success, so a failed, refused or aborted
// transfer leaves nothing partial behind and an existing file as it was. A
// final status outside 2xx (an error page, a redirect that was not followed)
// gives CURLE_HTTP_RETURNED_ERROR (22); a target that cannot be written (its
// folder is missing, say) gives CURLE_WRITE_ERROR (23) and no transfer;
// setting `abort` (from any thread) ends the transfer with
// CURLE_ABORTED_BY_CALLBACK (42); a body longer than the transport's reply
// limit (announced, or streaming past it) gives CURLE_FILESIZE_EXCEEDED (63).
int32 DownloadURLToFile(const PMString& url, const PMString& localPath, const std::atomic<bool>* abort = nullptr);
