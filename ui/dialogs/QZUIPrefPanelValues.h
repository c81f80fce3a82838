#pragma once
// The preferences panel's mapping between stored preference values and what
// its widgets show. A stored value outside the range the panel offers (an
// older client's, or one edited on the server) is shown as the preference's
// default, so that applying the panel stores a value the readers know rather
// than whatever the widgets happened to hold.
#include "PMString.h"
#include "PMTypes.h"

namespace QZUIPrefPanelValues {

// The refresh interval's drop-down entries, in their order: off first.
constexpr const char* kRefreshOffKey = "0x1aa100kQZUINeverKey";
constexpr const char* kRefreshFiveMinutesKey = "0x1aa100kQZUIEveryFiveMinutes";
constexpr const char* kRefreshTenMinutesKey = "0x1aa100kQZUIEveryTenMinutes";
constexpr const char* kRefreshThirtyMinutesKey = "0x1aa100kQZUIEveryThirtyMinutes";
// The paste behaviour's entries: unlinked (0) and linked (1).
constexpr const char* kUnlinkedKey = "0x1aa100kQZUIUnlinkedKey";
constexpr const char* kLinkedKey = "0x1aa100kQZUILinkedKey";

// The placed-asset option to select: 1 or 0; anything else the default 0.
int32 PlacedAssetOption(int32 stored);
// The layout-closing option to select: 0, 1 or 2; anything else the
// default 0.
int32 LayoutClosingOption(int32 stored);
// The refresh entry's key for a stored interval; the off entry's for 0 and
// for anything out of range.
PMString RefreshKey(int32 stored);
// The interval stored for the chosen entry (compared exactly); 0 for the off
// entry and anything else.
int32 RefreshValue(const PMString& selectedName);
// The paste entry's key: linked for 1, unlinked (the default) otherwise.
PMString PasteKey(int32 stored);
int32 PasteValue(const PMString& selectedName);

}  // namespace QZUIPrefPanelValues
