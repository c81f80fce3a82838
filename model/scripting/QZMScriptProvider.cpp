// The provider's frame: dispatch, the mapping of failures to script codes,
// the result lines, the table of methods and properties, and its
// registration with the host when the plug-in loads.
#include "QZMScriptProvider.h"

#include <filesystem>
#include <memory>

#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMScriptIDs.h"
#include "QZServerCodes.h"
#include "QZServices.h"

using namespace qzscript;

namespace qzscript {

// Connects the host's script engine to the plug-in's script methods and properties. At load, one
// static object registers the provider with the lists from Methods() and Properties(). A method
// call then runs through HandleMethod() and Dispatch() to the handler in Table(), a property
// through AccessProperty() to Property(). A std::exception from either goes to MapException(),
// which stores its code in the utils, and GetErrorResponse() turns that into a script code and
// resets the store to -1. GetErrorString() gives the words for a code, preferring fFailureWords,
// which HandleMethod() clears before each call. The free functions at the top read parameters and
// append results for these methods.
const PMString& ClassName() {
  static const PMString name = PMString::Verbatim("17QZMScriptProvider");
  return name;
}
void Info(const char* method, const PMString& message) { ModelLogInfo(ClassName(), PMString::Verbatim(method), message); }
void Debug(const char* method, const PMString& message) { ModelLogDebug(ClassName(), PMString::Verbatim(method), message); }
PMString Text(const std::string& utf8) { return PMString::Verbatim(utf8); }
// Works on a copy, so the caller's text keeps its own translation flag.
PMString NoTranslate(const PMString& text) {
  PMString out(text);
  out.SetTranslatable(kFalse);
  return out;
}

// The result tells whether the parameter was given, not whether it was a text. Any other type is
// taken in its string form, so a number 42 is read as "42"; ReadTextParameter() is the strict
// counterpart.
bool ReadText(IScriptRequestData* request, ScriptID id, PMString& out) {
  ScriptData data;
  if (request->ExtractRequestData(id, data) != kSuccess) return false;
  if (data.GetPMString(out) != kSuccess) data.GetValueAsString(out);
  return true;
}
// True means only that the parameter was present: the result of the conversion is dropped, so a
// value of another type goes unreported.
bool ReadBool(IScriptRequestData* request, ScriptID id, bool16& out) {
  ScriptData data;
  if (request->ExtractRequestData(id, data) != kSuccess) return false;
  data.GetBoolean(out);
  return true;
}
// As with ReadBool(), a value that is no file still returns true; ReadFileParameter() reports it
// instead.
bool ReadFile(IScriptRequestData* request, ScriptID id, IDFile& out) {
  ScriptData data;
  if (request->ExtractRequestData(id, data) != kSuccess) return false;
  data.GetFile(out);
  return true;
}
// For optional parameters that must have the right type. An absent one is a success and leaves out
// as the caller set it, so the caller's initial value serves as the default; one that is present
// but no text returns the error of the conversion.
ErrorCode ReadTextParameter(IScriptRequestData* request, ScriptID id, PMString& out) {
  ScriptData data;
  if (request->ExtractRequestData(id, data) != kSuccess) return kSuccess;
  // A number or an object where a text belongs is the script's mistake: read
  // as its text form it would make a job named "42" or "{}".
  return data.GetPMString(out);
}
// Follows the same rule as ReadTextParameter(): absent is a success with out untouched, a wrong
// type is an error.
ErrorCode ReadFileParameter(IScriptRequestData* request, ScriptID id, IDFile& out) {
  ScriptData data;
  if (request->ExtractRequestData(id, data) != kSuccess) return kSuccess;
  // A number or an object where a file belongs is the script's mistake: read
  // as "no file" it would check in or create without the file asked for.
  return data.GetFile(out);
}
// Gives false for an absent parameter, so the caller can tell it from a given 0. A failed
// conversion is not reported.
bool ReadInt(IScriptRequestData* request, ScriptID id, int32& out) {
  ScriptData data;
  if (request->ExtractRequestData(id, data) != kSuccess) return false;
  data.GetInt32(out);
  return true;
}
void AppendBool(IScriptRequestData* request, IScript* target, ScriptID id, bool16 value) {
  ScriptData data;
  data.SetBoolean(value);
  request->AppendReturnData(target, id, data);
}
void AppendText(IScriptRequestData* request, IScript* target, ScriptID id, const PMString& value) {
  ScriptData data;
  data.SetPMString(value);
  request->AppendReturnData(target, id, data);
}
// An empty vector still appends a list, one with no items, so the script can loop over the result
// without a special case. Each item is marked as not translatable.
void AppendTexts(IScriptRequestData* request, IScript* target, ScriptID id, const K2Vector<PMString>& values) {
  std::vector<ScriptData> list;
  for (const PMString& v : values) {
    ScriptData item;
    item.SetPMString(NoTranslate(v));
    list.push_back(item);
  }
  ScriptData data;
  data.SetList(list);
  request->AppendReturnData(target, id, data);
}
// The overload with an error code is used so that a failing look at the disk counts as "not there"
// instead of throwing. The empty path is ruled out before the disk is asked.
bool FileExists(const IDFile& file) {
  std::error_code ec;
  return !file.IsEmpty() && std::filesystem::exists(file.GetPath(), ec);
}

}  // namespace qzscript

