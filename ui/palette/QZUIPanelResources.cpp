// The view resources of the jobs panels and the remarks panel. A jobs panel's
// root is the jobs panel boss (its controller, jobs model, jobs controller and
// column info); below it the search box, the jobs tree and, beside or below
// the tree, the detail pane in a splitter.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewResources.h"

namespace {
using HostWidgets::Widget;

constexpr int32 kJobsPanelRsrcID = 301;
constexpr int32 kActiveDocumentPanelRsrcID = 401;
constexpr int32 kRemarksPanelRsrcID = 63395;

WidgetSpec At(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}

// The detail pane's content: the metadata section (a collapse button, the
// standard fields, then the custom metadata rows) and below it the notes
// section with its list. The rows and the notes come and go with the
// selection; their sections are laid out by the controller.
WidgetSpec DetailPaneSections() {
  constexpr int32 kWidth = 300;
  WidgetSpec scroll = At(Widget(WidgetKind::kPanel, kQZUIDetailPaneScrollWidgetID), 0, 0, kWidth, 100);
  WidgetSpec metadata = At(Widget(WidgetKind::kPanel, kQZUIMetaDataSectionWidgetID), 0, 0, kWidth, 40);
  metadata.children.push_back(At(Widget(WidgetKind::kButton, kQZUICollapseMetaDataWidgetID, "v"), 0, 0, 16, 18));
  metadata.children.push_back(At(Widget(WidgetKind::kPanel, kQZUIStdMetaDataFieldsWidgetID), 0, 20, kWidth, 20));
  metadata.children.push_back(At(Widget(WidgetKind::kPanel, kQZUICustomMetaDataRowsWidgetID), 0, 20, kWidth, 20));
  scroll.children.push_back(metadata);
  WidgetSpec notes = At(Widget(WidgetKind::kPanel, kQZUINoteSectionBoxWidgetID), 0, 40, kWidth, 80);
  WidgetSpec expand = At(Widget(WidgetKind::kButton, kQZUIExpandNotesWidgetID, ">"), 0, 0, 16, 18);
  expand.visible = kFalse;
  notes.children.push_back(expand);
  notes.children.push_back(At(Widget(WidgetKind::kButton, kQZUICollapseNotesWidgetID, "v"), 0, 0, 16, 18));
  notes.children.push_back(
      At(Widget(WidgetKind::kStaticText, kQZUINotesHeaderWidgetID), 20, 0, kWidth, 18));
  notes.children.push_back(At(Widget(WidgetKind::kPanel, kQZUINewNoteWidgetID), 0, 20, kWidth, 20));
  WidgetSpec noteJobID = At(Widget(WidgetKind::kStaticText, kQZUINoteJobIDWidgetID), 0, 0, 1, 1);
  noteJobID.visible = kFalse;
  notes.children.push_back(noteJobID);
  scroll.children.push_back(notes);
  return scroll;
}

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
  // The previews of the selected jobs above the metadata and notes.
  pane.children.push_back(QZUIPreviewResources::PreviewSection(300));
  pane.children.push_back(DetailPaneSections());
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
