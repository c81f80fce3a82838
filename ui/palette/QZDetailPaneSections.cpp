#include "QZDetailPaneSections.h"

#include "QZDetailPaneLayout.h"

namespace QZDetailPaneSections {

PMReal ConstrainedSplitterPosition(const PMReal& paneWidth, const PMReal& position) {
  if (paneWidth < 279.99999999) return position + paneWidth - kMinPaneWidth;
  return position;
}

PMReal WhiteSpaceWidth(const PMReal& contentWidth, const PMReal& areaWidth, int32 previewCount) {
  if (contentWidth < areaWidth - 0.00000001) return 0;
  if (previewCount == 1) return 0;
  return areaWidth / 3;
}

PMPoint BadgeTopLeft(const PMRect& previewPanel, const PMReal& badgeWidth, const PMReal& badgeHeight) {
  return PMPoint(previewPanel.Right() - badgeWidth + 10, previewPanel.Bottom() - badgeHeight + 5);
}

int32 RestoredSplitterPosition(const PMRect& frame, int32 orientation) {
  const PMReal position = orientation == 1 ? frame.Width() - QZDetailPaneLayout::kBesideExtent
                                           : frame.Height() - QZDetailPaneLayout::kBelowExtent;
  return static_cast<int32>(static_cast<double>(position));
}

}  // namespace QZDetailPaneSections
