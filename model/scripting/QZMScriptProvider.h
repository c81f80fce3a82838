#pragma once
// The model plug-in's script provider: every method and property of its
// scripting objects arrives here by its four-character ID. Handlers read
// their parameters, ask the model, append their result to the request and
// answer a script error code (0 for success).
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "HostScriptProvider.h"
#include "IDFile.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"

class CQZJobTO;
class IQZJobsModel;
class IQZUtils;

class QZMScriptProvider : public CScriptProvider {
 public:
  QZMScriptProvider();
  ~QZMScriptProvider() override;

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override;
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override;
  PMString GetErrorString(ErrorCode code) override;

  // The script code for the recorded server error code; resets the record.
  static ErrorCode GetErrorResponse();
  // The result line of a method, a property access or a validator.
  static void LogScriptResult(ErrorCode code, const PMString& method);
  // The string key of a keyed code; empty for the others.
  static const char* ErrorKey(ErrorCode code);

  // What scripts see: the methods and properties with their names.
  static std::vector<HostScripting::Method> Methods();
  static std::vector<HostScripting::Property> Properties();

  // --- jobs of script objects ---
  static PMString GetScriptObjectJobID(IScript* target);
  static PMString GetDocumentJobID(IScript* target);
  static PMString GetJobIDFromDocumentFile(IScript* target);
  static PMString GetStoryJobID(IScript* target);
  static CQZJobTO* FindJobByID(const PMString& jobID);
  static void AppendJobObject(const CQZJobTO& job, IScriptRequestData* request, IScript* target, ScriptID method);
  static IScript* CreateJobObject(const PMString& jobID);
  static PMString GetServerMessage(PMIID iid);

  // --- validators ---
  static ErrorCode CanProcessCreateChildJob(const IDFile& file, const PMString& parentJobID, const PMString& profile);
  static ErrorCode CanProcessCreateChildJobWithFile(const IDFile& file, const PMString& parentJobID,
                                                    const PMString& profile);
  static ErrorCode CanProcessCreateJob(const IDFile& file, const PMString& parentPath, const PMString& profile);
  static ErrorCode CanProcessCreateJobWithFile(const IDFile& file, const PMString& parentPath, const PMString& profile);
  static ErrorCode CanProcessCreateRevision(const IDFile& file);
  static ErrorCode CanProcessZipFolder(const PMString& folder, const PMString& targetFolder);
  static bool16 IsFolderEmpty(const IDFile& folder);
  static ErrorCode CanProcessUnZip(const IDFile& archive, const PMString& folder);
  static ErrorCode CanProcessCheckin(const PMString& jobID, const IDFile& file, const PMString& status,
                                     const PMString& assignee, bool16 isGroup, const PMString& mediaTypes);
  static bool16 IsAssigneeAccepted(const PMString& name, bool16 isGroup, const PMString& jobID);
  static bool16 IsFlaggedAssigneeAccepted(const PMString& name, bool16 isGroup, const PMString& jobID);
  static ErrorCode GetAssigneeID(const PMString& jobID, const PMString& name, bool16 isGroup, PMString& id);
  static ErrorCode GetToolboxMessageKey(const PMString& name, PMString& text);
  static PMString JoinStringList(const std::vector<ScriptData>& list);
  static K2Vector<PMString> GetStringList(const std::vector<ScriptData>& list);
  static bool16 IsTextOrEmptyObjectValue(const ScriptData& value);
  static PMString GetReferencedObjectName(const ScriptData& value);
  // Sets the filter on the script jobs model and runs it; a filter that
  // cannot be set gives its code and runs nothing.
  static ErrorCode SetScriptFilterContext(const PMString& filterName);
  // The IDs of the filter's jobs, run in the provider's own jobs model; a
  // filter that cannot be set gives its code, no IDs, and runs nothing.
  ErrorCode GetFilterJobIDs(const PMString& filterName, K2Vector<PMString>& ids);

  // --- scheduled scripts ---
  static PMString ScheduleScriptExecution(const IDFile& file, int32 seconds);
  static K2Vector<PMString> GetScheduledExecutionIDs();
  static bool16 HasScheduledExecution(const PMString& id);
  static bool16 DeleteScheduledExecution(const PMString& id);
  static PMString GetScheduledExecutionScriptPath(const PMString& id);
  static PMString GetScheduledExecutionInterval(const PMString& id);

