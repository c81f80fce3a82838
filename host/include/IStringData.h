#pragma once
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

// A text on a boss (host IID 0x1007 on commands; the same implementation,
// kStringDataImpl, serves plug-in IIDs).
class IStringData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISTRINGDATA.Get() };
  virtual void Set(const PMString& text) = 0;
  virtual const PMString& Get() const = 0;
};
