#pragma once
// The command processor.
#include "ICommand.h"

// An open command sequence (see below).
class ICommandSequence;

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

// --- command sequences ---
// A sequence groups the changes made to documents while it is open (label
// writes, with the modified state of the document before each), so that
// they can be undone together. Sequences nest: an inner one that ends hands
// its changes to the one around it. Commands scheduled inside run later,
// outside it.
// Opens a sequence; its handle stays valid until it is ended or aborted.
ICommandSequence* BeginAbortableCmdSeq();
// Keeps the changes made inside and closes the sequence (and any sequence
// begun inside it and left open).
void EndCommandSequence(ICommandSequence* sequence);
// Undoes the changes made inside, newest first, the documents' modified
// state with them, and closes the sequence (and any left open inside it).
void AbortCommandSequence(ICommandSequence* sequence);
// How many sequences are open.
int32 CountOpenCommandSequences();
}  // namespace CmdUtils