  // A jobs model of the provider's own for a filter run (a new reference):
  // the panels' lists stay as they are.
  static IQZJobsModel* JobsModel();

 private:
  using Handler = ErrorCode (QZMScriptProvider::*)(IScriptRequestData*, IScript*, ScriptID);
  struct MethodEntry {
    const char* name;
    Handler handler;
  };
  static const std::map<ScriptID, MethodEntry>& Table();

 protected:
  // Selects and runs the handler of the method.
  virtual ErrorCode Dispatch(ScriptID method, IScriptRequestData* request, IScript* target);
  // The script code of an exception out of a handler: the error code it
  // carries (CQZMXmlUtils::FailureCode) mapped as a recorded server code.
  static ErrorCode MapException(const std::exception& e, const char* where, bool report);

 private:
  ErrorCode Property(ScriptID property, IScriptRequestData* request, IScript* target);

  // login, server and tenant
  ErrorCode Login(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode Logout(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetLoginURL(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode SetTenant(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode IsLoggedIn(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode SetQuzaraServer(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ShowQuzaraLogFolder(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetQuzaraServer(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetTenant(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetTenantFlag(IScriptRequestData*, IScript*, ScriptID);
  // jobs and job files
  ErrorCode GetCMDFieldValue(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode SetCMDFieldValue(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode CreateChildJob(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode CreateJob(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode DoesNameChildJobExist(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetJobDetailsByPath(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetJobDetails(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetParentJob(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetChildJobs(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode CreateJobLink(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode CreateNewRevision(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ExportStoryToICML(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode DownloadPlacedJobs(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ConvertToLocalLinks(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ConvertToWebLinks(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode RunDocumentJobAction(IScript* target, const char* method,
                                 bool16 (IQZUtils::*action)(const PMString&));
  ErrorCode SetFilterContext(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ZipFolder(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode UnZipFile(IScriptRequestData*, IScript*, ScriptID);
  // workflow, filters, log and placement
  ErrorCode ScheduleScriptExecutionOnInterval(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetScheduleScriptExecutions(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetScheduledScriptExecutionDetails(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode DeleteScheduledScriptExecution(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode DeleteAllScheduledScriptExecution(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ExecuteFilter(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ExportWorkingFile(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode WriteToLog(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode CheckOut(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode Assign(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode CheckIn(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode SetProfile(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetLocalizedString(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode ProcessJobLog(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetCookieValue(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode PlaceJobOnPageItem(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode PlaceJobOnPage(IScriptRequestData*, IScript*, ScriptID);
  ErrorCode GetSelectedJobIDs(IScriptRequestData*, IScript*, ScriptID);

  // The words of the failure the last method gave, when it has them (the
  // server's refusal, or what became of a creation whose reply was lost):
  // the message of the script's error in place of the code's text.
  PMString fFailureWords;
};

// Helpers the handlers share.
namespace qzscript {
const PMString& ClassName();
void Info(const char* method, const PMString& message = PMString());
void Debug(const char* method, const PMString& message);
PMString Text(const std::string& utf8);
PMString NoTranslate(const PMString& text);
// A parameter as text / boolean / file / int / enumeration; false when absent.
bool ReadText(IScriptRequestData* request, ScriptID id, PMString& out);
bool ReadBool(IScriptRequestData* request, ScriptID id, bool16& out);
bool ReadFile(IScriptRequestData* request, ScriptID id, IDFile& out);
// kSuccess for an absent text parameter (left empty) or a text; the host's
// wrong-type code for any other value.
ErrorCode ReadTextParameter(IScriptRequestData* request, ScriptID id, PMString& out);
// kSuccess for an absent file parameter (left empty) or a text; the host's
// wrong-type code for any other value.
ErrorCode ReadFileParameter(IScriptRequestData* request, ScriptID id, IDFile& out);
bool ReadInt(IScriptRequestData* request, ScriptID id, int32& out);
void AppendBool(IScriptRequestData* request, IScript* target, ScriptID id, bool16 value);
void AppendText(IScriptRequestData* request, IScript* target, ScriptID id, const PMString& value);
void AppendTexts(IScriptRequestData* request, IScript* target, ScriptID id, const K2Vector<PMString>& values);
bool FileExists(const IDFile& file);
}  // namespace qzscript
