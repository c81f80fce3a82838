#include "IHostTextEditing.h"
#include "QZJobCreation.h"

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>

#include "CIdleTaskThread.h"
#include "CJobFileManager.h"
#include "CQZJobListReader.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IControlView.h"
#include "IQZJobsController.h"
#include "IDFile.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "IQZServerFacade.h"
#include "IQZTransferData.h"
#include "FileUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobListReply.h"
#include "QZJson.h"
#include "QZLostUpload.h"
#include "QZWriteLooks.h"
#include "QZMessageText.h"
#include "QZOwnJobChanges.h"
#include "QZProcessMakers.h"
#include "QZServerReply.h"
#include "QZServices.h"
#include "QZUploadReply.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWriteRoad.h"
#include "QZWrites.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace qzjobs {

namespace {

constexpr uint32 kProcessFirstDelayMs = 1000;
constexpr int32 kMessageDialogID = kQZUIMessageDialogRsrcID;
const char* const kWarningTitleKey = "0x1aa100kQZUIWarningStringKey";

using QZServices::Utils;

PMString ClassNameOf(IQZJobsModel& model) { return PMString(typeid(model).name()); }


// A create or update process, before it is installed. Valid only when the
// host made the boss with every interface the model hands work to.
struct UploadProcess {
  InterfacePtr<IQZMProcessTask> task;
  InterfacePtr<IQZMUploadProcess> setup;
  InterfacePtr<IIdleTask> idle;

  explicit UploadProcess(ProcessKind kind)
      : task(static_cast<IQZMProcessTask*>(MakeProcess(kind, IID_IQZMPROCESSTASK))),
        setup(task.get(), IID_IQZMUPLOADPROCESS),
        idle(task.get(), IID_IIDLETASK) {}
  bool IsValid() const { return task && setup && idle; }
};

// Nothing was sent yet, so the user only needs to hear that the upload
// could not begin; the log keeps which operation it was.
void ReportProcessNotCreated(const PMString& className, const char* method, ProcessKind kind) {
  PMString message("The host could not create the upload process (");
  message.Append(ProcessKindName(kind));
  message.Append("); nothing was sent");
  ModelLogError(className, method, message);
  if (InterfacePtr<IQZUtils> utils = Utils())
    utils->ShowAlert(kWarningTitleKey, HostStrings::Translate("0x1a4f00kQZMUploadNotStartedMsgKey"), kMessageDialogID);
}

// The process takes its own copy of the data and runs later as an idle task
// that the host keeps alive; the local reference goes with `process`.
void StartProcess(UploadProcess& process, IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data,
                  int32 checkInState, bool showUploading) {
  int32 panelID = model.GetPanelID();
  process.setup->SetJobData(CQZMCreateOrUpdateJobData(data));
  if (panelID == -1) panelID = data.GetPanelID();
  process.setup->SetPanelID(panelID);
  process.setup->SetCheckInState(checkInState);
  process.idle->InstallTask(kProcessFirstDelayMs);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->IncrementRunningThreadCount();
  if (showUploading) utils->SetJobInTransfer(HostStrings::Translate("0x1a4f00kUploadingStringKey"));
}

// Nothing to upload: no working file and no custom metadata.
bool HasUpload(const CQZMCreateOrUpdateJobData& data) {
  return !data.GetWorkFile().IsEmpty() || data.IsCMDFilePresent();
}

bool16 LogNoJob(const PMString& className, const char* method, const PMString& what) {
  ModelLogError(className, method, what);
  return kFalse;
}

InterfacePtr<IQZMSetRevisionProcess> CreateSetRevisionProcess() {
  InterfacePtr<IQZMProcessTask> task(
      static_cast<IQZMProcessTask*>(MakeProcess(ProcessKind::kSetRevision, IID_IQZMPROCESSTASK)));
  return InterfacePtr<IQZMSetRevisionProcess>(task.get(), IID_IQZMSETREVISIONPROCESS);
}

// The job the server created, from its reply, as the model's only record of
// it: a success without a job must not pass for an empty first job.
bool CreatedJobs(IQZJobsModel& model, const char* method, const PMString& reply, K2Vector<CQZJobTO>& jobs) {
  CQZJobTO job;
  if (!JobOfReply(ClassNameOf(model), method, reply, job)) return false;
  jobs.clear();
  jobs.push_back(job);
  return true;
}

std::string TrueOrFalse(int16 flag) { return flag ? "true" : "false"; }

// The working file goes into the new job's folder as the job's own copy; the
// file the user picked stays where it is, as it is.
void AttachWorkFileToCreatedJob(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data) {
  const PMString workFile = data.GetWorkFile();
  if (workFile.IsEmpty()) return;
  std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model.FindJob(data.GetJobTOs()[0].GetJobID())));
  if (!job) return;
  if (!job->SetWorkFile(workFile)) {
    ModelLogWarn(ClassNameOf(model), "AttachWorkFileToCreatedJob", PMString("Not copied into the job's folder: ") + workFile);
    return;
  }
  // The lookup gave a copy: the model takes the record's new file name too.
  model.UpdateJob(*job);
  // The frame the job was made from shows the job's own copy from now on.
  const UIDRef frame = data.GetFrameUIDRef();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!frame.GetDataBase() || frame.GetUID() == kInvalidUID || !documentUtils) return;
  const UIDRef link = documentUtils->GetLinkFromItemRef(frame);
  if (!link.GetDataBase()) return;
  const PMString copy = job->GetJobIDFolderPath() + IDFile(workFile).GetFileName();
  if (documentUtils->RelinkResource(link, copy) != kSuccess)
    ModelLogWarn(ClassNameOf(model), "AttachWorkFileToCreatedJob", PMString("The frame was not relinked to ") + copy);
}

