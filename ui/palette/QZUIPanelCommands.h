#pragma once
// The update-job-details command: it signals a jobs panel's tree (change
// 0x1AA124 under the tree-view controller protocol) from the host's queue.
#include "PMTypes.h"

class IControlView;

namespace QZUIUpdateJobDetails {

// Schedules the command for the jobs panel with that widget ID (the panel's
// widget ID stands for its UID in the item list); false when the command
// could not be made or queued.
bool Schedule(int32 panelWidgetID);

// The command's signal, sent now on `view`'s own subject; nothing for nil.
void NotifyObserver(IControlView* view);

}  // namespace QZUIUpdateJobDetails
