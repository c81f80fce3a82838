// Keeping a layout document's links on the right files and carrying the right
// labels: relink targets, relinks, duplicates found while the layout relinks
// its children, links that stop being managed and placed jobs that left.
#include <memory>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDFile.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {

void CQZJobTORelinksLogInfo(const CQZJobTO& job, const char* method, const PMString& text) {
  if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->Log("INFO", typeid(job).name(), method, text);
}

// Whether two link paths name the same file: weblinks and local paths are
// compared as the files they stand for.
bool SameFile(IQZUtils& utils, const PMString& a, const PMString& b) {
  const auto local = [&utils](const PMString& path) {
    if (!utils.IsWebLink(path)) return IDFile(path);
    const PMString resolved = utils.GetLocalPathFromURI(URI(path.GetUTF8String()));
    return IDFile(resolved.IsEmpty() ? path : resolved);
  };
  if (a == b) return true;
  // A weblink and the local file it stands for are different links.
  if (utils.IsWebLink(a) != utils.IsWebLink(b)) return false;
  return local(a) == local(b);
}

}  // namespace

PMString CQZJobTO::GetRelinkTarget(int16 useLocalFiles) const {
  if (!HasAssets()) return GetPromiseFile();
  return useLocalFiles ? GetLocalFile() : GetWorkFile();
}

PMString CQZJobTO::GetModificationTimeFile() const { return HasAssets() ? GetLocalFile() : GetPromiseFile(); }

void CQZJobTO::ProcessUpdateDocLinks(const UIDRef& document, const K2Vector<CQZJobTO>& linkedJobs,
                                     const std::map<PMString, CQZLinkTO>& textLinks, IQZJobsModel* model,
                                     int16 useLocalFiles) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documentUtils || !utils) return;
  if (documentUtils->HasReadOnlyPrevVersionTag(document) && !utils->IsOpenReadOnlyPrevVersion(GetJobID())) return;
  const std::map<std::string, UIDRef> docLinks = documentUtils->GetDocumentLinks(document);
  for (const auto& entry : docLinks) {
    const PMString linkToID(entry.first);
    const UIDRef& link = entry.second;
    const PMString jobLabel = documentUtils->GetLabel(link, QZLabelKeys::kJobID);
    int16 gone = 0;
    std::unique_ptr<CQZJobTO> placed(GetPlacedJobTO(jobLabel, linkedJobs, model, &gone));
    if (!placed) {
      // Only the server's word that the job is gone releases the link; a
      // lookup that failed leaves it managed for the next walk.
      if (gone) {
        documentUtils->ConvertWebLinkToLocalLink(link, document, PMString());
        documentUtils->ClearQuzaraLinkReferences(link, PMString());
      }
      continue;
    }
    if (M().fJobOpened) {
      placed->RelinkLink(link, useLocalFiles);
      continue;
    }
    if (IsRelinkChildren()) {
      HandleDuplicate(linkToID, link, document);
      continue;
    }
    if (Rare().fDeletedLinks.count(linkToID)) {
      documentUtils->ClearQuzaraLinkReferences(link, PMString());
      continue;
    }
    if (Rare().fModifiedLinks.count(linkToID) || textLinks.count(linkToID) || documentUtils->IsQuzaraLink(link))
      placed->RelinkLink(link, 0);
  }
}

void CQZJobTO::ReLink(const UIDRef& link, const UIDRef& document, CQZJobTO placed, int16 useLocalFiles) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (!utils || !documentUtils || !facade) return;
  utils->Log("INFO", typeid(*this).name(), "ReLink", PMString());
  const PMString target = placed.GetRelinkTarget(useLocalFiles);
  const PMString current = documentUtils->GetLinkPath(document, link.GetUID());
  const int32 state = facade->QueryLinkState(link, kTrue);
  const PMString linkToID = documentUtils->GetLabel(link, QZLabelKeys::kLinkToID);
  if (ILink::NeedsRelink(state) || !SameFile(*utils, target, current)) {
    if (placed.RelinkLink(link, useLocalFiles) != 0) return;
  }
  if (MD().fLinkListTO.DoesAssetIdMatch(placed, linkToID)) return;
  MD().fLinkListTO.UpdateClientData(placed, linkToID);
  M().fDirty = 1;
}

