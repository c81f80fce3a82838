/*
 * Looks after the links of layout documents: matches, updates, relinks and unlinks them, and ties
 * newly placed files to their jobs. No state is kept between calls; the jobs model, document
 * utilities and host link facade are fetched anew, and work that needs a missing one is skipped.
 * Changes of target go mostly through a job object taken from the model, which relinks one link or
 * goes through a whole document, while updating and unlinking go straight to the host's facade.
 * Several functions take the job ID from the document's or link's labels, or from the link's path.
 */
#include "QZLinkUpkeep.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZMDocumentLinks.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZQuzaraPreference.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZDocumentFiles.h"
#include "QZLinkRelinks.h"
#include "QZPageItems.h"
#include "QZServices.h"
#include "QZWebLinks.h"
#include "QZWorkspaceData.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace QZLinkUpkeep {

namespace {

// The name this file's log entries appear under; it is not the namespace, so look for this one in
// the log.
const char kSelf[] = "CQZMDocumentUtils";

void Log(const char* method, const PMString& message = PMString()) { ModelLogInfo(PMString(kSelf), method, message); }

InterfacePtr<IQZJobsModel> JobsModel() {
  return InterfacePtr<IQZJobsModel>(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
}

}  // namespace

bool16 IsExcludedLink(const UIDRef& link) {
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  // Goes through the other overload with nulls, so that this case is logged and answered in the
  // same place as the rest.
  if (!hostLink) return IsExcludedLink(nullptr, nullptr);
  InterfacePtr<IQZQuzaraPreference> preferences(QueryWorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
  return IsExcludedLink(hostLink.get(), preferences.get());
}

bool16 IsExcludedLink(const ILink* link, IQZQuzaraPreference* preferences) {
  Log("IsExcludedLink");
  // Without a link or the preferences nothing can be looked up, and the link counts as not
  // excluded.
  if (!link || !preferences) return kFalse;
  return preferences->IsExcludedFileExtension(QZDocumentLinks::GetLinkPath(*link));
}

// This host keeps no frames apart from the unmanaged-link listing.
bool16 IsSkippedLinkFrame(const UIDRef&) { return kFalse; }

UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, const UIDRef& frameA, const UIDRef& frameB) {
  Log("GetMatchingLink");
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return kInvalidUIDRef;
  const UIDList links = QZDocumentLinks::AllLinks(doc);
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef link = links.GetRef(i);
    // A link that already belongs to a job is passed over even when its name fits.
    if (!(documents->GetLinkName(doc, links[i]) == name) || documents->IsManagedItem(link)) continue;
    const UIDRef frame = documents->GetFrameUIDRefFromLinkID(link);
    // The database test keeps a link without a frame from matching: its invalid frame would
    // otherwise equal an invalid frameA or frameB, as when a caller has just one frame to give.
    if (frame.GetDataBase() && (frame == frameA || frame == frameB)) return link;
  }
  return kInvalidUIDRef;
}

void UpdateLink(const UIDRef& doc, const PMString& jobID) {
  Log("UpdateLink");
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (!facade) return;
  const UIDList links = QZDocumentLinks::GetLinksOfJob(doc, jobID);
  // Updated one by one with the results unread, so a link that cannot be updated does not hold
  // back the ones after it.
  for (int32 i = 0; i < links.Length(); ++i) facade->UpdateLinks(UIDList(links.GetRef(i)), kTrue, K2::kSuppressUI);
}

void ClearLinkReferences(const UIDRef& doc, const PMString& jobID) {
  Log("ClearLinkReferences");
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  // Both tests stand before the transaction begins, so that no return can leave it open.
  if (!db || !documents) return;
  db->BeginTransaction();
  const UIDList links = QZDocumentLinks::GetLinksOfJob(doc, jobID);
  for (int32 i = 0; i < links.Length(); ++i) documents->ClearQuzaraLinkReferences(links.GetRef(i), PMString());
  db->EndTransaction();
}