QZMScriptProvider::QZMScriptProvider() = default;
QZMScriptProvider::~QZMScriptProvider() = default;

// Each call creates an object and hands its reference to the caller, who has to release it, for
// instance by holding it in an InterfacePtr. Property() does not use this; it queries the model
// from the workspace.
IQZJobsModel* QZMScriptProvider::JobsModel() {
  return static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL));
}

// --- error codes ------------------------------------------------------------------

const char* QZMScriptProvider::ErrorKey(ErrorCode code) {
  // Gives the string key under which the host may hold a translated message. A code without a key
  // gives an empty string, never null, so callers may test the first character directly.
  // kFilterError, for example, has no key here and gets its words from the switch in
  // GetErrorString().
  switch (code) {
    case kPathNotFoundError: return "0x1a4f00kQZMPathNotFoundErrorKey";
    case kPathDoesNotAllowChildError: return "0x1a4f00kQZMPathDoesNotAllowChildErrorKey";
    case kFileNotFoundError: return "0x1a4f00kQZMFileNotFoundErrorKey";
    case kNoSuchProfileError: return "0x1a4f00kQZMNoSuchProfileErrorKey";
    case kTenantOutOfStorageError: return "0x1a4f00kQZMTenantHasRunOfOutOfStorageSpaceErrorKey";
    case kJobDoesNotAllowChildJobsError: return "0x1a4f00kQZMJobDoesNotAllowChildJobsErrorKey";
    case kNonQuzaraDocumentError: return "0x1a4f00kQZMNonQuzaraDocumentKey";
    case kStoryNotInQuzaraDocumentError: return "0x1a4f00kQZMStoryNotInQuzaraDocumentKey";
    case kJobIsContainerOnlyError: return "0x1a4f00kQZMJobIsContainerOnlyKey";
    case kTargetJobAlreadyExistsError: return "0x1a4f00kQZMTargetJobAlreadyExistsKey";
    case kRevisionFileNotFoundError: return "0x1a4f00kQZMRevisionFileNotFoundKey";
    case kTargetPathNotFoundError: return "0x1a4f00kQZMTargetPathNotFoundKey";
    case kFolderNotFoundError: return "0x1a4f00kQZMFolderNotFoundKey";
    case kTargetFolderIsEmptyError: return "0x1a4f00kQZMTargetFolderIsEmptyKey";
    case kProfileDoesNotAllowAssetsError: return "0x1a4f00kQZMProfileDoesNotAllowAssetsErrorKey";
    case kProfileNotAllowedInJobsHierarchyError: return "0x1a4f00kQZMProfileNotAllowedInJobsHierarchyErrorKey";
    case kLostConnectionError: return "0x1a4f00kQZMLostConnectionToQuzaraServerErrorKey";
    case kRunOutOfDiskError: return "0x1a4f00kQZMRunOutOfDiskErrorKey";
    case kCommunicatingError: return "0x1a4f00kCommunicatingErrorKey";
    default: return "";
  }
}

