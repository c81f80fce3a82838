// The checks a script method runs before it asks the model to change
// anything, and the small value operations the handlers share.
#include <filesystem>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "CQZAssignmentDataTO.h"
#include "CQZJobTO.h"
#include "FileUtils.h"
#include "IQZJobsModel.h"
#include "ModelLog.h"
#include "QZMScriptIDs.h"
#include "QZMScriptManager.h"
#include "QZMScriptProvider.h"
#include "QZServices.h"

using namespace qzscript;

namespace {

// Answers script arguments with kSuccess or one specific error code, and converts script values,
// filter names and schedule IDs for the handlers. The CanProcess checks are if/else chains: the
// first condition that fails decides the code, the later ones are not evaluated, and the outcome
// is logged before it is returned. Nothing is stored here: services are fetched again on each
// call, and schedules live in QZMScriptManager. Filter runs go through RunFilterIn, which leaves
// the jobs in the model it was given, so the caller's choice of model decides who sees them.
bool HasFileThatIsMissing(const IDFile& file) { return !file.IsEmpty() && !FileExists(file); }

// Without a jobs model the answer is false, so a check-in then ends as kJobNotCheckedOutError.
bool QZMScriptValidatorsHeldByUser(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return model && model->IsJobCheckedOutByCurrentUser(jobID);
}

// An empty profile and the words "none" and "null" in any letter case mean that no profile was
// chosen: "NULL" is lowered to "null" and gives false, which switches off the profile checks in
// CanCreate.
bool ProfilePresent(const PMString& profile) {
  if (profile.IsEmpty()) return false;
  std::string lower = profile.GetUTF8String();
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which UTF-8 bytes above 127 can be where char is signed.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower != "none" && lower != "null";
}

bool FolderExists(const PMString& posixPath) {
  // With an error code passed in, is_directory answers false for a path it cannot examine instead
  // of throwing through the validator.
  std::error_code ec;
  const IDFile folder = FileUtils::PosixPathToSysFile(posixPath);
  return !folder.IsEmpty() && std::filesystem::is_directory(folder.GetPath(), ec);
}

// The child values take the parent as a job ID, the job values as a path; the WithFile values add
// the check that the profile may have content.
enum class Family { kChild, kChildWithFile, kJob, kJobWithFile };

ErrorCode CanCreate(Family family, const char* name, const IDFile& file, const PMString& parent, const PMString& profile) {
  Info(name);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  ErrorCode code = kSuccess;
  // The ID is looked up even for "none", but used only when ProfilePresent is true. A profile such
  // as "Flyer" that yields an empty ID becomes kNoSuchProfileError.
  const PMString profileID = utils && !profile.IsEmpty() ? utils->GetProfileID(profile) : PMString();
  const bool present = ProfilePresent(profile);
  const bool child = family == Family::kChild || family == Family::kChildWithFile;
  const bool withFile = family == Family::kChildWithFile || family == Family::kJobWithFile;
  // The first two conditions do not touch utils; those after the null check call through it and
  // have to stay below it. The parent is tested before the profile is matched against it, so a bad
  // parent is reported ahead of a profile that is not allowed there.
  if (HasFileThatIsMissing(file)) code = kFileNotFoundError;
  else if (present && profileID.IsEmpty()) code = kNoSuchProfileError;
  else if (!utils) code = kFailure;
  else if (child && !utils->CanHaveNewChildren(parent, PMString())) code = kJobDoesNotAllowChildJobsError;
  else if (!child && !utils->IsValidJobPath(parent)) code = kPathNotFoundError;
  else if (!child && !utils->CanParentHaveNewChildren(parent, PMString())) code = kPathDoesNotAllowChildError;
  else if (present && child && !utils->DoesChildProfileExist(parent, profileID)) code = kProfileNotAllowedInJobsHierarchyError;
  else if (present && !child && !utils->DoesChildProfileExistInPath(parent, profileID))
    code = kProfileNotAllowedInJobsHierarchyError;
  else if (present && withFile && !utils->CanProfileHaveContent(profileID)) code = kProfileDoesNotAllowAssetsError;
  QZMScriptProvider::LogScriptResult(code, Text(name));
  return code;
}

}  // namespace

