// The job record's links: its link list and the layouts that place it, and
// how its placements show in open documents.
#include <memory>

#include "CQZJobTO.h"
#include "CJobFileManager.h"
#include "IQZJobsModel.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {
}  // namespace

// Answers link queries from two lists in the record: fLinkListTO, the links this job holds, and
// fJobsLinkedToThis, the jobs that link to it. Short accessors pass straight through to those
// lists, while the later methods compare them with open documents through the document utilities
// service. InterrogateJobLinks brings the link list into step with a document, and saves the
// record and refreshes the affected jobs only when links were dropped.
K2Vector<CQZLinkTO> CQZJobTO::GetJobLinkTOs(const PMString& jobID) const { return MD().fLinkListTO.GetJobLinkTOs(jobID); }
// The list takes the job ID first and the name second, the reverse of this method; both are
// PMString, so the compiler would not notice a mix-up.
void CQZJobTO::AddLinkedJob(const PMString& name, const PMString& jobID) { MD().fJobsLinkedToThis.AddLinkedJob(jobID, name); }
void CQZJobTO::RemoveLinkedJob(const PMString& jobID) { MD().fJobsLinkedToThis.RemoveLinkedJob(jobID); }
int16 CQZJobTO::RemoveJobLink(const PMString& linkToID) { return MD().fLinkListTO.RemoveLink(linkToID) ? 1 : 0; }
void CQZJobTO::RemoveLinksTos() { MD().fLinkListTO.RemoveLinks(); }
PMString CQZJobTO::GetLinkID(const PMString& jobID, UID item) const { return MD().fLinkListTO.GetLinkID(jobID, item); }
int32 CQZJobTO::GetLinksCount() const { return MD().fLinkListTO.GetLinksCount(); }
int32 CQZJobTO::GetValidLinksCount() const { return MD().fLinkListTO.GetValidLinksCount(); }
PMString CQZJobTO::GetLinkAssetId(int32 index) const { return MD().fLinkListTO.GetLinkAssetId(index); }
PMString CQZJobTO::GetLinkJobID(int32 index) const { return MD().fLinkListTO.GetLinkJobID(index); }
PMString CQZJobTO::GetLinkTOID(int32 index) const { return MD().fLinkListTO.GetLinkTOID(index); }

void CQZJobTO::UpdateLinkAssetId(int32 index, const PMString& assetID) {
  if (index < 0 || index >= MD().fLinkListTO.GetLinksCount()) return;
  // The edit is made on a local copy, so it reaches the record only when SetLinkTOs stores the
  // whole list again.
  K2Vector<CQZLinkTO> links = MD().fLinkListTO.GetLinkTOs();
  links[index].SetAssetId(assetID);
  MD().fLinkListTO.SetLinkTOs(links);
}

PMString CQZJobTO::GetServerLinkTOID(const PMString& linkToID) const { return MD().fLinkListTO.GetServerLinkTOID(linkToID); }
PMString CQZJobTO::GetFileID(const PMString& linkToID) const { return MD().fLinkListTO.GetFileID(linkToID); }

int16 CQZJobTO::DoesAssetIdMatch(const CQZJobTO& job, const PMString& linkToID) const {
  return MD().fLinkListTO.DoesAssetIdMatch(job, linkToID) ? 1 : 0;
}

std::map<PMString, CQZLinkTO> CQZJobTO::GetTextLinksMap(const K2Vector<CQZJobTO>& jobs) const {
  std::map<PMString, CQZLinkTO> links;
  for (const CQZJobTO& job : jobs) {
    if (!job.IsTextJob() && !job.IsEPSJob()) continue;
    const CQZLinkTO link = GetMatchedLinkTO(job.GetJobID());
    // emplace keeps the first entry for a key: if two jobs' links carry the same ID, the earlier
    // job's link stays.
    links.emplace(link.GetLinkToID(), link);
  }
  return links;
}

// Gives one entry per link, in list order, so a job linked twice is listed twice.
K2Vector<PMString> CQZJobTO::GetPlacedJobsList() const {
  K2Vector<PMString> jobIDs;
  for (const CQZLinkTO& link : MD().fLinkListTO.GetLinkTOs()) jobIDs.push_back(link.GetLinkJobID());
  return jobIDs;
}

// An item whose database has no document at its root, or that has no database, falls back to the
// front document. Callers must still check the result for a database, as it may be kInvalidUIDRef.
UIDRef CQZJobTO::GetDocUIDRef(const UIDRef& item) const {
  if (IDataBase* db = item.GetDataBase()) {
    const UIDRef root(db, db->GetRootUID());
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(root);
    if (document) return root;
  }
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  return documentUtils ? documentUtils->GetFrontDocRef() : kInvalidUIDRef;
}

PMString CQZJobTO::GetPlacedLinkIDFromDoc(const UIDRef& item) const {
  const UIDRef document = GetDocUIDRef(item);
  if (!document.GetDataBase()) return PMString();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documentUtils || !utils) return PMString();
  return utils->GetPlacedLinkID(document, documentUtils->GetPlacedLinkID(document, GetJobID()));
}

