#pragma once
// Jobs being checked out or downloaded, and those whose download the user
// aborted, on the session workspace (interface 0x1A4F26).
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMCheckoutJobsData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMCHECKOUTJOBSDATA.Get() };

  // Marks the job's download as aborted when the job is being checked out;
  // the job stays in the check-out list.
  virtual void AbortCheckoutProcess(const PMString& jobID) = 0;
  // Appends the job (a job may be listed more than once); a new check-out
  // starts unaborted, so an old mark of the job goes.
  virtual void AddJobToCheckoutProcess(const PMString& jobID) = 0;
  virtual bool16 CanAbortDownload(const PMString& jobID) const = 0;
  // Empties the check-out list only: a download still running for a job the
  // user aborted must still learn of it.
  virtual void ClearJobs() = 0;
  virtual bool16 ContainsJob(const PMString& jobID) const = 0;
  // Every entry of the job leaves the check-out list, and its abort mark with
  // it (the check-out it belonged to is over); an empty ID does nothing.
  virtual void RemoveJob(const PMString& jobID) = 0;
  // The job's abort mark goes; an empty ID does nothing.
  virtual void RemoveFromDownloadProcess(const PMString& jobID) = 0;
};
