// The document utilities: finding a job's open document and reading and
// writing the labels that tie documents and links to jobs.
#include <algorithm>
#include <typeinfo>

#include "CPMUnknown.h"
#include "CQZMDocumentLinks.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "HostLayout.h"
#include "HostStoryExport.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "ModelLog.h"
#include "QZDocumentFiles.h"
#include "QZPlacementDocs.h"
#include "QZLabelKeys.h"
#include "QZStoryLinks.h"
#include "QZNotBuilt.h"
#include "QZLinkRelinks.h"
#include "QZMatchingLinks.h"

namespace {
const PMString kJobIDKey(QZLabelKeys::kJobID, PMString::kDontTranslateDuringCall);
const PMString kLinkToIDKey(QZLabelKeys::kLinkToID, PMString::kDontTranslateDuringCall);
const PMString kReadOnlyKey(QZLabelKeys::kReadOnly, PMString::kDontTranslateDuringCall);
const PMString kReadOnlyPrevVersionKey(QZLabelKeys::kReadOnlyPrevVersion, PMString::kDontTranslateDuringCall);
}  // namespace

class CQZMDocumentUtils : public CPMUnknown<IQZMDocumentUtils> {
 public:
  explicit CQZMDocumentUtils(IPMUnknown* boss) : CPMUnknown<IQZMDocumentUtils>(boss) {}

  UIDRef GetJobDocRef(const PMString& jobID, bool16 skipReadOnly) override {
    ModelLogInfo(ClassName(), "GetJobDocRef", PMString());
    // An unmanaged document carries no job ID: it is no job's document.
    if (jobID.IsEmpty()) return kInvalidUIDRef;
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    if (!documents) return kInvalidUIDRef;
    for (int32 i = 0; i < documents->GetDocCount(); ++i) {
      const UIDRef doc = documents->GetNthDoc(i);
      if (!GetItemJobID(doc).IsEqual(jobID)) continue;
      if (skipReadOnly && (HasReadOnlyTag(doc) || HasReadOnlyPrevVersionTag(doc))) continue;
      return doc;
    }
    return kInvalidUIDRef;
  }

  PMString GetItemJobID(const UIDRef& item) override { return GetScriptTagValue(item, kJobIDKey); }

  PMString GetScriptTagValue(const UIDRef& item, const PMString& key) override {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
    return label ? label->GetTag(key) : PMString();
  }

  bool16 HasReadOnlyTag(const UIDRef& doc) override {
    return GetScriptTagValue(doc, kReadOnlyKey) == PMString("true") ? kTrue : kFalse;
  }

  bool16 HasReadOnlyPrevVersionTag(const UIDRef& doc) override {
    return GetScriptTagValue(doc, kReadOnlyPrevVersionKey) == PMString("true") ? kTrue : kFalse;
  }

  void UpdateDocLink(const UIDRef& doc, UID link, const PMString& linkToID) override {
    ModelLogInfo(ClassName(), "UpdateDocLink", PMString());
    const UIDRef linkRef(doc.GetDataBase(), link);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(linkRef);
    if (!label) return;
    // A link keeps the link-to ID it was first given.
    if (label->GetTag(kLinkToIDKey).IsEmpty()) UpdateScriptTagValue(linkRef, kLinkToIDKey, linkToID);
  }

  void UpdateScriptTagValue(const UIDRef& item, const PMString& key, const PMString& value) override {
    PMString message("strTagKey :");
    message.Append(key);
    message.Append(" strTagValue : ");
    message.Append(value);
    ModelLogInfo(ClassName(), "UpdateScriptTagValue", message);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(item);
    if (label) label->SetTag(key, value);
  }

