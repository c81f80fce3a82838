#include "CQZMSetRevisionForJobsProcess.h"

#include <exception>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IQZJobsModel.h"
#include "IQZMUploadProcess.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobVersions.h"
#include "QZLostUpload.h"
#include "QZMID.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"
#include "QZUIDialogRsrcIDs.h"
#include "QZWorkspaceData.h"

using QZServices::Utils;

namespace {

constexpr int32 kCQZMSetRevisionForJobsProcessMessageDialogID = kQZUIMessageDialogRsrcID;

}  // namespace

void CQZMSetRevisionForJobsProcess::SetJobs(const K2Vector<CQZJobTO>& jobs) {
  if (&jobs != &fJobs) fJobs = jobs;
}

void CQZMSetRevisionForJobsProcess::SetFiles(const K2Vector<PMString>& files) {
  if (&files != &fFiles) fFiles = files;
}

void CQZMSetRevisionForJobsProcess::SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs,
                                                       const K2Vector<PMString>& files) {
  // Each job takes the file at its own position: with a path missing, later
  // jobs would take no file or another job's.
  if (files.size() < jobs.size()) {
    PMString message("Fewer files than jobs: ");
    message.AppendNumber(static_cast<int32>(files.size()));
    message.Append(" for ");
    message.AppendNumber(static_cast<int32>(jobs.size()));
    ModelLogError(ClassName(), "SetRevisionForJobs", message);
    return;
  }
  SetJobs(jobs);
  fReload = 0;
  const K2Vector<CQZJobTO> stored = fJobs;
  for (size_t i = 0; i < stored.size(); ++i) {
    CQZJobTO job = stored[i];
    const PMString file = files[i];
    if (!file.IsEmpty() && job.SetWorkFile(file)) DoProcess(job, file);
  }
}

void CQZMSetRevisionForJobsProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  ProcessJobs();
}

void CQZMSetRevisionForJobsProcess::ProcessJobs() {
  ModelLogInfo(ClassName(), "ProcessJobs", PMString());
  if (fFiles.size() < fJobs.size()) {
    ModelLogError(ClassName(), "ProcessJobs", "Fewer files than jobs");
    return;
  }
  SetupTransferData();
  for (size_t i = 0; i < fJobs.size(); ++i) DoProcess(fJobs[i], fFiles[i]);
  RemoveTransferData(fJobs);
}

void CQZMSetRevisionForJobsProcess::SetupTransferData() {
  ModelLogInfo(ClassName(), "SetupTransferData", PMString());
  for (size_t i = 0; i < fJobs.size() && i < fFiles.size(); ++i) {
    CQZJobTO job = fJobs[i];
    job.SetWorkFile(fFiles[i]);
    AddUploadTransferData(job);
  }
}

void CQZMSetRevisionForJobsProcess::DoProcess(CQZJobTO job, PMString file) {
  ModelLogInfo(ClassName(), "DoProcess", PMString());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils) return;
  // Only another file takes the job's links away: the job's own file
  // uploaded again keeps its placements.
  const bool16 clearLinks = !file.IsEmpty() && file != job.GetLocalFile() ? kTrue : kFalse;
  file = CJobFileManager::AddFileToJobFolder(CQZJobTO(job), IDFile(file));
  if (file.IsEmpty()) {
    ModelLogError(ClassName(), "DoProcess", "The file could not be copied into the job's folder");
    return;
  }
  const PMString jobID = job.GetJobID();
  utils->AddJobToCheckinProcess(jobID);
  job.SetPreviewTransferData();
  // A request that failed outright must not leave the job marked as being
  // checked in (its document could not be closed again), nor end the
  // caller's work: the user is told, and the next job goes on.
  const qzjobs::RevisionUpload upload =
      qzjobs::UploadRevision(job, file, [&] { return job.SetSimpleRevisionReply(file, GetPanelID(), clearLinks); });
  const PMString& reply = upload.reply;
  if (upload.Stored()) {
    job.UploadPreviews();
    // A lost reply's job is the one read back.
    const K2Vector<CQZJobTO> replied = upload.ReadBack() ? K2Vector<CQZJobTO>{upload.job} : utils->BuildJobTOArray(reply);
    if (!replied.empty() && replied[0].CanCheckIn())
      ProcessSaveVersion(job, replied[0], file);
    else
      BroadCastJobsWithMessage(replied, fReload ? kQZMJobsReloadedMsg : kQZMJobUpdatedMsg);
  } else if (!upload.NotKnown()) {
    ModelLogError(ClassName(), "DoProcess", PMString(" - strResponse : ") + reply);
    // The server's refusal or a file not taken, in the road's words with the
    // job's name (a file refused is told by the job's name already).
    qzjobs::TellNotMade(job, upload);
  }
  utils->RemoveFromCheckinProcess(jobID);
}

void CQZMSetRevisionForJobsProcess::ProcessSaveVersion(const CQZJobTO& job, const CQZJobTO& uploaded,
                                                       const PMString& file) {
  ModelLogInfo(ClassName(), "ProcessSaveVersion", PMString());
  InterfacePtr<IQZJobsModel> workspaceModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  InterfacePtr<IQZUtils> utils(Utils());
  if (!workspaceModel || !utils) return;
  // As with the upload: the user is told, and the job is let go of by the
  // caller, marked as checked in no more.
  const qzjobs::RevisionUpload version =
      qzjobs::SaveVersion(uploaded, file, [&] { return CQZJobTO(job).SaveRevisionReply(); });
  if (!version.Stored()) {
    if (!version.NotKnown()) ModelLogError(ClassName(), "ProcessSaveVersion", PMString(" - strResponse : ") + version.reply);
    qzjobs::TellNotMade(job, version);
    return;
  }
  utils->Broadcast(qzjobs::kQZMVersionSavedMsg, qzjobs::VersionedJobs(version));
  utils->UpdatePlacedJobs(CQZJobTO(job), workspaceModel.get());
}

namespace {

// The face the jobs model hands the jobs and files through, forwarding to
// the boss's idle task (which is never installed).
class CQZMSetRevisionSetup : public CPMUnknown<IQZMSetRevisionProcess> {
 public:
  explicit CQZMSetRevisionSetup(IPMUnknown* boss) : CPMUnknown<IQZMSetRevisionProcess>(boss) {}
  void SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs, const K2Vector<PMString>& filePaths) override {
    InterfacePtr<IIdleTask> task(this, IID_IIDLETASK);
    if (auto* process = dynamic_cast<CQZMSetRevisionForJobsProcess*>(task.get()))
      process->SetRevisionForJobs(jobs, filePaths);
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZMSetRevisionForJobsProcess, kQZMSetRevisionForJobsProcessImpl)
CREATE_PMINTERFACE(CQZMSetRevisionSetup, kQZMSetRevisionSetupImpl)
