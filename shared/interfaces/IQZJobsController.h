#pragma once
// The jobs controller (interface 0x1A4F07): what the UI does to jobs. It sits
// beside a jobs model on a panel's boss and on the workspace and works on
// the model of its own boss only; without one, each operation answers its
// neutral value.
#include "CQZAssignmentDataTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZReferenceTO.h"
#include "CQZVersionInfoTO.h"
#include "CQZWorkflowTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class CQZMCreateOrUpdateJobData;

class IQZJobsController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZJOBSCONTROLLER.Get() };
  // What the tree operations broadcast to the jobs panels.
  enum : int32 {
    kJobsDuplicatedMsg = kQZMJobsDuplicatedMsg,
    kJobsDeletedMsg = kQZMJobsDeletedMsg,
    kJobsCheckedOutMsg = kQZMJobsCheckedOutMsg,
    kJobsMovedMsg = kQZMJobsMovedMsg,
    kWorkingFileRenamedMsg = kQZMWorkingFileRenamedMsg,
    kJobsUpdatedMsg = kQZMJobsUpdatedMsg,
  };

  // Only while logged in: the model's list, flat (0) or as a tree (1).
  virtual void ListJobs(int32 mode) = 0;
  // The workspace's list with the user's jobs, logged in or not.
  virtual void ListWorkSpaceJobs(int32 mode) = 0;
  virtual void ClearJobs() = 0;
  virtual void ClearSearch() = 0;
  virtual void SetSearchString(const PMString& searchText) = 0;
  virtual K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID) = 0;
  // A new copy the caller deletes, or null.
  virtual CQZJobTO* FindJob(const PMString& jobID) = 0;
  virtual PMString GetJobAssignee(const PMString& jobID) = 0;
  virtual PMString GetJobName(const PMString& jobID) = 0;
  virtual K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString GetMediaType(const PMString& jobID) = 0;
  virtual K2Vector<PMString> BuildJobIDs(const K2Vector<CQZJobTO>& jobs) = 0;
  // "0" for a job that cannot be found.
  virtual PMString GetCharacters(const PMString& jobID) = 0;
  virtual PMString GetWords(const PMString& jobID) = 0;

  // The one job record the controller holds.
  virtual void SetCurrentJob(const K2Vector<CQZJobTO>& jobs, const PMString& jobID) = 0;
  virtual void ClearCurrentJob() = 0;
  virtual bool16 HasCurrentJob() = 0;
  // The story jobs placed in the current job's open layout that its link
  // list does not know yet; empty without a current job or its document.
  virtual K2Vector<PMString> GetNewLinkIDs() = 0;
  // For the current job only: a fresh record of it takes the current job's
  // links of those IDs and goes to every model; the current job is cleared.
  virtual void UpdateCurrentJobLinks(const PMString& jobID, const K2Vector<PMString>& linkIDs) = 0;

  // Fresh details from the server: a new record the caller deletes, or null;
  // with `broadcast`, the answer (even none) is broadcast as message -1.
  virtual CQZJobTO* GetJobDetails(const PMString& jobID, int16 broadcast) = 0;
  // In batches of 75; a failed request throws QuzaraException.
  virtual K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs) = 0;
  // Broadcasts the job of a "JobTO" element as message -1; no request.
  virtual void UpdateJob(const PMString& jobXML) = 0;
  // The transitions of the first job; empty for an empty list or a failure.
  virtual K2Vector<CQZTransitionTO> GetStatusList(const K2Vector<PMString>& jobIDs, int16 includeCurrent) = 0;
  virtual K2Vector<CQZTargetMediaTO> GetMediaTypeList() = 0;
  virtual PMString GetProfiles(const PMString& jobID) = 0;
  virtual K2Vector<CQZReferenceTO> GetProfileList(const PMString& jobID) = 0;
  virtual PMString FetchAllVersions(const PMString& jobID) = 0;
  virtual K2Vector<CQZVersionInfoTO> GetAllVersions(const PMString& jobID) = 0;

  // --- handed to the model of the boss; without one, 0, false, "" or an
  // empty list (SaveJobDetails: false) ---
  virtual K2Vector<PMString> BuildJobNames(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual int32 CanOpenReadOnly(const K2Vector<PMString>& jobIDs) = 0;
  virtual void DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) = 0;
  virtual bool16 IsHavingChildren(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> GetDocJobsToUpdate(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString GetJobIcon(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> FetchModfiedJobs(const PMString& jobTimes) = 0;
  virtual int32 CanCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanAssign(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 IsAnyJobLocked(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanHaveNewChildren(const PMString& jobID) = 0;
  virtual int32 CanSaveVersion(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanCheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanConvertFileName(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool16 CanUpdateJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 CanAbortCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString GetPreviewFile(const PMString& jobID) = 0;
  virtual PMString AddNoteToJob(const PMString& note, const PMString& jobID) = 0;
  virtual PMString RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) = 0;
  virtual bool16 CanEdit(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<PMString> GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 option) = 0;
  virtual bool16 SaveJobName(CQZJobTO* job, int32 option) = 0;
  virtual PMString GetHierarchy(const PMString& jobID) = 0;
  virtual void UpdateFromHierarchy(const PMString& reply) = 0;
  virtual int32 CanPlace(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) = 0;
  virtual bool16 CanRestoreVersion(const PMString& jobID) = 0;
  virtual bool16 CanRevertToPrevious(const PMString& jobID) = 0;
  virtual bool16 CanManageVersions(const PMString& jobID) = 0;
  virtual bool16 CanUpdateWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual bool16 CanReplaceWFJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual bool16 UpdateWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual bool16 ReplaceWordsFlowJob(const K2Vector<PMString>& jobIDs, int64 value, int32 option) = 0;
  virtual void SetCanCloseOnCheckin(const K2Vector<PMString>& jobIDs, int16 flag) = 0;
  virtual K2Vector<PMString> UpdatePlacedItemsForActiveQuzaraDoc(const PMString& text) = 0;

  // --- check-out and check-in ---
  // Checks out the jobs that can be and opens the others the user may
  // open; the number of jobs the model took for checking out.
  virtual int32 Checkout(const K2Vector<PMString>& jobIDs, int32 option) = 0;
  virtual void CheckIn(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 AbortCheckout(const K2Vector<PMString>& jobIDs) = 0;
  // The number of jobs handed to the model.
  virtual int32 SaveVersion(const K2Vector<PMString>& jobIDs, int32 panelID, int16 notify) = 0;
  virtual void OpenFiles(const K2Vector<PMString>& jobIDs, int16 flag, int32 uiFlags) = 0;
  virtual int32 Lock(const K2Vector<PMString>& jobIDs) = 0;
  virtual int32 UnLock(const K2Vector<PMString>& jobIDs) = 0;
  virtual void OpenCheckedoutJob(const PMString& jobID, int16 flag, int32 option) = 0;
  // Deletes the jobs on the server; the reply as it came.
  virtual PMString DoDeleteJobs(const K2Vector<PMString>& jobIDs) = 0;
  // Deletes the jobs and cleans up after those the server reports deleted;
  // the text to show the user ("" when there is nothing to say).
  virtual PMString DeleteJobs(const K2Vector<PMString>& jobIDs) = 0;
  // The groups and users the jobs can be assigned to; owned by the caller.
  virtual CQZAssignmentDataTO* GetAssignedToList(const K2Vector<PMString>& jobIDs) = 0;
  // Assigns all the jobs in one request; the text to show the user.
  virtual PMString AssignJobs(const PMString& assignee, const K2Vector<PMString>& jobIDs, bool16 notifyAssignee,
                              const PMString& note) = 0;
  virtual PMString RenameWorkingFile(const PMString& jobID, const PMString& fileName) = 0;
  // One request per job, stopping at the first refusal; the last reply.
  virtual PMString DuplicateJobs(const K2Vector<PMString>& jobIDs, int16 children, const PMString& newParentID,
                                 int16 assertDuplicate) = 0;
  virtual PMString MoveJobs(const K2Vector<PMString>& jobIDs, const PMString& newParentID) = 0;
  virtual PMString MoveJob(const PMString& jobID, const PMString& newParentID, int16 assertMove) = 0;
  virtual PMString MoveToRoot(const K2Vector<PMString>& jobIDs) = 0;
  // Gives the jobs' working files the names the jobs should carry; jobs
  // somebody holds are refused and the user told, deleted ones cleaned up.
  virtual void ConvertFileName(const K2Vector<PMString>& jobIDs) = 0;
  // Restores the version before the newest (the second the server lists);
  // "" when the job has fewer than two versions.
  virtual PMString RevertToPrevious(const PMString& jobID) = 0;
  // Starts the check-in upload of the record's job: true when the model
  // started it, so that a caller can tell a check-in that never began.
  virtual bool16 CheckIn(const CQZMCreateOrUpdateJobData& data) = 0;
};
