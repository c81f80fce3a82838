// The jobs model's cancelling of check-outs.
#include "CQZJobsModel.h"

// Forwards both steps of cancelling a check-out to the qzjobs functions, passing this model along
// with the arguments unchanged.
int32 CQZJobsModel::AbortCheckout(const K2Vector<PMString>& jobIDs, int16 closeLayouts, int16 processResults) {
  return qzjobs::AbortCheckout(*this, jobIDs, closeLayouts, processResults);
}

int32 CQZJobsModel::ProcessAbortCheckout(K2Vector<PMString> jobIDs, int16 processResults) {
  return qzjobs::ProcessAbortCheckout(*this, jobIDs, processResults);
}
