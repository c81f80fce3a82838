// A layout's walks over its open document's links: placed jobs whose files
// changed are fetched again, links no job of the layout knows are registered
// or released, and links that point at stale files are relinked.
#include <memory>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace {

// Gates the steps that change the layout's record: ProcessLink registers an unknown link, and
// InterrogateDocumentLinks saves the job, only when this holds.
bool IsInDesign() { return CJobFileManager::GetApplicationName().Contains("indesign"); }

}  // namespace

// Takes the linked jobs from the document utilities, not from the model, so unlike
// InterrogateDocumentLinks it does not stop on a null model; KeepLinksInModel then has nothing to
// update.
void CQZJobTO::InterrogateLinks(const UIDRef& document, IQZJobsModel* model, int16 useLocalFiles) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils) return;
  utils->Log("INFO", typeid(*this).name(), "InterrogateLinks", PMString());
  const K2Vector<CQZJobTO> linkedJobs = documentUtils->GetLinkedJobs(GetJobID());
  const std::map<PMString, CQZLinkTO> textLinks = GetTextLinksMap(linkedJobs);
  utils->Broadcast(-1, linkedJobs);
  // Fetching comes before ProcessUpdateDocLinks, so the links are processed after the downloads
  // have been asked for.
  for (const CQZJobTO& linked : linkedJobs)
    if (linked.CanDownloadLinkJob(*this)) CJobFileManager::Download(linked, -1, kTrue);
  ProcessUpdateDocLinks(document, linkedJobs, textLinks, model, useLocalFiles);
  KeepLinksInModel(model);
}

void CQZJobTO::InterrogateDocumentLinks(const UIDRef& document, IQZJobsModel* model, int16 useLocalFiles) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils || !model) return;
  // An earlier version is recognised by the document's tag or by the job's entry in the utilities.
  // Either one ends the walk before anything is downloaded, relinked or saved.
  if (documentUtils->HasReadOnlyPrevVersionTag(document) || utils->IsOpenReadOnlyPrevVersion(GetJobID())) return;
  const K2Vector<CQZJobTO> linkedJobs = model->GetLinkedJobTOs(GetJobID());
  model->DownloadLinkedJobs(linkedJobs, document, useLocalFiles);
  utils->Broadcast(-1, linkedJobs);
  // The list is taken once, before any link is touched, so relinking inside the loop does not
  // change which links are visited.
  const UIDList links = documentUtils->GetDocLinkUIDList(document);
  for (int32 i = 0; i < links.Length(); ++i)
    InterrogateNthLink(links.GetRef(i), linkedJobs, document, model, useLocalFiles);
  // One save after the loop covers every link registered during it, as AddLinkAndScriptTags only
  // sets the dirty flag. A document tagged read-only is not saved, but its links still go to the
  // model below.
  if (M().fDirty && IsInDesign() && !documentUtils->HasReadOnlyTag(document)) SaveJobDetails(-1);
  KeepLinksInModel(model);
}

// The walk may run on a copy of the layout's record: the model's own record
// takes the rewritten links, so nothing later saves the old ones back.
void CQZJobTO::KeepLinksInModel(IQZJobsModel* model) const {
  if (model) model->UpdateJobLinkList(GetJobID(), MD().fLinkListTO.GetLinkTOs());
}

// Handles one link in a fixed order: skip foreign links, find the placed job, let ProcessLink
// settle links missing from the layout's list, then relink or refresh what remains.
void CQZJobTO::InterrogateNthLink(const UIDRef& link, const K2Vector<CQZJobTO>& linkedJobs, const UIDRef& document,
                                  IQZJobsModel* model, int16 useLocalFiles) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!utils || !documentUtils || !link.GetDataBase()) return;
  if (!documentUtils->IsManagedItem(link) || IsLinkOfDifferentTenant(link)) return;
  const PMString pathJobID = documentUtils->GetJobIDFromLinkPath(document, link.GetUID());
  const PMString jobLabel = documentUtils->GetLabel(link, QZLabelKeys::kJobID);
  const PMString linkToID = documentUtils->GetLabel(link, QZLabelKeys::kLinkToID);
  // Only the exact text "true" marks a promise; an empty label counts as an ordinary link.
  const bool isPromise = documentUtils->GetLabel(link, QZLabelKeys::kIsPromise) == PMString("true");
  int16 gone = 0;
  // The job ID from the link's path wins over the label: with "12" in the path and "15" in the
  // label, job "12" is looked up. The gone flag tells a deleted job from one that was merely not
  // found.
  std::unique_ptr<CQZJobTO> placed(
      GetPlacedJobTO(pathJobID.IsEmpty() ? jobLabel : pathJobID, linkedJobs, model, &gone));
  if (ProcessLink(placed.get(), gone, linkToID, link, document)) return;
  // Reached without a job when the link is in the layout's list, because ProcessLink returns 0 for
  // it before looking at the job. Such a link stays as it is, even if its job is gone.
  if (!placed) return;
  if (!isPromise || placed->HasAssets()) {
    ReLink(link, document, *placed, useLocalFiles);
    const PMString fileName = placed->GetTrueFileName();
    if (utils->IsWordFile(fileName))
      utils->MoveLinkToJob(placed->GetJobID(), fileName, document.GetDataBase(), document.GetUID());
    return;
  }
  // A promise whose job still has no file only shows its placeholder anew.
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (facade) facade->UpdateLinks(UIDList(link), kTrue, K2::kSuppressUI);
}

