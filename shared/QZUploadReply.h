#pragma once
// What the callers of an upload read of its reply. The transport answers the
// server's refusal of an uploaded file (5013) in the server's own words and
// tells nobody; the caller of the upload settles it here: the person is told,
// once, by the job's name (the utilities' HandleFileUploadFailure, in the
// jobs area's words), and the callers further up get the empty reply they
// read as "refused, and told".
#include <string>

#include "PMString.h"
#include "QZServerReply.h"

namespace QZUploadReply {

// True when `reply` is the server's refusal of the uploaded file (5013).
bool IsFileRefusal(const std::string& reply);

// An upload's outcome (IQZServerFacade::MultipartReply) in the form its
// callers read: the reply as it came, or, when it is the server's refusal of
// the file of the job `jobID` (empty for a job not made yet), empty once the
// person has been told of it; a failure thrown as its error reply, as
// QZNotSentException when nothing of the form reached the server, so that a
// caller that would read the job back to learn what the server did knows
// there is nothing to learn.
std::string Answer(QZServerReply reply, const PMString& jobID);

// For a caller of the typed upload: when `reply` is the server's refusal of
// the file of the job `jobID`, tells the person of it, once, and answers
// true (the caller tells nothing more of it).
bool TellFileRefusal(const QZServerReply& reply, const PMString& jobID);

}  // namespace QZUploadReply
