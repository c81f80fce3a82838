#pragma once
// Checking out InCopy stories placed in layouts, and keeping the check-out
// state of placed stories in step with the server. The utility service
// forwards here with itself; the guards answer 0 (go on with the check-out)
// or 2 (stop: dealt with here, or the user declined).
#include "K2Vector.h"
#include "PMString.h"

class CQZCheckOutBy;
class CQZJobTO;
class IPMUnknown;
class IQZJobsController;
class IQZUtils;

namespace QZStoryCheckouts {

int16 HandleInCopyCheckout(IQZUtils& utils, const K2Vector<PMString>& jobIDs, int16 promptOnly);
int16 VerifyInCopyCheckout(IQZUtils& utils, const K2Vector<PMString>& jobIDs, IQZJobsController* controller);
PMString GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss);
void UpdatePlacedICMLJobs(IQZUtils& utils);
void CheckICMLCheckoutConflict(IQZUtils& utils, const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                               const K2Vector<CQZJobTO>& otherJobs);
void ResetCheckOutBy(IQZUtils& utils, const PMString& jobID, const CQZCheckOutBy& checkOutBy);

}  // namespace QZStoryCheckouts