K2Vector<PMString> CQZJobTO::GetLinkedDocJobs() const {
  K2Vector<PMString> jobIDs;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (documentUtils && documentUtils->GetJobDocRef(GetJobID(), kTrue).GetDataBase()) {
    // When this job is itself open, its own ID is the whole answer and the jobs linking to it are
    // not consulted.
    jobIDs.push_back(GetJobID());
    return jobIDs;
  }
  BuildlinkedDocJobs(jobIDs);
  return jobIDs;
}

// Appends to what the caller passes in, without clearing it or checking for duplicates; open
// documents that carry no job ID are skipped.
void CQZJobTO::BuildlinkedDocJobs(K2Vector<PMString>& jobIDs) const {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return;
  for (const UIDRef& document : MD().fJobsLinkedToThis.GetAllOpenJobRef()) {
    const PMString jobID = documentUtils->GetItemJobID(document);
    if (!jobID.IsEmpty()) jobIDs.push_back(jobID);
  }
}

int16 CQZJobTO::IsWebLink(const UIDRef& document) const {
  if (IsTextJob() || IsEPSJob()) return 0;
  // With no document to look in, the job's kind alone decides: whatever is neither text nor EPS
  // counts as a web link.
  if (!document.GetDataBase()) return 1;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documentUtils || !utils) return 0;
  const UIDList links = documentUtils->GetLinksOfJob(document, GetJobID());
  if (links.Length() == 0) return 0;
  // Only the path of the first link found stands for the job, even if the document places it
  // several times.
  return utils->IsWebLink(documentUtils->GetLinkPath(document, links[0])) ? 1 : 0;
}

int16 CQZJobTO::IsSameWorkFile() const { return MD().fRevisionFiles.IsSameWorkFile(GetLocalFile()) ? 1 : 0; }

int16 CQZJobTO::IsLinkOfDifferentTenant(const UIDRef& link) const {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return 0;
  const PMString tenant =
      documentUtils->GetScriptTagValue(link, PMString(QZLabelKeys::kTenantID, PMString::kDontTranslateDuringCall));
  if (tenant.IsEmpty()) return 0;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // A link without a tenant tag has already passed as our own; a tagged one counts as different
  // unless its tenant is confirmed equal, so also when the utilities are not available.
  return utils && tenant.IsEqual(utils->GetTenantID()) ? 0 : 1;
}

int16 CQZJobTO::HasInAccessiblePlacedJobs() const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return 0;
  for (const PMString& jobID : GetPlacedJobsList())
    if (!utils->IsStatusAccessible(utils->GetStatusTORefID(jobID))) return 1;
  return 0;
}

// The caller owns the returned record. A null result with gone at 1 means the ID is unusable, the
// utilities are missing or the job is deleted; null with gone at 0 means no usable record was
// found.
CQZJobTO* CQZJobTO::GetPlacedJobTO(const PMString& jobID, const K2Vector<CQZJobTO>& linkedJobs, IQZJobsModel* model,
                                   int16* gone) const {
  if (gone) *gone = 0;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (jobID.IsEmpty() || !utils || !utils->IsNumeric(jobID)) {
    if (gone) *gone = 1;
    return nullptr;
  }
  std::unique_ptr<CQZJobTO> placed;
  // The linked jobs are searched before the model, and a match is copied so that the caller's list
  // keeps its own record.
  for (const CQZJobTO& linked : linkedJobs) {
    if (linked.GetJobID().IsEqual(jobID)) {
      placed = std::make_unique<CQZJobTO>(linked);
      break;
    }
  }
  if (!placed && model) placed.reset(IQZJobsModel::Known(model->FindJob(jobID)));
  if (!placed) return nullptr;
  if (placed->IsJobDeleted()) {
    if (gone) *gone = 1;
    return nullptr;
  }
  return placed->GetJobID().IsEmpty() ? nullptr : placed.release();
}

void CQZJobTO::InterrogateJobLinks(const UIDRef& document, IQZJobsModel* model) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return;
  const std::map<std::string, UIDRef> docLinks = documentUtils->GetDocumentLinks(document);
  // An ID counts as present only if its reference has a database; an entry without one is treated
  // like a missing link.
  const auto hasValid = [&docLinks](const PMString& id) {
    const auto found = docLinks.find(id.GetUTF8String());
    return found != docLinks.end() && found->second.GetDataBase() != nullptr;
  };
  K2Vector<PMString> removedJobIDs;
  for (const CQZLinkTO& link : MD().fLinkListTO.GetLinkTOs()) {
    const PMString id = link.GetLinkToID();
    if (hasValid(id)) continue;
    // The document may still hold the link under its client ID. It is then relabelled with the
    // record's ID and kept. For links A, B and C, where the document knows A, B only by its client
    // ID and C not at all, A stays, B is relabelled and C is removed.
    const PMString alt = link.GetClientLinkToId();
    if (!alt.IsEmpty() && hasValid(alt)) {
      documentUtils->UpdateLinkToID(document, alt, id);
      continue;
    }
    if (RemoveJobLink(id)) removedJobIDs.push_back(link.GetLinkJobID());
  }
  if (removedJobIDs.empty()) return;
  // Leaving here skips only the save and the refresh; the links are already gone from the record
  // in memory.
  if (!CJobFileManager::GetApplicationName().Contains("indesign") || documentUtils->HasReadOnlyTag(document)) return;
  SaveJobDetails(kQZMJobLinkRemovedMsg);
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->FetchJobsAndUpdate(removedJobIDs, 1);
}
