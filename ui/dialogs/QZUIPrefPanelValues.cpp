/*
 * Converts stored preference numbers to widget options or string keys and selected names back to
 * numbers, with 0 as the fallback both ways.
 */
#include "QZUIPrefPanelValues.h"

namespace QZUIPrefPanelValues {
namespace {
// Indexed by stored value, so reordering entries changes what saved preferences mean.
const char* const kRefreshKeys[] = {kRefreshOffKey, kRefreshFiveMinutesKey, kRefreshTenMinutesKey,
                                    kRefreshThirtyMinutesKey};
}  // namespace

int32 PlacedAssetOption(int32 stored) { return stored == 1 ? 1 : 0; }

int32 LayoutClosingOption(int32 stored) { return stored >= 0 && stored <= 2 ? stored : 0; }

PMString RefreshKey(int32 stored) {
  return PMString(kRefreshKeys[stored >= 1 && stored <= 3 ? stored : 0]);
}

int32 RefreshValue(const PMString& selectedName) {
  // Starts at 1 because the off entry falls through to 0.
  for (int32 value = 1; value <= 3; ++value)
    if (selectedName == PMString(kRefreshKeys[value])) return value;
  return 0;
}

PMString PasteKey(int32 stored) { return PMString(stored == 1 ? kLinkedKey : kUnlinkedKey); }

int32 PasteValue(const PMString& selectedName) { return selectedName == PMString(kLinkedKey) ? 1 : 0; }

}  // namespace QZUIPrefPanelValues
