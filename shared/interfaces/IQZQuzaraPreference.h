#pragma once
// The user's client preferences, on the session workspace (interface 0x1A4F17).
#include "IPMUnknown.h"
#include "QZMID.h"

class IQZQuzaraPreference : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F17 };

  virtual bool16 IsVerboseCommunicationsLoggingEnabled() const = 0;
  virtual void SetVerboseCommunicationsLoggingEnabled(bool16 enabled) = 0;
};