// The layout's labels, child jobs for its unmanaged links, page previews
// and link list are made before the process is installed: the process only
// uploads what the preparation left in the data. A preparation that fails
// part way is told to the user; the process still uploads the layout as it
// stands, so the job the server already made does not stay empty.
void PrepareLayout(const PMString& className, CQZMCreateOrUpdateJobData& data) {
  ModelLogInfo(className, "CreateInDesignJob", PMString());
  InterfacePtr<IQZMLayoutJobProcessor> processor(UtilsBoss::Query<IQZMLayoutJobProcessor>());
  if (!processor) {
    ModelLogError(className, "CreateInDesignJob", "No layout job processor: the layout goes up unprepared");
    return;
  }
  try {
    processor->PreInDesignJobCreateProcess(data);
  } catch (const std::exception& e) {
    ModelLogError(className, "CreateInDesignJob", PMString("The layout's preparation failed: ") + PMString(e.what()));
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->HandleException(e);
  }
}

bool IsFileChanged(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data) {
  ModelLogInfo(ClassNameOf(model), "IsFileChanged", PMString());
  return data.GetJobTOs()[0].GetLocalFile() != data.GetWorkFile();
}

// Fresh details of one job: nothing for a job the server no longer has.
std::unique_ptr<CQZJobTO> FetchJobDetails(const CQZJobTO& job) {
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller) return nullptr;
  return std::unique_ptr<CQZJobTO>(controller->GetJobDetails(job.GetTrueJobID(), kFalse));
}

// The jobs to save: those the server still has and that are not free to be
// checked out (a job nobody holds has no edits of this user to save).
// Deleted ones are named in one alert, the last job first. False when the
// alert was shown.
bool KeepSavableJobs(IQZJobsModel& model, K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  const size_t count = jobs.size();
  K2Vector<PMString> deletedNames;
  for (size_t i = jobs.size(); i-- > 0;) {
    const std::unique_ptr<CQZJobTO> fresh = FetchJobDetails(jobs[i]);
    if (!fresh || fresh->IsJobDeleted()) {
      deletedNames.push_back(jobs[i].GetJobName());
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (fresh->CanCheckout()) {
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (deletedNames.empty() || !utils) return true;
  PMString message;
  if (count == 1) {
    message = HostStrings::Translate("0x1a4f00kQZMJobDeletedMsgKey");
  } else {
    message = HostStrings::Translate("0x1a4f00kQZMCannotUpdateDeletedJobsMsgKey");
    qzmessage::AppendParagraph(message, utils->BuildStringFromList(deletedNames, "\n"));
  }
  utils->ShowAlert(kWarningTitleKey, message, kMessageDialogID);
  ModelLogWarn(ClassNameOf(model), "SaveJobDetails", message);
  return false;
}

// One job's details on the server, without its file (the update process
// uploads that). On success the record becomes the server's. A refusal
// shows the server's message, when it gave one.
bool SaveJobOnServer(IQZJobsModel& model, CQZJobTO& job, const CQZMCreateOrUpdateJobData& data, int32 checkInState) {
  const PMString reply = job.SaveJobDetails(data.GetTransitionID(), data.ShouldNotifyAssignee(), data.GetNote(),
                                            PMString(), static_cast<CQZJobTO::QZJobCheckInState>(checkInState),
                                            data.GetPanelID());
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    const PMString message = CQZMXmlUtils::GetMessage(reply);
    if (InterfacePtr<IQZUtils> utils = Utils(); utils && !message.IsEmpty())
      utils->ShowAlert(PMString(), message, kMessageDialogID);
    return false;
  }
  CQZJobTO saved;
  if (!SavedJobOfReply(ClassNameOf(model), "SaveJobDetailsForJob", reply, job, checkInState, saved))
    return false;
  job = std::move(saved);
  return true;
}

bool SaveJobsOnServer(IQZJobsModel& model, CQZMCreateOrUpdateJobData& data, int32 checkInState) {
  K2Vector<CQZJobTO> saved;
  for (CQZJobTO job : data.GetJobTOs())
    if (SaveJobOnServer(model, job, data, checkInState)) saved.push_back(job);
  if (saved.empty()) return false;
  data.SetJobTOs(saved);
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    utils->ListJobs();
    utils->Broadcast(kQZMJobSavedMsg, saved);
  }
  return true;
}

}  // namespace

bool JobOfReply(const PMString& className, const char* method, const PMString& reply, CQZJobTO& job,
                K2Vector<CQZJobTO>* all) {
  CQZJobListReply read = CQZJobListReader::ReadText(reply);
  if (!read.IsSuccess()) return false;
  if (read.jobs.empty()) return LogNoJob(className, method, PMString("The server's reply holds no job: ") + reply);
  job = read.jobs[0];
  if (all) *all = std::move(read.jobs);
  return true;
}

bool JobOfUpload(const PMString& className, const char* method, const RevisionUpload& upload, CQZJobTO& job,
                 K2Vector<CQZJobTO>* all) {
  if (!upload.Stored()) return false;
  if (upload.ReadBack()) {
    job = upload.job;
    if (all) *all = K2Vector<CQZJobTO>{upload.job};
    return true;
  }
  if (upload.replied.empty())
    return LogNoJob(className, method, PMString("The server's reply holds no job: ") + upload.reply);
  job = upload.replied[0];
  if (all) *all = upload.replied;
  return true;
}

bool SavedJobOfReply(const PMString& className, const char* method, const PMString& reply, const CQZJobTO& job,
                     int32 checkInState, CQZJobTO& saved) {
  if (!JobOfReply(className, method, reply, saved)) return false;
  if (checkInState == CQZJobTO::kQZJobSaveOnly && job.CanCheckoutForEdit()) {
    saved.SetJobLock(job.IsJobLocked());
    saved.SetCheckedOutBy(job.GetCheckedOutBy());
  }
  return true;
}

