// Script methods for scheduled scripts, filters, the log, the workflow of a
// job and placement.
#include <filesystem>
#include <memory>
#include <utility>

#include "CIdleTaskThread.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "IQZJobsModel.h"
#include "IQZMProcessTask.h"
#include "IQZServerFacade.h"
#include "QZMID.h"
#include "QZWorkspaceData.h"
#include "ISession.h"
#include "MainLoop.h"
#include "HostScriptProvider.h"
#include "IQZUIFacade.h"
#include "ModelLog.h"
#include "QZMScriptIDs.h"
#include "QZMScriptManager.h"
#include "QZMScriptProvider.h"
#include "QZServerReply.h"
#include "QZServices.h"

using namespace qzscript;

namespace {
bool WorkflowLoggedIn() {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils && utils->IsLoggedIn();
}

// As long as a logout lets a check-in finish: a large file over a slow line.
// The script's own time limit still counts the wait.
constexpr int64 kQZMScriptWorkflowCheckInMs = 5 * 60 * 1000;

void QZMScriptWorkflowWaitForCheckIn(IQZUtils& utils, const PMString& jobID) {
  const bool ended = HostMainLoop::RunUntil(
      [&] { return !utils.IsCheckinInProcess(jobID) && !IsModelProcessQueued(); }, kQZMScriptWorkflowCheckInMs);
  if (!ended) ModelLogError("QZMScriptProvider", "CheckIn", "The check-in still runs; the script goes on without it");
}

// What cut a write's exchange off, in the person's words: the transport's
// or a gateway's reason the failure names ("" when it names none).
PMString QZMScriptWorkflowCause(const std::exception& failure) {
  PMString cause = CQZMXmlUtils::FailureWords(failure);
  if (!cause.IsEmpty()) cause = HostStrings::Translate(cause);
  cause.SetTranslatable(kFalse);
  return cause;
}

// Whether the transport found the server out of reach (the session is over).
bool QZMScriptWorkflowServerGone() {
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  return facade && !facade->IsConnected();
}

// `lead`, then the cause when there is one, as one sentence; `after` follows.
PMString QZMScriptWorkflowWords(const char* lead, const PMString& cause, const char* after = "") {
  std::string words(lead);
  std::string why = cause.GetUTF8String();
  while (!why.empty() && (why.back() == '.' || why.back() == ' ')) why.pop_back();
  if (!why.empty()) words += " (" + why + ")";
  words += ".";
  words += after;
  return PMString::Verbatim(words);
}

// The job as the server holds it now, read after a write whose reply was
// lost; false when it cannot be read. The workspace's record takes it, so
// that the job's next check-in starts from what the server holds (an
// assignment the server made is not sent back as the old assignee).
bool QZMScriptWorkflowReadBack(IQZUtils& utils, const PMString& jobID, CQZJobTO& now) {
  try {
    const K2Vector<CQZJobTO> read = utils.GetJobDetails(K2Vector<PMString>{jobID});
    if (read.empty() || read[0].GetJobID() != jobID) return false;
    now = read[0];
  } catch (const std::exception& e) {
    ModelLogError("QZMScriptProvider", "ReadBack", PMString::Verbatim(e.what()));
    return false;
  }
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (model) model->UpdateJobs(K2Vector<CQZJobTO>{now});
  return true;
}
}  // namespace

// --- scheduled scripts ----------------------------------------------------------------