// Reads the code last recorded in the utils and turns it into a code for scripts. Reading uses it
// up: the store is reset to -1 before returning, so a second call does not see the same failure
// again.
ErrorCode QZMScriptProvider::GetErrorResponse() {
  Info("GetErrorResponse");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const int32 recorded = utils ? utils->GetServerErrorCode(IID_IQZSERVERERRORRESPONSEDATA) : -1;
  ErrorCode code = kFailure;
  // This value is already a script code and is passed on unchanged, without going through the
  // server codes below.
  if (recorded == kRecordedScriptError) {
    code = kRecordedScriptError;
  } else {
    // Several server codes can share one script code: unreachable and lost connection both become
    // kLostConnectionError. A server code without a case ends as kFailure, so a new one has to be
    // added here before scripts can tell it apart.
    switch (static_cast<QZServerCode>(recorded)) {
      case QZServerCode::kUnreachable: code = kLostConnectionError; break;
      case QZServerCode::kPathNotFound: code = kPathNotFoundError; break;
      case QZServerCode::kRevisionFileNotFound: code = kRevisionFileNotFoundError; break;
      case QZServerCode::kTenantOutOfStorage: code = kTenantOutOfStorageError; break;
      case QZServerCode::kTargetJobAlreadyExists: code = kTargetJobAlreadyExistsError; break;
      case QZServerCode::kJobAcceptsNoFiles: code = kServerCode9994Error; break;
      case QZServerCode::kNoSuchLayer: code = kServerCode9995Error; break;
      case QZServerCode::kJobDeleted: code = kServerCode9996Error; break;
      case QZServerCode::kOutOfDisk: code = kRunOutOfDiskError; break;
      case QZServerCode::kLostConnection: code = kLostConnectionError; break;
      case QZServerCode::kJobIsContainerOnly: code = kJobIsContainerOnlyError; break;
      default: code = kFailure;
    }
  }
  // Without the reset, a later failure that records no code of its own would be reported as this
  // one.
  if (utils) utils->SetErrorCode(-1);
  LogScriptResult(code, Text("GetErrorResponse"));
  if (utils) utils->SetErrorCode(-1);
  return code;
}

// Writes the outcome of a method as one log line: success at debug level, everything else at error
// level. Failures with a key are logged by that key, not by their translated text, so the log
// reads the same in every language. A code with no key, such as kNotLoggedInError, writes no line
// here.
void QZMScriptProvider::LogScriptResult(ErrorCode code, const PMString& method) {
  if (code == kSuccess) {
    ModelLogDebug(ClassName(), method, Text("True"));
  } else if (code == kFailure) {
    ModelLogError(ClassName(), method, Text("False"));
  } else if (*ErrorKey(code)) {
    ModelLogError(ClassName(), method, Text(ErrorKey(code)));
  }
}

