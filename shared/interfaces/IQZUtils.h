#pragma once
// The model's central service, on the utilities boss (interface 0x1A4F02).
// Both plug-ins reach it through UtilsBoss and release it after each use.
#include <exception>
#include <string>

#include "IDFile.h"
#include "IDTime.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMReal.h"
#include "PMString.h"
#include "QZMID.h"
#include "UIDRef.h"

class CQZCustomMetaDataFieldTO;
class CQZDNATO;
class IQZJobsModel;
// Records, host types and interfaces the rest of the service hands around;
// callers include what they use of them.
class CQZAssignmentDataTO;
class CQZCheckOutBy;
class CQZJobTO;
class CQZLinkTO;
class CQZMCreateOrUpdateJobData;
class CQZReferenceTO;
class CQZRemarkListTO;
class CQZStatusTORef;
class CQZTenantInfoTO;
class CQZVersionInfoTO;
class CQZWorkflowStatusTO;
class IControlView;
class IDocument;
class IDocumentList;
class IQZJobsController;
class IQZTransferData;
class IScript;
class PMPoint;
class URI;

class IQZUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUTILS.Get() };

  // --- logging and texts ---
  virtual int16 Log(const PMString& level, const PMString& className, const PMString& method,
                    const PMString& text) = 0;
  virtual PMString ReplaceAll(const PMString& text, const PMString& find, const PMString& replacement) = 0;
  virtual PMString ReplaceFirst(const PMString& text, const PMString& find, const PMString& replacement) = 0;
  virtual K2Vector<PMString> BuildStringList(const PMString& text, const PMString& separator) = 0;
  virtual PMString BuildStringFromList(const K2Vector<PMString>& items, const PMString& separator) = 0;
  virtual std::string GetStdString(const PMString& text) = 0;
  virtual PMString GetAsString(int32 value) = 0;
  virtual PMString ConvertInt64ToString(int64 value) = 0;
  virtual int64 ConvertStringToInt64(const PMString& text) = 0;
  virtual uint64 ConvertStringToUInt64(const PMString& text) = 0;
  virtual PMString GetBoolAsString(bool16 value) = 0;
  virtual PMString GetRealAsString(const PMReal& value) = 0;
  virtual PMString GenerateUUID() = 0;

  // --- time ---
  virtual int64 GetCurrentTimeInMilliseconds() = 0;
  virtual int64 GetCurrentTimeInSeconds() = 0;
  virtual int64 GetServerTime(int64 milliseconds) = 0;
  virtual IDTime ConvertUnixTimeToIDTime(uint64 milliseconds) = 0;
  virtual PMString BuildDateTimeString(int64 milliseconds) = 0;
  virtual PMString BuildDateTimeStringWithSeconds(int64 milliseconds) = 0;

  // --- session, user and configuration ---
  virtual PMString GetBaseURL() = 0;
  virtual PMString GetUniqueStamp() = 0;
  virtual PMString GetUserID() = 0;
  virtual PMString GetTenantID() = 0;
  virtual PMString GetSessionInfoTO() = 0;
  // kSuccess when stored, kFailure without workspace or preference data.
  virtual ErrorCode SetSessionID(const PMString& sessionID) = 0;
  virtual bool16 IsLoggedIn() = 0;
  virtual bool16 IsVerboseLoggingEnabled() = 0;
  // A copy of the configuration's profile of that ID (with case); the empty
  // profile for an empty ID, an unknown one or without configuration data.
  virtual CQZDNATO GetDNAInfo(const PMString& profileID) = 0;
  // A copy of the configuration's field definition of that ID (with case); an
  // empty definition when there is none.
  virtual CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) = 0;
  // The jobs model of the jobs panel holding `widgetID`, else the workspace's;
  // null without either. The caller releases it.
  virtual IQZJobsModel* GetJobsModel(int32 widgetID) = 0;
  // The jobs model the UI's start-up made for script calls; no reference is
  // added for the caller; null without preference data or before it is set.
  virtual IQZJobsModel* GetScriptJobsModel() = 0;
  // The server's identifier of the job's working file, as the workspace's
  // jobs model knows the job; "" without it.
  virtual PMString GetJobProperty(const PMString& jobID) = 0;
  // The client data of a newly placed link: link, assetid (job ID "/" file
  // name), parentid, linktoid, promise and fileid.
  virtual PMString BuildLinkInfoString(const PMString& jobID, const PMString& linkToID, const PMString& fileName,
                                       bool16 isPromise, UID link, UID parent) = 0;
  // Whether the layout job, as the workspace's jobs model holds it, has a
  // link whose server link ID is `jobID`.
  virtual bool16 HasContext(const PMString& layoutJobID, const PMString& context) = 0;
  // Whether the user may open jobs of that workflow status read-only.
  virtual bool16 CanAccessReadOnly(const PMString& statusID) = 0;
  virtual bool16 CanJobAccessReadOnly(const PMString& jobID) = 0;
  // 1 when the field of the workspace grid's column for that field ID
  // (ignoring case) applies to the profile; 0 without such a column.
  virtual int16 IsCustomMetaDataValueListed(const PMString& fieldID, const PMString& profileID) = 0;
  // The sort direction of the jobs grid on the boss of `jobsModel`, or of the
  // workspace's when it is null: 0 ascending, any other value descending; 0
  // when there is no grid.
  virtual int32 GetSortOrder(IPMUnknown* jobsModel) = 0;

  // --- files ---
  virtual bool16 IsWordFile(const PMString& fileName) = 0;
  virtual bool16 IsDocxFile(const PMString& fileName) = 0;
  virtual PMString GetQuzaraLogFilePath() = 0;
  // The path a multipart upload sends for `path`: a gzip copy (compressed
  // set to 1) when the server's configuration takes the file's type
  // compressed, else the path itself (compressed 0). The gzip copy is a new
  // temporary file that the caller deletes when done with it.
  virtual PMString GetFilePathIfAccepted(const PMString& path, int16& compressed) = 0;
  // Fetches `address` into `localPath` with one blocking GET of its own;
  // libcurl's result code, 0 when the file is complete (DownloadURLToFile).
  virtual int32 DownloadFile(const PMString& address, const PMString& localPath) = 0;

  // --- server replies and errors ---
  // Takes the reply over: a job list's reply runs to tens of megabytes, and
  // the reply passed on is the one received, not a copy of it.
  virtual std::string ProcessServerResponse(std::string reply, bool16 check) = 0;
  virtual PMString GetErrorResponse(const PMString& message, int32 code) = 0;
  virtual PMString GetErrorMessage(const PMString& reply) = 0;
  virtual void LogServerResponse(const PMString& reply) = 0;
  virtual void SetErrorCode(int32 code) = 0;
  // The server response records on the workspace, by interface ID.
  virtual void CreateServerResponseData(const PMString& reply, PMIID iid) = 0;
  virtual void ClearServerResponseData(PMIID iid) = 0;
  virtual bool16 GetServerSuccess(PMIID iid) = 0;
  virtual int32 GetServerErrorCode(PMIID iid) = 0;
  virtual PMString GetServerResponseMessage(PMIID iid) = 0;
  virtual void SetServerResponseMessage(PMIID iid, const PMString& message) = 0;
  virtual bool16 HandleException(const std::exception& e) = 0;

  // --- downloads and progress ---
  virtual void SetPanelState(int32 state) = 0;
  virtual int32 GetPanelState() = 0;
  virtual bool16 CanAbortDownload(const PMString& jobID) = 0;
  virtual void RemoveFromDownloadProcess(const PMString& jobID) = 0;
  virtual void YieldDuringDownload() = 0;
  virtual void SetPanelNotification(const PMString& text) = 0;
  virtual void ClearPanelNotification() = 0;

  // ======================================================================
  // The rest of the service, by topic. Getters answer their empty value and
  // setters kFailure when the session workspace or the data they use is
  // missing; none of them throws for that.
  // ======================================================================

  // --- the service's own flags and the replacing-job mark ---
  // The job being replaced or converted to ICML; the jobs model leaves a
  // removed link of that job alone while the mark names it.
  virtual void SetReplacingJobID(const PMString& jobID) = 0;
  virtual void ClearReplacingJobID() = 0;
  virtual bool16 IsJobBeingReplaced(const PMString& jobID) = 0;
  virtual void SetQuitting(int32 quitting) = 0;
  virtual bool16 IsQuitting() = 0;
  // The uploads running: non-zero begins one, zero ends one;
  // IsHandlingUpload holds while any runs.
  virtual void SetHandlingUpload(int32 handling) = 0;
  virtual bool16 IsHandlingUpload() = 0;
  virtual void SetHandlingInCopyCheckout(int32 handling) = 0;
  virtual bool16 IsHandlingInCopyCheckout() = 0;

  // --- more texts, numbers, times, paths and the log ---
  // Rounds toward zero: instants before 1970 give negative milliseconds.
  virtual int64 ConvertIDTimeToUnixTime(const IDTime& time) = 0;
  // The file's modification time in Unix milliseconds; 0 when it is missing.
  virtual int64 GetFileModifiedTime(const PMString& path) = 0;
  // The items after the first ": " split at "," (BuildStringList).
  virtual K2Vector<PMString> GetKeyValueList(const PMString& text) = 0;
  // Everything before the first ":"; "" when there is none.
  virtual PMString GetNamePart(const PMString& text) = 0;
  virtual bool16 IsNumeric(const PMString& text) = 0;
  virtual bool16 IsStringInList(const K2Vector<PMString>& list, const PMString& value) = 0;
  virtual bool16 IsAnyStringInList(const K2Vector<PMString>& list, const K2Vector<PMString>& values) = 0;
  // The text without the characters XML 1.0 cannot hold.
  virtual PMString StripInvalidXMLCharacters(const PMString& text) = 0;
  virtual PMString GetEmptyString() = 0;
  virtual int64 GetEmptyResult() = 0;
  virtual K2Vector<PMString> ExtractJobIDs(const K2Vector<CQZJobTO>& jobs) = 0;
  // A leading "~" or "~/" becomes the user's home folder; any other "~"
  // (job-ID folders carry "~" version suffixes) stays.
  virtual PMString MakeAbsolutePath(const PMString& path) = 0;
  virtual IDFile MakeAbsoluteFile(const IDFile& file) = 0;
  // The last maxBytes bytes of the file read as UTF-8; the whole file when
  // maxBytes is 0 or less or not smaller than the file; "" when unreadable.
  virtual PMString GetTailOfFile(const PMString& path, int64 maxBytes) = 0;
  // Writes the content as UTF-8; the old file stays whole until the new
  // content is complete. Missing folders are not created.
  virtual void CreateFile(const PMString& path, const PMString& content) = 0;
  virtual void AddLogEntry(const PMString& className, const PMString& methodName, const PMString& message) = 0;
  // The host's text of the error code at ERROR level; clears the host's
  // global error code afterwards.
  virtual void LogError(int32 errorCode, const PMString& className, const PMString& methodName) = 0;
  // Marks the job as being replaced, then exports it as ICML to the path.
  virtual bool16 ConvertToICML(CQZJobTO& job, PMString& icmlPath) = 0;

  // --- server address, regions, identity and versions ---
  virtual PMString GetQuzaraServer() = 0;
  virtual PMString GetLoginURL() = 0;
  // kFailure while a user is logged in: the server cannot change in a session.
  virtual ErrorCode SetQuzaraServer(const PMString& server) = 0;
  virtual PMString GetProductURL() = 0;
  virtual bool16 IsRegionServer() = 0;
  virtual K2Vector<PMString> GetRegions() = 0;
  virtual void CacheRegionList() = 0;
  virtual PMString GetDomain(const PMString& region) = 0;
  virtual PMString GetRegion(const PMString& domain) = 0;
  virtual PMString GetDomainName() = 0;
  virtual ErrorCode ShowQuzaraLogFolder() = 0;
  virtual PMString GetRegionByName(const PMString& regionName) = 0;
  virtual PMString GetRegionName() = 0;
  virtual PMString GetRegionNameForDomain(const PMString& domain) = 0;
  // Leaves the caller's values as they are when no limits are known.
  virtual void GetPluginVersionLimits(PMString& minVersion, PMString& recVersion) = 0;
  virtual PMString GetOSVersion() = 0;
  virtual PMString GetAppVersionString() = 0;
  virtual bool16 CompareCreatorVersion(const PMString& creatorVersion) = 0;
  virtual bool16 IsOverviewEnabled() = 0;
  virtual bool16 IsHTMLEditorEnabled() = 0;
  virtual bool16 CanAccessVornith() = 0;
  virtual bool16 IsUIPluginLoaded() = 0;

  // --- login, tenant choice and password ---
  virtual bool16 Login(const PMString& userName, const PMString& password, const PMString& tenantName) = 0;
  virtual bool16 LoginScriptCall(const PMString& userName, const PMString& password, const PMString& tenantName) = 0;
  virtual bool16 SetTenant(const PMString& tenantID) = 0;
  virtual bool16 SwitchTenant(const PMString& tenantID) = 0;
  // The message of the server's reply, on success and failure alike.
  virtual PMString ChangePassword(const PMString& userName, const PMString& oldPassword,
                                  const PMString& newPassword) = 0;
  virtual ErrorCode SetPassword(const PMString& password) = 0;
  virtual bool16 IsValidPassword(const PMString& password) = 0;
  virtual PMString GetCookieValue(const PMString& cookieName) = 0;
  virtual void LoadFilters() = 0;
  // The sort column of the jobs grid on the panel's boss, or on the
  // workspace when it is null.
  virtual PMString GetSortColumn(IPMUnknown* panelBoss) = 0;
  // The server's raw reply telling which kind of login the user needs.
  virtual PMString StartLogin(const PMString& userName, const PMString& tenantName) = 0;
  // Completes a single-sign-on login with the web sign-in's one-time value.
  virtual bool16 ContinueLogin(const PMString& shot) = 0;
  // 1 password login, 2 single sign-on, 0 unknown.
  virtual void SetLoginType(int32 type) = 0;
  virtual int32 GetCurrentMode() = 0;
  virtual bool16 CanChangeJobData() = 0;
  virtual bool16 IsSAMLLogin() = 0;
  // A one-time token with which server web pages open signed in.
  virtual PMString GetToken() = 0;
  virtual void StoreToken(const PMString& token) = 0;
  virtual PMString GetStoredToken() = 0;
  // Tenant name and tenant ID of each tenant the server offered.
  virtual K2Vector<KeyValuePair<PMString, PMString>> GetServerTenantList() = 0;
  virtual PMString GetPrefDataValue() = 0;

  // --- logout, session values and post-login work ---
  virtual bool16 Logout() = 0;
  virtual bool16 LogoutThroughUI() = 0;
  virtual bool16 HandleSessionExpired() = 0;
  virtual PMString GetSessionInfo() = 0;
  virtual void UpdateSessionInfo() = 0;
  virtual bool16 GetTenantListFromServer() = 0;
  virtual ErrorCode SetTenantList(const K2Vector<KeyValuePair<PMString, PMString>>& tenants) = 0;
  virtual K2Vector<KeyValuePair<PMString, PMString>> GetTenantList() = 0;
  virtual ErrorCode SetTenantName(const PMString& tenantName) = 0;
  virtual PMString GetTenantName() = 0;
  virtual ErrorCode SetTenantID(const PMString& tenantID) = 0;
  virtual PMString GetOldTenantID() = 0;
  virtual ErrorCode SetUsername(const PMString& userName) = 0;
  virtual PMString GetUsername() = 0;
  virtual PMString GetSessionUserName() = 0;
  virtual K2Vector<PMString> GetUserRoles() = 0;
  virtual PMString GetClientType() = 0;
  virtual void ListJobs() = 0;
  virtual void PostLoginProcess() = 0;

  // --- configuration refresh, system messages and server versions ---
  virtual void UpdateConfigurationData() = 0;
  virtual void ResetConfigurationData() = 0;
  virtual PMString GetSystemMessages() = 0;
  virtual PMString GetServerVersion() = 0;
  virtual PMString GetServerAPIVersion() = 0;

  // --- job and profile queries ---
  // Every copy of the job held by a jobs model, the workspace's first; the
  // caller deletes them.
  virtual K2Vector<CQZJobTO*> FindJobInAllModels(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> GetJobTOArray(const PMString& replyXML) = 0;
  virtual void AddJobs(K2Vector<CQZJobTO>& target, const K2Vector<CQZJobTO>& source) = 0;
  // The job ID, or ID "~" version "~" true file name for a versioned job.
  virtual K2Vector<PMString> GetJobVersionKeys(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual PMString GetJobName(const PMString& jobID) = 0;
  virtual PMString GetWorkingFileName(const PMString& jobID) = 0;
  virtual PMString GetWorkingFileExtension(const PMString& jobID) = 0;
  virtual PMString GetJobTrueFileName(const PMString& jobID) = 0;
  virtual PMString GetJobPreviewFile(const PMString& jobID) = 0;
  virtual PMString GetProfileNameForJob(const PMString& jobID) = 0;
  virtual PMString GetJobAssignee(const PMString& jobID) = 0;
  virtual PMString GetStatusName(const PMString& jobID) = 0;
  virtual PMString GetMediaTypeValues(const PMString& jobID) = 0;
  virtual PMString GetUTCModifiedDateString(const PMString& jobID) = 0;
  virtual PMString GetJobIDByName(const PMString& jobName) = 0;
  virtual PMString GetJobAttribute(const PMString& jobID) = 0;
  virtual bool16 IsTxtJob(const PMString& jobID) = 0;
  virtual bool16 IsTextJob(const PMString& jobID) = 0;
  virtual bool16 IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) = 0;
  virtual bool16 IsJobPlacedInActiveDocument(const PMString& jobID) = 0;
  virtual bool16 CanHaveNewChildren(const PMString& jobID, const PMString& profileID) = 0;
  virtual void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) = 0;
  virtual bool16 CanCheckIn(const PMString& jobID) = 0;
  virtual bool16 IsStoryCheckedOut(const UIDRef& story) = 0;
  virtual UIDList GetSelectedItems() = 0;
  // Job paths are the "/"-separated names from the root; "" and "/" are the root.
  virtual bool16 IsValidJobPath(const PMString& path) = 0;
  virtual bool16 DoesChildProfileExistInPath(const PMString& path, const PMString& profileName) = 0;
  virtual bool16 CanParentHaveNewChildren(const PMString& path, const PMString& profile) = 0;
  virtual bool16 CanParentHaveChildProfile(const PMString& path, const PMString& profileName) = 0;
  virtual bool16 IsJobNameInUse(const PMString& jobName) = 0;
  virtual bool16 DoesChildProfileExist(const PMString& jobID, const PMString& profileName) = 0;
  virtual K2Vector<CQZDNATO> GetAllProfiles() = 0;
  virtual PMString GetProfileID(const PMString& profileName) = 0;
  virtual K2Vector<CQZDNATO> GetProfileNames() = 0;
  virtual K2Vector<CQZDNATO> GetChildProfiles(const PMString& profileID) = 0;
  virtual K2Vector<CQZDNATO> GetProfilesForID(const PMString& id) = 0;
  virtual K2Vector<CQZReferenceTO> GetCMDListForProfile(const PMString& profileID) = 0;
  virtual K2Vector<CQZReferenceTO> FilterProfiles(const K2Vector<CQZReferenceTO>& profileRefs) = 0;
  virtual K2Vector<CQZReferenceTO> GetProfileList(const K2Vector<CQZReferenceTO>& profileRefs) = 0;
  virtual CQZDNATO GetDNADetails(const PMString& profileID) = 0;
  virtual void AddProfileDetails(const CQZDNATO& profile) = 0;
  // A new profile the caller deletes, or null.
  virtual CQZDNATO* FindProfileDetails(const PMString& profileID) = 0;
  virtual bool16 CanProfileHaveContent(const PMString& profileID) = 0;
  virtual bool16 IsProfileFlagSet(const PMString& profileID) = 0;
  // kind 0 the visible fields, 1 the hidden ones, any other value all.
  virtual K2Vector<CQZCustomMetaDataFieldTO> GetCustomMetaDataFields(int32 kind) = 0;
  virtual K2Vector<CQZCustomMetaDataFieldTO> GetCMDFieldsForProfile(const PMString& profileID, int32 kind) = 0;
  virtual void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) = 0;
  virtual bool16 IsCustomMetaDataColumn(const PMString& columnKey) = 0;
  virtual bool16 IsConfigurationItemName(const PMString& name) = 0;
  virtual PMString GetNamedItemValue(const PMString& fieldName, const PMString& jobID) = 0;
  virtual K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList(const PMString& workflowID) = 0;
  virtual CQZTenantInfoTO GetTenantInfo() = 0;
  virtual PMString FetchFilters() = 0;
  virtual CQZStatusTORef GetStatusRef(const PMString& profileID, const PMString& statusID) = 0;
  virtual PMString GetStatusTORefID(const PMString& jobID) = 0;
  virtual bool16 DoesNameChildJobExist(const PMString& jobID, const PMString& name) = 0;
  // The jobs model's own record (not a copy the caller deletes); null when none.
  virtual CQZJobTO* GetJobByPath(const PMString& path) = 0;
  virtual CQZJobTO* GetJobByParentAndName(const PMString& name, const PMString& parentJobID) = 0;
  virtual K2Vector<CQZJobTO> GetLatestJobTOs() = 0;
  virtual PMString GetParentJobID(const PMString& jobID) = 0;
  // A new copy the caller deletes, or null.
  virtual CQZJobTO* GetParentJob(const PMString& jobID) = 0;
  virtual K2Vector<PMString> GetChildJobIDs(const PMString& jobID) = 0;
  virtual bool16 IsJobDeleted(const PMString& jobID) = 0;
  virtual CQZAssignmentDataTO GetAssignmentData(const PMString& jobID) = 0;
  virtual bool16 IsStatusTransitionValid(const PMString& transitionName, const PMString& jobID) = 0;
  virtual bool16 IsAssignedTo(const PMString& userName, const PMString& jobID) = 0;
  virtual bool16 DoesJobAcceptFiles(const PMString& jobID) = 0;
  virtual bool16 IsMediaTypeListValid(const PMString& mediaTypeNames) = 0;
  virtual PMString GetCheckoutContext(const PMString& jobID) = 0;
  virtual bool16 IsJobBusy(const PMString& jobID) = 0;
  virtual PMString GetCheckedOutUser(const PMString& jobID) = 0;
  // The check-out state code of the job for the item; 2 (not checked out)
  // without a jobs model.
  virtual int32 GetJobCheckedoutState(const PMString& jobID, int16 flag, IDataBase* db, UID item) = 0;
  virtual bool16 IsJobCheckedOut(const PMString& jobID) = 0;
  virtual PMString GetLocalFile(const PMString& jobID) = 0;
  virtual K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) = 0;
  virtual PMString GetFileID(const PMString& jobID, const PMString& linkToID) = 0;
  // Copies of the listed jobs as the workspace's jobs model holds them.
  virtual K2Vector<CQZJobTO> BuildJobTOArray(const K2Vector<PMString>& jobIDs) = 0;
  // The job records of a reply's "resultList".
  virtual K2Vector<CQZJobTO> BuildJobTOArray(const PMString& replyText) = 0;
  virtual bool16 IsICMLJob(const PMString& jobID) = 0;
  virtual PMString GetJobFileIdentifier(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> GetJobsForCheckIn(const K2Vector<PMString>& jobIDs, int16 flag) = 0;
  virtual bool16 UpdateCustomMetaData(const PMString& jobID, const PMString& fieldName, const PMString& value) = 0;
  virtual bool16 DownloadJob(const PMString& jobID, const PMString& location, int16 force) = 0;
  virtual int16 CheckOutJobForScriptCall(const PMString& jobID, int16 flag) = 0;
  // 1 when the job cannot be checked in (also without a jobs model).
  virtual int16 CheckInJobForScriptCall(const PMString& jobID, const PMString& newJobName,
                                        const PMString& statusName, const PMString& assigneeName,
                                        int16 assigneeIsGroup, int16 notifyAssignee, const IDFile& file,
                                        const PMString& mediaTypeNames, const PMString& note) = 0;
  virtual bool16 AssignJob(const PMString& jobID, const PMString& assignee) = 0;
  virtual bool16 SetProfile(const PMString& jobID, const PMString& profileID) = 0;
  virtual void FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag) = 0;
  virtual void CheckInForeground(const K2Vector<PMString>& jobIDs) = 0;
  virtual void CancelCheckout(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs) = 0;
  // The server's reply text.
  virtual PMString CreateJobWithDetails(const CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                        int16 notifyAssignee, const PMString& workingFile,
                                        const PMString& parentPath) = 0;
  virtual void DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void SetJobOpened(const PMString& jobID, int16 opened) = 0;
  virtual void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) = 0;

  // --- check-in, check-out and download queues ---
  virtual bool16 IsCheckinInProcess(const PMString& jobID) = 0;
  virtual void AddJobToCheckinProcess(const PMString& jobID) = 0;
  virtual void RemoveFromCheckinProcess(const PMString& jobID) = 0;
  virtual void AbortCheckInProcess(const PMString& jobID) = 0;
  virtual bool16 CanContinueCheckIn(const PMString& jobID) = 0;
  virtual void ClearCheckinJobs() = 0;
  virtual bool16 IsCheckoutInProcess(const PMString& jobID) = 0;
  virtual void AddJobToCheckoutProcess(const PMString& jobID) = 0;
  virtual void RemoveFromCheckoutProcess(const PMString& jobID) = 0;
  virtual void AbortCheckoutProcess(const PMString& jobID) = 0;
  virtual void ClearCheckoutJobs() = 0;
  // Queues the job for check-in unless it already is.
  virtual bool16 CanProcessCheckIn(const PMString& jobID) = 0;
  virtual bool16 CanAbortUpload(const PMString& jobID) = 0;

  // --- job creation, revisions and other job actions ---
  virtual bool16 CreateJob(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                           const PMString& parentJobID, const PMString& parentJobPath) = 0;
  // The jobs model's answer; 1 when no model can be had.
  virtual int16 CreateNewRevision(const PMString& jobPath, const IDFile& file) = 0;
  virtual ErrorCode ExportToICML(const PMString& jobID) = 0;
  virtual void UpdateDesign(const PMString& jobID) = 0;
  virtual void SetUpdateDesignFlag(const PMString& jobID, int16 flag) = 0;
  virtual bool16 IsUpdateDesignFlagSet(const PMString& jobID) = 0;
  virtual UIDRef GetOpenDocRef(const PMString& jobID) = 0;
  virtual void UnloadPlaceGunJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UnloadPlaceGun(const PMString& jobID) = 0;
  virtual void NotifyUploadJob(const K2Vector<PMString>& jobIDs, IPMUnknown* target) = 0;
  virtual void AbortInCopyCheckout(const PMString& jobID) = 0;
  virtual void ClearTransferData() = 0;
  virtual void ClearWorkspaceTransferData() = 0;

  // --- server replies and error reporting ---
  // The user text for an error code: the job-deleted key for 5007, else "".
  virtual PMString GetErrorMessage(int32 errCode) = 0;
  virtual void ShowServerErrorMessage() = 0;
  virtual void HandleServerError(const PMString& reply) = 0;
  virtual void HandleErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) = 0;
  virtual void HandleUploadErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) = 0;
  virtual void ShowErrorAlert(const std::string& reply) = 0;
  virtual void ShowErrorMessage(const std::string& text) = 0;
  virtual void ShowOutputPlacementWarning(int16 show) = 0;
  // New records the caller deletes (at most one).
  virtual K2Vector<CQZJobTO*> GetLatestJobTOFromServer(const PMString& jobID) = 0;
  virtual CQZJobTO ValidateCanCheckin(const PMString& jobID) = 0;
  virtual K2Vector<CQZJobTO> GetNewJobAssignments(int64 afterTimeMs) = 0;
  virtual K2Vector<CQZJobTO> GetCheckedOutJobs() = 0;
  // An error reply envelope naming the jobs from the failed one on (none of
  // them was checked in).
  virtual PMString BuildCheckinAbortedMessage(int32 failedIndex, const K2Vector<PMString>& jobIDs,
                                              const std::exception& error) = 0;
  virtual bool16 HandleFileUploadFailure(const PMString& reply, const PMString& jobID) = 0;
  virtual void ShowZeroFileSizeMessage(const PMString& jobID) = 0;

  // --- remarks and job log ---
  virtual PMString SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks) = 0;
  virtual CQZRemarkListTO GetRemarks(const PMString& jobID, const PMString& revisionID) = 0;
  virtual CQZRemarkListTO BuildRemarkList(const PMString& xml) = 0;
  virtual PMString GetRemarksXML(const PMString& jobID) = 0;
  // Whether the server took the entry; throws QuzaraException (code and
  // words as its facts) when that is not known: the answer was lost, and
  // the server's log cannot be read back.
  virtual bool16 ProcessJobLog(const PMString& jobID, const PMString& action, const K2Vector<PMString>& params) = 0;

  // --- preferences, rights, timers and user activity ---
  virtual bool16 CanOverrideJob() = 0;
  virtual bool16 CanShowOtherUsersJobs() = 0;
  // True without the session info: the assignee is not notified by default.
  virtual bool16 GetDontNotifyUser() = 0;
  // True without the model preference data.
  virtual bool16 GetSavedLoginFlag() = 0;
  virtual ErrorCode SetPersistentFlag(int16 value) = 0;
  virtual bool16 CanShowJobToolTips() = 0;
  virtual bool16 CanLaunchDocumentPanel() = 0;
  virtual int32 GetDownloadPlacedAssetPreference() = 0;
  virtual int32 GetHandleLayoutClosingPreference() = 0;
  virtual void SetHandleLayoutClosingPreference(int32 value) = 0;
  virtual bool16 IsToolboxExportEnabled() = 0;
  virtual bool16 IsToolboxTaggingEnabled() = 0;
  // -1 without the UI plug-in.
  virtual int32 GetQuzaraPanelID() = 0;
  virtual bool16 IsHighQualityDisplay() = 0;
  // The workspace's flag of the document (the session workspace when null).
  virtual bool16 GetLayoutFlag(IPMUnknown* document) = 0;
  virtual ErrorCode SetWorkspacePreferenceFlag(IPMUnknown* document, int16 value) = 0;
  virtual PMString CreateSecureURL(const PMString& url) = 0;
  virtual PMString GetManageFiltersURL() = 0;
  virtual int32 GetRefreshTimerPreference() = 0;
  virtual void StartAutoRefreshTimer(int16 start) = 0;
  virtual void ResetAutoRefreshTimer() = 0;
  virtual bool16 CanAutoRefresh(int64 lastRefreshTime) = 0;
  virtual void InitiateAutoRefresh() = 0;
  virtual bool16 IsNewAssignmentNotificationEnabled() = 0;
  virtual void SetLastActivityTime(int64 milliseconds) = 0;
  virtual int64 GetLastActivityTime() = 0;
  virtual bool16 IsUserInactive() = 0;
  virtual PMString GetExcludeFileExtensions() = 0;
  virtual PMString GetFileLocations() = 0;
  virtual int32 GetTextFramePasteBehaviour() = 0;
  virtual int32 GetAppPreferenceValue() = 0;
  virtual void SetActiveDisplaySetID(int32 id) = 0;
  virtual ErrorCode ProcessStoryListCommand(const PMString& jobID, int16 schedule, IDataBase* db, UID document) = 0;
  // Status rights of the logged-in user: true for an empty status ID and
  // while no rights are loaded.
  virtual bool16 CanEditMetadata(const PMString& statusID) = 0;
  virtual bool16 CanChangeStatus(const PMString& statusID) = 0;
  virtual bool16 CanChangeAssignment(const PMString& statusID) = 0;
  virtual bool16 CanChangeProfile(const PMString& statusID) = 0;
  virtual bool16 CanCheckOutInStatus(const PMString& statusID) = 0;
  virtual bool16 CanViewPreview(const PMString& statusID) = 0;
  virtual bool16 CanRestoreVersion(const PMString& statusID) = 0;
  virtual bool16 CanMarkForDeletion(const PMString& statusID) = 0;
  virtual bool16 CanDuplicate(const PMString& statusID) = 0;
  virtual bool16 CanMove(const PMString& statusID) = 0;
  virtual bool16 IsCheckOutAllowedForStatus(const PMString& statusID) = 0;
  virtual bool16 IsReadOnlyAccessAllowedForStatus(const PMString& statusID) = 0;
  virtual bool16 IsStatusAccessible(const PMString& statusID) = 0;
  virtual bool16 IsAnyJobCheckOutAllowed(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool16 IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool16 CanEdit(const PMString& jobID) = 0;
  virtual bool16 CanEditJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual bool16 CanCheckOut(const PMString& jobID) = 0;
  // True unless a modal dialog is open or the job forbids it.
  virtual bool16 CanClose(const PMString& jobID) = 0;
  virtual bool16 CanCompress(const PMString& fileName) = 0;
  virtual PMString GetMimeType(const PMString& fileName) = 0;

  // --- workspace job lists, counters and flags ---
  virtual void IncrementRunningThreadCount() = 0;
  virtual void DecrementRunningThreadCount() = 0;
  virtual void ClearRunningThreadCount() = 0;
  virtual int32 GetRunningThreadCount() = 0;
  virtual void SetJobInTransfer(const PMString& statusText) = 0;
  virtual bool16 IsJobDownloading(const PMString& jobID) = 0;
  virtual void AddArticleJobToCheckIn(const PMString& jobID) = 0;
  virtual K2Vector<PMString> GetArticleCheckInQueue() = 0;
  virtual void ClearArticleCheckInQueue() = 0;
  virtual void AddToArticleCheckInData(const PMString& jobID) = 0;
  virtual void AddToOpenReadOnlyJobs(const PMString& jobID) = 0;
  virtual void AddToOpenReadOnlyVersionJobs(const PMString& jobID) = 0;
  virtual bool16 IsOpenReadOnly(const PMString& jobID) = 0;
  virtual bool16 IsOpenReadOnlyPrevVersion(const PMString& jobID) = 0;
  virtual void RemoveFromOpenReadOnlyJobs(const PMString& jobID) = 0;
  virtual void RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) = 0;
  virtual void ClearOpenReadOnlyJobs() = 0;
  virtual void ClearFilterData() = 0;
  virtual bool16 IsFilterAvailable(const PMString& filterName) = 0;
  virtual void SetNewAssignmentsDialogOpen(int16 open) = 0;
  virtual bool16 IsNewAssignmentsDialogOpen() = 0;
  virtual bool16 IsModalDialogOpen() = 0;
  virtual void SetApplicationState(int16 state) = 0;
  virtual bool16 IsApplicationActive() = 0;

  // --- broadcasts, model commands and panel refresh ---
  virtual void Broadcast(int32 messageID, const PMString& text) = 0;
  // Updates the jobs in every jobs model, then broadcasts with an empty text.
  virtual void Broadcast(int32 messageID, const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void BroadcastWithData(const PMString& data, int32 messageID) = 0;
  virtual void BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void RefreshPanels() = 0;
  virtual ErrorCode RelinkLinkCommand(const K2Vector<CQZJobTO>& jobs, bool16 reload) = 0;
  virtual void ReloadPanelPreferences() = 0;
  virtual void RemoveJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual ErrorCode SetBaseURLCommand(const PMString& serverURL, const PMString& regionName) = 0;
  virtual ErrorCode ShowBackgroundMessage(const PMString& message, const PMString& title, int32 dialogID) = 0;
  virtual ErrorCode SetUserDataCommand(const PMString& userName, bool16 savedLoginFlag) = 0;
  virtual void UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual void UpdateAdornments(const K2Vector<PMString>& jobIDs) = 0;
  virtual void UpdateItemAdornments(const UIDList& items) = 0;
  virtual void UpdateLinks(const K2Vector<CQZJobTO>& jobs, bool16 reload) = 0;
  virtual void UpdatePlacedICMLState() = 0;
  virtual void OpenJobs(const K2Vector<CQZJobTO>& jobs, int32 protocol) = 0;
  virtual void SendLoginNotification() = 0;
  virtual void SendLogoutNotification() = 0;
  // Takes effect before it returns, unlike the deferred notifications.
  virtual void SetToolboxMenuEnabled(int16 enable) = 0;

  // --- forwarding to the UI plug-in ---
  virtual void AddRemarksAdornment(const UIDRef& item) = 0;
  virtual void AddRouteArticlesDynamicMenu(const UIDRef& item) = 0;
  virtual void AddToolboxMenu() = 0;
  virtual void RemoveToolboxMenu() = 0;
  virtual void ApplyPanelPreferences() = 0;
  virtual void ClearUndoStack(const UIDRef& item) = 0;
  virtual void HandleDocumentFilterPanel() = 0;
  virtual bool16 IsDocumentVisible(const UIDRef& document) = 0;
  virtual bool16 IsPanelWithWidgetIDVisible(int32 widgetID) = 0;
  virtual void NotifyCloseDialog(const PMString& dialogName) = 0;
  virtual void NotifyRefreshRemarksPanel() = 0;
  virtual void ProcessLogin() = 0;
  virtual bool16 PromptAndLogInUser() = 0;
  virtual void SetDocItemsAdornment(const UIDRef& document) = 0;
  virtual void SetItemAdornment(const UIDRef& item) = 0;
  virtual void ShowOrHidePanel(int32 widgetID, int16 show) = 0;
  // True (carry on) when the UI cannot tell otherwise.
  virtual bool16 VerifyCheckoutState(CQZJobTO* job, const UIDRef& document) = 0;
  virtual void StartWatching(const UIDRef& item) = 0;
  virtual void StopWatching(const UIDRef& item) = 0;

  // --- panel and selection data ---
  // The panel's view, owned by the host; null when there is none.
  virtual IControlView* GetPanelByWidgetID(int32 widgetID) = 0;
  // Fill `out` only when they find progress data; otherwise it is left alone.
  virtual void GetProcessPanelData(InterfacePtr<IQZTransferData>& out) = 0;
  virtual void GetCurrentPanelData(InterfacePtr<IQZTransferData>& out) = 0;
  virtual void GetSelectionPanelData(InterfacePtr<IQZTransferData>& out) = 0;
  virtual void YieldDuringUpload() = 0;

  // --- documents, layouts, tenants and weblinks ---
  virtual void CheckFrontDocumentTenant() = 0;
  virtual bool16 DoesDocumentMatchTenant(const UIDRef& document) = 0;
  virtual void HandleDocTenantMismatch(IDocument* document) = 0;
  // The application's list of open documents; null without an application.
  virtual IDocumentList* GetDocumentList() = 0;
  virtual UIDRef GetDocumentByPath(const PMString& path) = 0;
  virtual bool16 IsInCopy() = 0;
  virtual bool16 ShowAlert(const PMString& title, const PMString& message, int32 dialogID) = 0;
  virtual bool16 ShowDialog(int32 dialogID) = 0;
  // The host's error code (0 when the document opened); 1 without the UI plug-in.
  virtual int16 OpenFile(UIDRef* document, const PMString& path) = 0;
  virtual void OpenURL(const PMString& url) = 0;
  virtual void SaveOnClose(const PMString& jobID) = 0;
  virtual void InvalidateOpenDocs() = 0;
  virtual PMString GetDocxFileName(const PMString& name) = 0;
  virtual bool16 IsWebLink(const PMString& text) = 0;
  virtual URI GetFileURI(const PMString& path) = 0;
  virtual PMString GetLocalPathFromURI(const URI& uri) = 0;
  virtual bool16 DownloadPlacedJobs(const PMString& jobID) = 0;
  virtual bool16 ConvertToLocalLinks(const PMString& jobID) = 0;
  virtual bool16 ConvertToWebLinks(const PMString& jobID) = 0;
  virtual bool16 IsLayoutJob(const PMString& jobID) = 0;
  virtual bool16 IsLayoutOpen(const PMString& jobID) = 0;
  virtual bool16 OpenLayout(const PMString& jobID, int16 reportErrors) = 0;
  virtual void BringLayoutToFront(const PMString& jobID) = 0;
  virtual void CloseDocument(const PMString& jobID) = 0;
  virtual void CloseDocuments(const K2Vector<PMString>& jobIDs) = 0;
  virtual void SaveLayoutJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual K2Vector<CQZReferenceTO> GetValidLayouts(const PMString& jobID) = 0;
  virtual bool16 IsJobWithValidLayouts(const PMString& jobID) = 0;
  // A story that no layout the user may open places.
  virtual bool16 IsStoryJobWithoutValidLayouts(const PMString& jobID) = 0;
  // Whether the server changed the job of the writable front document since
  // the client last read it.
  virtual bool16 IsFrontDocumentJobModified() = 0;
  // A referenced controller the caller releases, or null.
  virtual IQZJobsController* GetJobsControllerOfCancelledUpdatedLayout() = 0;
  virtual void RefreshOpenDocs() = 0;
  virtual void HandleUndoRedo() = 0;
  virtual int32 GetDocumentPageIndex(IDataBase* db, UID page) = 0;
  virtual UIDRef GetDocumentPageRef(int32 index) = 0;
  virtual int32 GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) = 0;
  // The point in the page's inner coordinates; unchanged when that fails.
  virtual PMPoint GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex) = 0;
  virtual PMPoint GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) = 0;

  // --- placing jobs and placed links ---
  virtual bool16 PlaceJob(const PMString& jobID, IDataBase* db, UID item) = 0;
  // For script callers: 0 on success, with the page items the placement
  // script returned added to `scriptResult` (new references the caller
  // releases); otherwise 1 with a code recorded for
  // the caller (9996 deleted job, 9995 no such layer, 9994 the job takes no
  // files), 1 without a code for a point or properties that are no single
  // literal, or the host script runner's error. `properties` is script code
  // ("(key=>value, ...)") that only a script caller may hand over.
  virtual ErrorCode PlaceJobWithScript(K2Vector<IScript*>& scriptResult, IDataBase* db, UID page,
                                       const PMString& jobID, const PMString& placePoint,
                                       const PMString& layerName, int16 showOptions, int16 autoflow,
                                       const PMString& properties) = 0;
  virtual bool16 HasPlacedJobs(const PMString& jobID) = 0;
  // Whether the server holds a working file of the job.
  virtual bool16 HasAssets(const PMString& jobID) = 0;
  virtual PMString GetPlacedLinkID(const UIDRef& document, const PMString& linkToID) = 0;
  virtual bool16 CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) = 0;
  // In the front document when the reference's database is null.
  virtual void MoveLinkToJob(const PMString& jobID, const PMString& linkName, IDataBase* db, UID document) = 0;
  virtual void RemoveJobLink(IDataBase* db, UID item) = 0;
  virtual void UpdateJobLinks(const PMString& jobID, const K2Vector<CQZLinkTO>& links) = 0;
  virtual void UpdatePlacedJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) = 0;
  virtual void WarnInAccessiblePlacedJobs(IDataBase* db, UID document) = 0;
  virtual void InterrogateLinks(IDataBase* db, UID document) = 0;
  virtual void InterrogateOpenDocsLinks() = 0;

  // --- InCopy stories, linked and pending jobs of open documents ---
  // 0 when the check-out may go on; 2 when the call dealt with it.
  virtual int16 HandleInCopyCheckout(const K2Vector<PMString>& jobIDs, int16 promptOnly) = 0;
  virtual int16 VerifyInCopyCheckout(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) = 0;
  virtual PMString GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss) = 0;
  virtual void UpdatePlacedICMLJobs() = 0;
  virtual void CheckICMLCheckoutConflict(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                                         const K2Vector<CQZJobTO>& otherJobs) = 0;
  virtual void ResetCheckOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) = 0;
  virtual bool16 CanCheckForUpdates(const PMString& jobID, const UIDRef& document) = 0;
  virtual void UpdateLinkedJobs(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) = 0;
  virtual void UpdateDeletedLinksJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) = 0;
  virtual void ClearQuzaraLinks(const K2Vector<PMString>& jobIDs) = 0;
  virtual void RefreshLocalFiles(const K2Vector<PMString>& jobIDs) = 0;
  virtual void CheckOpenDocumentJobs() = 0;
  virtual bool16 VerifyDocumentJob(const PMString& jobID) = 0;
  virtual void ProcessPendingCheckIns() = 0;
  virtual void VerifyVersionJob(const CQZVersionInfoTO& version) = 0;
  // `reason` becomes 1 when the file is a read-only copy (written only then).
  virtual bool16 IsValidWorkFile(const PMString& path, int16* reason) = 0;
};