PMString AssignAndAddNote(const PMString& className, const PMString& jobID, const PMString& assigneeID,
                          int16 notifyAssignee, PMString note) {
  ModelLogInfo(className, "AssignAndAddNote", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  // The form is written as the bytes it is sent as, its fields in name
  // order: the note may be megabytes, and each copy of it as a text takes
  // twice its bytes.
  const std::string notify = TrueOrFalse(notifyAssignee);
  std::string body("alwaysNotify=" + notify);
  if (!assigneeID.IsEmpty()) {
    body.append("&assignee=");
    FileUtils::AppendURLEncoded(body, assigneeID);
  }
  body.append("&jobIdentifier=");
  FileUtils::AppendURLEncoded(body, jobID);
  note.StripWhiteSpace();
  if (!note.IsEmpty()) {
    note = utils->StripInvalidXMLCharacters(note);
    body.reserve(body.size() + FileUtils::URLEncodedSizeBound(note) + 64);
    body.append("&note=");
    FileUtils::AppendURLEncoded(body, note);
  }
  // Not kept beside the form while it is sent (assigning an empty text
  // would keep its room).
  { const PMString sent(std::move(note)); }
  body.append("&notifyAssignee=" + notify);
  const std::string reply =
      facade->PostFormBody(utils->GetBaseURL(), PMString("/home/rest/job/assignAndAddNote.xml"), std::move(body));
  // The reply holds the job with its notes, the long one too: it is read
  // for the log line only as far as its success.
  if (CQZMXmlUtils::IsSuccessAsFarAsItsField(reply))
    ModelLogInfo(className, "AssignAndAddNote", " - bSuccess : True");
  else
    ModelLogError(className, "AssignAndAddNote", PMString(" - strResponse : ") + PMString(reply));
  return PMString(reply);
}

bool16 CanUploadFiles(IQZJobsModel& model, const K2Vector<IDFile>& files) {
  int64 total = 0;
  for (const IDFile& file : files) total += CJobFileManager::GetCurrentSizeOfFile(file.GetPathString());
  return model.CanUpload(total, PMString()) ? kTrue : kFalse;
}

void StartUpload(const CQZJobTO& job) {
  InterfacePtr<IQZTransferData> transfers(QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA));
  if (!transfers || !transfers->AddWorkFileUpload(job)) return;
  transfers->SetUploadStartTime(0);
  transfers->SetTransferType(HostStrings::Translate("0x1a4f00kUploadingStringKey"));
}

int64 GetUploadSize(const CQZMCreateOrUpdateJobData& data) {
  int64 size = 0;
  if (!data.GetWorkFile().IsEmpty()) size += CJobFileManager::GetCurrentSizeOfFile(data.GetWorkFile());
  for (const CUnmanagedLinkInfo& link : data.GetUnManagedLinks())
    size += CJobFileManager::GetCurrentSizeOfFile(link.GetLinkFile());
  for (const CQZCustomMetaDataValueTO& value : data.GetCMDValueTOs())
    size += CJobFileManager::GetCurrentSizeOfFile(value.GetValueAsString());
  return size;
}

bool16 CheckUploadSize(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data) {
  const K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  if (jobs.empty()) return LogNoJob(ClassNameOf(model), "CheckUploadSize", "The data holds no job");
  return model.CanUpload(GetUploadSize(data), jobs[0].GetJobID()) ? kTrue : kFalse;
}

namespace {

// The creation request, told as its outcome (done, refused, not sent, not
// known): a caller that reads the server back when the reply was lost acts
// on the difference before the outcome becomes reply text.
QZServerReply SendJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob,
                                 int16 notifyAssignee, const PMString& workFile, const PMString& parentJobPath) {
  job.ClearNotes();
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, std::string(), false);
  const PMString className("12CQZJobsModel");
  const char* const method = "CreateJobWithDetails";
  ModelLogInfo(className, method, PMString("strParentJobID :") + parentJobID);
  ModelLogInfo(className, method, PMString("bCheckOutJob :") + (checkOutJob ? "true" : "false"));
  ModelLogInfo(className, method, PMString("bNotifyAssignee :") + (notifyAssignee ? "true" : "false"));
  ModelLogInfo(className, method, PMString("strWorkingFile :") + workFile);
  ModelLogInfo(className, method, PMString("strParentPath :") + parentJobPath);

  const std::string notify = notifyAssignee ? "true" : "false";
  IQZServerFacade::ParameterMap fields;
  fields["jobXML"] = job.GenerateXML().GetUTF8String();
  if (!parentJobID.IsEmpty()) fields["jobParentID"] = parentJobID.GetUTF8String();
  if (!parentJobPath.IsEmpty()) fields["jobParentPath"] = parentJobPath.GetUTF8String();
  fields["checkOutJob"] = checkOutJob ? "true" : "false";
  fields["notifyAssignee"] = notify;
  fields["alwaysNotify"] = notify;
  fields["incrementName"] = "true";
  fields["revisionCreatorVersion"] = utils->GetAppVersionString().GetUTF8String();
  K2Vector<PMString> files;
  if (!workFile.IsEmpty()) {
    files.push_back(PMString("file=") + workFile);
    fields["utcDateString"] = utils->ConvertInt64ToString(utils->GetFileModifiedTime(workFile)).GetUTF8String();
    if (utils->CanCompress(IDFile(workFile).GetFileName())) fields["compressed"] = "gz";
  }
  return facade->MultipartReply(utils->GetBaseURL(), "/home/rest/job/addWithDetails.xml", fields, files, nullptr);
}

// The message of a refusal the server gave in its JSON envelope; "" for any
// other reply. The response data reads XML only, and the person would hear
// no reason at all.
PMString JsonRefusalWords(const PMString& reply) {
  const std::string text = reply.GetUTF8String();
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || text[first] != '{') return PMString();
  rapidjson::Document document;
  if (!qzjson::Parse(document, text)) return PMString();
  const rapidjson::Value* envelope = qzjson::Envelope(document);
  if (!envelope || qzjson::MemberText(*envelope, "success") == "true") return PMString();
  PMString words(qzjson::MemberText(*envelope, "message"));
  words.SetTranslatable(kFalse);
  return words;
}

