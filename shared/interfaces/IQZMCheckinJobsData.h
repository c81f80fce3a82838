#pragma once
// Jobs being checked in, on the session workspace (interface 0x1A4F24): a
// running check-in learns from it whether the user aborted the job.
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMCheckinJobsData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F24 };

  virtual void AddJob(const PMString& jobID) = 0;
  virtual bool16 ContainsJob(const PMString& jobID) const = 0;
  // Removes every entry of the job.
  virtual void RemoveJob(const PMString& jobID) = 0;
  virtual void ClearJobs() = 0;
};
