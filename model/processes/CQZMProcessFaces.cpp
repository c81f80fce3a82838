// The faces of an upload process boss that the jobs model and the utility
// service reach it through. The boss makes one implementation per
// interface, so each face forwards to the process itself, the boss's idle
// task.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "CQZMCreateJobProcess.h"
#include "CQZMMultiJobCheckInProcess.h"
#include "CQZMUpdateJobProcess.h"
#include "HostIDs.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "InterfacePtr.h"

namespace {

// The boss's process, borrowed from the boss (it lives as long as the face).
template <class Process>
Process* ProcessOf(const IPMUnknown& face) {
  InterfacePtr<IIdleTask> task(&face, IID_IIDLETASK);
  return dynamic_cast<Process*>(task.get());
}

class CQZMProcessTask : public CPMUnknown<IQZMProcessTask> {
 public:
  explicit CQZMProcessTask(IPMUnknown* boss) : CPMUnknown<IQZMProcessTask>(boss) {}
  bool16 CanAbortUpload(const PMString& jobID) override {
    CQZMUploadProcess* process = ProcessOf<CQZMUploadProcess>(*this);
    return process ? process->IsCheckInAborted(jobID) : kFalse;
  }
};

class CQZMUploadProcessSetup : public CPMUnknown<IQZMUploadProcess> {
 public:
  explicit CQZMUploadProcessSetup(IPMUnknown* boss) : CPMUnknown<IQZMUploadProcess>(boss) {}
  void SetJobData(const CQZMCreateOrUpdateJobData& data) override {
    if (CQZMCreateJobProcess* process = ProcessOf<CQZMCreateJobProcess>(*this)) process->SetJobData(data);
  }
  void SetPanelID(int32 panelID) override {
    if (CQZMUploadProcess* process = ProcessOf<CQZMUploadProcess>(*this)) process->SetPanelID(panelID);
  }
  // Only the update process uses it; the others ignore it.
  void SetCheckInState(int32 checkInState) override {
    if (CQZMUpdateJobProcess* process = ProcessOf<CQZMUpdateJobProcess>(*this)) process->SetCheckInState(checkInState);
  }
};

class CQZMMultiJobCheckInFace : public CPMUnknown<IQZMMultiJobCheckIn> {
 public:
  explicit CQZMMultiJobCheckInFace(IPMUnknown* boss) : CPMUnknown<IQZMMultiJobCheckIn>(boss) {}
  void SetJobs(const K2Vector<CQZJobTO>& jobs) override {
    if (CQZMMultiJobCheckInProcess* process = ProcessOf<CQZMMultiJobCheckInProcess>(*this)) process->SetJobs(jobs);
  }
  void SetCheckInText(const PMString& text) override {
    if (CQZMMultiJobCheckInProcess* process = ProcessOf<CQZMMultiJobCheckInProcess>(*this))
      process->SetCheckInText(text);
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZMMultiJobCheckInFace, kQZMMultiJobCheckInFaceImpl)
CREATE_PMINTERFACE(CQZMProcessTask, kQZMProcessTaskImpl)
CREATE_PMINTERFACE(CQZMUploadProcessSetup, kQZMUploadProcessSetupImpl)
