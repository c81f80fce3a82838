#pragma once
// Jobs being checked in, on the session workspace (interface 0x1A4F24): a
// running check-in learns from it whether the user aborted the job. One entry
// per running check-in of a job; IDs compare with case.
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMID.h"

class IQZMCheckinJobsData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMCHECKINJOBSDATA.Get() };

  // Takes every entry of the job out when it is listed: a running check-in
  // then stops at its next question.
  virtual void AbortCheckInProcess(const PMString& jobID) = 0;
  virtual void AddJobToCheckinProcess(const PMString& jobID) = 0;
  // The job is still listed (an aborted check-in is not).
  virtual bool16 CanContinueCheckIn(const PMString& jobID) const = 0;
  virtual void ClearJobs() = 0;
  virtual bool16 ContainsJob(const PMString& jobID) const = 0;
  // Removes every entry of the job; an empty ID does nothing.
  virtual void RemoveJob(const PMString& jobID) = 0;
};
