#pragma once
// The saved version of a job that the view-version command opens: stored by
// the manage-versions dialog on the command's boss before it schedules it.
#include "CQZVersionInfoTO.h"
#include "IPMUnknown.h"
#include "QZUIID.h"

class IQZViewVersionData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZVIEWVERSIONDATA.Get() };
  virtual void SetVersionTO(const CQZVersionInfoTO& version) = 0;
  virtual CQZVersionInfoTO GetVersionTO() const = 0;
};
