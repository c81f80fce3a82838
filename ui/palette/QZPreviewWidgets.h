#pragma once
// The widgets of a jobs panel's preview strip as the palette's code reads
// and writes them: the previews in order, the job string each carries, and
// a preview's frame set with its image view and text part filling it.
#include <vector>

#include "IControlView.h"
#include "PMRect.h"
#include "PMString.h"
#include "WidgetIDs.h"

namespace QZPreviewWidgets {
// The strip's preview widgets, left to right (borrowed).
std::vector<IControlView*> Previews(IControlView* strip);
std::vector<PMRect> Frames(const std::vector<IControlView*>& previews);
// The preview's job string (IID_IQZUIJOBIDDATA); empty without one.
PMString JobString(IControlView* preview);
// The preview's frame, and the frames of its image view and text part
// (the whole preview, from its own top-left).
void SetFrame(IControlView* preview, const PMRect& frame, bool16 invalidate = kTrue);
// The widget of that ID inside the preview (borrowed), or nullptr.
IControlView* Part(IControlView* preview, WidgetID widgetID);
}  // namespace QZPreviewWidgets