PMString QZMScriptProvider::GetErrorString(ErrorCode code) {
  // The sources are tried from the most specific to the most general: words left by the failing
  // method, then the host's translation, then the English text below. Words left by a method win
  // whatever the code is, because this test comes before the one for the prefix.
  if (!fFailureWords.IsEmpty()) {
    // Told once, with the error of the method that gave them.
    const PMString words = fFailureWords;
    // Cleared through the copy above; otherwise the next error asked about would get these words
    // too.
    fFailureWords = PMString();
    return words;
  }
  // The low byte numbers the error and the rest must equal the plug-in's prefix. A code of prefix
  // plus 0x12 masks back to the prefix and passes; prefix plus 0x112 leaves 0x100 over and gets an
  // empty text, as do kSuccess, kFailure and other codes outside the prefix.
  if ((code & ~0xFF) != kQZMPrefix) return PMString();
  const char* key = ErrorKey(code);
  if (*key) {
    const PMString text = HostStrings::Translate(Text(key));
    // An empty answer or the key itself means that the host has no translation, and the English
    // text is used instead of showing a key to the script's user.
    if (!text.IsEmpty() && text.GetUTF8String() != key) return text;
  }
  // Codes with a key are listed here as well, since their translation may be missing. A new error
  // code needs a case here, or its message is empty.
  switch (code) {
    case kNotLoggedInError: return Text("Not logged in to the Quzara server.");
    case kPathNotFoundError: return Text("The job path was not found.");
    case kPathDoesNotAllowChildError: return Text("The job at the path does not allow child jobs.");
    case kFileNotFoundError: return Text("The file was not found.");
    case kNoSuchProfileError: return Text("No profile has that name.");
    case kTenantOutOfStorageError: return Text("The tenant has run out of storage space.");
    case kJobDoesNotAllowChildJobsError: return Text("The job does not allow child jobs.");
    case kCustomMetaDataFieldError: return Text("The custom metadata field is not one of the job's fields.");
    case kJobCannotBeCheckedOutError: return Text("The job cannot be checked out.");
    case kJobNotExportableError: return Text("The job cannot be exported.");
    case kNonQuzaraDocumentError: return Text("The document is not a Quzara document.");
    case kStoryNotInQuzaraDocumentError: return Text("The story belongs to no job.");
    case kJobIsContainerOnlyError: return Text("The job is a container only.");
    case kTargetJobAlreadyExistsError: return Text("The target job already exists.");
    case kRevisionFileNotFoundError: return Text("The revision file was not found.");
    case kTargetPathNotFoundError: return Text("The target folder was not found.");
    case kFolderNotFoundError: return Text("The folder was not found.");
    case kTargetFolderIsEmptyError: return Text("The folder is empty.");
    case kProfileDoesNotAllowAssetsError: return Text("The profile does not allow files.");
    case kProfileNotAllowedInJobsHierarchyError: return Text("The profile is not allowed below the parent job.");
    case kLostConnectionError: return Text("The connection to the Quzara server was lost.");
    case kRunOutOfDiskError: return Text("The disk is full.");
    case kCommunicatingError: return Text("Error communicating with the Quzara server.");
    case kCustomMetaDataValueError: return Text("The value is not valid for the custom metadata field.");
    case kCreateJobLinkError: return Text("The job link was not created.");
    case kRecordedScriptError: return Text("The script operation failed.");
    case kDocumentHasNoJobError: return Text("The document belongs to no job.");
    case kItemHasNoJobError: return Text("The object belongs to no job.");
    case kNoParentJobError: return Text("The job has no parent job.");
    case kFilterError: return Text("The filter is not available.");
    case kScheduledScriptNotFoundError: return Text("No scheduled script execution has that identifier.");
    case kLoginFailedError: return Text("Login failed.");
    case kLogoutFailedError: return Text("Logout failed.");
    case kJobOperationFailedError: return Text("The job is deleted on the server.");
    case kWriteToLogError: return Text("The line could not be written to the log.");
    case kJobNotCheckedOutError: return Text("The job is not checked out.");
    case kInvalidStatusTransitionError: return Text("The status is no transition of the job.");
    case kInvalidAssigneeError: return Text("The assignee is not one of the job's users.");
    case kCheckInFileNotFoundError: return Text("The file to check in was not found.");
    case kJobDoesNotAcceptFilesError: return Text("The job accepts no files.");
    case kInvalidMediaTypesError: return Text("The media types are not valid.");
    case kInvalidFlaggedAssigneeError: return Text("The assignee is not one of the job's groups.");
    case kAssigneeUserNotFoundError: return Text("No user or group has that name.");
    case kAssigneeGroupNotFoundError: return Text("No group has that name.");
    case kSetProfileError: return Text("No profile has that name.");
    case kToolboxNoDocumentError: return Text("No message has that name.");
    // The words follow the use of the code, not its name: Property() returns it for "qzRg" when
    // there is no front document.
    case kReadOnlyPropertyError: return Text("No document is open.");
    case kServerCode9996Error: return Text("The job is deleted on the server.");
    case kServerCode9995Error: return Text("The layer does not exist.");
    case kServerCode9994Error: return Text("The job accepts no files.");
    // The limit is QZMScriptManager::kMaxIntervalSeconds written out, so the two have to change
    // together. It comes from the timer taking milliseconds in 32 bits: 2147483 * 1000 =
    // 2147483000 still fits below 2147483647, while 2147484 * 1000 does not.
    case kInvalidIntervalError: return Text("The interval must be between 0 and 2147483 seconds.");
    case kProfileNotChangedError: return Text("The server refused to change the job's profile.");
    default: return PMString();
  }
}

