/*
 * Puts jobs into the front layout and answers questions about a job's links, reaching the records
 * through the lookup its caller passes in. Place checks the target frames, expands articles into
 * their stories, checks path lengths, starts the downloads, and then either fills the frames or
 * loads the place gun. HandlePlacedItem and UpdateLinkRef do the bookkeeping of a link: they label
 * it so that it can be traced to its job. A looked-up pointer lasts only until the next lookup, so
 * code that must hold a record across another lookup copies it first.
 */
#include "QZJobPlacement.h"

#include <algorithm>
#include <optional>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "HostSelection.h"
#include "IDocument.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobDownloads.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWordFiles.h"
#include "UtilsBoss.h"

namespace QZJobPlacement {

namespace {

constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
constexpr int32 kQuestionDialog = kQZUIConfirmationDialogRsrcID;
// A placement step's host error that ends the run: the user cancelled.
constexpr int32 kPlacementCancelled = 2;

using QZServices::Utils;

// Through the reference, typeid yields the concrete class of the model, so the log tells apart the
// models that share this code. The spelling of the name depends on the compiler, so use it for
// logging and not for comparisons.
PMString ClassOf(IQZJobsModel& model) { return PMString(typeid(model).name()); }
void LogEntry(IQZJobsModel& model, const char* method) { ModelLogInfo(ClassOf(model), method, PMString()); }

// Detaches the record from the model, so that later lookups cannot invalidate it. Changes made to
// the copy do not reach the model; code that must change the record uses the looked-up pointer
// directly. An unknown job gives an empty optional.
std::optional<CQZJobTO> Copy(const JobLookup& lookUp, const PMString& jobID) {
  const CQZJobTO* job = lookUp(jobID);
  return job ? std::optional<CQZJobTO>(*job) : std::nullopt;
}

// The user's answer is dropped here, so this suits plain messages; a question has to call
// ShowAlert itself and read the result.
void Alert(IQZUtils& utils, const char* key, int32 dialog = kMessageDialog) {
  utils.ShowAlert(PMString(), PMString(key, PMString::kTranslateDuringCall), dialog);
}

bool IsListed(const K2Vector<PMString>& ids, const PMString& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// 1 to go on, 0 to stop: text the user typed into a frame is replaced only
// when they agree, and linked text never.
int16 CheckTextFramesForPlace(IQZUtils& utils, IQZMDocumentUtils& documentUtils, const UIDList& frames) {
  for (int32 i = 0; i < frames.Length(); ++i) {
    const UIDRef frame = frames.GetRef(i);
    // Only text frames that already hold text matter here; picture frames and empty text frames
    // pass without a question.
    if (!documentUtils.IsTextFrame(frame) || !documentUtils.HasFrameText(frame)) continue;
    // A resource without a database means that no linked text stands behind the frame, so the
    // frame goes on to the question below instead of being refused.
    const UIDRef resource = documentUtils.GetLinkResourceRef(documentUtils.GetLinkFromItemRef(frame));
    if (resource.GetDataBase() && documentUtils.IsLinkedTextResource(resource)) {
      Alert(utils, "0x1a4f00kQZMFrameWithLinkedTextErrorMsgKey");
      return 0;
    }
    // The question names the frame as the person chose it: one of the
    // selected frames (Place), or the frame a job was dropped on.
    const UIDList selected = HostSelection::GetSelectedItems();
    // A UID is unique only within its own database, so the databases are compared first: item 210
    // of one open document is not item 210 of another.
    const bool isSelected = selected.GetDataBase() == frame.GetDataBase() && selected.Contains(frame.GetUID());
    const char* question = isSelected ? "0x1a4f00kQZMFrameWithUnManagedTextErrorMsgKey"
                                      : "0x1a4f00kQZMDroppedOnFrameWithUnManagedTextMsgKey";
    return utils.ShowAlert(PMString(), PMString(question, PMString::kTranslateDuringCall), kQuestionDialog) ? 1 : 0;
  }
  // Reached when no frame holds text, which includes an empty list: placement goes on without
  // asking.
  return 1;
}

// The stories of an article, not articles themselves, that the front layout
// can take. An article whose children were never loaded has them loaded
// now: placing it must not place nothing.
void AddPlaceableArticleComponents(IQZJobsModel& model, const JobLookup& lookUp, const PMString& articleID,
                                   const IDFile& docFile, K2Vector<PMString>& ids) {
  // Children are dropped silently when they are unknown, are articles themselves, cannot go into
  // this layout, fail the InCopy file check, or are already in the list. The last test also covers
  // a story that was chosen by itself before its article.
  for (const PMString& childID : model.GetChildrenJobIDs(articleID)) {
    const CQZJobTO* child = lookUp(childID);
    if (!child || child->IsArticleTypeJob() || !child->CanPlace(docFile) ||
        !CJobFileManager::IsInCopyFile(child->GetWorkFile()) || IsListed(ids, childID))
      continue;
    ids.push_back(childID);
  }
}

// Keeps the order of the request and lists an ID once. With article A holding stories s1 and s2,
// the request [A, s1, p] becomes [s1, s2, p]. An ID without a record is kept here and is passed
// over later, when the placement step looks it up.
K2Vector<PMString> ExpandArticleJobs(IQZJobsModel& model, const JobLookup& lookUp, const K2Vector<PMString>& jobIDs,
                                     const IDFile& docFile) {
  K2Vector<PMString> expanded;
  for (const PMString& id : jobIDs) {
    // A copy, because expanding the article looks up each child and would end the validity of a
    // pointer to the article's record.
    const std::optional<CQZJobTO> job = Copy(lookUp, id);
    if (job && job->IsArticleTypeJob())
      AddPlaceableArticleComponents(model, lookUp, job->GetJobID(), docFile, expanded);
    else if (!IsListed(expanded, id))
      expanded.push_back(id);
  }
  return expanded;
}

// Lets Place skip the expansion, and the deselection that goes with it, when the request holds no
// article.
bool IsAnyArticle(const JobLookup& lookUp, const K2Vector<PMString>& jobIDs) {
  return std::any_of(jobIDs.begin(), jobIDs.end(), [&](const PMString& id) {
    const CQZJobTO* job = lookUp(id);
    return job && job->IsArticleTypeJob();
  });
}

// A frame already showing a Word document keeps its link: the link now
// points at the job's copy in its work folder.
int32 RelinkWordFrame(IQZJobsModel& model, const JobLookup& lookUp, IQZMDocumentUtils& documentUtils,
                      const UIDRef& document, const CQZJobTO& job, const UIDRef& frame, const PMString& linkPath) {
  // The source to copy is picked in order: the job's local file, then the file the frame links to
  // now if the job has assets, and otherwise the job's promise file.
  PMString source = job.GetLocalFile();
  if (source.IsEmpty()) source = job.HasAssets() ? linkPath : job.GetPromiseFile();
  ModelLogInfo(ClassOf(model), "CopyFileToWorkFolder", PMString());
  // A copy that fails leaves the link to the file the download brings.
  PMString localFile = CJobFileManager::AddFileToJobFolder(job, IDFile(source));
  if (localFile.IsEmpty()) localFile = job.GetLocalFile();
  const UIDRef link = documentUtils.GetLinkFromItemRef(frame);
  // Without a link there is nothing to label or relink, so this stops before the layout's record
  // is touched.
  if (!link.GetDataBase()) return kFailure;
  // The layout's own record takes the link as its placement of the job and
  // labels it, as every placement of a job into a layout is labelled. The
  // labels come first: the relink that follows then finds the placement
  // registered and does not register it a second time.
  CQZJobTO* layout = lookUp(documentUtils.GetItemJobID(document));
  // The layout record is the model's own and not a copy, because the placement registered below
  // has to stay in it. No lookup may come between fetching it and using it.
  InterfacePtr<IQZMLayoutJobProcessor> processor(UtilsBoss::Query<IQZMLayoutJobProcessor>());
  if (!layout || !processor) {
    ModelLogError(ClassOf(model), "PlaceJobInFrames", "The layout's job or the layout job processor is missing; the link stays unlabelled");
    return kFailure;
  }
  CQZJobTO placed(job);
  processor->AddLinkAndScriptTags(*layout, placed, link.GetDataBase(), link.GetUID());
  // Any host error is folded into kFailure, so an error code of the relink cannot be mistaken by
  // Place for a cancelled placement.
  return documentUtils.RelinkResource(link, localFile) == kSuccess ? kSuccess : kFailure;
}

// Handles only the first ID; Place comes here with a single job. A missing job, or one this layout
// cannot take, returns 1, which is not kSuccess. Besides kSuccess and kFailure, the result can be
// a host code from the placement, including the cancel code that Place checks for.
int32 PlaceJobInFrames(IQZJobsModel& model, const JobLookup& lookUp, IQZMDocumentUtils& documentUtils,
                       const UIDRef& document, const K2Vector<PMString>& jobIDs, const UIDList& frames, int32 uiFlags) {
  if (jobIDs.empty()) return 1;
  const std::optional<CQZJobTO> job = Copy(lookUp, jobIDs[0]);
  const IDFile docFile = documentUtils.GetDocFile(document);
  if (!job || !job->CanPlace(docFile)) return 1;
  const PMString workFile = job->GetWorkFile();
  const PMString localFile = job->GetLocalFile();
  const PMString linkPath = frames.Length() > 0 ? documentUtils.GetLinkPath(frames.GetRef(0)) : PMString();
  PMString message("LinkPath :");
  message.Append(linkPath);
  ModelLogInfo(ClassOf(model), "IsDocXFile", message);
  // Relinking applies only to a single frame whose present link is a Word document. With two
  // frames, or a job of the Vornith profile, the normal placement below is used even if the frame
  // shows a Word file.
  if (!job->IsVornithProfile() && frames.Length() == 1 && QZWordFiles::IsDocXFile(linkPath))
    return RelinkWordFrame(model, lookUp, documentUtils, document, *job, frames.GetRef(0), linkPath);
  // The file depends on three cases. With uiFlags 0, a work file the user does not hold and a
  // download that is possible, the placeholder is placed. Otherwise an empty local path gives the
  // promise file, and any other path gives the local file itself. So with uiFlags 2 a job that has
  // a local file places that file, even if a newer one could be downloaded.
  PMString file;
  // A file the user holds is placed as it is, never a placeholder over it.
  if (uiFlags == 0 && !workFile.IsEmpty() && !job->HoldsWorkingFile() && job->CanDownload(localFile))
    file = job->GetPlaceHolderFile();
  else if (localFile.IsEmpty())
    file = job->GetPromiseFile();
  else
    file = localFile;
  // Every frame is tried; the first refusal is what the caller hears.
  int32 result = frames.Length() > 0 ? int32(kSuccess) : int32(kFailure);
  for (int32 i = 0; i < frames.Length(); ++i) {
    const int32 placed = documentUtils.PlaceItemIntoSelectedFrame(frames.GetRef(i), IDFile(file), 0, job->GetJobID());
    // Only a success can be overwritten: frames returning 0, 1, 0 give 1, although the third frame
    // was still filled. With no frames the loop does not run and the initial kFailure stands.
    if (result == kSuccess) result = placed;
  }
  return result;
}

// Loads the jobs one after another and returns the result of the last one tried. If no job can be
// placed, the initial 1 remains, so the caller does not take an empty run for a success.
int32 LoadPlaceGun(const JobLookup& lookUp, IQZMDocumentUtils& documentUtils, const UIDRef& document,
                   const K2Vector<PMString>& jobIDs, int32 uiFlags) {
  const IDFile docFile = documentUtils.GetDocFile(document);
  int32 result = 1;
  for (const PMString& id : jobIDs) {
    // The import is a call on the job itself and may change it, so it works on a copy and the
    // model's record stays as it was.
    std::optional<CQZJobTO> job = Copy(lookUp, id);
    if (!job || !job->CanPlace(docFile)) continue;
    result = job->ImportImageAndLoadPlaceGun(document, uiFlags);
    // A cancel ends the whole run, so the remaining jobs are not offered to the user; other errors
    // go on to the next job.
    if (result == kPlacementCancelled) break;
  }
  return result;
}

}  // namespace

// A frame whose job ID has no record does not block the placement, and neither does an empty list
// of frames.
bool16 CanPlaceInFrames(const JobLookup& lookUp, IQZMDocumentUtils& documentUtils, const UIDList& frames) {
  for (int32 i = 0; i < frames.Length(); ++i) {
    const PMString id = documentUtils.GetFrameJobID(frames.GetRef(i));
    if (id.IsEmpty()) continue;
    const CQZJobTO* job = lookUp(id);
    if (job && job->IsTextJob()) return kFalse;
  }
  return kTrue;
}

// GetLinkIndex gives -1 for a link that is not in the list. An unknown job answers kFalse as well,
// so kFalse alone does not prove that the link exists.
bool16 IsLinkMissing(IQZJobsModel&, const JobLookup& lookUp, const PMString& jobID, const PMString& linkToID) {
  const CQZJobTO* job = lookUp(jobID);
  return job && job->GetLinkListTO().GetLinkIndex(linkToID) == -1 ? kTrue : kFalse;
}

// Returns the reply unjudged; an unknown job gives an empty string. Callers that want records use
// GetLinkedJobTOs, which checks the reply before parsing it.
PMString GetLinkedJobs(IQZJobsModel&, const JobLookup& lookUp, const PMString& jobID) {
  std::optional<CQZJobTO> job = Copy(lookUp, jobID);
  return job ? job->GetLinkedJobs() : PMString();
}

K2Vector<CQZJobTO> GetLinkedJobTOs(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID) {
  const PMString reply = GetLinkedJobs(model, lookUp, jobID);
  return CQZMXmlUtils::IsSuccess(reply) ? model.BuildJobTOArray(reply) : K2Vector<CQZJobTO>();
}

bool16 IsRelinkChildren(IQZJobsModel&, const JobLookup& lookUp, const PMString& jobID) {
  const CQZJobTO* job = lookUp(jobID);
  return job ? job->IsRelinkChildren() : kFalse;
}

// An unknown job counts as 0 links, so a loop from 0 up to this count simply does not run for it.
int32 GetLinksCount(IQZJobsModel&, const JobLookup& lookUp, const PMString& jobID) {
  const CQZJobTO* job = lookUp(jobID);
  return job ? job->GetLinksCount() : 0;
}

PMString GetLinkAssetId(IQZJobsModel&, const JobLookup& lookUp, const PMString& jobID, int32 index) {
  const CQZJobTO* job = lookUp(jobID);
  return job ? job->GetLinkAssetId(index) : PMString();
}

PMString GetLinkJobID(IQZJobsModel&, const JobLookup& lookUp, const PMString& jobID, int32 index) {
  const CQZJobTO* job = lookUp(jobID);
  return job ? job->GetLinkJobID(index) : PMString();
}

// Writes into the model's own record, so the change stays there; an unknown job is logged and
// otherwise ignored.
void UpdateLinkAssetId(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, int32 index,
                       const PMString& fileName) {
  ModelLogInfo(ClassOf(model), "UpdateLinkAssetId", PMString(" - strFileName : ") + fileName);
  if (CQZJobTO* job = lookUp(jobID)) job->UpdateLinkAssetId(index, fileName);
}

// Labels the page item as the link at this index and then points it at the linked job's file.
// Nothing is changed if either job is unknown or the document utilities are missing.
void UpdateLinkRef(IQZJobsModel& model, const JobLookup& lookUp, const PMString& jobID, int32 index,
                   const UIDRef& item) {
  LogEntry(model, "UpdateLinkRef");
  const std::optional<CQZJobTO> job = Copy(lookUp, jobID);
  if (!job) return;
  const std::optional<CQZJobTO> linked = Copy(lookUp, job->GetLinkJobID(index));
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!linked || !documentUtils) return;
  // Label and file ID must come from the same link entry, so the ID is read once and used for
  // both.
  const PMString linkToID = job->GetLinkTOID(index);
  documentUtils->AddScriptTagsForLink(linked->GetJobID(), linkToID, item, linked->HasAssets() ? kFalse : kTrue,
                                      job->GetFileID(linkToID));
  // The labelled link must also point at the linked job's file.
  CQZJobTO relinking(*linked);
  relinking.RelinkLink(item, kFalse);
}

// Works on the layouts that the job's own list reports as open, and leaves the model's records
// alone.
void ClearLinkReferencesInOpenDocs(const CQZJobTO& job) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils) return;
  for (const UIDRef& document : job.GetJobsLinkedToThis().GetAllOpenJobRef()) {
    const UIDList links = documentUtils->GetLinksOfJob(document, job.GetJobID());
    for (int32 i = 0; i < links.Length(); ++i) documentUtils->ClearQuzaraLinkReferences(links.GetRef(i), PMString());
  }
}