// The outcome as CreateJobWithDetails answers it: the reply, or a failure
// thrown; the reply goes into the server error response data, a refusal's
// words also when the server gave them in JSON.
PMString AnswerOfCreation(QZServerReply sent) {
  const PMString reply(QZUploadReply::Answer(std::move(sent), PMString()));
  ModelLogInfo("12CQZJobsModel", "CreateJobWithDetails", PMString("strResponse :") + reply);
  if (InterfacePtr<IQZUtils> utils = Utils()) {
    utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
    const PMString words = JsonRefusalWords(reply);
    if (!words.IsEmpty()) utils->SetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA, words);
  }
  return reply;
}

}  // namespace

PMString CreateJobWithDetails(CQZJobTO& job, const PMString& parentJobID, int16 checkOutJob, int16 notifyAssignee,
                              const PMString& workFile, const PMString& parentJobPath) {
  return AnswerOfCreation(SendJobWithDetails(job, parentJobID, checkOutJob, notifyAssignee, workFile, parentJobPath));
}

namespace {

// Whether `name` is the name a creation asked for, as the server may have
// made it unique: "Note" or "Note (2)", "Note (3)", ...
bool IsNameOfCreation(const PMString& name, const PMString& asked) {
  const std::string made = name.GetUTF8String();
  const std::string base = asked.GetUTF8String() + " (";
  if (made == asked.GetUTF8String()) return true;
  if (made.size() <= base.size() + 1 || made.compare(0, base.size(), base) != 0 || made.back() != ')') return false;
  const std::string number = made.substr(base.size(), made.size() - base.size() - 1);
  return number.find_first_not_of("0123456789") == std::string::npos && number[0] != '0';
}

// What one creation request asked of the server, to know its job by when
// its reply was lost.
struct CreationRequest {
  CQZJobTO job;          // as sent: its name and profile
  PMString parentID;     // the parent as sent: by ID, else by its path
  PMString parentPath;
  bool held = false;     // checked out to the user as it is made
  PMString workFile;     // sent along; empty for none
  bool notify = false;
  // Whether a creation that cannot be settled is shown to the person here:
  // the dialog shows the recorded words as its save's failure, and a
  // script reads them as its error's, but a process has no one else to.
  bool tellHere = false;
  // The parent's children just before the request went: a job among them
  // was there already and is never the one this request made, whatever its
  // name. `childrenBeforeKnown` false: they could not be read, and no job
  // found after can be told from an old one.
  std::set<std::string> childrenBefore;
  bool childrenBeforeKnown = false;
};

// The creation the data asks for, as the data gives it: the caller changes
// what its road sends otherwise.
CreationRequest RequestOf(const CQZMCreateOrUpdateJobData& data) {
  CreationRequest asked;
  asked.job = data.GetJobTOs()[0];
  asked.parentID = data.GetParentJobID();
  asked.parentPath = data.GetParentJobPath();
  asked.held = data.ShouldCheckOutJob() != kFalse;
  asked.workFile = data.GetWorkFile();
  asked.notify = data.ShouldNotifyAssignee() != kFalse;
  return asked;
}

// Whether the creation goes to the top level: no parent by ID, and no path
// or the top's own ("/").
bool IsTopLevelCreation(const CreationRequest& request) {
  return request.parentID.IsEmpty() && (request.parentPath.IsEmpty() || request.parentPath == "/");
}

// The jobs at the top level as the server holds them now: the roots of the
// whole list, as the "All jobs" view reads them.
CQZJobListReply TopLevelJobs() {
  CQZJobListReply list;
  list.parsed = ReadServerTopLevel(list.jobs);
  return list;
}

// The children of the parent a creation went to (the top level's jobs for
// a creation at the top), as the server holds them now; empty, with `read`
// false, when the parent is not known or the list cannot be read.
K2Vector<CQZJobTO> ChildrenOfCreationParent(IQZJobsModel& model, const CreationRequest& request,
                                            bool* read = nullptr) {
  if (read) *read = false;
  try {
    CQZJobListReply list;
    if (IsTopLevelCreation(request)) {
      list = TopLevelJobs();
    } else {
      PMString parentID = request.parentID;
      if (parentID.IsEmpty()) parentID = model.GetJobIDFromPath(request.parentPath);
      if (parentID.IsEmpty()) return K2Vector<CQZJobTO>();
      CQZJobTO parent;
      parent.SetJobID(parentID);
      list = CQZJobListReader::ReadText(parent.GetChildren());
    }
    if (!list.parsed) return K2Vector<CQZJobTO>();
    if (read) *read = true;
    return std::move(list.jobs);
  } catch (const std::exception& e) {
    ModelLogError(ClassNameOf(model), "ChildrenOfCreationParent", PMString(e.what()));
    return K2Vector<CQZJobTO>();
  }
}

// Notes the parent's children as they stand before the request goes.
void NoteChildrenBefore(IQZJobsModel& model, CreationRequest& request) {
  request.childrenBefore.clear();
  bool read = false;
  for (const CQZJobTO& child : ChildrenOfCreationParent(model, request, &read))
    request.childrenBefore.insert(child.GetTrueJobID().GetUTF8String());
  request.childrenBeforeKnown = read;
  if (!read) ModelLogWarn(ClassNameOf(model), "CreateNewJob", "The parent's children could not be read before the creation");
}

bool WasThereBefore(const CreationRequest& request, const CQZJobTO& job) {
  return request.childrenBefore.count(job.GetTrueJobID().GetUTF8String()) != 0;
}

// One line naming a job a lost creation may have made, by its ID, and its
// state.
PMString JobStateLine(IQZUtils& utils, const CQZJobTO& job) {
  const bool held = job.IsJobCheckedOutBycurrentUser() != kFalse;
  const bool withFile = job.GetRevisionNumber() > 0;
  const char* key = withFile ? "0x1a4f00kQZMCreatedJobFreeWithFileLineKey" : "0x1a4f00kQZMCreatedJobFreeLineKey";
  if (held) key = withFile ? "0x1a4f00kQZMCreatedJobHeldWithFileLineKey" : "0x1a4f00kQZMCreatedJobHeldLineKey";
  const PMString line = HostStrings::Translate(key);
  return utils.ReplaceFirst(utils.ReplaceFirst(line, "%id%", job.GetJobID()), "%name%", job.GetJobName());
}

// The jobs among the parent's children that fit what the request asked and
// were not there before it: the name asked (or the name the server made
// unique of it), the profile asked, held by the user or not and with a file
// or not as asked. `read` false: the children could not be read.
K2Vector<CQZJobTO> JobsOfCreation(IQZJobsModel& model, const CreationRequest& request, bool* read) {
  const CQZJobTO& asked = request.job;
  K2Vector<CQZJobTO> fitting;
  for (const CQZJobTO& child : ChildrenOfCreationParent(model, request, read)) {
    if (WasThereBefore(request, child)) continue;
    if (!IsNameOfCreation(child.GetJobName(), asked.GetJobName())) continue;
    if ((child.IsJobCheckedOutBycurrentUser() != kFalse) != request.held) continue;
    if ((child.GetRevisionNumber() > 0) != !request.workFile.IsEmpty()) continue;
    if (!asked.GetDNARefID().IsEmpty() && child.GetDNARefID() != asked.GetDNARefID()) continue;
    fitting.push_back(child);
  }
  return fitting;
}

// The creation's look on the one road of the writes: the parent's children
// (the top level's for a creation at the top) read now. Made when exactly
// one job that fits was not among them before the request; not made when
// none fits; cannot tell when they cannot be read, when more than one fits
// (they cannot be told apart), or when the children from before are not
// known (a job that fits may then be an old one: never taken as made).
// `candidates` takes the jobs that fit at the last look.
QZWriteRoad::Look LookForCreation(IQZJobsModel& model, const CreationRequest& request,
                                  K2Vector<CQZJobTO>& candidates) {
  return [&model, &request, &candidates] {
    bool read = false;
    candidates = JobsOfCreation(model, request, &read);
    if (!read) return QZWriteRoad::Found::kCannotTell;
    if (candidates.empty()) return QZWriteRoad::Found::kNotMade;
    if (candidates.size() == 1 && request.childrenBeforeKnown) return QZWriteRoad::Found::kMade;
    return QZWriteRoad::Found::kCannotTell;
  };
}

// Records what became of a creation that cannot be settled as the failure
// of the request, where the dialog and scripts read it, and tells the
// person when the caller does not.
void ReportUnsettledCreation(IQZJobsModel& model, const CreationRequest& request, const PMString& message) {
  ModelLogError(ClassNameOf(model), "CreateNewJob", message);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
  utils->SetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA, message);
  if (request.tellHere) utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kMessageDialogID);
}

