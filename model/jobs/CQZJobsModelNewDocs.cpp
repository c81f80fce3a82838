// The jobs model's new job documents: the document a job was created from
// becomes the job's managed document, and the unmanaged links the user
// chose become child jobs of it.
#include "CQZJobsModel.h"
#include "IDocumentCommands.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"

PMString CQZJobsModel::ProcessDocument(const CQZMCreateOrUpdateJobData& data, const CQZJobTO& job) {
  ModelLogInfo(ClassName(), "ProcessDocument", PMString());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return PMString();
  PMString path = data.GetWorkFile();
  // A file from outside the job's folder is worked on as a copy: the user's
  // own file is never saved over or labelled.
  if (path != job.GetLocalFile()) path = CJobFileManager::CopyFileToTempFolder(IDFile(path));
  if (path.IsEmpty()) return PMString();
  CQZJobTO opener(job);
  UIDRef document = kInvalidUIDRef;
  if (opener.Open(document, path, kFalse, K2::kSuppressUI) != kSuccess || !document.GetDataBase()) return PMString();
  documentUtils->UpdateConvertedDoc(document, path);
  documentUtils->UpdateDocScriptTags(document, job);
  CreateLinksToJob(CQZMCreateOrUpdateJobData(data), CQZJobTO(job), document);
  CJobFileManager::CloseDocument(document, kTrue, K2::kSuppressUI);
  return CJobFileManager::AddFileToJobFolder(job, IDFile(path));
}

PMString CQZJobsModel::CreateLinksToJob(const CQZMCreateOrUpdateJobData& data, const CQZJobTO& parentJob,
                                        const UIDRef& document) {
  ModelLogInfo(ClassName(), "CreateLinksToJob", PMString());
  PMString result;
  // The link jobs are not yet linked to their places in the document: their
  // files go up later, on the set-revision process, so the document's links
  // stay unmanaged here.
  (void)document;
  const K2Vector<CUnmanagedLinkInfo> chosen = data.GetUnManagedLinks();
  K2Vector<PMString> checkOutIDs;
  for (const CUnmanagedLinkInfo& link : chosen) {
    const PMString name = FileUtils::GetBaseFileName(link.GetLinkName());
    const PMString reply = AddJobSimple(name, parentJob.GetJobID(), link.GetProfileID(), kFalse, kTrue);
    result = reply;
    if (!CQZMXmlUtils::IsSuccess(reply)) continue;
    const K2Vector<CQZJobTO> created = BuildJobTOArray(reply);
    // A success that names no job leaves nothing to upload or check out.
    if (created.empty()) continue;
    const CQZJobTO& newJob = created[0];
    ModelLogInfo(ClassName(), "ProcessUnmanagedLink", PMString());
    if (link.GetCheckOut()) checkOutIDs.push_back(newJob.GetJobID());
    if (!qzjobs::SetSimpleRevisionForJob(newJob, link.GetLinkFile()))
      ModelLogError(ClassName(), "ProcessUnmanagedLink",
                    PMString("The link's file could not go up as the job's first revision: ") + link.GetLinkFile());
  }
  Checkout(checkOutIDs, -1);
  return result;
}
