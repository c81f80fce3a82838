// The jobs model's check-out, locking and withdrawing.
#include "CQZJobsModel.h"

void CQZJobsModel::BuildJobsByCheckoutState(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& toCheckOut,
                              K2Vector<PMString>& toOpen) {
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = LookUpJob(id, kTrue);
    if (!job) continue;
    (job->CanCheckout() ? toCheckOut : toOpen).push_back(id);
  }
}

int32 CQZJobsModel::Checkout(const K2Vector<PMString>&, int32) { return qzmodel::NotBuiltIn(kClassName, "Checkout", int32(0)); }

int32 CQZJobsModel::Lock(const K2Vector<PMString>&) { return qzmodel::NotBuiltIn(kClassName, "Lock", int32(0)); }

int32 CQZJobsModel::UnLock(const K2Vector<PMString>&) { return qzmodel::NotBuiltIn(kClassName, "UnLock", int32(0)); }

int16 CQZJobsModel::CheckOutJobForScriptCall(const PMString&, int16) {
  return qzmodel::NotBuiltIn(kClassName, "CheckOutJobForScriptCall", int16(0));
}

void CQZJobsModel::CheckForNotCheckedOutJobs(const K2Vector<CQZJobTO>&, int16) {
  qzmodel::NotBuiltIn(kClassName, "CheckForNotCheckedOutJobs");
}

void CQZJobsModel::WithdrawDocument(IDataBase*, UID, const PMString&, int16, int16, int16, int16, int16) {
  qzmodel::NotBuiltIn(kClassName, "WithdrawDocument");
}

UIDRef CQZJobsModel::GetOpenDocRef(const PMString&) { return qzmodel::NotBuiltIn(kClassName, "GetOpenDocRef", kInvalidUIDRef); }
