#pragma once
// The shape of a jobs tree, answered from the panel's jobs model: the root's
// children are the panel's list, a row's children its job's children. Node
// paths are QZJobsTONodeID's. The logic is a plain class over a jobs model
// and an "is expanded" answer, so the tree view's adapter only finds them.
#include <functional>

#include "IQZJobsModel.h"
#include "InterfacePtr.h"
#include "NodeID.h"
#include "PMString.h"

class QZJobsTreeHierarchy {
 public:
  using IsExpanded = std::function<bool(const NodeID&)>;

  NodeID GetRootNode() const;
  NodeID GetParentNode(const NodeID& node) const;
  // An expanded row's children are fetched from the server the first time it
  // is counted, then counted from what the job's record keeps; a collapsed
  // row costs no request. A failed count reports the error (when connected)
  // and is 0. Keeps nothing of its own.
  int32 GetNumChildren(InterfacePtr<IQZJobsModel>& model, const NodeID& node, const IsExpanded& isExpanded) const;
  NodeID GetNthChild(InterfacePtr<IQZJobsModel>& model, const NodeID& parent, int32 nth) const;
  int32 GetChildIndex(InterfacePtr<IQZJobsModel>& model, const NodeID& parent, const NodeID& child) const;
};
