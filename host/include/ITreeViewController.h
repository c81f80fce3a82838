#pragma once
// A tree view's selection (IID_ITREEVIEWCONTROLLER, also the protocol under
// which its subject tells of kListSelectionChangedMessage) and its rows and
// expansion (ITreeViewMgr, IID_ITREEVIEWMGR; kNodeExpandedMessage and
// kNodeCollapsedMessage with the NodeID* as changedBy).
#include <vector>

#include "IPMUnknown.h"
#include "NodeID.h"

using NodeIDList = std::vector<NodeID>;

class ITreeViewController : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x066A };
  // Adds a node to the selection (it goes last in selection order). A node
  // the adapter does not reach is ignored; kFalse then.
  virtual bool16 Select(const NodeID& node, bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
  virtual void Deselect(const NodeID& node, bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
  virtual void DeselectAll(bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
  virtual bool16 IsSelected(const NodeID& node) const = 0;
  // The selected nodes in the order they were selected.
  virtual NodeIDList GetSelectedItems() const = 0;
  // The selected nodes in the order the rows are shown.
  virtual NodeIDList GetSelectedItemsDisplayOrder() const = 0;
};

class ITreeViewMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x066B };
  // Forgets the rows, the expansion and the selection and asks the adapter
  // again (after the hierarchy changed as a whole).
  virtual void ClearTree(bool16 notify = kTrue) = 0;
  // One node's data changed: its row is asked again.
  virtual void NodeChanged(const NodeID& node, int32 how = 1) = 0;
  // Expanding shows the node's children (its parents are expanded too).
  virtual void ExpandNode(const NodeID& node, bool16 notify = kTrue) = 0;
  virtual void CollapseNode(const NodeID& node, bool16 notify = kTrue) = 0;
  virtual bool16 IsNodeExpanded(const NodeID& node) const = 0;
  // The nodes expanded, in no particular order.
  virtual NodeIDList GetExpandedNodes() const = 0;
};
