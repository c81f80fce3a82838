#pragma once
// The manage-versions dialog's line under its list, saying why Restore or
// View cannot act on the row picked.
#include "WidgetIDs.h"

constexpr WidgetID kQZUIVersionsReasonWidgetID = 0x1AA1FA;
