// Script methods for jobs and job files, and the jobs of script objects.
#include <functional>
#include <memory>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMScriptIDs.h"
#include "QZMScriptProvider.h"
#include "QZServices.h"

using namespace qzscript;

namespace {

// A service that cannot be had counts as logged out. Several methods below rely on this: once the
// check has passed, they use the utility service without testing it for null again.
bool LoggedIn() {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils && utils->IsLoggedIn();
}

bool IsDocument(IScript* target) { return target && target->GetObjectType() == kDocumentObjectType; }

PMString BoolText(bool16 b) { return Text(b ? "true" : "false"); }

// A job name as scripts pass it: URL-encoded UTF-8.
PMString DecodeJobName(const PMString& name) { return FileUtils::URLToPMString(name); }

// The ID the server knows a job by. A list holds a job assigned deep in the
// tree a second time, as a copy at the top whose ID carries "~" ("7040~1"):
// that copy is the job "7040" itself, and a check-in or a revision sent
// under the copy's ID finds no job on the server. Any other text (a path of
// names among them) is left as it is.
PMString ServerJobID(const PMString& id) {
  const int32 tilde = id.IndexOfCharacter(u'~');
  // Position 0 is turned away along with "not found", since nothing would stand before the tilde.
  // For "7040~1" the tilde is at 4 and the head is "7040"; "a~b" has a head that is not numeric,
  // so the whole text comes back.
  if (tilde <= 0) return id;
  const PMString head = id.Substring(0, tilde);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils && utils->IsNumeric(head) ? head : id;
}

}  // namespace

// --- the jobs of script objects ---------------------------------------------------

PMString QZMScriptProvider::GetDocumentJobID(IScript* target) {
  // Answers for documents only, and only while logged in. The ID stored with the document comes
  // first; the document's file is consulted just when that is empty and the host is InCopy.
  if (!LoggedIn() || !IsDocument(target)) return PMString();
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  PMString id = docs ? docs->GetItemJobID(target->GetUIDRef()) : PMString();
  if (id.IsEmpty()) {
    std::string app = CJobFileManager::GetApplicationName().GetUTF8String();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which the bytes of non-ASCII UTF-8 text can be where char is signed. Lowering the name makes
    // the search below independent of its case.
    for (char& c : app) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (app.find("incopy") != std::string::npos) id = GetJobIDFromDocumentFile(target);
  }
  return id;
}

// Asks the job file manager which job the document's file belongs to. Needs no login itself, and
// lets only a numeric ID through, so any other text the file yields counts as no job.
PMString QZMScriptProvider::GetJobIDFromDocumentFile(IScript* target) {
  if (!IsDocument(target)) return PMString();
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!docs || !utils) return PMString();
  const PMString id = CJobFileManager::GetJobIDFromFile(docs->GetDocFile(target->GetUIDRef()));
  return !id.IsEmpty() && utils->IsNumeric(id) ? id : PMString();
}

// An object that is not a story gets an empty ID, which callers read as "no job".
PMString QZMScriptProvider::GetStoryJobID(IScript* target) {
  if (!target || target->GetObjectType() != kStoryObjectType) return PMString();
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  return docs ? docs->GetStoryJobID(target->GetUIDRef()) : PMString();
}

// Finds the job behind whatever object a script method was called on. Documents, stories and other
// items with a database are asked through the document utilities; if that gives nothing, the ID
// string stored on the object itself is read. Job proxies made by CreateJobObject are recognised
// by that string.
PMString QZMScriptProvider::GetScriptObjectJobID(IScript* target) {
  if (!target) return PMString();
  PMString id;
  if (IsDocument(target)) {
    // This path needs a login, because GetDocumentJobID gives nothing without one; the story and
    // frame lookups below make no such check here.
    id = GetDocumentJobID(target);
  } else if (target->GetUIDRef().GetDataBase()) {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    if (docs) id = target->GetObjectType() == kStoryObjectType ? docs->GetStoryJobID(target->GetUIDRef())
                                                                : docs->GetFrameJobID(target->GetUIDRef());
  }
  // Counterpart of the SetStringData call in CreateJobObject. A proxy made for "7040~1" therefore
  // reads back as "7040", the ID the server knows.
  if (id.IsEmpty()) target->GetStringData(IID_JOBIDDATA, id);
  if (id.IsEmpty() && IsDocument(target)) {
    std::string app = CJobFileManager::GetApplicationName().GetUTF8String();
    for (char& c : app) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (app.find("incopy") != std::string::npos) id = GetJobIDFromDocumentFile(target);
  }
  return id;
}

