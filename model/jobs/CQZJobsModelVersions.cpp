// The jobs model's versions and locks: saving a version of checked-out jobs
// (handed to the save-version process, or in the foreground while the host
// quits), locking and unlocking jobs.
#include "IHostTextEditing.h"
#include "CIdleTaskThread.h"
#include "CQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZMSaveVersionProcess.h"
#include "QZJobCreation.h"
#include "QZJobVersions.h"
#include "QZProcessMakers.h"
#include "QZServices.h"

using QZServices::Utils;

namespace {

constexpr uint32 kSaveVersionFirstDelayMs = 1000;
// Merges the records into every jobs model without a message to the panels.
constexpr int32 kModelsOnly = -1;

// The record as it is to go up: the remarks of its pages, the links its
// open document places (and those it no longer does), its document saved
// and its page previews made.
void PrepareForVersion(CQZJobTO& job) {
  InterfacePtr<IQZUtils> utils(Utils());
  if (utils) {
    const PMString remarks = utils->GetRemarksXML(job.GetJobID());
    if (!remarks.IsEmpty()) job.SetRemarksXML(remarks);
  }
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  const UIDRef document = documents ? documents->GetJobDocRef(job.GetJobID(), kTrue) : kInvalidUIDRef;
  if (document.GetDataBase()) {
    InterfacePtr<IQZMLayoutJobProcessor> processor(
        static_cast<IQZMLayoutJobProcessor*>(UtilsBoss::QueryUtils(IID_IQZMLAYOUTJOBPROCESSOR)));
    // Without the processor the record keeps the links the server knows.
    if (processor) {
      CQZLinkListTO links = job.GetLinkListTO();
      links.SetLinkTOs(processor->ProcessLayoutJobItems(document.GetDataBase(), document.GetUID()));
      job.CreateDeletedLinkList(document);
      job.SetLinkListTO(links);
    } else {
      job.CreateDeletedLinkList(document);
    }
  }
  job.Save();
  job.ExportPreview(0, PMString());
}

}  // namespace

void CQZJobsModel::SaveVersion(const K2Vector<PMString>& jobIDs, int32 panelID, int16 closeDocuments) {
  ModelLogInfo(ClassName(), "SaveVersion", PMString());
  // A half-typed edit is taken as done before documents are saved.
  HostTextEditing::EndIfEditing();
  InterfacePtr<IQZUtils> utils(Utils());
  InterfacePtr<IQZJobsController> controller(OwnController());
  if (!utils || !controller) return;
  // The server's word on each job, not the list's: a job another user took
  // over since it was listed has no version of this user's to save.
  K2Vector<CQZJobTO> jobs;
  for (const CQZJobTO& job : controller->GetJobDetails(jobIDs))
    if (job.CanSaveVersion()) jobs.push_back(job);
  if (!jobs.empty()) {
    utils->Broadcast(IQZJobsController::kJobsUpdatedMsg, jobs);
    CheckForNotCheckedOutJobs(jobs, closeDocuments);
  }
  for (size_t i = jobs.size(); i-- > 0;) {
    if (!jobs[i].CanSaveVersion()) {
      jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    PrepareForVersion(jobs[i]);
  }
  if (jobs.empty()) return;

  if (utils->IsQuitting()) {
    // No idle task runs any more: the versions go up now, one after another.
    for (CQZJobTO& job : jobs) {
      if (!job.CanCheckIn() && !job.CanCheckout()) continue;
      const PMString jobID = job.GetJobID();
      utils->AddJobToCheckinProcess(jobID);
      const qzjobs::RevisionUpload version = qzjobs::SaveJobVersion(job, GetPanelID());
      // The models take the saved job at once, so that it reads as saved
      // (nothing left to version) to whoever asks before the host is gone;
      // the panels that are going with the host are told nothing.
      if (version.Stored())
        utils->Broadcast(kModelsOnly, qzjobs::VersionedJobs(version));
      else if (!version.NotKnown())
        qzjobs::ReportRefusedVersion(ClassName(), "SaveVersion", version, false);
      utils->RemoveFromCheckinProcess(jobID);
    }
    return;
  }

  InterfacePtr<IQZMSaveVersionProcess> process(
      static_cast<IQZMSaveVersionProcess*>(qzjobs::MakeProcess(qzjobs::ProcessKind::kSaveVersion, IID_IQZMPROCESSTASK)));
  InterfacePtr<IIdleTask> task(process.get(), IID_IIDLETASK);
  if (!process || !task) {
    // The documents stay saved here; nothing went to the server.
    ModelLogError(ClassName(), "SaveVersion", "The host could not create the save-version process");
    return;
  }
  process->SetJobs(jobs);
  process->SetPanelID(GetPanelID() != -1 ? GetPanelID() : panelID);
  task->InstallTask(kSaveVersionFirstDelayMs);
  utils->IncrementRunningThreadCount();
  utils->SetJobInTransfer(HostStrings::Translate("0x1a4f00kUploadingStringKey"));
}

// A failure leaves the later jobs as they are: a lock taken halfway through
// a selection stops there.
int32 CQZJobsModel::Lock(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "Lock", PMString());
  int32 locked = 0;
  for (const PMString& id : jobIDs) {
    CQZJobTO* job = LookUpJob(id, kTrue);
    if (!job || !job->Lock()) break;
    ++locked;
  }
  return locked;
}

// Every lock is given back that can be: one refusal keeps no other job
// locked.
int32 CQZJobsModel::UnLock(const K2Vector<PMString>& jobIDs) {
  ModelLogInfo(ClassName(), "UnLock", PMString());
  int32 unlocked = 0;
  for (const PMString& id : jobIDs) {
    CQZJobTO* job = LookUpJob(id, kTrue);
    if (job && job->UnLock()) ++unlocked;
  }
  return unlocked;
}

void CQZJobsModel::UpdateRevisionData(const PMString& jobID, const PMString& filePath) {
  const CQZJobTO* job = ReadJob(jobID, kTrue);
  if (!job || filePath.IsEmpty()) return;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(*job);
  K2Vector<PMString> files;
  files.push_back(filePath);
  qzjobs::SetRevisionForJobs(jobs, files);
}

void CQZJobsModel::SetRevision(const PMString& jobID) {
  ModelLogInfo(ClassName(), "SetRevision", PMString());
  if (const CQZJobTO* job = LookUpJob(jobID, kTrue)) SetRevision(*job);
}

void CQZJobsModel::SetRevision(const CQZJobTO& given) {
  CQZJobTO job(given);
  const qzjobs::RevisionUpload upload = UploadWorkingFile(job);
  if (!upload.Stored() && !upload.NotKnown())
    ModelLogError(ClassName(), "SetRevision", PMString(" - strResponse : ") + upload.reply);
}

qzjobs::RevisionUpload CQZJobsModel::UploadRevision(const CQZJobTO& sent, const PMString& path,
                                                    const std::function<QZServerReply()>& send) {
  return qzjobs::UploadRevision(sent, path, send);
}

qzjobs::RevisionUpload CQZJobsModel::UploadWorkingFile(CQZJobTO& job) {
  const qzjobs::RevisionUpload upload =
      qzjobs::UploadRevision(job, job.GetLocalFile(), [&] { return job.SetRevisionReply(); });
  // The previews go with a file the server holds, whether its reply said so
  // or it was seen there.
  if (upload.Stored()) job.UploadPreviews();
  if (upload.NotMade()) qzjobs::TellNotMade(job, upload);
  return upload;
}