// The jobs a creation may have made, which cannot be told apart: none of
// them is taken over, and the person hears which they are.
void ReportCandidates(IQZJobsModel& model, const CreationRequest& request, const K2Vector<CQZJobTO>& candidates) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  PMString lines;
  for (const CQZJobTO& candidate : candidates) qzmessage::AppendLine(lines, JobStateLine(*utils, candidate));
  PMString message = utils->ReplaceFirst(HostStrings::Translate("0x1a4f00kQZMCreateJobNotKnownMsgKey"), "%job%",
                                         request.job.GetJobName());
  qzmessage::AppendParagraph(message, lines);
  message.SetTranslatable(kFalse);
  ReportUnsettledCreation(model, request, message);
}

// The one job the look found, in its whole record (the list's record of a
// child is a summary), as the creation's job.
void TakeFoundJob(IQZJobsModel& model, const CQZJobTO& candidate, K2Vector<CQZJobTO>& created) {
  CQZJobTO found;
  if (!ReadBackJob(candidate.GetJobID(), found)) found = candidate;
  ModelLogWarn(ClassNameOf(model), "CreateNewJob",
               PMString("The creation's reply was not taken; the server made job ") + found.GetJobID());
  created.clear();
  created.push_back(found);
}

// A creation the road told as not made or not known, in the road's words.
// Not known: recorded where the dialog and scripts read a creation's
// failure (and shown here for a process), where the caller reads that
// record (`recordNotKnown`); else thrown as a creation not made is. Not
// made: thrown as the error reply of the exchange, carrying its facts (its
// code, its status), so that each caller handles it as any failed request
// (a server out of reach ends the session); a request that never left as
// QZNotSentException.
void TellUnmadeCreation(IQZJobsModel& model, const CreationRequest& request, const QZWriteRoad::Outcome& outcome,
                        bool recordNotKnown = true) {
  ModelLogError(ClassNameOf(model), "CreateNewJob", outcome.words);
  if (outcome.NotKnown() && recordNotKnown) {
    ReportUnsettledCreation(model, request, outcome.words);
    return;
  }
  InterfacePtr<IQZUtils> utils(Utils());
  const int32 code = outcome.reply.code > 0 ? outcome.reply.code : kQZMTransportFailedErrorCode;
  const PMString reply = utils ? utils->GetErrorResponse(outcome.words, code) : outcome.words;
  if (outcome.NotSent()) throw QZNotSentException(reply.GetUTF8String(), outcome.reply.Facts());
  throw QuzaraException(reply.GetUTF8String(), outcome.reply.Facts());
}

// Whether the job a creation's reply names is one this request made: never a
// job that was among the parent's children before the request. A new job of
// the asked name (or the name the server made unique of it) is taken as the
// reply says. Any other name is the server's to make too (it may read a name
// otherwise than it was sent), so such a job is taken when the parent's
// children, read now, hold it: a reply naming another parent's job is no
// answer to this request, whoever put it there.
bool IsJobOfThisCreation(IQZJobsModel& model, const CreationRequest& request, const CQZJobTO& replied) {
  if (replied.GetJobID().IsEmpty()) return false;
  if (WasThereBefore(request, replied)) return false;
  if (IsNameOfCreation(replied.GetJobName(), request.job.GetJobName())) return true;
  bool read = false;
  const K2Vector<CQZJobTO> children = ChildrenOfCreationParent(model, request, &read);
  // The parent not read: the server's reply stands.
  if (!read) return true;
  const std::string id = replied.GetTrueJobID().GetUTF8String();
  for (const CQZJobTO& child : children)
    if (child.GetTrueJobID().GetUTF8String() == id) return true;
  return false;
}

