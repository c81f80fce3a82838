#pragma once
// The hierarchy a tree view shows, implemented by the plug-in on the tree
// view's boss (IID_ITREEVIEWHIERARCHYADAPTER). The host asks it for rows
// only as they are shown, so a long list is never copied.
#include "IPMUnknown.h"
#include "NodeID.h"
#include "WidgetIDs.h"

class ITreeViewHierarchyAdapter : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITREEVIEWHIERARCHYADAPTER.Get() };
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

class IControlView;
class IPanelControlData;

// How a tree view's rows look, on the tree view's boss
// (IID_ITREEVIEWWIDGETMGR), implemented by the plug-in. Either rows of text
// cells (the columns below), or rows that are widget trees of their own
// (MakesRowWidgets; CTreeViewWidgetMgr is the base of such managers): the
// tree then makes a row widget only for the rows in view and reuses them as
// it scrolls, handing each the node it shows now to fill.
class ITreeViewWidgetMgr : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITREEVIEWWIDGETMGR.Get() };
  virtual int32 GetColumnCount() const { return 1; }
  virtual PMString GetColumnTitle(int32) const { return PMString(); }
  // The cell's text; a text not marked translatable is shown as it is.
  virtual PMString GetCellText(const NodeID& node, int32) const { return node.GetDescription(); }

  // --- rows as widgets
  virtual bool16 MakesRowWidgets() const { return kFalse; }
  // A new row widget with one reference, nullptr when none can be made.
  virtual IControlView* CreateWidgetForNode(const NodeID&) const { return nullptr; }
  // Fills a row widget (its panel data) with the node it shows now; the
  // row's node is already set (ITreeNodeIDData). kFalse when it failed.
  virtual bool16 ApplyDataToWidget(const NodeID&, IPanelControlData*, int32) const { return kTrue; }
  // How far right the tree moves the row of `node`.
  virtual PMReal GetIndentForNode(const NodeID&) const { return 0; }
  // The row's width; 0 fills the tree's width.
  virtual int32 GetNodeWidgetWidth(const NodeID&) const { return 0; }
};