ErrorCode QZMScriptProvider::ScheduleScriptExecutionOnInterval(IScriptRequestData* request, IScript* target,
                                                               ScriptID method) {
  Info("ScheduleScriptExecutionOnInterval");
  int32 seconds = 0;
  IDFile file;
  // A number or an object where the file belongs is refused as the wrong
  // type (as every method's file parameter is), not reported as a file that
  // is not there.
  const ErrorCode fileRead = ReadFileParameter(request, ID("qzPr"), file);
  if (fileRead != kSuccess) return fileRead;
  ScriptData interval;
  if (request->ExtractRequestData(ID("qzQl"), interval) == kSuccess) {
    double value = 0;
    // A count of seconds the timer cannot hold, or a negative one, is refused
    // rather than wrapped into another delay.
    if (interval.GetReal(value) != kSuccess || value < 0 || value > QZMScriptManager::kMaxIntervalSeconds ||
        value != static_cast<double>(static_cast<int32>(value)))
      return kInvalidIntervalError;
    seconds = static_cast<int32>(value);
  }
  if (!FileExists(file)) return kFileNotFoundError;
  AppendText(request, target, method, NoTranslate(ScheduleScriptExecution(file, seconds)));
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetScheduleScriptExecutions(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetScheduleScriptExecutions");
  AppendTexts(request, target, method, GetScheduledExecutionIDs());
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetScheduledScriptExecutionDetails(IScriptRequestData* request, IScript* target,
                                                                ScriptID method) {
  Info("GetScheduledScriptExecutionDetails");
  PMString id;
  ReadText(request, ID("qzQm"), id);
  if (!HasScheduledExecution(id)) return kScheduledScriptNotFoundError;
  IScript* app = HostScripting::QueryApplicationObject();
  IScript* proxy = HostScripting::CreateProxyScriptObject(kScheduleObject, app);
  app->Release();
  proxy->SetStringData(IID_EXECUTIONIDDATA, id);
  ScriptData data;
  data.SetObject(proxy);
  proxy->Release();
  request->AppendReturnData(target, method, data);
  return kSuccess;
}

ErrorCode QZMScriptProvider::DeleteScheduledScriptExecution(IScriptRequestData* request, IScript* target,
                                                            ScriptID method) {
  Info("DeleteScheduledScriptExecution");
  PMString id;
  ReadText(request, ID("qzQm"), id);
  if (!HasScheduledExecution(id)) return kScheduledScriptNotFoundError;
  AppendBool(request, target, method, DeleteScheduledExecution(id));
  return kSuccess;
}

ErrorCode QZMScriptProvider::DeleteAllScheduledScriptExecution(IScriptRequestData* request, IScript* target,
                                                               ScriptID method) {
  Info("DeleteAllScheduledScriptExecution");
  AppendBool(request, target, method, QZMScriptManager::Get().RemoveAllScriptExecutions());
  return kSuccess;
}

// --- filters -----------------------------------------------------------------------------

ErrorCode QZMScriptProvider::ExecuteFilter(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("ExecuteFilter");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  PMString name;
  ReadText(request, ID("qzQk"), name);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils->IsFilterAvailable(name)) return kFilterError;
  K2Vector<PMString> ids;
  const ErrorCode code = GetFilterJobIDs(name, ids);
  if (code != kSuccess) return code;
  std::vector<ScriptData> list;
  list.reserve(ids.size());
  for (const PMString& id : ids) {
    if (IScript* proxy = CreateJobObject(id)) {
      ScriptData item;
      item.SetObject(proxy);
      proxy->Release();
      list.push_back(std::move(item));
    }
  }
  ScriptData data;
  data.SetList(list);
  request->AppendReturnData(target, method, data);
  return kSuccess;
}

// --- the job's workflow ----------------------------------------------------------------------

ErrorCode QZMScriptProvider::ExportWorkingFile(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("ExportWorkingFile");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  const PMString jobID = GetScriptObjectJobID(target);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils->IsJobDeleted(jobID)) return kJobOperationFailedError;
  IDFile file;
  const ErrorCode read = ReadFileParameter(request, ID("qzQr"), file);
  if (read != kSuccess) return read;
  // The working file goes into the folder under its own name: a folder that
  // is not there is the script's error, not a quiet "false".
  std::error_code missing;
  if (file.IsEmpty() || !std::filesystem::is_directory(file.GetPath(), missing)) return kFolderNotFoundError;
  try {
    if (!utils->DownloadJob(jobID, file.GetPathString(), kTrue)) {
      const ErrorCode code = GetErrorResponse();
      if (code != kSuccess && code != kFailure) return code;
      fFailureWords = QZMScriptWorkflowWords("The working file was not downloaded", PMString());
      return kJobNotExportableError;
    }
  } catch (const std::exception& e) {
    // The server's answer (its words for a refusal, a missing file's) or
    // what cut the download off: the script reads why, with the code the
    // cause has (a file not there, a server away).
    const ErrorCode code = GetErrorResponse();
    fFailureWords = QZMScriptWorkflowWords("The working file was not downloaded", QZMScriptWorkflowCause(e));
    ModelLogError(ClassName(), "ExportWorkingFile", PMString::Verbatim(e.what()));
    return code == kFailure || code == kSuccess ? kJobNotExportableError : code;
  }
  AppendBool(request, target, method, kTrue);
  return kSuccess;
}

