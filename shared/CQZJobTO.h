#pragma once
// The job record: one server job with its metadata, its child jobs and the
// records the server sends with it. A value class; a record owns its subtree.
//
// Records are held and destroyed as CQZJobTO itself (the destructor is not
// virtual). A copy of a record shares its values (its subtree included)
// until one of the two is written: the record written then takes a copy of
// its own values, and a lookup that hands out a record below it to write
// makes the records on the way its own first (see M() and EditAt). So a copy
// behaves as a deep copy, and a list copied for another view costs a
// pointer per record.
#include <rapidjson/fwd.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "CGeneratedPreview.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZDNATO.h"
#include "CQZFileInfoTO.h"
#include "CQZJobOutputLinks.h"
#include "CQZLinkTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "CQZNoteTO.h"
#include "CQZReferenceTO.h"
#include "CQZRevisionFiles.h"
#include "IDocumentCommands.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZCopiedPart.h"
#include "UIDRef.h"

struct QZServerReply;

class IInCopyStoryList;
class CQZCustomMetaDataFieldTO;
class CQZJobCompare;
class IDFile;
class IIDXMLDOMNode;
class IQZJobsModel;

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZJobTO final {
 public:
  CQZJobTO();
  // Reads a job element of the server's XML (an item of a reply's
  // "resultList" or of a parent's "children"), its children included.
  explicit CQZJobTO(IIDXMLDOMNode* jobElement);
  // Reads a job object of the JSON hierarchy reply, its children included.
  explicit CQZJobTO(const rapidjson::Value& jobObject);
  CQZJobTO(const CQZJobTO&) = default;
  CQZJobTO& operator=(const CQZJobTO&) = default;
  CQZJobTO(CQZJobTO&&) = default;
  CQZJobTO& operator=(CQZJobTO&&) = default;
  // A copy of every member of `source` but its profile cache, its creator
  // version and its list of jobs whose links were deleted, which stay empty.
  // A null source gives a record as Initialize leaves it.
  explicit CQZJobTO(const CQZJobTO* source);

  // Every member to its initial value, but the creator version and the list
  // of jobs whose links were deleted; the children, notes, job path,
  // transfer objects and generated previews are left as they are.
  virtual void Initialize();

  // ---- the job's own values ---------------------------------------------
  virtual PMString GetJobID() const { return M().fJobID; }
  // The ID in place, uncopied: for walks that compare the IDs of thousands
  // of records (removals, indexes).
  const PMString& PeekJobID() const { return M().fJobID; }
  virtual void SetJobID(const PMString& id) { M().fJobID = id; }
  // The job ID without its version suffix (from the first "~" on); an ID
  // that begins with "~" is its own true ID.
  virtual PMString GetTrueJobID() const;
  // The name with the XML entities the server leaves in it decoded.
  virtual PMString GetJobName() const;
  // The name as the job lists sort it: decoded and lower-cased. Read once
  // and kept with the record's values, which its copies share, until they
  // change: a list is sorted again at every change and by every panel that
  // shows it, and each sort would otherwise read and lower every name anew.
  // Sorts run on the main thread only (the value is filled in on a read).
  // Most names are ASCII without an entity: for those the name's own units
  // are given with `foldAscii` set, meaning that their capitals A-Z read as
  // the lower-case letters (all that lowering changes of ASCII), and no
  // lower-cased copy is kept: in a long list of lean jobs it would be a
  // fifth of each record.
  const std::u16string& GetSortName(bool& foldAscii) const;
  // The sort name as the sorts by another column read it for their ties:
  // lower-cased in the block of kept keys (see Data::SortKeys) when the
  // record has one, so `foldAscii` is false then. Such a sort reads the
  // jobs' blocks, made in the order it first read the jobs, and the names
  // kept there beside them, where the record's own name lies wherever the
  // list was read into, a wait on memory for every job.
  const std::u16string& GetKeptSortName(bool& foldAscii) const;
  // The sort name as a text of its own, lower-cased.
  PMString GetLoweredSortName() const;
  // The same for one column's text, kept under a key the sort makes (never
  // 0) of the column and of anything besides the record that the text
  // depends on: the kept text, null when none is kept under that key; and
  // the text kept (null when a record that was never written cannot keep it).
  const PMString* PeekSortText(int16 column) const {
    const Data::SortKeys::Kept* kept = fData ? fData->fSortKeys.kept.get() : nullptr;
    return kept && kept->textColumn == column ? &kept->text : nullptr;
  }
  const PMString* KeepSortText(int16 column, PMString text) const;
  // The same for a number a sort reads of the record alone (under a key of
  // its own, never 0): the kept number, null when none is kept under that
  // key; and keeping one (nothing kept by a record that was never written).
  const int64* PeekSortNumber(int16 key) const {
    const Data::SortKeys::Kept* kept = fData ? fData->fSortKeys.kept.get() : nullptr;
    return kept && kept->numberKey == key ? &kept->number : nullptr;
  }
  void KeepSortNumber(int16 key, int64 number) const;
  // Sorts read the profile's ID and what they keep of every job of a list
  // in turn: they ask for that memory a few jobs ahead of reading it, so
  // that the reads do not wait on memory job after job. The kept keys and
  // the details are reached through the record's body, which must be in
  // the cache for their addresses to be read without a wait of their own:
  // the body is asked for first (PrefetchSortRecord, furthest ahead), what
  // it points at next (PrefetchSortKeys), then the texts those point at.
  void PrefetchSortRecord() const {
    if (fData) __builtin_prefetch(&fData->fSortName);
  }
  void PrefetchSortKeys() const {
    if (!fData) return;
    if (const Data::SortKeys::Kept* kept = fData->fSortKeys.kept.get()) {
      const char* block = reinterpret_cast<const char*>(kept);
      for (size_t at = 0; at < sizeof(Data::SortKeys::Kept); at += 64) __builtin_prefetch(block + at);
    }
    if (const Details* details = fData->fDetails.Get()) __builtin_prefetch(&details->fDnaRefTO);
  }
  // Last, the characters of the texts kept (the block asked for before).
  void PrefetchSortTexts() const {
    if (!fData) return;
    if (const Data::SortKeys::Kept* kept = fData->fSortKeys.kept.get()) {
      if (kept->textColumn != 0) __builtin_prefetch(kept->text.GetUTF16().data());
      if (!kept->name.empty()) __builtin_prefetch(kept->name.data());
    }
  }
  // The same for the sort key of the job's value of one custom-metadata
  // field (CQZCustomMetaDataValueListTO::GetSortKey), kept for the last
  // field asked: finding the value reads the job's values one by one.
  const CQZCustomMetaDataValueTO::SortKey& GetSortFieldKey(const PMString& fieldID) const;
  virtual void SetJobName(const PMString& name) { M().fJobName = name; }
  virtual PMString GetJobGUID() const { return MD().fJobGUID; }
  virtual void SetJobGUID(const PMString& guid) { MD().fJobGUID = guid; }
  virtual PMString GetJobSourceID() const { return MD().fJobSourceID; }
  virtual void SetJobSourceID(const PMString& id) { MD().fJobSourceID = id; }
  virtual int32 GetRevisionNumber() const { return M().fRevisionNumber; }
  virtual void SetRevisionNumber(int32 number) { M().fRevisionNumber = number; }
  virtual PMString GetCreatorVersion() const { return MD().fCreatorVersion; }
  virtual void SetCreatorVersion(const PMString& version) { MD().fCreatorVersion = version; }
  virtual PMString GetLastModified() const { return MD().fLastModified; }
  virtual bool16 HasSubJobs() const { return M().fHasSubJobs; }
  // Character and word counts of a text file, as the server wrote them.
  virtual PMString GetCharacters() const { return MD().fCharacters; }
  virtual PMString GetWords() const { return MD().fWords; }
  // Appended verbatim to the job XML.
  virtual void SetRemarksXML(const PMString& xml) { SetRare(&RareMembers::fRemarksXML, xml); }
  virtual PMString GetStatusTORefID() const { return MD().fWorkflowStatusRef.GetID(); }
  virtual PMString GetStatusName() const { return MD().fWorkflowStatusRef.GetName(); }
  virtual PMString GetAssigneeName() const { return MD().fAssignedTo.GetAssignedToName(); }
  virtual PMString GetCheckedOutByUserName() const { return MD().fCheckOutBy.GetCheckOutByName(); }
  virtual PMString GetDeletedOn() const { return Rare().fDeletedOn; }
  virtual void SetDeletedOn(const PMString& deletedOn) { SetRare(&RareMembers::fDeletedOn, deletedOn); }
  virtual CQZDeletedBy GetDeletedBy() const { return Rare().fDeletedBy; }
  virtual void SetDeletedBy(CQZDeletedBy deletedBy) { EditRare().fDeletedBy = std::move(deletedBy); }
  virtual void SetUpdateDesignFlag(int16 flag) { M().fUpdateDesignFlag = flag != 0; }
  virtual int16 IsUpdateDesignFlagSet() const { return M().fUpdateDesignFlag; }
  // The links need to be interrogated again.
  virtual void SetDirty() { M().fDirty = 1; }
  virtual void ClearRelinkChildrenFlag() { M().fRelinkChildren = 0; }
  // Local paths of the large and the small preview generated for upload.
  virtual PMString GetGeneratedPreviewFile() const { return Rare().fGeneratedPreviewFile; }
  virtual void SetGeneratedPreviewFile(const PMString& path) { SetRare(&RareMembers::fGeneratedPreviewFile, path); }
  virtual PMString GetSmallPreviewFile() const { return Rare().fSmallPreviewFile; }
  virtual void SetSmallPreviewFile(const PMString& path) { SetRare(&RareMembers::fSmallPreviewFile, path); }

  virtual CQZAssignedTo* GetAssignedTo() { return &MD().fAssignedTo; }
  // Takes the name and ID of `assignedTo` (nothing for null).
  virtual void SetAssignedTo(const CQZAssignedTo* assignedTo);
  virtual CQZWorkflowStatusRef* GetWorkflowStatusRef() { return &MD().fWorkflowStatusRef; }
  virtual void SetWorkflowStatusRef(const CQZWorkflowStatusRef& ref) { MD().fWorkflowStatusRef = ref; }
  virtual void SetAssignedTo(const CQZAssignedTo& ref) { MD().fAssignedTo = ref; }
  virtual void SetCheckOutBy(const CQZCheckOutBy& ref) { MD().fCheckOutBy = ref; }
  virtual CQZCheckOutBy GetCheckedOutBy() const { return MD().fCheckOutBy; }
  virtual void SetCheckedOutBy(CQZCheckOutBy checkOutBy) { MD().fCheckOutBy = std::move(checkOutBy); }

  // The check-out context ID; both log.
  virtual void SetCheckoutContext(const PMString& context);
  virtual PMString GetCheckoutContext() const;

  // ---- the job tree -------------------------------------------------------
  // Lookups go depth first (a record, then each child's subtree in order);
  // the first hit wins. Pointers point into this record's tree (or are the
  // record itself) and stay valid until the tree changes.
  virtual const K2Vector<CQZJobTO>& GetChildJobs() const { return M().fChildJobs; }
  virtual int32 GetChildCount() const { return M().fChildJobs.Length(); }
  // The ID of the child at `index`; "" outside 0 .. GetChildCount() - 1.
  virtual PMString GetChildJobID(int32 index) const;
  // The true IDs of the direct children, in order.
  virtual K2Vector<PMString> GetChildJobIDs() const;
  virtual CQZJobTO* GetJobByID(const PMString& id);
  // The same record to read only: nothing is made this tree's own.
  const CQZJobTO* PeekJobByID(const PMString& id) const;
  // The record at `path` (child indexes, outermost first) below this one, to
  // write: each record on the way is made this tree's own first, so that
  // the write reaches no copy the values are shared with.
  CQZJobTO* EditAt(const std::vector<size_t>& path);
  // The record itself when `id` is its true ID; below it jobs are matched
  // by their full ID.
  virtual CQZJobTO* GetMatchedJob(const PMString& id);
  // By the name as stored (entities not decoded).
  virtual CQZJobTO* GetJobByName(const PMString& name);
  // Called on a root with a null `parent`: the record that holds the job of
  // that ID as a direct child; null for the root's own ID.
  virtual CQZJobTO* GetParentByID(const PMString& id, CQZJobTO* parent);
  // Called on a root with -1: the job's position among its siblings, -1
  // when no descendant has that ID.
  virtual int32 GetJobIndex(const PMString& id, int32 index);
  // Removes the descendant whose true ID is `id` from its parent. Returns
  // the record itself when `id` is its own true ID (its holder removes it)
  // and null otherwise.
  virtual CQZJobTO* RemoveJobByID(const PMString& id);
  // Removes, with its subtree, every descendant for which `matches` holds;
  // the subtree of a removed job is not asked. The record itself is never
  // asked.
  void RemoveDescendantsIf(const std::function<bool(const CQZJobTO&)>& matches);
  // Replaces the descendant with the ID of `job` by a copy of it; 1 when one
  // was replaced. The record itself is never compared.
  virtual int16 UpdateJob(const CQZJobTO* job);
  // Appends a copy of `job` unless a direct child already has its ID.
  virtual void AddChildJob(const CQZJobTO& job);
  // Appends copies of all descendants, in pre-order.
  virtual void AddChildren(K2Vector<CQZJobTO>& out) const;
  // Appends copies of the descendants assigned to `userID` (ignoring case)
  // or that the user can check in, in pre-order.
  virtual void AddAssignedChildren(K2Vector<CQZJobTO>& out, const PMString& userID) const;
  // Appends copies of this record and its descendants assigned after `since`
  // (ms since 1970; nothing for 0), in pre-order.
  virtual void AddNewAssignments(K2Vector<CQZJobTO>& out, int64 since) const;
  // Sorts the children in the jobs grid's order of `jobsModel` (of the
  // workspace's jobs model when null), then each child's subtree with the
  // same model. Nothing happens while the workspace has no jobs model.
  virtual void SortJobs(IQZJobsModel* jobsModel);
  // SortJobs(jobsModel) for each of `jobs`, with one comparator for all.
  static void SortSubtrees(K2Vector<CQZJobTO>& jobs, IQZJobsModel* jobsModel);
  // The true ID followed by "@" and each ancestor's ID, innermost first.
  virtual PMString GenerateTreeNodeID() const;
  // 1 when an ancestor's true ID equals the true ID `id`.
  int16 CheckForParent(const PMString& id) const;
  // 1 when one of the IDs is (by whole true ID) an ancestor's: a job ID
  // that merely occurs inside an ancestor's ID names another job.
  int16 IsParentFound(const K2Vector<PMString>& jobIDs) const;
  // The ancestors' names and the job's decoded name joined with
  // `separator`; logged.
  virtual PMString GetJobPath(const PMString& separator) const;
  // "/" and each ancestor's name ("/" without ancestors); logged.
  virtual PMString GetScriptJobPath() const;
  virtual K2Vector<CQZReferenceTO> GetJobPathArray() const { return MD().fJobPath; }

  // ---- reading (the server's job XML and JSON) -------------------------
  // Appends the jobs of a "children" element (or JSON array) and sorts the
  // subtree; a JSON value that is no array changes nothing.
  virtual void ProcessChildJobs(IIDXMLDOMNode* childrenElement);
  virtual void ProcessChildJobs(const rapidjson::Value& childrenArray);
  // Fetches the children from the server when the job has some that were
  // not fetched yet and the server is connected.
  virtual void ProcessSubJobs();
  // The children this record holds, here and below, are all it is to show:
  // a search's reply holds the hits under their ancestors, and opening an
  // ancestor must not fetch the siblings that did not match.
  void KeepChildrenAsListed();
  // Whether the children were read from the server's own answer for this
  // job (or kept as a search listed them): the children a list nests under
  // a job are those its view admits (my jobs: the user's own), not all the
  // job has.
  bool16 AreChildrenLoaded() const { return M().fChildrenFetched != 0 ? kTrue : kFalse; }
  // Replaces the children by the jobs of the reply's "resultList"; a reply
  // that does not parse or has no jobs there changes nothing.
  void ProcessChildren(const PMString& replyXML);
  // The children request ("/home/rest/getChildren.xml"); the reply as it came.
  virtual PMString GetChildren();
  // Adds an empty value for each custom metadata field of the job's profile
  // that the job has no value for.
  virtual void CreateDefaultCustomMetaData();
  static CQZCustomMetaDataValueTO CreateDefaultCMD(const CQZCustomMetaDataFieldTO& field);

  // The profile reference ("dnaRefTO"). The pointer lives as long as the record.
  virtual CQZDnaRefTO* GetDnaRefTo() { return &MD().fDnaRefTO; }
  virtual PMString GetDNARefID() const { return MD().fDnaRefTO.GetDnaRefID(); }
  const PMString& PeekDNARefID() const { return MD().fDnaRefTO.PeekDnaRefID(); }
  virtual PMString GetProfileName() const { return MD().fDnaRefTO.GetDnaRefName(); }
  // Looked up in the configuration's profiles on every call.
  virtual bool16 IsContainerOnly() const { return MD().fDnaRefTO.IsContainerOnly(); }

  // The working file of the current revision, as the grid shows it.
  virtual CQZRevisionFiles GetRevisionFiles() const { return MD().fRevisionFiles; }
  virtual void SetRevisionFiles(CQZRevisionFiles files) { MD().fRevisionFiles = std::move(files); }
  virtual PMString GetUITrueFileName() const { return MD().fRevisionFiles.GetTrueFileName(); }
  virtual int64 GetUITrueFileSize() const { return MD().fRevisionFiles.GetTrueFileSize(); }

  // The media types the job is meant for ("targetMediaRefTOs"), joined with ", ".
  virtual CQZTargetMediaRefTOs* GetTargetMediaRefTOs() { return &MD().fTargetMediaRefTOs; }
  virtual PMString GetMediaTypeValues() const { return MD().fTargetMediaRefTOs.GetMediaTypeValues(); }

  // The record's own lists; callers that keep one take a copy.
  virtual const K2Vector<CQZNoteTO>& GetNoteTOList() const { return MD().fNoteList; }

  // --- notes, links to other jobs and the authoring tool's page ---

  // A note kept locally until the job XML carries it; empty text adds none.
  virtual void CreateNewNote(const PMString& text);
  virtual void ClearNotes();
  // Sends the note (trimmed; a blank note sends nothing and answers "") to
  // the job `jobID`, and on success takes the server's note list over and
  // tells every jobs panel. Answers the server's reply: a reply that parsed
  // as its envelope alone (success, message, warning, error code), without
  // the job, which may hold a note of megabytes.
  virtual PMString AddNoteToJob(const PMString& text, const PMString& jobID);
  virtual PMString RemoveNoteFromJob(const PMString& noteID);
  virtual void HandleNoteBroadcast(int32 unused, const PMString& reply);
  // Records on the server that this job links to `linkedJobID` (a placed
  // job); the caller tests the reply.
  virtual PMString AddLinkToJob(const PMString& linkedJobID, const PMString& clientData);
  // Opens the authoring tool's page for the layout (and component) in the
  // browser, handing over the kept one-time token once.
  virtual void BuildAndOpenVornithURL(const PMString& layout, const PMString& component);
  // A Vornith layout or text component is worked on in the authoring tool's
  // page, never in the host: 1 when that page took the job over (the open
  // option and UI flags are not used). CQZJobTOVornith.cpp.
  int16 HandleVornithCheckOut(int16 openOption, K2::UIFlags uiFlags);
  int16 HandleVornithLayoutCheckout(int16 openOption, K2::UIFlags uiFlags);
  int16 HandleVornithTextComponentCheckout(int16 openOption, K2::UIFlags uiFlags);

  // The layouts that place this job ("jobsLinkedToThis").
  virtual const CQZListOfJobsLinkedToThis& GetJobsLinkedToThis() const { return MD().fJobsLinkedToThis; }
  virtual void SetJobsLinkedToThis(CQZListOfJobsLinkedToThis list) { MD().fJobsLinkedToThis = std::move(list); }
  // Each layout once, less those unfit as the list decides.
  virtual K2Vector<CQZReferenceTO> GetValidLayouts(int16 editableOnly) const {
    return MD().fJobsLinkedToThis.GetValidLayouts(editableOnly, IsVornithProfile());
  }
  // The placement state key of the jobs grid, with the front document (or
  // `document`) as the active layout.
  virtual PMString GetPlacementState() const;
  virtual PMString GetPlacementState(const UIDRef& document) const;
  // The names of the layouts that place the job, each once.
  virtual PMString GetPlacedInJob() const { return MD().fJobsLinkedToThis.GetUniqueListAsString(); }
  // The jobs this layout places, each once; "--" for a job that places none
  // by its kind (neither an InDesign file nor a Vornith profile).
  virtual PMString GetPlacedInThisJob() const;
  // "0x1a4f00kQZMLinkIsSelectedKey" while the job's element is selected, else "".
  virtual PMString GetLinkedElementState() const;

  // The check-out state code (0 editable here, 1 held elsewhere, 2 free,
  // 3 deleted, 4 being checked in, 5 being checked out, 6 free but its status
  // not readable). `contextTest` 0 with the invalid UIDRef asks about the job
  // alone.
  virtual int32 GetJobCheckedoutState(int16 contextTest, const UIDRef& item) const;
  // GetJobCheckedoutState(0, ...) with what it asks the session given by
  // the caller: whether the job is in a running check-in or check-out, and
  // the user's ID. A list sorted by the state asks the session once, not
  // once per job.
  int32 GetListCheckedoutState(bool16 inCheckIn, bool16 inCheckOut, const PMString& userID) const;
  // The same in two steps, for sorts that keep the first with the record:
  // the state the record alone gives (3 deleted, 0 locked, 2 free; -1 held
  // by the user of the ID PeekCheckOutByID gives); then the state given
  // that, the session's queues and the user.
  int32 GetOwnCheckedoutState() const;
  static int32 ListCheckedoutState(int32 ownState, bool16 inCheckIn, bool16 inCheckOut, const PMString& holderID,
                                   const PMString& userID);
  const PMString& PeekCheckOutByID() const { return MD().fCheckOutBy.PeekCheckOutByID(); }
  // The check-out state of the job as placed in `document` (through the
  // frame of its first link there); 0 when the job has no link there.
  virtual int32 GetCheckoutState(const UIDRef& document) const;
  virtual bool16 IsJobDeleted() const;
  // This client's edit lock; both log.
  virtual void SetJobLock(int16 locked);
  virtual bool16 IsJobLocked() const;

  // The custom metadata values ("customMetaDataValueListTO").
  virtual const CQZCustomMetaDataValueListTO& GetCustomMetaDataValue() const { return MD().fCustomMetaDataValueList; }
  virtual void SetCustomMetaDataValue(CQZCustomMetaDataValueListTO list) { MD().fCustomMetaDataValueList = std::move(list); }
  // This job's value of the field against `other`'s (field IDs ignoring
  // case): -1, 0 or 1, already turned for a descending sort of the grid of
  // `jobsModel`.
  virtual int32 CompareCMDValues(const CQZJobTO& other, const PMString& fieldID, IQZJobsModel* jobsModel) const;
  // The display text of the job's value of that field ("--" or "" without one).
  virtual PMString GetCustomMetaDataValue(const PMString& fieldID) const;
  // Sets the first value of that field ID; 1 when there was one. Nothing is saved.
  virtual int16 UpdateCustomMetaData(const PMString& fieldID, const PMString& value);
  // Sets the first value of that field name, uploads the field's file when it
  // is of the file type, and saves the job on the server (checking it out for
  // the save when nobody holds it). 1 when a value was set and saved; 0 when
  // the job has no such value or the server refused the save, which then
  // gives back the check-out it took and leaves the reply in the server
  // response data (0x1A4F2B).
  virtual int16 UpdateCustomMetaDataByName(const PMString& fieldName, const PMString& value);
  // Merges the job's values into `combined`: values the jobs share stay,
  // differing ones become the multiple-values text, missing fields are added.
  virtual void CombineCustomMetaData(K2Vector<CQZCustomMetaDataValueTO>& combined) const;

  // ---- Working file names and local paths (CQZJobTOPaths.cpp) ----------
  // The working file on the server is the first output file of a Vornith
  // text component and the first revision file of every other job. Its
  // local copy lies in the job-ID folder of the tenant work folder (or in
  // the job's location); server names become path components only as
  // CJobFileManager::GetSafePathSegment makes them.
  virtual PMString GetTrueFileName() const;
  // Names the working file; the revision files gain a first file when they
  // have none (a Vornith text component's output files do not).
  virtual void SetTrueFileName(const PMString& name);
  virtual int64 GetTrueFileSize() const;
  // The server's identifier of the working file.
  virtual PMString GetFileIdentifier() const;
  // Last-modified time of the revision's file in ms since 1970 (UTC); 0 without one.
  virtual uint64 GetTrueFileModifiedDate() const;
  virtual void SetTrueFileModifiedDate(uint64 milliseconds);
  // Size and identifier of the revision's first file (added when missing),
  // for records built by hand.
  virtual void SetTrueFileSize(int64 size);
  virtual void SetFileIdentifier(const PMString& id);
  virtual CQZOutputFiles GetOutputFiles() const { return Rare().fOutputFiles; }
  virtual void SetOutputFiles(CQZOutputFiles files) { EditRare().fOutputFiles = std::move(files); }
  virtual PMString GetLocation() const { return Rare().fLocation; }
  virtual void SetLocation(const PMString& location) { SetRare(&RareMembers::fLocation, location); }
  virtual PMString GetVersionNumber() const { return Rare().fVersionNumber; }
  virtual void SetVersionNumber(const PMString& version) { SetRare(&RareMembers::fVersionNumber, version); }
  // The last-modified value ("lastModified"); the getter logs it.
  virtual PMString GetUTCModifiedDateString() const;
  virtual void SetUTCModifiedDateString(const PMString& value);

  // The kinds of job that decide where its file is found.
  virtual bool16 IsVornithTextComponentType() const;
  virtual bool16 IsTextFile() const;
  virtual bool16 IsWordFile() const;
  // A text file, a Word file or a Vornith text component.
  virtual bool16 IsTextJob() const;
  // The true file name contains ".eps" or ".qlr", case ignored.
  bool16 IsEPSJob() const;
  // "weblink://" + job ID + "/"; "" without a job ID.
  virtual PMString GetWebLinkPath() const;

  // The tenant work folder + the job ID + separator, created when missing.
  // A job without an ID has no folder: "" and nothing is created, and so every
  // path below that would lie in the job-ID folder is "" too.
  virtual PMString GetJobIDFolderPath() const;
  // The location (or the job-ID folder) + the true file name; "" without a
  // file, or without a location and a job ID.
  virtual PMString GetLocalFile() const;
  // Points the record at a working file outside its job-ID folder: the
  // location becomes the file's folder and the true file name its name.
  virtual void SetLocalFile(const PMString& path);
  // What documents link to: the local path for text, EPS, Word and InDesign
  // files, the weblink address + file name for all others; "" without a file.
  virtual PMString GetWorkFile() const;
  // Copies the file into the job-ID folder and names the revision's file
  // after it; false, with nothing changed, when the copy failed.
  virtual bool16 SetWorkFile(const PMString& path);
  // {name}_ReadOnly.{ext} in the job-ID folder, and the previous version's
  // {name}_ReadOnly-v{version}.{ext}; without assets the name is "" and the
  // paths are the job-ID folder; without a job ID the paths are "".
  virtual PMString GetReadOnlyFileName() const;
  virtual PMString GetReadOnlyFilePath() const;
  virtual PMString GetReadOnlyPrevVersionFilePath() const;
  // The copy in the saved-jobs tree ({documents}/QuzaraSavedJobs/work/...);
  // "" without a file or a job ID.
  virtual PMString GetSavedJobsPath() const;
  // The job's promise file ({job-ID folder}{job ID}.rtf), made from the
  // tenant's "FPOText.rtf" template; "" and nothing written without a job ID.
  virtual PMString GetPromiseFile() const;
  // Fills the template's first "%" with the job ID and first "^" with the
  // job name and writes the job's promise file; returns its path ("" and
  // nothing written without a job ID).
  virtual PMString UpdatePromiseFile(const PMString& templatePath) const;
  // Where the promise file is or would be, nothing written ("" without a job
  // ID or folder): a placeholder of the client's own, never the person's work.
  PMString GetPromiseFilePath() const;
  // A placeholder written at the local file's place in the job-ID folder;
  // "" when it could not be written. A working file the user holds
  // (HoldsWorkingFile) is never replaced: its path comes back as it is.
  virtual PMString GetPlaceHolderFile() const;
  // Whether a working file lies at the local file's place that is the
  // user's own: the job is checked out to the user, or the file has edits
  // the server has not (IsWorkFileModified). Decided by the job's state, not
  // by comparing the file's time with the server's alone, as a clock behind
  // the server's, or a file copied in with its old time, would make a held
  // file look older than the server's.
  bool16 HoldsWorkingFile() const;
  // The job name + "." + the working file's extension, fit for a file name.
  virtual PMString GetConvertFileName() const;
  // Replaces \ / : * ? " < > | by "_".
  static void ReplaceFileNameSplChars(PMString& name);
  // ---- end of working file names and local paths ------------------------

  // ---- Check-out state requests (CQZJobTORequests.cpp) ------------------
  // Each sends one request with its values URL-encoded and returns the
  // server's reply as it came; a failed connection throws QuzaraException.
  virtual PMString CheckOut();
  virtual PMString CancelCheckout();
  // The check-out as the transport judged it (QZServerReply.h), for the
  // road of the writes: nothing thrown, nothing read from the text.
  QZServerReply CheckOutReply() const;
  QZServerReply CancelCheckoutReply() const;
  // The check-in without a file (a multipart form of fields only).
  virtual PMString CheckIn();
  // The same check-in as the transport judged it, for the road of the
  // writes (a file refused by the server comes back refused, told to nobody).
  QZServerReply CheckInReply();
  virtual PMString GetJobPermissions();
  virtual PMString GetLinkedJobs();
  // The edit lock: Lock checks the job out unless the user already holds it
  // (nobody and an unknown user are never the same holder); UnLock cancels
  // only a check-out that Lock made. Both set the lock flag, put a refusal
  // into the server error response data and broadcast the lock change every
  // time; 1 on success.
  virtual int16 Lock();
  virtual int16 UnLock();
  // Broadcasts the lock change with a copy of this job (empty reply) or with
  // the jobs of the reply.
  virtual void BroadcastLockEvent(const PMString& reply);
  // 1 when the workspace jobs model's copy of the job has another assignee.
  virtual int16 IsAssigneeChanged(const PMString& assigneeID) const;
  // Fetches the working files of the jobs an InDesign job places.
  virtual void DownloadLinkedJobs(int32 panelWidgetID);
  // ---- end of check-out state requests ------------------------------------

  // Asked of a linked job: whether its file comes down with `parent`.
  virtual bool16 CanDownloadLinkJob(const CQZJobTO& layout) const;
  // The last link of the list to the job; an empty link when none is.
  virtual CQZLinkTO GetMatchedLinkTO(const PMString& jobID) const;

  // ---- Permission and state predicates (CQZJobTOPredicates.cpp) ---------
  // They read the record, the session's user and status rights, the running
  // application and the open documents anew on every call; none caches.
  // Whether the revision has a working file.
  virtual bool16 HasAssets() const { return MD().fRevisionFiles.HasAssets(); }
  virtual bool16 IsVornithProfile() const { return MD().fDnaRefTO.IsVornithProfile(); }
  virtual bool16 IsVornithDocumentType() const { return MD().fDnaRefTO.IsVornithDocumentType(); }
  virtual bool16 IsVornithVideoType() const { return MD().fDnaRefTO.IsVornithVideoType(); }
  virtual bool16 IsArticleTypeJob() const { return MD().fDnaRefTO.IsArticleTypeJob(); }
  virtual bool16 HasParent() const { return MD().fJobPath.empty() ? kFalse : kTrue; }
  virtual bool16 IsRelinkChildren() const { return M().fRelinkChildren; }
  // Held by somebody: the holder's ID is not empty.
  virtual bool16 IsJobCheckedOut() const;
  // Held by the logged-in user (case counts); never for a job nobody holds.
  virtual bool16 IsJobCheckedOutBycurrentUser() const;
  virtual bool16 IsJobOpen() const;
  virtual bool16 CanCheckIn() const;
  virtual bool16 CanEdit() const;
  virtual bool16 CanBeInMyJobs() const;
  virtual bool16 CanEnableInCopyCheckout() const;
  virtual bool16 CanRenameWorkingFile() const;
  virtual bool16 CanConvertFileName() const { return CanRenameWorkingFile(); }
  virtual bool16 CanSetProfile() const;
  virtual bool16 CanShowWorkFile() const;
  virtual bool16 CanHaveAssets() const;
  virtual bool16 CanDeleteJob() const;
  virtual bool16 CanDeleteWorkFile() const;
  virtual bool16 CanRestoreVersion() const;
  virtual bool16 CanRevertToPrevious() const { return CanRestoreVersion(); }
  virtual bool16 CanCheckoutForEdit() const;
  virtual bool16 CanCheckoutChildren() const;
  virtual bool16 CanAssign() const;
  virtual bool16 CanAbortCheckout() const;
  virtual bool16 CanCheckout() const;
  virtual bool16 CanCheckoutVornithJob() const;
  virtual bool16 CanSaveVersion() const;
  virtual bool16 CanOpenWorkingFile() const;
  virtual bool16 CanOpenReadOnly() const;
  virtual bool16 CanPlace(const IDFile& file) const;
  // The placing rule's first clause the job fails for the document of that
  // file (kPlaceable when it fails none): CanPlace is this being kPlaceable,
  // and what a person is told of a refused job is read from it.
  enum PlaceRefusal {
    kPlaceable,
    kPlaceIntoItself,        // the document is the job's own file
    kPlaceContainerOnly,     // it holds other jobs, no file of its own
    kPlaceKindOfContent,     // a document or video profile
    kPlaceWithoutReadRight,  // its status does not let the user read it
    kPlaceEmptyArticle,      // an article with no components
  };
  PlaceRefusal WhyNotPlaceable(const IDFile& file) const;
  virtual bool16 CanUpdatePlacedJob() const;
  virtual bool16 IsWorkFileModified() const;
  virtual bool16 HasContext(const PMString& contextID) const;
  virtual bool16 CanUpdateWFJob() const;
  virtual bool16 CanReplaceWFJob() const;
  // Whether the working file at `path` should come down from the server; the
  // holder's own copy is fetched only when older.
  virtual bool16 CanDownload(const PMString& path) const;
  // Without a profile, or a profile the configuration lacks, anything goes.
  virtual bool16 CanHaveNewChildren(const PMString& childProfileID) const;
  virtual bool16 DoesChildProfileExists(const PMString& childProfileID) const;
  virtual bool16 CanMoveToRoot() const;
  virtual int32 GetVornithComponentType() const;
  bool16 IsShowProfileOnTop() const;
  // The icon of the job's profile in `iconFolder`, for a job with or without
  // a file. The profile is read once and kept with the record.
  virtual PMString GetJobIcon(const PMString& iconFolder);
  // After the children are fetched: a direct child of that name, case ignored.
  virtual bool16 IsNameExist(const PMString& name);
  // The job lies below one of the jobs of these IDs (whole IDs compared).
  virtual bool16 IsAChild(const K2Vector<PMString>& jobIDs) const;
  virtual bool16 DoesChildJobExists(const K2Vector<PMString>& jobIDs) const;
  bool16 DoesChildJobExists(const PMString& jobID) const;
  bool16 CanDoCheckoutChildren() const;
  bool16 IsPlacedOnReadOnlyLayout() const;
  // False unless the reply is a parsable success: a reply that cannot be
  // read must not open a job for editing.
  bool16 IsUserHasEditPermission(const PMString& permissionsXML) const;
  // Without the UI plug-in nobody edits a story, so it answers false.
  bool16 IsJobInEditMode() const;
  bool16 IsJobActive() const;
  bool16 IsJobPlacedInActiveCheckedoutDocument() const;
  bool16 DoesCheckoutContextMatch(const PMString& jobID) const;
  bool16 CanSetResourceModTime(const PMString& path) const;
  static bool16 IsParentExist(const K2Vector<PMString>& jobIDs, const PMString& jobID);
  // "", or the single- or multiple-notes key.
  virtual PMString GetNotesState() const;
  // ---- end of predicates -------------------------------------------------

  // The placements of other jobs in this job's document ("linkListTO").
  virtual CQZLinkListTO GetLinkListTO() const { return MD().fLinkListTO; }
  virtual void SetLinkListTO(CQZLinkListTO links) { MD().fLinkListTO = std::move(links); }
  // The output links ("jobOutputLinks") and the server's previews ("previews").
  virtual void SetJobOutputLinks(CQZJobOutputLinks links) { EditRare().fJobOutputLinks = std::move(links); }
  virtual CQZJobOutputLinks GetJobOutputLinks() const { return Rare().fJobOutputLinks; }

  // ---- Links and placements (CQZJobTOLinks.cpp) ----------------------------
  // Over the link list; an index out of range reads "" and changes nothing.
  virtual K2Vector<CQZLinkTO> GetJobLinkTOs(const PMString& jobID) const;
  virtual void AddLinkedJob(const PMString& name, const PMString& jobID);
  virtual void RemoveLinkedJob(const PMString& jobID);
  virtual int16 RemoveJobLink(const PMString& linkToID);
  virtual void RemoveLinksTos();
  virtual PMString GetLinkID(const PMString& jobID, UID item) const;
  virtual int32 GetLinksCount() const;
  virtual int32 GetValidLinksCount() const;
  virtual PMString GetLinkAssetId(int32 index) const;
  virtual PMString GetLinkJobID(int32 index) const;
  virtual PMString GetLinkTOID(int32 index) const;
  virtual void UpdateLinkAssetId(int32 index, const PMString& assetID);
  virtual PMString GetServerLinkTOID(const PMString& linkToID) const;
  virtual PMString GetFileID(const PMString& linkToID) const;
  virtual int16 DoesAssetIdMatch(const CQZJobTO& job, const PMString& linkToID) const;
  // The links of the text and EPS jobs among `jobs`, by link-to ID; the
  // first job to claim an ID keeps it.
  virtual std::map<PMString, CQZLinkTO> GetTextLinksMap(const K2Vector<CQZJobTO>& jobs) const;
  virtual K2Vector<PMString> GetDeletedLinksJobsList() const { return Rare().fDeletedLinksJobsList; }
  // The job IDs the link list places, in order, repeats kept.
  virtual K2Vector<PMString> GetPlacedJobsList() const;
  // The document that holds `item`; the front document when that cannot be
  // told.
  virtual UIDRef GetDocUIDRef(const UIDRef& item) const;
  // The server's link ID of this job's first placement in the item's document.
  virtual PMString GetPlacedLinkIDFromDoc(const UIDRef& item) const;
  // The jobs whose open documents show this job: its own when that is open,
  // else those of the open layouts that place it.
  virtual K2Vector<PMString> GetLinkedDocJobs() const;
  virtual void BuildlinkedDocJobs(K2Vector<PMString>& jobIDs) const;
  // Whether the job's placement in the document is a weblink; an invalid
  // document counts as one, a text or EPS job never is.
  virtual int16 IsWebLink(const UIDRef& document) const;
  virtual int16 IsSameWorkFile() const;
  // The link carries a tenant label other than the session's tenant.
  virtual int16 IsLinkOfDifferentTenant(const UIDRef& link) const;
  // A placed job sits in a status the user may not open.
  virtual int16 HasInAccessiblePlacedJobs() const;
  // The job a document link places, as a new record owned by the caller:
  // the linked job of that ID, else the model's. None for a label that is no
  // job ID, a deleted job or nothing found; `gone` (when given) tells the
  // first two, which the server stands behind, from a lookup that found
  // nothing, which may be passing (logged out, server error, timeout).
  CQZJobTO* GetPlacedJobTO(const PMString& jobID, const K2Vector<CQZJobTO>& linkedJobs, IQZJobsModel* model,
                           int16* gone = nullptr) const;
  // Brings the link list in step with the document: a link whose document
  // link carries the old ID of its client data has that link relabelled; a
  // link the document no longer has is dropped, and the server is told.
  void InterrogateJobLinks(const UIDRef& document, IQZJobsModel* model);

  // ---- Walks over a document's links (CQZJobTOInterrogation.cpp) -------------
  // All take use-local-files: set, links point at the placed jobs' local
  // files; 0, at their work files (weblinks for file jobs). A link stops
  // being managed only when the server stands behind its job being gone
  // (GetPlacedJobTO's `gone`), never after a lookup that merely failed.
  // The layout's walk over the links its document's labels name: the jobs
  // the server links to the layout are fetched (one request) and broadcast,
  // those whose files changed are downloaded, then each link is brought in
  // step (ProcessUpdateDocLinks).
  virtual void InterrogateLinks(const UIDRef& document, IQZJobsModel* model, int16 useLocalFiles);
  // Hands the rewritten link records of a walk to the model's own record.
  void KeepLinksInModel(IQZJobsModel* model) const;
  // The walk over every link of the document; a layout whose link records
  // were rewritten is saved to the server afterwards. Read-only previous
  // versions are left alone.
  virtual void InterrogateDocumentLinks(const UIDRef& document, IQZJobsModel* model, int16 useLocalFiles);
  void InterrogateNthLink(const UIDRef& link, const K2Vector<CQZJobTO>& linkedJobs, const UIDRef& document,
                          IQZJobsModel* model, int16 useLocalFiles);
  // A link the layout's list does not know: released when its job is gone,
  // registered as a new link of the layout (InDesign, layout editable here)
  // when its job is there. 1 when the link was dealt with here.
  int16 ProcessLink(CQZJobTO* placed, int16 gone, const PMString& linkToID, const UIDRef& link,
                    const UIDRef& document);
  // Registers a host link of the document that the layout does not list yet.
  void AddNewLink(const UIDRef& link, IQZJobsModel* model);
  // The link becomes a link of this layout to `placed`: a record in the link
  // list (the layout turns dirty) and the labels of the link and its frame.
  void AddLinkAndScriptTags(const CQZJobTO& placed, const UIDRef& link);
  // Collects the stories whose state in the document disagrees with the
  // server's: checked out here but free there, or free here but held.
  void AddStateMismatchJobs(const CQZLinkTO& linkRecord, const UIDRef& link, K2Vector<PMString>& checkInIDs,
                            K2Vector<PMString>& checkOutIDs, IQZJobsModel* model);

  // ---- Relinking (CQZJobTORelinks.cpp) -------------------------------------
  virtual void ProcessUpdateDocLinks(const UIDRef& document, const K2Vector<CQZJobTO>& linkedJobs,
                                     const std::map<PMString, CQZLinkTO>& textLinks, IQZJobsModel* model,
                                     int16 useLocalFiles);
  // A document link matched to `placed`: relinked when it is missing or
  // points at another file than the placed job's target; the layout's
  // record is rewritten (and the layout made dirty) when its asset ID no
  // longer names the placed job's file.
  void ReLink(const UIDRef& link, const UIDRef& document, CQZJobTO placed, int16 useLocalFiles);
  // On the placed job: points the link at this job's relink target and
  // labels it. 0 when relinked, else the failure code.
  virtual int32 RelinkLink(const UIDRef& link, int16 useLocalFiles);
  // While the layout relinks its children: finds the layout's record of the
  // document link, even under another link-to ID, and re-establishes it.
  void HandleDuplicate(const PMString& linkToID, const UIDRef& link, const UIDRef& document);
  // The first record that belongs to the document link; an empty record
  // when none does.
  CQZLinkTO FindMatchingLinkTO(const K2Vector<CQZLinkTO>& links, const PMString& linkToID, const UIDRef& link,
                               const UIDRef& document) const;
  virtual void UpdateClientData(const CQZJobTO& job, const CQZLinkTO& link);
  virtual void UpdateLinkTOs(const K2Vector<PMString>& linkIDs, const CQZLinkListTO& other);
  // The open document of this job's local file takes the link-to IDs of the
  // link list.
  virtual void UpdateDocLinks();
  // The placed jobs whose links the document no longer shows.
  virtual void CreateDeletedLinkList(const UIDRef& document);
  // The path a link to this job must point at, and the file whose time the
  // link keeps.
  PMString GetRelinkTarget(int16 useLocalFiles) const;
  PMString GetModificationTimeFile() const;
  virtual void SetPreviewFiles(CQZPreviewFiles previews) { MD().fPreviewFiles = std::move(previews); }

  // ---- Job XML (CQZJobTOXml.cpp) -----------------------------------------
  // The "JobTO" element the server takes with a save, a check-in or a
  // creation: what the user may change in the job's status, and what keeps
  // the job whole. Rights are asked anew on every call.
  virtual PMString GenerateXML() const;
  // The "noteList" element with every note of the job.
  PMString BuildNoteListXML() const;
  // Every part written regardless of rights, in the other order; UTF-8.
  virtual std::string GenerateXML_ZARVO() const;

  // ---- Uploads (CQZJobTOUploads.cpp) -------------------------------------
  // Each returns the server's reply as it came; the facade throws
  // QuzaraException when the exchange fails and answers "" for a file the
  // server refused (5013), after telling the user.
  enum QZJobCheckInState { kQZJobCheckIn = 0, kQZJobSaveOnly = 1, kQZJobCheckInIfLocked = 2 };
  // The server makes a revision of the job without a file.
  virtual PMString SaveRevision();
  // The local working file as a new revision; previews go after it on success.
  virtual PMString SetRevisionForJob();
  // Any file as a new revision of the job of `jobID` ("" and nothing sent
  // for an empty path); `targetJob` names the progress entry.
  virtual PMString SetSimpleRevisionForJob(const PMString& jobID, const PMString& path, int32 panelID,
                                           CQZJobTO* targetJob, int16 clearLinks);
  virtual PMString SetSimpleRevisionForJob(const PMString& path, int32 panelID, int16 clearLinks);
  // Checks the job in with its XML, the transition, a changed assignee, the
  // note and (with `withFile`) the local working file, in one request.
  // Clears the record's relink-children flag first, for good.
  virtual PMString UnifiedCheckin(const PMString& transitionID, int16 notify, const PMString& note, int32 panelID,
                                  int16 withFile);
  // Saves the job's details (and `filePath` as its file when not empty),
  // checking it in as `state` says; the reply also goes into the server
  // response data (0x1A4F2B).
  virtual PMString SaveJobDetails(const PMString& transitionID, int16 notify, const PMString& note,
                                  const PMString& filePath, QZJobCheckInState state, int32 panelID);
  // Saves the record as it is (checking it in when this client's lock
  // checked it out) and broadcasts the saved jobs with `messageID`.
  virtual void SaveJobDetails(int32 messageID);
  // The uploads above as the transport judged them (QZServerReply.h), for
  // the road of the writes: nothing thrown, nothing read from the text, a
  // file the server refused (5013) answered refused and told to nobody. A
  // copy whose upload the reply names is recorded as that revision here.
  QZServerReply SaveRevisionReply();
  QZServerReply SetRevisionReply();
  QZServerReply SetSimpleRevisionReply(const PMString& jobID, const PMString& path, int32 panelID, CQZJobTO* targetJob,
                                       int16 clearLinks);
  QZServerReply SetSimpleRevisionReply(const PMString& path, int32 panelID, int16 clearLinks);
  QZServerReply UnifiedCheckinReply(const PMString& transitionID, int16 notify, const PMString& note, int32 panelID,
                                    int16 withFile);
  QZServerReply SaveJobDetailsReply(const PMString& transitionID, int16 notify, const PMString& note,
                                    const PMString& filePath, QZJobCheckInState state, int32 panelID);
  // Makes a job on the server for each file-type value and uploads the file
  // as its revision; the reply of the last field-job request.
  virtual PMString AddCMDFiles(const K2Vector<CQZCustomMetaDataValueTO>& values);
  virtual PMString CreateForCMDField(const PMString& fieldID, const PMString& jobName);
  // Uploads a replaced file of a custom metadata field to the job made for
  // it when the server takes the file's size; otherwise deletes that job and
  // shows the server's message.
  virtual void HandleCMDFileUpdation(const PMString& jobID, const PMString& path, CQZJobTO* targetJob);
  // One more file and its size when the user may check the job in (or save
  // a version of it) and its local file is there.
  virtual void GetCheckinData(CCheckInData& data) const;
  virtual void GetSaveVersionData(CCheckInData& data) const;

  // ---- The job's document (CQZJobTODocuments.cpp) -------------------------
  // Opens the working file (or the read-only copy asked for): layout and
  // story files as documents, other files in their default application.
  // 0 when opened, else a failure code (1 for a job without a file name or
  // a folder). With `viaCheckout`, documents open through OpenCheckedoutJob.
  virtual int32 OpenFile(int16 openWindow, K2::UIFlags uiFlags, int16 viaCheckout);
  // Opens `path` as a document, or names it when it is open already; the
  // host's error code, 0 = success.
  virtual int32 Open(UIDRef& document, const PMString& path, int16 openWindow, K2::UIFlags uiFlags);
  // As OpenFile; a downloaded document that would not open has its
  // check-out cancelled, so the server does not keep it held.
  virtual int32 OpenCheckedoutJob(int16 openWindow, K2::UIFlags uiFlags);
  // True when the document was saved or is not open.
  virtual int16 Save();
  virtual int16 SaveAndClose();
  // Closes the job's document; a converted one is first written over the
  // local file by a save-as and stays open when that fails. True when closed.
  virtual int16 Close(int16 save);
  // A converted document becomes the job's working file.
  virtual void PrepareForEditing();
  virtual void SetDocRef(const UIDRef& document) { MD().fDocRef = document; }
  virtual UIDRef GetDocRef() const { return MD().fDocRef; }
  // The first open layout that places the job.
  virtual UIDRef GetOpenDocRef() const { return MD().fJobsLinkedToThis.GetOpenJobRef(); }
  virtual void SetConverted(int16 converted);
  virtual int16 IsConverted() const;
  virtual void SetCanCloseOnCheckin(int16 canClose);
  virtual void SetCanConfirmForClose(int16 canConfirm);
  virtual int16 CanConfirmForClose() const;
  virtual void SetJobOpened(int16 opened);
  // The text of a text job's local file; "" for other jobs and story files.
  virtual PMString GetJobContent() const;
  virtual void Place(const CQZJobTO* placedJob, UID first, UID second) { MD().fLinkListTO.Place(placedJob, first, second); }
  // Imports the job's file (its placeholder while the file is still to come,
  // its promise file when it has none) into the document's place gun; the
  // host's error code (CQZJobTOPlaceGun.cpp).
  virtual int32 ImportImageAndLoadPlaceGun(const UIDRef& document, int32 uiFlags);
  // Writes the story selected in the front document beside the local file,
  // its last extension replaced by "icml"; `icmlPath` gets the path, or ""
  // when the export failed. Non-zero on success.
  virtual int16 ExportToICML(PMString& icmlPath);
  void LogStory(const char* method, const PMString& text) const;
  int16 CheckInEditedStory(const char* method);
  void CancelStoryCheckout(const char* method);

  // ---- A story job in the host (CQZJobTOStories.cpp) -----------------------
  // A story file is opened inside the layout that places it (or by itself
  // in the text editor and for read-only copies), checked out on the server
  // when that is allowed, and its placements marked. 0 for a job that is no
  // story (the caller opens the file), else 1.
  virtual int16 HandleInCopyCheckOut(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion);
  int16 HandleInCopyCheckOutIC(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion);
  // The layout application only marks placements in an open layout.
  int16 HandleInCopyCheckOutID(int16 openOption, K2::UIFlags uiFlags);
  bool16 HandleUnplacedIC(int16 openOption, K2::UIFlags uiFlags, int16 readOnly, int16 previousVersion);
  int16 HandlePlacedInSingleIC(const PMString& layoutID, int16 openOption, K2::UIFlags uiFlags);
  int16 HandlePlacedInMultipleIC(int16 openOption, K2::UIFlags uiFlags);
  int16 HandlePlacedInOpenDocID(const UIDRef& layout);
  // The layout's document, opened with an empty story list when it was not
  // open; kInvalidUIDRef when there is none.
  UIDRef OpenLinkedLayout(const PMString& layoutID, int16 openOption, K2::UIFlags uiFlags);
  virtual void UpdatePlacedICMLState();
  // The host's side of checking a story in: the edited story is saved,
  // checked in and released by the text editor's workflow; in the text
  // editor the job's own document closes and the open layouts let the story
  // go. 0 for a job that is no story, 1 when done, -1 when the host refused
  // (the story's file is then not up to date and must not go to the server).
  virtual int16 HandleInCopyCheckIn(int16 fromThread);
  int16 HandleInCopyCheckInIC();
  int16 HandleInCopyCheckInID();
  virtual void AbortInCopyCheckout();
  void AbortInCopyCheckoutInIC();
  void AbortInCopyCheckoutInID();
  virtual void HandleInCopyClose();
  // With `schedule`, a layout-closing command is queued rather than run.
  void RemoveStoryFromOtherLayouts(int16 schedule);
  void RemoveFromStoryList(const UIDRef& layout, int16 schedule);
  virtual void CloseUnplacedICML();
  // A layout may close unless a story it lists is still edited by the user.
  virtual int16 CanCloseLayout(const IInCopyStoryList& stories, const UIDRef& layout) const;
  int16 IsAnyStoryInEditMode(const IInCopyStoryList& stories, const UIDRef& layout) const;
  int16 IsAnyStoryInEditModeInOtherLayout(const UIDRef& layout) const;
  int16 IsPlacedICMlStoriesEdited(const UIDRef& documentA, const UIDRef& documentB) const;
  K2Vector<PMString> GetUniqueStories(const IInCopyStoryList& stories, const UIDRef& layout) const;
  // The job's story in the document (invalid: its own document, else the
  // front one); kInvalidUIDRef when none.
  virtual UIDRef GetInCopyStoryUIDRef(const UIDRef& document) const;
  UIDRef GetStoryFromIncopyDocument(const UIDRef& document) const;
  UIDRef GetEditedStoryRef(const UIDList& links) const;
  virtual UIDRef GetEditedInCopyStory() const;
  // The job's story placed in an open layout and checked out in the host,
  // edited or saved already; kInvalidUIDRef when none.
  UIDRef GetHeldPlacedStory() const;
  virtual bool16 IsEditedInCopyStory(const UIDRef& document) const;
  static int16 IsJobFound(const PMString& jobID, const K2Vector<PMString>& jobIDs);
  // A story job held by the current user.
  virtual bool16 IsICMLJobCheckedOutByCurrentUser() const;
  // The placed story jobs the user holds through this layout.
  virtual K2Vector<PMString> GetCheckedOutICMLJobs() const;
  // Rescues a story job edited in `document` whose check-out the host and the
  // server see differently: the story is saved and released there, the
  // job's holder written back to the jobs models, and the working file
  // copied into the saved-jobs folder. True when the copy was made; false for
  // other jobs, a story not placed there, or when both sides agree.
  virtual bool16 CopyToSavedJobsFolder(const UIDRef& document);

  // ---- Previews of a revision upload (CQZJobTOPreviews.cpp) ---------------
  // Page previews of the layout file at `path` ("" = the local file), made
  // for upload: opened for the run when it is not open. The previews of an
  // earlier run are dropped first, so a run that fails leaves none.
  virtual void ExportPreview(int16 flag, const PMString& path);
  // Renders every page of the open document into the preview folder.
  virtual void DoExportPreview(int16 flag, const UIDRef& document, const PMString& path);
  // The preview folder's JPEG of page `pageNumber` (from 1) of a file named
  // `fileName`: the job ID, the name before its first ".", the page number
  // ("J1_Cover_2.jpg"), so that two jobs' files of one name never share a
  // preview. "" when the name has no "." after its first character.
  virtual PMString GetJpegPreviewFile(const PMString& fileName, int32 pageNumber) const;
  CGeneratedPreview BuildPreviewObject(const PMString& jpegPath, const UIDRef& document, int32 pageIndex) const;
  PMString GetSectionName(const UIDRef& document, UID page) const;
  virtual const K2Vector<CGeneratedPreview>& GetGeneratedPreviews() const { return Rare().fGeneratedPreviews; }
  // The upload's manifest of the generated previews.
  virtual PMString GetPreviewManifestXML() const;
  // The previews the server holds for the job (kind 1 large, 0 small).
  virtual CQZPreviewFiles GetPreviewFiles() const { return MD().fPreviewFiles; }
  // The local copy of the server's preview of that kind, fetched when it is
  // missing or older; "" when there is none.
  virtual PMString GetJobPreviewFile(int16 kind) const;
  virtual PMString GetPreviewFileName(int16 kind) const { return MD().fPreviewFiles.GetPreviewFileName(M().fJobID, kind); }
  virtual PMString GetPreviewFileIdentifier(int16 kind) const { return MD().fPreviewFiles.GetPreviewFileIdentifier(kind); }
  virtual bool16 CanDownloadPreviewFile(const PMString& path, int16 kind) const {
    return MD().fPreviewFiles.CanDownloadPreviewFile(path, kind);
  }
  virtual int32 GetPreviewCount(int16 large) const { return MD().fPreviewFiles.GetPreviewCount(large); }
  virtual K2Vector<CQZFileInfoTO> GetLargePreviews() const { return MD().fPreviewFiles.GetLargePreviews(); }
  // Counts the generated previews into the job's upload entry.
  virtual void SetPreviewTransferData();
  // Sends the generated previews with their manifest; the reply, "" when
  // there are none or the exchange failed (logged either way).
  virtual PMString UploadPreviews();

  // Whether the job's element is selected in the front document. A settable
  // answer until the document selection is read.
  // Whether a page item of the job is selected in the front document.
  bool16 IsJobElementSelected() const;

 protected:
  // One job element: its first-level elements, then the default custom
  // metadata values and whether its InDesign document is open.
  void ParseNode(IIDXMLDOMNode* jobElement);
  void ProcessElement(IIDXMLDOMNode* element);
  void ProcessJobDetails(IIDXMLDOMNode* details);
  void ProcessOtherNodes(IIDXMLDOMNode* element);
  void ProcessCheckOutContextElement(IIDXMLDOMNode* element);
  void ProcessLinkListTO(IIDXMLDOMNode* element);
  void ProcessRevisionFiles(IIDXMLDOMNode* element);
  void ProcessAssignedTo(IIDXMLDOMNode* element);
  void ProcessNotes(IIDXMLDOMNode* element);
  void ProcessDnaRefTO(IIDXMLDOMNode* element);
  void ProcessWorkflowStatusRef(IIDXMLDOMNode* element);
  void ProcessTargetMediaRefTOs(IIDXMLDOMNode* element);
  void ProcessCheckOutBy(IIDXMLDOMNode* element);
  void ProcessCheckOutContext(IIDXMLDOMNode* element);
  void ProcessJobOutputLinks(IIDXMLDOMNode* element);
  void ProcessJobsLinkedToThisTO(IIDXMLDOMNode* element);
  void ProcessPreviewFiles(IIDXMLDOMNode* element);
  void ProcessCustomMetaDataList(IIDXMLDOMNode* element);
  void ProcessJobPath(IIDXMLDOMNode* element);
  // One job object: its string members, "children", then "details".
  void ParseNode(const rapidjson::Value& jobObject);
  void ProcessJobDetails(const rapidjson::Value& details);

 private:
  friend struct CQZJobTOTestAccess;
  void LogRequest(const char* method, const PMString& level, const PMString& text) const;
  // Sends a plain request with the three DEBUG lines of a request.
  QZServerReply SendJobReply(const char* operation, const char* servletPath, const PMString& query,
                             int32 method) const;
  PMString SendJobRequest(const char* operation, const char* servletPath, const PMString& query, int32 method) const;
  // Reads job elements piece by piece from a stream, as ParseNode does.
  friend class CQZJobListReader;

  void SortChildJobs(const CQZJobCompare& compare);
  bool SubtreeSorted(const CQZJobCompare& compare) const;
  // A details element already looked up by name (the reader's own code).
  void ProcessDetail(IIDXMLDOMNode* element, int32 detail);
  void AppendChildJobs(IIDXMLDOMNode* childrenElement);
  bool16 AppendChildJobs(const rapidjson::Value& childrenArray);
  // The children met while this record itself is read: each sorted its
  // own subtree as it was built, so only they are left to order.
  void ReadChildJobs(IIDXMLDOMNode* childrenElement);
  void ReadChildJobs(const rapidjson::Value& childrenArray);
  void SortOwnChildren();
  void UpdateJobOpenedFromDocuments();
  // What follows reading a job element's children: the default custom
  // metadata values and whether its InDesign document is open.
  void FinishReading();
  // The notes of the first of `jobs` (a reply's, this job as the server now
  // holds it) become this record's, and the jobs panels are told with this
  // record in its place; no jobs change nothing and tell nobody.
  void TakeServerNotes(K2Vector<CQZJobTO>& jobs);
  // Posts a note request's form (already encoded) and takes the notes of a
  // granted reply over; answers the reply.
  // `madeIn`: whether the server's record of this job holds the change,
  // read back when the reply was lost (the road of the writes).
  PMString PostNoteRequest(const char* path, std::string body, const std::function<bool(const CQZJobTO&)>& madeIn);
  // "doCheckIn" of a save in that state.
  PMString DoCheckInValue(QZJobCheckInState state) const;

  // The members most records never set: what the client notes while it
  // checks a job in or makes its previews, and what the server sends for a
  // few jobs only. Held apart, made when one is first set, and copied with
  // the record: a list of thousands of records is built, sorted and freed
  // record by record, and these would otherwise be a third of every
  // record's size.
  struct RareMembers {
    CQZOutputFiles fOutputFiles;
    CQZJobOutputLinks fJobOutputLinks;
    CQZDeletedBy fDeletedBy;
    PMString fDeletedOn;
    PMString fGeneratedPreviewFile;
    PMString fSmallPreviewFile;
    PMString fCheckoutContext;
    K2Vector<CGeneratedPreview> fGeneratedPreviews;
    PMString fLocation;
    PMString fVersionNumber;
    PMString fRemarksXML;
    std::map<PMString, CQZLinkTO> fDeletedLinks;
    std::map<PMString, CQZLinkTO> fModifiedLinks;
    K2Vector<PMString> fDeletedLinksJobsList;
  };
  // What the server sends of a job beside its name and ID, and what the
  // client notes of the job's document: made when one of them is first
  // written, and copied with the record. A list of lean jobs (a name and an
  // ID each) is read into a record per job, and these members, empty in
  // every one of them, would be most of each record's size (over a
  // kilobyte against the hundred bytes the job took in the reply).
  struct Details {
    // First, where a sort's look ahead at the profile's ID finds it
    // (PrefetchSortKeys).
    CQZDnaRefTO fDnaRefTO;
    CQZAssignedTo fAssignedTo;
    PMString fLastModified{std::u16string(u"0")};
    int64 fAssigneeLastModified = 0;
    K2Vector<CQZNoteTO> fNoteList;
    CQZRevisionFiles fRevisionFiles;
    CQZWorkflowStatusRef fWorkflowStatusRef;
    CQZTargetMediaRefTOs fTargetMediaRefTOs;
    CQZCheckOutBy fCheckOutBy;
    CQZLinkListTO fLinkListTO;
    CQZListOfJobsLinkedToThis fJobsLinkedToThis;
    CQZPreviewFiles fPreviewFiles;
    CQZCustomMetaDataValueListTO fCustomMetaDataValueList;
    // The full profile, a cache filled from fDnaRefTO when the icon is first
    // asked for. Held apart from the record, and shared by its copies (it is
    // replaced, never changed): most records never need it.
    std::shared_ptr<const CQZDNATO> fDNATO;
    UIDRef fDocRef = kInvalidUIDRef;
    PMString fCharacters{std::u16string(u"0")};
    PMString fWords{std::u16string(u"0")};
    // The ancestors, outermost first.
    K2Vector<CQZReferenceTO> fJobPath;
    PMString fJobGUID;
    PMString fJobSourceID;
    PMString fCreatorVersion;
    // Rarer still (see RareMembers), and only ever set beside details.
    qz::CopiedPart<RareMembers> fRare;
  };
  // The record's values, shared by its copies until one of them is written:
  // a list copied for another panel costs a pointer per record, and a
  // record's first change makes it a body of its own (see M()). Only what
  // every record has is held here; the rest is made as it is written.
  struct Data {
    // The values are those Initialize gives.
    Data()
        : fHasSubJobs(0),
          fDirty(0),
          fRelinkChildren(0),
          fStoryHandedToHost(0),
          fCanEditPermissions(0),
          fConverted(0),
          fChildrenFetched(0),
          fCanCloseOnCheckin(1),
          fCanConfirmForClose(1),
          fJobLocked(0),
          fUpdateDesignFlag(0),
          fJobOpened(0) {}
    PMString fJobName;
    PMString fJobID;
    K2Vector<CQZJobTO> fChildJobs;
    int32 fRevisionNumber = 0;
    // The flags are yes or no (their setters store 0 or 1), a bit each:
    // with them in two bytes the values fit an allocation of 160 bytes
    // where one of 176 held them, and a list of a million jobs is 16 MB
    // smaller for it.
    uint16 fHasSubJobs : 1;
    uint16 fDirty : 1;
    uint16 fRelinkChildren : 1;
    // The host's side of the story's check-in ran for this record and the
    // check-in request that follows must not run it again.
    uint16 fStoryHandedToHost : 1;
    uint16 fCanEditPermissions : 1;
    uint16 fConverted : 1;
    uint16 fChildrenFetched : 1;
    uint16 fCanCloseOnCheckin : 1;
    uint16 fCanConfirmForClose : 1;
    uint16 fJobLocked : 1;
    uint16 fUpdateDesignFlag : 1;
    uint16 fJobOpened : 1;
    // Whether the sort name was read since the values were last written,
    // and whether it is the name itself (see GetSortName): what a sort by
    // the name, the usual sort, reads first. Never copied: values are copied
    // only to be written. Two bytes where the small members leave padding.
    struct SortName {
      SortName() = default;
      SortName(const SortName&) {}
      SortName& operator=(const SortName&) {
        have = false;
        return *this;
      }
      bool have = false;
      bool isOwn = false;
    };
    SortName fSortName;
    // The rest of what sorts keep (KeepSortText, KeepSortNumber,
    // GetSortFieldKey, a sort name unlike the name), until the values are
    // written (M()): one block, made by the first sort that keeps any of it.
    // A list of a million lean jobs is mostly sorted by ASCII names and
    // never needs it, and a pointer is all it costs each record then.
    struct SortKeys {
      SortKeys() = default;
      SortKeys(const SortKeys&) {}
      SortKeys& operator=(const SortKeys&) {
        Forget();
        return *this;
      }
      void Forget() {
        if (!kept) return;
        kept->textColumn = 0;
        kept->numberKey = 0;
        kept->haveField = false;
        kept->nameLowered = false;
      }
      // The texts are held in the block itself, not apart from it: a sort
      // reads them job after job, and each pointer between the record and
      // a text's characters is one more wait on memory per job.
      struct Kept {
        int64 number = 0;
        int16 textColumn = 0;  // 0: no column's text kept
        int16 numberKey = 0;   // 0: no number kept
        bool haveField = false;
        // Whether `name` holds the sort name lower-cased.
        bool nameLowered = false;
        // A name that lowering or decoding changes otherwise, or a sort
        // name of ASCII lower-cased for ties (GetKeptSortName).
        std::u16string name;
        // The text of the column textColumn names.
        PMString text;
        // Made by the first sort by a custom-metadata field: few lists are.
        struct Field {
          PMString id;  // of the field whose value's key is kept
          CQZCustomMetaDataValueTO::SortKey key;
        };
        std::unique_ptr<Field> field;
      };
      Kept& Make() {
        if (!kept) kept = std::make_unique<Kept>();
        return *kept;
      }
      std::unique_ptr<Kept> kept;
    };
    SortKeys fSortKeys;
    qz::CopiedPart<Details> fDetails;
  };
  // The values to read: a record never written (made or moved from) reads
  // the initial values.
  const Data& M() const { return fData ? *fData : Initial(); }
  // The values to write: this record's own, copied first while another
  // record shares them. Whoever writes below a record goes through it, so a
  // child is written only inside a parent of this record's own.
  Data& M() {
    if (!fData)
      fData = std::make_shared<Data>();
    else if (fData.use_count() > 1)
      fData = std::make_shared<Data>(*fData);
    // Whoever writes may change the name.
    fData->fSortName.have = false;
    fData->fSortKeys.Forget();
    return *fData;
  }
  static const Data& Initial();
  std::shared_ptr<Data> fData;
  // The values to read even where the record may be written.
  const Data& View() const { return M(); }
  // The details to read (their initial values while none were written), and
  // to write: made first, in values of this record's own.
  const Details& MD() const {
    const Details* details = M().fDetails.Get();
    return details ? *details : InitialDetails();
  }
  Details& MD() { return M().fDetails.Edit(); }
  static const Details& InitialDetails();
  // The first record of a depth-first walk from `job` (at `depth`) that
  // `match` takes, as child indexes from `job`; false for none.
  template <class Match>
  static bool FindFirst(const CQZJobTO& job, size_t depth, const Match& match, std::vector<size_t>& path);
  // The rare members as they are, or as initialised while none was set.
  const RareMembers& Rare() const;
  RareMembers& EditRare() { return MD().fRare.Edit(); }
  // The rare members when any were set: to read, and this record's own to
  // write (nothing is made either way).
  const RareMembers* PeekRare() const {
    const Details* details = M().fDetails.Get();
    return details ? details->fRare.Get() : nullptr;
  }
  RareMembers* OwnRare() {
    Details* details = M().fDetails.Get();
    return details ? details->fRare.Get() : nullptr;
  }
  // An empty text set while none was set leaves the part unmade.
  void SetRare(PMString RareMembers::*member, const PMString& value) {
    if (!PeekRare() && value.IsEmpty()) return;
    EditRare().*member = value;
  }

  // Settable answers (see above).
};
