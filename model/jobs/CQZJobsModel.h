// The jobs model: the job list behind one view of the server's jobs. Its
// operations are defined by topic, in the files each section names.
#pragma once

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <rapidjson/document.h>
#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZJobCompare.h"
#include "CQZLinkTO.h"
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZMXmlUtils.h"
#include "CQZTransferProgress.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostSession.h"
#include "QZServerCodes.h"
#include "QZWorkspaceData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMNotifyObserverData.h"
#include "IQZServerFacade.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobAbort.h"
#include "QZJobDownloads.h"
#include "QZJobPlacement.h"
#include "QZJobCreation.h"
#include "QZWordFiles.h"
#include "QZJobDetails.h"
#include "QZJobHierarchy.h"
#include "QZJobListReply.h"
#include "QZLostUpload.h"
#include "QZJobLinks.h"
#include "QZJobLinkRemoval.h"
#include "QZJobProfiles.h"
#include "QZJobsModelChecks.h"
#include "UtilsBoss.h"

class CQZJobsModel : public CPMUnknown<IQZJobsModel> {
 public:
  explicit CQZJobsModel(IPMUnknown* boss) : CPMUnknown<IQZJobsModel>(boss) {}

  // --- lists: fetching, building, sorting and emptying them, and the view they are fetched for (CQZJobsModelLists.cpp) ---
  void ListJobs(int32 hierarchyMode, bool16 loadUserJobs) override;
  void ProcessAllJobs(int32 notify) override;
  void Clear() override;
  void ClearSearch() override;
  void Create(const PMString& reply) override;
  void CreateFromHierarchy(const PMString& reply, bool16 addAssignedToRoot, bool16 notify) override;
  void CreateFromHierarchy_JSON(const PMString& reply) override;
  int32 GetJobCount(const PMString& parentID, bool16 fetchChildren) override;
  void NotifyObserver(int32 code) override;
  void SetFilterID(const PMString& filterID) override;
  // Only the active document panel's model is given its filter this way.
  void SetActiveDocFilterID(const PMString& filterID) override;
  PMString GetFilterID() override;
  void SetSearchString(const PMString& searchText) override;
  PMString GetSearchString() override;
  void SetSortColumn(const PMString& columnKey) override;
  PMString GetSortColumn() override;
  int32 GetSortDirection() override;
  PMString GetJobListXML() override;
  int64 GetLastResultTime() override;
  void SetAssigneeLastResultTime(int64 time) override;
  int64 GetAssigneeLastResultTime() override;
  void SetJobTO(const CQZJobTO& job) override;
  CQZJobTO GetJobTO() override;

  // --- filters: the saved query, document and script lists, and the sort the grid asks for (CQZJobsModelFilters.cpp) ---
  void SelectFilter(int32 widgetKey) override;
  void SetFilter(const PMString& filterName) override;
  void RunFilter(const PMString& filterID) override;
  void RunScriptFilter() override;
  bool16 IsDocumentFilter() override;
  bool16 IsMyJobFilter() override;
  bool16 CanAutoRefresh() override;
  void SetSortDirection(const PMString& columnKey, int32 order) override;