// Counts the jobs that the front layout can take, so a caller can compare it with the number
// selected: of five IDs, one unknown and one refused give 3. The result is 0 when there is no
// suitable front document. An ID listed twice counts twice.
int32 CanPlace(IQZJobsModel& model, const JobLookup& lookUp, const K2Vector<PMString>& jobIDs) {
  LogEntry(model, "CanPlace");
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documentUtils || !utils) return 0;
  const UIDRef document = documentUtils->GetFrontDocRef();
  // Jobs go only into managed documents the user may change.
  if (!document.GetDataBase() || !documentUtils->HasJobIDTag(document) || documentUtils->HasReadOnlyTag(document))
    return 0;
  const IDFile docFile = documentUtils->GetDocFile(document);
  int32 count = 0;
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = lookUp(id);
    if (job && job->CanPlace(docFile)) ++count;
  }
  ModelLogDebug(ClassOf(model), "CanPlace", PMString(" - nCanPlaceCount : ") + utils->GetAsString(count));
  return count;
}

// Both lists are in-out: an article in the request replaces jobIDs with its stories and empties
// frames, and the caller sees this. The early returns leave before any download starts.
ErrorCode Place(IQZJobsModel& model, const JobLookup& lookUp, K2Vector<PMString>& jobIDs, UIDList& frames, int32 uiFlags,
           bool16 intoFrames, bool16 forceFrames) {
  LogEntry(model, "Place");
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!documentUtils || !utils) return kFailure;
  if (intoFrames) {
    // Managed content is checked before loose text, so the user is not asked about replacing text
    // in a frame that would be refused anyway.
    if (!CanPlaceInFrames(lookUp, *documentUtils, frames)) {
      Alert(*utils, "0x1a4f00kQZMFrameWithManagedContentErrorMsgKey");
      return kFailure;
    }
    if (CheckTextFramesForPlace(*utils, *documentUtils, frames) == 0) return kFailure;
  }
  const UIDRef document = documentUtils->GetFrontDocRef();
  if (!document.GetDataBase()) return kFailure;
  InterfacePtr<IDocument> docObject(InstantiateInterface<IDocument>(document));
  if (!utils->GetLayoutFlag(docObject.get())) utils->SetWorkspacePreferenceFlag(docObject.get(), kTrue);
  // A gun still loaded from an earlier placement is emptied first, so that its content does not
  // mix with the jobs placed now.
  documentUtils->AbortLoadedPlaceGun(document);
  if (IsAnyArticle(lookUp, jobIDs)) {
    documentUtils->DeselectPageItems();
    // The selected frames were meant for the article as a whole, not for its separate stories, so
    // the target list is emptied but keeps its database.
    frames = UIDList(frames.GetDataBase());
    jobIDs = ExpandArticleJobs(model, lookUp, jobIDs, documentUtils->GetDocFile(document));
  }
  // Runs after the expansion so that the stories of an article are measured too. A path of 244
  // characters passes and one of 245 stops the whole request, before anything is downloaded.
  for (const PMString& id : jobIDs) {
    const CQZJobTO* job = lookUp(id);
    if (job && job->GetWorkFile().CharCount() > kMaxWorkFilePathLength) {
      Alert(*utils, "0x1a4f00kQZMMaxFilePathErrorMsgKey");
      return kFailure;
    }
  }
  QZJobDownloads::DownloadBackground(model, jobIDs, -1, uiFlags == 2 ? 1 : 2);
  int32 result = 1;
  const bool oneJob = jobIDs.size() == 1;
  // Looked up after the downloads have been started, and read before any further lookup, so the
  // pointer is still valid in the test below.
  const CQZJobTO* first = oneJob ? lookUp(jobIDs[0]) : nullptr;
  const bool fileJob = first && !first->IsTextFile() && !CJobFileManager::IsDocXFile(first->GetTrueFileName());
  // One image job with three frames fills all three. One text job with three frames loads the gun,
  // unless forceFrames is set. One job with one frame goes into the frame, and two or more jobs
  // load the gun.
  if ((fileJob && frames.Length() >= 2) || (oneJob && (frames.Length() == 1 || forceFrames)))
    result = PlaceJobInFrames(model, lookUp, *documentUtils, document, jobIDs, frames, uiFlags);
  else
    result = LoadPlaceGun(lookUp, *documentUtils, document, jobIDs, uiFlags);
  // A cancelled run may leave earlier jobs of the same request on the gun, so it is emptied again.
  if (result == kPlacementCancelled) documentUtils->AbortLoadedPlaceGun(document);
  utils->SetDocItemsAdornment(document);
  utils->InvalidateOpenDocs();
  return result;
}

