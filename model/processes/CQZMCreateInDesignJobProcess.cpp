#include "QZServices.h"
#include "CQZMCreateInDesignJobProcess.h"
#include "QZUploadFailures.h"
#include "QZCheckInOutcome.h"
#include "QZWrites.h"

#include "CQZLinkTO.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLostUpload.h"
#include "QZJobCreation.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"

namespace {

using QZServices::Utils;

}  // namespace

void CQZMCreateInDesignJobProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  ProcessJob();
}

void CQZMCreateInDesignJobProcess::ProcessJob() {
  ModelLogInfo(ClassName(), "ProcessJob", PMString());
  const K2Vector<CQZJobTO> jobs = fJobData.GetJobTOs();
  if (jobs.empty()) return;
  CQZJobTO job = jobs[0];
  K2Vector<CQZJobTO> toOpen = fJobData.GetJobsToOpen();
  const K2Vector<CQZJobTO> toUpload = fJobData.GetJobsToUpload();

  SetupInDesignJobTransferData(job, fJobData.GetCMDValueTOs(), toUpload);
  YieldToEventLoop(100);
  if (!fJobData.GetCMDValueTOs().empty()) job.AddCMDFiles(fJobData.GetCMDValueTOs());
  YieldToEventLoop(100);
  job.SaveJobDetails(PMString(), 0, PMString(), PMString(), CQZJobTO::kQZJobCheckInIfLocked, -1);

  // A layout whose revision the server refused is no finished job: the user
  // was told, and nothing announces it as created or opens it.
  const bool16 uploaded = UploadInDesignJob(job);
  if (uploaded) {
    if (IsICMLJobsExist(toOpen)) CheckOutIDJob(job);
    AssignAndAddNote(job);
    // Kept or checked in last, once the job is assigned as the user asked.
    FinishInDesignJob(job);
    InterfacePtr<IQZUtils> utils(Utils());
    K2Vector<CQZJobTO> created;
    created.push_back(job);
    if (utils) utils->Broadcast(qzjobs::kQZMJobCreatedMsg, created);
  }
  RemoveTransferData(job.GetJobID());
  RemoveTransferData(toUpload);
  if (!uploaded) return;
  if (fJobData.ShouldCheckOutJob()) toOpen.push_back(job);
  if (InterfacePtr<IQZUtils> utils = Utils()) utils->OpenJobs(toOpen, kQZMOpenJobsMsg);
}

void CQZMCreateInDesignJobProcess::SetupInDesignJobTransferData(const CQZJobTO& job,
                                                                const K2Vector<CQZCustomMetaDataValueTO>& values,
                                                                const K2Vector<CQZJobTO>& jobsToUpload) {
  ModelLogInfo(ClassName(), "SetupInDesignJobTransferData", PMString());
  if (!job.GetLocalFile().IsEmpty()) AddUploadTransferData(CQZJobTO(job));
  for (const CQZCustomMetaDataValueTO& value : values) AddUploadTransferData(CQZJobTO(job), value.GetValueAsString());
  for (const CQZJobTO& upload : jobsToUpload) AddUploadTransferData(CQZJobTO(upload));
}

