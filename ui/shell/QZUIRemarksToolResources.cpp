// The bosses of the remarks tool, its tracker and their register, the page
// adornment that draws remarks, and the document event watcher.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostLayoutView.h"
#include "HostTools.h"
#include "IResponder.h"
#include "QZUIRemarksIDs.h"

namespace {
// Fills the component registry while the program's static objects are initialised: the lambda is
// called on the spot, and the constant exists so that this call happens. Its value is always true
// and says nothing about whether the registration worked.
const bool gQZUIRemarksToolResourcesBosses = [] {
  // Each entry gives a boss ID, its name as text, and pairs of interface ID and implementation ID.
  // The tool and the tracker register carry two interfaces on one boss, the others one.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI remarks tool",
      {{kQZUIRemarksToolBoss,
        "kQZUIRemarksToolBoss",
        {{PMIID(ITool::kDefaultIID), kQZUIRemarksToolImpl},
         {PMIID(ICursorProvider::kDefaultIID), kQZUIRemarksToolCursorProviderImpl}}},
       {kQZUIRemarksTrackerBoss, "kQZUIRemarksTrackerBoss", {{PMIID(ITracker::kDefaultIID), kQZUIRemarksTrackerImpl}}},
       {kQZUITrackerRegisterBoss,
        "kQZUITrackerRegisterBoss",
        {{PMIID(IK2ServiceProvider::kDefaultIID), kQZUITrackerRegisterProviderImpl},
         {PMIID(ITrackerRegister::kDefaultIID), kQZUITrackerRegisterImpl}}},
       {kQZUIRemarksAdornmentBoss,
        "kQZUIRemarksAdornmentBoss",
        {{PMIID(IAdornmentShape::kDefaultIID), kQZUIRemarksAdornmentsImpl}}},
       {kQZUIDocumentEventwatcherBoss,
        "kQZUIDocumentEventwatcherBoss",
        {{PMIID(IEventWatcher::kDefaultIID), kQZUIDocumentEventwatcherImpl}}}});
  return true;
}();
}  // namespace
