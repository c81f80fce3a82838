#pragma once
// Fixtures whose tests open documents for another purpose than their
// verification, with job IDs the server would not answer details of, leave
// the model's document responder out: no signal reaches it, so opening a
// file behaves as the host alone does. The verification on open has its own
// tests (VerifyOnOpenTest).
#include <memory>

#include "ComponentModel.h"
#include "QZMDocResponderIDs.h"

namespace qztest {

class ScopedNoDocResponder {
 public:
  // Only for sessions begun while it lives: the host keeps the responder it
  // made for the rest of a session.
  ScopedNoDocResponder()
      : override_(std::make_unique<ComponentRegistry::ScopedBossOverride>(kQZMDocResponderServiceBoss,
                                                                          std::vector<BossInterfaceEntry>{})) {}
  // The responder takes the signals again (before the first of the session).
  void Lift() { override_.reset(); }

 private:
  std::unique_ptr<ComponentRegistry::ScopedBossOverride> override_;
};

}  // namespace qztest
