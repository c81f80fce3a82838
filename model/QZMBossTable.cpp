// The model plug-in's boss definitions: which of its implementations each
// boss class carries under which interface ID.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "QZMID.h"

namespace {
const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraModel",
      {
          {kUtilsBoss, "kUtilsBoss", {{IID_IQZUTILS, kQZMUtilsImpl}}},
          {kWorkspaceBoss, "kWorkspaceBoss", {}},
      });
  return true;
}();
}  // namespace