  // --- lookups: the index, held and fetched jobs, IDs, names, paths (CQZJobsModelLookups.cpp) ---
  K2Vector<CQZJobTO> BuildJobTOArray(const PMString& reply) override;
  CQZJobTO* FindJob(const PMString& jobID) override;
  const CQZJobTO* PeekJob(const PMString& jobID) override;
  // Roots whose ID carries "~" are copies of jobs that stand deeper in the
  // tree, so they do not make a name taken at the top.
  int32 GetJobCountByName(const PMString& name) override;
  CQZJobTO* FindJobInList(const PMString& jobID) override;
  K2Vector<CQZJobTO> GetJobList() override;
  PMString GetJobIDFromPath(const PMString& path) override;
  PMString GetJobIDByPath(const PMString& path) override;
  PMString GetJobIDByName(const PMString& name) override;
  PMString GetChildJobIDByName(const PMString& parentID, const PMString& name) override;
  K2Vector<PMString> GetChildrenJobIDs(const PMString& jobID) override;
  PMString GetJobID(int32 index, const PMString& parentID) override;
  PMString GetParentByID(const PMString& jobID) override;
  int32 GetJobIndex(const PMString& jobID) override;
  int32 GetChildIndex(const PMString& parentID, const PMString& childID) override;
  K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) override;
  PMString GetJobName(const PMString& jobID) override;
  PMString GetJobAssignee(const PMString& jobID) override;
  PMString GetProfileName(const PMString& jobID) override;
  PMString GetStatusName(const PMString& jobID) override;
  PMString GetMediaType(const PMString& jobID) override;
  PMString GetCheckedOutByUserName(const PMString& jobID) override;
  PMString GetWorkFile(const PMString& jobID) override;
  PMString GetLocalFile(const PMString& jobID) override;
  PMString GetCustomMetaDataValue(const PMString& fieldName, const PMString& jobID) override;
  PMString GetJobContent(const PMString& jobID) override;
  bool16 HasParent(const PMString& jobID) override;
  bool16 IsConverted(const PMString& jobID) override;
  void SetConverted(const PMString& jobID, const UIDRef& docRef) override;
  bool16 IsVornithProfile(const PMString& jobID) override;
  bool16 IsVornithTextComponentType(const PMString& jobID) override;
  bool16 IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) override;
  void PrepareForEditing(const PMString& jobID) override;
  // Those of the check-out, check-in, version, placement and WordsFlow roads
  // run in the job processes; until they are there each says so once and
  // answers its neutral value.
  K2Vector<PMString> BuildJobNames(const K2Vector<CQZJobTO>& jobs) override;
  PMString GetParentJobID(const PMString& jobID) override;
  CQZJobTO* GetJobByPath(const PMString& path) override;
  bool16 IsJobDeleted(const PMString& jobID, int16 updateModels) override;
  CQZJobTO* GetChildJobByName(const PMString& name, const PMString& parentJobID) override;
  bool16 DoesNameChildJobExist(const PMString& jobID, const PMString& name) override;
  K2Vector<CQZJobTO> BuildJobList(const K2Vector<PMString>& jobIDs) override;
  PMString GetJobFileIdentifier(const PMString& jobID) override;
  PMString GetTrueFileName(const PMString& jobID) override;
  K2Vector<CQZJobTO> BuildJobTOArray(const K2Vector<PMString>& jobIDs) override;
  bool16 IsJobInList(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) override;
  K2Vector<CQZJobTO> GetCurrentJobs(const K2Vector<CQZJobTO>& jobs) override;
  K2Vector<CQZJobTO*> GetMatchedJobs(const PMString& jobID) override;
  PMString GenerateTreeNodeID(const PMString& jobID) override;
  // As GenerateTreeNodeID, and for a top-level job whose path is the ID
  // asked, its position and the version of the index it was read from (one
  // look-up for both); else -1 and 0.
  PMString GenerateTreeNodeIDAt(const PMString& jobID, int32& topLevelIndex, uint64& indexVersion);
  // The version of the index as it stands; 0 while it is not built.
  uint64 GetIndexVersion() const { return fIndexValid ? fIndexVersion : 0; }
  void RemoveJobFromRoot(const PMString& jobID) override;
  K2Vector<PMString> GetDeletedJobs(const K2Vector<PMString>& jobIDs) override;
  PMString GetDeletedJobMessage(const PMString& jobID) override;

  // --- predicates: what the listed jobs allow, and per-job permission answers (CQZJobsModelPredicates.cpp) ---
  bool16 CanHaveNewChildren(const PMString& jobID, const PMString& profileID) override;
  bool16 DoesChildProfileExists(const PMString& jobID, const PMString& profileID) override;
  bool16 IsProfileAllowed(const PMString& jobID, const PMString& profileID) override;
  int16 CanUpload(int64 fileSize, const PMString& jobID) override;
  bool16 IsNonICMLTextJob(const PMString& jobID) override;
  bool16 IsTxtJob(const PMString& jobID) override;
  int32 CanCheckout(const K2Vector<PMString>& jobIDs) override;
  int32 CanCheckIn(const K2Vector<PMString>& jobIDs) override;
  int32 CanAbortCheckout(const K2Vector<PMString>& jobIDs) override;
  int32 CanSaveVersion(const K2Vector<PMString>& jobIDs) override;
  int32 CanOpenReadOnly(const K2Vector<PMString>& jobIDs) override;
  int32 CanEdit(const K2Vector<PMString>& jobIDs) override;
  int32 CanAssign(const K2Vector<PMString>& jobIDs) override;
  int32 IsAnyJobLocked(const K2Vector<PMString>& jobIDs) override;
  // Only the layout application converts names; the count stops at the
  // first found job that cannot.
  int32 CanConvertFileName(const K2Vector<PMString>& jobIDs) override;
  bool16 CanDeleteWorkFile(const PMString& jobID) override;
  bool16 IsHavingChildren(const K2Vector<PMString>& jobIDs) override;
  bool16 IsJobBusy(const PMString& jobID) override;
  bool16 HasSubJobs(const PMString& jobID) override;
  int32 GetJobCheckedoutState(const PMString& jobID, int16 contextTest, const UIDRef& item) override;
  bool16 CanRevertToPrevious(const PMString& jobID) override;
  bool16 CanManageVersions(const PMString& jobID) override;
  bool16 CanUpdateJobs(const K2Vector<PMString>&) override;
  K2Vector<PMString> GetCheckedOutByUsers(const K2Vector<PMString>& jobIDs) override;
  bool16 CanRestoreVersion(const PMString& jobID) override;
  bool16 CanUpdateWFJob(const K2Vector<PMString>&, int64, int32) override;
  bool16 CanReplaceWFJob(const K2Vector<PMString>&, int64, int32) override;
  bool16 DoesJobAcceptsFiles(const PMString& jobID) override;
  bool16 IsValidStatusTransition(const PMString& transitionName, const PMString& jobID) override;
  bool16 IsValidMediaTypeList(const PMString& mediaTypeNames) override;
  CQZAssignmentDataTO GetJobAssignmentData(const PMString& jobID) override;
  bool16 IsAssignedTo(const PMString& userName, const PMString& jobID) override;
  PMString GetStatusTORefID(const PMString& jobID) override;
  int16 IsCheckOutAllowedByStatus(const PMString& jobID) override;
  int16 IsReadOnlyAccessAllowedByStatus(const PMString& jobID) override;
  int16 CanConfirmForClose(const PMString& jobID) override;
  bool16 CanCheckOut(const PMString& jobID) override;
  bool16 IsNoFilterSelected() override;
  bool16 IsArticleTypeJob(const PMString& jobID) override;
  bool16 IsArticleComponentJob(const PMString& jobID) override;
  bool16 IsArticleComponentICMLJob(const PMString& jobID) override;
  bool16 CanEnableInCopyCheckout(const PMString& jobID) override;
  bool16 CanSetProfile(const PMString& jobID) override;
  bool16 HasAssets(const PMString& jobID) override;
  bool16 IsTextFile(const PMString& jobID) override;
  bool16 IsWorkFileModified(const PMString& jobID) override;
  bool16 IsJobCheckedOut(const PMString& jobID) override;
  bool16 IsJobCheckedOutByCurrentUser(const PMString& jobID) override;
  bool16 IsLayoutJob(const PMString& jobID) override;
  bool16 IsInCopyJob(const PMString& jobID) override;
  PMString GetUITrueFileName(const PMString& jobID) override;
  PMString GetUTCModifiedDateString(const PMString& jobID) override;
  void SetTrueFileName(const PMString& jobID, const PMString& fileName) override;
  void Save(const PMString& jobID) override;
  bool16 CanMoveToRoot(const K2Vector<PMString>& jobIDs) override;
  bool16 CanDeleteJobs(const K2Vector<PMString>& jobIDs) override;
  int32 GetPanelID() override;

  // --- merges: replies, records and removals folded into the lists (CQZJobsModelMerges.cpp) ---
  void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) override;
  // --- closing and withdrawing job documents (CQZJobsModelClose.cpp) ---
  void SetCanConfirmForCloseOnWorkSpace(const CQZJobTO& job, int16 canConfirm) override;
  int16 CloseJob(const PMString& jobID, int16 canConfirm, int16 save) override;
  int16 CanCloseLayout(const PMString& jobID, IDataBase* db, UID document) override;
  void SaveOnClose(const PMString& jobID) override;
  void HandleInCopyClose(const PMString& jobID) override;
  PMString GetHierarchy(const PMString& jobIDs) override;
  bool16 UpdateFromHierarchy(const PMString& reply) override;
  void UpdateJob(const CQZJobTO& job) override;
  void UpdateJobsFromXML(const PMString& reply) override;
  void UpdateJobFromWorkSpace(const PMString& jobID) override;
  bool16 UpdateCustomMetaDataByName(const PMString& jobID, const PMString& fieldName, const PMString& value) override;
  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override;
  void ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) override;
  void SetJobOpened(const PMString& jobID, int16 force) override;
  void SetJobCheckedOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) override;
  void ResetJobsTimestamp(K2Vector<CQZJobTO>& jobs) override;
  void UpdateJobs(const K2Vector<CQZJobTO>& jobs) override;
  // Every descendant is collected before anything is taken out, then one
  // walk of each list takes out all of them: removing the jobs one by one
  // would walk the tree and rebuild the index per ID.
  void RemoveJobs(const K2Vector<PMString>& jobIDs) override;
  // A layout stays open on nothing once its job is gone, so it is closed
  // before the files go.
  void PostDeleteJobProcess(const PMString& jobID) override;
  void UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) override;
  void NotifyNewJobAssignments(int64 lastResultTime) override;
  K2Vector<CQZJobTO> GetNewJobAssignments() override;

  // --- check-out, locking and withdrawing (CQZJobsModelCheckOut.cpp) ---
  void BuildJobsByCheckoutState(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& toCheckOut,
                                K2Vector<PMString>& toOpen) override;
  int32 Checkout(const K2Vector<PMString>&, int32) override;
  int32 Lock(const K2Vector<PMString>&) override;
  int32 UnLock(const K2Vector<PMString>&) override;
  int16 CheckOutJobForScriptCall(const PMString&, int16) override;
  int16 CheckOutAtOnce(const CQZJobTO& job, K2Vector<CQZJobTO>& checkedOut, PMString& refusal) override;
  void CheckForNotCheckedOutJobs(K2Vector<CQZJobTO>&, int16) override;
  void WithdrawDocument(IDataBase*, UID, const PMString&, int16, int16, int16, int16, int16) override;
  UIDRef GetOpenDocRef(const PMString&) override;

  // --- check-out on the server by job and context, InCopy stories (CQZJobsModelCheckOutPairs.cpp) ---
  bool16 CheckoutJobs(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& checkedOut) override;
  bool16 MakeServerCall(K2Vector<CQZJobTO> jobs, K2Vector<CQZJobTO>& checkedOut) override;
  bool16 CheckoutAllInCopyStories(const K2Vector<PMString>& jobIDs) override;
  void SetCheckoutContext(const PMString& jobID, const PMString& layoutJobID) override;
  void SetJobCheckoutContext(const PMString& jobID, const PMString& layoutJobID) override;
  void SetCheckoutContext(const PMString& jobID, const UIDRef& placedItem, const UIDRef& contextItem) override;
  bool16 HasContext(const PMString& jobID, const PMString& context) override;
  PMString GetCheckoutContext(const PMString& jobID) override;

  // --- cancelling check-outs (CQZJobsModelCancel.cpp) ---
  // The server first: only jobs it cancelled are put right locally, so a
  // refused cancel leaves documents, edits and files as they were.
  int32 AbortCheckout(const K2Vector<PMString>& jobIDs, int16 closeLayouts, int16 processResults) override;

  // --- opening and downloading working files (CQZJobsModelOpen.cpp) ---
  // Asks the server for the job first; opens the local file, or hands the
  // job to a download process that opens it once it arrived. True when the
  // file opened or its download started.
  bool16 OpenFile(const PMString& jobID, int16 openMode, int32 uiFlags, int16 toolboxCall) override;
  // Opens the job; a story's frames in the front document are relinked to
  // the file.
  void OpenCheckedoutJob(const PMString& jobID, int16 openMode, int32 uiFlags) override;
  // The path the job is open as; a non-empty location becomes the job's.
  PMString DownloadJob(const PMString& jobID, int16 force, const PMString& location) override;

  // --- read-only copies, versions and previews (CQZJobsModelReadOnly.cpp) ---
  // The copies are downloaded and opened by a download process.
  void OpenReadOnly(const K2Vector<PMString>& jobIDs) override;
  void ViewVersion(const CQZJobTO& job) override;
  PMString GetReadOnlyFilePath(const PMString& jobID, const PMString& versionNumber) override;
  // The job's small preview; a preview the server no longer serves is asked
  // for once more with the job fetched afresh, which every model then takes.
  PMString GetPreviewFile(const PMString& jobID) override;
  PMString GetJobPreviewFile(const PMString& jobID) override;
  int32 GetPreviewCount(const PMString& jobID, int16 kind) override;
  void SavePreviews(CQZJobTO& job, const PMString& documentPath) override;

  // --- check-in, versions and WordsFlow updates (CQZJobsModelCheckIn.cpp) ---
  void CheckIn(K2Vector<PMString>&, int32, const PMString&) override;
  bool16 CheckIn(const CQZMCreateOrUpdateJobData&) override;
  void SaveVersion(const K2Vector<PMString>&, int32, int16) override;
  // The local copy may hold edits not checked in: it goes only once the
  // server has restored the version, so that the restored file is fetched
  // afresh, and a refused restore leaves it as it was.
  PMString RestoreToVersion(const PMString& jobID, const PMString& versionName) override;
  int16 UpdateWordsFlowJob(const K2Vector<PMString>&, int64, int32) override;
  int16 ReplaceWordsFlowJob(const K2Vector<PMString>&, int64, int32) override;
  void SetCanCloseOnCheckin(const K2Vector<PMString>&, int16) override;
  K2Vector<CQZJobTO> GetJobsToCheckIn(const K2Vector<PMString>&, int16) override;
  PMString GetFileToCheckIn(const CQZJobTO&) override;
  qzjobs::RevisionUpload UploadRevision(const CQZJobTO& sent, const PMString& path,
                                        const std::function<QZServerReply()>& send) override;
  void CheckInForeground(K2Vector<PMString>&, int32) override;
  void AddToArticleCheckInData(const PMString&) override;
  // 0 is the refusal: a check-in that never ran must not read as one that went on.
  int16 CheckInJobForScriptCall(const PMString&, const PMString&, const PMString&, const PMString&, int16, int16,
                                const IDFile&, const PMString&, const PMString&) override;
  void UpdateDesign(const PMString&) override;
  void SetUpdateDesignFlag(const PMString&, int16) override;
  bool16 IsUpdateDesignFlagSet(const PMString&) override;

  // --- articles and their components (CQZJobsModelArticles.cpp) ---
  // The checked-out InCopy components of the article, in the order of its
  // children: only those the user may check in when asked, and (once) those
  // the article's own holder holds.
  K2Vector<PMString> GetAllCheckedOutComponentJobs(const PMString& articleID, int16 onlyCheckable,
                                                   int16 addSameHolder) override;
  // Components of the listed jobs' articles that an open document edits
  // without the user holding them: the user refreshes or checks them out.
  void ValidateComponentsOfArticleJobs(const K2Vector<PMString>& jobIDs);
  // The article of each InCopy component among the IDs (once per component).
  K2Vector<CQZJobTO> GetArticleJobsOfComponents(const K2Vector<PMString>& jobIDs);
  // Fresh records of the articles' InCopy components, each once.
  K2Vector<CQZJobTO> GetComponentJobsOfArticles(const K2Vector<CQZJobTO>& articles);
  K2Vector<CQZJobTO> GetEditedComponentsNotHeld(const K2Vector<PMString>& jobIDs);

  // --- placed jobs: reloading, relinking, downloading (CQZJobsModelPlacedJobs.cpp) ---
  // Refused with error 9997 (false) when the volume of the job's own file
  // has fewer KiB free than the missing files need.
  static constexpr int32 kOutOfDiskError = CodeOf(QZServerCode::kOutOfDisk);

  // --- details saved to the server: names, notes, profiles, new jobs (CQZJobsModelDetails.cpp) ---
  // The note goes to the server through the job's own record; its notes
  // follow the server's list.
  PMString AddNoteToJob(const PMString& note, const PMString& jobID) override;
  PMString RemoveNoteFromJob(const PMString& noteID, const PMString& jobID) override;
  bool16 SaveJobDetails(const CQZMCreateOrUpdateJobData& data, int32 checkInState) override;
  // A success without a job has nothing to broadcast; reading it as a saved
  // job would spread an empty record through every list.
  bool16 SaveJobName(CQZJobTO* job, int32 checkInState) override;
  int16 CreateNewJob(const CQZMCreateOrUpdateJobData& data) override;
  int16 CreateNewJob(const CQZMCreateOrUpdateJobData& data, const PMString& parentJobID) override;
  int16 CreateNewRevision(const PMString& jobPath, const IDFile& file) override;
  PMString CreateJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob, int16 notifyAssignee,
                                const PMString& workFile, const PMString& parentJobPath) override;
  // Job creation requests (CQZJobsModelCreation.cpp).
  PMString AddJobSimple(const PMString& jobName, const PMString& parentJobID, const PMString& dnaID,
                        int16 checkOutJob, int16 incrementName) override;
  PMString AssignAndAddNote(const PMString& jobID, const PMString& assigneeID, int16 notifyAssignee,
                            PMString note) override;
  bool16 CanUploadFiles(const K2Vector<IDFile>& files) override;
  void StartUpload(CQZJobTO job) override;
  PMString SaveProfileDetails(const PMString& jobID, const PMString& profileID) override;
  PMString SetProfile(const PMString& jobID, const PMString& profileID) override;

  // --- links, downloads, placement and ICML export (CQZJobsModelLinks.cpp) ---
  bool16 IsJobPlacedInActiveDocument(const PMString& jobID) override;
  bool16 DownloadPlacedJobs(const PMString&) override;
  PMString GetScriptJobPath(const PMString& jobID) override;
  int32 CanPlace(const K2Vector<PMString>& ids) override;
  PMString GetJobIcon(const PMString& jobID) override;
  K2Vector<PMString> GetDocJobsToUpdate(const K2Vector<PMString>&) override;
  K2Vector<CQZJobTO> FetchModfiedJobs(const PMString&) override;
  void DownloadAndUpdateLinks(const PMString&, const K2Vector<CQZJobTO>&) override;
  K2Vector<PMString> UpdatePlacedItemsForActiveQuzaraDoc(const PMString&) override;
  void InterrogateLinks(IDataBase* db, UID document) override;
  void UpdateJobLinkList(const PMString& jobID, const K2Vector<CQZLinkTO>& links) override;
  void AddLinksTransferInfo(CQZJobTO job, CQZTransferProgress& progress) override;
  // The placed items live in the host's documents, which the model does not
  // reach yet; nor are job creation, revisions, exports, restores, check-ins
  // and saved details built in it.
  void ReloadPlacedJob(const CQZJobTO&) override;
  void ReLinkPlacedJob(const CQZJobTO&) override;
  ErrorCode ProcessScriptExportToICML(const PMString& jobID) override;
  void DownloadLinkedJobs(const K2Vector<CQZJobTO>& jobs, const UIDRef& item, bool16 downloadAll) override;
  void DownloadForeground(const K2Vector<PMString>& ids, int32 panelID) override;
  void DownloadBackground(const K2Vector<PMString>& ids, int32 panelID, int32 mode) override;
  void ExportToICML(const UIDRef& frame, int32 panelID) override;
  void ExportToICML(const PMString& jobID, int32 panelID) override;
  bool16 IsLinkMissing(const PMString& jobID, const PMString& linkToID) override;
  PMString GetLinkedJobs(const PMString& jobID) override;
  K2Vector<CQZJobTO> GetLinkedJobTOs(const PMString& jobID) override;
  bool16 IsRelinkChildren(const PMString& jobID) override;
  int32 GetLinksCount(const PMString& jobID) override;
  PMString GetLinkAssetId(const PMString& jobID, int32 index) override;
  PMString GetLinkJobID(const PMString& jobID, int32 index) override;
  void UpdateLinkAssetId(const PMString& jobID, int32 index, const PMString& fileName) override;
  void UpdateLinkRef(const PMString& jobID, int32 index, const UIDRef& item) override;
  ErrorCode Place(K2Vector<PMString>& ids, UIDList& frames, int32 uiFlags, bool16 intoFrames,
                  bool16 forceFrames) override;
  void HandlePlacedItem(const PMString& layoutJobID, const PMString& placedJobID, IDataBase* database, UID item,
                        const UIDRef& link) override;
  void ProcessRemoveJobLink(IDataBase* db, UID item) override;

  // --- versions, revisions and locks (CQZJobsModelVersions.cpp; SaveVersion, Lock and UnLock above) ---
  void UpdateRevisionData(const PMString& jobID, const PMString& filePath) override;

  // --- job links in frames (CQZJobsModelFrameLinks.cpp) ---
  void RemoveJobLink(const PMString& layoutJobID, const PMString& linkToID) override;
  int16 CanPlaceInFrames(const UIDList& frames) override;
  int16 IsLinkedToJob(const PMString& linkToID, const PMString& jobID) override;
  int16 CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) override;
  // --- questions asked before a check-out or an open (CQZJobsModelChildQueries.cpp) ---
  bool16 CanCheckOutChildJob(const PMString& jobID) override;
  bool16 CanCheckoutChildren(const PMString& jobID) override;
  K2Vector<PMString> GetInCopyChildJobsToCheckOut(const PMString& jobID) override;
  int32 CanOpenWorkingFile(const K2Vector<PMString>& jobIDs) override;
  K2Vector<CQZJobTO> GetOpenLayoutJobs() override;
  K2Vector<CQZJobTO> GetOpenLayoutJobs(const PMString& jobIDToLeaveOut) override;
  // --- polling: placed jobs to update, jobs changed since listed (CQZJobsModelPolling.cpp) ---
  K2Vector<PMString> GetPlacedJobsToUpdate(const K2Vector<PMString>& jobIDs) override;
  K2Vector<PMString> GetModifiedJobIDs(const K2Vector<CQZJobTO>& jobs) override;
  // --- cancel and revision requests (CQZJobsModelCancel.cpp, CQZJobsModelVersions.cpp) ---
  int32 ProcessAbortCheckout(K2Vector<PMString> jobIDs, int16 processResults) override;
  void SetRevision(const PMString& jobID) override;
  void SetRevision(const CQZJobTO& job) override;

  // --- new job documents and link jobs (CQZJobsModelNewDocs.cpp) ---
  PMString ProcessDocument(const CQZMCreateOrUpdateJobData& data, const CQZJobTO& job) override;
  PMString CreateLinksToJob(const CQZMCreateOrUpdateJobData& data, const CQZJobTO& parentJob,
                            const UIDRef& document) override;


 private:
  // Takes out of `returned` every record that is not of a job `asked` for or
  // that names a file not the job's (CQZJobsModelCheckOutPairs.cpp); the true
  // IDs of the latter.
  K2Vector<PMString> RefuseForeignFiles(const K2Vector<CQZJobTO>& asked, K2Vector<CQZJobTO>& returned);
  static constexpr char kClassName[] = "CQZJobsModel";
  static constexpr const char* kMyJobsFilterID = "MyJobsFilterID";
  static constexpr const char* kAllJobsFilterID = "AllJobsFilterID";
  // Reported to scripts as a path that names no job.
  static constexpr int32 kPathNotFoundError = CodeOf(QZServerCode::kPathNotFound);
  // Lookups that reach beyond the model's list keep their finds here; a
  // session that looks up many jobs it never lists must not grow without end.
  static constexpr size_t kExtraJobLimit = 256;

  // How many times each true ID is to be taken out of a list.
  using RemovalCounts = std::unordered_map<std::u16string, int32>;
  // The first job of each ID in a depth-first walk of the roots in order.
  using FirstNodes = std::unordered_map<std::u16string, const CQZJobTO*>;

  // --- lists (CQZJobsModelLists.cpp) ---
  // The roads keep the reply as the server's bytes: the records are read
  // from them one job at a time and the text is kept once, not again as a
  // wide string.
  //
  // A reply that is no list (it does not parse, holds no "resultList", or
  // the server refused the request) leaves the lists, the reply kept and the
  // times as they were, tells no panel and leaves `reply` as it was: false.
  // Otherwise the lists are rebuilt from it and the reply kept: true.
  // The old lists are emptied once the reply has said "success" ahead of
  // its list, so that the reading takes the memory they leave instead of
  // fresh memory beside them; a granted reply that then breaks off leaves
  // them empty (and the panel is told), still false.
  bool BuildFlat(std::string&& reply);
  bool TakeGrantedList(const std::string& reply, qzjobs::ListShape shape, qzjobs::ListReplyJobs& parsed);
  bool BuildFromHierarchy(std::string&& reply, bool16 addAssignedToRoot, bool16 notify);
  static IQZServerFacade::ParameterMap HierarchyParameters();
  // The request is sent before any list is touched, so a failure (thrown)
  // leaves the lists and times as they were.
  std::string SendListRequest(const char* path, const IQZServerFacade::ParameterMap& parameters);
  // A list request's reply: flat (mode 0) or hierarchical (mode 1) into the
  // lists; a reply that is no list throws as a failed transfer does
  // (FailListRequest), the lists as they were.
  void ListFromReply(const char* method, std::string reply, int32 hierarchyMode, bool16 addAssignedToRoot,
                     bool16 notify);
  // Logs the reply and throws: the server's refusal as it came (its message
  // is the user's), a list nested too deeply to read as that, anything else
  // as the communication error in the server's envelope.
  [[noreturn]] void FailListRequest(const char* method, const std::string& reply);
  // The last reply TakeGrantedList read nested past the parser's depth limit.
  bool fListTooDeep = false;
  void SearchJobs(const PMString& searchText, int32 hierarchyMode);
  void ListJobsForUser(int32 hierarchyMode);
  void CopyMyJobListFromWorkSpace();
  // Sort() reads each root's key once and moves each record once; a
  // comparison sort of the records themselves would read the keys at every
  // comparison and move whole records at every swap.
  void SortList();
  void StampResultTimes();
  void SetLastResultTime(int64 time);
  void ClearLists();
  // ClearLists, handing over the emptied root list's room.
  K2Vector<CQZJobTO> ReleaseLists();

  // --- filters (CQZJobsModelFilters.cpp) ---
  // The saved query's request, the query text in the server's order, the
  // identifier encoded; with or without the matches' descendants.
  std::string RunSavedQuery(bool16 withDescendants);
  // The jobs placed in the open document of the job become the list (the
  // other lists stay); no open document gives an empty list.
  void ListDocumentJobs(const PMString& documentJobID);
  // Every descendant of the roots that is no root itself is appended as a
  // root copy "ID~n" (n its place among the descendants, depth first).
  void AddAllChildrenToRoot();
  // The panel layout of the model's boss names its filter.
  void SetGridPanelName(const PMString& name);

  // --- new job documents and link jobs (CQZJobsModelNewDocs.cpp) ---
  // The new link job's first revision, its check-out wish, and its link to
  // the parent once its file is on the server.
  void ProcessUnmanagedLink(const CUnmanagedLinkInfo& link, const CQZJobTO& newJob, const UIDRef& linkRef,
                            CQZJobTO& parentJob, K2Vector<PMString>& checkOutIDs);
  // The last entry of `links` whose link name is `linkName`, taken out of
  // the list so that a second link of that name finds the one before it;
  // kInvalidUIDRef without one.
  UIDRef FindUnmanagedLinkRef(const UIDRef& document, UIDList& links, const PMString& linkName);
  // Records the link on the parent job on the server and labels the placed
  // link to match; `parentJob` becomes the server's record of the parent.
  PMString LinkNewJobToParent(const CQZJobTO& newJob, CQZJobTO& parentJob, const UIDRef& linkRef);

  // --- lookups (CQZJobsModelLookups.cpp) ---
  static PMString WithoutAtSuffix(const PMString& jobID);
  // The per-user folder the job icons are kept in, created when missing;
  // ends with the directory separator.
  static PMString GetIconFolder();
  PMString ClassName() const;
  QZJobPlacement::JobLookup Lookup();
  // Only this boss's controller: a panel's model never asks the workspace's.
  InterfacePtr<IQZJobsController> OwnController() const;
  // A job the model lacks may be fetched to learn its children; one the
  // server does not return has none to collect.
  void CollectDescendantIDs(const PMString& jobID, K2Vector<PMString>& ids);
  // The first hit of a depth-first walk of the roots in order, as the walk
  // itself would find it, without walking: the index maps every ID to its
  // first node and is rebuilt after any change of the tree.
  // A record to write: the records above it are made this list's own first,
  // so a change never reaches a list it shares values with.
  CQZJobTO* FindInIndex(const PMString& jobID);
  // The same record to read only: nothing is copied.
  const CQZJobTO* ReadInIndex(const PMString& jobID);
  void BuildIndex();
  void IndexTree(const CQZJobTO& job, uint32_t root, std::vector<uint32_t>& path);
  // Both indexes, the list's and the extra list's.
  void InvalidateIndex();
  // The extra list's record of the job from its index (built when missing),
  // to read or to write as above.
  const CQZJobTO* ReadInExtraIndex(const PMString& jobID);
  CQZJobTO* FindInExtraIndex(const PMString& jobID);
  void IndexExtraTree(const CQZJobTO& job, uint32_t root, std::vector<uint32_t>& path);
  // The model's own record of the job, in its list or its extra list; never
  // another model's copy, never fetched.
  CQZJobTO* HeldJob(const PMString& requestedID);
  const CQZJobTO* ReadHeldJob(const PMString& requestedID);
  // LookUpJob hands out the record to write (see FindInIndex); ReadJob the
  // same record to read, without making anything this list's own. Code that
  // only reads uses ReadJob.
  CQZJobTO* LookUpJob(const PMString& requestedID, bool16 fetch);
  const CQZJobTO* ReadJob(const PMString& requestedID, bool16 fetch);
  CQZJobTO* FindNewestJobCopy(const PMString& jobID);
  // One details request through the workspace's controller; the "~n" of an
  // appended root copy is no server ID.
  CQZJobTO* FetchJobDetails(const PMString& jobID);
  // The detail pane's preview of the job fetched afresh, which the model
  // then takes; empty when the server gives no job.
  PMString FetchJobPreviewFile(const PMString& jobID);
  PMString FindJobIDInPanelModels(const PMString& path);
  PMString FetchJobIDByPath(const PMString& path);
  static PMString EncodeJobPath(const PMString& path);
  static std::string LowerTrueFileName(const CQZJobTO& job);
  const CQZJobTO* FindRoot(const PMString& jobID) const;

  // --- check-in (CQZJobsModelCheckIn.cpp) ---
  // The jobs a list check-in hands its process, their layouts prepared and
  // the upload size allowed; `trueIDs` their true IDs, last job first.
  K2Vector<CQZJobTO> PrepareListCheckIn(const K2Vector<PMString>& jobIDs, K2Vector<PMString>& trueIDs);
  // GetJobsToCheckIn for a caller that gives the file to send itself
  // (`fileGiven`): a job whose copy is not known is then not refused for it.
  K2Vector<CQZJobTO> JobsToCheckIn(const K2Vector<PMString>& jobIDs, int16 closeDocuments, bool fileGiven);

  // --- check-out (CQZJobsModelCheckOut.cpp) ---
  // Hands the jobs that may go to one new download process and installs it;
  // the number handed over (0: no process runs).
  int32 AddToDownloadProcess(K2Vector<CQZJobTO> jobs);

  // --- check-out pairs (CQZJobsModelCheckOutPairs.cpp) ---
  // A job without a context takes the server link through which the front
  // document places it; a context it has stays.
  void FixCheckoutContext(CQZJobTO& job);

  // --- opening (CQZJobsModelOpen.cpp) ---
  // Whether the fetched job's file must be downloaded before it opens from
  // `localPath`.
  static bool16 IsDownloadNeeded(const CQZJobTO& job, const PMString& localPath);

  // --- predicates (CQZJobsModelPredicates.cpp) ---
  void LogCount(const char* method, const char* prefix, int32 count) const;

  // --- merges (CQZJobsModelMerges.cpp) ---
  static void FindFirstNodes(const K2Vector<CQZJobTO>& jobs, FirstNodes& wanted);
  static void CountDescendants(const CQZJobTO& job, RemovalCounts& removals);
  // The workspace's list and My Jobs may hold a job as several roots and
  // lose all of them. Other lists hold it once: each removal of an ID takes
  // out only the last root that is the job, and a copy of the job below an
  // earlier root than that is left where it is.
  void RemoveFromRoots(K2Vector<CQZJobTO>& roots, const RemovalCounts& removals);
  void FetchSubJobs(const PMString& jobID) override;
  // The batch merged into the lists, neither sorted nor announced.
  void MergeJobs(const K2Vector<CQZJobTO>& jobs);
  // A job whose assignment changed: out of the roots unless it is the
  // user's, merged, then under each copy of its parent and, when it is the
  // user's and no root yet, a root of its own ("ID~seconds" below a parent).
  void MergeAssignedJob(const CQZJobTO& job);
  void PlaceAssignedJob(CQZJobTO job);
  // Each root tree's copy of the job's direct parent; none without a path.
  K2Vector<CQZJobTO*> GetParentOccurrences(const CQZJobTO& job);
  void AddAssignedChildrenToRoot();
  // Appends each collected job that is not a root already as a root copy
  // whose ID ends in "~" and its place in the collection.
  void AppendRootCopies(K2Vector<CQZJobTO>& collected);

  // --- WordsFlow jobs (CQZJobsModelWordsFlow.cpp) ---
  // The checks and updates take the layout document as its database (the
  // pointer's bits) and its UID, as the controller hands it on.
  // Uploads the job's local working file as its new revision, checked out
  // and in around it when nobody held the job; true only when every reply
  // succeeded.
  bool CommitWordsFlowRevision(const PMString& jobID);
  // The job's local working file up as its new revision with its preview
  // (CQZJobsModelVersions.cpp), a lost reply settled by the job read back.
  qzjobs::RevisionUpload UploadWorkingFile(CQZJobTO& job);

  // --- links (CQZJobsModelLinks.cpp) ---
  // Only a link whose file ends in ".docx" is placed as a Word document.
  bool16 IsDocXFile(const PMString& linkPath) const;

  // --- change polling (CQZJobsModelPolling.cpp) ---
  // The jobs models whose lists a poll reads: the workspace's, then each
  // open panel's, each once.
  std::vector<InterfacePtr<IQZJobsModel>> PollingModels();
  // The copy with the earliest modification date among the models' lists
  // and this model's extra list (the first of equal dates); null for none.
  // Points into a model, valid until a list changes, or into `held`.
  const CQZJobTO* GetEarliestJobCopy(const PMString& jobID, const std::vector<InterfacePtr<IQZJobsModel>>& models,
                                     std::unique_ptr<CQZJobTO>& held);
  // The listed jobs and the article of each story component among them,
  // each with the oldest date the client holds for it; "" when none is held.
  PMString BuildJobTimeList(const K2Vector<PMString>& jobIDs);
  // The server's changed jobs among the listed ones; no request (and "")
  // when the client holds none of them.
  std::string RequestModifiedJobs(const K2Vector<PMString>& jobIDs);
  std::string FetchModifiedJobsOfJob(const PMString& jobID);
  // Takes out of `jobs` those whose placed items need no update (not a newer
  // revision, or a status the user may not read), and returns them, last
  // first.
  K2Vector<CQZJobTO> RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs) override;

  // How many of the listed jobs the model finds and `allows` admits.
  template <class Allows>
  int32 CountJobs(const K2Vector<PMString>& jobIDs, Allows&& allows) {
    int32 count = 0;
    for (const PMString& id : jobIDs)
      if (const CQZJobTO* job = ReadJob(id, kTrue)) count += allows(*job) ? 1 : 0;
    return count;
  }

  K2Vector<CQZJobTO> fJobList;
  K2Vector<CQZJobTO> fExtraJobList;
  K2Vector<CQZJobTO> fNewAssignmentList;
  int32 fSortOrder = 0;
  PMString fSortColumn{"0x1a4f00kQZMColumnHeaderNameKey"};
  PMString fFilterID;
  PMString fSearchString;
  int64 fLastResultTime = 0;
  int64 fAssigneeLastResultTime = 0;
  std::string fJobListXML;  // the reply's UTF-8 bytes
  CQZJobTO fJobTO;
  // Where each job first stands: its root, and its child indexes below it
  // (`length` of them from `start` in fIndexPaths).
  struct IndexEntry {
    uint32_t root;
    uint32_t start;
    uint32_t length;
  };
  // The index's slots: open addressing, probed one after the other, never
  // more than four fifths full. A slot keeps no copy of its ID (a million
  // jobs' IDs copied cost as much as the reply that brought them): it keeps
  // the upper half of the ID's hash and where the job stands, and the ID is
  // compared with the job's own where the hash matches, so that a look-up
  // reads the slot and the record it would read anyway. Eight bytes, eight to
  // a cache line.
  struct IndexSlot {
    uint32_t hash = 0;  // 0 while empty, else the upper half of the ID's hash (never 0)
    // A top-level job: its position in fJobList, with kIndexPathIsID when its
    // node path is its ID (no "~" suffix to cut, no ancestors: its node is
    // made without more reading). A job below a root (kIndexBelowRoot): where
    // its entry starts in fIndexPaths, its root and its step count there
    // ahead of its steps, read with them.
    uint32_t ref = 0;
  };
  static constexpr uint32_t kIndexBelowRoot = 0x80000000u;
  static constexpr uint32_t kIndexPathIsID = 0x40000000u;
  // A job the index found: where it stands, and its record (null: not found).
  struct IndexHit {
    IndexEntry entry{0, 0, 0};
    bool pathIsID = false;
    const CQZJobTO* job = nullptr;
  };
  IndexHit FindIndexHit(const std::u16string& id) const;
  IndexEntry IndexEntryOf(uint32_t ref) const;
  // The record at `entry`; null when the list no longer has it.
  const CQZJobTO* IndexRecord(const IndexEntry& entry) const;
  // The record the slot reference `ref` leads to (and its place, in
  // `entry`) when its ID is `id`; null otherwise.
  const CQZJobTO* IndexRecordWithID(uint32_t ref, const std::u16string& id, IndexEntry& entry) const;
  const IndexEntry* FindExtraIndexEntry(const PMString& jobID);
  // False, and nothing stored, when the ID has a slot already.
  bool AddIndexEntry(const std::u16string& id, uint32_t root, const std::vector<uint32_t>& path, bool pathIsID);
  std::vector<IndexSlot> fIndex;
  std::vector<uint32_t> fIndexPaths;
  bool fIndexValid = false;
  // The extra list's own index, apart from the list's: a lookup that finds a
  // job beyond the list adds it there, and that must not rebuild the list's
  // index (nor change its version, which the panels' trees go by). Entries'
  // roots are positions in fExtraJobList; first node of each ID wins.
  std::unordered_map<std::u16string, IndexEntry> fExtraIndex;
  std::vector<uint32_t> fExtraIndexPaths;
  bool fExtraIndexValid = false;
  // Given anew at each build, unique across models.
  uint64 fIndexVersion = 0;
  bool fActiveDocModel = false;
};
