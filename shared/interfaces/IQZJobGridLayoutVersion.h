#pragma once
// A count of the changes to a jobs grid's column layout, on the same boss as
// its IQZJobGridColumnInfo: whoever keeps something derived from the layout
// (the tree's rows keep their cells per layout) can tell with one call that
// nothing changed, without reading every column back.
//
// The column info announces every change to its columns here. The values are
// unique across all grids of the process, so a value kept for one grid never
// matches another grid's.
#include "IPMUnknown.h"

class IQZJobGridLayoutVersion : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1AB400 };

  // Never 0.
  virtual uint64 GetLayoutVersion() const = 0;
  // A column was added, removed, moved or changed in any way.
  virtual void LayoutChanged() = 0;
};

constexpr PMIID IID_IQZJOBGRIDLAYOUTVERSION{IQZJobGridLayoutVersion::kDefaultIID};
constexpr ImplementationID kQZMJobGridLayoutVersionImpl{0x1AB401};
