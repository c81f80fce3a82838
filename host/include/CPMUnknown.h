#pragma once
#include "IPMUnknown.h"

// Base of every implementation on a boss. Reference counting and interface
// queries are the boss's: an implementation lives exactly as long as its boss.
template <class I>
class CPMUnknown : public I {
 public:
  explicit CPMUnknown(IPMUnknown* boss) : boss_(boss) {}
  CPMUnknown(const CPMUnknown&) = delete;
  CPMUnknown& operator=(const CPMUnknown&) = delete;

  IPMUnknown* QueryInterface(PMIID iid) const override { return boss_->QueryInterface(iid); }
  void AddRef() const override { boss_->AddRef(); }
  void Release() const override { boss_->Release(); }

  // The boss this implementation belongs to (borrowed).
  IPMUnknown* GetBoss() const { return boss_; }

 private:
  IPMUnknown* boss_;
};
