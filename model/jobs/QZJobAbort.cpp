#include "QZJobAbort.h"

#include <exception>
#include <memory>

#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"

int32 qzjobs::AbortCheckout(IQZJobsModel& model, const K2Vector<PMString>& jobIDs, int16 onServer,
                            int16 closeDocuments) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return 0;
  utils->Log("INFO", "CQZJobsModel", "AbortCheckout", PMString());
  int32 aborted = 0;
  for (const PMString& jobID : jobIDs) {
    const std::unique_ptr<CQZJobTO> job(model.FindJob(jobID));
    if (!job || !job->CanAbortCheckout()) continue;
    if (onServer) {
      try {
        const PMString reply = job->CancelCheckout();
        if (!CQZMXmlUtils::IsSuccess(reply)) {
          utils->Log("ERROR", "CQZJobsModel", "AbortCheckout", reply);
          continue;
        }
      } catch (const std::exception& e) {
        utils->HandleException(e);
        continue;
      }
    }
    if (closeDocuments) job->Close(0);
    ++aborted;
  }
  return aborted;
}
