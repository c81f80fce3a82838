#pragma once
// Base of a plug-in's widget manager for a tree whose rows are widget trees:
// the row widget is made from the view resource registered as the tree's
// row style (RegisterStyles), filled by ApplyDataToWidget for the node it
// shows. The host puts the row's node into its ITreeNodeIDData, shows the
// row's expander (kTreeNodeExpanderWidgetID) for a node with children,
// indents the row by GetIndentForNode and places it under the row above.
//
// Row widgets are children of the tree's content panel
// (kTreeContentPanelWidgetID), so the widgets of a row find the tree and the
// panel above it through their parents.
#include "CPMUnknown.h"
#include "ITreeViewHierarchyAdapter.h"
#include "WidgetIDs.h"

// Host widgets of a tree with widget rows.
// The tree's scroller: listed among the tree's children (when the tree has
// panel data), so a search from the tree's panel finds it; its panorama
// (IPanorama) scrolls the rows, one row a vertical step, and its frame is
// the area the rows in view fill.
constexpr WidgetID kTreeScrollerWidgetID = 0x061D;
constexpr WidgetID kTreeNodeExpanderWidgetID = 0x061E;  // in a row: opens and closes the node
constexpr WidgetID kTreeContentPanelWidgetID = 0x061F;  // holds the rows in view
constexpr WidgetID kTreeNodeNameWidgetID = 0x0620;      // in a row: the node's name (SetNodeName)

class CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
 public:
  // `style` is the plug-in's (the host keeps it for the plug-in to read).
  explicit CTreeViewWidgetMgr(IPMUnknown* boss, int32 style = 0) : CPMUnknown(boss), style_(style) {}

  bool16 MakesRowWidgets() const override { return kTrue; }
  // A row widget from the registered row resource.
  IControlView* CreateWidgetForNode(const NodeID& node) const override;
  // Indents a row 16 for each level below the top rows.
  PMReal GetIndentForNode(const NodeID& node) const override;

  // Registers the row resource (RegisterStyleWidget), asked once before
  // the first row is made.
  virtual void RegisterStyles() {}
  void RegisterStyleWidget(int32 widgetType, int32 rsrcID, PluginID plugInID);
  // Sets the text of a row's name widget (kTreeNodeNameWidgetID, or the
  // plug-in's own), not to be translated again.
  void SetNodeName(IPanelControlData* row, const PMString& name, WidgetID nameWidget = kTreeNodeNameWidgetID) const;
  int32 GetStyle() const { return style_; }

 private:
  int32 style_;
  mutable bool stylesRegistered_ = false;
  int32 rowType_ = 0;
  int32 rowRsrcID_ = 0;
  PluginID rowPlugIn_ = 0;
};