  UIDRef GetDocRefFromFilePath(const PMString& path) override { return qzdocs::GetDocRefFromFilePath(path); }
  UIDRef GetFrontDocRef() override { return qzdocs::GetFrontDocRef(); }
  bool16 IsDocumentConverted(const UIDRef& doc) override { return qzdocs::IsDocumentConverted(doc); }
  void DetachDatabaseObserver(const UIDRef&) override { qzmodel::NotBuiltIn("CQZMDocumentUtils", "DetachDatabaseObserver"); }
  int32 SaveDocument(const UIDRef& doc, bool16 schedule) override { return qzdocs::SaveDocument(doc, schedule); }
  bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file) override { return qzdocs::SaveDocumentAs(doc, file); }
  void ManageMissingDocFile(const UIDRef& doc) override { qzdocs::ManageMissingDocFile(doc); }
  PMString GetCacheFile(const IDFile& workFile) override { return qzdocs::GetCacheFile(workFile); }
  int16 ExportToICML(const PMString& path) override { return qzdocs::ExportToICML(path); }

  K2Vector<PMString> GetSelectedJobIDs() override {
    K2Vector<PMString> ids;
    const UIDList selected = HostSelection::GetSelectedItems();
    for (int32 i = 0; i < selected.Length(); ++i) {
      const PMString id = JobIDOfItem(selected.GetRef(i));
      if (!id.IsEmpty() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
  }
  // --- placing jobs into the front layout (QZPlacementDocs.cpp) ---
  IDFile GetDocFile(const UIDRef& doc) override { return QZPlacementDocs::GetDocFile(doc); }
  bool16 HasJobIDTag(const UIDRef& doc) override { return GetItemJobID(doc).IsEmpty() ? kFalse : kTrue; }
  void AbortLoadedPlaceGun(const UIDRef& doc) override {
    ModelLogInfo(ClassName(), "AbortLoadedPlaceGun", PMString());
    QZPlacementDocs::AbortLoadedPlaceGun(doc);
  }
  ErrorCode ImportImageAndLoadPlaceGun(const UIDRef& doc, const URI& resource, int32 uiFlags) override {
    ModelLogInfo(ClassName(), "ImportImageAndLoadPlaceGun", PMString(resource.GetURI().c_str()));
    return QZPlacementDocs::ImportImageAndLoadPlaceGun(doc, resource, uiFlags);
  }
  void DeselectPageItems() override { QZPlacementDocs::DeselectPageItems(); }
  void SelectText(const UIDRef& item) override { QZPlacementDocs::SelectText(item); }
  ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, int32,
                                       const PMString& jobID) override {
    ModelLogInfo(ClassName(), "PlaceItemIntoSelectedFrame", file.GetPathString());
    return QZPlacementDocs::PlaceItemIntoSelectedFrame(frame, file, jobID);
  }
  UIDRef GetLinkFromItemRef(const UIDRef& item) override { return QZPlacementDocs::GetLinkFromItemRef(item); }
  UIDRef GetLinkResourceRef(const UIDRef& link) override { return link; }
  bool16 IsLinkedTextResource(const UIDRef& resource) override {
    return QZPlacementDocs::IsLinkedTextResource(resource);
  }
  PMString GetLinkPath(const UIDRef& frame) override {
    const UIDRef link = QZPlacementDocs::GetLinkFromItemRef(frame);
    return link.GetDataBase() ? GetLinkPath(link, link.GetUID()) : PMString();
  }
  bool16 IsTextFrame(const UIDRef& item) override { return QZPlacementDocs::IsTextFrame(item); }
  bool16 HasStoryText(const UIDRef& frame) override { return QZPlacementDocs::HasStoryText(frame); }
  PMString GetFrameJobID(const UIDRef& frame) override { return JobIDOfItem(frame); }
  UIDList GetJobItems(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "GetJobItems", PMString());
    const UIDRef front = GetFrontDocRef();
    UIDList items(front.GetDataBase());
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(front);
    if (!links || jobID.IsEmpty()) return items;
    // Every frame that shows what a link of the job feeds, each once.
    const UIDList jobLinks = GetLinksOfJob(front, jobID);
    for (int32 i = 0; i < jobLinks.Length(); ++i) {
      const UIDRef frame = GetFrameUIDRefFromLinkID(jobLinks.GetRef(i));
      if (frame.GetDataBase() && !items.Contains(frame.GetUID()) && GetFrameJobID(frame) == jobID)
        items.Append(frame.GetUID());
    }
    return items;
  }
  ErrorCode RelinkResource(const UIDRef& link, const PMString& path) override {
    ModelLogInfo(ClassName(), "RelinkResource", path);
    return QZPlacementDocs::RelinkResource(link, path);
  }
  void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link, bool16 isPromise,
                            const PMString& fileID) override {
    ModelLogInfo(ClassName(), "AddScriptTagsForLink", PMString());
    QZPlacementDocs::AddScriptTagsForLink(jobID, linkToID, link, isPromise, fileID);
  }

  // --- links of documents to placed jobs (CQZMDocumentLinks.cpp) ---
  UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) override {
    return QZDocumentLinks::GetLinksOfJob(doc, jobID);
  }
  PMString GetStoryJobID(const UIDRef& story) override { return QZDocumentLinks::GetStoryJobID(story); }
  int16 IsStoryModified(const UIDRef& story) override {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    const int16 modified = state && !state->IsUpToDate(kTrue) ? 1 : 0;
    ModelLogInfo(ClassName(), "IsStoryModified", PMString("bStoryModified :") + (modified ? "1" : "0"));
    return modified;
  }
  K2Vector<PMString> GetPlacedQZJobs(const UIDRef& doc) override { return QZDocumentLinks::GetPlacedQZJobs(doc); }
  UIDRef GetFrameUIDRefFromLinkID(const UIDRef& link) override {
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    if (!hostLink || !link.GetDataBase()) return kInvalidUIDRef;
    IDataBase* db = link.GetDataBase();
    const UIDRef object(db, hostLink->GetObject());
    if (InterfacePtr<IPageItem>(InstantiateInterface<IPageItem>(object))) return object;
    const UIDList frames = HostLayout::GetFramesShowing(UIDRef(db, db->GetRootUID()), object.GetUID());
    return frames.Length() > 0 ? frames.GetRef(0) : kInvalidUIDRef;
  }
  PMString GetLinkPath(const UIDRef& doc, UID link) override {
    const PMString path = QZDocumentLinks::GetLinkPath(doc, link);
    ModelLogInfo(ClassName(), "GetLinkPath", path);
    return path;
  }
  PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) override {
    return QZDocumentLinks::GetPlacedLinkID(doc, jobID);
  }
  std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc) override {
    ModelLogInfo(ClassName(), "GetDocumentLinks", PMString());
    return QZDocumentLinks::GetDocumentLinks(doc);
  }
  std::map<PMString, PMString> GetPlacedJobIDMap(const UIDRef& doc) override {
    std::map<PMString, PMString> placed;
    for (const auto& entry : QZDocumentLinks::GetDocumentLinks(doc)) {
      const PMString jobID = GetItemJobID(entry.second);
      placed.emplace(jobID, jobID);
    }
    return placed;
  }
  void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID) override {
    ModelLogInfo(ClassName(), "UpdateLinkToID", oldID + " -> " + newID);
    QZDocumentLinks::UpdateLinkToID(doc, oldID, newID);
  }
  void ClearQuzaraLinkReferences(const UIDRef& link, const PMString&) override {
    ModelLogInfo(ClassName(), "ClearQuzaraLinkReferences", PMString());
    QZDocumentLinks::ClearQuzaraLinkReferences(link);
  }
  std::map<std::string, UIDRef> GetNewStoryLinks(const UIDRef& doc) override {
    return QZStoryLinks::GetNewStoryLinks(doc);
  }
  K2Vector<PMString> GetPlacedICMLJobsForCheckIn(const UIDRef& doc) override {
    return QZStoryLinks::GetPlacedICMLJobsForCheckIn(doc);
  }
  K2Vector<PMString> GetOpenQuzaraDocJobs() override { return QZStoryLinks::GetOpenQuzaraDocJobs(); }

  void ConvertWebLinkToLocalLink(const UIDRef& link, const UIDRef&, const PMString&) override {
    ModelLogInfo(ClassName(), "ConvertWebLinkToLocalLink", PMString());
    QZDocumentLinks::ConvertWebLinkToLocalLink(link);
  }

  // --- relinking placed jobs' links (QZLinkRelinks.cpp) ---
  UIDList GetDocLinkUIDList(const UIDRef& doc) override { return QZDocumentLinks::AllLinks(doc); }
  UIDRef GetDocRefOfItem(const UIDRef& item) override { return QZLinkRelinks::GetDocRefOfItem(item); }
  int16 IsManagedItem(const UIDRef& item) override { return GetItemJobID(item).IsEmpty() ? 0 : 1; }
  int16 IsQuzaraLink(const UIDRef& link) override {
    return QZDocumentLinks::GetLinkPath(link, link.GetUID()).Contains("quzara://") ? 1 : 0;
  }
  PMString GetAssetIdFromPath(const PMString& path) override {
    const PMString assetID = QZLinkRelinks::GetAssetIdFromPath(path);
    ModelLogInfo(ClassName(), "GetAssetIdFromPath", assetID);
    return assetID;
  }
  PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link) override {
    return QZLinkRelinks::GetJobIDFromLinkPath(doc, link);
  }
  std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc) override {
    return QZLinkRelinks::GetPlacedJobLinkMap(doc);
  }
  K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID) override {
    ModelLogInfo(ClassName(), "GetLinkedJobs", PMString());
    return QZLinkRelinks::GetLinkedJobs(jobID);
  }
  int32 RelinkLink(const UIDRef& link, const PMString& target, const PMString&) override {
    ModelLogInfo(ClassName(), "RelinkLink", target);
    return QZLinkRelinks::RelinkLink(link, target);
  }
  void SetLinkResourceModTime(const UIDRef& link, const PMString& path) override {
    QZLinkRelinks::SetLinkResourceModTime(link, path);
  }
  UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, int16 unmanagedOnly) override {
    ModelLogInfo(ClassName(), "GetMatchingLink", PMString());
    return QZMatchingLinks::GetMatchingLink(doc, name, unmanagedOnly ? kTrue : kFalse);
  }
  UIDRef GetLinkedFrameUIDRef(const PMString& path) override {
    ModelLogInfo(ClassName(), "GetLinkedFrameUIDRef", path);
    return QZMatchingLinks::GetLinkedFrameUIDRef(path);
  }
  UIDRef GetLinkUIDRef(const PMString& path, const UIDRef& doc) override {
    ModelLogInfo(ClassName(), "GetLinkUIDRef", path);
    return QZMatchingLinks::GetLinkUIDRef(path, doc);
  }
  PMString GetVersionNumber(const UIDRef& doc) override {
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    const PMString version = document ? qzdocs::VersionNumberOfName(document->GetName()) : PMString();
    ModelLogInfo(ClassName(), "GetVersionNumber", PMString("strVersionNumber :") + version);
    return version;
  }

 private:
  // A frame's own job label, else that of the first link feeding it or the
  // story it shows.
  PMString JobIDOfItem(const UIDRef& item) {
    const PMString own = GetItemJobID(item);
    if (!own.IsEmpty() || !item.GetDataBase()) return own;
    IDataBase* db = item.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    if (!links) return PMString();
    InterfacePtr<IPageItem> frame = InstantiateInterface<IPageItem>(item);
    for (UID object : {item.GetUID(), frame ? frame->GetContentUID() : kInvalidUID}) {
      if (object == kInvalidUID) continue;
      const UIDList fed = links->GetLinksOfObject(object);
      for (int32 i = 0; i < fed.Length(); ++i) {
        const PMString id = GetItemJobID(fed.GetRef(i));
        if (!id.IsEmpty()) return id;
      }
    }
    return PMString();
  }

  PMString ClassName() const { return PMString(typeid(*this).name()); }
};

CREATE_PMINTERFACE(CQZMDocumentUtils, kQZMDocumentUtilsImpl)
