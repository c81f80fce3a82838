#pragma once
// IDs of the UI plug-in: the range that begins at 0x1AA100 (widgets 0x1B5500).
#include "PMTypes.h"

constexpr uint32 kQZUIPrefix = 0x1AA100;
constexpr uint32 kQZUIWidgetPrefix = 0x1B5500;
