// The document utilities: documents, their labels, page items, stories and
// links, for the model and the UI. The operations are defined in the
// interface's order; the longer ones live in the area's topic files
// (QZDocumentFiles, QZPageItems, CQZMDocumentLinks, QZPlacementDocs,
// QZLinkRelinks, QZMatchingLinks, QZStoryLinks).
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <vector>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZMDocumentLinks.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostStoryExport.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IQZMScriptFacade.h"
#include "IQZQuzaraPreference.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "IStringData.h"
#include "ModelLog.h"
#include "QZDocumentCleaning.h"
#include "QZDocObservers.h"
#include "QZDocumentFiles.h"
#include "QZLabelKeys.h"
#include "QZLabels.h"
#include "QZLinkRelinks.h"
#include "QZLinkUpkeep.h"
#include "QZMatchingLinks.h"
#include "QZPageItems.h"
#include "QZPlacedICMLJobs.h"
#include "QZPlacementDocs.h"
#include "QZServices.h"
#include "QZStoryLinks.h"
#include "QZWorkspaceData.h"

namespace {
// The keys are marked as not translatable because they are names stored with the documents. If the
// host localized one of them, a label written under one UI language would not be found again under
// another.
const PMString kCQZMDocumentUtilsJobIDKey(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall);
const PMString kCQZMDocumentUtilsLinkToIDKey(QZLabelKeys::kLinkToID, PMString::kDontTranslateDuringCall);
const PMString kReadOnlyKey(QZLabelKeys::kReadOnly, PMString::kDontTranslateDuringCall);
const PMString kReadOnlyPrevVersionKey(QZLabelKeys::kReadOnlyPrevVersion, PMString::kDontTranslateDuringCall);
// The label format this release writes; older documents are migrated.
const PMString kLabelFormatVersion(QZLabelKeys::kCurrentVersion);

bool16 Bool(bool value) { return value ? kTrue : kFalse; }

// Used for log messages alone. Its "True" is not the text that HasReadOnlyTag compares with, which
// is "true", so don't use this helper to build label values.
PMString BoolText(bool value) { return PMString(value ? "True" : "False"); }

// A link as the script facade names it: its UID in decimal.
PMString LinkIDText(const UIDRef& link) {
  // Verbatim keeps the host from treating the digits as a translatable string. A link with UID 523
  // becomes "523". The document is not part of the text.
  return PMString::Verbatim(std::to_string(link.GetUID().Get()));
}

// The root UID of a document database is the document itself, so the result serves as a document
// ref for label reads. A null database gives kInvalidUIDRef rather than a crash, which lets
// callers pass on a database they have not checked.
UIDRef RootOf(IDataBase* db) { return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef; }

// Keeps the order of first appearance and drops empty texts, so callers need no filter of their
// own: feeding it "12", "", "7", "12" leaves "12", "7". The search is linear, which suits the
// short lists of one document.
void AppendOnce(K2Vector<PMString>& list, const PMString& text) {
  if (!text.IsEmpty() && std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}
}  // namespace

namespace {
// The output mark lives as long as the process, whichever boss asked.
bool16& OutputMark() {
  // Being a function-local static, the mark is one value for all instances of the class and reads
  // kFalse until SetOutputInProgress first sets it.
  static bool16 mark = kFalse;
  return mark;
}
}  // namespace

// The class has no data members. Its methods work from their arguments, the host's open documents
// and the labels on documents and links, and many simply forward to a topic namespace. What lasts
// between calls sits elsewhere: in labels, in data interfaces on the document or workspace, and in
// OutputMark. Most job questions come down to two reads, GetItemJobID for a label on the object
// itself and GetFrameJobID for a page item.
class CQZMDocumentUtils : public CPMUnknown<IQZMDocumentUtils> {
 public:
  // The host builds the object through the macro at the end of the file, which expects exactly
  // this signature with the owning boss as its argument.
  explicit CQZMDocumentUtils(IPMUnknown* boss) : CPMUnknown<IQZMDocumentUtils>(boss) {}

