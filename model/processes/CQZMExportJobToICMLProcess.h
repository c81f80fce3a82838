#pragma once
// Turns a text job placed in the front layout into a story file: the placed
// story is written as ICML beside the job's working file, stored as the
// job's new revision and the placed item relinked to it with fresh labels.
// A job nobody holds is checked out for the work and checked in after it;
// whatever way the work ends, that check-out and the job's replacing mark
// are undone unless the work went through.
#include "CQZJobTO.h"
#include "CQZMUploadProcess.h"
#include "UIDRef.h"

class CQZMExportJobToICMLProcess : public CQZMUploadProcess {
 public:
  explicit CQZMExportJobToICMLProcess(IPMUnknown* boss) : CQZMUploadProcess(boss) {}

  const char* GetTaskName() const override { return "Export To ICML"; }
  int16 IsCheckInAborted(const PMString& /*jobID*/) override { return kFalse; }
  void DoUpload(uint32 appFlags) override;

  virtual void SetJob(const CQZJobTO& job) { fJob = job; }
  virtual CQZJobTO GetJob() const { return fJob; }
  virtual void SetItem(const UIDRef& item) { fItem = item; }
  virtual UIDRef GetItem() const { return fItem; }

  // The export; true when the story went up and the item was relinked.
  bool ProcessJob();

 private:
  // The new revision (and the check-in of a job checked out for it) on the
  // server; the reply to broadcast, or empty after a refusal (reported).
  // The story as the job's revision and, when the export checked the job
  // out, its check-in: true with the jobs the server holds since; false
  // when not made (told).
  bool UploadStory(const PMString& icmlPath, bool checkedOutHere, K2Vector<CQZJobTO>& stored);
  // Points the placed item's link at the story file and labels it again.
  void RelinkPlacedItem(const PMString& icmlPath, const PMString& linkToID);
  void ReportFailure(const PMString& reply, const char* what);
  // A write not made, told in the road's words with the job.
  void ReportNotMade(const PMString& words, const char* what);

  CQZJobTO fJob;
  UIDRef fItem;
};
