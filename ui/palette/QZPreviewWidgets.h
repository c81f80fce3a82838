#pragma once
// The widgets of a jobs panel's preview strip as the palette's code reads
// and writes them: the previews in order, the job string each carries, and
// a preview's frame set with its image view and text part inside it.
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
// How far the page-count badge reaches past the image's bottom-right
// corner. The image leaves that much of the preview free at its right and
// bottom, so the badge stays inside the preview that holds it: it stands
// right under the image's corner, its whole height below the image, and
// hides none of the picture.
constexpr double kBadgeOverhangRight = 0;
constexpr double kBadgeOverhangBelow = 16;
// The image area of a preview of that frame, from the preview's own top-left.
PMRect ImageArea(const PMRect& frame);
// The preview's frame, and the frames of its image view (its image area)
// and text part (the whole preview, from its own top-left).
void SetFrame(IControlView* preview, const PMRect& frame, bool16 invalidate = kTrue);
// The widget of that ID inside the preview (borrowed), or nullptr.
IControlView* Part(IControlView* preview, WidgetID widgetID);
}  // namespace QZPreviewWidgets