// The caller owns the returned record: GetJobDetails puts it in a unique_ptr. Null means that the
// model could not be had or gave no known job.
CQZJobTO* QZMScriptProvider::FindJobByID(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return model ? IQZJobsModel::Known(model->FindJob(jobID)) : nullptr;
}

// Returns a new reference that the caller must release, or null when the application object or the
// proxy cannot be had. The proxy carries only the job's ID, so later calls on it look the job up
// again through GetScriptObjectJobID.
IScript* QZMScriptProvider::CreateJobObject(const PMString& jobID) {
  IScript* app = HostScripting::QueryApplicationObject();
  IScript* proxy = app ? HostScripting::CreateProxyScriptObject(kJobObject, app) : nullptr;
  if (proxy) proxy->SetStringData(IID_JOBIDDATA, ServerJobID(jobID));
  // The application object is released whether or not a proxy was made; it was needed only as the
  // proxy's parent.
  if (app) app->Release();
  return proxy;
}

void QZMScriptProvider::AppendJobObject(const CQZJobTO& job, IScriptRequestData* request, IScript* target,
                                        ScriptID method) {
  IScript* proxy = CreateJobObject(job.GetJobID());
  // Without a proxy nothing is appended, and as this method returns no code, its callers still
  // report success.
  if (!proxy) return;
  ScriptData data;
  data.SetObject(proxy);
  request->AppendReturnData(target, method, data);
  // Released only after the data has been appended, so this method's reference keeps the proxy
  // alive until then.
  proxy->Release();
}

// --- custom metadata --------------------------------------------------------------------

