#include "QZServices.h"
#include "CQZMSingleInDesignJobCheckInProcess.h"

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLostUpload.h"
#include "QZServerReply.h"
#include "QZMessageText.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"
#include "UtilsBoss.h"

namespace {

using QZServices::Utils;

bool Contains(const K2Vector<CQZJobTO>& jobs, const PMString& jobID) {
  for (const CQZJobTO& job : jobs)
    if (job.GetJobID() == jobID) return true;
  return false;
}

}  // namespace

int16 CQZMSingleInDesignJobCheckInProcess::IsCheckInAborted(const PMString& jobID) {
  return CheckInStoppedByUser(jobID);
}

void CQZMSingleInDesignJobCheckInProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  CheckInJob();
}

void CQZMSingleInDesignJobCheckInProcess::CheckInJob() {
  ModelLogInfo(ClassName(), "CheckInJob", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  if (jobs.empty()) return;
  const PMString jobID = jobs[0].GetJobID();
  // Held by another check-in of the same job: that one goes on alone.
  if (!HoldCheckInJob(jobID)) return;
  ProcessJob();
  ReleaseCheckInJob(jobID);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  utils->UpdateAdornments(ids);
  utils->ProcessPendingCheckIns();
}

void CQZMSingleInDesignJobCheckInProcess::ProcessJob() {
  ModelLogInfo(ClassName(), "ProcessJob", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  if (jobs.empty()) return;
  const CQZJobTO layout = jobs[0];
  const K2Vector<CQZJobTO> icmlJobs = fJobData.GetICMLJobsToCheckIn();
  const K2Vector<CQZJobTO> toOpen = fJobData.GetJobsToOpen();
  const K2Vector<CQZJobTO> toUpload = fJobData.GetJobsToUpload();
  fFailureLines.clear();
  YieldToEventLoop(100);
  SetupCheckInTransferData(layout, fJobData.GetCMDValueTOs(), toUpload, icmlJobs);
  YieldToEventLoop(100);
  CQZJobTO job(layout);
  if (!fJobData.GetCMDValueTOs().empty()) job.AddCMDFiles(fJobData.GetCMDValueTOs());
  YieldToEventLoop(100);

  K2Vector<CQZJobTO> checkedIn;
  if (CheckInIDJob(layout, checkedIn)) {
    CheckInICMLJobs(icmlJobs, checkedIn);
    InterfacePtr<IQZUtils> utils(Utils());
    if (utils) {
      const UIDRef document = utils->GetDocumentByPath(layout.GetLocalFile());
      InterfacePtr<IQZMLayoutJobProcessor> processor(UtilsBoss::Query<IQZMLayoutJobProcessor>());
      if (document.GetDataBase() && processor)
        processor->CloseDocumentCmd(document.GetDataBase(), document.GetUID(), layout.GetLocalFile(), kTrue, kFalse);
      else if (document.GetDataBase() && !CJobFileManager::CloseDocument(document, kTrue, K2::kSuppressUI))
        ModelLogError(ClassName(), "ProcessJob", "The checked-in document did not close");
    }
    if (!checkedIn.empty()) CheckOutJobsToOpen(checkedIn[0]);
    if (IsICMLJobsExist(toOpen)) CheckOutIDJob(layout);
    if (utils) {
      utils->OpenJobs(toOpen, kQZMOpenJobsMsg);
      utils->ListJobs();
      utils->Broadcast(kQZMJobsCheckedInMsg, checkedIn);
      for (const CQZJobTO& icml : icmlJobs) utils->AddToArticleCheckInData(icml.GetJobID());
    }
    qzcheckin::ReportFailures(fFailureLines);
  }
  RemoveTransferData(layout.GetJobID());
  RemoveTransferData(toUpload);
  RemoveTransferData(icmlJobs);
}

int16 CQZMSingleInDesignJobCheckInProcess::CheckInIDJob(CQZJobTO job, K2Vector<CQZJobTO>& checkedIn) {
  ModelLogInfo(ClassName(), "CheckInIDJob", PMString());
  job.SetPreviewTransferData();
  // The layout goes up first as the new revision; the check-in after it
  // sends no file. Without the revision the check-in would give the job
  // back without the user's edits, so a refused upload ends here with the
  // job still held and the document open.
  // A reply lost on the way may hide a revision the server stored: it is
  // read back, or the copy's record would stay at the revision before, and
  // the next check-in of the copy would be refused as older than the
  // server's. The check-in itself stops here unless the reply came.
  const PMString path = job.GetLocalFile();
  const qzjobs::RevisionUpload upload = qzjobs::UploadRevision(
      job, path, [&] { return job.SetSimpleRevisionReply(job.GetJobID(), path, -1, nullptr, kFalse); });
  if (upload.outcome != qzjobs::RevisionUpload::Outcome::kStored) {
    ModelLogError(ClassName(), "CheckInIDJob", PMString(" - strResponse : ") + upload.reply);
    // Not known: the person has been told so, and what to do.
    if (upload.NotKnown()) return kFalse;
    // The server holds the edits: "not checked in" with the cut connection
    // as its reason would have the person believe them lost.
    if (upload.ReadBack()) {
      ReportRevisionSaved(job);
      return kFalse;
    }
    // The server's refusal of the file, told already by the job's name.
    if (!upload.NotMade() && upload.reply.IsEmpty()) return kFalse;
    ReportUnreported(job, upload.NotMade() ? PMString() : upload.reply, upload.words);
    return kFalse;
  }
  const PMString reply = upload.reply;
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  // The revision changed the job on the server: the check-in carries the
  // record the server answered, or it would be refused as stale.
  // What the user changed for this check-in (a new name, assignee, media
  // types) goes with it: the server's record does not know it yet, and
  // taking that record whole would drop the changes without a word.
  const K2Vector<CQZJobTO> revised = model ? model->BuildJobTOArray(reply) : K2Vector<CQZJobTO>();
  if (!revised.empty()) {
    CQZJobTO fresh = revised[0];
    fresh.SetJobName(job.GetJobName());
    *fresh.GetAssignedTo() = *job.GetAssignedTo();
    *fresh.GetTargetMediaRefTOs() = *job.GetTargetMediaRefTOs();
    // So do the layout's links the check-in read from its document: the
    // revision's record holds the links of before, without the jobs placed
    // since.
    fresh.SetLinkListTO(job.GetLinkListTO());
    job = fresh;
  }
  job.UploadPreviews();
  const qzcheckin::Outcome outcome = qzcheckin::CheckIn(model.get(), job.GetJobID(), QZWrites::Write::kUnifiedCheckIn,
                                                        [&] { return CallUnifiedCheckin(job); });
  if (outcome.checkedIn) {
    if (InterfacePtr<IQZUtils> utils = Utils()) utils->AddJobs(checkedIn, outcome.jobs);
    return kTrue;
  }
  ModelLogError(ClassName(), "CheckInIDJob", PMString(" - strResponse : ") + outcome.reply);
  // A server out of reach is told as any other failure: by the job's name
  // with the reason, not by the transport's text alone.
  // Not known yet whether it went in: the user was told so already.
  if (!outcome.unknown) ReportUnreported(job, outcome.refused ? outcome.reply : PMString(), outcome.reason);
  return kFalse;
}

void CQZMSingleInDesignJobCheckInProcess::ReportUnreported(const CQZJobTO& job, const PMString& reply,
                                                           const PMString& reason) {
  // The server's own refusal reopens the check-in's dialog, for the person
  // to change what it refused.
  HandleFailure(reply);
  // Every failure is told the one way, by the job's name and why, in the
  // words of the road of the writes: the server's own for its refusal.
  K2Vector<PMString> lines;
  lines.push_back(qzcheckin::FailureLine(job, reason));
  qzcheckin::ReportFailures(lines);
}

void CQZMSingleInDesignJobCheckInProcess::ReportRevisionSaved(const CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  PMString message = HostStrings::Translate("0x1aad00kQZMRevisionSavedNotCheckedInMsgKey");
  qzmessage::AppendParagraph(message, job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
  message.SetTranslatable(kFalse);
  ModelLogError(ClassName(), "ReportRevisionSaved", message);
  utils->ShowBackgroundMessage(message, "0x1a4f00kQZMErrorOccurredDlgTitleKey", kQZUIMessageDialogRsrcID);
}

QZServerReply CQZMSingleInDesignJobCheckInProcess::CallUnifiedCheckin(CQZJobTO job) {
  ModelLogInfo(ClassName(), "CallUnifiedCheckin", PMString());
  job.SetRemarksXML(fJobData.GetRemarksXML());
  return job.UnifiedCheckinReply(fJobData.GetTransitionID(), fJobData.ShouldNotifyAssignee(), fJobData.GetNote(),
                            fJobData.GetPanelID(), kFalse);
}

void CQZMSingleInDesignJobCheckInProcess::CheckInICMLJobs(const K2Vector<CQZJobTO>& icmlJobs,
                                                          K2Vector<CQZJobTO>& checkedIn) {
  ModelLogInfo(ClassName(), "CheckInICMLJobs", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  for (const CQZJobTO& icml : icmlJobs) {
    const PMString id = icml.GetJobID();
    if (!HoldCheckInJob(id)) continue;
    if (!Contains(checkedIn, id)) {
      CQZJobTO story(icml);
      const qzcheckin::Outcome outcome =
          qzcheckin::CheckIn(model.get(), id, QZWrites::Write::kUnifiedCheckIn,
                             [&] { return story.UnifiedCheckinReply(PMString(), kFalse, PMString(), -1, kTrue); });
      if (outcome.checkedIn) {
        if (utils) utils->AddJobs(checkedIn, outcome.jobs);
      } else {
        ModelLogError(ClassName(), "CheckInICMLJobs", PMString(" - strResponse : ") + outcome.reply);
        if (!outcome.unknown) fFailureLines.push_back(qzcheckin::FailureLine(icml, outcome.reason));
      }
    }
    ReleaseCheckInJob(id);
  }
}

void CQZMSingleInDesignJobCheckInProcess::HandleFailure(const PMString& reply) {
  ModelLogInfo(ClassName(), "HandleFailure", PMString());
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->HandleUploadErrorResponse(reply, fJobData);
}

void CQZMSingleInDesignJobCheckInProcess::SetupCheckInTransferData(const CQZJobTO& job,
                                                                   const K2Vector<CQZCustomMetaDataValueTO>& values,
                                                                   const K2Vector<CQZJobTO>& jobsToUpload,
                                                                   const K2Vector<CQZJobTO>& icmlJobs) {
  ModelLogInfo(ClassName(), "SetupCheckInTransferData", PMString());
  if (!job.GetLocalFile().IsEmpty()) AddUploadTransferData(CQZJobTO(job));
  for (const CQZJobTO& upload : jobsToUpload) AddUploadTransferData(CQZJobTO(upload));
  for (const CQZCustomMetaDataValueTO& value : values) AddUploadTransferData(CQZJobTO(job), value.GetValueAsString());
  for (const CQZJobTO& icml : icmlJobs) AddUploadTransferData(CQZJobTO(icml));
}

CREATE_PMINTERFACE(CQZMSingleInDesignJobCheckInProcess, kQZMSingleInDesignJobCheckInProcessImpl)
