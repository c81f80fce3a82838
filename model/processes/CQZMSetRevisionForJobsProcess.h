#pragma once
// Stores new working files of a list of jobs as their new revisions: each
// file is copied into its job's folder and uploaded with the job's previews,
// and the panels are told; a job the server still lets the user check in
// gets a version saved right after. Its creator runs it at once on its own
// thread (SetRevisionForJobs); DoUpload is the same work as an idle task.
#include "CQZMUploadProcess.h"

class CQZMSetRevisionForJobsProcess : public CQZMUploadProcess {
 public:
  explicit CQZMSetRevisionForJobsProcess(IPMUnknown* boss) : CQZMUploadProcess(boss) {}

  const char* GetTaskName() const override { return "Set Revision Process"; }
  int16 IsCheckInAborted(const PMString& /*jobID*/) override { return kFalse; }
  void DoUpload(uint32 appFlags) override;

  virtual K2Vector<CQZJobTO> GetJobs() const { return fJobs; }
  virtual K2Vector<PMString> GetFiles() const { return fFiles; }
  // 0: a plain revision is announced as an updated job, else as reloaded jobs.
  virtual void SetReloadFlag(int32 reload) { fReload = reload; }
  virtual void SetJobs(const K2Vector<CQZJobTO>& jobs);
  virtual void SetFiles(const K2Vector<PMString>& files);
  // The synchronous entry: one path per job (an empty one leaves its job
  // alone). Fewer paths than jobs is a caller's slip: nothing is sent.
  virtual void SetRevisionForJobs(const K2Vector<CQZJobTO>& jobs, const K2Vector<PMString>& files);

  void ProcessJobs();
  void SetupTransferData();
  void DoProcess(CQZJobTO job, PMString file);
  // The version of `file`, just uploaded for `job` (`uploaded`: the job as
  // the upload left it on the server).
  void ProcessSaveVersion(const CQZJobTO& job, const CQZJobTO& uploaded, const PMString& file);

 private:
  K2Vector<CQZJobTO> fJobs;
  K2Vector<PMString> fFiles;
  int32 fReload = 0;
};
