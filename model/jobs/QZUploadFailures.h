#pragma once
// How the model answers an upload the server refused: the reply goes into
// the server error response data, and a file the server would not take
// (5013) is told to the user by name.
#include "PMString.h"

namespace QZUploadFailures {

// The server's code for a file it does not take (too large, a type the
// tenant refuses).
constexpr int32 kFileRefusedErrorCode = 5013;

// Fills the server error response data from `reply`; when its code is 5013
// tells the user that the file of the job `jobID` could not be uploaded, as
// a background message, and answers true.
bool16 HandleFileUploadFailure(const PMString& reply, const PMString& jobID);

}  // namespace QZUploadFailures
