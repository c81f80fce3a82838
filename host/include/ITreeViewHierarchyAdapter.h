#pragma once
// The hierarchy a tree view shows, implemented by the plug-in on the tree
// view's boss (IID_ITREEVIEWHIERARCHYADAPTER). The host asks it for rows
// only as they are shown, so a long list is never copied.
#include "IPMUnknown.h"
#include "NodeID.h"

class ITreeViewHierarchyAdapter : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x066C };
  // The root, which is not shown; its children are the top rows.
  virtual NodeID GetRootNode() const = 0;
  // kInvalidNodeID for the root.
  virtual NodeID GetParentNode(const NodeID& node) const = 0;
  virtual int32 GetNumChildren(const NodeID& node) const = 0;
  virtual NodeID GetNthChild(const NodeID& node, const int32& nth) const = 0;
  // -1 when `child` is not a child of `parent`.
  virtual int32 GetChildIndex(const NodeID& parent, const NodeID& child) const = 0;
  // A node of the adapter's type with no identity (for reading saved nodes).
  virtual NodeID GetGenericNodeID() const = 0;
  virtual bool16 ShouldAddNthChild(const NodeID&, const int32&) const { return kTrue; }
};

// The columns of a tree view and the text of each cell, on the tree view's
// boss (IID_ITREEVIEWWIDGETMGR), implemented by the plug-in.
class ITreeViewWidgetMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x066D };
  virtual int32 GetColumnCount() const = 0;
  virtual PMString GetColumnTitle(int32 column) const = 0;
  // The cell's text; a text not marked translatable is shown as it is.
  virtual PMString GetCellText(const NodeID& node, int32 column) const = 0;
};
