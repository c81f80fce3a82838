#pragma once
// A tree view's selection (IID_ITREEVIEWCONTROLLER, also the protocol under
// which its subject tells of kListSelectionChangedMessage) and its rows and
// expansion (ITreeViewMgr, IID_ITREEVIEWMGR; kNodeExpandedMessage and
// kNodeCollapsedMessage with the NodeID* as changedBy).
#include <functional>
#include <vector>

#include "IPMUnknown.h"
#include "NodeID.h"
#include "PMReal.h"
#include "WidgetIDs.h"

using NodeIDList = std::vector<NodeID>;

class ITreeViewController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITREEVIEWCONTROLLER.Get() };
  // Adds a node to the selection (it goes last in selection order). A node
  // the adapter does not reach is ignored; kFalse then.
  virtual bool16 Select(const NodeID& node, bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
  // Adds the nodes in their order, as Select does each, and tells of the
  // change once for the whole list (a window showing the tree then shows
  // the selection once, not once per node). Answers how many were added.
  // The list is taken by value: a caller that moves it in hands its nodes
  // over uncopied.
  virtual int32 SelectNodes(std::vector<NodeID> nodes, bool16 notify = kTrue) = 0;
  virtual void Deselect(const NodeID& node, bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
  virtual void DeselectAll(bool16 notify = kTrue, bool16 invalidate = kTrue) = 0;
  virtual bool16 IsSelected(const NodeID& node) const = 0;
  // The selected nodes in the order they were selected.
  virtual NodeIDList GetSelectedItems() const = 0;
  // Hands the selected nodes to `visit` in the order they were selected,
  // until it answers false. A question about the first rows (is anything
  // selected, one job or several) reads them where they are, not a copy of
  // a selection of thousands.
  virtual void VisitSelectedItems(const std::function<bool(const NodeID&)>& visit) const = 0;
  // The selected nodes in the order the rows are shown.
  virtual NodeIDList GetSelectedItemsDisplayOrder() const = 0;
};

class ITreeViewMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITREEVIEWMGR.Get() };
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

  // --- the rows in view. A tree whose widget manager makes row widgets
  // holds one row widget per row in view, reused for other nodes as it
  // scrolls; a tree of text cells leaves scrolling to its window.
  // Asks the adapter again from the root, keeping expansion and selection
  // (after the hierarchy's rows changed).
  virtual void ChangeRoot(bool16 notify = kFalse) = 0;
  // The rows shown: the top rows and every row under an expanded one.
  virtual int32 GetShownRowCount() const = 0;
  // The node of a shown row (0 the first), kInvalidNodeID past the end.
  virtual NodeID GetNodeAtRow(int32 row) const = 0;
  virtual int32 GetFirstVisibleRow() const = 0;
  // How many rows the tree's height holds.
  virtual int32 GetVisibleRowCapacity() const = 0;
  // Scrolls so that `row` is first in view, or by `rows` (up when
  // negative); the last row stays at the bottom of the view at most.
  virtual void ScrollToRow(int32 row) = 0;
  virtual void ScrollBy(int32 rows) = 0;
  // The row widget that shows `node` now (borrowed), its row made when it
  // is in view; nullptr when the row is not in view or rows are text cells.
  virtual IControlView* GetWidgetForNode(const NodeID& node) = 0;
  // The row widgets the tree holds, shown or kept for reuse.
  virtual int32 CountRowWidgets() const = 0;
  // Sideways: the rows' content panel (kTreeContentPanelWidgetID) is as
  // wide as the widest row in view, at least the tree's width, and moves
  // left by the scroll; `left` is kept within 0 and the content's width
  // less the tree's.
  virtual void ScrollHorizontallyTo(PMReal left) = 0;
  virtual PMReal GetHorizontalScroll() const = 0;
  // The content's width: the widest row in view, at least the tree's width
  // (what a sideways scroll bar spans).
  virtual PMReal GetContentWidth() const = 0;
};
