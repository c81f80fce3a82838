#pragma once
// The remarks of a job revision (notes pinned to a layout's pages) read from
// and saved to the server, and job-log entries reported to it.
#include <string_view>

#include "CQZRemarksTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZRemarksRequests {

// The server's reply; a failed exchange throws QuzaraException (with the
// uniform error reply, code 100, when the server could not be reached).
PMString SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks);
// Empty on any failure; never throws.
CQZRemarkListTO GetRemarks(const PMString& jobID, const PMString& revisionID);
// The remarks of a "remarkList" reply's first "remarkList", read from the
// bytes as received, one remark at a time: the reply never exists as a whole
// document or as a second, wider copy of its text beside the remarks. Empty
// for a reply that does not parse to its end.
CQZRemarkListTO BuildRemarkList(const PMString& xml);
CQZRemarkListTO BuildRemarkList(std::string_view replyBytes);
// The same for a reply whose first "success" is "true"; empty for any other.
CQZRemarkListTO RemarksOfReply(std::string_view replyBytes);
// Whether the server took the entry: false when it refused it or the
// request never reached it. Throws QuzaraException (its facts: the code
// and the words) when the answer was lost after the request reached the
// server: the server offers no reading of its log, so whether it took the
// entry is not known.
bool16 ProcessJobLog(const PMString& userID, const PMString& jobID, const PMString& action,
                     const K2Vector<PMString>& params);

}  // namespace QZRemarksRequests
