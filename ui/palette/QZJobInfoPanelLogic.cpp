/*
 * Plain calculations for panel limits, panel size and scrolling, without state. GetPanelLimits
 * also supplies the width at which DetailPaneOrientationToShow gives up the side-by-side layout.
 */
#include "QZJobInfoPanelLogic.h"

#include <algorithm>
#include <cmath>

namespace QZJobInfoPanelLogic {

namespace {
constexpr double kTolerance = 1e-8;
}

PanelLimits GetPanelLimits(bool paneShown, bool beside) {
  PanelLimits limits{300, 200, 10000, 10000};
  if (paneShown && beside) limits.minWidth = 600;
  if (paneShown && !beside) limits.minHeight = 300;
  return limits;
}

int32 DetailPaneOrientationToShow(int32 stored, PMReal roomWidth) {
  if (stored != 1 || roomWidth <= 0) return stored;
  // A room of 599 puts the pane below, 600 keeps it beside.
  return roomWidth < GetPanelLimits(true, true).minWidth ? 0 : 1;
}

PMPoint ConstrainPanelSize(const PMPoint& proposed, const PanelLimits& limits) {
  const double width = std::clamp(proposed.X().GetValue(), limits.minWidth.GetValue(), limits.maxWidth.GetValue());
  const double height = std::clamp(proposed.Y().GetValue(), limits.minHeight.GetValue(), limits.maxHeight.GetValue());
  // The integer division rounds down: a height of 350 gives 278 / 22 = 12 steps, so 336. With a
  // minimum of 300, a height of 300 gives 292 and the loop below lifts it to 314.
  int32 snapped = (static_cast<int32>(height) - kPanelHeightBase) / kPanelHeightStep * kPanelHeightStep + kPanelHeightBase;
  // Snapping down may fall below the minimum (300 high would become 292):
  // the next step up keeps the panel within its limits.
  while (snapped < limits.minHeight.GetValue() - kTolerance) snapped += kPanelHeightStep;
  return PMPoint(width, snapped);
}

PMRect ScrollBounds(const PMRect& frame, PMReal contentHeight) {
  // Content 500 high in a frame with top 20 and height 300 needs 530, which becomes the bottom.
  const double needed = contentHeight.GetValue() + frame.Top().GetValue() + 10;
  const double bottom = needed - frame.Height().GetValue() > kTolerance ? needed : frame.Bottom().GetValue();
  return PMRect(frame.Left(), 0, frame.Right(), bottom);
}

PMReal ConstrainScrollStep(PMReal position, PMReal step, PMReal boundsBottom, PMReal frameHeight) {
  const double p = position.GetValue();
  const double dy = step.GetValue();
  const double max = std::max(0.0, boundsBottom.GetValue() - frameHeight.GetValue());
  // The step is cut to what is left: at 90 with an end of 100, a step of 20 becomes 10.
  if (p + dy - max > kTolerance) return max - p;
  if (p + dy < -kTolerance) return -p;
  // Tested after both ends, so a single-unit step that would pass an end is still cut to fit
  // instead of dropped.
  if (std::fabs(std::fabs(dy) - 1) < kTolerance) return 0;
  return dy;
}

PMReal WheelScrollStep(PMReal wheelDeltaY, bool accelerated) {
  return wheelDeltaY.GetValue() * (accelerated ? -100 : -20);
}

}  // namespace QZJobInfoPanelLogic
