// Operations of the utility service whose topics are not built yet. Each one
// answers as the service does when the session's data are missing: getters
// give their empty value (or the value their topic names for that case),
// setters and commands kFailure, actions do nothing. None of them throws.
// They are grouped by topic; building a topic replaces its group here with
// the real operations in the file of that topic.
#include "CQZAssignmentDataTO.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "CQZRemarksTO.h"
#include "CQZTenantInfoTO.h"
#include "CQZWorkflowTO.h"
#include "PMPoint.h"
#include "QZBroadcastSchedule.h"
#include "QZUtils.h"
#include "URI.h"

// --- Server address, regions and the log folder ---

PMString QZUtils::GetLoginURL() { return PMString(); }
PMString QZUtils::GetProductURL() { return PMString(); }
ErrorCode QZUtils::ShowQuzaraLogFolder() { return kFailure; }

// --- Regions, plug-in version limits, identity and session features ---

void QZUtils::GetPluginVersionLimits(PMString& minVersion, PMString& recVersion) {}
PMString QZUtils::GetAppVersionString() { return PMString(); }
bool16 QZUtils::CompareCreatorVersion(const PMString& creatorVersion) { return kFalse; }
bool16 QZUtils::IsOverviewEnabled() { return kFalse; }
bool16 QZUtils::IsHTMLEditorEnabled() { return kFalse; }
bool16 QZUtils::CanAccessVornith() { return kFalse; }
bool16 QZUtils::IsUIPluginLoaded() { return kFalse; }

// --- Login, tenant choice and password change ---

void QZUtils::LoadFilters() {}

// --- Login start, single sign-on and one-time tokens ---


// --- Logout, session values and post-login work ---

bool16 QZUtils::LogoutThroughUI() { return kFalse; }
bool16 QZUtils::HandleSessionExpired() { return kFalse; }
void QZUtils::ListJobs() {}
int64 QZUtils::GetSessionTimestamp() { return 0; }

// --- Configuration refresh, system messages and server versions ---


// --- Job and profile queries ---

