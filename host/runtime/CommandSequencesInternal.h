#pragma once
// What the document model tells the open command sequence. Not part of the
// public API.
#include <functional>

namespace HostRuntime {
// Whether a command sequence is open (changes are worth recording).
bool IsRecordingUndo();
// Adds the undoing of a change just made to the innermost open sequence;
// nothing when none is open.
void RecordUndo(std::function<void()> undo);
// Whether an aborted sequence is being taken back now: what that does is no
// change of its own.
bool IsUndoingSequence();
// Forgets the sequences left open (a session ends), releasing what their
// undoing held.
void DropCommandSequences();
}  // namespace HostRuntime
