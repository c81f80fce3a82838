#pragma once
// The command processor.
#include "ICommand.h"

namespace CmdUtils {
// A new command of boss class `commandClass` with one reference, or nullptr
// when the class is unknown or carries no ICommand.
ICommand* CreateCommand(ClassID commandClass);

// Runs the command now on the calling thread: the global error code is
// cleared, Do runs, and DoNotify follows when Do left no error. Returns the
// global error code after Do (an exception out of Do counts as kFailure). The
// error code stays set for the caller to read.
ErrorCode ProcessCommand(ICommand* cmd);

// Queues the command, holding a reference until it has run. It runs later on
// the main thread, from the main loop: greater priorities first, in the order
// scheduled within one priority. Never runs before this returns. kFailure for
// a null command.
ErrorCode ScheduleCommand(ICommand* cmd, int32 priority = ICommand::kNormalPriority);

// Runs now, on the calling thread, every queued command of `priority` or
// greater, including those they schedule, in queue order. Returns how many ran.
int32 ProcessScheduledCmds(int32 priority = ICommand::kLowPriority);
// Runs the one command that would run next if its priority is `priority` or
// greater; false when there is none (tests drain step by step with it).
bool16 ProcessNextScheduledCmd(int32 priority = ICommand::kLowPriority);
// The number of queued commands.
int32 CountScheduledCmds();
}  // namespace CmdUtils
