#pragma once
// The data of the jobs model's notify-observer command: the change to tell
// and the boss whose observers hear it. The boss is held, so a model whose
// panel closed before the queue ran is still a valid target.
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "PMTypes.h"
#include "QZMID.h"

class IQZMNotifyObserverData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZMNOTIFYOBSERVERDATA.Get() };
  virtual void Set(int32 code, IPMUnknown* target) = 0;
  virtual int32 GetCode() const = 0;
  virtual IPMUnknown* GetTarget() const = 0;  // not referenced for the caller
};
