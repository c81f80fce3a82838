#pragma once
// The frame every upload process shares: an idle task that runs its work
// (DoUpload) interleaved with the main thread, yields at its points, keeps
// its upload entries in the workspace's transfer progress, reads server
// replies through the jobs model of the panel that started it and hands
// changed jobs to every jobs model.
//
// Whatever way RunThread ends, the process gives back what it took: the
// running-process count and its share of the handling-upload count, and on
// a failure its own upload entries and its own jobs in the check-in list
// (never another process's).
#include <thread>

#include "CIdleTaskThread.h"
#include "CQZJobTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IControlView;
class IQZJobsModel;

class CQZMUploadProcess : public CIdleTaskThread {
 public:
  explicit CQZMUploadProcess(IPMUnknown* boss);
  ~CQZMUploadProcess() override;

  // Marks the process as installed, then installs it in the host.
  void InstallTask(uint32 firstDelayMs) override;
  void UninstallTask() override;
  const char* GetTaskName() const override { return "Upload process"; }
  // Installed: the host's yield. Run directly (not installed): the scheduled
  // commands run instead, and the time-out is the answer.
  int16 YieldToEventLoop(uint32 timeoutMs) override;
  // Flag, work, failure handling, counter, refresh, flag.
  void RunThread(uint32 appFlags) final;

  virtual void SetPanelID(int32 widgetID) { fPanelID = widgetID; }
  virtual int32 GetPanelID() const { return fPanelID; }
  virtual int16 IsRunningAsIdleTask() const { return fInstalled; }
  virtual int16 IsCheckInAborted(const PMString& jobID) = 0;
  // The check-ins' answer: the user stopped this job's check-in.
  static int16 CheckInStoppedByUser(const PMString& jobID);
  // An upload entry for the job's local file, or for that file; nothing
  // when the transfer progress refuses it (no such file).
  virtual void AddUploadTransferData(const CQZJobTO& job);
  virtual void AddUploadTransferData(const CQZJobTO& job, const PMString& filePath);
  virtual void RemoveTransferData(const PMString& jobID);
  virtual void RemoveTransferData(const K2Vector<PMString>& jobIDs);
  virtual void RemoveTransferData(const K2Vector<CQZJobTO>& jobs);
  virtual void AddToArticleCheckInData(const K2Vector<PMString>& jobIDs);
  virtual void DoUpload(uint32 appFlags) = 0;
  // The reply's jobs to every jobs model, announced with `messageID` (a
  // single article job only updates the models), then their links relinked.
  virtual void BroadCastWithMessage(const PMString& reply, int32 messageID);
  // The same for jobs at hand (a lost reply's, read back).
  void BroadCastJobsWithMessage(const K2Vector<CQZJobTO>& jobs, int32 messageID);
  // The reply's jobs to every jobs model without an announcement, then
  // their links relinked.
  virtual void BroadCast(const PMString& reply);
  // The jobs model of the starting panel, else the workspace's; the caller
  // releases it.
  virtual IQZJobsModel* GetJobsModel();
  // The starting panel's view (borrowed), null when it has closed.
  virtual IControlView* GetPanel();

  K2Vector<CQZJobTO> GetJobsFromReply(const PMString& reply);

 protected:
  // Holds the job in the workspace's check-in list for this process; false
  // when it is held already (by this or another process).
  bool16 HoldCheckInJob(const PMString& jobID);
  void ReleaseCheckInJob(const PMString& jobID);
  // The job left the check-in list without this process (the user aborted
  // it): it is no longer this process's to give back, and another check-in
  // may hold it by now.
  void ForgetCheckInJob(const PMString& jobID);
  // The run-time type name the log lines carry.
  PMString ClassName() const;

 private:
  // What the process took for itself and gives back after a failure.
  void ReleaseOwnState();

  std::thread::id fRunThread;
  int32 fPanelID = -1;
  int16 fInstalled = 0;
  K2Vector<PMString> fOwnUploads;
  K2Vector<PMString> fHeldCheckInJobs;
};