ErrorCode QZMScriptProvider::GetCMDFieldValue(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetCMDFieldValue");
  PMString field;
  ReadText(request, ID("qzPp"), field);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // The error is assumed from the start, so a missing service and an unknown field name both end
  // as kCustomMetaDataFieldError. Only a recognised name replaces it with success.
  ErrorCode result = kCustomMetaDataFieldError;
  if (utils && utils->IsConfigurationItemName(field)) {
    AppendText(request, target, method, NoTranslate(utils->GetNamedItemValue(field, GetScriptObjectJobID(target))));
    result = kSuccess;
  }
  Debug("GetCMDFieldValue", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::SetCMDFieldValue(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("SetCMDFieldValue");
  PMString field;
  ReadText(request, ID("qzPp"), field);
  ScriptData value;
  request->ExtractRequestData(ID("qzQe"), value);
  const PMString jobID = GetScriptObjectJobID(target);
  InterfacePtr<IQZConfigurationData> config(QueryWorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
  // The field is checked before the value, and both before anything is sent: a script can tell an
  // unknown field from a value the field does not accept, and neither reaches
  // UpdateCustomMetaData.
  if (!config || !config->HasCustomMetaDataField(jobID, field)) return kCustomMetaDataFieldError;
  if (!config->IsValidCustomMetaDataValue(jobID, field, value)) return kCustomMetaDataValueError;
  PMString text;
  // Text is taken as it is; a value of another type, such as a number, is first turned into text,
  // because the update accepts only text.
  if (value.GetType() == ScriptData::kString) value.GetPMString(text);
  else value.GetValueAsString(text);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool16 ok = utils ? utils->UpdateCustomMetaData(jobID, field, text) : kFalse;
  // An update that fails is not a script error: the method still ends with kSuccess, and the
  // script learns of the failure from the returned false.
  AppendBool(request, target, method, ok);
  PMString line = Text("SetCMDFieldValue :");
  line.Append(BoolText(ok));
  Info("SetCMDFieldValue", line);
  return kSuccess;
}

// --- creating jobs ------------------------------------------------------------------------

namespace {

// Must run straight after a successful creation, since it takes the first of the latest job
// records as the new job. An empty list still gives kSuccess, as the job exists by then; the
// script merely gets no object back.
ErrorCode AppendNewJob(IScriptRequestData* request, IScript* target, ScriptID method) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const K2Vector<CQZJobTO> latest = utils ? utils->GetLatestJobTOs() : K2Vector<CQZJobTO>();
  if (!latest.empty()) QZMScriptProvider::AppendJobObject(latest.front(), request, target, method);
  return kSuccess;
}

// One creation of CreateJob or CreateChildJob, told one way: the new job
// returned, or its failure with the server's words (`failureWords`) and its
// code. `create` runs the creation; `mapException` turns a thrown failure
// into its script error.
ErrorCode CreateAndTell(IQZUtils& utils, PMString& failureWords, const std::function<bool16()>& create,
                        const std::function<ErrorCode(const std::exception&)>& mapException,
                        IScriptRequestData* request, IScript* target, ScriptID method) {
  // The creation's own failure is read, not an earlier request's.
  utils.ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
  // There are three ways out. A throw ends in mapException, true in the new job's proxy, and false
  // in the recorded server error. The words are kept in failureWords on both failing paths, and
  // only there.
  bool16 ok = kFalse;
  try {
    ok = create();
  } catch (const std::exception& e) {
    // Thrown: the server's refusal at an HTTP error, or a failed exchange:
    // the words it carries as data, else those of the error reply it holds.
    failureWords = CQZMXmlUtils::FailureWords(e);
    if (failureWords.IsEmpty()) failureWords = utils.GetErrorMessage(Text(e.what()));
    return mapException(e);
  }
  if (ok) return AppendNewJob(request, target, method);
  // The server's refusal in its envelope, or what became of a creation
  // whose reply was lost, as the creation recorded it.
  failureWords = utils.GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA);
  return QZMScriptProvider::GetErrorResponse();
}

}  // namespace

// Creates a job under the job of the target object. Parameters are read first, then the matching
// check runs, and only when it passes does CreateAndTell start the creation. The parent goes to
// the service by ID with an empty path, the reverse of CreateJob.
ErrorCode QZMScriptProvider::CreateChildJob(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("CreateChildJob");
  PMString name, profile;
  IDFile file;
  // The name's read error ends the call, whereas the profile below is read without looking at an
  // outcome; whether it will do is left to the check before creation.
  const ErrorCode nameRead = ReadTextParameter(request, ID("qzPq"), name);
  if (nameRead != kSuccess) return nameRead;
  name = DecodeJobName(name);
  ReadText(request, ID("qzPk"), profile);
  const ErrorCode fileRead = ReadFileParameter(request, ID("qzPr"), file);
  if (fileRead != kSuccess) return fileRead;
  const PMString parentID = GetScriptObjectJobID(target);
  PMString line = Text("strJobName :");
  line.Append(name);
  Info("CreateChildJob", line);
  line = Text("strProfileName :");
  line.Append(profile);
  Info("CreateChildJob", line);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils) return kFailure;
  // An empty file means that the job is created without one, and the next statement chooses its
  // check by that. It is therefore left empty instead of being made absolute.
  if (!file.IsEmpty()) file = utils->MakeAbsoluteFile(file);
  const ErrorCode valid = file.IsEmpty() ? CanProcessCreateChildJob(file, parentID, profile)
                                         : CanProcessCreateChildJobWithFile(file, parentID, profile);
  if (valid != kSuccess) return valid;
  // The lambda captures the locals by reference, which holds because CreateAndTell calls it before
  // returning. It must not be kept for later use.
  const ErrorCode result = CreateAndTell(
      *utils, fFailureWords, [&] { return utils->CreateJob(name, profile, file, parentID, PMString()); },
      [](const std::exception& e) { return MapException(e, "CreateChildJob", false); }, request, target, method);
  LogScriptResult(result, Text("CreateChildJob"));
  return result;
}