// Returns 1 when the link needs nothing more in this walk and 0 when the caller should go on to
// relink it. A link registered here also returns 1, so it is not relinked in the same pass.
int16 CQZJobTO::ProcessLink(CQZJobTO* placed, int16 gone, const PMString& linkToID, const UIDRef& link,
                            const UIDRef& document) {
  // Index 0 is a valid position in the list, hence the test for zero or above.
  if (MD().fLinkListTO.GetLinkIndex(linkToID) >= 0) return 0;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documentUtils || !utils) return 0;
  if (!placed) {
    // A job the lookup merely missed may be back on the next walk: only a
    // job the server says is gone releases the link.
    if (!gone) return 1;
    documentUtils->ClearQuzaraLinkReferences(link, PMString());
    documentUtils->ConvertWebLinkToLocalLink(link, document, PMString());
    return 1;
  }
  utils->Log("INFO", typeid(*this).name(), "ProcessLink",
             PMString("LinkTO Missing for the placed job : ") + placed->GetJobName());
  if (!IsInDesign()) return 1;
  // With any state but 0 the link stays unregistered, and the 1 returned below still keeps it from
  // being relinked.
  if (GetJobCheckedoutState(0, kInvalidUIDRef) == 0) AddLinkAndScriptTags(*placed, link);
  return 1;
}

// Finds the job by the link's label alone and leaves the layout dirty without saving it; the save
// is up to the caller.
void CQZJobTO::AddNewLink(const UIDRef& link, IQZJobsModel* model) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  if (!link.GetDataBase() || !hostLink || !documentUtils || !model) return;
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(documentUtils->GetLabel(link, QZLabelKeys::kJobID))));
  if (job) AddLinkAndScriptTags(*job, link);
}

// The link becomes a link of this layout: a record in its list, labels on the
// link and its frame. The layout is dirty until the server has the record.
void CQZJobTO::AddLinkAndScriptTags(const CQZJobTO& placed, const UIDRef& link) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  if (!documentUtils || !utils || !hostLink) return;
  // Place has to run first: the link ID and file ID used for the labels are looked up for the link
  // it records.
  Place(&placed, link.GetUID(), hostLink->GetObject());
  const PMString linkToID = GetLinkID(placed.GetJobID(), link.GetUID());
  // The flag is kTrue for a job without assets, the same condition under which InterrogateNthLink
  // leaves a promise on its placeholder.
  documentUtils->AddScriptTagsForLink(placed.GetJobID(), linkToID, link, placed.HasAssets() ? kFalse : kTrue,
                                      GetFileID(linkToID));
  documentUtils->UpdateScriptTagValue(link, PMString(QZLabelKeys::kTenantID, PMString::kDontTranslateDuringCall),
                                      utils->GetTenantID());
  const UIDRef frame = documentUtils->GetFrameUIDRefFromLinkID(link);
  // A link without a frame gets its own labels only, and the layout still becomes dirty.
  if (frame.GetDataBase())
    documentUtils->UpdateScriptTagValue(frame, PMString(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall),
                                        placed.GetJobID());
  M().fDirty = 1;
}

// Compares the story's state in the host with the job's state and only appends IDs; the caller
// acts on them. The lists are not cleared, and a job placed by two links is added once for each.
void CQZJobTO::AddStateMismatchJobs(const CQZLinkTO&, const UIDRef& link, K2Vector<PMString>& checkInIDs,
                                    K2Vector<PMString>& checkOutIDs, IQZJobsModel* model) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documentUtils || !utils || !model) return;
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(documentUtils->GetLabel(link, QZLabelKeys::kJobID))));
  if (!job || !CJobFileManager::IsInCopyFile(job->GetWorkFile())) return;
  const UIDRef frame = documentUtils->GetFrameUIDRefFromLinkID(link);
  InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(frame);
  const UIDRef story(frame.GetDataBase(), item ? item->GetContentUID() : kInvalidUID);
  // The host holds the story as checked out while the job is still free to take, so the job is the
  // one to catch up. The test below covers the reverse: the story can be checked out although the
  // job could be checked in.
  if (utils->IsStoryCheckedOut(story) && job->CanCheckout()) checkOutIDs.push_back(job->GetJobID());
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  if (ui && ui->CanCheckoutStory(frame) && job->CanCheckIn()) checkInIDs.push_back(job->GetJobID());
}
