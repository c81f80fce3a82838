#pragma once
// A tree node's identity, defined by the plug-in that shows the tree: a
// NodeIDClass subclass (a job ID, a link's UID) wrapped in a NodeID value
// that copies by cloning.
#include <memory>

#include "PMString.h"
#include "PMTypes.h"

class NodeIDClass {
 public:
  virtual ~NodeIDClass() = default;
  virtual int32 GetNodeType() const = 0;
  // <0, 0, >0 as this node sorts before, equals or after `other` (of the
  // same node type).
  virtual int32 Compare(const NodeIDClass* other) const = 0;
  virtual NodeIDClass* Clone() const = 0;
  virtual PMString GetDescription() const = 0;
  // A hash of the node that agrees with Compare (nodes that compare equal
  // hash alike), for a class whose nodes a tree may hold by the thousand in
  // its selection; kFalse (the default) when the class offers none, and the
  // tree then keeps its nodes in order by Compare.
  virtual bool16 GetHash(uint64* /*hash*/) const { return kFalse; }
};

class NodeID {
 public:
  NodeID() = default;
  // Takes ownership of `node`.
  NodeID(NodeIDClass* node) : node_(node) {}  // NOLINT: as plug-ins return `new MyNode(...)`
  NodeID(const NodeID& other) : node_(other.node_ ? other.node_->Clone() : nullptr) {}
  NodeID(NodeID&&) noexcept = default;
  NodeID& operator=(const NodeID& other) {
    if (this != &other) node_.reset(other.node_ ? other.node_->Clone() : nullptr);
    return *this;
  }
  NodeID& operator=(NodeID&&) noexcept = default;

  bool IsValid() const { return node_ != nullptr; }
  const NodeIDClass* Get() const { return node_.get(); }
  int32 GetNodeType() const { return node_ ? node_->GetNodeType() : 0; }
  PMString GetDescription() const { return node_ ? node_->GetDescription() : PMString(); }

  // Invalid nodes sort first; nodes of different types by type.
  friend int32 CompareNodes(const NodeID& a, const NodeID& b) {
    if (!a.node_ || !b.node_) return (a.node_ ? 1 : 0) - (b.node_ ? 1 : 0);
    if (a.GetNodeType() != b.GetNodeType()) return a.GetNodeType() < b.GetNodeType() ? -1 : 1;
    return a.node_->Compare(b.node_.get());
  }
  friend bool operator==(const NodeID& a, const NodeID& b) { return CompareNodes(a, b) == 0; }
  friend bool operator!=(const NodeID& a, const NodeID& b) { return CompareNodes(a, b) != 0; }
  friend bool operator<(const NodeID& a, const NodeID& b) { return CompareNodes(a, b) < 0; }

 private:
  std::unique_ptr<NodeIDClass> node_;
};

inline const NodeID kInvalidNodeID{};

// A node's own type back from a NodeID; nullptr when it is of another class.
template <class T>
const T* NodeIDCast(const NodeID& node) {
  return dynamic_cast<const T*>(node.Get());
}
