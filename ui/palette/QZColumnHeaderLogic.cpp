#include "QZColumnHeaderLogic.h"

void QZColumnHeaderLogic::HeaderChanged(bool moved, int32 from, int32 to) {
  if (moved) {
    // The widths from before the drag go back first, but only while they
    // still describe the visible columns one for one: an empty list (the
    // first change) or one from before a column was shown or hidden would
    // give the columns each other's widths.
    K2Vector<int32> current;
    if (!fPreviousWidths.empty() && ColumnInfoWidths(current) && current.size() == fPreviousWidths.size())
      SetColumnInfoWidths(fPreviousWidths);
    if (from != to) MoveColumn(from, to);
  }
  fPreviousWidths.clear();
  ColumnInfoWidths(fPreviousWidths);
  std::vector<int32> widths = HeaderWidths();
  if (!fPreviousWidths.empty() && !widths.empty()) {
    // The first column (the check-out state) keeps its width.
    widths[0] = kFirstColumnWidth;
    SetHeaderWidths(widths);
  }
  SetColumnInfoWidths(K2Vector<int32>(widths.begin(), widths.end()));
  SetSortOrder();
}

void QZColumnHeaderLogic::HeaderClicked(int32 column) {
  if (column < 0) return;
  const CQZColumnInfo info = NthVisibleColumn(column);
  const int32 direction = SortDirection();
  const int32 current = HeaderSortColumn();
  // The sorted column flips; another column keeps the direction.
  const int32 next = column == current ? (direction == 0 ? 1 : 0) : (direction != 0 ? 1 : 0);
  SetSortDirection(info.GetID(), next);
  SetHeaderSortIndicator(column, next != 0);
}
