#include "CQZMUpdateJobProcess.h"
#include "QZMID.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZUploadFailures.h"

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IQZJobsModel.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobCreation.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace {

constexpr int32 kCQZMUpdateJobProcessMessageDialogID = kQZUIMessageDialogRsrcID;
// The details were saved without checking the job in.
constexpr int32 kSaveOnly = 1;

}  // namespace

void CQZMUpdateJobProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  if (jobs.empty()) return;
  if (fJobData.GetWorkFile().IsEmpty() && fJobData.GetCMDValueTOs().empty()) return;
  CQZJobTO job = jobs[0];
  if (UpdateJob(job)) {
    K2Vector<CQZJobTO> updated;
    updated.push_back(job);
    BroadCastUpdatedJobs(updated);
  }
  RemoveTransferData(jobs);
}

int16 CQZMUpdateJobProcess::UpdateJob(CQZJobTO& job) {
  ModelLogInfo(ClassName(), "UpdateJob", PMString());
  CQZJobTO updated(job);
  PMString workFile = fJobData.GetWorkFile();
  const bool layout = CJobFileManager::IsInDesignFile(workFile);
  CQZJobTO entryJob(job);
  SetupTransferData(entryJob, workFile, fJobData.GetCMDValueTOs());
  InterfacePtr<IQZJobsModel> model(GetJobsModel());

  bool16 result = kFalse;
  if (!workFile.IsEmpty()) {
    if (layout) workFile = UpdateInDesignDoc(job);
    YieldToEventLoop(100);
    const qzjobs::RevisionUpload upload = UploadingWorkingFile(job, workFile);
    const PMString& reply = upload.reply;
    YieldToEventLoop(100);
    CQZJobTO replied;
    if (upload.ReadBack()) {
      // The reply was lost, the server holds the file: the job as read back
      // is the updated one.
      result = kTrue;
      updated = upload.job;
    } else if (!reply.IsEmpty() && model && qzjobs::JobOfReply(ClassName(), "UpdateJob", reply, replied)) {
      result = kTrue;
      updated = replied;
    } else {
      // Not known whether it went: the person has been told so already.
      if (!reply.IsEmpty() && !upload.NotKnown()) HandleFailure(reply);
      ModelLogInfo(ClassName(), "UpdateJob", PMString("bSuccess = False"));
      return kFalse;
    }
    // A layout goes up as a processed copy, which the upload records
    // nothing for: the working file it was made of is the revision just
    // made, or its next check-in would be refused as an older copy's.
    if (layout) CJobFileManager::RecordProcessedCopy(job, fJobData.GetWorkFile(), updated);
  }
  const K2Vector<CQZCustomMetaDataValueTO> values = fJobData.GetCMDValueTOs();
  if (!values.empty()) {
    YieldToEventLoop(100);
    const PMString reply = job.AddCMDFiles(values);
    CQZJobTO replied;
    result = model && qzjobs::JobOfReply(ClassName(), "UpdateJob", reply, replied) ? kTrue : kFalse;
    if (result) updated = replied;
  }
  if (layout) {
    YieldToEventLoop(100);
    const PMString reply = job.UploadPreviews();
    YieldToEventLoop(100);
    CQZJobTO replied;
    if (model && qzjobs::JobOfReply(ClassName(), "UpdateJob", reply, replied)) updated = replied;
  }
  // Details saved without a check-in leave the job as the user held it: the
  // replies' lock and holder describe the server's side of the upload.
  if (job.CanCheckoutForEdit() && fCheckInState == kSaveOnly) {
    updated.SetJobLock(job.IsJobLocked());
    updated.SetCheckedOutBy(job.GetCheckedOutBy());
  }
  job = updated;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ModelLogInfo(ClassName(), "UpdateJob",
               PMString("bSuccess = ") + (utils ? utils->GetBoolAsString(result) : PMString(result ? "True" : "False")));
  return result;
}

PMString CQZMUpdateJobProcess::UpdateInDesignDoc(CQZJobTO job) {
  ModelLogInfo(ClassName(), "UpdateInDesignDoc", PMString());
  const PMString temp = CJobFileManager::CopyFileToTempFolder(IDFile(fJobData.GetWorkFile()));
  ModelLogInfo(ClassName(), "UpdateInDesignDoc", PMString("strTempWorkFile = ") + temp);
  if (temp.IsEmpty()) return temp;
  UIDRef document = kInvalidUIDRef;
  if (job.Open(document, temp, kFalse, K2::kSuppressUI) != kSuccess || !document.GetDataBase()) {
    ModelLogError(ClassName(), "UpdateInDesignDoc", PMString("Could not open file"));
    return temp;
  }
  InterfacePtr<IQZMLayoutJobProcessor> processor(
      static_cast<IQZMLayoutJobProcessor*>(UtilsBoss::QueryUtils(IID_IQZMLAYOUTJOBPROCESSOR)));
  if (processor) {
    processor->Update(job, document.GetDataBase(), document.GetUID(), temp);
    processor->CloseDocumentCmd(document.GetDataBase(), document.GetUID(), temp, kTrue, kTrue);
  } else {
    // Without the processor the copy goes up as it is; it must not stay
    // open, or the upload would wait for it in vain.
    ModelLogError(ClassName(), "UpdateInDesignDoc", PMString("No layout job processor; the copy goes up unprocessed"));
    CJobFileManager::CloseDocument(document, kFalse, K2::kSuppressUI);
  }
  return temp;
}

qzjobs::RevisionUpload CQZMUpdateJobProcess::UploadingWorkingFile(CQZJobTO job, PMString file) {
  ModelLogInfo(ClassName(), "UploadingWorkingFile", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return qzjobs::RevisionUpload();
  int32 turns = 0;
  while (utils->GetDocumentByPath(file).GetDataBase()) {
    if (++turns > kCloseWaitTurns) {
      ModelLogError(ClassName(), "UploadingWorkingFile", PMString("The document stayed open; not uploaded: ") + file);
      PMString message = utils->ReplaceFirst(HostStrings::Translate("0x1a4f00kQZMUpdateDocNotClosedMsgKey"),
                                             "%jobname%", job.GetJobName());
      message.SetTranslatable(kFalse);
      utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kCQZMUpdateJobProcessMessageDialogID);
      return qzjobs::RevisionUpload();
    }
    YieldToEventLoop(100);
  }
  const qzjobs::RevisionUpload upload = qzjobs::UploadRevision(
      job, file, [&] { return job.SetSimpleRevisionReply(file, GetPanelID(), kFalse); });
  if (upload.NotMade())
    qzjobs::TellNotMade(job, upload);
  else if (upload.reply.IsEmpty() && upload.outcome == qzjobs::RevisionUpload::Outcome::kRefused)
    QZUploadFailures::ReportUploadWithoutReply(job.GetJobID());
  return upload;
}

void CQZMUpdateJobProcess::BroadCastUpdatedJobs(const K2Vector<CQZJobTO>& jobs) {
  ModelLogInfo(ClassName(), "BroadCastUpdatedJobs", PMString());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  utils->ListJobs();
  utils->Broadcast(kQZMJobUpdatedMsg, jobs);
  utils->RelinkLinkCommand(jobs, kTrue);
}

void CQZMUpdateJobProcess::HandleFailure(const PMString& reply) {
  ModelLogInfo(ClassName(), "HandleFailure", PMString());
  if (InterfacePtr<IQZUtils> utils{QZServices::Utils()}) utils->HandleServerError(reply);
}

CREATE_PMINTERFACE(CQZMUpdateJobProcess, kQZMUpdateJobProcessImpl)
