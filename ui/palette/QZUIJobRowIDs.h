#pragma once
// IDs of a jobs tree's rows: the row resource, its widgets and the widgets
// in a cell (the cell resources a column names are in QZUIGridRsrcIDs.h).
#include "PMTypes.h"
#include "QZUIGridRsrcIDs.h"
#include "QZUIID.h"
#include "WidgetIDs.h"

// The row of one job node ('VIEW' resource of the UI plug-in).
constexpr RsrcID kQZUIJobNodeWidgetRsrcID = 40200;

// Widgets of a row.
constexpr WidgetID kQZUIJobNodeCheckedOutByMeWidgetID = 0x1AA15E;
constexpr WidgetID kQZUIJobNodeCheckedOutByOtherWidgetID = 0x1AA15F;
constexpr WidgetID kQZUIJobNodeMenuIconWidgetID = 0x1AA1E2;
constexpr WidgetID kQZUIJobNodeRowWidgetID = 0x1AA12B;
constexpr WidgetID kQZUIJobNodeIconWidgetID = 0x1AA12C;
// The job icon's boss: a view that draws the icon's PNG file.
constexpr ClassID kQZUIJobNodeIconBoss{0x1AA4D2};
constexpr WidgetID kQZUIJobNodeColumnsWidgetID = 0x1AA1B5;
// Shown while a drag rests on the row.
constexpr WidgetID kQZUIJobNodeHiliteWidgetID = 0x1B559C;
// Widgets of a cell.
constexpr WidgetID kQZUIJobNodeNameTextWidgetID = 0x1AA159;
constexpr WidgetID kQZUIJobNodeCellTextWidgetID = 0x1AA1B3;
constexpr WidgetID kQZUICellStatusIconWidgetID = 0x1B5587;

// Where a row's parts sit: the name cell's text leaves room for the
// expander and the job icon before it; the expander and the job icon move
// with the indent, measured from the name cell's left edge.
constexpr int32 kQZUIRowHeight = 20;
constexpr int32 kQZUINameTextLeft = 40;
constexpr int32 kQZUIJobIconOffset = 20;