ErrorCode QZMScriptProvider::CanProcessCreateChildJob(const IDFile& file, const PMString& parentJobID,
                                                      const PMString& profile) {
  return CanCreate(Family::kChild, "CanProcessCreateChildJob", file, parentJobID, profile);
}
// The file stays optional here too: an empty one passes, and the content check depends on the
// profile alone.
ErrorCode QZMScriptProvider::CanProcessCreateChildJobWithFile(const IDFile& file, const PMString& parentJobID,
                                                              const PMString& profile) {
  return CanCreate(Family::kChildWithFile, "CanProcessCreateChildJobWithFile", file, parentJobID, profile);
}
ErrorCode QZMScriptProvider::CanProcessCreateJob(const IDFile& file, const PMString& parentPath, const PMString& profile) {
  return CanCreate(Family::kJob, "CanProcessCreateJob", file, parentPath, profile);
}
ErrorCode QZMScriptProvider::CanProcessCreateJobWithFile(const IDFile& file, const PMString& parentPath,
                                                         const PMString& profile) {
  return CanCreate(Family::kJobWithFile, "CanProcessCreateJobWithFile", file, parentPath, profile);
}

// An empty file passes; only a file that is named but does not exist is refused.
ErrorCode QZMScriptProvider::CanProcessCreateRevision(const IDFile& file) {
  Info("CanProcessCreateRevision");
  const ErrorCode code = HasFileThatIsMissing(file) ? kFileNotFoundError : kSuccess;
  LogScriptResult(code, Text("CanProcessCreateRevision"));
  return code;
}

ErrorCode QZMScriptProvider::CanProcessZipFolder(const PMString& folder, const PMString& targetFolder) {
  Info("CanProcessZipFolder");
  ErrorCode code = kSuccess;
  // The target is tested first, so when both folders are missing the script gets
  // kTargetPathNotFoundError. The emptiness test looks at the folder to be zipped, and only once
  // it is known to exist.
  if (!FolderExists(targetFolder)) code = kTargetPathNotFoundError;
  else if (!FolderExists(folder)) code = kFolderNotFoundError;
  else if (IsFolderEmpty(FileUtils::PosixPathToSysFile(folder))) code = kTargetFolderIsEmptyError;
  LogScriptResult(code, Text("CanProcessZipFolder"));
  return code;
}

bool16 QZMScriptProvider::IsFolderEmpty(const IDFile& folder) {
  Info("IsFolderEmpty");
  const bool16 empty = CJobFileManager::IsFolderEmpty(folder);
  Info("IsFolderEmpty", Text(empty ? "True" : "False"));
  return empty;
}

ErrorCode QZMScriptProvider::CanProcessUnZip(const IDFile& archive, const PMString& folder) {
  Info("CanProcessUnZip");
  ErrorCode code = kSuccess;
  // The archive is required, so FileExists is asked directly, without the exemption for empty
  // files in HasFileThatIsMissing.
  if (!FileExists(archive)) code = kFileNotFoundError;
  else if (!FolderExists(folder)) code = kFolderNotFoundError;
  LogScriptResult(code, Text("CanProcessUnZip"));
  return code;
}

