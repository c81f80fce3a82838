#pragma once
// The number of jobs a jobs panel's tree shows: every top-level job and every
// child of an expanded row, at any depth, each job once however many rows
// show it. Counted by a command scheduled on
// the host's queue, which stores the number on the panel and tells the panel
// (change 0x1AA119 under protocol 0x1001), logged in or not.
#include <functional>

#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"

namespace QZUIHierarchyCount {

// The jobs: `topLevel` jobs, and under each expanded job its children; a job
// in several rows counts once.
int32 Count(int32 topLevel, const std::function<PMString(int32 index)>& topLevelJobID,
            const std::function<bool(const PMString& jobID)>& isExpanded,
            const std::function<K2Vector<PMString>(const PMString& jobID)>& childrenOf);

// Schedules the count of the panel with that widget ID; false when the
// command could not be made or queued.
bool Schedule(int32 panelWidgetID);

}  // namespace QZUIHierarchyCount
