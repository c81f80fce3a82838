#include "QZJobLinks.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace QZJobLinks {

// Only the job's ID goes into the request, so the layout is not looked up
// first: a layout the model lacks would cost a details request of its own,
// and the server answers an unknown ID with a failed reply all the same.
PMString GetLinkedJobs(const PMString& jobID, const PMString& className) {
  ModelLogInfo(className, "GetLinkedJobs", PMString());
  if (jobID.IsEmpty()) return PMString();
  CQZJobTO layout;
  layout.SetJobID(jobID);
  return layout.GetLinkedJobs();
}

K2Vector<CQZJobTO> GetLinkedJobTOs(IQZJobsModel& model, const PMString& jobID, const PMString& className) {
  const PMString reply = GetLinkedJobs(jobID, className);
  if (!CQZMXmlUtils::IsSuccess(reply)) return K2Vector<CQZJobTO>();
  return model.BuildJobTOArray(reply);
}

void DownloadLinkedJobs(IQZJobsModel& model, const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll,
                        const PMString& className) {
  ModelLogInfo(className, "DownloadLinkedJobs", PMString());
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (transfers)
    for (const CQZJobTO& job : jobs)
      if (!job.GetTrueFileName().IsEmpty()) transfers->AddDownload(job);
  InterfacePtr<IQZUtils> utils(UtilsBoss::Query<IQZUtils>(IID_IQZUTILS));
  InterfacePtr<IQZMDocumentUtils> documentUtils(UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS));
  const std::unique_ptr<CQZJobTO> layout(
      documentUtils && !jobs.empty() ? model.FindJob(documentUtils->GetItemJobID(item)) : nullptr);
  if (layout && utils) {
    for (const CQZJobTO& job : jobs) {
      // A web-linked file older than the layout shows well enough as it is,
      // unless the user wants placed files or the display shows them sharp.
      const bool skip = !downloadAll && utils->GetDownloadPlacedAssetPreference() == 0 && job.IsWebLink(item) &&
                        layout->GetTrueFileModifiedDate() > job.GetTrueFileModifiedDate() &&
                        !utils->IsHighQualityDisplay();
      if (skip || !utils->CanAccessReadOnly(job.GetStatusTORefID())) continue;
      CJobFileManager::Download(job, -1, kFalse);
    }
  }
  if (transfers)
    for (const CQZJobTO& job : jobs) transfers->RemoveDownload(job.GetJobID());
}

void InterrogateLinks(IQZJobsModel& model, IDataBase* db, UID document, const PMString& className) {
  ModelLogInfo(className, "InterrogateLinks", PMString());
  InterfacePtr<IQZMDocumentUtils> documentUtils(UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS));
  if (!db || !documentUtils) return;
  const UIDRef doc(db, document);
  const std::unique_ptr<CQZJobTO> layout(model.FindJob(documentUtils->GetItemJobID(doc)));
  if (layout) layout->InterrogateLinks(doc, &model, 0);
}

}  // namespace QZJobLinks
