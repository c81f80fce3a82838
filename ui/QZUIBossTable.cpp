// The UI plug-in's boss definitions.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "QZUIID.h"

namespace {
const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kWorkspaceBoss,
                    "kWorkspaceBoss",
                    {
                        {IID_IQZUISHOWLINKWARNING, kQZUIShowFlagImpl},
                        {IID_IQZUISHOWOUTPUTPLACEMENTWARNING, kQZUIShowFlagImpl},
                        {IID_IQZUISHOWOPENREADONLYPROMPT, kQZUIShowFlagImpl},
                        {IID_IQZUISHOWOPENREADONLYPREVVERSIONPROMPT, kQZUIShowFlagImpl},
                    }}});
  return true;
}();
}  // namespace
