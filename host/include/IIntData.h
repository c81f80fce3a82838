#pragma once
// A whole number on a boss (host IID 0x1002; kIntDataImpl serves plug-in
// IIDs too). 0 until set.
#include "HostCommands.h"
#include "HostIDs.h"
#include "IPMUnknown.h"

class IIntData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IINTDATA.Get() };
  virtual void Set(int32 value) = 0;
  virtual int32 Get() const = 0;
};
