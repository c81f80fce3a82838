#pragma once
// The numbers of a jobs panel's detail-pane layout, apart from the widgets
// they are applied to: the height of a collapsed section, the gap between
// notes, the narrowest the pane may be beside the tree, the trailing white
// space of the preview strip and the page-count badge's place.
#include "PMPoint.h"
#include "PMRect.h"
#include "PMReal.h"
#include "PMTypes.h"

namespace QZDetailPaneSections {

constexpr int32 kCollapsedHeight = 25;
constexpr int32 kNoteGap = 10;
constexpr int32 kMinPaneWidth = 280;
constexpr int32 kDefaultPanelWidth = 485;
constexpr int32 kDefaultPanelHeight = 293;
constexpr double kMagnifiedHeight = 130.00000001;
constexpr int32 kMagnifierRetryOffset = 52;

// The splitter position that leaves the pane `kMinPaneWidth` wide; the
// position as it is when the pane is wide enough.
PMReal ConstrainedSplitterPosition(const PMReal& paneWidth, const PMReal& position);

// Room after the last preview so that it can be scrolled to the middle: a
// third of the area when the previews (more than one) overflow it, else 0.
PMReal WhiteSpaceWidth(const PMReal& contentWidth, const PMReal& areaWidth, int32 previewCount);

// The page-count badge's top-left corner: its bottom-right corner 10 right
// of and 5 below the preview panel's.
PMPoint BadgeTopLeft(const PMRect& previewPanel, const PMReal& badgeWidth, const PMReal& badgeHeight);

// Where the splitter goes when the pane comes back into a panel of `frame`:
// 300 from the right beside the tree, 150 from the bottom below it.
int32 RestoredSplitterPosition(const PMRect& frame, int32 orientation);

}  // namespace QZDetailPaneSections
