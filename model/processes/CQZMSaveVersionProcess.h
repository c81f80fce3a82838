#pragma once
// Saves a version of each of a list of checked-out jobs without checking
// them in: per job its details, its working file as a new revision, its
// previews, then the version; the panels hear of each saved version, the
// user of each refused one.
#include "CQZMUploadProcess.h"

class CQZMSaveVersionProcess : public CQZMUploadProcess {
 public:
  explicit CQZMSaveVersionProcess(IPMUnknown* boss) : CQZMUploadProcess(boss) {}

  const char* GetTaskName() const override { return "Set Revision Process"; }
  int16 IsCheckInAborted(const PMString& /*jobID*/) override { return kFalse; }
  void DoUpload(uint32 appFlags) override;

  virtual void SetJobs(const K2Vector<CQZJobTO>& jobs);
  virtual K2Vector<CQZJobTO> GetJobs() const { return fJobs; }

  void ProcessJobs();
  void DoProcess(CQZJobTO job);
  // The server's message of a refused save, shown later from the command
  // queue; nothing for a success or a refusal without a message.
  void ShowWarning(const qzjobs::RevisionUpload& version);

 private:
  K2Vector<CQZJobTO> fJobs;
};
