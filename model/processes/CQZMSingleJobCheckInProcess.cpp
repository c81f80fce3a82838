/*
 * Checks in the first job of fJobData; any further jobs in it are ignored. DoUpload enters
 * CheckInJob, which holds the job, lets the host finish with its story and then runs ProcessJob.
 * ProcessJob hands MakeServerCall as a callback to qzcheckin::CheckIn, and the outcome decides
 * between telling the user and broadcasting the returned jobs. The hold and the transfer data
 * outlast ProcessJob: CheckInJob clears both before it starts the pending check-ins.
 */
#include "QZServices.h"
#include "CQZMSingleJobCheckInProcess.h"

#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"

namespace {

using QZServices::Utils;

}  // namespace

int16 CQZMSingleJobCheckInProcess::IsCheckInAborted(const PMString& jobID) {
  return CheckInStoppedByUser(jobID);
}

void CQZMSingleJobCheckInProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  CheckInJob();
}

void CQZMSingleJobCheckInProcess::CheckInJob() {
  ModelLogInfo(ClassName(), "CheckInJob", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  if (jobs.empty()) return;
  CQZJobTO job = jobs[0];
  const PMString jobID = job.GetJobID();
  // Without the hold nothing below may run: the release and the removal of transfer data would hit
  // a check-in that is not this one.
  if (!HoldCheckInJob(jobID)) return;
  // A story the host could not save and give up would go to the server as
  // its last saved file: the check-in does not start, the job stays held.
  if (job.HandleInCopyCheckIn(1) < 0) {
    ModelLogError(ClassName(), "CheckInJob", PMString("The host could not check the story in: ") + jobID);
    K2Vector<PMString> lines;
    lines.push_back(qzcheckin::FailureLine(job, PMString()));
    qzcheckin::ReportFailures(lines);
  } else {
    ProcessJob();
  }
  // Reached after success, failure and a host refusal alike, so ProcessJob can return early
  // without cleaning up.
  ReleaseCheckInJob(jobID);
  RemoveTransferData(jobID);
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  K2Vector<PMString> ids;
  ids.push_back(jobID);
  utils->UpdateAdornments(ids);
  utils->ProcessPendingCheckIns();
}

void CQZMSingleJobCheckInProcess::ProcessJob() {
  ModelLogInfo(ClassName(), "ProcessJob", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  if (jobs.empty()) return;
  CQZJobTO entry(jobs[0]);
  SetupTransferData(entry, fJobData.GetWorkFile(), fJobData.GetCMDValueTOs());
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  const qzcheckin::Outcome outcome =
      qzcheckin::CheckIn(model.get(), jobs[0], fJobData.GetWorkFile(), QZWrites::Write::kUnifiedSave,
                         [&] { return MakeServerCall(); });
  if (!outcome.checkedIn) {
    ModelLogError(ClassName(), "ProcessJob", PMString(" - strResponse : ") + outcome.reply);
    // The server's own refusal reopens the check-in's dialog; the person
    // reads why under the job's name, as every other failure is told.
    HandleFailure(outcome.refused ? outcome.reply : PMString());
    // With an unknown outcome the job may be checked in after all, so no line says that it failed.
    if (!outcome.unknown) {
      K2Vector<PMString> lines;
      lines.push_back(qzcheckin::FailureLine(jobs[0], outcome.reason));
      qzcheckin::ReportFailures(lines);
    }
    return;
  }
  // A check-in can succeed without returning a job; the submitted one then stands in for the
  // metadata files and the article data, while the broadcast below still gets the empty list.
  CQZJobTO job = outcome.jobs.empty() ? jobs[0] : outcome.jobs[0];
  if (!fJobData.GetCMDValueTOs().empty()) job.AddCMDFiles(fJobData.GetCMDValueTOs());
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->AddToArticleCheckInData(job.GetJobID());
  BroadCastJobs(outcome.jobs);
}

QZServerReply CQZMSingleJobCheckInProcess::MakeServerCall() {
  ModelLogInfo(ClassName(), "MakeServerCall", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  // ProcessJob has already ruled out an empty list; any other caller gets a reply marked as not
  // sent.
  if (jobs.empty()) return QZServerReply::Make(QZServerReply::Outcome::kNotSent, "", false);
  CQZJobTO job(jobs[0]);
  return job.SaveJobDetailsReply(fJobData.GetTransitionID(), fJobData.ShouldNotifyAssignee(), fJobData.GetNote(),
                            fJobData.GetWorkFile(), CQZJobTO::kQZJobCheckIn, fJobData.GetPanelID());
}

// For callers holding only the raw reply; ProcessJob already has the parsed jobs and skips this
// step.
void CQZMSingleJobCheckInProcess::BroadCast(const PMString& reply) {
  ModelLogInfo(ClassName(), "BroadCast", PMString());
  BroadCastJobs(GetJobsFromReply(reply));
}

void CQZMSingleJobCheckInProcess::BroadCastJobs(const K2Vector<CQZJobTO>& jobs) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  utils->ListJobs();
  // A lone article is only merged: its panels refresh through its components.
  const bool singleArticle = jobs.size() == 1 && jobs[0].IsArticleTypeJob();
  // One article job goes out with 0xFFFFFFFF, which is -1 as int32; two articles, one image or an
  // empty list go out with kQZMJobsCheckedInMsg.
  utils->Broadcast(singleArticle ? static_cast<int32>(0xFFFFFFFF) : kQZMJobsCheckedInMsg, jobs);
  utils->RelinkLinkCommand(jobs, kTrue);
}

void CQZMSingleJobCheckInProcess::HandleFailure(const PMString& reply) {
  ModelLogInfo(ClassName(), "HandleFailure", PMString());
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->HandleUploadErrorResponse(reply, fJobData);
}

CREATE_PMINTERFACE(CQZMSingleJobCheckInProcess, kQZMSingleJobCheckInProcessImpl)
