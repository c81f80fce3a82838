#pragma once
// An optional companion of a tree view's hierarchy adapter, on the same boss
// (IID_ITREEVIEWTOPROWS). A selection of thousands of nodes checks that the
// adapter reaches each one, which walks from the node to the root through
// GetParentNode and GetChildIndex; an adapter whose nodes can tell at once
// that they are rows right under the root, as the hierarchy stands now,
// answers that here in one call and spares the walk. A tree without this
// interface, or a node it cannot vouch for, is walked as before.
#include "IPMUnknown.h"
#include "NodeID.h"

class ITreeViewTopRows : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x066E };
  // kTrue only when `node` is, now, a child of the root that GetChildIndex
  // would find; kFalse when that is not known at once (never "it is not a
  // row": the tree then asks the adapter as usual).
  virtual bool16 IsKnownTopRow(const NodeID& node) const = 0;
};

constexpr PMIID IID_ITREEVIEWTOPROWS{ITreeViewTopRows::kDefaultIID};
