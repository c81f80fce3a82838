// The UI plug-in's boss definitions.
#include "ComponentModel.h"
#include "HostIDs.h"

namespace {
const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable("QuzaraUI", {{kSessionBoss, "kSessionBoss", {}}});
  return true;
}();
}  // namespace
