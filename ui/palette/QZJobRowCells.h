#pragma once
// What a row of a jobs tree shows: its cells placed left to right, one per
// visible column, the value of each column for the row's job, the state icon
// a state value turns into, the check-out icons and the indent by depth.
// Plain functions; the tree's widget manager builds the widgets from them.
#include <vector>

#include "CQZJobTO.h"
#include "K2Vector.h"
#include "NodeID.h"
#include "PMString.h"

namespace QZJobRowCells {

struct CellPlacement {
  int32 x = 0;      // left edge in the row's cells panel
  int32 width = 0;  // the cell's frame: the column's width and 4
};
struct RowLayout {
  std::vector<CellPlacement> cells;
  int32 width = -4;  // the row: each column's width and 8, less 4
};
// The cells of visible columns of those widths, 4 apart.
RowLayout PlaceCells(const std::vector<int32>& columnWidths);

// The values of the columns (their keys, translated as the headers are) for
// one job record: fetched once per row by the caller. Without a record
// every cell is empty.
K2Vector<PMString> RowValues(const K2Vector<PMString>& columnKeys, const CQZJobTO* job);
PMString CellValue(const PMString& columnKey, const CQZJobTO* job);

// One job record as a row's cells read it. Several cells ask the same of the
// job's profile (container only, whether the working file shows), and each
// question looks the profile up in the configuration: here they are asked
// once for the whole row, when the first cell wants them. Lives no longer
// than the row's filling, so it never keeps an answer the configuration
// has since changed.
class RowRecord {
 public:
  explicit RowRecord(const CQZJobTO* job) : fJob(job) {}
  const CQZJobTO* Job() const { return fJob; }
  bool IsContainerOnly() const;
  bool CanShowWorkFile() const;

 private:
  void AskProfile() const;

  const CQZJobTO* fJob;
  mutable bool fAsked = false;
  mutable bool fContainerOnly = false;
  mutable bool fCanShowWorkFile = false;
};

// The standard columns' header keys, translated once for a whole row (or
// many), so that a row's cells do not translate every key again per cell.
class ColumnKeys {
 public:
  ColumnKeys();
  // Which standard column a (translated) key names; -1 for a custom-metadata
  // column.
  int32 Find(const PMString& translatedKey) const;
  // The value of the column `Find` gave (or -1 and the key) for the job;
  // empty without a record.
  PMString Value(int32 column, const PMString& translatedKey, const CQZJobTO* job) const;
  PMString Value(int32 column, const PMString& translatedKey, const RowRecord& row) const;

 private:
  std::vector<PMString> fKeys;
};

// The icon resource of a state value; 0 for any other value.
int32 GetIconID(const PMString& value);

// Which check-out icon a check-out state shows.
struct CheckoutIcons {
  bool byMe = false;
  bool byOther = false;
};
CheckoutIcons IconsForState(int32 state);

// 5 per level below the top: the depth of the node path.
int32 GetNodeIndent(const NodeID& node);

}  // namespace QZJobRowCells