ErrorCode QZMScriptProvider::CanProcessCheckin(const PMString& jobID, const IDFile& file, const PMString& status,
                                               const PMString& assignee, bool16 isGroup, const PMString& mediaTypes) {
  Info("CanProcessCheckin");
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  ErrorCode code = kSuccess;
  // Status, assignee, file and media types are optional, and an empty one skips its check. The two
  // assignee checks split the work by isGroup: a user who is not accepted gives
  // kInvalidAssigneeError, a group kInvalidFlaggedAssigneeError.
  if (!utils) code = kFailure;
  // A job another user holds is not the script user's to check in: refused
  // here as not checked out, before the model would answer a bare false.
  else if (!QZMScriptValidatorsHeldByUser(jobID)) code = kJobNotCheckedOutError;
  else if (!status.IsEmpty() && !utils->IsStatusTransitionValid(status, jobID)) code = kInvalidStatusTransitionError;
  else if (!assignee.IsEmpty() && !IsAssigneeAccepted(assignee, isGroup, jobID)) code = kInvalidAssigneeError;
  else if (!assignee.IsEmpty() && !IsFlaggedAssigneeAccepted(assignee, isGroup, jobID)) code = kInvalidFlaggedAssigneeError;
  else if (HasFileThatIsMissing(file)) code = kCheckInFileNotFoundError;
  else if (!utils->DoesJobAcceptFiles(jobID)) code = kJobDoesNotAcceptFilesError;
  else if (!mediaTypes.IsEmpty() && !utils->IsMediaTypeListValid(mediaTypes)) code = kInvalidMediaTypesError;
  LogScriptResult(code, Text("CanProcessCheckin"));
  return code;
}

// Decides for users only; a group passes here and is judged by IsFlaggedAssigneeAccepted.
bool16 QZMScriptProvider::IsAssigneeAccepted(const PMString& name, bool16 isGroup, const PMString& jobID) {
  if (isGroup) return kTrue;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils ? utils->IsAssignedTo(name, jobID) : kFalse;
}

// The counterpart for groups: a user passes, having been judged by IsAssigneeAccepted.
bool16 QZMScriptProvider::IsFlaggedAssigneeAccepted(const PMString& name, bool16 isGroup, const PMString& jobID) {
  if (!isGroup) return kTrue;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils ? utils->IsAssignedTo(name, jobID) : kFalse;
}

// Success is read from id being filled, and id is written only when utils is there, so it has to
// come in empty.
ErrorCode QZMScriptProvider::GetAssigneeID(const PMString& jobID, const PMString& name, bool16 isGroup, PMString& id) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils) {
    const CQZAssignmentDataTO data = utils->GetAssignmentData(jobID);
    id = isGroup ? data.GetGroupID(name) : data.GetUserID(name);
  }
  if (!id.IsEmpty()) return kSuccess;
  return isGroup ? kAssigneeGroupNotFoundError : kAssigneeUserNotFoundError;
}

ErrorCode QZMScriptProvider::GetToolboxMessageKey(const PMString& name, PMString& text) {
  const std::string n = name.GetUTF8String();
  // Only these two names are accepted; for another name text is left as it was.
  if (n != "qzToolboxNoDocOpen" && n != "qzToolboxNoDocFound") return kToolboxNoDocumentError;
  text = HostStrings::Translate(Text("0x1a4f00" + n));
  return kSuccess;
}

PMString QZMScriptProvider::JoinStringList(const std::vector<ScriptData>& list) {
  std::string joined;
  for (const PMString& t : GetStringList(list)) {
    // GetStringList drops empty texts, so joined is empty only before the first one: "a", "", "b"
    // gives "a,b" with no doubled comma.
    if (!joined.empty()) joined += ",";
    joined += t.GetUTF8String();
  }
  return Text(joined);
}

K2Vector<PMString> QZMScriptProvider::GetStringList(const std::vector<ScriptData>& list) {
  K2Vector<PMString> texts;
  for (const ScriptData& item : list) {
    // Declared inside the loop so that no item inherits the text of the one before. Items without
    // text are dropped, so positions in the result may differ from those in the list.
    PMString t;
    item.GetPMString(t);
    if (!t.IsEmpty()) texts.push_back(t);
  }
  return texts;
}