  void AbortLoadedPlaceGun(const UIDRef& doc) override {
    Log("AbortLoadedPlaceGun");
    QZPlacementDocs::AbortLoadedPlaceGun(doc);
  }
  void AddPlacedICMLJobs(K2Vector<PMString>& jobIDs) override { QZPlacedICMLJobs::AddPlacedICMLJobs(jobIDs); }
  void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link, bool16 isPromise,
                            const PMString& fileID) override {
    Log("AddScriptTagsForLink");
    IDataBase* db = link.GetDataBase();
    // The transaction spans both the tagging and the adornment, so begin and end must stay paired:
    // a return added between them would leave it open. Without a database the tagging call is
    // still made, but with no transaction and no adornment.
    if (db) db->BeginTransaction();
    QZPlacementDocs::AddScriptTagsForLink(jobID, linkToID, link, isPromise, fileID);
    // The frame now shows a job: its adornment says so at once, not at the
    // next redraw of the whole layout.
    if (db) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      // The link is tagged, but the adornment belongs to the frame, so the frame is looked up from
      // the link's placed object. A ref that is no link yields an invalid frame, and the adornment
      // is skipped.
      const UIDRef frame = GetFrameUIDRefFromLinkID(link);
      if (utils && frame.GetDataBase()) utils->SetItemAdornment(frame);
    }
    if (db) db->EndTransaction();
  }
  void BringLayoutToFront(const PMString& jobID) override {
    Log("BringLayoutToFront");
    InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
    if (ui) ui->BringLayoutToFront(jobID);
  }
  bool16 IsExcludedLink(const UIDRef& link) override { return QZLinkUpkeep::IsExcludedLink(link); }
  void CleanDocument(const UIDRef& doc) override { QZDocumentCleaning::CleanDocument(doc); }
  void ClearLinkReferences(const UIDRef& doc, const PMString& jobID) override { QZLinkUpkeep::ClearLinkReferences(doc, jobID); }
  void ClearQuzaraLinkReferences(const UIDRef& link, const PMString& tenantID) override {
    Log("ClearQuzaraLinkReferences");
    QZDocumentLinks::ClearQuzaraLinkReferences(link, tenantID);
  }
  void CovertLocalLinksToWebLinks() override { QZLinkUpkeep::CovertLocalLinksToWebLinks(); }
  bool16 ConvertToWeblink(const UIDRef& link, const UIDRef& doc) override { return QZLinkUpkeep::ConvertToWeblink(link, doc); }
  void ConvertWebLinkToLocalLink(const UIDRef& link, const UIDRef&, const PMString& tenantID) override {
    Log("ConvertWebLinkToLocalLink");
    QZDocumentLinks::ConvertWebLinkToLocalLink(link, tenantID);
  }
  void CovertWebLinkToLocalLinks() override { QZLinkUpkeep::CovertWebLinkToLocalLinks(); }
  void UnlinkItems(const UIDList& items) override { QZLinkUpkeep::UnlinkItems(items); }
  void DeleteItemLinks(const UIDList& items) override { QZLinkUpkeep::DeleteItemLinks(items); }
  void DeselectPageItems() override { QZPlacementDocs::DeselectPageItems(); }
  void DetachDatabaseObserver(const UIDRef& doc) override {
    Log("DetachDatabaseObserver");
    QZDocObservers::DetachDatabaseObserver(doc);
  }
  int16 ExportToICML(const PMString& path) override { return qzdocs::ExportToICML(path); }
  UIDList GetAllItemsUIDList(const UIDRef& doc) override {
    Log("GetAllItemsUIDList");
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    // A ref that is not a document gives an empty list bound to the same database, so callers can
    // loop over the result without a check.
    return document ? QZPageItems::GetAllItemsUIDList(doc) : UIDList(doc.GetDataBase());
  }
  PMString GetAssetIdFromPath(const PMString& path) override {
    // The work is done before the log line so that the line can carry the result. Other getters
    // here that log their answer follow the same order.
    const PMString assetID = QZLinkRelinks::GetAssetIdFromPath(path);
    Log("GetAssetIdFromPath", assetID);
    return assetID;
  }
  PMString GetCacheFile(const IDFile& workFile) override { return qzdocs::GetCacheFile(workFile); }
  UIDRef GetDocRefOfItem(const UIDRef& item) override { return QZLinkRelinks::GetDocRefOfItem(item); }
  UIDRef GetDocRefFromFilePath(const PMString& path) override {
    Log("GetDocRefFromFilePath", PMString("strDocFilePath :") + path);
    return qzdocs::GetDocRefFromFilePath(path);
  }
  std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc) override {
    Log("GetDocumentLinks");
    return QZDocumentLinks::GetDocumentLinks(doc);
  }
  K2Vector<CQZJobTO> GetPlacedJobsForJob(const PMString& jobID) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    // kTrue passes over open copies labelled read-only or as a previous version, so the placed
    // jobs come from the working copy. If just such copies are open, the ref is invalid and the
    // result is an empty list.
    const UIDRef doc = GetJobDocRef(jobID, kTrue);
    if (!utils || !doc.GetDataBase()) return K2Vector<CQZJobTO>();
    return utils->BuildJobTOArray(GetPlacedJobIDs(doc));
  }
  K2Vector<PMString> GetPlacedJobIDs(const UIDRef& doc) override { return QZDocumentLinks::GetPlacedJobIDs(doc); }
  std::map<PMString, PMString> GetPlacedJobIDMap(const UIDRef& doc) override {
    // Used as a sorted set: key and value are the same job ID. Several links to job 815 leave one
    // entry, because emplace ignores a key that is already there.
    std::map<PMString, PMString> placed;
    for (const auto& entry : QZDocumentLinks::GetDocumentLinks(doc)) {
      const PMString jobID = GetItemJobID(entry.second);
      placed.emplace(jobID, jobID);
    }
    return placed;
  }
  UIDRef GetFrontDocRef() override { return qzdocs::GetFrontDocRef(); }
  PMString GetICMLJobID(const UIDRef& doc) override {
    PMString jobID;
    IDataBase* db = doc.GetDataBase();
    // Works only for documents without a job ID label, whose job is inferred from where the file
    // lies on disk. A labelled document gets an empty answer here, so ask GetItemJobID for those.
    if (db && !HasJobIDTag(RootOf(db))) jobID = ICMLJobIDOfFile(db->GetSysFile());
    Log("GetICMLJobID", PMString("strJobID :") + jobID);
    return jobID;
  }
  PMRect GetItemBoundsOnPage(const UIDRef& item) override { return QZPageItems::GetItemBoundsOnPage(item); }
  UIDRef GetStoryFrameRef(const UIDRef& story) override { return QZPageItems::GetStoryFrameRef(story); }
  UIDRef GetOwningFrameRef(const UIDRef& item) override { return QZPageItems::GetOwningFrameRef(item); }
  // Scans the page items of all open documents, so its cost grows with everything the user has
  // open. The result is a vector of refs because a UIDList belongs to a single database. Pass a
  // real job ID: a frame without a job has an empty one, which would compare equal to an empty
  // argument.
  K2Vector<UIDRef> GetFrameUIDList(const PMString& jobID) override {
    Log("GetFrameUIDList");
    K2Vector<UIDRef> frames;
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    for (int32 d = 0; documents && d < documents->GetDocCount(); ++d) {
      const UIDList items = QZPageItems::GetAllItemsUIDList(documents->GetNthDoc(d));
      for (int32 i = 0; i < items.Length(); ++i)
        if (GetFrameJobID(items.GetRef(i)).IsEqual(jobID)) frames.push_back(items.GetRef(i));
    }
    return frames;
  }
  UIDRef GetFrameUIDRefFromLinkID(const UIDRef& link) override {
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    if (!hostLink) return kInvalidUIDRef;
    // GetObject returns a bare UID, which means something only inside the link's own database. The
    // two are joined here before the search for the frame that holds the placed object.
    return QZPageItems::GetOwningFrameRef(UIDRef(link.GetDataBase(), hostLink->GetObject()));
  }
  IDFile GetDocFile(IPMUnknown* doc) override {
    InterfacePtr<IDocument> document(doc, IID_IDOCUMENT);
    IDataBase* db = document ? document->GetDocDataBase() : nullptr;
    // A null or non-document pointer ends up as kInvalidUIDRef from RootOf, so the overload below
    // has to cope with an invalid ref.
    return GetDocFile(RootOf(db));
  }
  IDFile GetDocFile(const UIDRef& doc) override { return QZPlacementDocs::GetDocFile(doc); }
  PMString GetFrontDocJobID() override { return GetItemJobID(GetFrontDocRef()); }

  // Returns the first match in the order of the host's document list. The same job may be open
  // more than once, for example as a working copy and as a read-only earlier version, and
  // skipReadOnly decides whether such copies count.
  UIDRef GetJobDocRef(const PMString& jobID, bool16 skipReadOnly) override {
    Log("GetJobDocRef");
    // An unmanaged document carries no job ID: it is no job's document.
    if (jobID.IsEmpty()) return kInvalidUIDRef;
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    if (!documents) return kInvalidUIDRef;
    for (int32 i = 0; i < documents->GetDocCount(); ++i) {
      const UIDRef doc = documents->GetNthDoc(i);
      if (!GetItemJobID(doc).IsEqual(jobID)) continue;
      // Continues instead of giving up, so a later copy can still match. With job 815 open first
      // as read-only and then as editable, kFalse returns the first document and kTrue the second.
      if (skipReadOnly && (HasReadOnlyTag(doc) || HasReadOnlyPrevVersionTag(doc))) continue;
      return doc;
    }
    return kInvalidUIDRef;
  }
  // Reads the label on the given object itself, which is where documents and links carry their job
  // ID. It does not go from a frame to its link; use GetFrameJobID for page items.
  PMString GetItemJobID(const UIDRef& item) override { return GetScriptTagValue(item, kCQZMDocumentUtilsJobIDKey); }
  PMString GetDocFolderName(const UIDRef& doc) override {
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    const IDFile file = document ? GetDocFile(doc) : IDFile();
    // A document that has not been saved may have no file and so no folder, hence the check before
    // GetParent. For a file at .../815/Layout.indd the answer is "815".
    return file.IsEmpty() ? PMString() : file.GetParent().GetFileName();
  }
  PMString GetFrameJobID(const UIDRef& frame) override { return QZPageItems::GetFrameJobID(frame); }
  PMString GetStoryJobID(const UIDRef& story) override { return QZDocumentLinks::GetStoryJobID(story); }
  PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link) override {
    Log("GetJobIDFromLinkPath");
    return QZLinkRelinks::GetJobIDFromLinkPath(doc, link);
  }
  PMString GetItemLinkJobID(const UIDRef& item) override {
    const UIDRef link = GetLinkFromItemRef(item);
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    if (!hostLink) return PMString();
    // The job is worked out from the link's path, not read from its label, so the answer can
    // differ from GetItemJobID on the same link. The link ref also serves as the document
    // argument, since both lie in one database.
    return QZLinkRelinks::GetJobIDFromLinkPath(link, link.GetUID());
  }
  UIDList GetJobItems(const PMString& jobID) override {
    Log("GetJobItems");
    return JobItemsOf(GetFrontDocRef(), jobID);
  }
  UIDList GetJobItems(const UIDRef& doc, const PMString& jobID) override {
    Log("GetJobItems");
    return JobItemsOf(doc, jobID);
  }
  K2Vector<PMString> GetOpenQuzaraDocJobs() override { return QZStoryLinks::GetOpenQuzaraDocJobs(); }
  PMString GetItemLinkToID(const UIDRef& item) override {
    const UIDRef link = GetLinkFromItemRef(item);
    // The link-to ID is a label on the link, not on the page item, so the item is resolved to its
    // link first. An item without a link gives an empty text and no label is read.
    return link.GetDataBase() && link.GetUID() != kInvalidUID ? GetScriptTagValue(link, kCQZMDocumentUtilsLinkToIDKey) : PMString();
  }
  UIDRef GetLinkedFrameUIDRef(const PMString& path) override {
    Log("GetLinkedFrameUIDRef");
    return QZMatchingLinks::GetLinkedFrameUIDRef(path);
  }
  UIDList GetLinkedItems(const UIDList& items) override { return QZPageItems::GetLinkedItems(items); }
  UIDRef GetLinkUIDRef(const PMString& path, const UIDRef& doc) override {
    Log("GetLinkUIDRef");
    return QZMatchingLinks::GetLinkUIDRef(path, doc);
  }
  K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID) override {
    Log("GetLinkedJobs");
    return QZLinkRelinks::GetLinkedJobs(jobID);
  }
  UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) override {
    Log("GetLinksOfJob");
    return QZDocumentLinks::GetLinksOfJob(doc, jobID);
  }
  PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) override {
    return QZDocumentLinks::GetPlacedLinkID(doc, jobID);
  }
  PMString GetLinkName(const UIDRef& doc, UID link) override {
    const PMString name = QZMatchingLinks::GetLinkName(UIDRef(doc.GetDataBase(), link));
    Log("GetLinkName", PMString("strLinkName :") + name);
    return name;
  }
  PMString GetLinkPath(const UIDRef& doc, UID link) override {
    const PMString path = QZDocumentLinks::GetLinkPath(doc, link);
    Log("GetLinkPath", PMString("strFilePath :") + path);
    return path;
  }
  PMString GetLinkPath(const UIDRef& frame) override {
    const UIDRef link = GetLinkFromItemRef(frame);
    const PMString path =
        link.GetDataBase() && link.GetUID() != kInvalidUID ? QZDocumentLinks::GetLinkPath(link, link.GetUID()) : PMString();
    Log("GetLinkPath", PMString("strLinkPath :") + path);
    return path;
  }
  UIDList GetDocLinkUIDList(const UIDRef& doc) override { return QZDocumentLinks::AllLinks(doc); }
  UIDRef GetLinkFromItemRef(const UIDRef& item) override {
    Log("GetLinkFromItemRef");
    return QZPageItems::GetLinkFromItemRef(item);
  }
  UIDList GetItemLinks(const UIDRef& item) override { return QZPageItems::GetItemLinks(item); }
  int32 GetManagedLayoutsCount() override {
    int32 count = 0;
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    for (int32 i = 0; documents && i < documents->GetDocCount(); ++i)
      if (HasJobIDTag(documents->GetNthDoc(i))) ++count;
    PMString message("nCount :");
    message.AppendNumber(count);
    Log("GetManagedLayoutsCount", message);
    return count;
  }
  UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, int16 unmanagedOnly) override {
    Log("GetMatchingLink");
    // The integer is normalized, so any nonzero value counts as kTrue.
    return QZMatchingLinks::GetMatchingLink(doc, name, unmanagedOnly ? kTrue : kFalse);
  }
  UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, const UIDRef& a, const UIDRef& b) override { return QZLinkUpkeep::GetMatchingLink(doc, name, a, b); }
  std::map<std::string, UIDRef> GetUnregisteredTextJobLinks(const UIDRef& doc) override {
    return QZStoryLinks::GetUnregisteredTextJobLinks(doc);
  }
  int32 GetOpenDocCount() override {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const int32 count = documents ? documents->GetDocCount() : 0;
    PMString message("nDocCount : ");
    message.AppendNumber(count);
    Log("GetOpenDocCount", message);
    return count;
  }
  UID GetOwnerPageUID(const UIDRef& item) override { return QZPageItems::GetOwnerPageUID(item); }
  K2Vector<PMString> GetPlacedICMLJobsForCheckOut(const UIDRef& doc) override { return QZPlacedICMLJobs::ForCheckOut(doc); }
  K2Vector<PMString> GetPlacedICMLJobsForCheckIn(const UIDRef& doc) override {
    return QZStoryLinks::GetPlacedICMLJobsForCheckIn(doc);
  }
  K2Vector<PMString> GetPlacedICMLJobsForSaveVersion(const UIDRef& doc) override { return QZPlacedICMLJobs::ForSaveVersion(doc); }
  K2Vector<PMString> GetPlacedQZJobs(const UIDRef& doc) override {
    Log("GetPlacedQZJobs");
    K2Vector<PMString> jobs;
    const UIDList items = QZPageItems::GetAllItemsUIDList(doc);
    // Page items without a job give an empty ID, which AppendOnce drops, and a job placed in
    // several frames is listed once, at the position of its first frame.
    for (int32 i = 0; i < items.Length(); ++i) AppendOnce(jobs, GetFrameJobID(items.GetRef(i)));
    return jobs;
  }
  UIDRef GetLinkResourceRef(const UIDRef& link) override {
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    // The link ref itself is handed back once it has proved to be a link, so the result differs
    // from the argument only when it is kInvalidUIDRef.
    return hostLink ? link : kInvalidUIDRef;
  }
  PMString GetScriptTagValue(const UIDRef& item, const PMString& key) override { return QZLabels::Read(item, key); }
  K2Vector<PMString> GetSelectedJobIDs() override {
    // No log line: every row of a jobs panel asks this for its linked-element
    // cell, and a line per row buried the log.
    K2Vector<PMString> ids;
    // A selection in a document the workflow does not manage names no job.
    if (!HasJobIDTag(GetFrontDocRef())) return ids;
    const UIDList selected = HostSelection::GetSelectedItems();
    for (int32 i = 0; i < selected.Length(); ++i) {
      const PMString id = GetFrameJobID(selected.GetRef(i));
      // Duplicates stay in: two selected frames of job 815 give "815" twice. A caller that counts
      // jobs rather than frames has to remove them itself.
      if (!id.IsEmpty()) ids.push_back(id);
    }
    return ids;
  }
  UIDList GetTextFrames(const UIDList& items) override {
    UIDList frames(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
      IDataBase* db = items.GetDataBase();
      // An invalid UID ends the scan instead of being passed over. Frames found before it are
      // still returned, while items after it are not examined.
      if (!db || !db->IsValidUID(items[i])) break;
      if (QZPageItems::IsTextFrame(items.GetRef(i))) frames.Append(items[i]);
    }
    return frames;
  }
  IStoryText* QueryFrameTextModel(const UIDRef& frame) override { return QZPageItems::QueryFrameTextModel(frame); }
  K2Vector<PMString> GetUniqueQZLinkNames(const UIDRef& doc, const UIDList& links) override {
    Log("GetUniqueQZLinkNames");
    K2Vector<PMString> names;
    // Managed links are recognised by the job ID label on the link itself, and two links of one
    // name leave one entry. The label is read through the list's database but the name through the
    // document's, so the links must come from that same document.
    for (int32 i = 0; i < links.Length(); ++i)
      if (IsManagedItem(links.GetRef(i))) AppendOnce(names, QZMatchingLinks::GetLinkName(UIDRef(doc.GetDataBase(), links[i])));
    return names;
  }
  // A link is reported when it passes these filters in order: it is not excluded, its resource has
  // not come up before (unless all is set), its frame is not skipped, and it has no job ID. Take
  // three links to one picture, the first of them managed: with all off none is reported, with all
  // on the other two can be.
  UIDList GetUnManagedLinks(const UIDRef& doc, bool16 all) override {
    Log("GetUnManagedLinks");
    UIDList unmanaged(doc.GetDataBase());
    const UIDList links = QZDocumentLinks::AllLinks(doc);
    // The resources seen so far, each copied once and looked up by view:
    // the list is reserved for every link, so no view moves.
    std::vector<URI> resources;
    std::unordered_set<std::string_view> seen;
    if (!all) {
      // The views in the set point into strings owned by this vector. Growing it would move the
      // elements, and short strings kept inside the object would change address, leaving stale
      // views. One slot per link is enough, because each pass of the loop adds at most one entry.
      resources.reserve(static_cast<size_t>(links.Length()));
      seen.reserve(static_cast<size_t>(links.Length()));
    }
    // Each link is instantiated once for all the questions below, and the
    // preferences are looked up once: the dialog asks this of layouts of
    // hundreds of links.
    InterfacePtr<IQZQuzaraPreference> preferences(QueryWorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
    for (int32 i = 0; i < links.Length(); ++i) {
      const UIDRef link = links.GetRef(i);
      InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
      // This test must stay ahead of the resource check. An excluded link then leaves no trace
      // among the seen resources and cannot hide a later link to the same file that should be
      // reported.
      if (QZLinkUpkeep::IsExcludedLink(hostLink.get(), preferences.get())) continue;
      if (!all) {
        // Links to one resource belong together: the first of them, managed
        // or not, stands for all.
        resources.push_back(hostLink ? hostLink->GetResourceURI() : URI());
        // insert reports false in second when the resource was seen before, and the link is
        // dropped. Links whose host interface is missing share the empty URI and so count as one
        // resource.
        if (!seen.insert(resources.back().GetURI()).second) continue;
      }
      const UIDRef frame =
          hostLink ? QZPageItems::GetOwningFrameRef(UIDRef(link.GetDataBase(), hostLink->GetObject())) : kInvalidUIDRef;
      // By now the resource is already recorded as seen. When all is off, a link in a skipped
      // frame therefore still stands for its resource, and later links to it are dropped.
      if (IsSkippedLinkFrame(frame)) continue;
      // Appending the bare UID is enough, since the result list was bound to the document's
      // database at the start.
      if (GetItemJobID(link).IsEmpty()) unmanaged.Append(links[i]);
    }
    return unmanaged;
  }
  PMString GetVersionNumber(const UIDRef& doc) override {
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    // The version comes from the document's name, not from a label, so renaming the file can
    // change the answer. A ref that is no document gives an empty text.
    const PMString version = document ? qzdocs::VersionNumberOfName(document->GetName()) : PMString();
    Log("GetVersionNumber", PMString("strVersionNumber :") + version);
    return version;
  }
  bool16 HasFrameText(const UIDRef& frame) override { return QZPageItems::HasFrameText(frame); }
  bool16 HasManagedLinks(const UIDRef& doc) override {
    bool managed = false;
    const UIDList links = QZDocumentLinks::AllLinks(doc);
    // The loop condition ends the search at the first link with a job ID, so a layout with managed
    // links is usually answered without reading every label.
    for (int32 i = 0; i < links.Length() && !managed; ++i) managed = !GetItemJobID(links.GetRef(i)).IsEmpty();
    Log("HasManagedLinks", PMString("bHasManagedLinks :") + BoolText(managed));
    return Bool(managed);
  }
  ErrorCode ImportImageAndLoadPlaceGun(const UIDRef& doc, const URI& resource, int32 uiFlags) override {
    Log("ImportImageAndLoadPlaceGun", PMString(resource.GetURI().c_str()));
    return QZPlacementDocs::ImportImageAndLoadPlaceGun(doc, resource, uiFlags);
  }
  bool16 IsConvertedDocument(const UIDRef& doc) override { return qzdocs::IsDocumentConverted(doc); }
  bool16 IsUpdateCheckSuppressed(const UIDRef& doc) override {
    // The flag is a data interface on the document, the same one that SetUpdateCheckSuppressed
    // writes. An object that lacks it counts as not suppressed.
    InterfacePtr<IBoolData> flag = InstantiateInterface<IBoolData>(doc, IID_IQZMUPDATECHECKSUPPRESSED);
    return flag ? flag->Get() : kFalse;
  }
  bool16 IsReadOnlyDocument(const UIDRef& doc) override {
    // Two independent sources make a document read-only: the workflow's label and the state of its
    // file. The label is asked first, and when it says yes the file is not consulted. Use
    // HasReadOnlyTag where the label alone matters.
    return Bool(HasReadOnlyTag(doc) || CJobFileManager::IsReadOnlyFile(GetDocFile(doc)));
  }
  bool16 IsJobDocumentOpen(const PMString& jobID) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    // The quick answer comes first. If it is no, the open documents are searched by file: one
    // counts when its path is that of a design file and the job ID taken from the file matches,
    // whatever its labels say.
    if (utils && utils->IsLayoutOpen(jobID)) return kTrue;
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    for (int32 i = 0; documents && i < documents->GetDocCount(); ++i) {
      const IDFile file = GetDocFile(documents->GetNthDoc(i));
      if (CJobFileManager::IsInDesignFile(file.GetPathString()) &&
          CJobFileManager::GetJobIDFromFile(file).IsEqual(jobID))
        return kTrue;
    }
    return kFalse;
  }
  bool16 IsLinkedTextFrame(const UIDRef& item) override {
    return Bool(QZPageItems::IsTextFrame(item) && QZPageItems::GetItemLinks(item).Length() > 0);
  }
  bool16 IsLinkModfied(const UIDRef& doc, const PMString& linkName) override {
    const UIDRef link = GetMatchingLink(doc, linkName, 0);
    InterfacePtr<IQZMScriptFacade> facade(QZServices::ScriptFacade());
    // The facade takes the link as text, and the call is reached only when both link and facade
    // exist. False can therefore also mean that no link of this name was found, so callers should
    // not read it as proof of an unmodified link.
    const bool modified = link.GetDataBase() && facade && facade->IsLinkModfied(LinkIDText(link));
    Log("IsLinkModfied", PMString("bLinkModified :") + BoolText(modified));
    return Bool(modified);
  }
  bool16 IsLinkValid(const UIDRef& doc, const PMString& linkName) override {
    const UIDRef link = GetMatchingLink(doc, linkName, 0);
    InterfacePtr<IQZMScriptFacade> facade(QZServices::ScriptFacade());
    // As in IsLinkModfied, the name is first matched to a link and any missing piece gives false.
    // A name with no link in the document is thus reported as not valid.
    const bool valid = link.GetDataBase() && facade && facade->IsValidLink(LinkIDText(link));
    Log("IsLinkValid", PMString("bValidLink :") + BoolText(valid));
    return Bool(valid);
  }
  int16 IsStoryModified(const UIDRef& story) override {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    // An object without a story state counts as unmodified. The answer is 1 or 0 as an int16, not
    // a bool16, to fit the interface.
    const int16 modified = state && !state->IsUpToDate(kTrue) ? 1 : 0;
    Log("IsStoryModified", PMString("bStoryModified :") + (modified ? "1" : "0"));
    return modified;
  }
  bool16 IsTextFrame(const UIDRef& item) override {
    const bool16 textFrame = QZPageItems::IsTextFrame(item);
    Log("IsTextFrame", PMString("bIsTextFrame :") + BoolText(textFrame));
    return textFrame;
  }
  bool16 HasReadOnlyTag(const UIDRef& doc) override {
    // The label must hold the text "true" to count. Other contents, such as "1" or an empty text,
    // leave the document editable as far as this check goes.
    return Bool(GetScriptTagValue(doc, kReadOnlyKey) == PMString("true"));
  }
  bool16 IsQZReadOnlyDoc(IDataBase* db) override {
    // Document labels sit on the root object of the database, so a caller that has just the
    // database can still ask. A null database is answered with kFalse.
    const bool16 readOnly = db ? HasReadOnlyTag(RootOf(db)) : kFalse;
    Log("IsQZReadOnlyDoc", PMString("bIsReadOnlyDoc :") + BoolText(readOnly));
    return readOnly;
  }
  bool16 HasReadOnlyPrevVersionTag(const UIDRef& doc) override {
    return Bool(GetScriptTagValue(doc, kReadOnlyPrevVersionKey) == PMString("true"));
  }
  bool16 IsQZReadOnlyPrevVersionDoc(IDataBase* db) override {
    const bool16 readOnly = db ? HasReadOnlyPrevVersionTag(RootOf(db)) : kFalse;
    Log("IsQZReadOnlyPrevVersionDoc", PMString("ReadOnlyPrevVersion :") + BoolText(readOnly));
    return readOnly;
  }
  bool16 HasJobIDTag(const UIDRef& doc) override { return Bool(!GetItemJobID(doc).IsEmpty()); }
  // A story file in the job folder tree, whatever its labels say.
  bool16 IsQuzaraManagedICML(IPMUnknown* doc) override {
    bool managed = false;
    if (doc) {
      const IDFile file = GetDocFile(doc);
      PMString ext = CJobFileManager::GetFileExtension(file.GetPathString());
      // Lowered first so that a file named Story.ICML is recognised too. The extension alone is
      // not enough: the file must also yield a job ID, which an ordinary story file outside the
      // job folders does not.
      ext.ToLower();
      managed = ext == PMString("icml") && !CJobFileManager::GetJobIDFromFile(file).IsEmpty();
    }
    Log("IsQuzaraManagedICML", PMString("bQuzaraManagedICML :") + BoolText(managed));
    return Bool(managed);
  }
  bool16 IsQuzaraManagedICML(const UIDRef& doc) override {
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    // A ref that is no document passes null, which the other overload answers with kFalse. That
    // overload logs as well, so one call here leaves two log lines.
    const bool16 managed = IsQuzaraManagedICML(document.get());
    Log("IsQuzaraManagedICML", PMString("bQuzaraManagedICML :") + BoolText(managed != kFalse));
    return managed;
  }
  // Asks for the job of a page item through GetFrameJobID. IsManagedItem below reads the label on
  // the object itself and fits links and documents, so the two are not interchangeable.
  bool16 IsManagedFrame(const UIDRef& item) override { return Bool(!GetFrameJobID(item).IsEmpty()); }
  int16 IsManagedItem(const UIDRef& item) override { return GetItemJobID(item).IsEmpty() ? 0 : 1; }
  int16 IsQuzaraLink(const UIDRef& link) override {
    // Looks for the scheme anywhere in the path, not just at its start. The job ID label plays no
    // part, so a link to a local file is answered with 0 even when it is managed.
    return QZDocumentLinks::GetLinkPath(link, link.GetUID()).Contains("quzara://") ? 1 : 0;
  }
  void ManageMissingDocFile(const PMString& path) override { QZDocumentCleaning::ManageMissingDocFile(path); }
  void ManageMissingDocFile(const UIDRef& doc) override { qzdocs::ManageMissingDocFile(doc); }
  ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, int32 uiFlags,
                                       const PMString& jobID) override {
    Log("PlaceItemIntoSelectedFrame", file.GetPathString());
    return QZPlacementDocs::PlaceItemIntoSelectedFrame(frame, file, uiFlags, jobID);
  }
  void PrepareForCheckInAllICMLJobs(const UIDRef& doc) override { QZPlacedICMLJobs::PrepareForCheckInAllICMLJobs(doc); }
  bool16 ProcessPlacedItem(const UIDRef& item) override { return QZLinkUpkeep::ProcessPlacedItem(item); }
  void ReLink(const UIDRef& doc, const CQZJobTO& job) override { QZLinkUpkeep::ReLink(doc, job); }
  int32 RelinkLink(const UIDRef& link, const PMString& target, const PMString& localFile) override {
    Log("RelinkLink", target);
    return QZLinkRelinks::RelinkLink(link, target, localFile);
  }
  ErrorCode RelinkResource(const UIDRef& link, const PMString& path) override {
    Log("RelinkResource", path);
    return QZPlacementDocs::RelinkResource(link, path);
  }
  ErrorCode RelinkResourceLinks(const UIDRef& resource, const PMString& workFile) override { return QZLinkUpkeep::RelinkResourceLinks(resource, workFile); }
  int32 SaveDocument(const UIDRef& doc, bool16 schedule) override { return qzdocs::SaveDocument(doc, schedule); }
  bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file) override { return qzdocs::SaveDocumentAs(doc, file); }
  void SelectText(const UIDRef& item) override { QZPlacementDocs::SelectText(item); }
  // The mark is a flag and not a counter: if two outputs overlap, the first one to report its end
  // clears it for both. Whoever sets it must also clear it on failure, or IsOutputInProgress keeps
  // answering yes until the process ends.
  void SetOutputInProgress(bool16 running) override { OutputMark() = running ? kTrue : kFalse; }
  bool16 IsOutputInProgress() override { return OutputMark(); }
  void SetWithdrawnDocumentPath(const PMString& path) override {
    // The path is kept on the workspace rather than on a document. If the workspace lacks this
    // interface the call does nothing and the caller is not told.
    InterfacePtr<IStringData> data(QueryWorkspaceData<IStringData>(IID_IQZMWITHDRAWNDOCPATH));
    if (data) data->Set(path);
  }
  void SetUpdateCheckSuppressed(const UIDRef& doc, bool16 suppressed) override {
    InterfacePtr<IBoolData> flag = InstantiateInterface<IBoolData>(doc, IID_IQZMUPDATECHECKSUPPRESSED);
    if (flag) flag->Set(suppressed);
  }
  void SetStoryModified(const UIDRef& story, bool16 modified) override { QZDocumentCleaning::SetStoryModified(story, modified); }
  void UnCacheWebLinks(const UIDRef& doc) override { QZLinkUpkeep::UnCacheWebLinks(doc); }
  ErrorCode UpdateConvertedDoc(const UIDRef& doc, const PMString& path) override { return QZLinkUpkeep::UpdateConvertedDoc(doc, path); }
  void UpdateDocLink(const UIDRef& doc, UID link, const PMString& linkToID) override {
    Log("UpdateDocLink");
    const UIDRef linkRef(doc.GetDataBase(), link);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(linkRef);
    // An object that cannot carry labels is left alone. Otherwise the first value wins: after a
    // call with "A", a call with "B" changes nothing. Replacing an ID that is already set is the
    // task of UpdateLinkToID.
    if (!label) return;
    // A link keeps the link-to ID it was first given.
    if (label->GetTag(kCQZMDocumentUtilsLinkToIDKey).IsEmpty()) UpdateScriptTagValue(linkRef, kCQZMDocumentUtilsLinkToIDKey, linkToID);
  }
  void RefreshDocumentLinks(const UIDRef& doc) override { QZLinkUpkeep::RefreshDocumentLinks(doc); }
  void UpdateDocScriptTags(const UIDRef& doc, const CQZJobTO& job) override {
    Log("UpdateDocScriptTags");
    IDataBase* db = doc.GetDataBase();
    // Leaves before the transaction is opened, so there is none to close on this path.
    if (!db) return;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    // Looked up before the transaction begins, which keeps that stretch to the label writes.
    // Without the utilities the tenant label is written as an empty text.
    const PMString tenantID = utils ? utils->GetTenantID() : PMString();
    // The four labels change together or, for the host's undo, not at all.
    db->BeginTransaction();
    UpdateScriptTagValue(doc, PMString(QZLabelKeys::kVersion, PMString::kDontTranslateDuringCall), kLabelFormatVersion);
    // From this write on HasJobIDTag answers yes for the document, given a job with a nonempty ID,
    // and GetJobDocRef can find it by that ID.
    UpdateScriptTagValue(doc, kCQZMDocumentUtilsJobIDKey, job.GetJobID());
    UpdateScriptTagValue(doc, PMString(QZLabelKeys::kJobName, PMString::kDontTranslateDuringCall), job.GetJobName());
    UpdateScriptTagValue(doc, PMString(QZLabelKeys::kTenantID, PMString::kDontTranslateDuringCall), tenantID);
    db->EndTransaction();
  }
  void UpdateLink(const UIDRef& doc, const PMString& jobID) override { QZLinkUpkeep::UpdateLink(doc, jobID); }
  void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID) override {
    Log("UpdateLinkToID", oldID + " -> " + newID);
    QZDocumentLinks::UpdateLinkToID(doc, oldID, newID);
  }
  void UpdatePlacedICMLStates(const PMString& jobID) override {
    // Each frame of the job shows its story's check-out state anew.
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
    // Both services are checked before the frames are gathered, because that scan walks every open
    // document and would be wasted without them.
    if (!utils || !ui) return;
    // The state is asked for each frame with its own database and UID, since frames of one job may
    // lie in different open documents.
    for (const UIDRef& frame : GetFrameUIDList(jobID))
      ui->UpdatePlacedICMLState(utils->GetJobCheckedoutState(jobID, kTrue, frame.GetDataBase(), frame.GetUID()), frame);
  }
  // Writes the label directly through QZLabels, which suits callers such as UpdateDocScriptTags
  // that open a transaction around several writes. UpdateScriptTagValueCmd is the variant that
  // goes through a host command.
  void UpdateScriptTagValue(const UIDRef& item, const PMString& key, const PMString& value) override {
    Log("UpdateScriptTagValue", TagMessage(key, value));
    QZLabels::Write(item, key, value);
  }
  void UpdateScriptTagValueCmd(IDataBase* db, UID item, const PMString& key, const PMString& value) override {
    Log("UpdateScriptTagValueCmd", TagMessage(key, value));
    // The label change is packed into a command and queued, so the new value must not be expected
    // when this method returns. Code that reads the label back at once should use
    // UpdateScriptTagValue instead.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMSetLinkScriptTagCmdBoss));
    if (!command) return;
    InterfacePtr<IStringData> keyData(command.get(), IID_IQZMTAGKEYDATA);
    InterfacePtr<IStringData> valueData(command.get(), IID_IQZMTAGVALUEDATA);
    // Key and value travel in two string interfaces of the same type, told apart by their IDs. If
    // either is missing the command is dropped unscheduled, so no half-filled change is carried
    // out.
    if (!keyData || !valueData) return;
    keyData->Set(key);
    valueData->Set(value);
    command->SetItemList(UIDList(UIDRef(db, item)));
    // Regular undo makes the change a step that the user can undo.
    command->SetUndoability(ICommand::kRegularUndo);
    // The host's queue holds its own reference to the command, so the InterfacePtr may release its
    // own at the end of this method.
    CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
  }
  void SetIgnoreLinkChanges(bool16 ignore) override { QZDocumentCleaning::SetIgnoreLinkChanges(ignore); }
  void UpdateLinkResourceModTime(const UIDRef& link, const PMString& path) override {
    QZLinkRelinks::SetLinkResourceModTime(link, path);
  }
  PMString GetLinkPathFromLink(const UIDRef& link) override {
    const PMString path =
        link.GetDataBase() && link.GetUID() != kInvalidUID ? QZDocumentLinks::GetLinkPath(link, link.GetUID()) : PMString();
    Log("GetLinkPathFromLink", PMString("strLinkPath :") + path);
    return path;
  }
  bool16 IsSkippedLinkFrame(const UIDRef& item) override { return QZLinkUpkeep::IsSkippedLinkFrame(item); }

  // --- asked by the job record and the jobs area ---
  bool16 IsLinkedTextResource(const UIDRef& resource) override {
    return QZPlacementDocs::IsLinkedTextResource(resource);
  }
  std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc) override {
    return QZLinkRelinks::GetPlacedJobLinkMap(doc);
  }
  UIDRef QueryItemTextModel(const UIDRef& item) override { return QZPageItems::QueryItemTextModel(item); }
  UIDRef GetStoryOfFrame(IDataBase* db, UID frame) override {
    return QZPageItems::GetStoryOfFrame(UIDRef(db, frame));
  }
  UIDList GetContentItems(const UIDRef& item) override {
    Log("GetContentItems");
    return QZPageItems::GetContentItems(item);
  }

 private:
  // Backs both GetJobItems overloads, one with the front document and one with a given document.
  // Items match by the job ID of their frame. As in GetFrameUIDList, an empty job ID would match
  // the items that have no job.
  UIDList JobItemsOf(const UIDRef& doc, const PMString& jobID) {
    UIDList items(doc.GetDataBase());
    const UIDList all = QZPageItems::GetAllItemsUIDList(doc);
    for (int32 i = 0; i < all.Length(); ++i)
      if (GetFrameJobID(all.GetRef(i)).IsEqual(jobID)) items.Append(all[i]);
    return items;
  }

  // The job of a story file in a job folder of the current tenant's work
  // tree: the folder's name, when it is numeric and the user may check the
  // job in.
  PMString ICMLJobIDOfFile(const IDFile& file) {
    PMString extension = CJobFileManager::GetFileExtension(file.GetPathString());
    extension.ToLower();
    // Tests whether the extension contains "icml" rather than equals it, so longer extensions
    // built on that name pass as well. IsQuzaraManagedICML is stricter and asks for an exact
    // match.
    if (file.IsEmpty() || !extension.Contains("icml")) return PMString();
    const PMString folder = file.GetParent().GetPathString();
    const PMString workPath = CJobFileManager::GetWorkPath(PMString(), PMString());
    // The slash is added because a parent path comes without one, while the work path may end in
    // one. With a work path of /w/7/ the folder /w/7 would not match on its own, but /w/7/ does.
    // Folders under QuzaraSavedJobs are turned away even when they lie inside the work tree.
    if (folder.Contains("QuzaraSavedJobs") || workPath.IsEmpty() || !(folder + "/").Contains(workPath))
      return PMString();
    const PMString candidate = file.GetParent().GetFileName();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    // The cheap test on the text comes first, so the right to check in is asked only for names
    // that can be job IDs. For .../815/story.icml the candidate is "815"; a folder called "drafts"
    // ends here with an empty answer.
    if (!utils || !utils->IsNumeric(candidate) || !utils->CanCheckIn(candidate)) return PMString();
    return candidate;
  }

  static PMString TagMessage(const PMString& key, const PMString& value) {
    PMString message("strTagKey :");
    message.Append(key);
    message.Append(" strTagValue : ");
    message.Append(value);
    return message;
  }

  void Log(const char* method, const PMString& message = PMString()) const {
    // typeid on the object gives the name of its actual class, so lines logged from a derived
    // class would carry that class's name. The spelling of the name depends on the compiler, so
    // log searches should go by the method name.
    ModelLogInfo(PMString(typeid(*this).name()), method, message);
  }
};

// Ties the class to its implementation ID so that the host can create it for the bosses that list
// this ID. Without this line the class compiles but the host cannot instantiate it.
CREATE_PMINTERFACE(CQZMDocumentUtils, kQZMDocumentUtilsImpl)
