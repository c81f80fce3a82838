#include "QZServices.h"
#include "CQZMCreateJobProcess.h"
#include "QZMessageText.h"

#include "CmdUtils.h"
#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZCheckInOutcome.h"
#include "QZLostUpload.h"
#include "QZWrites.h"
#include "QZJobCreation.h"
#include "QZMID.h"
#include "QZMLinkCommandIDs.h"
#include "QZMNotificationIDs.h"
#include "QZMProcessIDs.h"
#include "QuzaraException.h"
#include "QZUIDialogRsrcIDs.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

constexpr int32 kMessageDialogID = kQZUIMessageDialogRsrcID;

}  // namespace

void CQZMCreateJobProcess::SetJobData(const CQZMCreateOrUpdateJobData& data) { fJobData = data; }

void CQZMCreateJobProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  ProcessJob();
}

void CQZMCreateJobProcess::ProcessJob() {
  ModelLogInfo(ClassName(), "ProcessJob", PMString());
  // The records of the last reply, read once: announced at the end.
  K2Vector<CQZJobTO> replied;
  CQZJobTO job = GetNewJob(replied);
  if (job.GetJobID().IsEmpty()) return;
  CQZJobTO entryJob(job);
  SetupTransferData(entryJob, fJobData.GetWorkFile(), fJobData.GetCMDValueTOs());

  // Steps after the creation do not stop the process, but the user hears
  // which of them failed: the job exists, without part of what was asked.
  K2Vector<PMString> failedSteps;
  const K2Vector<CQZCustomMetaDataValueTO> values = fJobData.GetCMDValueTOs();
  if (!values.empty() && !CQZMXmlUtils::IsSuccess(job.AddCMDFiles(values)))
    failedSteps.push_back("0x1a4f00kQZMCMDFilesStepKey");
  if (!SetRevision(job)) return;
  if (!AssignAndAddNote(job)) failedSteps.push_back("0x1a4f00kQZMAssignStepKey");
  ConvertToManagedFrame(job);

  if (fJobData.ShouldCheckOutJob()) {
    // A version whose reply was lost is read back, as the upload's was; its
    // reply was read there, with the job's notes, and is not read again.
    const qzjobs::RevisionUpload version =
        qzjobs::SaveVersion(job, fJobData.GetWorkFile(), [&] { return job.SaveRevisionReply(); });
    if (!qzjobs::JobOfUpload(ClassName(), "ProcessJob", version, job, &replied)) {
      replied.clear();
      // Not known whether it was made: the person has been told so.
      if (!version.NotKnown()) failedSteps.push_back("0x1a4f00kQZMSaveRevisionStepKey");
    }
  } else if (job.IsJobCheckedOutBycurrentUser()) {
    replied.clear();
    // On the road of the writes: a lost reply is read back; one not known
    // has been told so already.
    InterfacePtr<IQZJobsModel> model(GetJobsModel());
    const qzcheckin::Outcome checkIn = qzcheckin::CheckIn(model.get(), job.GetJobID(), QZWrites::Write::kCheckIn,
                                                          [&] { return job.CheckInReply(); });
    if (checkIn.checkedIn && !checkIn.jobs.empty()) {
      job = checkIn.jobs[0];
      replied = checkIn.jobs;
    } else if (!checkIn.unknown) {
      ModelLogError(ClassName(), "ProcessJob", PMString("Not checked in: ") + checkIn.reason);
      failedSteps.push_back("0x1a4f00kQZMCheckInStepKey");
    }
  }
  RemoveTransferData(job.GetJobID());
  BroadCastCreated(replied);

  K2Vector<CQZJobTO> toOpen;
  if (fJobData.ShouldCheckOutJob()) toOpen.push_back(job);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->OpenJobs(toOpen, kQZMOpenJobsMsg);
  ReportFailedSteps(job, failedSteps);
}

