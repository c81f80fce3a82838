#pragma once
// The preview strip's scheduled refresh: the refresh-preview command for a
// jobs panel, run later from the command queue.
#include "PMTypes.h"

namespace QZUIRefreshPreviewCmd {
// Schedules the command for the panel of that widget ID; false when it
// cannot be made.
bool Schedule(int32 panelWidgetID);
}  // namespace QZUIRefreshPreviewCmd
