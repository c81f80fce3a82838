/*
 * Finds the job's writable open document and has the job switch that document's links, to local
 * files or back to weblinks.
 */
#include "QZLinkConversion.h"

#include <memory>

#include "CQZJobTO.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "ModelLog.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

bool16 QZLinkConversion::Convert(const char* operation, const PMString& jobID, int16 useLocalFiles) {
  ModelLogInfo("7QZUtils", operation, PMString());
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!jobsModel || !documents) return kFalse;
  const UIDRef document = documents->GetJobDocRef(jobID, kTrue);
  // Decided before the job is looked up, so without an open document even an unknown job counts as
  // done.
  if (!document.GetDataBase() || document.GetUID() == kInvalidUID) return kTrue;
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(jobsModel->FindJob(jobID)));
  if (!job) return kFalse;
  // Relinking to local files changes every managed link; the document's
  // observer must not report those changes as the user's.
  if (useLocalFiles) documents->DetachDatabaseObserver(document);
  // Comes after the detach, since the links start to change here.
  job->InterrogateLinks(document, jobsModel.get(), useLocalFiles);
  return kTrue;
}
