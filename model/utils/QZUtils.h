/*
 * Gives callers one object for session data, server replies, transfer progress and a few
 * process-wide marks. The session-backed operations query an interface on the workspace data,
 * forward the call and fall back to a fixed value when that interface is absent, so a missing
 * workspace shows up as an empty text, a zero, -1 or a default right rather than an error. Server
 * replies are kept in records chosen by interface ID, which one call fills and later calls read or
 * clear. Transfer operations find the running idle task first and take the panel or the yield from
 * it.
 */
#pragma once
// The model's central service (IQZUtils) on the utilities boss. One object
// serves the whole session; it is created when the utilities boss first
// hands out IQZUtils and lives until the boss goes at shutdown.
//
// Every operation of IQZUtils is declared here as well and defined in one of:
//   QZUtils.cpp         the object itself and the operations built on the
//                       session's data, the transport and the replies (or a
//                       QZUtils<Topic>.cpp of its own for a larger topic)
//   QZUtilsHelpers.cpp  texts, numbers, times, paths, lists and the log
#include "CPMUnknown.h"
#include "IQZUtils.h"
#include "PMString.h"
#include "QZRandomGenerator.h"
#include "QZSessionService.h"

// Every public operation except the constructor and JoinWithSlash is marked override, so its
// signature has to change together with the one in IQZUtils or the class no longer compiles.
// Little state lives here: the replacing-job mark, two flags, the upload count, the random device
// and the session service. Everything else that the session-data operations return is fetched
// afresh on each call, so two calls in a row may see different workspace data.
class QZUtils : public CPMUnknown<IQZUtils> {
 public:
  // Opens the random device; when that fails the exception passes on and the
  // service is not created.
  explicit QZUtils(IPMUnknown* boss);

  // --- logging and texts ---
  int16 Log(const PMString& level, const PMString& className, const PMString& method,
            const PMString& text) override;
  PMString ReplaceAll(const PMString& text, const PMString& find, const PMString& replacement) override;
  PMString ReplaceFirst(const PMString& text, const PMString& find, const PMString& replacement) override;
  K2Vector<PMString> BuildStringList(const PMString& text, const PMString& separator) override;
  PMString BuildStringFromList(const K2Vector<PMString>& items, const PMString& separator) override;
  std::string GetStdString(const PMString& text) override;
  PMString GetAsString(int32 value) override;
  // GetUniqueStamp appends this result as the last part of its stamp, so a change to the number
  // format changes the stamps too.
  PMString ConvertInt64ToString(int64 value) override;
  int64 ConvertStringToInt64(const PMString& text) override;
  uint64 ConvertStringToUInt64(const PMString& text) override;
  PMString GetBoolAsString(bool16 value) override;
  PMString GetRealAsString(const PMReal& value) override;
  // Takes 16 bytes from fRandomGenerator and overwrites the version and variant bits before
  // writing 36 lowercase characters. Byte 6 keeps its low four bits, so 0xA7 becomes 0x47; byte 8
  // keeps its low six, so 0xFF becomes 0xBF. Hyphens go in before bytes 4, 6, 8 and 10, which
  // gives the 8-4-4-4-12 grouping. A failed read of the device leaves as std::system_error, so
  // callers get either a complete identifier or an exception.
  PMString GenerateUUID() override;

  // --- time ---
  int64 GetCurrentTimeInMilliseconds() override;
  int64 GetCurrentTimeInSeconds() override;
  // Subtracts the time difference held in the preference data: with a difference of 5000, a local
  // 12000 becomes 7000. The sign matters, because that difference must therefore be local time
  // minus server time. Without preference data the argument comes back unchanged.
  int64 GetServerTime(int64 milliseconds) override;
  IDTime ConvertUnixTimeToIDTime(uint64 milliseconds) override;
  PMString BuildDateTimeString(int64 milliseconds) override;
  PMString BuildDateTimeStringWithSeconds(int64 milliseconds) override;

