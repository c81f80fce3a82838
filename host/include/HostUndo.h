#pragma once
// Edit > Undo and Redo of a document, kept by the session's command
// processor. The host takes back the changes of labels; a step that made or
// removed an object ends the history (nothing before it can be undone), so
// an undo never leaves a document half restored.
//
// After each undo and redo the session's subject (ISubject of the session,
// the boss of the command processor) tells kUndoRedoProtocol with the
// change kUndoChange or kRedoChange and the document's database as data.
#include "HostIDs.h"
#include "WidgetIDs.h"

class IDataBase;

// The host's Edit menu items (HostShell::InstallFileMenu).
constexpr ActionID kHostUndoActionID = 0x0D49;
constexpr ActionID kHostRedoActionID = 0x0D4A;

namespace HostUndo {
enum : uint32 { kUndoRedoProtocol = 0x101A, kUndoChange = 0x101B, kRedoChange = 0x101C };
bool16 CanUndo(const IDataBase* db);
bool16 CanRedo(const IDataBase* db);
// kFailure when there is nothing to undo (redo), for no open document, or
// while a transaction of the document is open.
ErrorCode Undo(IDataBase* db);
ErrorCode Redo(IDataBase* db);
}  // namespace HostUndo
