#pragma once
// What a jobs panel's column header does when the user moves, resizes or
// clicks its columns: the column info (the panel's stored layout) follows
// the header, the first column snaps back to its width, and a click sorts.
// The hooks are answered from the header widget and its panel.
#include <exception>
#include <vector>

#include "CQZColumnInfo.h"
#include "K2Vector.h"
#include "PMString.h"

class QZColumnHeaderLogic {
 public:
  virtual ~QZColumnHeaderLogic() = default;

  // The header's widths changed; `moved` when a column was dragged from one
  // place to another (the header's columns already in their new order).
  void HeaderChanged(bool moved, int32 from, int32 to);
  // The mouse was released over visible column `column` (negative: outside
  // the columns).
  void HeaderClicked(int32 column);

  static constexpr int32 kFirstColumnWidth = 20;

 protected:
  // The column info's widths of its visible columns; false without one.
  virtual bool ColumnInfoWidths(K2Vector<int32>& widths) = 0;
  virtual void SetColumnInfoWidths(const K2Vector<int32>& widths) = 0;
  virtual void MoveColumn(int32 from, int32 to) = 0;
  virtual std::vector<int32> HeaderWidths() = 0;
  virtual void SetHeaderWidths(const std::vector<int32>& widths) = 0;
  virtual void SetSortOrder() = 0;
  virtual CQZColumnInfo NthVisibleColumn(int32 n) = 0;
  virtual int32 SortDirection() = 0;
  virtual int32 HeaderSortColumn() = 0;
  virtual void SetSortDirection(const PMString& columnID, int32 direction) = 0;
  virtual void SetHeaderSortIndicator(int32 column, bool descending) = 0;

 private:
  K2Vector<int32> fPreviousWidths;
};
