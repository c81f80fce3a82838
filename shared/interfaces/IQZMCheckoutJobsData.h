#pragma once
// Jobs being checked out or downloaded, and those whose download the user
// aborted, on the session workspace (interface 0x1A4F26).
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMCheckoutJobsData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F26 };

  // Marks the job's download as aborted when the job is being checked out;
  // the job stays in the check-out list.
  virtual void AbortCheckoutProcess(const PMString& jobID) = 0;
  virtual void AddJobToCheckoutProcess(const PMString& jobID) = 0;
  virtual bool16 CanAbortDownload(const PMString& jobID) const = 0;
  // Empties the check-out list and with it every abort mark.
  virtual void ClearJobs() = 0;
  virtual bool16 ContainsJob(const PMString& jobID) const = 0;
  virtual void RemoveJob(const PMString& jobID) = 0;
  virtual void RemoveFromDownloadProcess(const PMString& jobID) = 0;
};