int32 CQZJobTO::RelinkLink(const UIDRef& link, int16 useLocalFiles) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return 1;
  const PMString target = GetRelinkTarget(useLocalFiles);
  const PMString modFile = GetModificationTimeFile();
  const PMString linkToID = documentUtils->GetLabel(link, QZLabelKeys::kLinkToID);
  const UIDRef frame = documentUtils->GetFrameUIDRefFromLinkID(link);
  const UIDRef document = documentUtils->GetDocRefOfItem(link);
  // Only a link that points at the target now is labelled anew (a weblink
  // already at its target answers 0 too): a file link left where it was (-1)
  // keeps its labels, a failed one stays as it was.
  const int32 result = documentUtils->RelinkLink(link, target, modFile);
  if (CanSetResourceModTime(modFile)) documentUtils->UpdateLinkResourceModTime(link, modFile);
  // The host may make a new link object on a relink: the frame names it.
  UIDRef relinked = frame.GetDataBase() ? documentUtils->GetLinkFromItemRef(frame) : kInvalidUIDRef;
  if (!relinked.GetDataBase()) relinked = link;
  if (result == 0) {
    const PMString fileID = utils->GetFileID(documentUtils->GetItemJobID(document), linkToID);
    documentUtils->AddScriptTagsForLink(GetJobID(), linkToID, relinked, HasAssets() ? kFalse : kTrue, fileID);
    utils->ClearUndoStack(relinked);
  }
  return result;
}

void CQZJobTO::HandleDuplicate(const PMString& linkToID, const UIDRef& link, const UIDRef& document) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return;
  InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(-1));
  if (!model) return;
  CQZLinkTO match = FindMatchingLinkTO(MD().fLinkListTO.GetLinkTOs(), linkToID, link, document);
  if (match.GetLinkToID().IsEmpty()) return;
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(match.GetLinkJobID())));
  if (!job) return;
  if (job->GetJobID().IsEmpty() || job->IsJobDeleted()) {
    documentUtils->ConvertWebLinkToLocalLink(link, document, PMString());
    documentUtils->ClearQuzaraLinkReferences(link, PMString());
    return;
  }
  // The layout's own record takes the rebuilt client data: rebuilding the
  // copy alone would lose it.
  if (!MD().fLinkListTO.DoesAssetIdMatch(*job, match.GetLinkToID())) {
    MD().fLinkListTO.UpdateClientData(*job, match.GetLinkToID());
    M().fDirty = 1;
  }
  documentUtils->AddScriptTagsForLink(job->GetJobID(), match.GetLinkToID(), link, job->HasAssets() ? kFalse : kTrue,
                                      match.GetFileID());
  job->RelinkLink(link, 0);
}

CQZLinkTO CQZJobTO::FindMatchingLinkTO(const K2Vector<CQZLinkTO>& links, const PMString& linkToID,
                                       const UIDRef& link, const UIDRef& document) const {
  CQZLinkTO none;
  none.ResetFields();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return none;
  const PMString path = documentUtils->GetLinkPath(document, link.GetUID());
  const PMString pathAssetID = documentUtils->GetAssetIdFromPath(path);
  const PMString originalAssetID =
      documentUtils->GetAssetIdFromPath(documentUtils->GetLabel(link, QZLabelKeys::kOriginalLinkPath));
  const PMString jobLabel = documentUtils->GetLabel(link, QZLabelKeys::kJobID);
  const bool promiseOfPathJob = documentUtils->GetLabel(link, QZLabelKeys::kIsPromise) == PMString("true") &&
                                !jobLabel.IsEmpty() &&
                                jobLabel.IsEqual(CJobFileManager::GetJobIDFromFile(IDFile(path)));
  for (const CQZLinkTO& record : links) {
    const PMString assetID = record.GetAssetId();
    if (record.GetClientLinkToId().IsEqual(linkToID) && !linkToID.IsEmpty()) return record;
    if (!pathAssetID.IsEmpty() && assetID.IsEqual(pathAssetID)) return record;
    if (!originalAssetID.IsEmpty() && assetID.IsEqual(originalAssetID)) return record;
    // A promise names no file of its own: only a record of the promise's
    // own job may take it, or it would be relabelled to another job's file.
    if (promiseOfPathJob && record.GetLinkJobID().IsEqual(jobLabel)) return record;
  }
  return none;
}

void CQZJobTO::UpdateClientData(const CQZJobTO& job, const CQZLinkTO& link) {
  MD().fLinkListTO.UpdateClientData(job, link);
}

void CQZJobTO::UpdateLinkTOs(const K2Vector<PMString>& linkIDs, const CQZLinkListTO& other) {
  MD().fLinkListTO.UpdateLinkTOs(linkIDs, other);
}

void CQZJobTO::UpdateDocLinks() {
  CQZJobTORelinksLogInfo(*this, "UpdateDocLinks", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  const UIDRef document = utils->GetDocumentByPath(GetLocalFile());
  if (document.GetDataBase()) MD().fLinkListTO.UpdateDocLinks(document);
}

void CQZJobTO::CreateDeletedLinkList(const UIDRef& document) {
  if (RareMembers* rare = OwnRare()) rare->fDeletedLinksJobsList.clear();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return;
  const std::map<PMString, PMString> shown = documentUtils->GetPlacedJobLinkMap(document);
  for (const PMString& jobID : GetPlacedJobsList())
    if (!shown.count(jobID)) EditRare().fDeletedLinksJobsList.push_back(jobID);
}
