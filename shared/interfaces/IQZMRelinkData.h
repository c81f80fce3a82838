#pragma once
// The relink command's arguments (interface 0x1A4F2F on its boss): the jobs
// whose placed items are relinked or reloaded, each held by value.
#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "QZMID.h"

class IQZMRelinkData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMRELINKDATA.Get() };
  // Replaces the jobs with a copy.
  virtual void SetJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  virtual K2Vector<CQZJobTO> GetJobs() const = 0;
  // Whether the placed jobs are reloaded (1, the value it starts with) or
  // relinked to their local files (0).
  virtual int32 GetReloadFlag() const = 0;
  virtual void SetReloadFlag(int32 reload) = 0;
};
