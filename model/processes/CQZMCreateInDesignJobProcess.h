#pragma once
// Finishes the creation of a layout job that the jobs model created on the
// server already (after the layout job processor prepared the layout): the
// job's details, the layout as its revision with the page previews, the
// placed jobs to open checked out in the layout's context, the assignment
// and note, then the layout kept (saved revision) or checked in, announced
// and opened.
#include "CQZMCreateJobProcess.h"

class CQZMCreateInDesignJobProcess : public CQZMCreateJobProcess {
 public:
  explicit CQZMCreateInDesignJobProcess(IPMUnknown* boss) : CQZMCreateJobProcess(boss) {}

  const char* GetTaskName() const override { return "Create Job"; }
  void DoUpload(uint32 appFlags) override;
  void ProcessJob() override;
  virtual void SetupInDesignJobTransferData(const CQZJobTO& job, const K2Vector<CQZCustomMetaDataValueTO>& values,
                                            const K2Vector<CQZJobTO>& jobsToUpload);

  // The layout as the job's revision, its previews and the jobs to open
  // checked out; false when the server refused the revision (reported):
  // nothing after it was sent.
  bool16 UploadInDesignJob(CQZJobTO& job);
  // The layout kept checked out with a saved revision, or checked in.
  void FinishInDesignJob(CQZJobTO& job);
  void CheckOutJobsToOpen(const CQZJobTO& layoutJob);
  static PMString GetServerLinkToIDForJob(const CQZJobTO& layoutJob, const PMString& jobID);
};
