#pragma once
// A mouse cursor, as a tool over a layout or a drop target under a drag asks
// for it: the base cursor of where it shows (the arrow over a layout, the
// drag cursor during a drag) or a numbered cursor, the host's or one of a
// plug-in's resources.
#include "PMString.h"
#include "WidgetIDs.h"

struct CursorSpec {
  enum : int32 { kBaseCursor = -1 };
  int32 cursorID = kBaseCursor;
  PluginID plugIn = 0;  // 0: a host cursor
  PMString file;
  int32 hotSpotX = 0;
  int32 hotSpotY = 0;
  int32 flags = 0;
};
