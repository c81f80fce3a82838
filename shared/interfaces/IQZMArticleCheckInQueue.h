#pragma once
// The InCopy article components that are to be checked in together, on the
// session workspace (interface 0x1A4F41): job IDs in the order added, each once.
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMWorkspaceStateIDs.h"

class IQZMArticleCheckInQueue : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMARTICLECHECKINQUEUE.Get() };

  // An empty ID, or one already queued (compared with case), is not added.
  virtual void AddJob(const PMString& jobID) = 0;
  virtual void Clear() = 0;
  virtual K2Vector<PMString> GetJobs() const = 0;
};