bool16 CQZMCreateInDesignJobProcess::UploadInDesignJob(CQZJobTO& job) {
  ModelLogInfo(ClassName(), "UploadInDesignJob", PMString());
  job.SetPreviewTransferData();
  // A lost reply is read back: a layout the server holds is finished as if
  // its reply had come. The server's refusal of the layout is told once,
  // with the job and the reason: the job exists, so no dialog comes back to
  // make it again.
  const PMString path = job.GetLocalFile();
  const qzjobs::RevisionUpload upload =
      qzjobs::UploadRevision(job, path, [&] { return job.SetSimpleRevisionReply(path, -1, 0); },
                             QZWrites::Write::kSetRevision, false);
  PMString reply = upload.reply;
  YieldToEventLoop(100);
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  CQZJobTO replied;
  if (!model || !qzjobs::JobOfUpload(ClassName(), "UploadInDesignJob", upload, replied)) {
    ModelLogError(ClassName(), "UploadInDesignJob", PMString(" - strResponse : ") + reply);
    // Not known whether it went: the person has been told so already.
    if (upload.NotKnown()) return kFalse;
    if (upload.NotMade()) {
      qzjobs::TellNotMade(job, upload);
      return kFalse;
    }
    if (reply.IsEmpty())
      QZUploadFailures::ReportUploadWithoutReply(job.GetJobID());
    else
      ReportFileRefused(job, upload.words);
    return kFalse;
  }
  // The page previews the layout's preparation made are the process's
  // record's: the server's record of the revision carries none, so they go
  // up from the record that has them.
  const CQZJobTO kept(replied);
  reply = job.UploadPreviews();
  if (qzjobs::JobOfReply(ClassName(), "UploadInDesignJob", reply, replied)) {
    job = replied;
  } else {
    ModelLogError(ClassName(), "UploadInDesignJob", PMString(" - strResponse : ") + reply);
    job = kept;
  }
  CheckOutJobsToOpen(job);
  return kTrue;
}

void CQZMCreateInDesignJobProcess::FinishInDesignJob(CQZJobTO& job) {
  ModelLogInfo(ClassName(), "FinishInDesignJob", PMString());
  CQZJobTO replied;
  if (fJobData.ShouldCheckOutJob()) {
    // A version whose reply was lost is read back, as the upload's was: the
    // layout kept here is the version the server made of it, or its next
    // check-in would be refused as older than the server's. Its reply was
    // read there and is not read again.
    const PMString path = job.GetLocalFile();
    const qzjobs::RevisionUpload version = qzjobs::SaveVersion(job, path, [&] { return job.SaveRevisionReply(); });
    if (qzjobs::JobOfUpload(ClassName(), "FinishInDesignJob", version, replied)) job = replied;
    qzjobs::TellNotMade(job, version);
    return;
  }
  // On the road of the writes: a lost reply is read back; one not known
  // has been told so already, one not made is told in the road's words.
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  const qzcheckin::Outcome checkIn = qzcheckin::CheckIn(model.get(), job.GetJobID(), QZWrites::Write::kCheckIn,
                                                        [&] { return job.CheckInReply(); });
  if (checkIn.checkedIn && !checkIn.jobs.empty()) {
    job = checkIn.jobs[0];
  } else if (!checkIn.checkedIn && !checkIn.unknown) {
    ModelLogError(ClassName(), "FinishInDesignJob", PMString("Not checked in: ") + checkIn.reason);
    qzjobs::TellOnItsOwn(checkIn.reason, job.GetJobName().IsEmpty() ? job.GetJobID() : job.GetJobName());
  }
}

void CQZMCreateInDesignJobProcess::CheckOutJobsToOpen(const CQZJobTO& layoutJob) {
  ModelLogInfo(ClassName(), "CheckOutJobsToOpen", PMString());
  K2Vector<CQZJobTO> placed = fJobData.GetJobsToOpen();
  if (placed.empty()) return;
  for (CQZJobTO& job : placed) job.SetCheckoutContext(GetServerLinkToIDForJob(layoutJob, job.GetJobID()));
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZJobsModel> model(utils ? utils->GetJobsModel(GetPanelID()) : nullptr);
  K2Vector<CQZJobTO> checkedOut;
  if (model) model->MakeServerCall(placed, checkedOut);
}

PMString CQZMCreateInDesignJobProcess::GetServerLinkToIDForJob(const CQZJobTO& layoutJob, const PMString& jobID) {
  for (const CQZLinkTO& link : layoutJob.GetLinkListTO().GetLinkTOs())
    if (link.GetJobRefTO().GetJobRefID() == jobID) return link.GetServerLinkToID();
  return PMString();
}

CREATE_PMINTERFACE(CQZMCreateInDesignJobProcess, kQZMCreateInDesignJobProcessImpl)
