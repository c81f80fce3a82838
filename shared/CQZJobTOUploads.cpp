// The record's uploads: a working file as a new revision, the unified
// check-in, saving the job's details, and the files of custom metadata
// fields, each one multipart form through the server facade. Each reads
// the upload's outcome (QZUploadReply::Answer): one that never reached the
// server fails as not sent.
//
// Form values travel as multipart fields, one part per field, so a job ID or
// note holding "&", "=" or "+" reaches the server as it is. Plain requests
// URL-encode their values for the same reason.
#include <string>
#include <typeinfo>
#include <utility>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZWorkspaceData.h"
#include "CQZJobTO.h"
#include "QZServices.h"
#include "QZUploadReply.h"

namespace {

constexpr const char* kSetRevisionPath = "/home/rest/job/setRevision.xml";
constexpr const char* kSaveRevisionPath = "/home/rest/job/saveRevision.xml";
constexpr const char* kUnifiedCheckinPath = "/home/rest/job/unifiedCheckin.xml";
constexpr const char* kUnifiedSavePath = "/home/rest/job/unifiedSave.xml";
constexpr const char* kFindJobForCMDPath = "/home/rest/job/findJobForCMD.xml";

using Fields = IQZServerFacade::ParameterMap;

using QZServices::Utils;

std::string U8(const PMString& text) { return text.GetUTF8String(); }

PMString FileEntry(const PMString& path) { return PMString("file=") + path; }

// The assignee goes only when the user may change it in the job's status and
// did: an unchanged assignee must not be assigned (and notified) again.
void AddAssigneeFields(CQZJobTO& job, int16 notify, IQZUtils& utils, Fields& fields) {
  const PMString assigneeID = job.GetAssignedTo()->GetAssignedToID();
  if (!utils.CanChangeAssignment(job.GetStatusTORefID()) || !job.IsAssigneeChanged(assigneeID)) return;
  const std::string flag = notify ? "true" : "false";
  fields["assignee"] = U8(assigneeID);
  fields["notifyAssignee"] = flag;
  fields["alwaysNotify"] = flag;
}

// What a check-in and a save both say of the job: its ID, its XML as the
// user edited it, the chosen transition and a changed assignee.
Fields DetailFields(CQZJobTO& job, const PMString& transitionID, int16 notify, IQZUtils& utils) {
  Fields fields;
  fields["jobIdentifier"] = U8(job.GetJobID());
  fields["jobXML"] = U8(job.GenerateXML());
  if (!transitionID.IsEmpty()) fields["transitionIdentifier"] = U8(transitionID);
  AddAssigneeFields(job, notify, utils, fields);
  return fields;
}

// A note of white space alone is no note. A note may be megabytes, and each
// copy of it as a text takes twice its bytes: one copy at a time is let go
// of before the next is made.
void AddNoteField(const PMString& note, IQZUtils& utils, Fields& fields) {
  PMString stripped(note);
  stripped.StripWhiteSpace();
  if (stripped.IsEmpty()) return;
  stripped = utils.StripInvalidXMLCharacters(stripped);
  fields["note"] = U8(stripped);
}

// The file part, its modification time and, for a type the transport sends
// gzipped, the flag that tells the server so.
void AddFileFields(const CQZJobTO& job, const PMString& path, IQZUtils& utils, Fields& fields,
                   K2Vector<PMString>& files) {
  CJobFileManager::SetTransferData(CQZJobTO(&job), nullptr);
  files.push_back(FileEntry(path));
  fields["utcDateString"] = U8(utils.ConvertInt64ToString(utils.GetFileModifiedTime(path)));
  if (utils.CanCompress(IDFile(path).GetFileName())) fields["compressed"] = "gz";
}

// The revision form: the fields of every revision upload, "clearLinks" only
// when asked for.
Fields RevisionFields(const PMString& jobID, const PMString& path, IQZUtils& utils, const PMString* clearLinks) {
  Fields fields;
  fields["jobIdentifier"] = U8(jobID);
  // 0 for a missing file; the facade then refuses to send the form.
  fields["modDateUTCString"] = std::to_string(static_cast<unsigned long long>(utils.GetFileModifiedTime(path)));
  if (utils.CanCompress(IDFile(path).GetFileName())) fields["compressed"] = "gz";
  fields["filterLinks"] = "false";
  fields["revisionCreatorVersion"] = U8(utils.GetAppVersionString());
  if (clearLinks) fields["clearLinks"] = U8(*clearLinks);
  return fields;
}

}  // namespace