// A reply that named a job this request did not make: refused, told with the
// job it named, so that nothing of the user's goes to that job.
void ReportReplyOfOtherJob(IQZJobsModel& model, const CreationRequest& request, const CQZJobTO& replied) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  PMString message = HostStrings::Translate("0x1a4f00kQZMCreateJobReplyNamedOtherJobMsgKey");
  message = utils->ReplaceFirst(message, "%job%", request.job.GetJobName());
  message = utils->ReplaceFirst(message, "%id%", replied.GetJobID());
  message = utils->ReplaceFirst(message, "%name%", replied.GetJobName());
  message = utils->ReplaceFirst(message, "%job%", request.job.GetJobName());
  message.SetTranslatable(kFalse);
  ReportUnsettledCreation(model, request, message);
}

// The server's reply to a question for the job's details: a success that
// lists the job, read as a creation's reply is; "" when it cannot be read.
PMString JobDetailsReply(IQZServerFacade& facade, const PMString& base, const PMString& jobID) {
  try {
    PMString ask("jobIdentifier=");
    ask.Append(FileUtils::PMStringToURL(jobID));
    ask.Append("&filterLinks=false");
    const PMString reply(facade.CallServlet(base, "/home/rest/job/details.xml", ask, IQZServerFacade::kMethodGet));
    CQZJobTO job;
    if (JobOfReply(PMString("12CQZJobsModel"), "AddJobSimple", reply, job) && job.GetJobID() == jobID) return reply;
  } catch (const std::exception& e) {
    ModelLogError("12CQZJobsModel", "AddJobSimple", PMString("The made job's record was not read: ") + PMString(e.what()));
  }
  return PMString();
}

// The creation the server answered: its job, when the reply names one this
// request made; its refusal otherwise. A reply that names a job this
// request did not make (one that was there before, another parent's) is
// not taken: the parent's children, read now, decide; when they hold no
// new job of the name, it is refused and told, and nothing of the user's
// goes to the job it named.
bool TakeCreationReply(IQZJobsModel& model, const char* method, const CreationRequest& request,
                       QZServerReply answered, const QZWriteRoad::Look& look, const K2Vector<CQZJobTO>& candidates,
                       K2Vector<CQZJobTO>& created, PMString* refusal) {
  const PMString reply = AnswerOfCreation(std::move(answered));
  if (!CQZMXmlUtils::IsSuccess(reply)) {
    if (refusal) *refusal = reply;
    return false;
  }
  if (!CreatedJobs(model, method, reply, created)) return false;
  if (IsJobOfThisCreation(model, request, created[0])) return true;
  const CQZJobTO replied = created[0];
  created.clear();
  ModelLogError(ClassNameOf(model), method,
                PMString("The creation's reply names job ") + replied.GetJobID() + ", which this request did not make");
  if (look() == QZWriteRoad::Found::kMade) {
    TakeFoundJob(model, candidates[0], created);
    return true;
  }
  ReportReplyOfOtherJob(model, request, replied);
  return false;
}

// The requested job made on the server, on the one road of the writes:
// `created` takes the job. The parent's children are noted before the
// request goes: only a job that was not among them can be the one it made.
// A reply lost on the way (cut, a gateway's page, a redirect in its place,
// ...) is no proof that nothing was made: the road reads the parent's
// children back, and the job the request made goes on as if its reply had
// come; sending it again would make a second job. A request known not to
// have reached the server made nothing: nothing is read back. False for a
// refusal (its reply in `refusal`), a job that cannot be told, or an
// outcome not known (recorded); a creation not made is thrown in the
// road's words.
bool CreateOnServer(IQZJobsModel& model, const char* method, const CreationRequest& asked,
                    K2Vector<CQZJobTO>& created, PMString* refusal = nullptr) {
  CreationRequest request = asked;
  NoteChildrenBefore(model, request);
  CQZJobTO job = request.job;
  K2Vector<CQZJobTO> candidates;
  const QZWriteRoad::Look look = LookForCreation(model, request, candidates);
  QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kCreateWithDetails,
      [&] {
        return SendJobWithDetails(job, request.parentID, request.held ? kTrue : kFalse,
                                  request.notify ? kTrue : kFalse, request.workFile, request.parentPath);
      },
      look);
  if (outcome.Replied() || outcome.reply.Refused())
    return TakeCreationReply(model, method, request, std::move(outcome.reply), look, candidates, created, refusal);
  if (outcome.Made()) {
    TakeFoundJob(model, candidates[0], created);
    return true;
  }
  // Not known because the jobs that fit cannot be told apart: the person
  // hears which they are.
  if (outcome.NotKnown() && !candidates.empty()) {
    ReportCandidates(model, request, candidates);
    return false;
  }
  TellUnmadeCreation(model, request, outcome);
  return false;
}

}  // namespace

