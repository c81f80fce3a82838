#pragma once
// Checks one layout job in with the story jobs placed in it: the layout goes
// up as a new revision with its page previews, the unified check-in sends the
// job's details, the stories follow, the checked-in document closes, the jobs
// to stay open are checked out again and every panel hears. The layout was
// prepared by the layout job processor before the process was made.
//
// A check-in never loses the user's work: when the revision upload or the
// check-in fails, the job stays checked out, its document stays open and the
// user is told.
#include "CQZMCreateInDesignJobProcess.h"
#include "QZCheckInOutcome.h"

class CQZMSingleInDesignJobCheckInProcess : public CQZMCreateInDesignJobProcess {
 public:
  explicit CQZMSingleInDesignJobCheckInProcess(IPMUnknown* boss) : CQZMCreateInDesignJobProcess(boss) {}

  const char* GetTaskName() const override { return "Single Job Check-in process"; }
  int16 IsCheckInAborted(const PMString& jobID) override;
  void DoUpload(uint32 appFlags) override;
  void HandleFailure(const PMString& reply) override;
  void ProcessJob() override;
  // The story jobs the layout's check-in did not return already.
  virtual void CheckInICMLJobs(const K2Vector<CQZJobTO>& icmlJobs, K2Vector<CQZJobTO>& checkedIn);
  virtual void SetupCheckInTransferData(const CQZJobTO& job, const K2Vector<CQZCustomMetaDataValueTO>& values,
                                        const K2Vector<CQZJobTO>& jobsToUpload, const K2Vector<CQZJobTO>& icmlJobs);

  void CheckInJob();
  // True when the layout was checked in; its jobs are appended to checkedIn.
  int16 CheckInIDJob(CQZJobTO job, K2Vector<CQZJobTO>& checkedIn);
  QZServerReply CallUnifiedCheckin(CQZJobTO job);

 protected:
  // The user hears that the job was not checked in, and why.
  void ReportUnreported(const CQZJobTO& job, const PMString& reply, const PMString& reason);
  // The user hears that the layout's file was saved on the server as the
  // job's new revision (its reply was lost, the job read back), though the
  // job was not checked in.
  void ReportRevisionSaved(const CQZJobTO& job);
  // The story check-ins that failed, for the summary.
  K2Vector<PMString> fFailureLines;
};