// --- revisions ---------------------------------------------------------------

PMString CQZJobTO::SaveRevision() { return PMString(QZUploadReply::Answer(SaveRevisionReply(), GetJobID())); }

QZServerReply CQZJobTO::SaveRevisionReply() {
  LogRequest("SaveRevision", "INFO", PMString());
  PMString query("jobIdentifier=");
  query.Append(FileUtils::PMStringToURL(M().fJobID));
  query.Append("&filterLinks=false");
  QZServerReply reply = SendJobReply("SaveRevision", kSaveRevisionPath, query, IQZServerFacade::kMethodPost);
  if (reply.Done()) CJobFileManager::RecordVersionedCopy(*this, GetLocalFile(), PMString(reply.text));
  return reply;
}

PMString CQZJobTO::SetRevisionForJob() {
  const PMString reply(QZUploadReply::Answer(SetRevisionReply(), GetJobID()));
  if (CQZMXmlUtils::IsSuccess(reply)) {
    UploadPreviews();
  } else if (InterfacePtr<IQZUtils> utils = Utils()) {
    utils->Log("ERROR", typeid(*this).name(), "SetRevisionForJob", reply);
  }
  return reply;
}

QZServerReply CQZJobTO::SetRevisionReply() {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  utils->Log("INFO", typeid(*this).name(), "SetRevisionForJob", PMString());
  CJobFileManager::SetTransferData(CQZJobTO(this), nullptr);
  const PMString localPath = GetLocalFile();
  const Fields fields = RevisionFields(M().fJobID, localPath, *utils, nullptr);
  K2Vector<PMString> files;
  files.push_back(FileEntry(localPath));
  ExportPreview(0, localPath);
  SetPreviewTransferData();
  QZServerReply reply = facade->MultipartReply(utils->GetBaseURL(), kSetRevisionPath, fields, files, this);
  if (reply.Done()) CJobFileManager::RecordUploadedCopy(*this, localPath, PMString(reply.text));
  return reply;
}

PMString CQZJobTO::SetSimpleRevisionForJob(const PMString& jobID, const PMString& path, int32 panelID,
                                           CQZJobTO* targetJob, int16 clearLinks) {
  if (path.IsEmpty()) return PMString();
  return PMString(
      QZUploadReply::Answer(SetSimpleRevisionReply(jobID, path, panelID, targetJob, clearLinks), GetJobID()));
}

QZServerReply CQZJobTO::SetSimpleRevisionReply(const PMString& jobID, const PMString& path, int32 panelID,
                                               CQZJobTO* targetJob, int16 clearLinks) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade || path.IsEmpty()) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  utils->Log("INFO", typeid(*this).name(), "SetSimpleRevisionForJob", PMString());
  utils->SetPanelState(panelID);
  CJobFileManager::SetTransferData(CQZJobTO(this), targetJob);
  const PMString clear = utils->GetBoolAsString(clearLinks);
  const Fields fields = RevisionFields(jobID, path, *utils, &clear);
  K2Vector<PMString> files;
  files.push_back(FileEntry(path));
  QZServerReply reply = facade->MultipartReply(utils->GetBaseURL(), kSetRevisionPath, fields, files, this);
  if (reply.Done()) CJobFileManager::RecordUploadedCopy(*this, path, PMString(reply.text));
  return reply;
}

PMString CQZJobTO::SetSimpleRevisionForJob(const PMString& path, int32 panelID, int16 clearLinks) {
  return SetSimpleRevisionForJob(GetJobID(), path, panelID, nullptr, clearLinks);
}

