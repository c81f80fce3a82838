#pragma once
// The test plug-in of the widget-row tree cases: a panel with a tree of job
// rows (resource kTreePanelRsrc), whose row widgets carry a drag source and
// a drop target.
#include <string>
#include <vector>

#include "NodeID.h"
#include "WidgetIDs.h"

namespace TreeRowsTestPlugIn {
constexpr PluginID kPlugIn = 0x7F0000;
constexpr int32 kTreePanelRsrc = 302;
constexpr WidgetID kPanel = 0x7F0101;
constexpr WidgetID kTree = 0x7F0102;  // 300 x 200: ten rows of 20 in view
// In a row's cells, at (226, 4)-(238, 16) of the row: a view that draws a
// blue square.
constexpr WidgetID kRowSwatch = 0x7F0114;
// In a row's cells, at (240, 0)-(284, 20): the job's note, a text with no
// tip of its own ("ok" for R0, too long for the cell for the others).
constexpr WidgetID kRowNote = 0x7F0116;

// With `markLeftOfCells`, each row also carries a swatch of its own at
// (2, 4)-(14, 16), left of its cells, where a jobs row shows its check-out
// mark over the first column.
// With `expanderLeft`, the row's expander stands there instead of at 0 (a
// jobs row places it at its name cell, right of the mark).
void DeclareResources(bool markLeftOfCells = false, int32 expanderLeft = 0);
// `roots` top jobs with `children` each.
void SetShape(int32 roots, int32 children);
NodeID Job(int32 r);
NodeID Child(int32 r, int32 c);
// Rows this wide (0: as wide as the tree).
void SetRowWidth(int32 width);
// The rows of these top jobs ("R3") take no drop: their target refuses,
// asking for the refusal's cursor (372).
void RefuseDropsOn(const std::vector<std::string>& jobs);
// What the rows' drop target took, one line a drop ("a.txt b.txt onto R2").
std::vector<std::string>& Dropped();
}  // namespace TreeRowsTestPlugIn
