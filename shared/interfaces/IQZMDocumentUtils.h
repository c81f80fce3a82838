#pragma once
// The model's one interface to host documents, their links, stories, page
// items and labels, on the utilities boss (interface 0x1A4F1A). Stateless:
// callers query it for each use and release it at once.
//
// The operations are declared in the interface's fixed order (its layout);
// a new operation goes where that order puts it, never at the end. Failures
// are answered by the result (empty text or list, kInvalidUIDRef, false, an
// error code of 1), never by an exception of its own. A document is given as
// the UIDRef of its root document object (any object of its database names
// the same document where an operation says so).
#include <map>
#include <string>

#include "CQZJobTO.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMRect.h"
#include "PMString.h"
#include "QZMID.h"
#include "UIDRef.h"
#include "URI.h"

class IDataBase;
class IStoryText;

class IQZMDocumentUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMDOCUMENTUTILS.Get() };

  // Empties the document's place gun.
  virtual void AbortLoadedPlaceGun(const UIDRef& doc) = 0;
  // Appends to `jobIDs` the placed ICML jobs, fit for saving a version, of
  // each listed job whose layout is open.
  virtual void AddPlacedICMLJobs(K2Vector<PMString>& jobIDs) = 0;
  // Labels a placed link: job ID, link-to ID, its own UID, promise and file ID.
  virtual void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link,
                                    bool16 isPromise, const PMString& fileID) = 0;
  // The UI brings the job's layout window to front; nothing without the UI.
  virtual void BringLayoutToFront(const PMString& jobID) = 0;
  // Whether the user's preferences exclude the link's file.
  virtual bool16 IsExcludedLink(const UIDRef& link) = 0;
  // The document is no job's any more: its job labels and its links' labels
  // cleared, its weblinks local links.
  virtual void CleanDocument(const UIDRef& doc) = 0;
  // Clears the labels of the job's links in the document.
  virtual void ClearLinkReferences(const UIDRef& doc, const PMString& jobID) = 0;
  // Empties the link's job, link, link-to, promise and tenant labels: it is
  // no longer managed.
  virtual void ClearQuzaraLinkReferences(const UIDRef& link, const PMString& tenantID) = 0;
  // The front document's local links to job files become weblinks.
  virtual void CovertLocalLinksToWebLinks() = 0;
  virtual bool16 ConvertToWeblink(const UIDRef& link, const UIDRef& doc) = 0;
  // A weblink is relinked to the local file it names; any other link, or a
  // weblink that names no file inside the work tree, is left as it is.
  virtual void ConvertWebLinkToLocalLink(const UIDRef& link, const UIDRef& doc, const PMString& tenantID) = 0;
  // The front document's weblinks become local links.
  virtual void CovertWebLinkToLocalLinks() = 0;
  virtual void UnlinkItems(const UIDList& items) = 0;
  // Every link of the items (GetItemLinks of each, a shared link once) is
  // removed through the host's link facade; the items keep what they show.
  virtual void DeleteItemLinks(const UIDList& items) = 0;
  virtual void DeselectPageItems() = 0;
  // Stops the document's database observer, so that changes the model makes
  // to the document's links are not taken for the user's.
  virtual void DetachDatabaseObserver(const UIDRef& doc) = 0;
  // Writes the story selected in the front document as a story file at
  // `path`; non-zero when written.
  virtual int16 ExportToICML(const PMString& path) = 0;
  // Every page item of the document, spread by spread and page by page, each
  // group replaced by its members from its last to its first (nested groups
  // opened to any depth).
  virtual UIDList GetAllItemsUIDList(const UIDRef& doc) = 0;
  // Job ID "/" file name: the last two names of the path, whichever of "/",
  // "\" and ":" separates them; "" for a path of fewer names.
  virtual PMString GetAssetIdFromPath(const PMString& path) = 0;
  // The cache folder's place of a file of the work tree; "" for another file.
  virtual PMString GetCacheFile(const IDFile& workFile) = 0;
  // The document that holds the item; kInvalidUIDRef for an item of none.
  virtual UIDRef GetDocRefOfItem(const UIDRef& item) = 0;
  // The open document whose file is `path`; kInvalidUIDRef when none is.
  virtual UIDRef GetDocRefFromFilePath(const PMString& path) = 0;
  // Every link of the document with a link-to ID label, by that label as
  // UTF-8 text; the first link of a link-to ID wins.
  virtual std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc) = 0;
  // The jobs placed in the job's open document (read-only copies passed
  // over), as job records.
  virtual K2Vector<CQZJobTO> GetPlacedJobsForJob(const PMString& jobID) = 0;
  // The job ID labels of the document's links, each once, in link order.
  virtual K2Vector<PMString> GetPlacedJobIDs(const UIDRef& doc) = 0;
  // The job ID labels of the links of GetDocumentLinks, each as key and
  // value ("" for such a link without one), in ascending order: the set of
  // jobs placed in the document.
  virtual std::map<PMString, PMString> GetPlacedJobIDMap(const UIDRef& doc) = 0;
  // The document in front; kInvalidUIDRef when none is open.
  virtual UIDRef GetFrontDocRef() = 0;
  // The job of an unlabelled story document by the job folder it lies in
  // under the current tenant's work folder: a numeric folder name of a job
  // the user may check in; "" otherwise.
  virtual PMString GetICMLJobID(const UIDRef& doc) = 0;
  // The item's bounds in its page's coordinates; all zero when unknown.
  virtual PMRect GetItemBoundsOnPage(const UIDRef& item) = 0;
  // The frame that shows the story first; kInvalidUIDRef for none.
  virtual UIDRef GetStoryFrameRef(const UIDRef& story) = 0;
  // The frame of an item: a story's first frame, else the item itself.
  virtual UIDRef GetOwningFrameRef(const UIDRef& item) = 0;
  // The job's frames in all open documents, document by document in list
  // order, each in GetAllItemsUIDList order.
  virtual K2Vector<UIDRef> GetFrameUIDList(const PMString& jobID) = 0;
  // The frame that shows what the link feeds (the frame itself for a placed
  // file, the first frame of a placed story); kInvalidUIDRef for none.
  virtual UIDRef GetFrameUIDRefFromLinkID(const UIDRef& link) = 0;
  // The file of a document given as any interface of its document object.
  virtual IDFile GetDocFile(IPMUnknown* doc) = 0;
  // The document's file; the empty IDFile for an unsaved or closed one.
  virtual IDFile GetDocFile(const UIDRef& doc) = 0;
  // The job ID label of the front document.
  virtual PMString GetFrontDocJobID() = 0;
  // The first open document whose job ID label equals `jobID` exactly; with
  // `skipReadOnly`, read-only copies (either read-only label "true") are
  // passed over. kInvalidUIDRef when none qualifies.
  virtual UIDRef GetJobDocRef(const PMString& jobID, bool16 skipReadOnly) = 0;
  // The job ID label (QZLabelKeys::kJobID) of a document or link.
  virtual PMString GetItemJobID(const UIDRef& item) = 0;
  // The name of the folder that holds the document's file.
  virtual PMString GetDocFolderName(const UIDRef& doc) = 0;
  // The job ID label of the item's first link (never a label of the item
  // itself); "" for an item without a link.
  virtual PMString GetFrameJobID(const UIDRef& frame) = 0;
  // The job ID label of the story's first link; "" when it has none.
  virtual PMString GetStoryJobID(const UIDRef& story) = 0;
  // The job the link's path names: a weblink's job, else the job-ID folder
  // of a work-tree file; "" for none.
  virtual PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link) = 0;
  // The job that the file of the item's link lies in; "" for none.
  virtual PMString GetItemLinkJobID(const UIDRef& item) = 0;
  // The front document's items (GetAllItemsUIDList) whose frame job ID is
  // `jobID` exactly.
  virtual UIDList GetJobItems(const PMString& jobID) = 0;
  // The same in the given document.
  virtual UIDList GetJobItems(const UIDRef& doc, const PMString& jobID) = 0;
  // The job IDs of the open managed documents in list order, read-only
  // copies passed over.
  virtual K2Vector<PMString> GetOpenQuzaraDocJobs() = 0;
  // The link-to ID label of the item's link; "" for none.
  virtual PMString GetItemLinkToID(const UIDRef& item) = 0;
  // The object holding the front document's first link to the file at
  // `path`; kInvalidUIDRef when no link of the front document has it.
  virtual UIDRef GetLinkedFrameUIDRef(const PMString& path) = 0;
  // The items of the list that carry a link (GetItemLinks), in list order.
  virtual UIDList GetLinkedItems(const UIDList& items) = 0;
  // The document's first link to the file at `path`; kInvalidUIDRef for none.
  virtual UIDRef GetLinkUIDRef(const PMString& path, const UIDRef& doc) = 0;
  // The jobs the server lists as linked to the job (one request); empty
  // when the reply is no success.
  virtual K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID) = 0;
  // The document's links whose job ID label equals `jobID`, in link order.
  virtual UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) = 0;
  // The link-to ID label of the first link of `jobID` in the document.
  virtual PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) = 0;
  // The link's short name (the file name of what it places); "" for none.
  virtual PMString GetLinkName(const UIDRef& doc, UID link) = 0;
  // The link's resource as it stands: the weblink address, or the local path
  // of a file resource; "" for no link.
  virtual PMString GetLinkPath(const UIDRef& doc, UID link) = 0;
  // The path of the item's link; "" for none.
  virtual PMString GetLinkPath(const UIDRef& frame) = 0;
  // Every link of the document, in link order.
  virtual UIDList GetDocLinkUIDList(const UIDRef& doc) = 0;
  // The item's first link; a story's link UID in its database (UID 0 when
  // it has none); kInvalidUIDRef for an item without a link.
  virtual UIDRef GetLinkFromItemRef(const UIDRef& item) = 0;
  // The item's links: a text frame's one story link, else those of the item
  // or of its first descendant that has any.
  virtual UIDList GetItemLinks(const UIDRef& item) = 0;
  // The number of open documents that carry a job ID label.
  virtual int32 GetManagedLayoutsCount() = 0;
  // The first link of the document, in link order, whose name (the file
  // name of what it places) is exactly `name`; with `unmanagedOnly`, links
  // with a job ID label are passed over. kInvalidUIDRef when none.
  virtual UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, int16 unmanagedOnly) = 0;
  // The unmanaged link of that name shown in one of the two frames.
  virtual UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, const UIDRef& frame,
                                 const UIDRef& otherFrame) = 0;
  // The links of the document that place a story job (an ICML, text or Word
  // job) the document's job does not yet record as a server link: story job
  // ID (UTF-8) to link, the first link of each job. Asks the server for the
  // document's job.
  virtual std::map<std::string, UIDRef> GetUnregisteredTextJobLinks(const UIDRef& doc) = 0;
  // The number of open documents.
  virtual int32 GetOpenDocCount() = 0;
  // The page the item lies on; kInvalidUID for none.
  virtual UID GetOwnerPageUID(const UIDRef& item) = 0;
  virtual K2Vector<PMString> GetPlacedICMLJobsForCheckOut(const UIDRef& doc) = 0;
  // The ICML jobs placed in the layout that the user holds checked out
  // through this layout, in ascending job-ID order.
  virtual K2Vector<PMString> GetPlacedICMLJobsForCheckIn(const UIDRef& doc) = 0;
  virtual K2Vector<PMString> GetPlacedICMLJobsForSaveVersion(const UIDRef& doc) = 0;
  // The frame job IDs of the document's managed frames, each once, in item
  // order.
  virtual K2Vector<PMString> GetPlacedQZJobs(const UIDRef& doc) = 0;
  // The resource behind a link (the link holds its own resource here).
  virtual UIDRef GetLinkResourceRef(const UIDRef& link) = 0;
  // The object's label `key`; "" for a null database, an object without
  // labels or a key never set.
  virtual PMString GetScriptTagValue(const UIDRef& item, const PMString& key) = 0;
  // The value of one of the label keys (QZLabelKeys); a key is never
  // translated.
  PMString GetLabel(const UIDRef& item, const char* key) {
    return GetScriptTagValue(item, PMString(key, PMString::kDontTranslateDuringCall));
  }
  // The frame job IDs of the selected items of a managed front document, in
  // selection order (a job twice for two of its frames); empty otherwise.
  virtual K2Vector<PMString> GetSelectedJobIDs() = 0;
  // The text frames among the items, up to the first item that is no item.
  virtual UIDList GetTextFrames(const UIDList& items) = 0;
  // The text of the story the frame shows (held: the caller releases it);
  // nil for a frame without one.
  virtual IStoryText* QueryFrameTextModel(const UIDRef& frame) = 0;
  // The names of the managed links of the list, each once, in list order.
  virtual K2Vector<PMString> GetUniqueQZLinkNames(const UIDRef& doc, const UIDList& links) = 0;
  // The document's links without a job ID label, in link order, passing
  // over excluded links and links shown in skipped frames; without `all`, a
  // link to a resource that an earlier link (managed or not) has is passed
  // over too.
  virtual UIDList GetUnManagedLinks(const UIDRef& doc, bool16 all) = 0;
  // The version number the document's name carries: the digits after its
  // last "-v", right before the extension; "" for a name without one.
  virtual PMString GetVersionNumber(const UIDRef& doc) = 0;
  // Whether the frame's story holds more than white space.
  virtual bool16 HasFrameText(const UIDRef& frame) = 0;
  // Whether some link of the document carries a job ID label.
  virtual bool16 HasManagedLinks(const UIDRef& doc) = 0;
  // Adds the resource to what the document's place gun holds; the host's
  // error code (2: the user cancelled the import, nothing was loaded).
  virtual ErrorCode ImportImageAndLoadPlaceGun(const UIDRef& doc, const URI& resource, int32 uiFlags) = 0;
  // Whether the document was converted from an older format when opened.
  virtual bool16 IsConvertedDocument(const UIDRef& doc) = 0;
  // The document's flag that its check for updated placed jobs is skipped.
  virtual bool16 IsUpdateCheckSuppressed(const UIDRef& doc) = 0;
  // The document's read-only label is "true", or else its file's path marks
  // a read-only copy ("_ReadOnly").
  virtual bool16 IsReadOnlyDocument(const UIDRef& doc) = 0;
  // The job's layout is open, or an open layout lies in the job's folder.
  virtual bool16 IsJobDocumentOpen(const PMString& jobID) = 0;
  // A text frame fed through a link.
  virtual bool16 IsLinkedTextFrame(const UIDRef& item) = 0;
  // The script's answers about the first link of that name; false for none.
  virtual bool16 IsLinkModfied(const UIDRef& doc, const PMString& linkName) = 0;
  virtual bool16 IsLinkValid(const UIDRef& doc, const PMString& linkName) = 0;
  // Whether the story's text has edits the workflow has not saved yet.
  virtual int16 IsStoryModified(const UIDRef& story) = 0;
  virtual bool16 IsTextFrame(const UIDRef& item) = 0;
  // Whether the document's read-only label (QZLabelKeys::kReadOnly) is "true".
  virtual bool16 HasReadOnlyTag(const UIDRef& doc) = 0;
  // HasReadOnlyTag of the database's document; false for a null database.
  virtual bool16 IsQZReadOnlyDoc(IDataBase* db) = 0;
  // Whether its previous-version label (QZLabelKeys::kReadOnlyPrevVersion) is "true".
  virtual bool16 HasReadOnlyPrevVersionTag(const UIDRef& doc) = 0;
  // HasReadOnlyPrevVersionTag of the database's document.
  virtual bool16 IsQZReadOnlyPrevVersionDoc(IDataBase* db) = 0;
  // Whether the object carries a job ID label.
  virtual bool16 HasJobIDTag(const UIDRef& doc) = 0;
  virtual bool16 IsQuzaraManagedICML(IPMUnknown* doc) = 0;
  virtual bool16 IsQuzaraManagedICML(const UIDRef& doc) = 0;
  // The item's frame job ID is not empty.
  virtual bool16 IsManagedFrame(const UIDRef& item) = 0;
  // The object's job label is not empty.
  virtual int16 IsManagedItem(const UIDRef& item) = 0;
  // The link's path contains "quzara://".
  virtual int16 IsQuzaraLink(const UIDRef& link) = 0;
  // Restores a missing working file from the cache.
  virtual void ManageMissingDocFile(const PMString& path) = 0;
  // Puts the cache folder's copy back when a managed document's working
  // file has gone from disk.
  virtual void ManageMissingDocFile(const UIDRef& doc) = 0;
  // The frame shows `file` through a new link labelled with the job ID,
  // replacing what it showed; the host's error code.
  virtual ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, int32 uiFlags,
                                               const PMString& jobID) = 0;
  virtual void PrepareForCheckInAllICMLJobs(const UIDRef& doc) = 0;
  virtual bool16 ProcessPlacedItem(const UIDRef& item) = 0;
  virtual void ReLink(const UIDRef& doc, const CQZJobTO& job) = 0;
  // Points the link at `target` (a path or weblink address; a local target
  // only when `modFile` exists): 0 only after a real relink, -1 when the
  // link already points there, 1 when the target is missing, else a host
  // error code; a failed relink leaves the link as it was.
  virtual int32 RelinkLink(const UIDRef& link, const PMString& target, const PMString& modFile) = 0;
  // Points the link at the file at `path`; the host's error code.
  virtual ErrorCode RelinkResource(const UIDRef& link, const PMString& path) = 0;
  virtual ErrorCode RelinkResourceLinks(const UIDRef& resource, const PMString& workFile) = 0;
  // Saves a modified document over its file, at once whatever `schedule`
  // says (a close may follow). The save's error code; 1 without saving for
  // a document that is not open or has nothing to save.
  virtual int32 SaveDocument(const UIDRef& doc, bool16 schedule) = 0;
  // Writes the document to `file`, which becomes its file; true when written.
  virtual bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file) = 0;
  // Selects the item, so that its story is the one an export writes.
  virtual void SelectText(const UIDRef& item) = 0;
  // A process-wide mark that an output of the front document is running:
  // while it is set, the host-document responder leaves the save signals
  // alone. Whoever sets it clears it on every way out.
  virtual void SetOutputInProgress(bool16 running) = 0;
  virtual bool16 IsOutputInProgress() = 0;
  // Keeps the path of the copy just made in the workspace.
  virtual void SetWithdrawnDocumentPath(const PMString& path) = 0;
  virtual void SetUpdateCheckSuppressed(const UIDRef& doc, bool16 suppressed) = 0;
  virtual void SetStoryModified(const UIDRef& story, bool16 modified) = 0;
  virtual void UnCacheWebLinks(const UIDRef& doc) = 0;
  virtual ErrorCode UpdateConvertedDoc(const UIDRef& doc, const PMString& path) = 0;
  // Labels the link `link` of the document with `linkToID` unless it already
  // carries a link-to ID.
  virtual void UpdateDocLink(const UIDRef& doc, UID link, const PMString& linkToID) = 0;
  virtual void RefreshDocumentLinks(const UIDRef& doc) = 0;
  // Labels the document as the job's working file (format version, job ID,
  // job name, current tenant) in one transaction of its database; its
  // read-only labels stay as they are.
  virtual void UpdateDocScriptTags(const UIDRef& doc, const CQZJobTO& job) = 0;
  virtual void UpdateLink(const UIDRef& doc, const PMString& jobID) = 0;
  // The document link labelled `oldID` is labelled `newID`.
  virtual void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID) = 0;
  virtual void UpdatePlacedICMLStates(const PMString& jobID) = 0;
  // Sets the object's label at once; nothing for a null database or an
  // object without labels.
  virtual void UpdateScriptTagValue(const UIDRef& item, const PMString& key, const PMString& value) = 0;
  // Sets the object's label later, from the host's command queue: a read in
  // the same call chain still finds the old value.
  virtual void UpdateScriptTagValueCmd(IDataBase* db, UID item, const PMString& key, const PMString& value) = 0;
  virtual void SetIgnoreLinkChanges(bool16 ignore) = 0;
  // The link's resource time becomes the file's modification time.
  virtual void UpdateLinkResourceModTime(const UIDRef& link, const PMString& path) = 0;
  // The path of the link in its own document; "" for none.
  virtual PMString GetLinkPathFromLink(const UIDRef& link) = 0;
  virtual bool16 IsSkippedLinkFrame(const UIDRef& item) = 0;

  // --- also asked of the document utilities by the job record and the jobs
  // area, after the operations above ---
  // Whether the resource feeds a story (linked text) rather than a file.
  virtual bool16 IsLinkedTextResource(const UIDRef& resource) = 0;
  // Over the document's labelled links: job label to link-to ID label.
  virtual std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc) = 0;
  // The story a frame shows; kInvalidUIDRef for a frame without one.
  virtual UIDRef GetStoryOfFrame(IDataBase* db, UID frame) = 0;
  // The story of the first text frame among the item and its descendants, in
  // hierarchy order (a group's members before their own members);
  // kInvalidUIDRef when none shows a story. A story here is a database
  // object, not a counted interface, so there is nothing to release.
  virtual UIDRef QueryItemTextModel(const UIDRef& item) = 0;
  // The items inside the item that a placement lives on: the links that feed
  // the item or anything it holds, each once, in hierarchy order (what the
  // item shows first — the story of a text frame, else the item itself —
  // then each member of a group, nested groups opened in turn). The labels
  // of a placement are on these, never on a frame. Empty for an invalid
  // reference, a link, or an item with no link inside it.
  virtual UIDList GetContentItems(const UIDRef& item) = 0;
};
