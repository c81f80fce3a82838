#pragma once
// What the document responder does when the host opens a document: a backup
// of a work file before it is read, and after it is read the verification
// that makes a job's working file fit for work (labels, tenant, the job's
// check-out state, read-only copies, the document filter, a save) or fails
// the open.
#include "IResponder.h"
#include "PMString.h"

namespace QZDocumentVerification {

// What the steps after open hand up.
enum Code : int32 {
  kVerified = 0,      // verified, or nothing to verify
  kOtherTenant = 2,   // the document belongs to another tenant: the open fails
  kWithdrawn = 3,     // the user had the document withdrawn: the open fails
  kRefused = 4,       // the user refused the job's check-out state: the open fails
  kNotVerified = 5,   // the check was skipped (not logged in, another file...): the open goes on
};

// Set while a valid managed document is being prepared after open: link
// signals are not given to the link steps then. Process-wide, main thread.
bool16 IsVerifying();

// `className` names the responder in the log lines.
void ProcessBeforeOpen(const PMString& className, const IDocumentSignalData& data);
void ProcessAfterOpen(const PMString& className, const IDocumentSignalData& data);

}  // namespace QZDocumentVerification
