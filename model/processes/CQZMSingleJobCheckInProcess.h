#pragma once
// Checks in one job that is no layout (a story, an image, a text or media
// file) with the values of the check-in dialog or a script: its details, its
// working file and the check-in go in one request, the files of its custom
// metadata follow, its article's other components are queued and the
// pending check-ins run at the end.
//
// A failed check-in leaves the job checked out and its file where it was;
// the user hears why (the dialog reopened with the server's message, or one
// message naming the job).
#include "CQZMCreateJobProcess.h"
#include "QZCheckInOutcome.h"

class CQZMSingleJobCheckInProcess : public CQZMCreateJobProcess {
 public:
  explicit CQZMSingleJobCheckInProcess(IPMUnknown* boss) : CQZMCreateJobProcess(boss) {}

  const char* GetTaskName() const override { return "Single Job Check-in process"; }
  int16 IsCheckInAborted(const PMString& jobID) override;
  void DoUpload(uint32 appFlags) override;
  void BroadCast(const PMString& reply) override;
  void HandleFailure(const PMString& reply) override;
  // The check-in's request, in place of the creation its base sends.
  using CQZMCreateJobProcess::MakeServerCall;
  QZServerReply MakeServerCall();
  void ProcessJob() override;

  void CheckInJob();

 private:
  void BroadCastJobs(const K2Vector<CQZJobTO>& jobs);
};
