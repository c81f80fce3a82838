#pragma once
// The model's one interface to host documents, their links and their labels,
// on the utilities boss (interface 0x1A4F1A). Stateless: callers query it for
// each use and release it at once.
#include <map>
#include <string>

#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"
#include "IDFile.h"
#include "UIDRef.h"
#include "URI.h"

class IQZMDocumentUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F1A };

  // The first open document whose job ID label equals `jobID` exactly; with
  // `skipReadOnly`, read-only copies (either read-only label "true") are
  // passed over. kInvalidUIDRef when none qualifies.
  virtual UIDRef GetJobDocRef(const PMString& jobID, bool16 skipReadOnly) = 0;
  // The job ID label (QZLabelKeys::kJobID) of a document or link.
  virtual PMString GetItemJobID(const UIDRef& item) = 0;
  // The object's label `key`; "" for a null database, an object without
  // labels or a key never set.
  virtual PMString GetScriptTagValue(const UIDRef& item, const PMString& key) = 0;
  // The value of one of the label keys (QZLabelKeys); a key is never
  // translated.
  PMString GetLabel(const UIDRef& item, const char* key) {
    return GetScriptTagValue(item, PMString(key, PMString::kDontTranslateDuringCall));
  }
  // Whether the document's read-only label (QZLabelKeys::kReadOnly) is "true".
  virtual bool16 HasReadOnlyTag(const UIDRef& doc) = 0;
  // Whether its previous-version label (QZLabelKeys::kReadOnlyPrevVersion) is "true".
  virtual bool16 HasReadOnlyPrevVersionTag(const UIDRef& doc) = 0;
  // Labels the link `link` of the document with `linkToID` unless it already
  // carries a link-to ID.
  virtual void UpdateDocLink(const UIDRef& doc, UID link, const PMString& linkToID) = 0;
  // Sets the object's label at once; nothing for a null database or an
  // object without labels.
  virtual void UpdateScriptTagValue(const UIDRef& item, const PMString& key, const PMString& value) = 0;

  // The open document whose file is `path`; kInvalidUIDRef when none is.
  virtual UIDRef GetDocRefFromFilePath(const PMString& path) = 0;
  // The document in front; kInvalidUIDRef when none is open.
  virtual UIDRef GetFrontDocRef() = 0;
  // Whether the document was converted from an older format when opened.
  virtual bool16 IsDocumentConverted(const UIDRef& doc) = 0;
  // Stops the document's database observer, so that changes the model makes
  // to the document's links are not taken for the user's.
  virtual void DetachDatabaseObserver(const UIDRef& doc) = 0;
  // Saves a modified document over its file, at once whatever `schedule`
  // says (a close may follow). The save's error code; 1 without saving for
  // a document that is not open or has nothing to save.
  virtual int32 SaveDocument(const UIDRef& doc, bool16 schedule) = 0;
  // Writes the document to `file`, which becomes its file; true when written.
  virtual bool16 SaveDocumentAs(const UIDRef& doc, const IDFile& file) = 0;
  // Puts the cache folder's copy back when a managed document's working
  // file has gone from disk.
  virtual void ManageMissingDocFile(const UIDRef& doc) = 0;
  // The cache folder's place of a file of the work tree; "" for another file.
  virtual PMString GetCacheFile(const IDFile& workFile) = 0;
  // Writes the story selected in the front document as a story file at
  // `path`; non-zero when written.
  virtual int16 ExportToICML(const PMString& path) = 0;
  // The job IDs of the items selected in the front document, each once, in
  // selection order (an item's own job label, else that of its link).
  virtual K2Vector<PMString> GetSelectedJobIDs() = 0;

  // --- placing jobs into the front layout ---
  // The document's file; the empty IDFile for an unsaved or closed one.
  virtual IDFile GetDocFile(const UIDRef& doc) = 0;
  // Whether the document carries a job ID label.
  virtual bool16 HasJobIDTag(const UIDRef& doc) = 0;
  // Empties the document's place gun.
  virtual void AbortLoadedPlaceGun(const UIDRef& doc) = 0;
  // Adds the resource to what the document's place gun holds; the host's
  // error code (2: the user cancelled the import, nothing was loaded).
  virtual ErrorCode ImportImageAndLoadPlaceGun(const UIDRef& doc, const URI& resource, int32 uiFlags) = 0;
  virtual void DeselectPageItems() = 0;
  // Selects the item, so that its story is the one an export writes.
  virtual void SelectText(const UIDRef& item) = 0;
  // The frame shows `file` through a new link labelled with the job ID,
  // replacing what it showed; the host's error code.
  virtual ErrorCode PlaceItemIntoSelectedFrame(const UIDRef& frame, const IDFile& file, int32 uiFlags,
                                               const PMString& jobID) = 0;
  // The link that feeds what the frame shows; kInvalidUIDRef for none.
  virtual UIDRef GetLinkFromItemRef(const UIDRef& item) = 0;
  // The resource behind a link (the link holds its own resource here).
  virtual UIDRef GetLinkResourceRef(const UIDRef& link) = 0;
  // Whether the resource feeds a story (linked text) rather than a file.
  virtual bool16 IsLinkedTextResource(const UIDRef& resource) = 0;
  // The path of the link the frame shows; "" for none.
  virtual PMString GetLinkPath(const UIDRef& frame) = 0;
  virtual bool16 IsTextFrame(const UIDRef& item) = 0;
  // Whether the frame's story holds more than white space.
  virtual bool16 HasStoryText(const UIDRef& frame) = 0;
  // The job ID label of the link that feeds what the frame shows.
  virtual PMString GetFrameJobID(const UIDRef& frame) = 0;
  // The frames of the front document whose frame job ID is `jobID`.
  virtual UIDList GetJobItems(const PMString& jobID) = 0;
  // Points the link at the file at `path`; the host's error code.
  virtual ErrorCode RelinkResource(const UIDRef& link, const PMString& path) = 0;
  // Labels a placed link: job ID, link-to ID, its own UID, promise and file ID.
  virtual void AddScriptTagsForLink(const PMString& jobID, const PMString& linkToID, const UIDRef& link,
                                    bool16 isPromise, const PMString& fileID) = 0;

  // --- links of documents to placed jobs ---
  // The document's links whose job ID label equals `jobID`, in link order.
  virtual UIDList GetLinksOfJob(const UIDRef& doc, const PMString& jobID) = 0;
  // The frame that shows what the link feeds (the frame itself for a placed
  // file, the first frame of a placed story); kInvalidUIDRef for none.
  virtual UIDRef GetFrameUIDRefFromLinkID(const UIDRef& link) = 0;
  // The job ID label of the link that feeds the story; "" when none does.
  virtual PMString GetStoryJobID(const UIDRef& story) = 0;
  // Whether the story's text has edits the workflow has not saved yet.
  virtual int16 IsStoryModified(const UIDRef& story) = 0;
  // The job IDs the document's links carry, each once, in link order.
  virtual K2Vector<PMString> GetPlacedQZJobs(const UIDRef& doc) = 0;
  // The link's resource as it stands: the weblink address, or the local path
  // of a file resource; "" for no link.
  virtual PMString GetLinkPath(const UIDRef& doc, UID link) = 0;
  // The link-to ID label of the first link of `jobID` in the document.
  virtual PMString GetPlacedLinkID(const UIDRef& doc, const PMString& jobID) = 0;
  // Every link of the document with a link-to ID label, by that label as
  // UTF-8 text.
  virtual std::map<std::string, UIDRef> GetDocumentLinks(const UIDRef& doc) = 0;
  // The job ID labels of the links of GetDocumentLinks, each as key and
  // value ("" for such a link without one), in ascending order: the set of
  // jobs placed in the document.
  virtual std::map<PMString, PMString> GetPlacedJobIDMap(const UIDRef& doc) = 0;
  // The document link labelled `oldID` is labelled `newID`.
  virtual void UpdateLinkToID(const UIDRef& doc, const PMString& oldID, const PMString& newID) = 0;
  // Empties the link's job, link, link-to, promise and tenant labels: it is
  // no longer managed.
  virtual void ClearQuzaraLinkReferences(const UIDRef& link, const PMString& name) = 0;
  // A weblink is relinked to the local file it names; any other link, or a
  // weblink that names no file inside the work tree, is left as it is.
  virtual void ConvertWebLinkToLocalLink(const UIDRef& link, const UIDRef& document, const PMString& name) = 0;

  // --- stories placed in layouts, and the jobs of the open documents ---
  // The links of the document that place a story job (an ICML, text or Word
  // job) the document's job does not yet record as a server link: story job
  // ID (UTF-8) to link, the first link of each job. Asks the server for the
  // document's job.
  virtual std::map<std::string, UIDRef> GetNewStoryLinks(const UIDRef& doc) = 0;
  // The ICML jobs placed in the layout that the user holds checked out
  // through this layout, in ascending job-ID order.
  virtual K2Vector<PMString> GetPlacedICMLJobsForCheckIn(const UIDRef& doc) = 0;
  // The job IDs of the open managed documents in list order, read-only
  // copies passed over.
  virtual K2Vector<PMString> GetOpenQuzaraDocJobs() = 0;
  // --- relinking placed jobs' links ---
  // Every link of the document, in link order.
  virtual UIDList GetDocLinkUIDList(const UIDRef& doc) = 0;
  // The document that holds the item; kInvalidUIDRef for an item of none.
  virtual UIDRef GetDocRefOfItem(const UIDRef& item) = 0;
  // The item's job label is not empty.
  virtual int16 IsManagedItem(const UIDRef& item) = 0;
  // The link's path contains "quzara://".
  virtual int16 IsQuzaraLink(const UIDRef& link) = 0;
  // Job ID "/" file name: the last two names of the path, whichever of "/",
  // "\" and ":" separates them; "" for a path of fewer names.
  virtual PMString GetAssetIdFromPath(const PMString& path) = 0;
  // The job the link's path names: a weblink's authority, else the job-ID
  // folder of a work-tree file; "" for none.
  virtual PMString GetJobIDFromLinkPath(const UIDRef& doc, UID link) = 0;
  // Over the document's labelled links: job label to link-to ID label.
  virtual std::map<PMString, PMString> GetPlacedJobLinkMap(const UIDRef& doc) = 0;
  // The jobs the server lists as linked to the job (one request); empty
  // when the reply is no success.
  virtual K2Vector<CQZJobTO> GetLinkedJobs(const PMString& jobID) = 0;
  // Points the link at `target` (a path or weblink address): 0 when it was
  // relinked, 1 when it already pointed at that weblink and was only
  // refreshed, 2 when the relink failed (the link is left as it was).
  virtual int32 RelinkLink(const UIDRef& link, const PMString& target, const PMString& modFile) = 0;
  // The link's resource time becomes the file's modification time.
  virtual void SetLinkResourceModTime(const UIDRef& link, const PMString& path) = 0;
  // --- links found by name ---
  // The first link of the document, in link order, whose name (the file
  // name of what it places) is exactly `name`; with `unmanagedOnly`, links
  // with a job ID label are passed over. kInvalidUIDRef when none.
  virtual UIDRef GetMatchingLink(const UIDRef& doc, const PMString& name, int16 unmanagedOnly) = 0;
  // The object holding the front document's first link to the file at
  // `path`; kInvalidUIDRef when no link of the front document has it.
  virtual UIDRef GetLinkedFrameUIDRef(const PMString& path) = 0;
  // The document's first link to the file at `path`; kInvalidUIDRef for none.
  virtual UIDRef GetLinkUIDRef(const PMString& path, const UIDRef& doc) = 0;
  // The version number the document's name carries: the digits after its
  // last "-v", right before the extension; "" for a name without one.
  virtual PMString GetVersionNumber(const UIDRef& doc) = 0;
};
