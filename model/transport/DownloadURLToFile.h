#pragma once
// One blocking HTTP GET of a URL into a local file, outside the transfer
// queue and without the request defaults of the facade (profile icons and
// the like).
#include "PMString.h"

// Returns libcurl's result code: 0 when the file at `localPath` now holds the
// whole reply body. The body goes to a temporary file beside the target and
// replaces the target only on success, so a failed or refused transfer (an
// HTTP error status gives CURLE_HTTP_RETURNED_ERROR, 22) leaves nothing
// partial behind and an existing file as it was. A target that cannot be
// written (its folder is missing, say) gives CURLE_WRITE_ERROR (23) and no
// transfer.
int32 DownloadURLToFile(const PMString& url, const PMString& localPath);
