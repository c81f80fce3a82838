#pragma once
// Sends a changed working file and changed file-type custom metadata of an
// existing job after its details were saved. A layout is brought up to date
// in a temporary copy first (opened, processed by the layout job processor,
// closed by a scheduled command) and goes up with new page previews once
// that close has run. Success is broadcast with the updated job.
#include "CQZMCreateJobProcess.h"
#include "QZLostUpload.h"

class CQZMUpdateJobProcess : public CQZMCreateJobProcess {
 public:
  explicit CQZMUpdateJobProcess(IPMUnknown* boss) : CQZMCreateJobProcess(boss) {}

  const char* GetTaskName() const override { return "Update Job"; }
  void DoUpload(uint32 appFlags) override;
  // The server's message when it gave one; the details dialog stays shut.
  void HandleFailure(const PMString& reply) override;

  virtual void SetCheckInState(int32 checkInState) { fCheckInState = checkInState; }
  virtual int32 GetCheckInState() const { return fCheckInState; }
  // Uploads what the record holds for the job; true when it all went up,
  // with `job` then the server's record.
  virtual int16 UpdateJob(CQZJobTO& job);

  void BroadCastUpdatedJobs(const K2Vector<CQZJobTO>& jobs);
  // The path to upload: a temporary copy of the record's layout, processed
  // and scheduled to close when it could be opened.
  PMString UpdateInDesignDoc(CQZJobTO job);
  // Waits until no document has the file open, then uploads it as the
  // job's revision; empty, reported, when the document stayed open.
  qzjobs::RevisionUpload UploadingWorkingFile(CQZJobTO job, PMString file);

  // How long the upload waits for the temporary layout to close, in turns
  // of 100 ms.
  static constexpr int32 kCloseWaitTurns = 600;

 private:
  int32 fCheckInState = -1;
};
