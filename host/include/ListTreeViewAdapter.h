#pragma once
// A flat list shown in a tree view: one row per item, each row's node an
// IntNodeID holding the item's index (the selection list of a selectable
// dialog is one). A plug-in derives and answers GetNumListItems.
#include "CPMUnknown.h"
#include "ITreeViewHierarchyAdapter.h"

// A node that is a number: the index of a list's row (-1 for the root).
class IntNodeID : public NodeIDClass {
 public:
  enum { kNodeType = 0x0602 };
  explicit IntNodeID(int32 value) : value_(value) {}
  static NodeID Create(int32 value) { return NodeID(new IntNodeID(value)); }
  int32 Get() const { return value_; }
  int32 GetNodeType() const override { return kNodeType; }
  int32 Compare(const NodeIDClass* other) const override {
    const int32 o = static_cast<const IntNodeID*>(other)->value_;
    return value_ == o ? 0 : value_ < o ? -1 : 1;
  }
  NodeIDClass* Clone() const override { return new IntNodeID(value_); }
  PMString GetDescription() const override { return PMString(std::to_string(value_)); }

 private:
  int32 value_;
};

class ListTreeViewAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
 public:
  using CPMUnknown::CPMUnknown;
  // The rows of the list.
  virtual int32 GetNumListItems() const = 0;

  NodeID GetRootNode() const override { return IntNodeID::Create(-1); }
  NodeID GetParentNode(const NodeID& node) const override {
    const auto* item = NodeIDCast<IntNodeID>(node);
    return item && item->Get() >= 0 ? GetRootNode() : kInvalidNodeID;
  }
  int32 GetNumChildren(const NodeID& node) const override {
    const auto* item = NodeIDCast<IntNodeID>(node);
    return item && item->Get() < 0 ? GetNumListItems() : 0;
  }
  NodeID GetNthChild(const NodeID& node, const int32& nth) const override {
    return nth >= 0 && nth < GetNumChildren(node) ? IntNodeID::Create(nth) : kInvalidNodeID;
  }
  int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override {
    const auto* item = NodeIDCast<IntNodeID>(child);
    if (!item || GetParentNode(child) != parent || item->Get() >= GetNumListItems()) return -1;
    return item->Get();
  }
  NodeID GetGenericNodeID() const override { return IntNodeID::Create(0); }
};
