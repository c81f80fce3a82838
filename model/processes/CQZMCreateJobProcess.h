#pragma once
// Creates a job from the job-details dialog's data: the job on the server
// (unless it exists already), its working file as the first revision, the
// files of its custom metadata, its assignment and note, the frame it was
// made from turned into a managed frame, and then the job kept checked out
// (a saved revision, and the job opened) or checked in. The base of the
// whole create and check-in family of processes.
#include "CQZMCreateOrUpdateJobData.h"
#include "CQZMUploadProcess.h"

class CQZMCreateJobProcess : public CQZMUploadProcess {
 public:
  explicit CQZMCreateJobProcess(IPMUnknown* boss) : CQZMUploadProcess(boss) {}

  const char* GetTaskName() const override { return "Create Job"; }
  int16 IsCheckInAborted(const PMString& /*jobID*/) override { return kFalse; }
  void DoUpload(uint32 appFlags) override;
  // kQZMJobCreatedMsg with the last reply's jobs, then their links relinked.
  void BroadCastCreated(const K2Vector<CQZJobTO>& jobs);

  // The process keeps its own copy of the record.
  virtual void SetJobData(const CQZMCreateOrUpdateJobData& data);
  virtual CQZMCreateOrUpdateJobData GetJobData() const { return fJobData; }
  // Assigns the job and adds the note; true when the server did.
  virtual bool16 AssignAndAddNote(CQZJobTO& job);
  // The record's first job, created on the server when it has no ID yet
  // (`replied` then takes the creation reply's records); a job with an empty
  // ID when the creation failed (reported already).
  virtual CQZJobTO GetNewJob(K2Vector<CQZJobTO>& replied);
  // The server's refusal to the user, with the details dialog reopened.
  virtual void HandleFailure(const PMString& reply);
  // The process's request to the server: here the creation of the record's
  // first job, by the one creation road (qzjobs::CreateJobForProcess: a lost
  // reply read back, a reply naming a job it did not make refused). True
  // with `created` holding the job; false with `refusal` the server's reply
  // to show, empty when there is none or the person was told already.
  virtual bool MakeServerCall(K2Vector<CQZJobTO>& created, PMString& refusal);
  virtual void ProcessJob();
  virtual void SetupTransferData(CQZJobTO& job, const PMString& workFile,
                                 const K2Vector<CQZCustomMetaDataValueTO>& values);
  virtual int16 IsICMLJobsExist(const K2Vector<CQZJobTO>& jobs);
  // Asks the UI (from the command queue) to check the layout job out.
  virtual void CheckOutIDJob(const CQZJobTO& job);

  // Uploads the record's work file as the job's revision; false, reported,
  // when the server refused it.
  int16 SetRevision(CQZJobTO& job);
  void ConvertToManagedFrame(const CQZJobTO& job);

 protected:
  // Tells the user, in one message, which steps failed after the job was
  // created; nothing when all went through.
  void ReportFailedSteps(const CQZJobTO& job, const K2Vector<PMString>& stepKeys);
  // Tells the user, in one message, that the job was created but the server
  // refused its file (`reply`), and why.
  void ReportFileRefused(const CQZJobTO& job, const PMString& reply);

  CQZMCreateOrUpdateJobData fJobData;
};