CQZJobTO CQZMCreateJobProcess::GetNewJob(K2Vector<CQZJobTO>& replied) {
  ModelLogInfo(ClassName(), "GetNewJob", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  CQZJobTO job = jobs.empty() ? CQZJobTO() : jobs[0];
  if (!job.GetJobID().IsEmpty()) return job;
  // A creation whose reply was lost is read back: the job the server made
  // goes on to its file, assignment and check-in, and no second one is made.
  K2Vector<CQZJobTO> created;
  PMString refusal;
  if (MakeServerCall(created, refusal)) {
    replied = created;
    return created[0];
  }
  if (!refusal.IsEmpty()) HandleFailure(refusal);
  job.SetJobID(PMString());
  return job;
}

bool CQZMCreateJobProcess::MakeServerCall(K2Vector<CQZJobTO>& created, PMString& refusal) {
  ModelLogInfo(ClassName(), "MakeServerCall", PMString());
  refusal = PMString();
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  if (!model) {
    ModelLogError(ClassName(), "MakeServerCall", "No jobs model: the job was not created");
    return false;
  }
  return qzjobs::CreateJobForProcess(*model, fJobData, created, refusal);
}

void CQZMCreateJobProcess::SetupTransferData(CQZJobTO& job, const PMString& workFile,
                                             const K2Vector<CQZCustomMetaDataValueTO>& values) {
  ModelLogInfo(ClassName(), "SetupTransferData", PMString());
  if (!workFile.IsEmpty()) {
    job.SetWorkFile(workFile);
    AddUploadTransferData(CQZJobTO(job));
  }
  for (const CQZCustomMetaDataValueTO& value : values) AddUploadTransferData(CQZJobTO(job), value.GetValueAsString());
}

int16 CQZMCreateJobProcess::SetRevision(CQZJobTO& job) {
  ModelLogInfo(ClassName(), "SetRevision", PMString());
  const PMString workFile = fJobData.GetWorkFile();
  if (workFile.IsEmpty()) return kTrue;
  // A lost reply is read back: a file the server holds goes on to the
  // assignment and the rest, as if its reply had come. The server's refusal
  // of the file is told once, with the job it was for and the reason.
  const qzjobs::RevisionUpload upload =
      qzjobs::UploadRevision(job, workFile, [&] { return job.SetSimpleRevisionReply(workFile, -1, 0); },
                             QZWrites::Write::kSetRevision, false);
  if (qzjobs::JobOfUpload(ClassName(), "SetRevision", upload, job)) return kTrue;
  // Not known whether it went: the person has been told so already, the job
  // named with what cut the exchange off.
  if (!upload.NotKnown()) ReportFileRefused(job, upload.words);
  RemoveTransferData(job.GetJobID());
  return kFalse;
}

void CQZMCreateJobProcess::ReportFileRefused(const CQZJobTO& job, const PMString& words) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  // The job exists: no dialog comes back to make it again. The person hears
  // which job it is and why its file is not there, in one message.
  PMString message =
      utils->ReplaceFirst(HostStrings::Translate("0x1a4f00kQZMCreateJobFileRefusedMsgKey"), "%jobname%", job.GetJobName());
  PMString reason = words;
  if (reason.IsEmpty()) reason = HostStrings::Translate("0x1a4f00kQZMCreateJobFileRefusedNoReasonKey");
  reason.SetTranslatable(kFalse);
  qzmessage::AppendParagraph(message, reason);
  message.SetTranslatable(kFalse);
  ModelLogError(ClassName(), "SetRevision", message);
  utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kMessageDialogID);
}

bool16 CQZMCreateJobProcess::AssignAndAddNote(CQZJobTO& job) {
  ModelLogInfo(ClassName(), "AssignAndAddNote", PMString());
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  if (!model) return kFalse;
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  CQZJobTO first = jobs.empty() ? CQZJobTO() : jobs[0];
  const PMString assigneeID = first.GetAssignedTo()->GetAssignedToID();
  const PMString reply =
      model->AssignAndAddNote(job.GetJobID(), assigneeID, fJobData.ShouldNotifyAssignee(), fJobData.GetNote());
  CQZJobTO assigned;
  if (!qzjobs::JobOfReply(ClassName(), "AssignAndAddNote", reply, assigned)) return kFalse;
  job = assigned;
  return kTrue;
}

void CQZMCreateJobProcess::ConvertToManagedFrame(const CQZJobTO& job) {
  ModelLogInfo(ClassName(), "ConvertToManagedFrame", PMString());
  const UIDRef frame = fJobData.GetFrameUIDRef();
  if (!frame.GetDataBase() || frame.GetUID() == kInvalidUID) return;
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(QZMLinkCommands::kConvertToManagedFrameCmdBoss));
  InterfacePtr<IStringData> jobID(cmd.get(), IID_ISTRINGDATA);
  if (!cmd || !jobID) {
    ModelLogError(ClassName(), "ConvertToManagedFrame", "The host has no command that converts the frame");
    return;
  }
  jobID->Set(job.GetJobID());
  cmd->SetItemList(UIDList(frame));
  CmdUtils::ScheduleCommand(cmd.get(), 1);
}

void CQZMCreateJobProcess::HandleFailure(const PMString& reply) {
  ModelLogInfo(ClassName(), "HandleFailure", PMString());
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->HandleErrorResponse(reply, fJobData);
}

int16 CQZMCreateJobProcess::IsICMLJobsExist(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "IsICMLJobsExist", PMString());
  for (const CQZJobTO& job : jobs)
    if (CJobFileManager::IsInCopyFile(job.GetWorkFile())) return kTrue;
  return kFalse;
}

void CQZMCreateJobProcess::CheckOutIDJob(const CQZJobTO& job) {
  ModelLogInfo(ClassName(), "CheckOutIDJob", PMString());
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMNotifyCheckOutJobCmdBoss));
  InterfacePtr<IStringData> jobIDs(cmd.get(), IID_IQZMBROADCASTJOBIDSDATA);
  if (!cmd || !jobIDs) {
    ModelLogError(ClassName(), "CheckOutIDJob", "The host has no command that asks for the check-out");
    return;
  }
  jobIDs->Set(job.GetJobID());
  cmd->SetItemList(UIDList());
  CmdUtils::ScheduleCommand(cmd.get(), 1);
}

void CQZMCreateJobProcess::BroadCastCreated(const K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->Broadcast(qzjobs::kQZMJobCreatedMsg, jobs);
  if (!jobs.empty()) utils->RelinkLinkCommand(jobs, kTrue);
}

void CQZMCreateJobProcess::ReportFailedSteps(const CQZJobTO& job, const K2Vector<PMString>& stepKeys) {
  if (stepKeys.empty()) return;
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  PMString message =
      utils->ReplaceFirst(HostStrings::Translate("0x1a4f00kQZMCreateJobStepsFailedMsgKey"), "%jobname%", job.GetJobName());
  PMString steps;
  for (const PMString& key : stepKeys) {
    qzmessage::AppendLine(steps, HostStrings::Translate(key));
  }
  qzmessage::AppendParagraph(message, steps);
  ModelLogError(ClassName(), "ProcessJob", message);
  utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kMessageDialogID);
}

CREATE_PMINTERFACE(CQZMCreateJobProcess, kQZMCreateJobProcessImpl)