// True means the item's link leads to a job's file in a managed layout, whether it was tied to the
// job now or earlier. False covers missing services, an item without a link, and a file or layout
// that belongs to no job.
bool16 ProcessPlacedItem(const UIDRef& item) {
  Log("ProcessPlacedItem");
  IDataBase* db = item.GetDataBase();
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!db || !documents || !utils) return kFalse;
  const UIDRef doc(db, db->GetRootUID());
  if (!InterfacePtr<IDocument>(InstantiateInterface<IDocument>(doc))) return kFalse;
  const PMString layoutJobID = documents->GetItemJobID(doc);
  const UIDRef link = documents->GetLinkFromItemRef(item);
  if (!link.GetDataBase() || link.GetUID() == kInvalidUID) return kFalse;
  const PMString path = documents->GetLinkPath(doc, link.GetUID());
  // The job ID comes from the path and not from the link's label, as a freshly placed link has no
  // label yet. The two forms of path name the job differently and need their own readers.
  const PMString placedJobID = utils->IsWebLink(path) ? QZWebLinks::GetJobID(URI(path.GetUTF8String()))
                                                       : CJobFileManager::GetJobIDFromFile(IDFile(path));
  InterfacePtr<IQZJobsModel> model = JobsModel();
  if (!model) return kFalse;
  if (layoutJobID.IsEmpty() || placedJobID.IsEmpty()) {
    // Not a job's file in a managed layout: a link that was managed lets go.
    if (documents->IsManagedItem(link)) {
      // The model is told first, while the link still carries the references that the next call
      // clears.
      model->ProcessRemoveJobLink(db, link.GetUID());
      documents->ClearQuzaraLinkReferences(link, PMString());
    }
    return kFalse;
  }
  // A link that already names a job is not handed to the model again, so processing the same item
  // twice registers it once.
  if (documents->GetItemJobID(link).IsEmpty()) {
    model->HandlePlacedItem(layoutJobID, placedJobID, db, item.GetUID(), link);
    utils->UpdatePlacedICMLState();
    utils->UpdateItemAdornments(UIDList(item));
  }
  return kTrue;
}

bool16 ConvertToWeblink(const UIDRef& link, const UIDRef& doc) {
  Log("ConvertToWeblink");
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
  if (!link.GetDataBase() || !hostLink) return kFalse;
  // Already a weblink: false here means there was nothing to convert, not that something failed.
  if (hostLink->GetResourceURI().GetScheme() == "weblink") return kFalse;
  const PMString jobID = QZLinkRelinks::GetJobIDFromLinkPath(doc, link.GetUID());
  InterfacePtr<IQZJobsModel> model = JobsModel();
  if (!model || model->IsTextFile(jobID)) return kFalse;
  // The download comes before the lookup because FindJob hands out a copy; one taken earlier would
  // not show what the download changed in the model.
  model->DownloadJob(jobID, 0, PMString());
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(jobID)));
  if (!job) return kFalse;
  // True tells the caller that the relink was asked for; its own result is not passed on.
  job->RelinkLink(link, 0);
  return kTrue;
}

namespace {

// The front document and its job when it is managed; false otherwise.
bool FrontManagedDocument(UIDRef* doc, PMString* jobID) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return false;
  *doc = documents->GetFrontDocRef();
  if (!doc->GetDataBase()) return false;
  *jobID = documents->GetItemJobID(*doc);
  // On false the document may already be filled in while the job ID is empty, so callers use
  // neither.
  return !jobID->IsEmpty();
}

}  // namespace

void CovertLocalLinksToWebLinks() {
  Log("CovertLocalLinksToWebLinks");
  InterfacePtr<IQZJobsModel> model = JobsModel();
  UIDRef doc;
  PMString jobID;
  // Without a managed front document there is no job whose links could go.
  if (!model || !FrontManagedDocument(&doc, &jobID)) return;
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(jobID)));
  // The last argument picks the direction: 0 for weblinks, 1 for local files, as with
  // useLocalFiles in QZLinkConversion::Convert.
  if (job) job->InterrogateLinks(doc, model.get(), 0);
}

void CovertWebLinkToLocalLinks() {
  Log("CovertWebLinkToLocalLinks");
  InterfacePtr<IQZJobsModel> model = JobsModel();
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  UIDRef doc;
  PMString jobID;
  if (!model || !documents || !FrontManagedDocument(&doc, &jobID)) return;
  // Relinking to local files changes every managed link; the document's
  // observer must not report those changes as the user's.
  documents->DetachDatabaseObserver(doc);
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model->FindJob(jobID)));
  // The relinking starts here, so the observer has to be detached by now.
  if (job) job->InterrogateLinks(doc, model.get(), 1);
}