ErrorCode QZMScriptProvider::WriteToLog(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("WriteToLog");
  PMString message;
  ReadText(request, ID("qzQy"), message);
  ScriptData levelData;
  ScriptID level = 0;
  if (request->ExtractRequestData(ID("qzQx"), levelData) == kSuccess) {
    // Only the four levels of the log: anything else would write a line
    // under a level the reader never asked for.
    if (levelData.GetEnumeration(level) != kSuccess) return kWriteToLogError;
    if (level != ID("qzQz") && level != ID("qzRa") && level != ID("qzRb") && level != ID("qzRc")) return kWriteToLogError;
  }
  const char* levelText = level == ID("qzRa") ? "WARN" : level == ID("qzRb") ? "ERROR" : level == ID("qzRc") ? "DEBUG" : "INFO";
  // A script's message is one line: a line break in it would forge lines
  // of its own in the log.
  std::string text = message.GetUTF8String();
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  const bool ok = utils && utils->Log(Text(levelText), ClassName(), Text("WriteToLog"), Text(text));
  ErrorCode result = kWriteToLogError;
  if (ok) {
    AppendBool(request, target, method, kTrue);
    result = kSuccess;
  }
  Debug("WriteToLog", Text(ok ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::CheckOut(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("CheckOut");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  const PMString jobID = GetScriptObjectJobID(target);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils->IsJobDeleted(jobID)) return kJobOperationFailedError;
  if (!utils->CheckOutJobForScriptCall(jobID, kFalse)) {
    // A refused check-out is an error the script can catch, with the
    // server's reason where it gave one.
    const ErrorCode code = GetErrorResponse();
    return code == kFailure ? kJobCannotBeCheckedOutError : code;
  }
  AppendBool(request, target, method, kTrue);
  return kSuccess;
}

ErrorCode QZMScriptProvider::Assign(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("Assign");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  PMString name;
  bool16 isGroup = kFalse;
  ReadText(request, ID("qzRd"), name);
  ReadBool(request, ID("qzRe"), isGroup);
  const PMString jobID = GetScriptObjectJobID(target);
  PMString assigneeID;
  const ErrorCode code = GetAssigneeID(jobID, name, isGroup, assigneeID);
  if (code != kSuccess) return code;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  try {
    if (!utils->AssignJob(jobID, assigneeID)) {
      // The model sends the assignment once and reads a lost reply back
      // itself; what it answered short of a plain success (a refusal, a
      // request that never left, a warning) is told as the job now stands
      // on the server.
      CQZJobTO now;
      if (!QZMScriptWorkflowReadBack(*utils, jobID, now)) {
        fFailureWords = QZMScriptWorkflowWords(
            "Whether the server assigned the job is not known: the job could not be read back", PMString(),
            " Read the job's assignee again once the server answers.");
        return kCommunicatingError;
      }
      if (now.GetAssignedTo()->GetAssignedToID() != assigneeID) {
        fFailureWords = QZMScriptWorkflowWords("The job was not assigned", PMString());
        return kCommunicatingError;
      }
    }
    AppendBool(request, target, method, kTrue);
  } catch (const QZNotSentException& e) {
    // Nothing reached the server: the job is assigned as it was.
    fFailureWords = QZMScriptWorkflowWords("The job was not assigned: the request did not reach the server",
                                           QZMScriptWorkflowCause(e));
    return QZMScriptWorkflowServerGone() ? kLostConnectionError : kCommunicatingError;
  } catch (const std::exception& e) {
    // The reply was lost: the server's record says whether it assigned.
    CQZJobTO now;
    if (!QZMScriptWorkflowReadBack(*utils, jobID, now)) {
      fFailureWords = QZMScriptWorkflowWords(
          "Whether the server assigned the job is not known: its answer was lost and the job could not be read "
          "back",
          QZMScriptWorkflowCause(e), " Read the job's assignee again once the server answers.");
      return kCommunicatingError;
    }
    if (now.GetAssignedTo()->GetAssignedToID() != assigneeID) {
      fFailureWords = QZMScriptWorkflowWords("The job was not assigned", QZMScriptWorkflowCause(e));
      return kCommunicatingError;
    }
    Info("Assign", Text("The answer was lost; the job read back is assigned"));
    AppendBool(request, target, method, kTrue);
  }
  Debug("Assign", Text("Success"));
  return kSuccess;
}

ErrorCode QZMScriptProvider::CheckIn(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("CheckIn");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  const PMString jobID = GetScriptObjectJobID(target);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (utils->IsJobDeleted(jobID)) return kJobOperationFailedError;
  IDFile file;
  PMString name, status, assignee, note;
  bool16 isGroup = kFalse, notify = kFalse;
  const ErrorCode fileRead = ReadFileParameter(request, ID("qzPr"), file);
  if (fileRead != kSuccess) return fileRead;
  // Each text as a text: a number in the name's place would rename the job
  // "42", a list in the status's would name a status "Draft,Final".
  for (const auto& text : {std::make_pair(ID("qzPq"), &name), std::make_pair(ID("qzPo"), &status),
                           std::make_pair(ID("qzQs"), &assignee), std::make_pair(ID("qzQw"), &note)}) {
    const ErrorCode textRead = ReadTextParameter(request, text.first, *text.second);
    if (textRead != kSuccess) return textRead;
  }
  ReadBool(request, ID("qzQt"), isGroup);
  ReadBool(request, ID("qzQu"), notify);
  ScriptData listData;
  std::vector<ScriptData> list;
  if (request->ExtractRequestData(ID("qzQv"), listData) == kSuccess) listData.GetList(list);
  const PMString mediaTypes = JoinStringList(list);
  const ErrorCode code = CanProcessCheckin(jobID, file, status, assignee, isGroup, mediaTypes);
  if (code != kSuccess) return code;
  if (!utils->CheckInJobForScriptCall(jobID, name, status, assignee, isGroup, notify, file, mediaTypes, note)) {
    // Nothing went up: an error the script can catch, as every refused
    // method answers, with the server's reason where it gave one.
    return GetErrorResponse();
  }
  // The check-in goes on in the model's idle tasks, which never run while
  // script code runs: a script that polled the job would wait for nothing
  // until its time limit. The method therefore runs the host's loop until
  // the check-in has ended, and answers how it ended.
  QZMScriptWorkflowWaitForCheckIn(*utils, jobID);
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (model && model->IsJobCheckedOutByCurrentUser(jobID)) {
    Debug("CheckIn", Text("The check-in did not go through"));
    return GetErrorResponse();
  }
  AppendBool(request, target, method, kTrue);
  return kSuccess;
}

ErrorCode QZMScriptProvider::SetProfile(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("SetProfile");
  ErrorCode result = kNotLoggedInError;
  if (WorkflowLoggedIn()) {
    PMString name;
    ReadText(request, ID("qzPk"), name);
    InterfacePtr<IQZUtils> utils = QZServices::Utils();
    const PMString profileID = utils->GetProfileID(name);
    if (profileID.IsEmpty()) {
      result = kSetProfileError;
    } else {
      const PMString jobID = GetScriptObjectJobID(target);
      try {
        AppendBool(request, target, method, utils->SetProfile(jobID, profileID));
        result = kSuccess;
      } catch (const QZNotSentException& e) {
        // Nothing reached the server: no refusal, the profile is as it was.
        // A lost connection keeps its own code.
        fFailureWords = QZMScriptWorkflowWords("The job's profile was not changed: the request did not reach the "
                                               "server",
                                               QZMScriptWorkflowCause(e));
        result = QZMScriptWorkflowServerGone() ? kLostConnectionError : kCommunicatingError;
      } catch (const std::exception& e) {
        // The reply was lost: the server's record says what it holds.
        CQZJobTO now;
        if (!QZMScriptWorkflowReadBack(*utils, jobID, now)) {
          fFailureWords = QZMScriptWorkflowWords(
              "Whether the server changed the job's profile is not known: its answer was lost and the job could "
              "not be read back",
              QZMScriptWorkflowCause(e), " Read the job's profile again once the server answers.");
          result = kCommunicatingError;
        } else if (now.GetDNARefID() == profileID) {
          Info("SetProfile", Text("The answer was lost; the job read back has the profile"));
          AppendBool(request, target, method, kTrue);
          result = kSuccess;
        } else {
          fFailureWords = QZMScriptWorkflowWords("The job's profile was not changed", QZMScriptWorkflowCause(e));
          result = kProfileNotChangedError;
        }
      }
    }
  }
  Debug("SetProfile", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::GetLocalizedString(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetLocalizedString");
  PMString name, text;
  ReadText(request, ID("qzRf"), name);
  const ErrorCode result = GetToolboxMessageKey(name, text);
  if (result == kSuccess) AppendText(request, target, method, text);
  Debug("GetLocalizedString", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::ProcessJobLog(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("ProcessJobLog");
  ErrorCode result = kNotLoggedInError;
  if (WorkflowLoggedIn()) {
    PMString jobID, action;
    ReadText(request, ID("qzQf"), jobID);
    ReadText(request, ID("qzRh"), action);
    ScriptData listData;
    std::vector<ScriptData> list;
    result = request->ExtractRequestData(ID("qzRi"), listData);
    if (result == kSuccess) result = listData.GetList(list);
    if (result == kSuccess) {
      InterfacePtr<IQZUtils> utils = QZServices::Utils();
      try {
        AppendBool(request, target, method, utils->ProcessJobLog(jobID, action, GetStringList(list)));
      } catch (const QuzaraException& e) {
        // The answer was lost after the entry reached the server, which
        // offers no reading of its log: neither true nor false, but not
        // known, in the words the model gave.
        fFailureWords = PMString::Verbatim(e.Words());
        result = kCommunicatingError;
      }
    }
  }
  Debug("ProcessJobLog", Text(result == kSuccess ? "Success" : "Failure!"));
  return result;
}

ErrorCode QZMScriptProvider::GetCookieValue(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetCookieValue");
  PMString name;
  ReadText(request, ID("qzPf"), name);
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  AppendText(request, target, method, utils ? utils->GetCookieValue(name) : PMString());
  return kSuccess;
}

ErrorCode QZMScriptProvider::PlaceJobOnPageItem(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("PlaceJobOnPageItem");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  PMString jobID;
  ReadText(request, ID("qzQf"), jobID);
  const UIDRef item = target ? target->GetUIDRef() : UIDRef();
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  if (!utils->PlaceJob(jobID, item.GetDataBase(), item.GetUID())) return GetErrorResponse();
  AppendBool(request, target, method, kTrue);
  return kSuccess;
}

ErrorCode QZMScriptProvider::PlaceJobOnPage(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("PlaceJobOnPage");
  if (!WorkflowLoggedIn()) return kNotLoggedInError;
  PMString jobID, point, properties, layerName;
  ReadText(request, ID("qzQf"), jobID);
  ReadText(request, ID("qzRl"), point);
  ReadText(request, ID("qzRp"), properties);
  ScriptData layer;
  if (request->ExtractRequestData(ID("qzRm"), layer) == kSuccess && !IsTextOrEmptyObjectValue(layer)) {
    layerName = GetReferencedObjectName(layer);
    if (layerName.IsEmpty()) return kServerCode9995Error;
  }
  bool16 showing = kFalse, autoflow = kFalse;
  ReadBool(request, ID("qzRn"), showing);
  ReadBool(request, ID("qzRo"), autoflow);
  const UIDRef page = target ? target->GetUIDRef() : UIDRef();
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  K2Vector<IScript*> placed;
  ErrorCode code = kFailure;
  {
    // The placement script works on the active document: for the length of
    // the call that is the page's own document, whichever is in front.
    HostScripting::ScopedActiveDocument active(page.GetDataBase());
    code = utils->PlaceJobWithScript(placed, page.GetDataBase(), page.GetUID(), jobID, point, layerName, showing,
                                     autoflow, properties);
  }
  if (code != kSuccess) {
    for (IScript* o : placed) o->Release();
    return GetErrorResponse();
  }
  ScriptData data;
  data.SetObjectList(std::vector<IScript*>(placed.begin(), placed.end()));
  for (IScript* o : placed) o->Release();
  request->AppendReturnData(target, method, data);
  return kSuccess;
}

ErrorCode QZMScriptProvider::GetSelectedJobIDs(IScriptRequestData* request, IScript* target, ScriptID method) {
  Info("GetSelectedJobIDs");
  InterfacePtr<IQZUIFacade> facade = QZServices::UIFacade();
  AppendTexts(request, target, method, facade ? facade->GetSelectedJobs() : K2Vector<PMString>());
  return kSuccess;
}
