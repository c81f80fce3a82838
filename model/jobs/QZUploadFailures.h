#pragma once
// How the model answers an upload the server refused: the reply goes into
// the server error response data, and a file the server would not take
// (5013) is told to the user by name.
#include <exception>

#include "K2Vector.h"
#include "PMString.h"
#include "QZServerCodes.h"

namespace QZUploadFailures {

// The server's code for a file it does not take (too large, a type the
// tenant refuses).
constexpr int32 kFileRefusedErrorCode = CodeOf(QZServerCode::kFileRefused);

// Fills the server error response data from `reply`; when its code is 5013
// tells the user that the file of the job `jobID` could not be uploaded, as
// a background message, and answers true.
bool16 HandleFileUploadFailure(const PMString& reply, const PMString& jobID);

// After an upload that brought back no reply at all: tells the user, by name,
// that the file of the job `jobID` could not be uploaded, unless the upload
// was the 5013 refusal HandleFileUploadFailure told already (its empty reply
// is the same). An upload never fails without a word.
void ReportUploadWithoutReply(const PMString& jobID);

// Tells the user, by name, that the job's working file has no bytes.
void ShowZeroFileSizeMessage(const PMString& jobID);

// The error reply of a multi-job check-in that stopped at `failedIndex`: the
// server's message of `error`, then the names of the jobs from the failed
// one on, none of which was checked in, with the server's error code.
PMString BuildCheckinAbortedMessage(int32 failedIndex, const K2Vector<PMString>& jobIDs, const std::exception& error);

}  // namespace QZUploadFailures
