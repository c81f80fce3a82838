#pragma once
// A column header widget: a row of header columns (its children, made by
// the plug-in, left to right) that the user drags to reorder, resizes by
// their edges, clicks to sort and right-clicks for a menu. The widths are the
// columns' frame widths; the header lays its columns out from its left edge,
// 8 points apart (the gutter a tree's row keeps between its cells), and a
// point in a gutter belongs to the column on its left.
//
// The header's subject tells, under IID_ICOLUMNHEADERDATA:
//   kColumnMovedMessage    a column was dragged; changedBy points to two
//                          int32: from index, to index (the children are
//                          already in their new order);
//   kColumnResizedMessage  a column's width changed;
// and under IID_ICOLUMNHEADERCLICK, any change: the mouse was released over
// the header; changedBy points to one int32, the column index (negative
// outside the columns).
#include <vector>

#include "IPMUnknown.h"
#include "PMPoint.h"
#include "WidgetIDs.h"

class IColumnHeaderData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ICOLUMNHEADERDATA.Get() };
  enum { kNoSortColumn = -1 };
  virtual int32 GetColumnCount() const = 0;
  virtual std::vector<int32> GetColumnWidths() const = 0;
  // Sets the widths of the first columns (extra entries are ignored) and
  // lays the columns out again; notify tells kColumnResizedMessage.
  virtual void SetColumnWidths(const std::vector<int32>& widths, bool16 invalidate = kTrue,
                               bool16 notify = kFalse) = 0;
  // The column under a point of the header, -1 outside the columns.
  virtual int32 GetColumnAt(const PMPoint& where) const = 0;
  // The sort indicator: the column it marks (kNoSortColumn for none) and
  // its direction.
  virtual void SetSortIndicator(int32 column, bool16 descending, bool16 invalidate = kTrue) = 0;
  virtual int32 GetSortColumn() const = 0;
  virtual bool16 IsSortDescending() const = 0;
};
