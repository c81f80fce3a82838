// The jobs model's new job documents: the document a job was created from
// becomes the job's managed document, and the unmanaged links the user
// chose become child jobs of it.
#include "CQZJobsModel.h"
#include "IDocumentCommands.h"
#include "IQZMDocumentUtils.h"
#include "QZServices.h"

namespace {

bool IsValidRef(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

}  // namespace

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
  const K2Vector<CUnmanagedLinkInfo> chosen = data.GetUnManagedLinks();
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  UIDList linkList = documents && IsValidRef(document) ? documents->GetUnManagedLinks(document, kTrue)
                                                      : UIDList(document.GetDataBase());
  CQZJobTO parent(parentJob);
  K2Vector<PMString> checkOutIDs;
  for (const CUnmanagedLinkInfo& link : chosen) {
    const PMString name = FileUtils::GetBaseFileName(link.GetLinkName());
    const PMString reply = AddJobSimple(name, parent.GetJobID(), link.GetProfileID(), kFalse, kTrue);
    result = reply;
    // A success that names no job leaves nothing to upload, link or check out.
    CQZJobTO newJob;
    if (!qzjobs::JobOfReply(ClassName(), "CreateLinksToJob", reply, newJob)) continue;
    const UIDRef linkRef = FindUnmanagedLinkRef(document, linkList, link.GetLinkName());
    ProcessUnmanagedLink(link, newJob, linkRef, parent, checkOutIDs);
  }
  Checkout(checkOutIDs, -1);
  return result;
}

void CQZJobsModel::ProcessUnmanagedLink(const CUnmanagedLinkInfo& link, const CQZJobTO& newJob, const UIDRef& linkRef,
                                        CQZJobTO& parentJob, K2Vector<PMString>& checkOutIDs) {
  ModelLogInfo(ClassName(), "ProcessUnmanagedLink", PMString());
  if (link.GetCheckOut()) checkOutIDs.push_back(newJob.GetJobID());
  if (!qzjobs::SetSimpleRevisionForJob(newJob, link.GetLinkFile())) {
    ModelLogError(ClassName(), "ProcessUnmanagedLink",
                  PMString("The link's file could not go up as the job's first revision: ") + link.GetLinkFile());
    return;
  }
  // The set-revision process has run on this thread. The link becomes the
  // job's only once the job's file is on the server: a link to a job whose
  // upload failed would place a job without a file where the user placed one.
  InterfacePtr<IQZJobsController> controller(OwnController());
  K2Vector<PMString> ids;
  ids.push_back(newJob.GetJobID());
  const K2Vector<CQZJobTO> fresh = controller ? controller->GetJobDetails(ids) : K2Vector<CQZJobTO>();
  if (fresh.empty() || !fresh[0].HasAssets()) {
    ModelLogError(ClassName(), "ProcessUnmanagedLink",
                  PMString("The job's file is not on the server; its link stays unmanaged: ") + link.GetLinkName());
    return;
  }
  if (!IsValidRef(linkRef)) {
    ModelLogError(ClassName(), "ProcessUnmanagedLink",
                  PMString("The document has no unmanaged link of that name: ") + link.GetLinkName());
    return;
  }
  LinkNewJobToParent(fresh[0], parentJob, linkRef);
}

UIDRef CQZJobsModel::FindUnmanagedLinkRef(const UIDRef& document, UIDList& links, const PMString& linkName) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return kInvalidUIDRef;
  for (int32 i = links.Length(); i-- > 0;) {
    if (documents->GetLinkName(document, links[i]) != linkName) continue;
    const UIDRef found = links.GetRef(i);
    // Each placement is one job's: a second chosen link of the same name
    // must not take (and relabel) the placement the first one got.
    UIDList rest(links.GetDataBase());
    for (int32 j = 0; j < links.Length(); ++j)
      if (j != i) rest.Append(links[j]);
    links = rest;
    return found;
  }
  return kInvalidUIDRef;
}

PMString CQZJobsModel::LinkNewJobToParent(const CQZJobTO& newJob, CQZJobTO& parentJob, const UIDRef& linkRef) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!utils || !documents) return PMString();
  const PMString linkToID = utils->GenerateUUID();
  const bool16 promise = newJob.HasAssets() ? kFalse : kTrue;
  const PMString clientData = utils->BuildLinkInfoString(newJob.GetJobID(), linkToID, newJob.GetTrueFileName(),
                                                         promise, linkRef.GetUID(), kInvalidUID);
  const PMString reply = parentJob.AddLinkToJob(newJob.GetJobID(), clientData);
  // Labels without the server's link would name a link the parent does not
  // have: the placement is labelled only once the server took the link.
  CQZJobTO linked;
  if (!qzjobs::JobOfReply(ClassName(), "LinkNewJobToParent", reply, linked)) return reply;
  parentJob = linked;
  documents->AddScriptTagsForLink(newJob.GetJobID(), linkToID, linkRef, promise, parentJob.GetFileID(linkToID));
  return reply;
}