void ReLink(const UIDRef& doc, const CQZJobTO& job) {
  Log("ReLink");
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  // A read-only document keeps its links as they are.
  if (!documents || documents->HasReadOnlyTag(doc)) return;
  const UIDList links = QZDocumentLinks::GetLinksOfJob(doc, job.GetJobID());
  // Relinks through a copy, so that anything RelinkLink changes in the job stays out of the
  // caller's const object.
  CQZJobTO relinking(job);
  for (int32 i = 0; i < links.Length(); ++i) relinking.RelinkLink(links.GetRef(i), 0);
}

ErrorCode RelinkResourceLinks(const UIDRef& resource, const PMString& workFile) {
  Log("RelinkResourceLinks");
  Log("RelinkResourceLinks", PMString("strWorkFile = ") + workFile);
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const URI uri = URI::FromFile(IDFile(workFile));
  // kSuccess is also the answer when nothing was tried, because a service is missing or the path
  // gives no valid URI.
  if (!facade || !utils || !uri.IsValid()) return kSuccess;
  const ErrorCode result = facade->RelinkLink(resource, uri, 0);
  if (result != kSuccess) utils->LogError(result, PMString(kSelf), PMString("RelinkResourceLinks"));
  return result;
}

ErrorCode UpdateConvertedDoc(const UIDRef& doc, const PMString& path) {
  Log("UpdateConvertedDoc");
  // Stays kSuccess for a document that is not a converted one: there is nothing to save, and
  // callers may go on.
  ErrorCode status = kSuccess;
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (documents && doc.GetDataBase() && InterfacePtr<IDocument>(InstantiateInterface<IDocument>(doc)) &&
      documents->IsConvertedDocument(doc)) {
    // Saved now: callers go on to work on, and close, the saved document.
    InterfacePtr<ICommand> command = qzdocs::SaveAsCommand(doc, IDFile(path));
    // A command that could not be made counts as a failure, so that callers do not take the
    // document for saved.
    status = command ? CmdUtils::ProcessCommand(command.get()) : kFailure;
  }
  PMString message("tStatus = ");
  message.AppendNumber(status);
  Log("UpdateConvertedDoc", message);
  return status;
}

// Goes through all links of the document, whichever job they belong to, unlike UpdateLink. The
// state is asked first, so links that are up to date or whose file is missing are left alone.
void RefreshDocumentLinks(const UIDRef& doc) {
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (!facade) return;
  const UIDList links = QZDocumentLinks::AllLinks(doc);
  // Only a link whose file changed since it was last read can be updated.
  for (int32 i = 0; i < links.Length(); ++i)
    if (facade->QueryLinkState(links.GetRef(i), kTrue) == ILink::kOutOfDate)
      facade->UpdateLinks(UIDList(links.GetRef(i)), kTrue, K2::kSuppressUI);
}

namespace {

// Unlinks, each once, the links `linksOf` finds for each of the items.
template <typename LinksOf>
void UnlinkLinksOfItems(const UIDList& items, LinksOf linksOf) {
  if (items.Length() == 0) return;
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  if (!facade) return;
  // A UID list belongs to one database, so the items must all come from the same document.
  UIDList links(items.GetDataBase());
  for (int32 i = 0; i < items.Length(); ++i)
    linksOf(items.GetRef(i), [&links](UID link) {
      // Drops items without a link and links already collected: two frames showing link 7 give a
      // list with a single 7.
      if (link != kInvalidUID && !links.Contains(link)) links.Append(link);
    });
  // Unlinked in one call after the search is over, so that no link disappears while later items
  // are still being looked up.
  if (links.Length() > 0) facade->UnlinkLinks(links);
}

}  // namespace

// Takes the one link GetLinkFromItemRef gives for an item; DeleteItemLinks takes the whole list of
// links the item shows.
void UnlinkItems(const UIDList& items) {
  UnlinkLinksOfItems(items, [](const UIDRef& item, const auto& add) {
    add(QZPageItems::GetLinkFromItemRef(item).GetUID());
  });
}

void DeleteItemLinks(const UIDList& items) {
  UnlinkLinksOfItems(items, [](const UIDRef& item, const auto& add) {
    const UIDList shown = QZPageItems::GetItemLinks(item);
    // An item may show several links; repeats, within the item or across items, are dropped by
    // add.
    for (int32 l = 0; l < shown.Length(); ++l) add(shown[l]);
  });
}

}  // namespace QZLinkUpkeep
