// The view resources of the jobs panels and the remarks panel. A jobs panel's
// root is the jobs panel boss (its controller, jobs model, jobs controller and
// column info); below it the search box, the jobs tree and, beside or below
// the tree, the detail pane in a splitter.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

namespace {
using HostWidgets::Widget;

constexpr int32 kJobsPanelRsrcID = 301;
constexpr int32 kActiveDocumentPanelRsrcID = 401;
constexpr int32 kRemarksPanelRsrcID = 63395;

WidgetSpec JobsPanel(int32 rsrcID) {
  WidgetSpec root = Widget(WidgetKind::kPanel, kQZUIJobsPanelWidgetID);
  root.boss = kQZUIJobsPanelBoss;
  root.frame = PMRect(0, 0, 485, 293);
  root.children.push_back(Widget(WidgetKind::kEditBox, kQZUISearchTextWidgetID));
  WidgetSpec splitter = Widget(WidgetKind::kSplitter, kQZUIDetailSplitterWidgetID);
  splitter.frame = PMRect(0, 20, 485, 293);
  WidgetSpec tree = Widget(WidgetKind::kTreeView, kQZUIJobsTreeWidgetID);
  tree.boss = kQZUIJobsTreeViewBoss;
  splitter.children.push_back(tree);
  WidgetSpec pane = Widget(WidgetKind::kPanel, kQZUIDetailPaneWidgetID);
  pane.visible = kFalse;
  pane.children.push_back(Widget(WidgetKind::kPanel, kQZUIDetailPaneScrollWidgetID));
  splitter.children.push_back(pane);
  root.children.push_back(splitter);
  (void)rsrcID;
  return root;
}

void Declare(int32 rsrcID, const char* title, WidgetSpec root) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.title = PMString(title);
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

const bool gDeclared = [] {
  Declare(kJobsPanelRsrcID, "0x1aa100kFilterMenuKey", JobsPanel(kJobsPanelRsrcID));
  Declare(kActiveDocumentPanelRsrcID, "0x1a4f00kDocumentMenuPrefixKey", JobsPanel(kActiveDocumentPanelRsrcID));
  WidgetSpec remarks = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  remarks.frame = PMRect(0, 0, 300, 400);
  Declare(kRemarksPanelRsrcID, "0x1aa100kRemarksPanelTitleKey", remarks);
  return true;
}();
}  // namespace
