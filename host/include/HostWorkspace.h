#pragma once
// The session workspace's place among the host's databases.
#include "UIDRef.h"

class IWorkspace;

// The workspace is the root object of the application's own database, which
// holds the session-wide data apart from every document. Commands that work
// on that data name this reference in their item list; instantiating it
// gives the workspace's interfaces while the session has its workspace. The
// database has no undo steps and is never saved. kInvalidUIDRef for null.
UIDRef GetWorkspaceUIDRef(const IWorkspace* workspace);
