#pragma once
// The version the view-version command opens read-only, on its boss.
#include "CQZVersionInfoTO.h"
#include "IPMUnknown.h"
#include "QZUIID.h"

class IQZViewVersionData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1AA131 };
  virtual CQZVersionInfoTO GetVersionTO() const = 0;
  virtual void SetVersionTO(const CQZVersionInfoTO& version) = 0;
};