QZServerReply CQZJobTO::SetSimpleRevisionReply(const PMString& path, int32 panelID, int16 clearLinks) {
  return SetSimpleRevisionReply(GetJobID(), path, panelID, nullptr, clearLinks);
}

// --- check-in and saving -----------------------------------------------------

PMString CQZJobTO::UnifiedCheckin(const PMString& transitionID, int16 notify, const PMString& note, int32 panelID,
                                  int16 withFile) {
  return PMString(
      QZUploadReply::Answer(UnifiedCheckinReply(transitionID, notify, note, panelID, withFile), GetJobID()));
}

QZServerReply CQZJobTO::UnifiedCheckinReply(const PMString& transitionID, int16 notify, const PMString& note,
                                            int32 panelID, int16 withFile) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  utils->Log("INFO", typeid(*this).name(), "UnifiedCheckin", PMString());
  utils->SetPanelState(panelID);
  const PMString localPath = GetLocalFile();
  // A story the host could not save and check in would go up as its last
  // saved file: the check-in stops, nothing sent (the host told why).
  // When the caller ran it already, the story is saved and given up: a
  // second run would only repeat the host's work on other layouts.
  if (withFile && !M().fStoryHandedToHost && HandleInCopyCheckIn(0) < 0)
    return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  M().fStoryHandedToHost = 0;
  ClearRelinkChildrenFlag();

  Fields fields = DetailFields(*this, transitionID, notify, *utils);
  K2Vector<PMString> files;
  fields["clearRelinkChildrenFlag"] = "true";
  fields["revisionCreatorVersion"] = U8(utils->GetAppVersionString());
  AddNoteField(note, *utils, fields);
  if (withFile && !localPath.IsEmpty()) AddFileFields(*this, localPath, *utils, fields, files);
  fields["filterLinks"] = "false";
  QZServerReply reply =
      facade->MultipartReply(utils->GetBaseURL(), kUnifiedCheckinPath, std::move(fields), files, this);
  if (!files.empty() && reply.Done()) CJobFileManager::RecordUploadedCopy(*this, localPath, PMString(reply.text));
  return reply;
}

PMString CQZJobTO::DoCheckInValue(QZJobCheckInState state) const {
  switch (state) {
    case kQZJobCheckIn:
      return "true";
    case kQZJobCheckInIfLocked:
      // A lock that checked the job out leaves no holder in the record: only
      // then is the save the moment to give the job back.
      return MD().fCheckOutBy.GetCheckOutByID().IsEmpty() && M().fJobLocked ? "true" : "false";
    default:
      return "false";
  }
}

PMString CQZJobTO::SaveJobDetails(const PMString& transitionID, int16 notify, const PMString& note,
                                  const PMString& filePath, QZJobCheckInState state, int32 panelID) {
  const PMString reply(QZUploadReply::Answer(
      SaveJobDetailsReply(transitionID, notify, note, filePath, state, panelID), GetJobID()));
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->CreateServerResponseData(reply, IID_IQZSERVERERRORRESPONSEDATA);
  return reply;
}

QZServerReply CQZJobTO::SaveJobDetailsReply(const PMString& transitionID, int16 notify, const PMString& note,
                                            const PMString& filePath, QZJobCheckInState state, int32 /*panelID*/) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  utils->Log("INFO", typeid(*this).name(), "SaveJobDetails", PMString());

  Fields fields = DetailFields(*this, transitionID, notify, *utils);
  K2Vector<PMString> files;
  AddNoteField(note, *utils, fields);
  fields["doCheckIn"] = U8(DoCheckInValue(state));
  fields["revisionCreatorVersion"] = U8(utils->GetAppVersionString());
  if (!filePath.IsEmpty()) AddFileFields(*this, filePath, *utils, fields, files);
  fields["filterLinks"] = "false";
  QZServerReply reply = facade->MultipartReply(utils->GetBaseURL(), kUnifiedSavePath, std::move(fields), files, this);
  if (!files.empty() && reply.Done()) CJobFileManager::RecordUploadedCopy(*this, filePath, PMString(reply.text));
  return reply;
}