  // --- session, user and configuration ---
  PMString GetBaseURL() override;
  // Joins user ID, tenant ID and the current milliseconds with underscores, the two IDs padded
  // with zeros to ten digits: user 42 and tenant 7 start the stamp with "0000000042_0000000007_".
  // Both IDs are read as numbers first. The 32-character buffer holds the longest case, two signed
  // 32-bit values of eleven characters each, the underscore and the terminator. For one user and
  // tenant, only the millisecond part tells two stamps apart.
  PMString GetUniqueStamp() override;
  // Empty when there is no preference data. GetUniqueStamp converts this text to a number, so it
  // relies on the ID being numeric.
  PMString GetUserID() override;
  // Read from the preference data rather than from the session information, so it is usable
  // between the choice of a tenant and the next refresh. Empty without preference data.
  PMString GetTenantID() override;
  // Returns plain text, the session user name from the preference data, and not an object as the
  // name might suggest. Empty without preference data.
  PMString GetSessionInfoTO() override;
  // Fails only when there is no preference data to store into; the ID itself is not checked.
  // IsLoggedIn looks at the session ID in the same data, so what is stored here decides its
  // answer.
  ErrorCode SetSessionID(const PMString& sessionID) override;
  // A purely local test: true when the preference data holds a non-empty session ID. The server is
  // not asked, so a session that has expired there still counts as logged in until the stored ID
  // is emptied.
  bool16 IsLoggedIn() override;
  // Each call writes two info lines, one on entry and one with the answer, so calling it in a
  // tight loop fills the log. Without the preference interface the answer is false.
  bool16 IsVerboseLoggingEnabled() override;
  // An empty profile ID gives a default-constructed object without touching the configuration, and
  // so does missing configuration data. The result is returned by value, so changing it does not
  // change the configuration.
  CQZDNATO GetDNAInfo(const PMString& profileID) override;
  // Unlike GetDNAInfo, this passes an empty ID on to the configuration data instead of answering
  // it here. Without configuration data the caller gets a default-constructed field.
  CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) override;
  // Looks for a model on the panel with this widget ID first and takes the workspace's list when
  // the panel is missing or has none. Both paths end in forget(), so the caller receives a
  // reference and has to release it, most simply by putting the pointer in an InterfacePtr. The
  // result is null when the workspace has no model either.
  IQZJobsModel* GetJobsModel(int32 widgetID) override;
  // Passes on the pointer the preference data returns without adding a reference here, so its
  // ownership differs from that of GetJobsModel and the two results should not be handled alike.
  // Null without preference data.
  IQZJobsModel* GetScriptJobsModel() override;
  // The property in question is the job's file identifier. Only the workspace's job list is
  // searched, so a job known just to a panel's own model gives an empty text, as does a missing
  // list. BuildLinkInfoString relies on this lookup.
  PMString GetJobProperty(const PMString& jobID) override;
  // Adds the job's file identifier to the arguments and hands all of them to
  // QZLinkClientData::Build, which takes them in another order: link, job ID, file name, parent,
  // link-to ID, promise flag, identifier. Several neighbours share a type, the texts as well as
  // the two UIDs, so a swapped pair compiles without complaint. For a job that is not in the
  // workspace's list the identifier part is empty.
  PMString BuildLinkInfoString(const PMString& jobID, const PMString& linkToID, const PMString& fileName,
                               bool16 isPromise, UID link, UID parent) override;
  // The asset ID of a link's client data: the job ID, "/" and the file name.
  static PMString JoinWithSlash(const PMString& jobID, const PMString& fileName);
  // Searches the links of the layout job one by one for a server link-to ID equal to the context
  // and stops at the first match. The layout has to be in the workspace's job list; an unknown
  // layout, a missing list and a layout without links all give false, so false does not prove that
  // the layout was examined.
  bool16 HasContext(const PMString& layoutJobID, const PMString& context) override;
  // The default is to grant: an empty status ID or missing preference data gives true, and only a
  // known status can be refused. Keep this in mind when calling before the preference data exists.
  bool16 CanAccessReadOnly(const PMString& statusID) override;
  // Finds the job's status in the workspace's list and leaves the decision to CanAccessReadOnly. A
  // job that is not found is treated as having an empty status, which that method grants, so true
  // does not show that the job exists.
  bool16 CanJobAccessReadOnly(const PMString& jobID) override;
  // Returns 1 or 0 as a number. The question goes to the workspace's grid column data, not to a
  // panel's, and the answer is 0 when that data is absent.
  int16 IsCustomMetaDataValueListed(const PMString& fieldID, const PMString& profileID) override;
  // Null asks for the workspace's grid. A non-null object is queried itself, and when it carries
  // no column data the result is 0; there is no second try at the workspace. Zero can therefore
  // mean that no grid data was found. GetSortColumn chooses its source in the same way, so pass
  // both the same object to get a matching column and direction.
  int32 GetSortOrder(IPMUnknown* jobsModel) override;

  // --- files ---
  bool16 IsWordFile(const PMString& fileName) override;
  bool16 IsDocxFile(const PMString& fileName) override;
  // Flushes the log before building the path, so a file opened right after the call holds the
  // lines logged until then. Moving the flush behind the caller's read would lose the latest ones.
  PMString GetQuzaraLogFilePath() override;
  // Tries to replace the file by a gzip copy and returns the path to use. The flag is set to 0
  // first and becomes 1 only when the configuration allows compression for this file name, the zip
  // service exists, GZipFile returns 0 and the new path is not empty. Any other outcome returns
  // the original path, so a failed compression is not an error. Callers must read the flag
  // together with the path, since it alone says which of the two files they were given.
  PMString GetFilePathIfAccepted(const PMString& path, int16& compressed) override;
  // The result of DownloadURLToFile is returned unchanged, with no retry and no log line added
  // here.
  int32 DownloadFile(const PMString& address, const PMString& localPath) override;

  // --- server replies and errors ---
  std::string ProcessServerResponse(std::string reply, bool16 check) override;
  // Builds the uniform error reply through the login response record, and gives an empty text when
  // that record is missing. ProcessServerResponse uses it with code -1 for replies that are
  // neither XML nor JSON: "Bad gateway" starts with neither "<" nor "{", so these words become the
  // message, and the built reply becomes the text of the QuzaraException it throws. Whoever
  // catches that exception therefore finds a whole reply in what(), not a bare sentence.
  PMString GetErrorResponse(const PMString& message, int32 code) override;
  // A reply whose very first character is "{" is loaded into the login response record and the
  // message read back from there; everything else goes to the XML reader. Asking for a message
  // thus overwrites what that record held, so read anything still needed from it beforehand.
  // Leading white space is not removed here, unlike in LogServerResponse, and sends a JSON reply
  // down the XML path. The message found, even an empty one, is logged.
  PMString GetErrorMessage(const PMString& reply) override;
  // Logs only whether an XML reply reports success, not its content. White space is stripped from
  // a copy, so the caller's text is untouched, and a JSON reply is left without any line.
  void LogServerResponse(const PMString& reply) override;
  // Writes to the record under IID_IQZSERVERERRORRESPONSEDATA, so GetServerErrorCode has to be
  // called with that same ID to read the code back. Without the record the code is dropped
  // silently.
  void SetErrorCode(int32 code) override;
  // The ID chooses the record that takes the reply, and the readers below must be given the same
  // one. The text always goes in as XML; the step that recognises a JSON reply by its first
  // character is in GetErrorMessage. Nothing reports a missing record.
  void CreateServerResponseData(const PMString& reply, PMIID iid) override;
  // Clears just the record of the given ID; results stored under other IDs stay. The call is
  // logged even when there is no such record.
  void ClearServerResponseData(PMIID iid) override;
  // False covers both a reply that reported failure and a missing record, so use
  // GetServerErrorCode or the message to learn more.
  bool16 GetServerSuccess(PMIID iid) override;
  // Gives -1 when there is no record. That is also the code ProcessServerResponse puts into the
  // error replies it builds, so -1 alone does not tell the two cases apart.
  int32 GetServerErrorCode(PMIID iid) override;
  // An empty text means either an empty message or no record under this ID.
  PMString GetServerResponseMessage(PMIID iid) override;
  // Changes the message of an existing record and nothing else; when there is none, the text is
  // discarded without a sign to the caller.
  void SetServerResponseMessage(PMIID iid, const PMString& message) override;
  // Queues the report as a model command instead of showing it on the calling thread, which may be
  // a transfer's. A QuzaraException also sends its facts along, recognised by a dynamic cast,
  // while other exceptions go with empty facts. The text is taken verbatim as UTF-8. The result is
  // false for every exception, so a caller that uses it as its retry condition stops after one
  // attempt.
  bool16 HandleException(const std::exception& e) override;

  // --- downloads and progress ---
  void SetPanelState(int32 state) override;
  // The stored value serves as a widget ID: GetCurrentPanelData looks up its panel with it. It is
  // -1 when the workspace holds no such data.
  int32 GetPanelState() override;
  bool16 CanAbortDownload(const PMString& jobID) override;
  void RemoveFromDownloadProcess(const PMString& jobID) override;
  // Meant to be called on each poll of a transfer. Without a running download task it returns
  // before counting. Otherwise one counter shared by all downloads decides: with twenty polls per
  // turn, nineteen calls read 0 to 18 and return, the twentieth reads 19, resets the counter and
  // yields to the event loop. Two downloads polling in turn share those twenty. Other code runs
  // during the yield, so do not rely on unlocked state staying the same across this call.
  void YieldDuringDownload() override;
  void SetPanelNotification(const PMString& text) override;
  void ClearPanelNotification() override;

  // --- the service's own flags and the replacing-job mark ---
  void SetReplacingJobID(const PMString& jobID) override;
  // Empties the single mark whichever job it names. As login and logout leave the mark alone,
  // whoever set it has to see that this is called.
  void ClearReplacingJobID() override;
  // Compares with the one stored ID, since a later SetReplacingJobID replaces an earlier mark
  // instead of adding to it. Pass a non-empty job ID: the cleared mark is itself an empty text.
  bool16 IsJobBeingReplaced(const PMString& jobID) override;
  // Reduces the argument to 0 or 1 before storing it. A plain cast of 65536 to 16 bits would give
  // 0 and lose the flag. A later call with 0 takes it back.
  void SetQuitting(int32 quitting) override;
  // Reflects the last SetQuitting call, and is false until there has been one.
  bool16 IsQuitting() override;
  // Each non-zero call adds exactly one, whatever the value, and each zero call takes one away.
  // Two uploads starting bring the count to 2; the first to end leaves 1, so IsHandlingUpload
  // stays true until the second ends. Calls must come in pairs on failure paths as well, because a
  // start without its end keeps the count above zero for the rest of the session.
  void SetHandlingUpload(int32 handling) override;
  // True while at least one start has not been matched by an end; it does not say which upload or
  // how many.
  bool16 IsHandlingUpload() override;
  // A flag, not a count as for uploads: after two calls that set it, a single call with 0 clears
  // it. Nested use would therefore end at the innermost reset.
  void SetHandlingInCopyCheckout(int32 handling) override;
  // Tells the state left by the last SetHandlingInCopyCheckout call, and is false before the
  // first.
  bool16 IsHandlingInCopyCheckout() override;

  // --- more texts, numbers, times, paths and the log ---
  int64 ConvertIDTimeToUnixTime(const IDTime& time) override;
  int64 GetFileModifiedTime(const PMString& path) override;
  K2Vector<PMString> GetKeyValueList(const PMString& text) override;
  PMString GetNamePart(const PMString& text) override;
  bool16 IsNumeric(const PMString& text) override;
  bool16 IsStringInList(const K2Vector<PMString>& list, const PMString& value) override;
  bool16 IsAnyStringInList(const K2Vector<PMString>& list, const K2Vector<PMString>& values) override;
  PMString StripInvalidXMLCharacters(const PMString& text) override;
  PMString GetEmptyString() override;
  int64 GetEmptyResult() override;
  K2Vector<PMString> ExtractJobIDs(const K2Vector<CQZJobTO>& jobs) override;
  PMString MakeAbsolutePath(const PMString& path) override;
  IDFile MakeAbsoluteFile(const IDFile& file) override;
  PMString GetTailOfFile(const PMString& path, int64 maxBytes) override;
  void CreateFile(const PMString& path, const PMString& content) override;
  void AddLogEntry(const PMString& className, const PMString& methodName, const PMString& message) override;
  void LogError(int32 errorCode, const PMString& className, const PMString& methodName) override;
  bool16 ConvertToICML(CQZJobTO& job, PMString& icmlPath) override;

  // --- server address, regions, identity and versions ---
  PMString GetQuzaraServer() override;
  PMString GetLoginURL() override;
  ErrorCode SetQuzaraServer(const PMString& server) override;
  PMString GetProductURL() override;
  bool16 IsRegionServer() override;
  K2Vector<PMString> GetRegions() override;
  void CacheRegionList() override;
  PMString GetDomain(const PMString& region) override;
  PMString GetRegion(const PMString& domain) override;
  PMString GetDomainName() override;
  ErrorCode ShowQuzaraLogFolder() override;
  PMString GetRegionByName(const PMString& regionName) override;
  PMString GetRegionName() override;
  PMString GetRegionNameForDomain(const PMString& domain) override;
  void GetPluginVersionLimits(PMString& minVersion, PMString& recVersion) override;
  PMString GetOSVersion() override;
  PMString GetAppVersionString() override;
  bool16 CompareCreatorVersion(const PMString& creatorVersion) override;
  bool16 IsOverviewEnabled() override;
  bool16 IsHTMLEditorEnabled() override;
  bool16 CanAccessVornith() override;
  bool16 IsUIPluginLoaded() override;

  // --- login, tenant choice and password ---
  bool16 Login(const PMString& userName, const PMString& password, const PMString& tenantName) override;
  bool16 LoginScriptCall(const PMString& userName, const PMString& password, const PMString& tenantName) override;
  bool16 SetTenant(const PMString& tenantID) override;
  bool16 SwitchTenant(const PMString& tenantID) override;
  PMString ChangePassword(const PMString& userName, const PMString& oldPassword,
                          const PMString& newPassword) override;
  ErrorCode SetPassword(const PMString& password) override;
  bool16 IsValidPassword(const PMString& password) override;
  PMString GetCookieValue(const PMString& cookieName) override;
  void LoadFilters() override;
  // Null asks for the workspace's grid, while a given panel is queried alone without falling back
  // to the workspace. The empty text stands for missing grid data as well as for whatever empty
  // column ID the grid returns.
  PMString GetSortColumn(IPMUnknown* panelBoss) override;
  PMString StartLogin(const PMString& userName, const PMString& tenantName) override;
  bool16 ContinueLogin(const PMString& shot) override;
  void SetLoginType(int32 type) override;
  int32 GetCurrentMode() override;
  bool16 CanChangeJobData() override;
  bool16 IsSAMLLogin() override;
  PMString GetToken() override;
  void StoreToken(const PMString& token) override;
  PMString GetStoredToken() override;
  K2Vector<KeyValuePair<PMString, PMString>> GetServerTenantList() override;
  PMString GetPrefDataValue() override;

  // --- logout, session values and post-login work ---
  bool16 Logout() override;
  bool16 LogoutThroughUI() override;
  bool16 HandleSessionExpired() override;
  PMString GetSessionInfo() override;
  void UpdateSessionInfo() override;
  bool16 GetTenantListFromServer() override;
  ErrorCode SetTenantList(const K2Vector<KeyValuePair<PMString, PMString>>& tenants) override;
  K2Vector<KeyValuePair<PMString, PMString>> GetTenantList() override;
  ErrorCode SetTenantName(const PMString& tenantName) override;
  PMString GetTenantName() override;
  ErrorCode SetTenantID(const PMString& tenantID) override;
  PMString GetOldTenantID() override;
  ErrorCode SetUsername(const PMString& userName) override;
  PMString GetUsername() override;
  PMString GetSessionUserName() override;
  K2Vector<PMString> GetUserRoles() override;
  PMString GetClientType() override;
  void ListJobs() override;
  void PostLoginProcess() override;

  // --- configuration refresh, system messages and server versions ---
  void UpdateConfigurationData() override;
  void ResetConfigurationData() override;
  PMString GetSystemMessages() override;
  PMString GetServerVersion() override;
  PMString GetServerAPIVersion() override;

  // --- job and profile queries ---
  K2Vector<CQZJobTO*> FindJobInAllModels(const PMString& jobID) override;
  K2Vector<CQZJobTO> GetJobTOArray(const PMString& replyXML) override;
  void AddJobs(K2Vector<CQZJobTO>& target, const K2Vector<CQZJobTO>& source) override;
  K2Vector<PMString> GetJobVersionKeys(const K2Vector<CQZJobTO>& jobs) override;
  PMString GetJobName(const PMString& jobID) override;
  PMString GetWorkingFileName(const PMString& jobID) override;
  PMString GetWorkingFileExtension(const PMString& jobID) override;
  PMString GetJobTrueFileName(const PMString& jobID) override;
  PMString GetJobPreviewFile(const PMString& jobID) override;
  PMString GetProfileNameForJob(const PMString& jobID) override;
  PMString GetJobAssignee(const PMString& jobID) override;
  PMString GetStatusName(const PMString& jobID) override;
  PMString GetMediaTypeValues(const PMString& jobID) override;
  PMString GetUTCModifiedDateString(const PMString& jobID) override;
  PMString GetJobIDByName(const PMString& jobName) override;
  PMString GetJobAttribute(const PMString& jobID) override;
  bool16 IsTxtJob(const PMString& jobID) override;
  bool16 IsTextJob(const PMString& jobID) override;
  bool16 IsICMLJobCheckedOutByCurrentUser(const PMString& jobID) override;
  bool16 IsJobPlacedInActiveDocument(const PMString& jobID) override;
  bool16 CanHaveNewChildren(const PMString& jobID, const PMString& profileID) override;
  void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) override;
  bool16 CanCheckIn(const PMString& jobID) override;
  bool16 IsStoryCheckedOut(const UIDRef& story) override;
  UIDList GetSelectedItems() override;
  bool16 IsValidJobPath(const PMString& path) override;
  bool16 DoesChildProfileExistInPath(const PMString& path, const PMString& profileName) override;
  bool16 CanParentHaveNewChildren(const PMString& path, const PMString& profile) override;
  bool16 CanParentHaveChildProfile(const PMString& path, const PMString& profileName) override;
  bool16 IsJobNameInUse(const PMString& jobName) override;
  bool16 DoesChildProfileExist(const PMString& jobID, const PMString& profileName) override;
  K2Vector<CQZDNATO> GetAllProfiles() override;
  PMString GetProfileID(const PMString& profileName) override;
  K2Vector<CQZDNATO> GetProfileNames() override;
  K2Vector<CQZDNATO> GetChildProfiles(const PMString& profileID) override;
  K2Vector<CQZDNATO> GetProfilesForID(const PMString& id) override;
  K2Vector<CQZReferenceTO> GetCMDListForProfile(const PMString& profileID) override;
  K2Vector<CQZReferenceTO> FilterProfiles(const K2Vector<CQZReferenceTO>& profileRefs) override;
  K2Vector<CQZReferenceTO> GetProfileList(const K2Vector<CQZReferenceTO>& profileRefs) override;
  CQZDNATO GetDNADetails(const PMString& profileID) override;
  void AddProfileDetails(const CQZDNATO& profile) override;
  CQZDNATO* FindProfileDetails(const PMString& profileID) override;
  bool16 CanProfileHaveContent(const PMString& profileID) override;
  bool16 IsProfileFlagSet(const PMString& profileID) override;
  K2Vector<CQZCustomMetaDataFieldTO> GetCustomMetaDataFields(int32 kind) override;
  K2Vector<CQZCustomMetaDataFieldTO> GetCMDFieldsForProfile(const PMString& profileID, int32 kind) override;
  void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) override;
  // Asks the workspace's grid by column ID and ignores any grid data a panel may carry. Without
  // that data every key is answered with false.
  bool16 IsCustomMetaDataColumn(const PMString& columnKey) override;
  bool16 IsConfigurationItemName(const PMString& name) override;
  PMString GetNamedItemValue(const PMString& fieldName, const PMString& jobID) override;
  K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList(const PMString& workflowID) override;
  CQZTenantInfoTO GetTenantInfo() override;
  PMString FetchFilters() override;
  CQZStatusTORef GetStatusRef(const PMString& profileID, const PMString& statusID) override;
  PMString GetStatusTORefID(const PMString& jobID) override;
  bool16 DoesNameChildJobExist(const PMString& jobID, const PMString& name) override;
  CQZJobTO* GetJobByPath(const PMString& path) override;
  CQZJobTO* GetJobByParentAndName(const PMString& name, const PMString& parentJobID) override;
  K2Vector<CQZJobTO> GetLatestJobTOs() override;
  PMString GetParentJobID(const PMString& jobID) override;
  CQZJobTO* GetParentJob(const PMString& jobID) override;
  K2Vector<PMString> GetChildJobIDs(const PMString& jobID) override;
  bool16 IsJobDeleted(const PMString& jobID) override;
  CQZAssignmentDataTO GetAssignmentData(const PMString& jobID) override;
  bool16 IsStatusTransitionValid(const PMString& transitionName, const PMString& jobID) override;
  bool16 IsAssignedTo(const PMString& userName, const PMString& jobID) override;
  bool16 DoesJobAcceptFiles(const PMString& jobID) override;
  bool16 IsMediaTypeListValid(const PMString& mediaTypeNames) override;
  PMString GetCheckoutContext(const PMString& jobID) override;
  bool16 IsJobBusy(const PMString& jobID) override;
  PMString GetCheckedOutUser(const PMString& jobID) override;
  int32 GetJobCheckedoutState(const PMString& jobID, int16 flag, IDataBase* db, UID item) override;
  bool16 IsJobCheckedOut(const PMString& jobID) override;
  PMString GetLocalFile(const PMString& jobID) override;
  K2Vector<PMString> GetJobNames(const K2Vector<PMString>& jobIDs) override;
  PMString GetFileID(const PMString& jobID, const PMString& linkToID) override;
  K2Vector<CQZJobTO> BuildJobTOArray(const K2Vector<PMString>& jobIDs) override;
  K2Vector<CQZJobTO> BuildJobTOArray(const PMString& replyText) override;
  bool16 IsICMLJob(const PMString& jobID) override;
  PMString GetJobFileIdentifier(const PMString& jobID) override;
  K2Vector<CQZJobTO> GetJobsForCheckIn(const K2Vector<PMString>& jobIDs, int16 flag) override;
  bool16 UpdateCustomMetaData(const PMString& jobID, const PMString& fieldName, const PMString& value) override;
  bool16 DownloadJob(const PMString& jobID, const PMString& location, int16 force) override;
  int16 CheckOutJobForScriptCall(const PMString& jobID, int16 flag) override;
  int16 CheckInJobForScriptCall(const PMString& jobID, const PMString& newJobName,
                                const PMString& statusName, const PMString& assigneeName,
                                int16 assigneeIsGroup, int16 notifyAssignee, const IDFile& file,
                                const PMString& mediaTypeNames, const PMString& note) override;
  bool16 AssignJob(const PMString& jobID, const PMString& assignee) override;
  bool16 SetProfile(const PMString& jobID, const PMString& profileID) override;
  void FetchJobsAndUpdate(const K2Vector<PMString>& jobIDs, int16 flag) override;
  void CheckInForeground(const K2Vector<PMString>& jobIDs) override;
  void CancelCheckout(const K2Vector<PMString>& jobIDs) override;
  K2Vector<CQZJobTO> GetJobDetails(const K2Vector<PMString>& jobIDs) override;
  PMString CreateJobWithDetails(const CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                int16 notifyAssignee, const PMString& workingFile,
                                const PMString& parentPath) override;
  void DownloadAndUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& jobs) override;
  void SetJobOpened(const PMString& jobID, int16 opened) override;
  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override;
  void ResetTimestampOfJobs(const K2Vector<CQZJobTO>& jobs) override;

  // --- check-in, check-out and download queues ---
  bool16 IsCheckinInProcess(const PMString& jobID) override;
  void AddJobToCheckinProcess(const PMString& jobID) override;
  void RemoveFromCheckinProcess(const PMString& jobID) override;
  void AbortCheckInProcess(const PMString& jobID) override;
  bool16 CanContinueCheckIn(const PMString& jobID) override;
  void ClearCheckinJobs() override;
  bool16 IsCheckoutInProcess(const PMString& jobID) override;
  void AddJobToCheckoutProcess(const PMString& jobID) override;
  void RemoveFromCheckoutProcess(const PMString& jobID) override;
  void AbortCheckoutProcess(const PMString& jobID) override;
  void ClearCheckoutJobs() override;
  bool16 CanProcessCheckIn(const PMString& jobID) override;
  bool16 CanAbortUpload(const PMString& jobID) override;

  // --- job creation, revisions and other job actions ---
  bool16 CreateJob(const PMString& jobName, const PMString& profileName, const IDFile& workFile,
                   const PMString& parentJobID, const PMString& parentJobPath) override;
  int16 CreateNewRevision(const PMString& jobPath, const IDFile& file) override;
  ErrorCode ExportToICML(const PMString& jobID) override;
  void UpdateDesign(const PMString& jobID) override;
  void SetUpdateDesignFlag(const PMString& jobID, int16 flag) override;
  bool16 IsUpdateDesignFlagSet(const PMString& jobID) override;
  UIDRef GetOpenDocRef(const PMString& jobID) override;
  void UnloadPlaceGunJobs(const K2Vector<PMString>& jobIDs) override;
  void UnloadPlaceGun(const PMString& jobID) override;
  void NotifyUploadJob(const K2Vector<PMString>& jobIDs, IPMUnknown* target) override;
  void AbortInCopyCheckout(const PMString& jobID) override;
  void ClearTransferData() override;
  // Resets the progress kept on the workspace and leaves that of the panels alone, so a panel
  // still shows its own last state. Its log line bears the name "ClearTransferData", which matters
  // when searching the log for this call.
  void ClearWorkspaceTransferData() override;

  // --- server replies and error reporting ---
  PMString GetErrorMessage(int32 errCode) override;
  void ShowServerErrorMessage() override;
  void HandleServerError(const PMString& reply) override;
  void HandleErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) override;
  void HandleUploadErrorResponse(const PMString& reply, const CQZMCreateOrUpdateJobData& data) override;
  void ShowErrorAlert(const std::string& reply) override;
  void ShowErrorMessage(const std::string& text) override;
  void ShowOutputPlacementWarning(int16 show) override;
  K2Vector<CQZJobTO*> GetLatestJobTOFromServer(const PMString& jobID) override;
  CQZJobTO ValidateCanCheckin(const PMString& jobID) override;
  K2Vector<CQZJobTO> GetNewJobAssignments(int64 afterTimeMs) override;
  K2Vector<CQZJobTO> GetCheckedOutJobs() override;
  PMString BuildCheckinAbortedMessage(int32 failedIndex, const K2Vector<PMString>& jobIDs,
                                      const std::exception& error) override;
  bool16 HandleFileUploadFailure(const PMString& reply, const PMString& jobID) override;
  void ShowZeroFileSizeMessage(const PMString& jobID) override;

  // --- remarks and job log ---
  PMString SaveRemarks(const PMString& jobID, const CQZRemarkListTO& remarks) override;
  CQZRemarkListTO GetRemarks(const PMString& jobID, const PMString& revisionID) override;
  CQZRemarkListTO BuildRemarkList(const PMString& xml) override;
  PMString GetRemarksXML(const PMString& jobID) override;
  bool16 ProcessJobLog(const PMString& jobID, const PMString& action, const K2Vector<PMString>& params) override;

  // --- preferences, rights, timers and user activity ---
  bool16 CanOverrideJob() override;
  bool16 CanShowOtherUsersJobs() override;
  bool16 GetDontNotifyUser() override;
  bool16 GetSavedLoginFlag() override;
  ErrorCode SetPersistentFlag(int16 value) override;
  bool16 CanShowJobToolTips() override;
  bool16 CanLaunchDocumentPanel() override;
  int32 GetDownloadPlacedAssetPreference() override;
  int32 GetHandleLayoutClosingPreference() override;
  void SetHandleLayoutClosingPreference(int32 value) override;
  bool16 IsToolboxExportEnabled() override;
  bool16 IsToolboxTaggingEnabled() override;
  int32 GetQuzaraPanelID() override;
  bool16 IsHighQualityDisplay() override;
  bool16 GetLayoutFlag(IPMUnknown* document) override;
  ErrorCode SetWorkspacePreferenceFlag(IPMUnknown* document, int16 value) override;
  PMString CreateSecureURL(const PMString& url) override;
  PMString GetManageFiltersURL() override;
  int32 GetRefreshTimerPreference() override;
  void StartAutoRefreshTimer(int16 start) override;
  void ResetAutoRefreshTimer() override;
  bool16 CanAutoRefresh(int64 lastRefreshTime) override;
  void InitiateAutoRefresh() override;
  bool16 IsNewAssignmentNotificationEnabled() override;
  void SetLastActivityTime(int64 milliseconds) override;
  int64 GetLastActivityTime() override;
  bool16 IsUserInactive() override;
  PMString GetExcludeFileExtensions() override;
  PMString GetFileLocations() override;
  int32 GetTextFramePasteBehaviour() override;
  int32 GetAppPreferenceValue() override;
  void SetActiveDisplaySetID(int32 id) override;
  ErrorCode ProcessStoryListCommand(const PMString& jobID, int16 schedule, IDataBase* db, UID document) override;
  bool16 CanEditMetadata(const PMString& statusID) override;
  bool16 CanChangeStatus(const PMString& statusID) override;
  bool16 CanChangeAssignment(const PMString& statusID) override;
  bool16 CanChangeProfile(const PMString& statusID) override;
  bool16 CanCheckOutInStatus(const PMString& statusID) override;
  bool16 CanViewPreview(const PMString& statusID) override;
  bool16 CanRestoreVersion(const PMString& statusID) override;
  bool16 CanMarkForDeletion(const PMString& statusID) override;
  bool16 CanDuplicate(const PMString& statusID) override;
  bool16 CanMove(const PMString& statusID) override;
  bool16 IsCheckOutAllowedForStatus(const PMString& statusID) override;
  bool16 IsReadOnlyAccessAllowedForStatus(const PMString& statusID) override;
  bool16 IsStatusAccessible(const PMString& statusID) override;
  bool16 IsAnyJobCheckOutAllowed(const K2Vector<PMString>& jobIDs) override;
  bool16 IsAnyJobReadOnlyAccessAllowed(const K2Vector<PMString>& jobIDs) override;
  bool16 CanEdit(const PMString& jobID) override;
  bool16 CanEditJobs(const K2Vector<PMString>& jobIDs) override;
  bool16 CanCheckOut(const PMString& jobID) override;
  bool16 CanClose(const PMString& jobID) override;
  bool16 CanCompress(const PMString& fileName) override;
  PMString GetMimeType(const PMString& fileName) override;

  // --- workspace job lists, counters and flags ---
  void IncrementRunningThreadCount() override;
  void DecrementRunningThreadCount() override;
  void ClearRunningThreadCount() override;
  int32 GetRunningThreadCount() override;
  void SetJobInTransfer(const PMString& statusText) override;
  bool16 IsJobDownloading(const PMString& jobID) override;
  void AddArticleJobToCheckIn(const PMString& jobID) override;
  K2Vector<PMString> GetArticleCheckInQueue() override;
  void ClearArticleCheckInQueue() override;
  void AddToArticleCheckInData(const PMString& jobID) override;
  void AddToOpenReadOnlyJobs(const PMString& jobID) override;
  void AddToOpenReadOnlyVersionJobs(const PMString& jobID) override;
  bool16 IsOpenReadOnly(const PMString& jobID) override;
  bool16 IsOpenReadOnlyPrevVersion(const PMString& jobID) override;
  void RemoveFromOpenReadOnlyJobs(const PMString& jobID) override;
  void RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) override;
  void ClearOpenReadOnlyJobs() override;
  void ClearFilterData() override;
  bool16 IsFilterAvailable(const PMString& filterName) override;
  void SetNewAssignmentsDialogOpen(int16 open) override;
  bool16 IsNewAssignmentsDialogOpen() override;
  bool16 IsModalDialogOpen() override;
  void SetApplicationState(int16 state) override;
  bool16 IsApplicationActive() override;

  // --- broadcasts, model commands and panel refresh ---
  void Broadcast(int32 messageID, const PMString& text) override;
  void Broadcast(int32 messageID, const K2Vector<CQZJobTO>& jobs) override;
  void BroadcastWithData(const PMString& data, int32 messageID) override;
  void BroadcastJobs(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs) override;
  void RefreshPanels() override;
  ErrorCode RelinkLinkCommand(const K2Vector<CQZJobTO>& jobs, bool16 reload) override;
  void ReloadPanelPreferences() override;
  void RemoveJobs(const K2Vector<PMString>& jobIDs) override;
  ErrorCode SetBaseURLCommand(const PMString& serverURL, const PMString& regionName) override;
  ErrorCode ShowBackgroundMessage(const PMString& message, const PMString& title, int32 dialogID) override;
  ErrorCode SetUserDataCommand(const PMString& userName, bool16 savedLoginFlag) override;
  void UpdateAssignedJobs(const K2Vector<CQZJobTO>& jobs) override;
  void UpdateAdornments(const K2Vector<PMString>& jobIDs) override;
  void UpdateItemAdornments(const UIDList& items) override;
  void UpdateLinks(const K2Vector<CQZJobTO>& jobs, bool16 reload) override;
  void UpdatePlacedICMLState() override;
  void OpenJobs(const K2Vector<CQZJobTO>& jobs, int32 protocol) override;
  void SendLoginNotification() override;
  void SendLogoutNotification() override;
  void SetToolboxMenuEnabled(int16 enable) override;

  // --- forwarding to the UI plug-in ---
  void AddRemarksAdornment(const UIDRef& item) override;
  void AddRouteArticlesDynamicMenu(const UIDRef& item) override;
  void AddToolboxMenu() override;
  void RemoveToolboxMenu() override;
  void ApplyPanelPreferences() override;
  void ClearUndoStack(const UIDRef& item) override;
  void HandleDocumentFilterPanel() override;
  bool16 IsDocumentVisible(const UIDRef& document) override;
  bool16 IsPanelWithWidgetIDVisible(int32 widgetID) override;
  void NotifyCloseDialog(const PMString& dialogName) override;
  void NotifyRefreshRemarksPanel() override;
  void ProcessLogin() override;
  bool16 PromptAndLogInUser() override;
  void SetDocItemsAdornment(const UIDRef& document) override;
  void SetItemAdornment(const UIDRef& item) override;
  void ShowOrHidePanel(int32 widgetID, int16 show) override;
  bool16 VerifyCheckoutState(CQZJobTO* job, const UIDRef& document) override;
  void StartWatching(const UIDRef& item) override;
  void StopWatching(const UIDRef& item) override;

  // --- panel and selection data ---
  IControlView* GetPanelByWidgetID(int32 widgetID) override;
  // With a download running, takes the progress data of the panel whose widget ID the task
  // carries; with none, that of the current panel. When the running task has no panel ID or its
  // panel is gone, the pointer passed in is left as it was and the current panel is not used
  // instead, which would show a foreign download there. Pass an empty pointer and test it
  // afterwards, since there is no return value.
  void GetProcessPanelData(InterfacePtr<IQZTransferData>& out) override;
  // Resolves the widget ID from GetPanelState to a panel and queries its progress data. The
  // pointer passed in is replaced only on success, so an old value in it would survive a failed
  // lookup.
  void GetCurrentPanelData(InterfacePtr<IQZTransferData>& out) override;
  // Looks for the task under IID_IQZMPROCESSTASK, not for the download task, and uses its panel
  // when there is one. In contrast to GetProcessPanelData, a panel that has gone leads to the
  // current panel. That second step is taken only while the pointer is still empty, so a caller
  // passing a filled one would keep its old value.
  void GetSelectionPanelData(InterfacePtr<IQZTransferData>& out) override;
  // The upload counterpart of YieldDuringDownload, with its own counter and a fixed interval. The
  // counter starts at -1, so the first ten polls read -1 to 8 and return, and the eleventh reads
  // 9, resets it to 0 and yields. From then on the polls read 0 to 9 and every tenth yields. Polls
  // without a running process task are not counted.
  void YieldDuringUpload() override;

  // --- documents, layouts, tenants and weblinks ---
  void CheckFrontDocumentTenant() override;
  bool16 DoesDocumentMatchTenant(const UIDRef& document) override;
  void HandleDocTenantMismatch(IDocument* document) override;
  IDocumentList* GetDocumentList() override;
  UIDRef GetDocumentByPath(const PMString& path) override;
  bool16 IsInCopy() override;
  bool16 ShowAlert(const PMString& title, const PMString& message, int32 dialogID) override;
  bool16 ShowDialog(int32 dialogID) override;
  int16 OpenFile(UIDRef* document, const PMString& path) override;
  void OpenURL(const PMString& url) override;
  void SaveOnClose(const PMString& jobID) override;
  void InvalidateOpenDocs() override;
  PMString GetDocxFileName(const PMString& name) override;
  bool16 IsWebLink(const PMString& text) override;
  URI GetFileURI(const PMString& path) override;
  PMString GetLocalPathFromURI(const URI& uri) override;
  bool16 DownloadPlacedJobs(const PMString& jobID) override;
  bool16 ConvertToLocalLinks(const PMString& jobID) override;
  bool16 ConvertToWebLinks(const PMString& jobID) override;
  bool16 IsLayoutJob(const PMString& jobID) override;
  bool16 IsLayoutOpen(const PMString& jobID) override;
  bool16 OpenLayout(const PMString& jobID, int16 reportErrors) override;
  void BringLayoutToFront(const PMString& jobID) override;
  void CloseDocument(const PMString& jobID) override;
  void CloseDocuments(const K2Vector<PMString>& jobIDs) override;
  void SaveLayoutJobs(const K2Vector<PMString>& jobIDs) override;
  K2Vector<CQZReferenceTO> GetValidLayouts(const PMString& jobID) override;
  bool16 IsJobWithValidLayouts(const PMString& jobID) override;
  bool16 IsStoryJobWithoutValidLayouts(const PMString& jobID) override;
  bool16 IsFrontDocumentJobModified() override;
  IQZJobsController* GetJobsControllerOfCancelledUpdatedLayout() override;
  void RefreshOpenDocs() override;
  void HandleUndoRedo() override;
  int32 GetDocumentPageIndex(IDataBase* db, UID page) override;
  UIDRef GetDocumentPageRef(int32 index) override;
  int32 GetPageIndexOfItem(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) override;
  PMPoint GetPagePoint(IDataBase* db, UID document, const PMPoint& pasteboardPoint, int32 pageIndex) override;
  PMPoint GetPageItemPosition(IDataBase* db, UID spread, const PMPoint& pasteboardPoint) override;

  // --- placing jobs and placed links ---
  bool16 PlaceJob(const PMString& jobID, IDataBase* db, UID item) override;
  ErrorCode PlaceJobWithScript(K2Vector<IScript*>& scriptResult, IDataBase* db, UID page,
                               const PMString& jobID, const PMString& placePoint,
                               const PMString& layerName, int16 showOptions, int16 autoflow,
                               const PMString& properties) override;
  bool16 HasPlacedJobs(const PMString& jobID) override;
  bool16 HasAssets(const PMString& jobID) override;
  PMString GetPlacedLinkID(const UIDRef& document, const PMString& linkToID) override;
  bool16 CreateLinkForFrame(const PMString& jobID, IDataBase* db, UID frame) override;
  void MoveLinkToJob(const PMString& jobID, const PMString& linkName, IDataBase* db, UID document) override;
  void RemoveJobLink(IDataBase* db, UID item) override;
  void UpdateJobLinks(const PMString& jobID, const K2Vector<CQZLinkTO>& links) override;
  void UpdatePlacedJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) override;
  void WarnInAccessiblePlacedJobs(IDataBase* db, UID document) override;
  void InterrogateLinks(IDataBase* db, UID document) override;
  void InterrogateOpenDocsLinks() override;

  // --- InCopy stories, linked and pending jobs of open documents ---
  int16 HandleInCopyCheckout(const K2Vector<PMString>& jobIDs, int16 promptOnly) override;
  int16 VerifyInCopyCheckout(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) override;
  PMString GetLinkedJobForCheckoutContext(const PMString& jobID, IPMUnknown* jobsBoss) override;
  void UpdatePlacedICMLJobs() override;
  void CheckICMLCheckoutConflict(const PMString& layoutJobID, const K2Vector<CQZJobTO>& jobs,
                                 const K2Vector<CQZJobTO>& otherJobs) override;
  void ResetCheckOutBy(const PMString& jobID, const CQZCheckOutBy& checkOutBy) override;
  bool16 CanCheckForUpdates(const PMString& jobID, const UIDRef& document) override;
  void UpdateLinkedJobs(const K2Vector<PMString>& jobIDs, IQZJobsController* controller) override;
  void UpdateDeletedLinksJobs(const CQZJobTO& layoutJob, IQZJobsModel* jobsModel) override;
  void ClearQuzaraLinks(const K2Vector<PMString>& jobIDs) override;
  void RefreshLocalFiles(const K2Vector<PMString>& jobIDs) override;
  void CheckOpenDocumentJobs() override;
  bool16 VerifyDocumentJob(const PMString& jobID) override;
  void ProcessPendingCheckIns() override;
  void VerifyVersionJob(const CQZVersionInfoTO& version) override;
  bool16 IsValidWorkFile(const PMString& path, int16* reason) override;

 private:
  // Held by value, which is why the header includes the full type. As the first member declared,
  // it is constructed before the random device is opened and destroyed after the other members;
  // moving it changes that order.
  QZSessionService fSession;
  // The class name of this service's log lines: the run-time type's name as
  // the compiler spells it.
  PMString ClassName() const;
  // The model of the first visible panel filtered to all jobs, with a
  // reference for the caller; null when there is none.
  IQZJobsModel* GetVisibleAllJobsModel();
  // `ask` of the whole job tree: the visible All Jobs model's, else that of a
  // model loaded for this one call; `failed` when neither can be had.
  template <class R, class Ask>
  R AskWholeTree(R failed, Ask&& ask);

  // No lock: the main thread and the idle-task threads interleave only at
  // their yield points.
  PMString fReplacingJobID;
  // Owns the open device for as long as the service exists, so GenerateUUID need not open it each
  // time. If opening fails in its constructor, the members built before it are destroyed and the
  // exception leaves the QZUtils constructor. Its deleted copy operations also make the service
  // itself non-copyable.
  QZRandomGenerator fRandomGenerator;
  // Holds 0 or 1 only, as SetQuitting normalises its argument. Write it through that method,
  // because a direct assignment of a wider value could be cut to 0.
  int16 fQuitting = 0;
  int32 fHandlingUpload = 0;  // running uploads, see SetHandlingUpload
  // Holds 0 or 1 like fQuitting, whereas the upload field above it counts. Turning this into a
  // count would require each set to be matched by a reset.
  int16 fHandlingInCopyCheckout = 0;
};
