#pragma once
// IDs of a jobs panel's column header, search box and job info panel (the
// header columns' resources are in QZUIGridRsrcIDs.h, which the model shares).
#include "PMTypes.h"
#include "QZUIColumnMenu.h"
#include "QZUIGridRsrcIDs.h"
#include "WidgetIDs.h"

// The header the column menu opens over.
constexpr WidgetID kQZUIColumnHeaderWidgetID{kQZUIJobsColumnHeaderWidgetID};
// Told on a panel's column info (IID_IQZJOBGRIDCOLUMNINFO) when its header
// row is set up anew.
constexpr ClassID kQZUIHeaderRowChange{0x1AA12C};
// A header column's text, and the icon of an icon column's header.
constexpr WidgetID kQZUIColumnHeaderTextWidgetID = 0x1B56F0;
constexpr WidgetID kQZUIColumnHeaderIconWidgetID = 0x1B56F1;
// The job info panel's scroll bar.
constexpr WidgetID kQZUIJobInfoScrollBarWidgetID = 0x1AA14F;
