#pragma once
// The relink command's arguments (interface 0x1A4F2F on its boss): the jobs
// whose placed items are relinked or reloaded, each held by value.
#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "QZMID.h"

class IQZMRelinkData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F2F };
  virtual void Set(const K2Vector<CQZJobTO>& jobs, bool16 reload) = 0;
  virtual K2Vector<CQZJobTO> GetJobs() const = 0;
  virtual bool16 GetReload() const = 0;
};
