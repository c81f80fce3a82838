#pragma once
// The remarks of a job revision (notes pinned to a layout's pages) read from
// and saved to the server, and job-log entries reported to it.
#include "CQZRemarksTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZRemarksRequests {

// The server's reply; a failed exchange throws QuzaraException (with the
// uniform error reply, code 100, when the server could not be reached).
PMString SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks);
// Empty on any failure; never throws.
CQZRemarkListTO GetRemarks(const PMString& jobID, const PMString& revisionID);
CQZRemarkListTO BuildRemarkList(const PMString& xml);
// Whether the server took the entry; never throws.
bool16 ProcessJobLog(const PMString& userID, const PMString& jobID, const PMString& action,
                     const K2Vector<PMString>& params);

}  // namespace QZRemarksRequests
