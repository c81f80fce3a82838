#pragma once
// IDs of the jobs palette: the panels' controller, their widgets and the
// panels themselves.
#include "PMTypes.h"


// Widgets every jobs panel carries.
constexpr int32 kQZUIJobsTreeWidgetID = 0x1AA129;
constexpr int32 kQZUISearchTextWidgetID = 0x1AA153;
constexpr int32 kQZUIDetailSplitterWidgetID = 0x1AA141;
constexpr int32 kQZUIDetailPaneWidgetID = 0x1AA151;
constexpr int32 kQZUIDetailPaneScrollWidgetID = 0x1AA191;
