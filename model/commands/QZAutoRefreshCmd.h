#pragma once
// The auto-refresh command: queued by the activity tick, it tells the jobs
// panels (kQZMAutoRefreshMsg on the workspace subject) to refresh the lists
// that are due.
namespace QZAutoRefreshCmd {

// Schedules the command (priority 0); false when it cannot be created or
// there is no workspace.
bool Schedule();

}  // namespace QZAutoRefreshCmd