// --- dispatch ------------------------------------------------------------------------

ErrorCode QZMScriptProvider::MapException(const std::exception& e, const char* where, bool report) {
  // Reduces an exception to a script code by way of the utils: the failure code is stored there
  // and GetErrorResponse() reads it back, so exceptions and recorded server errors share one
  // mapping. Without the utils the code cannot be stored, and GetErrorResponse() works from -1.
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const int32 errCode = CQZMXmlUtils::FailureCode(e);
  if (utils) utils->SetErrorCode(errCode);
  const ErrorCode code = GetErrorResponse();
  if (utils) utils->SetErrorCode(-1);
  // Only property access asks for this. HandleMethod() passes false, so there the exception is not
  // handed to the utils and the script learns of it from the returned code.
  if (report && utils) utils->HandleException(e);
  LogScriptResult(code, Text(where));
  return code;
}

ErrorCode QZMScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) {
  Info("HandleMethod");
  // Words left by an earlier method that nobody asked for must not be told with an error of this
  // one.
  fFailureWords = PMString();
  ErrorCode result = kSuccess;
  // Handlers may throw instead of returning a code. The exception is turned into a code here, so
  // that the host's engine gets an ordinary error result.
  try {
    result = Dispatch(method, request, target);
  } catch (const std::exception& e) {
    result = MapException(e, "HandleMethod", false);
  }
  Debug("HandleMethod", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

// Finds the handler by the method's ID. An unknown ID is no error at this point: the parent class
// decides what becomes of it.
ErrorCode QZMScriptProvider::Dispatch(ScriptID method, IScriptRequestData* request, IScript* target) {
  const auto& table = Table();
  const auto it = table.find(method);
  if (it == table.end()) {
    Info("HandleMethod", Text("Invalid method. Delegating to the parent."));
    return CScriptProvider::HandleMethod(method, request, target);
  }
  // The table holds pointers to members, so the handler is called on this provider. It is given
  // the ID as well as the request and the target.
  return (this->*(it->second.handler))(request, target, method);
}

ErrorCode QZMScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // Without a login every property, the unknown ones included, reads as an empty text and
  // succeeds, so a script that looks at properties is not stopped by an error. Writes take the
  // same way out. A script therefore cannot tell "not logged in" from an empty value here.
  // Property() counts on this test having ruled out missing utils.
  if (!utils || !utils->IsLoggedIn()) {
    AppendText(request, target, property, PMString());
    return kSuccess;
  }
  Info("AccessProperty");
  try {
    // The exception is caught here because property access does not pass through HandleMethod().
    return Property(property, request, target);
  } catch (const std::exception& e) {
    return MapException(e, "AccessProperty", true);
  }
}

// --- what scripts see ------------------------------------------------------------------

const std::map<ScriptID, QZMScriptProvider::MethodEntry>& QZMScriptProvider::Table() {
  // The single place that ties a method's ID to its script name and its handler. It is built at
  // the first call and shared from then on. IDs are case-sensitive, and if one were entered twice
  // the map would keep the first entry and silently drop the second. An entry here makes a method
  // callable; scripts see it only if Methods() has a row for it too.
  static const std::map<ScriptID, MethodEntry> table = {
      {ID("qzEa"), {"Login", &QZMScriptProvider::Login}},
      {ID("qzEb"), {"GetLoginURL", &QZMScriptProvider::GetLoginURL}},
      {ID("qzEc"), {"SetTenant", &QZMScriptProvider::SetTenant}},
      {ID("qzEf"), {"IsLoggedIn", &QZMScriptProvider::IsLoggedIn}},
      {ID("qzEg"), {"SetQuzaraServer", &QZMScriptProvider::SetQuzaraServer}},
      {ID("qzEh"), {"ShowQuzaraLogFolder", &QZMScriptProvider::ShowQuzaraLogFolder}},
      {ID("qzEi"), {"GetQuzaraServer", &QZMScriptProvider::GetQuzaraServer}},
      {ID("qzEj"), {"GetTenant", &QZMScriptProvider::GetTenant}},
      {ID("qzEl"), {"GetCMDFieldValue", &QZMScriptProvider::GetCMDFieldValue}},
      {ID("qzEm"), {"CreateChildJob", &QZMScriptProvider::CreateChildJob}},
      {ID("qzEn"), {"CreateJob", &QZMScriptProvider::CreateJob}},
      {ID("qzEo"), {"GetTenantFlag", &QZMScriptProvider::GetTenantFlag}},
      {ID("qzEs"), {"CreateNewRevision", &QZMScriptProvider::CreateNewRevision}},
      {ID("qzEt"), {"ExportStoryToICML", &QZMScriptProvider::ExportStoryToICML}},
      {ID("qzEu"), {"ZipFolder", &QZMScriptProvider::ZipFolder}},
      {ID("qzEv"), {"UnZipFile", &QZMScriptProvider::UnZipFile}},
      {ID("qzEw"), {"DownloadPlacedJobs", &QZMScriptProvider::DownloadPlacedJobs}},
      {ID("qzEx"), {"ConvertToLocalLinks", &QZMScriptProvider::ConvertToLocalLinks}},
      {ID("qzEy"), {"ConvertToWebLinks", &QZMScriptProvider::ConvertToWebLinks}},
      {ID("qzEz"), {"DoesNameChildJobExist", &QZMScriptProvider::DoesNameChildJobExist}},
      {ID("qzFb"), {"GetJobDetails", &QZMScriptProvider::GetJobDetails}},
      {ID("qzFc"), {"SetCMDFieldValue", &QZMScriptProvider::SetCMDFieldValue}},
      {ID("qzFd"), {"CreateJobLink", &QZMScriptProvider::CreateJobLink}},
      {ID("qzFf"), {"GetJobDetailsByPath", &QZMScriptProvider::GetJobDetailsByPath}},
      {ID("qzFg"), {"GetParentJob", &QZMScriptProvider::GetParentJob}},
      {ID("qzFh"), {"GetChildJobs", &QZMScriptProvider::GetChildJobs}},
      {ID("qzFi"), {"SetFilterContext", &QZMScriptProvider::SetFilterContext}},
      {ID("qzFj"), {"ScheduleScriptExecutionOnInterval", &QZMScriptProvider::ScheduleScriptExecutionOnInterval}},
      {ID("qzFl"), {"GetScheduleScriptExecutions", &QZMScriptProvider::GetScheduleScriptExecutions}},
      {ID("qzFm"), {"GetScheduledScriptExecutionDetails", &QZMScriptProvider::GetScheduledScriptExecutionDetails}},
      {ID("qzFn"), {"Logout", &QZMScriptProvider::Logout}},
      {ID("qzFo"), {"DeleteScheduledScriptExecution", &QZMScriptProvider::DeleteScheduledScriptExecution}},
      {ID("qzFp"), {"DeleteAllScheduledScriptExecution", &QZMScriptProvider::DeleteAllScheduledScriptExecution}},
      {ID("qzFq"), {"ExecuteFilter", &QZMScriptProvider::ExecuteFilter}},
      {ID("qzFr"), {"ExportWorkingFile", &QZMScriptProvider::ExportWorkingFile}},
      {ID("qzFs"), {"CheckOut", &QZMScriptProvider::CheckOut}},
      {ID("qzFt"), {"CheckIn", &QZMScriptProvider::CheckIn}},
      {ID("qzFu"), {"WriteToLog", &QZMScriptProvider::WriteToLog}},
      {ID("qzFw"), {"Assign", &QZMScriptProvider::Assign}},
      {ID("qzFx"), {"SetProfile", &QZMScriptProvider::SetProfile}},
      {ID("qzFy"), {"GetLocalizedString", &QZMScriptProvider::GetLocalizedString}},
      {ID("qzFz"), {"ProcessJobLog", &QZMScriptProvider::ProcessJobLog}},
      {ID("qzGS"), {"GetSelectedJobIDs", &QZMScriptProvider::GetSelectedJobIDs}},
      {ID("qzga"), {"GetCookieValue", &QZMScriptProvider::GetCookieValue}},
      {ID("qzgb"), {"PlaceJobOnPageItem", &QZMScriptProvider::PlaceJobOnPageItem}},
      {ID("qzgc"), {"PlaceJobOnPage", &QZMScriptProvider::PlaceJobOnPage}},
  };
  return table;
}

// Builds the description of the methods that the host gets at registration: for each row the ID,
// the accepted parameters and the kinds of object that offer the method. The row "qzFj", for
// instance, becomes ScheduleScriptExecutionOnInterval with the parameters "qzPr" and "qzQl",
// offered by the application object alone.
std::vector<HostScripting::Method> QZMScriptProvider::Methods() {
  const std::vector<ScriptID> app{kApplicationObjectType};
  const std::vector<ScriptID> anyJob{kApplicationObjectType, kDocumentObjectType, kPageItemObjectType, kStoryObjectType,
                                     kJobObject};
  // The objects a job can be reached from. Properties() uses the same four for the job fields, so
  // a new kind of object belongs in both lists.
  const std::vector<ScriptID> job{kDocumentObjectType, kPageItemObjectType, kStoryObjectType, kJobObject};
  const std::vector<ScriptID> doc{kDocumentObjectType};
  // IDs are kept as plain text to keep the rows short and are converted in the loop below.
  struct Row {
    const char* id;
    std::vector<const char*> params;
    std::vector<ScriptID> objects;
  };
  const std::vector<Row> rows = {
      {"qzEa", {"qzPa", "qzPb", "qzQq"}, app},
      {"qzEb", {}, app},
      {"qzEc", {"qzPc"}, app},
      {"qzEf", {}, app},
      {"qzEg", {"qzPe"}, app},
      {"qzEh", {}, app},
      {"qzEi", {}, app},
      {"qzEj", {}, app},
      {"qzEo", {"qzPt"}, app},
      {"qzFn", {}, app},
      {"qzEl", {"qzPp"}, job},
      {"qzFc", {"qzPp", "qzQe"}, job},
      {"qzEm", {"qzPq", "qzPk", "qzPr"}, job},
      {"qzEn", {"qzPs", "qzPq", "qzPk", "qzPr"}, app},
      {"qzEz", {"qzPq"}, doc},
      {"qzFf", {"qzPx"}, app},
      {"qzFb", {}, job},
      {"qzFg", {}, job},
      {"qzFh", {}, job},
      {"qzFd", {"qzQf"}, {kPageItemObjectType}},
      {"qzEs", {"qzng", "qzPr"}, app},
      {"qzEt", {}, {kStoryObjectType}},
      {"qzEw", {}, doc},
      {"qzEx", {}, doc},
      {"qzEy", {}, doc},
      {"qzFi", {"qzQk"}, app},
      {"qzEu", {"qzPy", "qzPz", "qzQa", "qzQb", "qzQc"}, app},
      {"qzEv", {"qzPr", "qzQd"}, app},
      {"qzFj", {"qzPr", "qzQl"}, app},
      {"qzFl", {}, app},
      {"qzFm", {"qzQm"}, app},
      {"qzFo", {"qzQm"}, app},
      {"qzFp", {}, app},
      {"qzFq", {"qzQk"}, app},
      {"qzFr", {"qzQr"}, job},
      {"qzFu", {"qzQy", "qzQx"}, app},
      {"qzFs", {}, job},
      {"qzFw", {"qzRd", "qzRe"}, job},
      {"qzFt", {"qzPr", "qzPq", "qzPo", "qzQs", "qzQt", "qzQu", "qzQv", "qzQw"}, job},
      {"qzFx", {"qzPk"}, job},
      {"qzFy", {"qzRf"}, app},
      {"qzFz", {"qzQf", "qzRh", "qzRi"}, app},
      {"qzga", {"qzPf"}, app},
      {"qzgb", {"qzQf"}, {kPageItemObjectType}},
      {"qzgc", {"qzQf", "qzRl", "qzRm", "qzRn", "qzRo", "qzRp"}, {kPageObjectType}},
      {"qzGS", {}, app},
  };
  // MakeScriptID() takes an array of five characters, but a literal stored as a pointer has lost
  // its size, so the cast restores it. This holds only while each ID in the rows has exactly four
  // characters plus the closing zero.
  auto id = [](const char* s) { return MakeScriptID(*reinterpret_cast<const char(*)[5]>(s)); };
  std::vector<HostScripting::Method> methods;
  for (const Row& r : rows) {
    HostScripting::Method m;
    m.id = id(r.id);
    // The name is taken from Table() so that it is written down once. A row whose ID is not in
    // Table() makes at() throw, and since this runs while gRegistration is constructed, that would
    // end the process at load; add the table entry together with the row.
    m.name = Table().at(m.id).name;
    for (const char* p : r.params) m.parameters.push_back(id(p));
    m.objects = r.objects;
    methods.push_back(m);
  }
  return methods;
}

// Declares the properties by ID, script name and owning objects. Each ID needs its branch in
// Property(); one without a branch would be visible to scripts but end up with the parent class.
// Nothing here marks them as read-only, so writes do arrive and are turned down or dropped there.
std::vector<HostScripting::Property> QZMScriptProvider::Properties() {
  const std::vector<ScriptID> job{kDocumentObjectType, kPageItemObjectType, kStoryObjectType, kJobObject};
  return {
      {ID("qzPh"), "workingFileName", job},
      {ID("qzPi"), "workingFileExtension", job},
      {ID("qzPj"), "jobID", job},
      {ID("qzPk"), "profileName", job},
      {ID("qzPl"), "assignee", job},
      {ID("qzPm"), "modifiedDate", job},
      {ID("qzPn"), "mediaTypes", job},
      {ID("qzPo"), "status", job},
      {ID("qzPq"), "jobName", job},
      {ID("qzPx"), "jobPath", job},
      {ID("qzQh"), "isCheckedOut", job},
      {ID("qzQi"), "isCheckedOutByCurrentUser", job},
      {ID("qzQj"), "checkedOutBy", job},
      {ID("qzPu"), "profiles", {kApplicationObjectType}},
      {ID("qzPv"), "profileID", {kProfileObject}},
      {ID("qzPw"), "name", {kProfileObject}},
      {ID("qzQn"), "executionID", {kScheduleObject}},
      {ID("qzQo"), "scriptPath", {kScheduleObject}},
      {ID("qzQp"), "interval", {kScheduleObject}},
      {ID("qzRg"), "isReadOnly", {kApplicationObjectType}},
  };
}

// The provider reaches the host's engine when the plug-in loads and leaves
// it when the plug-in unloads.
namespace {
// Ties the registration to the lifetime of one object: the constructor registers, the destructor
// takes back the same registration.
struct Registration {
  Registration() {
    // The provider is created here and handed over as a shared pointer; this object keeps only the
    // handle, which is all that the destructor needs.
    handle = HostScripting::Register(std::make_shared<QZMScriptProvider>(), QZMScriptProvider::Methods(),
                                     QZMScriptProvider::Properties());
  }
  ~Registration() { HostScripting::Unregister(handle); }
  int handle = 0;
};
// Being a namespace-scope object, it is constructed when the library is loaded, with no call from
// elsewhere. Its constructor also completes the static map in Table(), which is therefore
// destroyed after this object and still exists while the provider is being unregistered.
const Registration gRegistration;
}  // namespace