void CQZJobTO::SaveJobDetails(int32 messageID) {
  const PMString reply = SaveJobDetails(PMString(), 0, PMString(), PMString(), kQZJobCheckInIfLocked, -1);
  if (!CQZMXmlUtils::IsSuccess(reply)) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) utils->Broadcast(messageID, utils->BuildJobTOArray(reply));
}

// --- files of custom metadata fields -----------------------------------------

PMString CQZJobTO::CreateForCMDField(const PMString& fieldID, const PMString& jobName) {
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!utils || !facade) return PMString();
  PMString query("jobIdentifier=");
  query.Append(FileUtils::PMStringToURL(M().fJobID));
  query.Append("&cmdIdentifier=");
  query.Append(FileUtils::PMStringToURL(fieldID));
  query.Append("&cmdJobName=");
  query.Append(FileUtils::PMStringToURL(jobName));
  query.Append("&filterLinks=false");
  return PMString(facade->CallServlet(utils->GetBaseURL(), kFindJobForCMDPath, query, IQZServerFacade::kMethodPost));
}

PMString CQZJobTO::AddCMDFiles(const K2Vector<CQZCustomMetaDataValueTO>& values) {
  PMString result;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return result;
  for (const CQZCustomMetaDataValueTO& value : values) {
    const PMString path = value.GetValueAsString();
    const PMString fieldID = value.GetCustomMetaDataFieldRef().GetID();
    const PMString jobName = CJobFileManager::GetJobName(IDFile(path).GetFileName());
    result = CreateForCMDField(fieldID, jobName);

    PMString targetID;
    CQZJobTO target;
    CQZJobTO* targetJob = nullptr;
    if (CQZMXmlUtils::IsSuccess(result)) {
      const K2Vector<CQZJobTO> jobs = utils->BuildJobTOArray(result);
      if (!jobs.empty()) {
        const CQZCustomMetaDataValueTO serverValue = jobs[0].GetCustomMetaDataValue().GetCMDValueTOFromFieldRef(fieldID);
        targetID = serverValue.GetValueReferenceTO().GetReferenceID();
        // With two jobs the second is the one made for the file.
        if (jobs.size() == 2) {
          target = jobs[1];
          targetJob = &target;
          targetID = target.GetJobID();
        }
        MD().fCustomMetaDataValueList.UpdateCMD(serverValue);
      }
    }
    if (!targetID.IsEmpty()) SetSimpleRevisionForJob(targetID, path, -1, targetJob, 0);
  }
  return result;
}

// A replaced file of a custom metadata field goes to its job only when the
// server takes its size; otherwise the job made for it is removed again and
// the user reads the server's reason.
void CQZJobTO::HandleCMDFileUpdation(const PMString& jobID, const PMString& path, CQZJobTO* targetJob) {
  if (jobID.IsEmpty()) return;
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobsModel) return;
  if (jobsModel->CanUpload(CJobFileManager::GetCurrentSizeOfFile(path), jobID)) {
    SetSimpleRevisionForJob(jobID, path, -1, targetJob, 0);
    return;
  }
  InterfacePtr<IQZJobsController> controller(QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  if (!controller) return;
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  controller->DoDeleteJobs(ids);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->ShowServerErrorMessage();
}

// --- check-in statistics -----------------------------------------------------

namespace {

void AddWorkingFile(const CQZJobTO& job, bool16 allowed, CCheckInData& data) {
  const PMString path = job.GetLocalFile();
  if (!allowed || job.GetTrueFileName().IsEmpty() || !CJobFileManager::DoesFileExist(path)) return;
  data.SetNoOfFiles(data.GetNoOfFiles() + 1);
  data.SetFileSize(data.GetFileSize() + CJobFileManager::GetCurrentSizeOfFile(path));
}

}  // namespace

void CQZJobTO::GetCheckinData(CCheckInData& data) const { AddWorkingFile(*this, CanCheckIn(), data); }

void CQZJobTO::GetSaveVersionData(CCheckInData& data) const { AddWorkingFile(*this, CanSaveVersion(), data); }
