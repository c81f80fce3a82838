// Operations of the utility service that are not built yet. Each is one call
// that logs "not built" once and answers the neutral value; none throws.
//
// GetSessionTimestamp, HasPlacedJobs and NotifyClearFilterPanel are only
// named: what they answer or send is not known yet (the clear-filter-panel
// notice carries the job ID of a document being closed, which this call has
// no way to name).
#include "QZNotBuilt.h"
#include "QZUtils.h"

int64 QZUtils::GetSessionTimestamp() { return qzmodel::NotBuilt("GetSessionTimestamp", 0); }
bool16 QZUtils::HasPlacedJobs(const PMString& jobID) { return qzmodel::NotBuilt("HasPlacedJobs", kFalse); }
void QZUtils::NotifyClearFilterPanel() { qzmodel::NotBuilt("NotifyClearFilterPanel"); }
