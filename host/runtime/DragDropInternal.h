#pragma once
// What the layout view's drag and drop shares with the widgets' inside the
// runtime: one drag, one hand.
#include "HostDragDrop.h"
#include "InterfacePtr.h"
#include "PMPoint.h"

namespace HostDragDropInternal {
// Starts a drag from `source`: kFalse, and no drag, when it refuses or puts
// nothing on it.
bool16 BeginFrom(IDragDropSource* source, IEvent* event);
// Moves the drag over `target` (nullptr: over nothing), telling the one left
// and the one entered; the answer of the target now under the drag.
DragDrop::TargetResponse DragOverTarget(InterfacePtr<IDragDropTarget> target);
// The target under the drag, nullptr over none.
InterfacePtr<IDragDropTarget> CurrentTarget();
void SetDragMouseLocation(const PMPoint& where);
// Places the front document's loaded place gun's current file in a new
// frame at the point, as a click with the selection tool does (Tools.cpp);
// kFalse when nothing is loaded or nothing was placed.
bool16 PlaceFromGunAt(const PMPoint& pasteboardPoint);
}  // namespace HostDragDropInternal