// The basic creation on the one road of the writes, as the creation with
// details takes it: the parent's children (the top's without a parent)
// noted before the request and read back when its reply was lost. A job
// read back as made answers with the server's record of it, so that every
// caller reads the job it made from the reply as from a reply that came; a
// reply naming a job this request did not make is not taken. A creation
// not made, or whose outcome is not known, is thrown in the road's words.
PMString AddJobSimple(IQZJobsModel& model, const PMString& jobName, const PMString& parentJobID,
                      const PMString& dnaID, int16 checkOutJob, int16 incrementName) {
  const PMString className = ClassNameOf(model);
  ModelLogInfo(className, "AddJobSimple", PMString());
  ModelLogInfo(className, "AddJobSimple", PMString("strJobName = ") + jobName);
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  CreationRequest request;
  request.job.SetJobName(jobName);
  if (!dnaID.IsEmpty()) request.job.GetDnaRefTo()->SetDnaRefID(dnaID);
  request.parentID = parentJobID;
  request.held = checkOutJob != kFalse;
  NoteChildrenBefore(model, request);
  // Every value is query text: an ID with "&" or "=" in it must not start a
  // parameter of its own.
  PMString query("jobName=");
  query.Append(FileUtils::PMStringToURL(jobName));
  if (!parentJobID.IsEmpty()) query.Append(PMString("&jobParentID=") + FileUtils::PMStringToURL(parentJobID));
  if (!dnaID.IsEmpty()) query.Append(PMString("&dnaID=") + FileUtils::PMStringToURL(dnaID));
  query.Append(PMString("&checkOutJob=") + TrueOrFalse(checkOutJob).c_str());
  query.Append(PMString("&incrementName=") + TrueOrFalse(incrementName).c_str());
  const PMString base = utils->GetBaseURL();
  K2Vector<CQZJobTO> candidates;
  const QZWriteRoad::Look look = LookForCreation(model, request, candidates);
  const QZWriteRoad::Outcome outcome = QZWriteRoad::Take(
      QZWrites::Write::kCreateBasic,
      [&] { return facade->ServletReply(base, QZWrites::Spec(QZWrites::Write::kCreateBasic).path, query,
                                        IQZServerFacade::kMethodPost); },
      look);
  if (outcome.Replied() || outcome.reply.Refused()) {
    // A refusal at an error status reaches the caller thrown, as it did.
    QZServerReply answered = outcome.reply;
    const PMString reply(std::move(answered).Answer());
    if (!CQZMXmlUtils::IsSuccess(reply)) {
      ModelLogError(className, "AddJobSimple", PMString("strResponse : ") + reply);
      return reply;
    }
    CQZJobTO replied;
    if (!JobOfReply(className, "AddJobSimple", reply, replied) || IsJobOfThisCreation(model, request, replied))
      return reply;
    ModelLogError(className, "AddJobSimple",
                  PMString("The creation's reply names job ") + replied.GetJobID() + ", which this request did not make");
    if (look() != QZWriteRoad::Found::kMade) {
      ReportReplyOfOtherJob(model, request, replied);
      return utils->GetErrorResponse(utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA), -1);
    }
  } else if (!outcome.Made()) {
    if (outcome.NotKnown() && !candidates.empty()) {
      ReportCandidates(model, request, candidates);
      return utils->GetErrorResponse(utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA), -1);
    }
    TellUnmadeCreation(model, request, outcome, false);
  }
  // Made, the reply lost or naming another job: the server's record of the
  // job the look found stands for the reply.
  ModelLogWarn(className, "AddJobSimple", PMString("The creation's reply was not taken; the server made job ") +
                                              candidates[0].GetJobID());
  const PMString made = JobDetailsReply(*facade, base, candidates[0].GetJobID());
  if (!made.IsEmpty()) return made;
  // The job's record could not be read: the job is there, but no caller
  // can go on with it now.
  QZWriteRoad::Outcome unread = outcome;
  unread.told = QZWriteRoad::Told::kNotKnown;
  unread.words = QZWriteRoad::Words(QZWrites::Spec(QZWrites::Write::kCreateBasic), unread.told, unread.reply, false);
  TellUnmadeCreation(model, request, unread, false);
  return PMString();
}

bool16 CreateNewJob(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& request) {
  const PMString className = ClassNameOf(model);
  ModelLogInfo(className, "CreateNewJob", PMString());
  HostTextEditing::EndIfEditing();  // a half-typed edit is taken as done first
  CQZMCreateOrUpdateJobData data(request);
  if (data.GetJobTOs().empty()) return LogNoJob(className, "CreateNewJob", "The data holds no job");
  const bool layout = CJobFileManager::IsInDesignFile(data.GetWorkFile()) != kFalse;
  // The process is made before anything is sent: without it the job would
  // be created on the server and its file never uploaded.
  const ProcessKind boss = layout ? ProcessKind::kCreateLayoutJob : ProcessKind::kCreateJob;
  UploadProcess process(boss);
  if (!process.IsValid()) {
    ReportProcessNotCreated(className, "CreateNewJob", boss);
    return kFalse;
  }
  if (!CheckUploadSize(model, data)) return kFalse;
  if (!data.GetWorkFile().IsEmpty()) {
    // Made held by the user and without its file: the process uploads it.
    CreationRequest asked = RequestOf(data);
    asked.held = true;
    asked.workFile = PMString();
    asked.notify = false;
    K2Vector<CQZJobTO> created;
    if (!CreateOnServer(model, "CreateNewJob", asked, created)) return kFalse;
    data.SetJobTOs(created);
    AttachWorkFileToCreatedJob(model, data);
    model.SetJobTO(created[0]);
  }
  if (layout) PrepareLayout(className, data);
  StartProcess(process, model, data, 0, layout || HasUpload(data));
  return kTrue;
}

