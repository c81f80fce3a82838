#pragma once
// One integer kept on a boss; the session workspace keeps the widget ID of the
// panel whose operation is running under 0x1A4F28.
#include "IPMUnknown.h"
#include "QZMID.h"

class IQZMIntData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMCURRENTPANEL.Get() };

  virtual void Set(int32 value) = 0;
  virtual int32 Get() const = 0;
};
