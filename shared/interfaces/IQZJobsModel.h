#pragma once
// The jobs model (interface 0x1A4F08): the job list behind one view of the
// server's jobs. One lives on the session workspace, one on each jobs
// panel's boss.
#include <functional>

#include "CQZAssignmentDataTO.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZReferenceTO.h"
#include "IDFile.h"
#include "UIDRef.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZRevisionUpload.h"
#include "UIDRef.h"

// Only referred to here: records of both plug-ins include this header, and
// the progress record lives with the model's transport.
class CQZTransferProgress;
class IDataBase;
class CQZMCreateOrUpdateJobData;

class IQZJobsModel : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZJOBSMODEL.Get() };

  // A new copy of the job (the caller deletes it); for a job no lookup finds,
  // a new empty record (empty job ID). Text from the first "@" of the ID on
  // is ignored.
  virtual CQZJobTO* FindJob(const PMString& jobID) = 0;
  // FindJob's copy when it holds a job, else null (the empty record deleted):
  // for callers that ask "found or not" of the pointer.
  static CQZJobTO* Known(CQZJobTO* copy) {
    if (copy && copy->GetJobID().IsEmpty()) {
      delete copy;
      return nullptr;
    }
    return copy;
  }
  // The job FindJob would copy, without the copy: a pointer into the model's
  // own storage, or null. It stays valid only until the model's lists change
  // (any update, rebuild, clear or further lookup that adds a job), so use it
  // at once and keep neither the pointer nor references into the record.
  virtual const CQZJobTO* PeekJob(const PMString& jobID) = 0;
  // The name of the job's working file; "" for a job the model lacks.
  virtual PMString GetTrueFileName(const PMString& jobID) = 0;
  // Folds the job's downloadable linked jobs into the progress record: one
  // file, its size and its name per linked job.
  virtual void AddLinksTransferInfo(CQZJobTO job, CQZTransferProgress& progress) = 0;
  // Merges changed or new job records into the model's list (by job ID).
  virtual void UpdateJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  // Puts a changed or new job record wherever the model holds the job (every
  // copy, in the trees and the extra list); a job it holds nowhere is kept
  // for lookups and joins the tree when the view admits it (all jobs; my
  // jobs for the user's own). UpdateJobs merges the whole batch, then
  // re-sorts once and schedules one notification; UpdateJob is a batch of one.
  virtual void UpdateJob(const CQZJobTO& job) = 0;
  // UpdateJobs with the records of a list reply's "resultList".
  virtual void UpdateJobsFromXML(const PMString& reply) = 0;
  // UpdateJob with the workspace model's copy of the job (fetched when no
  // model holds it); nothing when the job is found nowhere.
  virtual void UpdateJobFromWorkSpace(const PMString& jobID) = 0;

  // --- The model's own list, its view and its lookups ---
  // Protocol and change of the model's boss when its list was rebuilt: the
  // model's own interface ID, as a subject's protocol is.
  enum { kJobsModelChangedMsg = IID_IQZJOBSMODEL.Get() };
  // Broadcast when a layout job's earlier version was restored.
  enum { kVersionRestoredMsg = kQZMVersionRestoredMsg };
  // Broadcast with the job whose name was saved.
  enum { kJobNameSavedMsg = kQZMJobNameSavedMsg };
  enum QZJobSortOrder : int32 { kSortAscending = 0, kSortDescending = 1 };

  // Rebuilds the list for the view: the search text first, then the filter.
  // hierarchyMode 0 flat, 1 hierarchical. A failed request leaves the lists
  // as they were; it throws, except on the roads of RunFilter (a saved query,
  // "0", a document filter), which report it.
  virtual void ListJobs(int32 hierarchyMode, bool16 loadUserJobs) = 0;
  virtual void ProcessAllJobs(int32 notify) = 0;
  virtual void Clear() = 0;
  virtual void ClearSearch() = 0;
  // The list from a flat reply: the job elements of "resultList".
  virtual void Create(const PMString& reply) = 0;
  // The list from a hierarchical reply: the "children" of its first result.
  virtual void CreateFromHierarchy(const PMString& reply, bool16 addAssignedToRoot, bool16 notify) = 0;
  virtual void CreateFromHierarchy_JSON(const PMString& reply) = 0;
  // The jobs of a flat reply; the model's lists are not touched.
  virtual K2Vector<CQZJobTO> BuildJobTOArray(const PMString& reply) = 0;
  virtual int32 GetJobCount(const PMString& parentID, bool16 fetchChildren) = 0;
  // Schedules the notify-observer command: the observers of the model's boss
  // see `code` as change and protocol when the command queue runs.
  virtual void NotifyObserver(int32 code) = 0;

  virtual void SetFilterID(const PMString& filterID) = 0;
  virtual void SetActiveDocFilterID(const PMString& filterID) = 0;
  virtual PMString GetFilterID() = 0;
  virtual void SetSearchString(const PMString& searchText) = 0;
  virtual PMString GetSearchString() = 0;
  virtual void SetSortColumn(const PMString& columnKey) = 0;
  virtual PMString GetSortColumn() = 0;
  // Sorts by the column in that direction and tells the panel, when the
  // model's boss keeps a panel layout (which then records both); without
  // one only the model's values change.
  virtual void SetSortDirection(const PMString& columnKey, int32 order) = 0;
  virtual int32 GetSortDirection() = 0;
  virtual PMString GetJobListXML() = 0;
  virtual int64 GetLastResultTime() = 0;
  virtual void SetAssigneeLastResultTime(int64 time) = 0;
  virtual int64 GetAssigneeLastResultTime() = 0;
  virtual void SetJobTO(const CQZJobTO& job) = 0;
  virtual CQZJobTO GetJobTO() = 0;

  // --- Filters: which request fills the list ---
  // The saved filter bound to the panel widget, or the one of that name,
  // becomes the filter (empty when there is none) and names the panel's
  // layout; the list is not refreshed.
  virtual void SelectFilter(int32 widgetKey) = 0;
  virtual void SetFilter(const PMString& filterName) = 0;
  // Refreshes the list for the filter, a non-empty ID becoming the filter
  // first: the search text wins, then my jobs, all jobs, a document filter
  // (the jobs placed in that job's open document), else the saved query of
  // that ID, whose nested matches are listed at the top too ("~n" copies).
  // Never throws: a failed request is reported (IQZUtils::HandleException)
  // and the list stays as it was.
  virtual void RunFilter(const PMString& filterID) = 0;
  // The filter's saved query for a script, its matches with their
  // descendants: rebuilt and sorted, nothing raised to the top, no panel
  // told; a failed request throws and leaves the list as it was.
  virtual void RunScriptFilter() = 0;
  // Whether the filter is the job ID of an open document's filter entry.
  virtual bool16 IsDocumentFilter() = 0;
  virtual bool16 IsMyJobFilter() = 0;
  // Whether the user's automatic-refresh interval has passed since the
  // list was last rebuilt.
  virtual bool16 CanAutoRefresh() = 0;

  // A copy of the root jobs with their children.
  virtual K2Vector<CQZJobTO> GetJobList() = 0;
  virtual PMString GetJobIDFromPath(const PMString& path) = 0;
  virtual PMString GetJobIDByPath(const PMString& path) = 0;
  virtual PMString GetJobIDByName(const PMString& name) = 0;
  virtual PMString GetChildJobIDByName(const PMString& parentID, const PMString& name) = 0;
  virtual K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID) = 0;
  virtual PMString GetJobID(int32 index, const PMString& parentID) = 0;
  virtual PMString GetParentByID(const PMString& jobID) = 0;
  virtual int32 GetJobIndex(const PMString& jobID) = 0;
  virtual int32 GetChildIndex(const PMString& parentID, const PMString& childID) = 0;
  virtual K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString GetJobName(const PMString& jobID) = 0;
  virtual PMString GetProfileName(const PMString& jobID) = 0;
  virtual PMString GetStatusName(const PMString& jobID) = 0;
  virtual PMString GetJobAssignee(const PMString& jobID) = 0;
  virtual PMString GetMediaType(const PMString& jobID) = 0;
  virtual PMString GetCheckedOutByUserName(const PMString& jobID) = 0;
  virtual PMString GetWorkFile(const PMString& jobID) = 0;
  virtual PMString GetLocalFile(const PMString& jobID) = 0;
  virtual bool16 IsJobPlacedInActiveDocument(const PMString& jobID) = 0;
  virtual bool16 IsNonICMLTextJob(const PMString& jobID) = 0;
  virtual bool16 IsTxtJob(const PMString& jobID) = 0;
  // The value of the custom field of that name (visible fields only).
  virtual PMString GetCustomMetaDataValue(const PMString& fieldName, const PMString& jobID) = 0;
  // The text of a text job's working file, downloaded first when missing.
  virtual PMString GetJobContent(const PMString& jobID) = 0;
  virtual bool16 HasParent(const PMString& jobID) = 0;
  virtual bool16 IsConverted(const PMString& jobID) = 0;
  // Marks the job's document as converted and tells the panels
  // (kQZMJobConvertedMsg with the job ID).
  virtual void SetConverted(const PMString& jobID, const UIDRef& docRef) = 0;
  virtual bool16 IsVornithProfile(const PMString& jobID) = 0;
  virtual bool16 IsVornithTextComponentType(const PMString& jobID) = 0;
  virtual bool16 IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) = 0;
  virtual void PrepareForEditing(const PMString& jobID) = 0;
  // Collects the jobs assigned after the time (milliseconds) into the
  // new-assignments list, each job once, and tells the panel when any wait.
  virtual void NotifyNewJobAssignments(int64 lastResultTime) = 0;
  virtual K2Vector<CQZJobTO> GetNewJobAssignments() = 0;
  // Whether closing the job's document asks the user first.
  virtual void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) = 0;
  // The same flag in the workspace's jobs model, which the document
  // integration asks; nothing without one.
  virtual void SetCanConfirmForCloseOnWorkSpace(const CQZJobTO& job, int16 canConfirm) = 0;
  // Closes the job's open document (saving it first with `save`), the
  // workspace's confirm-before-close flag set to `canConfirm` first; true
  // when it was closed, false for a job the model cannot find.
  virtual int16 CloseJob(const PMString& jobID, int16 canConfirm, int16 save) = 0;
  // Downloads the placed (non-text) jobs of the job whose local files are
  // missing.
  virtual bool16 DownloadPlacedJobs(const PMString& jobID) = 0;
  virtual PMString GetScriptJobPath(const PMString& jobID) = 0;
  // A new copy of the job as this model's own tree holds it (no other
  // model, no request), or null; the caller deletes it.
  virtual CQZJobTO* FindJobInList(const PMString& jobID) = 0;
  // The child-profile rules of the job's profile; false for a job the model
  // cannot find.
  virtual bool16 CanHaveNewChildren(const PMString& jobID, const PMString& profileID) = 0;
  virtual bool16 DoesChildProfileExists(const PMString& jobID, const PMString& profileID) = 0;
  // Whether the configuration lists `profileID` among the profiles of the
  // job's profile (case counts).
  virtual bool16 IsProfileAllowed(const PMString& jobID, const PMString& profileID) = 0;
  // The number of root jobs of that name.
  virtual int32 GetJobCountByName(const PMString& name) = 0;

  // --- The job tree: copies, names and node identifiers ---
  // A job is looked up as FindJob does (fetched when no model holds it).
  // Whether a job of the list has exactly this ID ("J~0" is not "J"); the
  // model's own lists are not asked.
  virtual bool16 IsJobInList(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) = 0;
  // Fresh copies of the given jobs as the model holds them, in order; jobs
  // no lookup finds are left out.
  virtual K2Vector<CQZJobTO> GetCurrentJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  // Per root entry, the entry itself when its true ID is the ID, else the
  // first match below it: pointers into the lists, valid until they change.
  virtual K2Vector<CQZJobTO*> GetMatchedJobs(const PMString& jobID) = 0;
  // The tree view's node identifier: the true ID, then "@" and the ID of
  // each ancestor from the direct parent up; "" for a job no lookup finds.
  virtual PMString GenerateTreeNodeID(const PMString& jobID) = 0;
  // Takes out every root entry that is the job, its "~" copies included;
  // jobs deeper in the tree and the extra list stay; nobody is told.
  virtual void RemoveJobFromRoot(const PMString& jobID) = 0;
  // Loads the job's children from the server and sorts them as the model sorts.
  virtual void FetchSubJobs(const PMString& jobID) = 0;
  // The IDs, unchanged, of jobs no lookup finds or that are marked deleted.
  virtual K2Vector<PMString> GetDeletedJobs(const K2Vector<PMString>& jobIDs) = 0;
  // "The job was deleted" followed by "(name)", ready to show.
  virtual PMString GetDeletedJobMessage(const PMString& jobID) = 0;

  // --- Per-job answers of the record, by ID (false or "" without a job) ---
  virtual bool16 IsArticleTypeJob(const PMString& jobID) = 0;
  // The parent is an article.
  virtual bool16 IsArticleComponentJob(const PMString& jobID) = 0;
  // An article's component whose working file is an InCopy story.
  virtual bool16 IsArticleComponentICMLJob(const PMString& jobID) = 0;
  virtual bool16 CanEnableInCopyCheckout(const PMString& jobID) = 0;
  virtual bool16 CanSetProfile(const PMString& jobID) = 0;
  virtual bool16 HasAssets(const PMString& jobID) = 0;
  virtual bool16 IsTextFile(const PMString& jobID) = 0;
  virtual bool16 IsWorkFileModified(const PMString& jobID) = 0;
  virtual bool16 IsJobCheckedOut(const PMString& jobID) = 0;
  virtual bool16 IsJobCheckedOutByCurrentUser(const PMString& jobID) = 0;
  // By the working file's extension: "indd", "icml".
  virtual bool16 IsLayoutJob(const PMString& jobID) = 0;
  virtual bool16 IsInCopyJob(const PMString& jobID) = 0;
  virtual PMString GetUITrueFileName(const PMString& jobID) = 0;
  virtual PMString GetUTCModifiedDateString(const PMString& jobID) = 0;
  // Changes the model's own record; nothing for a job no lookup finds.
  virtual void SetTrueFileName(const PMString& jobID, const PMString& fileName) = 0;
  virtual void Save(const PMString& jobID) = 0;
  // False at the first found job that may not move to the top; else whether
  // any listed job was found.
  virtual bool16 CanMoveToRoot(const K2Vector<PMString>& jobIDs) = 0;
  // False at the first found job that may not be deleted, and when the
  // first listed job is not found; a later unknown ID changes nothing.
  virtual bool16 CanDeleteJobs(const K2Vector<PMString>& jobIDs) = 0;
  // The widget ID of the panel that owns the model (the boss's integer
  // data); -1 without one.
  virtual int32 GetPanelID() = 0;

  // --- What the utility service hands over for scripts and dialogs ---
  // The direct parent's ID; empty for a root job or a job no lookup finds.
  virtual PMString GetParentJobID(const PMString& jobID) = 0;
  // The job at a "/"-separated path of job names: a pointer into the model's
  // lists (valid until they change), or null after recording error 1001.
  virtual CQZJobTO* GetJobByPath(const PMString& path) = 0;
  // The parent's path, "/" and the name, looked up as GetJobByPath does;
  // null without recording an error when the parent is not found.
  virtual CQZJobTO* GetChildJobByName(const PMString& name, const PMString& parentJobID) = 0;
  virtual bool16 DoesNameChildJobExist(const PMString& jobID, const PMString& name) = 0;
  // Copies of the listed jobs, each job once however many of the IDs lead to
  // it; IDs no lookup finds are left out.
  virtual K2Vector<CQZJobTO> BuildJobList(const K2Vector<PMString>& jobIDs) = 0;
  // The server's identifier of the job's working file; empty when not found.
  virtual PMString GetJobFileIdentifier(const PMString& jobID) = 0;
  // True for a job no lookup finds: nothing is known to refuse the files.
  virtual bool16 DoesJobAcceptsFiles(const PMString& jobID) = 0;
  // Asked of the jobs controller on the model's own boss.
  virtual bool16 IsValidStatusTransition(const PMString& transitionName, const PMString& jobID) = 0;
  virtual bool16 IsValidMediaTypeList(const PMString& mediaTypeNames) = 0;
  virtual CQZAssignmentDataTO GetJobAssignmentData(const PMString& jobID) = 0;
  virtual bool16 IsAssignedTo(const PMString& userName, const PMString& jobID) = 0;
  virtual bool16 UpdateCustomMetaDataByName(const PMString& jobID, const PMString& fieldName,
                                            const PMString& value) = 0;
  // The model's copies of the given jobs take the whole record, or only its
  // revision number, modification date and working-file date.
  virtual void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  // The check-in and check-out orchestration behind the script calls.
  virtual K2Vector<CQZJobTO> GetJobsToCheckIn(const K2Vector<PMString>& jobIDs, int16 closeDocuments) = 0;
  // The file a check-in of the job sends, as GetJobsToCheckIn settles it:
  // the job's local file, or, for a job the user holds whose record names no
  // file, the copy left in its folder. Asks nothing of the server and tells
  // nobody; "" when there is no file to send.
  virtual PMString GetFileToCheckIn(const CQZJobTO& job) = 0;
  // One upload of the file at `path` as the job's next revision, `send` its
  // typed request, on the road of the writes: a lost reply settled by
  // reading the job back as on every road that uploads a working file; a
  // fate not known has been told to the person, one not made carries the
  // words to tell.
  virtual qzjobs::RevisionUpload UploadRevision(const CQZJobTO& sent, const PMString& path,
                                                const std::function<QZServerReply()>& send) = 0;
  // The list forms of the check-in hand the caller's list back holding the
  // true IDs of the jobs that go in, last job first.
  virtual void CheckInForeground(K2Vector<PMString>& jobIDs, int32 panelID) = 0;
  virtual void AddToArticleCheckInData(const PMString& jobID) = 0;
  // The local path of the downloaded working file; empty on failure.
  virtual PMString DownloadJob(const PMString& jobID, int16 force, const PMString& location) = 0;
  virtual int16 CheckOutJobForScriptCall(const PMString& jobID, int16 layoutOnly) = 0;
  // Checks the one job out on the server at once, without a download (a
  // story opened for editing, a script's check-out). A reply lost or
  // unreadable on the way is no refusal: what the server then holds
  // decides, read back as for any check-out. Answers 1 when the server holds
  // the job for the user (checkedOut: the records it named, none when a
  // success named none), -1 when that is not known yet because no reply came
  // in time and -2 when because a gateway answered with an error in place of
  // the server (either way the server may still apply the request), 0
  // otherwise (refusal: the server's readable refusal, empty when none came).
  virtual int16 CheckOutAtOnce(const CQZJobTO& job, K2Vector<CQZJobTO>& checkedOut, PMString& refusal) = 0;
  // Non-zero when the check-in went on (also for a job it cannot find).
  virtual int16 CheckInJobForScriptCall(const PMString& jobID, const PMString& newJobName,
                                        const PMString& statusName, const PMString& assigneeName,
                                        int16 assigneeIsGroup, int16 notifyAssignee, const IDFile& file,
                                        const PMString& mediaTypeNames, const PMString& note) = 0;

  // --- operations the jobs controller hands over ---
  // Each looks the listed jobs up as the lookups above do; an ID without a
  // job is left out of every count and list.
  virtual K2Vector<PMString> BuildJobNames(const K2Vector<CQZJobTO>& jobs) = 0;
  // Appends each found job's ID to `toCheckOut` when it can be checked out,
  // else to `toOpen`; the busy state is not considered.
  virtual void BuildJobsByCheckoutState(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& toCheckOut,
                                        K2Vector<PMString>& toOpen) = 0;
  // The number of listed jobs that allow the operation now.
  virtual int32 CanCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanCheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanAbortCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanSaveVersion(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanOpenReadOnly(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanConvertFileName(const K2Vector<PMString>& jobIDs) = 0;
  // Whether the local clean-up may delete the job's working file: true for a
  // job the model does not list, else the job's own decision (not open, not
  // placed in the active checked-out document, not held by the user).
  virtual bool16 CanDeleteWorkFile(const PMString& jobID) = 0;
  virtual int32 CanEdit(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanAssign(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 IsAnyJobLocked(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanPlace(const K2Vector<PMString>& jobIDs) = 0;
  // Places the jobs into the frames of the front layout, or loads them into
  // its place gun; may replace the IDs and clear the frames. kSuccess once
  // placed, else the error of the step that refused or failed.
  virtual ErrorCode Place(K2Vector<PMString>& jobIDs, UIDList& frames, int32 uiFlags, bool16 intoFrames,
                          bool16 forceFrames) = 0;
  // Records, after the host placed it, the placed job's link in the layout job.
  virtual void HandlePlacedItem(const PMString& layoutJobID, const PMString& placedJobID, IDataBase* database,
                                UID item, const UIDRef& link) = 0;
  // Records, after the host placed it, the placed job's link in the layout job.
  virtual bool16 IsHavingChildren(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool16 CanUpdateJobs(const K2Vector<PMString>& jobIDs) = 0;
  // A check-in or a check-out process holds the job.
  virtual bool16 IsJobBusy(const PMString& jobID) = 0;
  virtual bool16 HasSubJobs(const PMString& jobID) = 0;
  // The job's check-out state code; 3 for a job the model cannot find.
  virtual int32 GetJobCheckedoutState(const PMString& jobID, int16 contextTest, const UIDRef& item) = 0;
  virtual PMString GetJobIcon(const PMString& jobID) = 0;
  // Asks the server: true only when it returns no such job or the job marked
  // deleted; a failed or refused request answers false. With updateModels
  // set, the fetched record also reaches every jobs model.
  virtual bool16 IsJobDeleted(const PMString& jobID, int16 updateModels) = 0;
  virtual PMString GetPreviewFile(const PMString& jobID) = 0;
  // The detail pane's preview: the small one of a text or DOCX job, the
  // large one otherwise; a missing one is asked for once more with the job
  // fetched afresh, which this model then takes.
  virtual PMString GetJobPreviewFile(const PMString& jobID) = 0;
  // The job's previews of the kind (1 large, 0 small); 0 for an unknown job.
  virtual int32 GetPreviewCount(const PMString& jobID, int16 kind) = 0;
  // Generates the page previews of the job's document (of `documentPath`
  // when given) into the record and uploads them.
  virtual void SavePreviews(CQZJobTO& job, const PMString& documentPath) = 0;
  virtual K2Vector<PMString> GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> GetDocJobsToUpdate(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<CQZJobTO> FetchModfiedJobs(const PMString& jobTimes) = 0;
  virtual void DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) = 0;
  // --- check-out on the server by job and context ---
  // Checks the jobs out on the server with the context each is checked out
  // in, in requests of at most 20 jobs; `checkedOut` receives the records the
  // server returned. Jobs it did not return leave the running check-out list
  // and are refreshed. True when any request succeeded; failed or warned
  // requests are summed up in one alert shown later. No request for no jobs.
  virtual bool16 CheckoutJobs(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& checkedOut) = 0;
  // The requests of CheckoutJobs alone; appends to `checkedOut`.
  virtual bool16 MakeServerCall(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& checkedOut) = 0;
  // Checks out every listed story in the context it is placed in, merges
  // them, downloads them on this thread and brings them into their
  // checked-out state in the open documents.
  virtual bool16 CheckoutAllInCopyStories(const K2Vector<PMString>& jobIDs) = 0;
  // The job's context becomes the server link through which the layout job
  // places it (may be empty); nothing for an unknown job or layout.
  virtual void SetCheckoutContext(const PMString& jobID, const PMString& layoutJobID) = 0;
  virtual void SetJobCheckoutContext(const PMString& jobID, const PMString& layoutJobID) = 0;
  // The job's context becomes the server link that the context item's job
  // (normally the layout) records for the placed item's link; nothing for
  // an invalid item or an unknown job.
  virtual void SetCheckoutContext(const PMString& jobID, const UIDRef& placedItem, const UIDRef& contextItem) = 0;
  // Whether a link of the job's link list carries the context.
  virtual bool16 HasContext(const PMString& jobID, const PMString& context) = 0;
  virtual PMString GetCheckoutContext(const PMString& jobID) = 0;

  // The number of jobs handed to the download process.
  virtual int32 Checkout(const K2Vector<PMString>& jobIDs, int32 option) = 0;
  virtual bool16 OpenFile(const PMString& jobID, int16 openFlag, int32 uiFlags, int16 reportErrors) = 0;
  virtual void CheckIn(K2Vector<PMString>& jobIDs, int32 panelID, const PMString& text) = 0;
  virtual int32 AbortCheckout(const K2Vector<PMString>& jobIDs, int16 confirm, int16 notify) = 0;
  virtual void SaveVersion(const K2Vector<PMString>& jobIDs, int32 panelID, int16 notify) = 0;
  virtual int32 Lock(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 UnLock(const K2Vector<PMString>& jobIDs) = 0;
  virtual void OpenCheckedoutJob(const PMString& jobID, int16 flag, int32 option) = 0;
  virtual PMString AddNoteToJob(const PMString& note, const PMString& jobID) = 0;
  virtual PMString RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) = 0;
  virtual bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 option) = 0;
  virtual bool16 SaveJobName(CQZJobTO* job, int32 option) = 0;
  virtual PMString GetHierarchy(const PMString& jobID) = 0;
  virtual bool16 UpdateFromHierarchy(const PMString& reply) = 0;
  virtual PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) = 0;
  virtual bool16 CanRestoreVersion(const PMString& jobID) = 0;
  virtual bool16 CanRevertToPrevious(const PMString& jobID) = 0;
  virtual bool16 CanManageVersions(const PMString& jobID) = 0;
  virtual bool16 CanUpdateWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual bool16 CanReplaceWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual int16 UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual int16 ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual void SetCanCloseOnCheckin(const K2Vector<PMString>& jobIDs, int16 flag) = 0;
  virtual K2Vector<PMString> UpdatePlacedItemsForActiveQuzaraDoc(const PMString& text) = 0;
  // --- end of the model's own list, view and lookups ---

  // --- Downloads, ICML export, links and placement ---
  // Working files onto the local disk: of the jobs placed in `item`'s
  // layout (all, or only those the layout needs), of the listed jobs on this
  // thread, or by a download process in `mode` (1 placed assets, 2 files,
  // 3 read-only, 4 previous version read-only, 5 open, else check out).
  virtual void DownloadLinkedJobs(const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll) = 0;
  virtual void DownloadForeground(const K2Vector<PMString>& jobIDs, int32 panelID) = 0;
  virtual void DownloadBackground(const K2Vector<PMString>& jobIDs, int32 panelID, int32 mode) = 0;
  // Starts the ICML export of the story the frame shows, or of the job's.
  virtual void ExportToICML(const UIDRef& frame, int32 panelID) = 0;
  virtual void ExportToICML(const PMString& jobID, int32 panelID) = 0;
  // Over the job's link list; a job the model cannot find answers empty.
  virtual bool16 IsLinkMissing(const PMString& jobID, const PMString& linkToID) = 0;
  virtual PMString GetLinkedJobs(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> GetLinkedJobTOs(const PMString& jobID) = 0;
  virtual bool16 IsRelinkChildren(const PMString& jobID) = 0;
  virtual int32 GetLinksCount(const PMString& jobID) = 0;
  virtual PMString GetLinkAssetId(const PMString& jobID, int32 index) = 0;
  virtual PMString GetLinkJobID(const PMString& jobID, int32 index) = 0;
  virtual void UpdateLinkAssetId(const PMString& jobID, int32 index, const PMString& fileName) = 0;
  virtual void UpdateLinkRef(const PMString& jobID, int32 index, const UIDRef& item) = 0;
  // Records, after the host placed it, the placed job's link in the layout job.

  // Whether the server takes a file of `fileSize` bytes for the job (or for a
  // new job when the ID is empty); the reply goes into the server error
  // response data, so a refusal can be shown with the server's message.
  virtual int16 CanUpload(int64 fileSize, const PMString& jobID) = 0;
  // --- What the utility service and the controller hand to a model ---
  // Copies of the listed jobs as the model finds them (fetched when it lacks
  // them); IDs of jobs it cannot find are left out.
  virtual K2Vector<CQZJobTO> BuildJobTOArray(const K2Vector<PMString>& jobIDs) = 0;
  // Takes the jobs and their descendants out of this model's lists and
  // notifies the model's observers (also when it held none of them).
  virtual void RemoveJobs(const K2Vector<PMString>& jobIDs) = 0;
  // After the server deleted the job: its open layout is closed and its
  // local files are deleted.
  virtual void PostDeleteJobProcess(const PMString& jobID) = 0;
  // Jobs whose assignment changed: a search or a saved query is listed
  // again; all jobs merges them; the workspace's list and my jobs take the
  // user's jobs in (under each copy of the parent, and as a root copy) and
  // drop the others from the roots. Sorted and announced once.
  virtual void UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  // False for the active document panel's model; else whether no filter is
  // chosen (an empty filter ID or "0").
  virtual bool16 IsNoFilterSelected() = 0;
  // The placed items of the job: downloaded again and updated, or relinked
  // to its local file.
  virtual void ReloadPlacedJob(const CQZJobTO& job) = 0;
  virtual void ReLinkPlacedJob(const CQZJobTO& job) = 0;
  // A new job with its working file (created and uploaded), or without a
  // file below `parentJobID`; non-zero when the job was created.
  virtual int16 CreateNewJob(const CQZMCreateOrUpdateJobData& data) = 0;
  virtual int16 CreateNewJob(const CQZMCreateOrUpdateJobData& data, const PMString& parentJobID) = 0;
  // A new revision of the job at `jobPath`; non-zero when it was started.
  virtual int16 CreateNewRevision(const PMString& jobPath, const IDFile& file) = 0;
  // The server's reply to creating the job from its XML (with the working
  // file when given); the job's notes are emptied.
  virtual PMString CreateJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                        int16 notifyAssignee, const PMString& workFile,
                                        const PMString& parentJobPath) = 0;
  // A bare job from a name, below a parent and with a profile when given
  // ("/home/rest/job/addBasic.xml"); the reply as it came.
  virtual PMString AddJobSimple(const PMString& jobName, const PMString& parentJobID, const PMString& dnaID,
                                int16 checkOutJob, int16 incrementName) = 0;
  // Assigns a freshly created job and adds the creator's note (a note of
  // white space only is left out); the reply as it came.
  virtual PMString AssignAndAddNote(const PMString& jobID, const PMString& assigneeID, int16 notifyAssignee,
                                    PMString note) = 0;
  // CanUpload for the summed size of the files, without a job.
  virtual bool16 CanUploadFiles(const K2Vector<IDFile>& files) = 0;
  // An upload entry for the job's local file in the workspace's progress;
  // nothing for a job without a local file.
  virtual void StartUpload(CQZJobTO job) = 0;
  // Starts the ICML export of the job, or answers the script error code.
  virtual ErrorCode ProcessScriptExportToICML(const PMString& jobID) = 0;
  virtual void UpdateDesign(const PMString& jobID) = 0;
  virtual void SetUpdateDesignFlag(const PMString& jobID, int16 flag) = 0;
  virtual bool16 IsUpdateDesignFlagSet(const PMString& jobID) = 0;
  virtual UIDRef GetOpenDocRef(const PMString& jobID) = 0;
  // Starts the check-in upload of the record's job; false when it did not start.
  virtual bool16 CheckIn(const CQZMCreateOrUpdateJobData& data) = 0;

  // Per-job answers the permission queries and the panels ask. A job the
  // model cannot find (fetching it when missing) answers false or empty.
  // Marks the job opened when `force` is set, else when its working file's
  // document is open and visible.
  virtual void SetJobOpened(const PMString& jobID, int16 force) = 0;
  virtual PMString GetStatusTORefID(const PMString& jobID) = 0;
  virtual int16 IsCheckOutAllowedByStatus(const PMString& jobID) = 0;
  virtual int16 IsReadOnlyAccessAllowedByStatus(const PMString& jobID) = 0;
  // Closing the job's document may be confirmed: the job allows it and could
  // be checked in.
  virtual int16 CanConfirmForClose(const PMString& jobID) = 0;
  // Whether the job's layout (the document `document` of `db`) may be closed
  // given the InCopy stories it holds; false without a document, its story
  // list or the job.
  virtual int16 CanCloseLayout(const PMString& jobID, IDataBase* db, UID document) = 0;
  // The job's document is closing: in the layout host the user is offered
  // to save and check the job in; the placed stories are then dealt with.
  virtual void SaveOnClose(const PMString& jobID) = 0;
  // In the story editor, the stories of the job's closing document that the
  // user can check in or out leave the other layouts they are placed in.
  virtual void HandleInCopyClose(const PMString& jobID) = 0;
  // The job's own answer; whether it is busy is not considered.
  virtual bool16 CanCheckOut(const PMString& jobID) = 0;

  // --- Keeping stories and open documents in step with the server ---
  // Replaces the checked-out-by record of the job in this model's own lists;
  // a job the model does not hold is left alone (nothing is fetched).
  virtual void SetJobCheckedOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) = 0;
  // The given jobs take this model's revision number, modification date and
  // working-file date of them (the opposite of `ResetTimestampOfJobs`): fresh
  // records merged for another reason (a changed holder) must not pass for
  // the newer file the server has, or change polling would never fetch it.
  virtual void ResetJobsTimestamp(K2Vector<CQZJobTO>& jobs) = 0;
  // For each layout job the user can no longer check in whose document is
  // open: warns, deals with the document (closing it with `closeDocument`)
  // and takes the record out of `jobs`; so is a record whose document's
  // working file is gone. The caller goes on with the records left.
  virtual void CheckForNotCheckedOutJobs(K2Vector<CQZJobTO>& jobs, int16 closeDocument) = 0;
  // Downloads the version the record's version number names and opens it.
  virtual void ViewVersion(const CQZJobTO& job) = 0;
  // Downloads read-only copies of the listed jobs that allow it and opens them.
  virtual void OpenReadOnly(const K2Vector<PMString>& jobIDs) = 0;
  // The job's read-only copy, or with a version number the copy of that
  // version (which the model's record then keeps); "" for no job.
  virtual PMString GetReadOnlyFilePath(const PMString& jobID, const PMString& versionNumber) = 0;
  // Withdraws the job's open document: releases or aborts the check-out as
  // the switches say, updates the client data and broadcasts.
  virtual void WithdrawDocument(IDataBase* db, UID document, const PMString& jobID, int16 first, int16 second,
                                int16 third, int16 fourth, int16 fifth) = 0;
  // --- links of layouts to the jobs placed in them ---
  // The document's job brings the document's links in step with its jobs.
  virtual void InterrogateLinks(IDataBase* db, UID document) = 0;
  // Replaces the job's link list with copies of the links; nothing for a job
  // the model cannot find; nothing is sent.
  virtual void UpdateJobLinkList(const PMString& jobID, const K2Vector<CQZLinkTO>& links) = 0;
  // --- A job's profile, and links leaving a layout ---
  // The server's reply to giving the job the profile, not judged.
  virtual PMString SaveProfileDetails(const PMString& jobID, const PMString& profileID) = 0;
  // Empty when the server took the profile (the job is updated here at once
  // and in the other models by the broadcast); else the words that say why,
  // to be shown as they stand: the server's message, or the model's own
  // when the server gave none.
  virtual PMString SetProfile(const PMString& jobID, const PMString& profileID) = 0;
  // The link, or the frame a link feeds, is leaving its managed layout: the
  // panels are told that the layout's jobs changed.
  virtual void ProcessRemoveJobLink(IDataBase* db, UID item) = 0;
  // The file (the job's document, closed and saved by the UI) goes up at once
  // as the job's next revision; a job the user still holds gets a version
  // too. Nothing for a job that cannot be found or an empty path.
  virtual void UpdateRevisionData(const PMString& jobID, const PMString& filePath) = 0;
  // --- job links in frames, and new job documents ---
  // Takes the link of that link-to ID out of the layout job, saves the job
  // and detaches the placed job from it; a refused save puts the link back.
  virtual void RemoveJobLink(const PMString& layoutJobID, const PMString& linkToID) = 0;
  // 0 when one of the frames shows a text job, else 1.
  virtual int16 CanPlaceInFrames(const UIDList& frames) = 0;
  // Whether one of the job's links has exactly that server link-to ID; 0
  // for an empty ID or a job the model cannot find.
  virtual int16 IsLinkedToJob(const PMString& linkToID, const PMString& jobID) = 0;
  // The opened document of a new job made managed: saved under its path,
  // labelled with the job, its chosen unmanaged links made child jobs, and
  // copied into the job's folder; the path there, empty when it could not
  // be opened.
  virtual PMString ProcessDocument(const CQZMCreateOrUpdateJobData& data, const CQZJobTO& job) = 0;
  // A child job of `parentJob` for each chosen unmanaged link of the open
  // document, its file uploaded as the first revision; the reply to the
  // last creation request, empty when no link was chosen.
  virtual PMString CreateLinksToJob(const CQZMCreateOrUpdateJobData& data, const CQZJobTO& parentJob,
                                    const UIDRef& document) = 0;

  // --- questions the menus, panels and job operations ask before they act ---
  // Whether the server's fresh record of the job allows a check-out; the
  // model's lists are neither read nor changed. False when none comes back.
  virtual bool16 CanCheckOutChildJob(const PMString& jobID) = 0;
  // Whether the job's children, loaded from the server into a copy, can be
  // checked out; false for a job the model cannot find.
  virtual bool16 CanCheckoutChildren(const PMString& jobID) = 0;
  // The IDs of the job's children that can be checked out and whose working
  // file is an InCopy story, in child order.
  virtual K2Vector<PMString> GetInCopyChildJobsToCheckOut(const PMString& jobID) = 0;
  // How many of the listed jobs have a working file that can be opened now
  // (one being downloaded cannot).
  virtual int32 CanOpenWorkingFile(const K2Vector<PMString>& jobIDs) = 0;
  // Cancels the listed check-outs on the server, 20 to a request, and tells
  // the user of the ones that were not; the number cancelled and processed.
  virtual int32 ProcessAbortCheckout(K2Vector<PMString> jobIDs, int16 processResults) = 0;
  // The model's records of the jobs of the open managed layouts, read-only
  // copies left out, less the front document's job or the given one.
  virtual K2Vector<CQZJobTO> GetOpenLayoutJobs() = 0;
  virtual K2Vector<CQZJobTO> GetOpenLayoutJobs(const PMString& jobIDToLeaveOut) = 0;
  // Of the listed jobs, the true IDs of those the server has changed that
  // are not text jobs and whose local file is out of date; the changed jobs
  // are broadcast. Empty, with nothing broadcast, when the server refused.
  virtual K2Vector<PMString> GetPlacedJobsToUpdate(const K2Vector<PMString>& jobIDs) = 0;
  // The IDs of the given jobs that this model lacks or holds with another
  // modification date.
  virtual K2Vector<PMString> GetModifiedJobIDs(const K2Vector<CQZJobTO>& jobs) = 0;
  // Makes the frame's link the placement of the job in the frame's managed
  // layout: 1 when the placement was asked for; 0 with error code 0x1A4F1C
  // stored when the frame has no link, 0 when the job or the layout's job
  // is not known.
  virtual int16 CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) = 0;
  // Uploads the job's local working file as its new revision; a refusal is
  // only logged. Nothing for a job the model cannot find.
  virtual void SetRevision(const PMString& jobID) = 0;
  // The same for a record the caller holds (a job a drop has just given its
  // file, which the model's lists may not know yet). A lost reply is settled
  // by the job read back: a file the server holds is the copy's revision
  // from then on; one whose fate is not known is told so; a request that
  // failed and left nothing on the server throws as it came.
  virtual void SetRevision(const CQZJobTO& job) = 0;
  // The checked-out InCopy components of the article, in the order of its
  // children: only those the user may check in when asked, and (once) those
  // the article's own holder holds.
  virtual K2Vector<PMString> GetAllCheckedOutComponentJobs(const PMString& articleID, int16 onlyCheckable,
                                                           int16 addSameHolder) = 0;
  // Takes out of `jobs` those whose placed items need no update (not a newer
  // revision than the model holds, or a status the user may not read), and
  // returns them, last first.
  virtual K2Vector<CQZJobTO> RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs) = 0;
};
