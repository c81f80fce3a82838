/*
 * Computes splitter positions purely from the sizes passed in; the caller applies them.
 */
#include "QZDetailPaneSections.h"

#include "QZDetailPaneLayout.h"

namespace QZDetailPaneSections {

PMReal ConstrainedSplitterPosition(const PMReal& paneWidth, const PMReal& position) {
  // At position 400 a pane 250 wide gives 370; the bound just under 280 tolerates rounding.
  if (paneWidth < 279.99999999) return position + paneWidth - kMinPaneWidth;
  return position;
}

int32 RestoredSplitterPosition(const PMRect& splitterFrame, int32 orientation) {
  // Any orientation but 1 counts as below; beside, a width of 485 gives 185.
  const PMReal position = orientation == 1 ? splitterFrame.Width() - QZDetailPaneLayout::kBesideExtent
                                           : splitterFrame.Height() - QZDetailPaneLayout::kBelowExtent;
  return static_cast<int32>(static_cast<double>(position));
}

}  // namespace QZDetailPaneSections