// Creates a job below a parent given by its path, not by the target object. It shares the order of
// CreateChildJob: read, decode, make the file absolute, check, create. The service receives an
// empty parent ID, so the path alone tells it where the job belongs.
ErrorCode QZMScriptProvider::CreateJob(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("CreateJob");
  PMString name, profile, parentPath;
  IDFile file;
  ReadText(request, ID("qzPs"), parentPath);
  const ErrorCode nameRead = ReadTextParameter(request, ID("qzPq"), name);
  if (nameRead != kSuccess) {
    LogScriptResult(nameRead, Text("CreateJob"));
    return nameRead;
  }
  // UTF-8, as for child jobs: a name reads the same whichever method made it.
  name = DecodeJobName(name);
  ReadText(request, ID("qzPk"), profile);
  const ErrorCode fileRead = ReadFileParameter(request, ID("qzPr"), file);
  if (fileRead != kSuccess) return fileRead;
  PMString line = Text("strJobName :");
  line.Append(name);
  Info("CreateJob", line);
  line = Text("strProfileName :");
  line.Append(profile);
  Info("CreateJob", line);
  line = Text("strParentJobPath :");
  line.Append(parentPath);
  Info("CreateJob", line);
  // This is what the script gets when the utility service cannot be had; otherwise the check
  // overwrites it, and the creation does so again if the check passes.
  ErrorCode result = kFailure;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils) {
    if (!file.IsEmpty()) file = utils->MakeAbsoluteFile(file);
    result = file.IsEmpty() ? CanProcessCreateJob(file, parentPath, profile)
                            : CanProcessCreateJobWithFile(file, parentPath, profile);
    if (result == kSuccess) {
      result = CreateAndTell(
          *utils, fFailureWords, [&] { return utils->CreateJob(name, profile, file, PMString(), parentPath); },
          [](const std::exception& e) { return MapException(e, "CreateJob", false); }, request, target, method);
    }
  }
  // One log entry serves both a refused check and the outcome of the creation, because result
  // holds whichever came last.
  LogScriptResult(result, Text("CreateJob"));
  return result;
}

// Looks among the children of the target document's job. GetDocumentJobID is used, so a target
// that is not a document, or a missing login, sends an empty ID. The answer is always a boolean
// with kSuccess; no service reads as false.
ErrorCode QZMScriptProvider::DoesNameChildJobExist(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("DoesNameChildJobExist");
  PMString name;
  ReadText(request, ID("qzPq"), name);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool16 exists = utils ? utils->DoesNameChildJobExist(GetDocumentJobID(target), name) : kFalse;
  AppendBool(request, target, method, exists);
  PMString line = Text("bDoesNameChildJobExist :");
  line.Append(BoolText(exists));
  Info("DoesNameChildJobExist", line);
  return kSuccess;
}

// --- finding jobs ---------------------------------------------------------------------------