// Called with an item that is already placed: it registers the item in the layout's record and
// labels its link. If a record, a service or the database is missing, neither is done.
void HandlePlacedItem(IQZJobsModel& model, const JobLookup& lookUp, const PMString& layoutJobID,
                      const PMString& placedJobID, IDataBase* database, UID item, const UIDRef& link) {
  LogEntry(model, "HandlePlacedItem");
  const std::optional<CQZJobTO> placed = Copy(lookUp, placedJobID);
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!placed || !documentUtils || !utils || !database) return;
  CQZJobTO* layout = lookUp(layoutJobID);
  if (!layout) return;
  // Registration comes first, because for a link that is already labelled the ID is read back
  // below from this same layout record.
  layout->Place(&*placed, link.GetUID(), item);
  const PMString labelled = documentUtils->GetScriptTagValue(link, PMString(QZLabelKeys::kLinkToID));
  // An unlabelled link gets a new UUID, while a labelled one takes the ID that the layout's record
  // holds for this job and link.
  const PMString linkToID = labelled.IsEmpty() ? utils->GenerateUUID() : layout->GetLinkID(placedJobID, link.GetUID());
  documentUtils->AddScriptTagsForLink(placedJobID, linkToID, link, placed->HasAssets() ? kFalse : kTrue, PMString());
  utils->HandleUndoRedo();
}

}  // namespace QZJobPlacement
