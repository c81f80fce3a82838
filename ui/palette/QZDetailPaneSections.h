#pragma once
// The numbers of a jobs panel's detail-pane layout, apart from the widgets
// they are applied to: the height of a collapsed section, the gap between
// notes, the narrowest the pane may be beside the tree and where the
// splitter comes back to.
#include "PMRect.h"
#include "PMReal.h"
#include "PMTypes.h"

namespace QZDetailPaneSections {

constexpr int32 kCollapsedHeight = 25;
constexpr int32 kNoteGap = 10;
constexpr int32 kMinPaneWidth = 280;
// The job info panel's scroll bar, at the pane's right beside the panel.
constexpr int32 kInfoScrollBarWidth = 12;
constexpr int32 kDefaultPanelWidth = 485;
constexpr int32 kDefaultPanelHeight = 293;

// The splitter position that leaves the pane `kMinPaneWidth` wide; the
// position as it is when the pane is wide enough.
PMReal ConstrainedSplitterPosition(const PMReal& paneWidth, const PMReal& position);

// Where the splitter goes when the pane comes back into a splitter of
// `splitterFrame` (the position counts from the splitter's own edge): 300
// from its right beside the tree, 150 from its bottom below it.
int32 RestoredSplitterPosition(const PMRect& splitterFrame, int32 orientation);

}  // namespace QZDetailPaneSections