bool16 CreateNewJobNow(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data, const PMString& parentJobID) {
  const PMString className = ClassNameOf(model);
  ModelLogInfo(className, "CreateNewJob", PMString());
  if (data.GetJobTOs().empty()) return LogNoJob(className, "CreateNewJob", "The data holds no job");
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return kFalse;
  const PMString workFile = data.GetWorkFile();
  const bool layout = CJobFileManager::IsInDesignFile(workFile) != kFalse;
  // A layout goes up as the new job's first revision: without the process
  // that uploads it the job would be made without its document.
  if (layout && !CreateSetRevisionProcess()) {
    ReportProcessNotCreated(className, "CreateNewJob", ProcessKind::kSetRevision);
    return kFalse;
  }
  CreationRequest asked = RequestOf(data);
  if (!parentJobID.IsEmpty()) asked.parentID = parentJobID;
  // The layout goes up after, as the job's first revision.
  if (layout) asked.workFile = PMString();
  K2Vector<CQZJobTO> jobs;
  if (!CreateOnServer(model, "CreateNewJob", asked, jobs)) return kFalse;
  // A job the user made, assigned to themselves or not, is no news to them.
  QZOwnJobChanges::Record(jobs);
  CQZJobTO created = jobs[0];
  model.SetJobTO(created);
  if (!data.GetCMDValueTOs().empty()) created.AddCMDFiles(data.GetCMDValueTOs());
  if (layout) {
    // The layout goes up as the job's own document: copied into the job's
    // folder, labelled with the job, its chosen placed files made child jobs.
    // A layout the host cannot open still goes up as the user gave it, so
    // the job the server made does not stay without its file.
    PMString processed = model.ProcessDocument(data, created);
    if (processed.IsEmpty()) {
      ModelLogWarn(className, "CreateNewJob",
                   PMString("The layout could not be opened to prepare it; it goes up as given: ") + workFile);
      processed = workFile;
    }
    if (SetSimpleRevisionForJob(created, processed))
      // The revision went up without the layout's pages: their previews
      // follow from the document itself.
      model.SavePreviews(created, processed);
    else
      ReportProcessNotCreated(className, "CreateNewJob", ProcessKind::kSetRevision);
  }
  utils->ListJobs();
  utils->Broadcast(kQZMJobCreatedMsg, PMString());
  if (data.ShouldCheckOutJob()) {
    K2Vector<PMString> ids;
    ids.push_back(created.GetJobID());
    model.Checkout(ids, -1);
  }
  return kTrue;
}

bool CreateJobForProcess(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& data, K2Vector<CQZJobTO>& created,
                         PMString& refusal) {
  refusal = PMString();
  if (data.GetJobTOs().empty()) return LogNoJob(ClassNameOf(model), "CreateJobForProcess", "The data holds no job");
  CreationRequest asked = RequestOf(data);
  asked.tellHere = true;
  return CreateOnServer(model, "GetNewJob", asked, created, &refusal);
}

bool16 SaveJobDetails(IQZJobsModel& model, const CQZMCreateOrUpdateJobData& request, int32 checkInState) {
  const PMString className = ClassNameOf(model);
  ModelLogInfo(className, "SaveJobDetails", PMString());
  HostTextEditing::EndIfEditing();  // a half-typed edit is taken as done first
  CQZMCreateOrUpdateJobData data(request);
  K2Vector<CQZJobTO> jobs = data.GetJobTOs();
  const bool noAlert = KeepSavableJobs(model, jobs);
  if (jobs.empty()) return noAlert ? kTrue : kFalse;

  UploadProcess process(ProcessKind::kUpdateJob);
  if (!process.IsValid()) {
    ReportProcessNotCreated(className, "SaveJobDetails", ProcessKind::kUpdateJob);
    return kFalse;
  }
  const PMString workFile = data.GetWorkFile();
  data.SetJobTOs(jobs);
  if (!workFile.IsEmpty() && IsFileChanged(model, data)) {
    jobs[0].RemoveLinksTos();
    data.SetJobTOs(jobs);
  }
  if (!CheckUploadSize(model, data)) return kFalse;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return kFalse;
  // An empty path names no file to test: it is valid as the test answers it.
  if (!workFile.IsEmpty() && !utils->IsValidWorkFile(workFile, nullptr)) return kFalse;
  if (!SaveJobsOnServer(model, data, checkInState)) return kFalse;
  if (!workFile.IsEmpty()) utils->UnloadPlaceGun(data.GetJobTOs()[0].GetJobID());
  StartProcess(process, model, data, checkInState, HasUpload(data));
  return kTrue;
}

bool16 CreateNewRevision(IQZJobsModel& model, const PMString& jobPath, const IDFile& file) {
  const PMString className = ClassNameOf(model);
  ModelLogInfo(className, "CreateNewRevision", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return kFalse;
  // Scripts name the job by its ID (the utility service hands the text on
  // as it came), other callers by a path of job names. A path the lists
  // hold wins; a text that does not begin with "/" is then tried as an ID
  // before the path is asked of the server.
  PMString jobID = model.GetJobIDByPath(jobPath);
  const bool isPath = !jobPath.IsEmpty() && jobPath.Substring(0, 1) == "/";
  if (jobID.IsEmpty() && !isPath && !jobPath.IsEmpty()) {
    const std::unique_ptr<CQZJobTO> byID(IQZJobsModel::Known(model.FindJob(jobPath)));
    if (byID && !byID->GetJobID().IsEmpty()) jobID = byID->GetJobID();
  }
  if (jobID.IsEmpty()) jobID = model.GetJobIDFromPath(jobPath);
  if (jobID.IsEmpty()) {
    utils->SetErrorCode(kJobPathNotFoundErrorCode);
    return kFalse;
  }
  const std::unique_ptr<CQZJobTO> job(IQZJobsModel::Known(model.FindJob(jobID)));
  if (!job) return kFalse;
  if (job->IsContainerOnly()) {
    utils->SetErrorCode(kJobIsContainerOnlyErrorCode);
    return kFalse;
  }
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(*job);
  K2Vector<PMString> paths;
  paths.push_back(file.GetPathString());
  if (SetRevisionForJobs(jobs, paths)) return kTrue;
  ReportProcessNotCreated(className, "CreateNewRevision", ProcessKind::kSetRevision);
  return kFalse;
}

bool SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs, const K2Vector<PMString>& filePaths) {
  const PMString className("12CQZJobsModel");
  ModelLogInfo(className, "SetRevisionForJobs", PMString());
  InterfacePtr<IQZMSetRevisionProcess> process(CreateSetRevisionProcess());
  if (!process) {
    ModelLogError(className, "SetRevisionForJobs", "The host could not create the set-revision process");
    return false;
  }
  process->SetRevisionForJobs(K2Vector<CQZJobTO>(jobs), K2Vector<PMString>(filePaths));
  return true;
}

bool SetSimpleRevisionForJob(const CQZJobTO& job, const PMString& filePath) {
  ModelLogInfo("12CQZJobsModel", "SetSimpleRevisionForJob", PMString());
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(job);
  K2Vector<PMString> paths;
  paths.push_back(filePath);
  return SetRevisionForJobs(jobs, paths);
}

}  // namespace qzjobs