K2Vector<CQZJobTO*> QZUtils::FindJobInAllModels(const PMString& jobID) { return {}; }
K2Vector<CQZJobTO> QZUtils::GetJobTOArray(const PMString& replyXML) { return {}; }
void QZUtils::AddJobs(K2Vector<CQZJobTO>& target, const K2Vector<CQZJobTO>& source) {}
K2Vector<PMString> QZUtils::GetJobVersionKeys(const K2Vector<CQZJobTO>& jobs) { return {}; }
PMString QZUtils::GetJobName(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetWorkingFileName(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetWorkingFileExtension(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetJobTrueFileName(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetJobPreviewFile(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetProfileNameForJob(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetJobAssignee(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetStatusName(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetMediaTypeValues(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetUTCModifiedDateString(const PMString& jobID) { return PMString(); }
PMString QZUtils::GetJobIDByName(const PMString& jobName) { return PMString(); }
PMString QZUtils::GetJobAttribute(const PMString& jobID) { return PMString(); }
bool16 QZUtils::IsTxtJob(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsTextJob(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsJobPlacedInActiveDocument(const PMString& jobID) { return kFalse; }
bool16 QZUtils::CanHaveNewChildren(const PMString& jobID, const PMString& profileID) { return kFalse; }
void QZUtils::SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) {}
bool16 QZUtils::CanCheckIn(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsStoryCheckedOut(const UIDRef& story) { return kFalse; }
UIDList QZUtils::GetSelectedItems() { return UIDList(); }
bool16 QZUtils::IsValidJobPath(const PMString& path) { return kFalse; }
bool16 QZUtils::DoesChildProfileExistInPath(const PMString& path, const PMString& profileName) { return kFalse; }
bool16 QZUtils::CanParentHaveNewChildren(const PMString& path, const PMString& profile) { return kFalse; }
bool16 QZUtils::CanParentHaveChildProfile(const PMString& path, const PMString& profileName) { return kFalse; }
bool16 QZUtils::IsJobNameInUse(const PMString& jobName) { return kFalse; }
bool16 QZUtils::DoesChildProfileExist(const PMString& jobID, const PMString& profileName) { return kFalse; }
K2Vector<CQZDNATO> QZUtils::GetAllProfiles() { return {}; }
PMString QZUtils::GetProfileID(const PMString& profileName) { return PMString(); }
K2Vector<CQZDNATO> QZUtils::GetProfileNames() { return {}; }
K2Vector<CQZDNATO> QZUtils::GetChildProfiles(const PMString& profileID) { return {}; }
K2Vector<CQZDNATO> QZUtils::GetProfilesForID(const PMString& id) { return {}; }
K2Vector<CQZReferenceTO> QZUtils::GetCMDListForProfile(const PMString& profileID) { return {}; }
K2Vector<CQZReferenceTO> QZUtils::FilterProfiles(const K2Vector<CQZReferenceTO>& profileRefs) { return {}; }
CQZDNATO QZUtils::GetDNADetails(const PMString& profileID) { return CQZDNATO(); }
void QZUtils::AddProfileDetails(const CQZDNATO& profile) {}
CQZDNATO* QZUtils::FindProfileDetails(const PMString& profileID) { return nullptr; }
bool16 QZUtils::CanProfileHaveContent(const PMString& profileID) { return kTrue; }
bool16 QZUtils::IsProfileFlagSet(const PMString& profileID) { return kFalse; }
K2Vector<CQZCustomMetaDataFieldTO> QZUtils::GetCustomMetaDataFields(int32 kind) { return {}; }
K2Vector<CQZCustomMetaDataFieldTO> QZUtils::GetCMDFieldsForProfile(const PMString& profileID, int32 kind) {
  return {};
}
void QZUtils::AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) {}
bool16 QZUtils::IsConfigurationItemName(const PMString& name) { return kFalse; }
PMString QZUtils::GetNamedItemValue(const PMString& fieldName, const PMString& jobID) { return PMString(); }
K2Vector<CQZWorkflowStatusTO> QZUtils::GetWorkflowStatusList(const PMString& workflowID) { return {}; }
CQZTenantInfoTO QZUtils::GetTenantInfo() { return CQZTenantInfoTO(); }
PMString QZUtils::FetchFilters() { return PMString(); }

// --- Job queries and operations forwarded to the jobs model and controller ---

bool16 QZUtils::DoesNameChildJobExist(const PMString& jobID, const PMString& name) { return kFalse; }
CQZJobTO* QZUtils::GetJobByPath(const PMString& path) { return nullptr; }
CQZJobTO* QZUtils::GetJobByParentAndName(const PMString& name, const PMString& parentJobID) { return nullptr; }
K2Vector<CQZJobTO> QZUtils::GetLatestJobTOs() { return {}; }
PMString QZUtils::GetParentJobID(const PMString& jobID) { return PMString(); }
CQZJobTO* QZUtils::GetParentJob(const PMString& jobID) { return nullptr; }
K2Vector<PMString> QZUtils::GetChildJobIDs(const PMString& jobID) { return {}; }
bool16 QZUtils::IsJobDeleted(const PMString& jobID) { return kFalse; }
CQZAssignmentDataTO QZUtils::GetAssignmentData(const PMString& jobID) { return CQZAssignmentDataTO(); }
bool16 QZUtils::IsStatusTransitionValid(const PMString& transitionName, const PMString& jobID) { return kTrue; }
bool16 QZUtils::IsAssignedTo(const PMString& userName, const PMString& jobID) { return kFalse; }
bool16 QZUtils::DoesJobAcceptFiles(const PMString& jobID) { return kTrue; }
bool16 QZUtils::IsMediaTypeListValid(const PMString& mediaTypeNames) { return kTrue; }
PMString QZUtils::GetCheckoutContext(const PMString& jobID) { return PMString(); }
bool16 QZUtils::IsJobBusy(const PMString& jobID) { return kFalse; }
PMString QZUtils::GetCheckedOutUser(const PMString& jobID) { return PMString(); }
int32 QZUtils::GetJobCheckedoutState(const PMString& jobID, int16 flag, IDataBase* db, UID item) { return 2; }
bool16 QZUtils::IsJobCheckedOut(const PMString& jobID) { return kFalse; }
PMString QZUtils::GetLocalFile(const PMString& jobID) { return PMString(); }
K2Vector<PMString> QZUtils::GetJobNames(const K2Vector<PMString>& jobIDs) { return {}; }
PMString QZUtils::GetFileID(const PMString& jobID, const PMString& linkToID) { return PMString(); }
K2Vector<CQZJobTO> QZUtils::BuildJobTOArray(const K2Vector<PMString>& jobIDs) { return {}; }
K2Vector<CQZJobTO> QZUtils::BuildJobTOArray(const PMString& replyText) { return {}; }
bool16 QZUtils::IsICMLJob(const PMString& jobID) { return kFalse; }
K2Vector<CQZJobTO> QZUtils::GetJobsForCheckIn(const K2Vector<PMString>& jobIDs, int16 flag) { return {}; }
bool16 QZUtils::UpdateCustomMetaData(const PMString& jobID, const PMString& fieldName, const PMString& value) {
  return kFalse;
}
bool16 QZUtils::DownloadJob(const PMString& jobID, const PMString& location, int16 force) { return kFalse; }
int16 QZUtils::CheckOutJobForScriptCall(const PMString& jobID, int16 flag) { return 0; }
int16 QZUtils::CheckInJobForScriptCall(const PMString& jobID, const PMString& newJobName,
                                       const PMString& statusName, const PMString& assigneeName,
                                       int16 assigneeIsGroup, int16 notifyAssignee, const IDFile& file,
                                       const PMString& mediaTypeNames, const PMString& note) {
  return 1;
}
bool16 QZUtils::AssignJob(const PMString& jobID, const PMString& assignee) { return kFalse; }
bool16 QZUtils::SetProfile(const PMString& jobID, const PMString& profileID) { return kFalse; }
void QZUtils::FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag) {}
void QZUtils::CheckInForeground(const K2Vector<PMString>& jobIDs) {}
void QZUtils::CancelCheckout(const K2Vector<PMString>& jobIDs) {}
K2Vector<CQZJobTO> QZUtils::GetJobDetails(const K2Vector<PMString>& jobIDs) { return {}; }
PMString QZUtils::CreateJobWithDetails(const CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                       int16 notifyAssignee, const PMString& workingFile,
                                       const PMString& parentPath) {
  return PMString();
}
void QZUtils::DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) {}
void QZUtils::SetJobOpened(const PMString& jobID, int16 opened) {}
void QZUtils::ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) {}
void QZUtils::ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) {}

// --- Check-in, check-out and download queues ---

bool16 QZUtils::IsCheckinInProcess(const PMString& jobID) { return kFalse; }
void QZUtils::AddJobToCheckinProcess(const PMString& jobID) {}
void QZUtils::RemoveFromCheckinProcess(const PMString& jobID) {}
void QZUtils::AbortCheckInProcess(const PMString& jobID) {}
bool16 QZUtils::CanContinueCheckIn(const PMString& jobID) { return kFalse; }
void QZUtils::ClearCheckinJobs() {}
bool16 QZUtils::IsCheckoutInProcess(const PMString& jobID) { return kFalse; }
void QZUtils::AddJobToCheckoutProcess(const PMString& jobID) {}
void QZUtils::RemoveFromCheckoutProcess(const PMString& jobID) {}
void QZUtils::AbortCheckoutProcess(const PMString& jobID) {}
void QZUtils::ClearCheckoutJobs() {}
bool16 QZUtils::CanProcessCheckIn(const PMString& jobID) { return kFalse; }
bool16 QZUtils::CanAbortUpload(const PMString& jobID) { return kFalse; }

// --- Job creation, revisions and other job actions ---

bool16 QZUtils::CreateJob(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                          const PMString& parentJobID, const PMString& parentJobPath) {
  return kFalse;
}
int16 QZUtils::CreateNewRevision(const PMString& jobPath, const IDFile& file) { return 1; }
ErrorCode QZUtils::ExportToICML(const PMString& jobID) { return kFailure; }
void QZUtils::UpdateDesign(const PMString& jobID) {}
void QZUtils::SetUpdateDesignFlag(const PMString& jobID, int16 flag) {}
bool16 QZUtils::IsUpdateDesignFlagSet(const PMString& jobID) { return kFalse; }
UIDRef QZUtils::GetOpenDocRef(const PMString& jobID) { return kInvalidUIDRef; }
void QZUtils::UnloadPlaceGunJobs(const K2Vector<PMString>& jobIDs) {}
void QZUtils::UnloadPlaceGun(const PMString& jobID) {}
void QZUtils::NotifyUploadJob(const K2Vector<PMString>& jobIDs, IPMUnknown* target) {}
void QZUtils::AbortInCopyCheckout(const PMString& jobID) {}
void QZUtils::ClearTransferData() {}
void QZUtils::ClearWorkspaceTransferData() {}

// --- ICML export of a job ---

bool16 QZUtils::ConvertToICML(CQZJobTO& job, PMString& icmlPath) {
  // The mark is the service's own; the export itself is still to come.
  fReplacingJobID = job.GetJobID();
  return kFalse;
}

// --- Server replies and error reporting ---

PMString QZUtils::GetErrorMessage(int32 errCode) { return PMString(); }
void QZUtils::ShowServerErrorMessage() {}
void QZUtils::HandleServerError(const PMString& reply) {}
void QZUtils::HandleErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) {}
void QZUtils::HandleUploadErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) {}
void QZUtils::ShowErrorAlert(const std::string& reply) {}
void QZUtils::ShowErrorMessage(const std::string& text) {}
void QZUtils::ShowOutputPlacementWarning(int16 show) {}

// --- Check-in validation, new assignments and checked-out jobs ---

K2Vector<CQZJobTO*> QZUtils::GetLatestJobTOFromServer(const PMString& jobID) { return {}; }
CQZJobTO QZUtils::ValidateCanCheckin(const PMString& jobID) { return CQZJobTO(); }
K2Vector<CQZJobTO> QZUtils::GetNewJobAssignments(int64 afterTimeMs) { return {}; }
K2Vector<CQZJobTO> QZUtils::GetCheckedOutJobs() { return {}; }
PMString QZUtils::BuildCheckinAbortedMessage(int32 failedIndex, const K2Vector<PMString>& jobIDs,
                                             const std::exception& error) {
  return PMString();
}
bool16 QZUtils::HandleFileUploadFailure(const PMString& reply, const PMString& jobID) { return kFalse; }
void QZUtils::ShowZeroFileSizeMessage(const PMString& jobID) {}

// --- Remarks and job log requests ---

PMString QZUtils::SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks) { return PMString(); }
CQZRemarkListTO QZUtils::GetRemarks(const PMString& jobID, const PMString& revisionID) {
  return CQZRemarkListTO();
}
CQZRemarkListTO QZUtils::BuildRemarkList(const PMString& xml) { return CQZRemarkListTO(); }
PMString QZUtils::GetRemarksXML(const PMString& jobID) { return PMString(); }
bool16 QZUtils::ProcessJobLog(const PMString& jobID, const PMString& action, const K2Vector<PMString>& params) {
  return kFalse;
}

// --- Preference flags and web addresses ---

bool16 QZUtils::CanOverrideJob() { return kFalse; }
bool16 QZUtils::CanShowOtherUsersJobs() { return kFalse; }
bool16 QZUtils::GetDontNotifyUser() { return kTrue; }
ErrorCode QZUtils::SetPersistentFlag(int16 value) { return kFailure; }
bool16 QZUtils::CanShowJobToolTips() { return kFalse; }
bool16 QZUtils::CanLaunchDocumentPanel() { return kFalse; }
int32 QZUtils::GetDownloadPlacedAssetPreference() { return 0; }
int32 QZUtils::GetHandleLayoutClosingPreference() { return 0; }
bool16 QZUtils::IsToolboxExportEnabled() { return kFalse; }
bool16 QZUtils::IsToolboxTaggingEnabled() { return kFalse; }
int32 QZUtils::GetQuzaraPanelID() { return -1; }
bool16 QZUtils::IsHighQualityDisplay() { return kFalse; }
bool16 QZUtils::GetLayoutFlag(IPMUnknown* document) { return kFalse; }
ErrorCode QZUtils::SetWorkspacePreferenceFlag(IPMUnknown* document, int16 value) { return kFailure; }
PMString QZUtils::GetManageFiltersURL() { return PMString(); }

// --- Preferences, timers and user activity ---

void QZUtils::SetHandleLayoutClosingPreference(int32 value) {}
int32 QZUtils::GetRefreshTimerPreference() { return 0; }
void QZUtils::StartAutoRefreshTimer(int16 start) {}
void QZUtils::ResetAutoRefreshTimer() {}
bool16 QZUtils::CanAutoRefresh(int64 lastRefreshTime) { return kFalse; }
void QZUtils::InitiateAutoRefresh() {}
bool16 QZUtils::IsNewAssignmentNotificationEnabled() { return kFalse; }
void QZUtils::SetLastActivityTime(int64 milliseconds) {}
int64 QZUtils::GetLastActivityTime() { return 0; }
bool16 QZUtils::IsUserInactive() { return kFalse; }
PMString QZUtils::GetExcludeFileExtensions() { return PMString(); }
PMString QZUtils::GetFileLocations() { return PMString(); }
int32 QZUtils::GetTextFramePasteBehaviour() { return 0; }
int32 QZUtils::GetAppPreferenceValue() { return 0; }
void QZUtils::SetActiveDisplaySetID(int32 id) {}
ErrorCode QZUtils::ProcessStoryListCommand(const PMString& jobID, int16 schedule, IDataBase* db, UID document) {
  return kFailure;
}

// --- Permission and status-right queries ---

K2Vector<CQZReferenceTO> QZUtils::GetProfileList(const K2Vector<CQZReferenceTO>& profileRefs) { return {}; }
CQZStatusTORef QZUtils::GetStatusRef(const PMString& profileID, const PMString& statusID) {
  return CQZStatusTORef();
}
PMString QZUtils::GetStatusTORefID(const PMString& jobID) { return PMString(); }
bool16 QZUtils::CanEditMetadata(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanChangeStatus(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanChangeAssignment(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanChangeProfile(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanCheckOutInStatus(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanViewPreview(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanRestoreVersion(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanMarkForDeletion(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanDuplicate(const PMString& statusID) { return kTrue; }
bool16 QZUtils::CanMove(const PMString& statusID) { return kTrue; }
bool16 QZUtils::IsCheckOutAllowedForStatus(const PMString& statusID) { return kFalse; }
bool16 QZUtils::IsReadOnlyAccessAllowedForStatus(const PMString& statusID) { return kFalse; }
bool16 QZUtils::IsStatusAccessible(const PMString& statusID) { return kFalse; }
bool16 QZUtils::IsAnyJobCheckOutAllowed(const K2Vector<PMString>& jobIDs) { return kFalse; }
bool16 QZUtils::IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>& jobIDs) { return kFalse; }
bool16 QZUtils::CanEdit(const PMString& jobID) { return kFalse; }
bool16 QZUtils::CanEditJobs(const K2Vector<PMString>& jobIDs) { return kFalse; }
bool16 QZUtils::CanCheckOut(const PMString& jobID) { return kFalse; }
bool16 QZUtils::CanClose(const PMString& jobID) { return kTrue; }

// --- File types of uploads ---

bool16 QZUtils::CanCompress(const PMString& fileName) { return kFalse; }
PMString QZUtils::GetMimeType(const PMString& fileName) { return PMString(); }

// --- Workspace job lists, counters and flags ---

void QZUtils::IncrementRunningThreadCount() {}
void QZUtils::DecrementRunningThreadCount() {}
void QZUtils::ClearRunningThreadCount() {}
int32 QZUtils::GetRunningThreadCount() { return 0; }
void QZUtils::SetJobInTransfer(const PMString& statusText) {}
bool16 QZUtils::IsJobDownloading(const PMString& jobID) { return kFalse; }
void QZUtils::AddArticleJobToCheckIn(const PMString& jobID) {}
K2Vector<PMString> QZUtils::GetArticleCheckInQueue() { return {}; }
void QZUtils::ClearArticleCheckInQueue() {}
void QZUtils::AddToArticleCheckInData(const PMString& jobID) {}
void QZUtils::AddToOpenReadOnlyJobs(const PMString& jobID) {}
void QZUtils::AddToOpenReadOnlyVersionJobs(const PMString& jobID) {}
bool16 QZUtils::IsOpenReadOnly(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsOpenReadOnlyPrevVersion(const PMString& jobID) { return kFalse; }
void QZUtils::RemoveFromOpenReadOnlyJobs(const PMString& jobID) {}
void QZUtils::RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) {}
void QZUtils::ClearOpenReadOnlyJobs() {}
void QZUtils::ClearFilterData() {}
bool16 QZUtils::IsFilterAvailable(const PMString& filterName) { return kFalse; }
void QZUtils::SetNewAssignmentsDialogOpen(int16 open) {}
bool16 QZUtils::IsNewAssignmentsDialogOpen() { return kFalse; }
bool16 QZUtils::IsModalDialogOpen() { return kFalse; }
void QZUtils::SetApplicationState(int16 state) {}
bool16 QZUtils::IsApplicationActive() { return kFalse; }

// --- Broadcasts, model commands and panel refresh ---

void QZUtils::Broadcast(int32 messageID, const PMString& text) { QZBroadcastSchedule::Schedule(messageID, text); }
void QZUtils::Broadcast(int32 messageID, const K2Vector<CQZJobTO>& jobs) {}
void QZUtils::RefreshPanels() {}
ErrorCode QZUtils::RelinkLinkCommand(const K2Vector<CQZJobTO>& jobs, bool16 reload) { return kFailure; }
void QZUtils::ReloadPanelPreferences() {}
void QZUtils::RemoveJobs(const K2Vector<PMString>& jobIDs) {}
ErrorCode QZUtils::ShowBackgroundMessage(const PMString& message, const PMString& title, int32 dialogID) {
  return kFailure;
}
ErrorCode QZUtils::SetUserDataCommand(const PMString& userName, bool16 savedLoginFlag) { return kFailure; }
void QZUtils::UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) {}
void QZUtils::UpdateAdornments(const K2Vector<PMString>& jobIDs) {}
void QZUtils::UpdateItemAdornments(const UIDList& items) {}
void QZUtils::UpdateLinks(const K2Vector<CQZJobTO>& jobs, bool16 reload) {}
void QZUtils::UpdatePlacedICMLState() {}

// --- Forwarding to the UI and deferred broadcasts ---

void QZUtils::BroadcastWithData(const PMString& data, int32 messageID) {}
void QZUtils::BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) {}
void QZUtils::OpenJobs(const K2Vector<CQZJobTO>& jobs, int32 protocol) {}
void QZUtils::SendLoginNotification() {}
void QZUtils::SendLogoutNotification() {}
void QZUtils::NotifyClearFilterPanel() {}
void QZUtils::AddRemarksAdornment(const UIDRef& item) {}
void QZUtils::AddRouteArticlesDynamicMenu(const UIDRef& item) {}
void QZUtils::AddToolboxMenu() {}
void QZUtils::RemoveToolboxMenu() {}
void QZUtils::ApplyPanelPreferences() {}
void QZUtils::ClearUndoStack(const UIDRef& item) {}
void QZUtils::HandleDocumentFilterPanel() {}
bool16 QZUtils::IsDocumentVisible(const UIDRef& document) { return kFalse; }
bool16 QZUtils::IsPanelWithWidgetIDVisible(int32 widgetID) { return kFalse; }
void QZUtils::NotifyCloseDialog(const PMString& dialogName) {}
void QZUtils::NotifyRefreshRemarksPanel() {}
void QZUtils::ProcessLogin() {}
bool16 QZUtils::PromptAndLogInUser() { return kTrue; }
void QZUtils::SetDocItemsAdornment(const UIDRef& document) {}
void QZUtils::SetItemAdornment(const UIDRef& item) {}
void QZUtils::ShowOrHidePanel(int32 widgetID, int16 show) {}
bool16 QZUtils::VerifyCheckoutState(CQZJobTO* job, const UIDRef& document) { return kTrue; }
void QZUtils::StartWatching(const UIDRef& item) {}
void QZUtils::StopWatching(const UIDRef& item) {}

// --- Panel and selection data ---

IControlView* QZUtils::GetPanelByWidgetID(int32 widgetID) { return nullptr; }
void QZUtils::GetProcessPanelData(InterfacePtr<IQZTransferData>& out) {}
void QZUtils::GetCurrentPanelData(InterfacePtr<IQZTransferData>& out) {}
void QZUtils::GetSelectionPanelData(InterfacePtr<IQZTransferData>& out) {}
void QZUtils::YieldDuringUpload() {}

// --- Documents, tenants and weblinks ---

void QZUtils::CheckFrontDocumentTenant() {}
bool16 QZUtils::DoesDocumentMatchTenant(const UIDRef& document) { return kFalse; }
void QZUtils::HandleDocTenantMismatch(IDocument* document) {}
IDocumentList* QZUtils::GetDocumentList() { return nullptr; }
UIDRef QZUtils::GetDocumentByPath(const PMString& path) { return kInvalidUIDRef; }
bool16 QZUtils::IsInCopy() { return kFalse; }
bool16 QZUtils::ShowAlert(const PMString& title, const PMString& message, int32 dialogID) { return kFalse; }
bool16 QZUtils::ShowDialog(int32 dialogID) { return kFalse; }
int16 QZUtils::OpenFile(UIDRef* document, const PMString& path) { return 1; }
void QZUtils::OpenURL(const PMString& url) {}
void QZUtils::SaveOnClose(const PMString& jobID) {}
void QZUtils::InvalidateOpenDocs() {}
PMString QZUtils::GetDocxFileName(const PMString& name) { return PMString(); }
bool16 QZUtils::IsWebLink(const PMString& text) { return kFalse; }
URI QZUtils::GetFileURI(const PMString& path) { return URI(); }
PMString QZUtils::GetLocalPathFromURI(const URI& uri) { return PMString(); }
bool16 QZUtils::DownloadPlacedJobs(const PMString& jobID) { return kFalse; }
bool16 QZUtils::ConvertToLocalLinks(const PMString& jobID) { return kFalse; }
bool16 QZUtils::ConvertToWebLinks(const PMString& jobID) { return kFalse; }

// --- Layouts and documents of jobs ---

bool16 QZUtils::IsLayoutJob(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsLayoutOpen(const PMString& jobID) { return kFalse; }
bool16 QZUtils::OpenLayout(const PMString& jobID, int16 reportErrors) { return kFalse; }
void QZUtils::BringLayoutToFront(const PMString& jobID) {}
void QZUtils::CloseDocument(const PMString& jobID) {}
void QZUtils::CloseDocuments(const K2Vector<PMString>& jobIDs) {}
void QZUtils::SaveLayoutJobs(const K2Vector<PMString>& jobIDs) {}
K2Vector<CQZReferenceTO> QZUtils::GetValidLayouts(const PMString& jobID) { return {}; }
bool16 QZUtils::IsJobWithValidLayouts(const PMString& jobID) { return kFalse; }
bool16 QZUtils::IsFrontDocumentJobCurrent() { return kFalse; }
IQZJobsController* QZUtils::GetJobsControllerOfCancelledUpdatedLayout() { return nullptr; }
void QZUtils::RefreshOpenDocs() {}
void QZUtils::HandleUndoRedo() {}
int32 QZUtils::GetDocumentPageIndex(IDataBase* db, UID page) { return 0; }
UIDRef QZUtils::GetDocumentPageRef(int32 index) { return kInvalidUIDRef; }
int32 QZUtils::GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) { return 0; }
PMPoint QZUtils::GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex) {
  return pasteboardPoint;
}
PMPoint QZUtils::GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) {
  return pasteboardPoint;
}

// --- Placing jobs and placed links ---

bool16 QZUtils::PlaceJob(const PMString& jobID, IDataBase* db, UID item) { return kFalse; }
ErrorCode QZUtils::PlaceJobWithScript(K2Vector<IScript*>& scriptResult, IDataBase* db, UID page,
                                      const PMString& jobID, const PMString& placePoint, const PMString& layerName,
                                      int16 showOptions, int16 autoflow, const PMString& properties) {
  return kFailure;
}
bool16 QZUtils::HasPlacedJobs(const PMString& jobID) { return kFalse; }
PMString QZUtils::GetPlacedLinkID(const UIDRef& document, const PMString& linkToID) { return PMString(); }
bool16 QZUtils::CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) { return kFalse; }
void QZUtils::MoveLinkToJob(const PMString& jobID, const PMString& linkName, IDataBase* db, UID document) {}
void QZUtils::RemoveJobLink(IDataBase* db, UID item) {}
void QZUtils::UpdateJobLinks(const PMString& jobID, const K2Vector<CQZLinkTO>& links) {}
void QZUtils::UpdatePlacedJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) {}
void QZUtils::WarnInAccessiblePlacedJobs(IDataBase* db, UID document) {}
void QZUtils::InterrogateLinks(IDataBase* db, UID document) {}
void QZUtils::InterrogateOpenDocsLinks() {}

// --- InCopy stories and ICML jobs ---

int16 QZUtils::HandleInCopyCheckout(const K2Vector<PMString>& jobIDs, int16 promptOnly) { return 0; }
int16 QZUtils::VerifyInCopyCheckout(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) { return 0; }
PMString QZUtils::GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss) {
  return PMString();
}
void QZUtils::UpdatePlacedICMLJobs() {}
void QZUtils::CheckICMLCheckoutConflict(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                                        const K2Vector<CQZJobTO>& otherJobs) {}
void QZUtils::ResetCheckOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) {}
bool16 QZUtils::CanCheckForUpdates(const PMString& jobID, const UIDRef& document) { return kFalse; }

// --- Linked, deleted and pending jobs in open documents ---

void QZUtils::UpdateLinkedJobs(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) {}
void QZUtils::UpdateDeletedLinksJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) {}
void QZUtils::ClearQuzaraLinks(const K2Vector<PMString>& jobIDs) {}
void QZUtils::RefreshLocalFiles(const K2Vector<PMString>& jobIDs) {}
void QZUtils::CheckOpenDocumentJobs() {}
bool16 QZUtils::VerifyDocumentJob(const PMString& jobID) { return kFalse; }
void QZUtils::ProcessPendingCheckIns() {}
void QZUtils::VerifyVersionJob(const CQZVersionInfoTO& version) {}
bool16 QZUtils::IsValidWorkFile(const PMString& path, int16* reason) { return kFalse; }
