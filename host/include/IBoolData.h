#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"

// A flag on a boss (host IID 0x1003; kBoolDataImpl serves plug-in IIDs too).
// False until set.
class IBoolData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IBOOLDATA.Get() };
  virtual void Set(bool16 value) = 0;
  virtual bool16 Get() const = 0;
};
