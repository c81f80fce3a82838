#pragma once
// Jobs open read-only, on the session workspace (interface 0x1A4F49): the
// jobs opened read-only and the jobs whose earlier version is open read-only.
// IDs compare with case; neither list holds an ID twice.
#include "IPMUnknown.h"
#include "PMString.h"
#include "QZMWorkspaceStateIDs.h"

class IQZMOpenReadOnlyJobs : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMOPENREADONLYJOBS.Get() };

  virtual void AddToOpenReadOnlyJobs(const PMString& jobID) = 0;
  virtual void AddToOpenReadOnlyPrevVersionJobs(const PMString& jobID) = 0;
  // Empties the jobs opened read-only; the earlier versions stay.
  virtual void ClearOpenReadOnlyJobs() = 0;
  virtual bool16 IsOpenReadOnly(const PMString& jobID) const = 0;
  virtual bool16 IsOpenReadOnlyPrevVersion(const PMString& jobID) const = 0;
  virtual void RemoveFromOpenReadOnlyJobs(const PMString& jobID) = 0;
  virtual void RemoveFromOpenReadOnlyPrevVersionJobs(const PMString& jobID) = 0;
};