ErrorCode QZMScriptProvider::GetJobDetailsByPath(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetJobDetailsByPath");
  if (!LoggedIn()) return kNotLoggedInError;
  PMString path;
  ReadText(request, ID("qzPx"), path);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const CQZJobTO* job = utils->GetJobByPath(path);  // the model's own record
  // Nothing is deleted here, unlike in GetJobDetails and GetParentJob, because the record stays
  // with the model.
  if (!job) return GetErrorResponse();
  AppendJobObject(*job, request, target, method);
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetJobDetails(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetJobDetails");
  if (!LoggedIn()) return kNotLoggedInError;
  const PMString jobID = GetScriptObjectJobID(target);
  // The missing job is reported according to the target: a document gets its own error code, any
  // other object the one for items.
  if (jobID.IsEmpty()) return IsDocument(target) ? kDocumentHasNoJobError : kItemHasNoJobError;
  const std::unique_ptr<CQZJobTO> job(FindJobByID(jobID));
  if (!job) return GetErrorResponse();
  AppendJobObject(*job, request, target, method);
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetParentJob(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetParentJob");
  if (!LoggedIn()) return kNotLoggedInError;
  const PMString jobID = GetScriptObjectJobID(target);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // The parent's ID is asked for first to tell two cases apart: a job at the top of the tree gives
  // kNoParentJobError, while a parent that exists but cannot be fetched gives the recorded error.
  if (utils->GetParentJobID(jobID).IsEmpty()) return kNoParentJobError;
  const std::unique_ptr<CQZJobTO> parent(utils->GetParentJob(jobID));
  if (!parent) return GetErrorResponse();
  AppendJobObject(*parent, request, target, method);
  return kSuccess;
}

// Returns one proxy for each child ID, in the order the service lists them. CreateJobObject cuts a
// copy's suffix, so a child listed as "7040~1" is handed out as job "7040". IDs for which no proxy
// can be made are left out.
ErrorCode QZMScriptProvider::GetChildJobs(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetChildJobs");
  if (!LoggedIn()) return kNotLoggedInError;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const K2Vector<PMString> children = utils->GetChildJobIDs(GetScriptObjectJobID(target));
  std::vector<IScript*> objects;
  for (const PMString& id : children)
    if (IScript* proxy = CreateJobObject(id)) objects.push_back(proxy);
  ScriptData data;
  // The list is set and returned even when it is empty, so a job without children gives the script
  // an empty list and not an error.
  data.SetObjectList(objects);
  for (IScript* o : objects) o->Release();
  request->AppendReturnData(target, method, data);
  return kSuccess;
}

// --- links and placed jobs ------------------------------------------------------------------

ErrorCode QZMScriptProvider::CreateJobLink(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("CreateJobLink");
  if (!LoggedIn()) return kNotLoggedInError;
  PMString jobID;
  ReadText(request, ID("qzQf"), jobID);
  const UIDRef item = target ? target->GetUIDRef() : UIDRef();
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // The database's root UID stands for the document, so this asks whether the document itself
  // belongs to a job; a frame cannot be linked in one that does not. The order matters: the
  // database must be known to exist before its root is asked for.
  if (!docs || !item.GetDataBase() || docs->GetItemJobID(UIDRef(item.GetDataBase(), item.GetDataBase()->GetRootUID())).IsEmpty())
    return kCreateJobLinkError;
  // A frame that already has a job is left as it is and answered with true; CreateLinkForFrame is
  // not called for it.
  if (!docs->GetFrameJobID(item).IsEmpty()) {
    AppendBool(request, target, method, kTrue);
    return kSuccess;
  }
  const bool16 ok = utils->CreateLinkForFrame(jobID, item.GetDataBase(), item.GetUID());
  AppendBool(request, target, method, ok);
  PMString line = Text("CreateJobLink :");
  line.Append(BoolText(ok));
  Info("CreateJobLink", line);
  return kSuccess;
}

// One action of the utility service on the job of the target's document:
// logged with its outcome, a failure answered with the recorded error.
ErrorCode QZMScriptProvider::RunDocumentJobAction(IScript* target, const char* method,
                                                  bool16 (IQZUtils::*action)(const PMString&)) {
  Info(method);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // The action is a pointer to a member function, so it needs the raw pointer from get() and the
  // parentheses around the whole expression. With no service the action counts as failed.
  const bool16 ok = utils ? (utils.get()->*action)(GetDocumentJobID(target)) : kFalse;
  PMString line = Text("bSuccess :");
  line.Append(BoolText(ok));
  Info(method, line);
  // Only the code tells the outcome; no value is appended for the script. That is why the three
  // methods below leave their request and method ID unnamed.
  return ok ? kSuccess : GetErrorResponse();
}

ErrorCode QZMScriptProvider::DownloadPlacedJobs(IScriptRequestData*, IScript* target, ScriptID) {
  return RunDocumentJobAction(target, "DownloadPlacedJobs", &IQZUtils::DownloadPlacedJobs);
}

ErrorCode QZMScriptProvider::ConvertToLocalLinks(IScriptRequestData*, IScript* target, ScriptID) {
  return RunDocumentJobAction(target, "ConvertToLocalLinks", &IQZUtils::ConvertToLocalLinks);
}

ErrorCode QZMScriptProvider::ConvertToWebLinks(IScriptRequestData*, IScript* target, ScriptID) {
  return RunDocumentJobAction(target, "ConvertToWebLinks", &IQZUtils::ConvertToWebLinks);
}

// --- revisions and ICML -----------------------------------------------------------------------

ErrorCode QZMScriptProvider::CreateNewRevision(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("CreateNewRevision");
  // Each later step runs only while result is kSuccess, so the first error is the one that gets
  // logged and returned. The job is named by a parameter here; the target object serves only for
  // the returned value.
  ErrorCode result = kNotLoggedInError;
  if (LoggedIn()) {
    PMString jobID;
    IDFile file;
    ReadText(request, ID("qzng"), jobID);
    // Under a copy's ID the upload would start, answer true, and store
    // nothing: the server refuses the ID once the upload is under way.
    jobID = ServerJobID(jobID);
    result = ReadFileParameter(request, ID("qzPr"), file);
    if (result == kSuccess) result = CanProcessCreateRevision(file);
    if (result == kSuccess) {
      InterfacePtr<IQZUtils> utils = QZServices::Utils();
      if (utils->CreateNewRevision(jobID, file)) AppendBool(request, target, method, kTrue);
      else result = GetErrorResponse();
    }
  }
  LogScriptResult(result, Text("CreateNewRevision"));
  return result;
}

ErrorCode QZMScriptProvider::ExportStoryToICML(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("ExportStoryToICML");
  ErrorCode result = kNotLoggedInError;
  if (LoggedIn()) {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    result = kSuccess;
    if (target && target->GetObjectType() == kStoryObjectType && docs) {
      IDataBase* db = target->GetUIDRef().GetDataBase();
      // The document is tested before the story, so a story in a document without a job gets the
      // broader error, and kStoryNotInQuzaraDocumentError is kept for documents that do have one.
      if (docs->GetItemJobID(UIDRef(db, db->GetRootUID())).IsEmpty()) result = kNonQuzaraDocumentError;
      else if (GetStoryJobID(target).IsEmpty()) result = kStoryNotInQuzaraDocumentError;
    }
    // Logged separately from the export, so that the log shows whether the check or the export
    // itself failed. The final entry is written in either case, also without a login.
    LogScriptResult(result, Text("CanProcessExportStoryToICML"));
    if (result == kSuccess) {
      InterfacePtr<IQZUtils> utils = QZServices::Utils();
      result = utils->ExportToICML(GetStoryJobID(target));
      if (result == kSuccess) AppendBool(request, target, method, kTrue);
    }
  }
  LogScriptResult(result, Text("ExportStoryToICML"));
  return result;
}

// --- filter context, zip and unzip ---------------------------------------------------------------

ErrorCode QZMScriptProvider::SetFilterContext(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("SetFilterContext");
  if (!LoggedIn()) return kNotLoggedInError;
  PMString name;
  ReadText(request, ID("qzQk"), name);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // The name is tested first, so an unknown filter gives kFilterError and the current context
  // stays as it was.
  if (!utils->IsFilterAvailable(name)) return kFilterError;
  const ErrorCode set = SetScriptFilterContext(name);
  if (set != kSuccess) return set;
  // A filter that could not be set has thrown above: what comes back is
  // that it was set.
  AppendBool(request, target, method, kTrue);
  return kSuccess;
}

ErrorCode QZMScriptProvider::ZipFolder(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("ZipFolder");
  PMString folder, zipName, targetFolder, include, exclude;
  ReadText(request, ID("qzPy"), folder);
  ReadText(request, ID("qzPz"), zipName);
  ReadText(request, ID("qzQa"), targetFolder);
  ReadText(request, ID("qzQb"), include);
  ReadText(request, ID("qzQc"), exclude);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  InterfacePtr<IQZZipUtils> zip = QZServices::ZipUtils();
  if (!utils || !zip) return kFailure;
  // Both folders are made absolute before the check, so the check and the zip call work on the
  // same paths.
  folder = utils->MakeAbsolutePath(folder);
  targetFolder = utils->MakeAbsolutePath(targetFolder);
  ErrorCode result = CanProcessZipFolder(folder, targetFolder);
  // ZipFolder reports success as 0, which is translated here; any other number becomes plain
  // kFailure, and the number itself is not passed on.
  if (result == kSuccess) result = zip->ZipFolder(folder, zipName, targetFolder, include, exclude) == 0 ? kSuccess : kFailure;
  if (result == kSuccess) AppendBool(request, target, method, kTrue);
  LogScriptResult(result, Text("ZipFolder"));
  return result;
}

ErrorCode QZMScriptProvider::UnZipFile(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("UnZipFile");
  PMString folder;
  IDFile archive;
  ReadText(request, ID("qzQd"), folder);
  const ErrorCode fileRead = ReadFileParameter(request, ID("qzPr"), archive);
  // A failed read of the archive parameter leaves before the final log entry; from the check
  // onwards, every outcome is logged.
  if (fileRead != kSuccess) return fileRead;
  InterfacePtr<IQZZipUtils> zip = QZServices::ZipUtils();
  if (!zip) return kFailure;
  ErrorCode result = CanProcessUnZip(archive, folder);
  // The archive area refuses entries whose names leave the folder.
  if (result == kSuccess) result = zip->Unzip(archive, folder) == 0 ? kSuccess : kFailure;
  // True is appended only after a complete success. On failure the script gets the error code and
  // no value.
  if (result == kSuccess) AppendBool(request, target, method, kTrue);
  LogScriptResult(result, Text("UnZipFile"));
  return result;
}