// Accepts a text, or an object value that refers to no object; a real object and other types are
// refused.
bool16 QZMScriptProvider::IsTextOrEmptyObjectValue(const ScriptData& value) {
  const std::string type = value.GetTypeAsString().GetUTF8String();
  if (type == "String") return kTrue;
  if (type != "Object") return kFalse;
  IScript* object = value.QueryObject();
  if (!object) return kTrue;
  // QueryObject handed over a reference, which must be given back even though only its presence
  // mattered.
  object->Release();
  return kFalse;
}

PMString QZMScriptProvider::GetReferencedObjectName(const ScriptData& value) {
  IScript* object = value.QueryObject();
  if (!object) return PMString();
  // The name is taken before Release, since the object may not outlive the reference.
  const PMString name = object->GetName();
  object->Release();
  return name;
}

namespace {

// Sets the filter and runs it; a filter the model cannot take (a refused
// request, or a name that resolves to no filter) is the filter error and
// nothing runs, so no other filter's jobs come back.
ErrorCode RunFilterIn(IQZJobsModel* model, const PMString& filterName) {
  // Only SetFilter is covered; an exception from RunScriptFilter goes on to the caller.
  try {
    model->SetFilter(filterName);
  } catch (const std::exception& e) {
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    const int32 code = CQZMXmlUtils::FailureCode(e);
    if (utils && code >= 0) {
      // The code is recorded first because GetErrorResponse maps the recorded one and then resets
      // it. A plain kFailure says too little, so it becomes kFilterError, as does an exception
      // with a negative code.
      utils->SetErrorCode(code);
      const ErrorCode mapped = QZMScriptProvider::GetErrorResponse();
      return mapped == kFailure ? kFilterError : mapped;
    }
    return kFilterError;
  }
  if (model->GetFilterID().IsEmpty()) return kFilterError;
  model->RunScriptFilter();
  return kSuccess;
}

}  // namespace

ErrorCode QZMScriptProvider::SetScriptFilterContext(const PMString& filterName) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  // A plain pointer, not an InterfacePtr, because this reference is not ours to release.
  IQZJobsModel* model = utils ? utils->GetScriptJobsModel() : nullptr;  // the preference data holds it
  if (!model) return kSuccess;
  return RunFilterIn(model, filterName);
}

ErrorCode QZMScriptProvider::GetFilterJobIDs(const PMString& filterName, K2Vector<PMString>& ids) {
  // JobsModel gives a new reference, which the InterfacePtr releases on every return.
  InterfacePtr<IQZJobsModel> model(JobsModel());
  if (!model) return kSuccess;
  const ErrorCode code = RunFilterIn(model.get(), filterName);
  if (code != kSuccess) return code;
  // IDs are appended, so entries already in ids stay in front.
  for (const CQZJobTO& job : model->GetJobList()) ids.push_back(job.GetJobID());
  return kSuccess;
}

// --- scheduled-script wrappers --------------------------------------------------------

PMString QZMScriptProvider::ScheduleScriptExecution(const IDFile& file, int32 seconds) {
  // The manager receives the path as text, and the interval is passed on without a range check.
  return QZMScriptManager::Get().AddScriptExecution(file.GetPathString(), seconds);
}
K2Vector<PMString> QZMScriptProvider::GetScheduledExecutionIDs() { return QZMScriptManager::Get().GetScriptExecutionIDs(); }
bool16 QZMScriptProvider::HasScheduledExecution(const PMString& id) { return QZMScriptManager::Get().HasScriptExecution(id); }
bool16 QZMScriptProvider::DeleteScheduledExecution(const PMString& id) {
  return QZMScriptManager::Get().RemoveScriptExecution(id);
}
PMString QZMScriptProvider::GetScheduledExecutionScriptPath(const PMString& id) {
  return QZMScriptManager::Get().GetScriptExecutionPath(id);
}
// The interval comes back as text, although it was scheduled as a number of seconds.
PMString QZMScriptProvider::GetScheduledExecutionInterval(const PMString& id) {
  return QZMScriptManager::Get().GetScriptExecutionInterval(id);
}
