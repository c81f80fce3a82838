#pragma once
// The sizes a jobs panel may take and how its job info panel scrolls:
// plain arithmetic over frames, so the views that use it stay thin.
#include "PMPoint.h"
#include "PMTypes.h"
#include "PMRect.h"
#include "PMReal.h"

namespace QZJobInfoPanelLogic {

struct PanelLimits {
  PMReal minWidth;
  PMReal minHeight;
  PMReal maxWidth;
  PMReal maxHeight;
};

// The limits of a jobs panel by its detail pane: hidden (or no splitter)
// 300 × 200, shown beside the tree 600 × 200, shown below it 300 × 300;
// 10000 × 10000 at most.
PanelLimits GetPanelLimits(bool paneShown, bool beside);
// Where a detail pane stored beside the tree (`stored` 1; 0 below) shows:
// below it when its palette has less room than the panel's least width
// with the pane beside (`roomWidth`; 0 when not known): there the panel
// would push its palette past its share of the window, and the document
// beside it would shrink to a strip. The pane gives way before the document.
int32 DetailPaneOrientationToShow(int32 stored, PMReal roomWidth);
// A proposed panel size within the limits, its height on a step of the
// panel's rows (72 plus a multiple of 22) at or above the minimum height.
PMPoint ConstrainPanelSize(const PMPoint& proposed, const PanelLimits& limits);

constexpr int32 kPanelHeightBase = 72;
constexpr int32 kPanelHeightStep = 22;

// The info panel's scrollable extent: its frame from the top, down to the
// detail pane's content (plus 10) when that is taller than the frame.
PMRect ScrollBounds(const PMRect& frame, PMReal contentHeight);
// A vertical scroll step from `position`, kept between the top and the
// end of the content; single-unit steps are dropped.
PMReal ConstrainScrollStep(PMReal position, PMReal step, PMReal boundsBottom, PMReal frameHeight);
// The scroll step of a wheel turn: 20 points a notch, 100 when the turn is
// accelerated; turning towards the top scrolls up.
PMReal WheelScrollStep(PMReal wheelDeltaY, bool accelerated);

}  // namespace QZJobInfoPanelLogic
