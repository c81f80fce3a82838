#pragma once
#include "PMTypes.h"

// Root of every host interface. QueryInterface returns an interface of the same
// object (boss) with one reference added, or nullptr.
class IPMUnknown {
 public:
  virtual IPMUnknown* QueryInterface(PMIID iid) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 public:
  // Implementations are destroyed by their boss, never by plug-in code.
  virtual ~IPMUnknown() = default;
};
