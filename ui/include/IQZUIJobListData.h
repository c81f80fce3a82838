#pragma once
// The lists a dialog, a command or a drag source carries: job IDs (the
// common carrier, IID 0x1AA10F) and job records (IID 0x1AA129).
#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZUIID.h"

class IQZUIJobIDListData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIJOBIDLIST.Get() };
  virtual void Set(const K2Vector<PMString>& jobIDs) = 0;
  virtual const K2Vector<PMString>& Get() const = 0;
};

class IQZJobTOListData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIJOBTOLISTDATA.Get() };
  // Appends a copy of each record, in order, after those already held.
  virtual void AddJobs(const K2Vector<CQZJobTO>& jobs) = 0;
  // A copy of the records held: the list stays the boss's.
  virtual K2Vector<CQZJobTO> GetJobs() const = 0;
};
