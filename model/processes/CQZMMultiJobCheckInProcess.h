#pragma once
// Checks a list of jobs in, one after the other, in one process: layouts with
// their document, previews and placed stories, every other job with its
// working file in one unified check-in. The ordinary check-in of a selection
// runs it in the background; while the host quits it runs in the foreground.
// At the end every panel hears of the jobs checked in, and one message names
// the jobs that were not (they stay checked out, their files untouched).
#include "CQZMSingleInDesignJobCheckInProcess.h"

class CQZMMultiJobCheckInProcess : public CQZMSingleInDesignJobCheckInProcess {
 public:
  explicit CQZMMultiJobCheckInProcess(IPMUnknown* boss) : CQZMSingleInDesignJobCheckInProcess(boss) {}

  const char* GetTaskName() const override { return "Multiple Job Check-in process"; }
  void DoUpload(uint32 appFlags) override;
  virtual void SetJobs(const K2Vector<CQZJobTO>& jobs);
  virtual K2Vector<CQZJobTO> GetJobs() const { return fJobs; }
  virtual void SetCheckInText(const PMString& text);
  virtual void DoProcess(CQZJobTO job, K2Vector<CQZJobTO>& checkedIn);
  virtual void SetupMultiJobTransferData(const K2Vector<PMString>& jobIDs);

  void ProcessJobs();
  // The listed jobs no other check-in holds, each now held by this one.
  K2Vector<CQZJobTO> SelectJobsForCheckIn();
  void RemoveJobsFromCheckinProcess(const K2Vector<PMString>& jobIDs);
  void HandleInDesignJob(CQZJobTO job, K2Vector<CQZJobTO>& checkedIn);
  void ProcessInDesignDocument(CQZJobTO& job, K2Vector<CQZJobTO>& icmlJobs);
  // The layout's check-in with its file, then its previews.
  qzcheckin::Outcome CheckInIDJob(CQZJobTO job);

 private:
  // A failed check-in: logged, kept for the summary, and when the server is
  // out of reach the end of the list.
  void Failed(const CQZJobTO& job, const char* method, const qzcheckin::Outcome& outcome);
  // After the jobs of the list that went in, on every road: the articles
  // whose last checked-out component went in, and whatever else waits to be
  // checked in. A check-in that cannot start now (the server is gone) stays
  // queued for the next chance.
  void QueueArticlesAndPendingCheckIns(const K2Vector<PMString>& jobIDs, const K2Vector<CQZJobTO>& checkedIn);

  K2Vector<CQZJobTO> fJobs;
  PMString fCheckInText;
  // The job that stopped the list has an outcome not known yet (told on its
  // own): the aborted message names the jobs after it.
  bool fFailedOutcomeUnknown = false;
};
