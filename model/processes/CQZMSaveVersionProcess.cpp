#include "CQZMSaveVersionProcess.h"

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMSaveVersionProcess.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZJobVersions.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"

using QZServices::Utils;

void CQZMSaveVersionProcess::SetJobs(const K2Vector<CQZJobTO>& jobs) {
  if (&jobs != &fJobs) fJobs = jobs;
}

void CQZMSaveVersionProcess::DoUpload(uint32 /*appFlags*/) {
  ModelLogInfo(ClassName(), "DoUpload", PMString());
  ProcessJobs();
}

void CQZMSaveVersionProcess::ProcessJobs() {
  ModelLogInfo(ClassName(), "ProcessJobs", PMString());
  for (const CQZJobTO& job : fJobs) AddUploadTransferData(job);
  for (const CQZJobTO& job : K2Vector<CQZJobTO>(fJobs)) DoProcess(job);
  RemoveTransferData(fJobs);
}

// A job whose details or file the server refused keeps its story marked as
// modified and no version is asked for: the user's edits are not on the
// server, and nothing may say they are.
void CQZMSaveVersionProcess::DoProcess(CQZJobTO job) {
  ModelLogInfo(ClassName(), "DoProcess", PMString());
  InterfacePtr<IQZJobsModel> model(GetJobsModel());
  InterfacePtr<IQZUtils> utils(Utils());
  if (!utils || (!job.CanCheckIn() && !job.CanCheckout())) return;
  const PMString jobID = job.GetJobID();
  // A job another process is checking in or saving is left to it.
  if (!HoldCheckInJob(jobID)) return;
  const qzjobs::RevisionUpload version = qzjobs::SaveJobVersion(job, GetPanelID());
  if (version.Stored()) {
    utils->Broadcast(qzjobs::kQZMVersionSavedMsg, qzjobs::VersionedJobs(version));
    if (InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils())
      documents->SetStoryModified(job.GetInCopyStoryUIDRef(kInvalidUIDRef), kFalse);
    utils->UpdatePlacedJobs(CQZJobTO(job), model.get());
    utils->UpdateDeletedLinksJobs(CQZJobTO(job), model.get());
    utils->HandleUndoRedo();
  } else if (!version.NotKnown()) {
    ShowWarning(version);
  }
  ReleaseCheckInJob(jobID);
}

void CQZMSaveVersionProcess::ShowWarning(const qzjobs::RevisionUpload& version) {
  ModelLogInfo(ClassName(), "ShowWarning", PMString());
  qzjobs::ReportRefusedVersion(ClassName(), "ShowWarning", version, true);
}

namespace {

// The face the jobs model sets the process up through, forwarding to the
// boss's idle task.
class CQZMSaveVersionTaskFace : public CPMUnknown<IQZMSaveVersionProcess> {
 public:
  explicit CQZMSaveVersionTaskFace(IPMUnknown* boss) : CPMUnknown<IQZMSaveVersionProcess>(boss) {}
  bool16 CanAbortUpload(const PMString& jobID) override {
    CQZMSaveVersionProcess* process = Process();
    return process ? process->IsCheckInAborted(jobID) : kFalse;
  }
  void SetJobs(const K2Vector<CQZJobTO>& jobs) override {
    if (CQZMSaveVersionProcess* process = Process()) process->SetJobs(jobs);
  }
  K2Vector<CQZJobTO> GetJobs() override {
    CQZMSaveVersionProcess* process = Process();
    return process ? process->GetJobs() : K2Vector<CQZJobTO>();
  }
  void SetPanelID(int32 panelID) override {
    if (CQZMSaveVersionProcess* process = Process()) process->SetPanelID(panelID);
  }

 private:
  CQZMSaveVersionProcess* Process() const {
    InterfacePtr<IIdleTask> task(this, IID_IIDLETASK);
    return dynamic_cast<CQZMSaveVersionProcess*>(task.get());
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZMSaveVersionProcess, kQZMSaveVersionProcessImpl)
CREATE_PMINTERFACE(CQZMSaveVersionTaskFace, kQZMSaveVersionTaskFaceImpl)
