// The view resources of the jobs panels (the remarks panel's are its own). A jobs panel's
// root is the jobs panel boss (its controller, jobs model, jobs controller and
// column info); below it the search box, the jobs tree and, beside or below
// the tree, the detail pane in a splitter.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "QZDetailPaneIDs.h"
#include "QZUIID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewResources.h"

namespace {
using HostWidgets::Widget;

constexpr int32 kJobsPanelRsrcID = 301;
constexpr int32 kActiveDocumentPanelRsrcID = 401;
// The toolbar's buttons; the panel's observer listens to both.
constexpr WidgetID kRefreshPanelButtonWidgetID = 0x1AA158;
constexpr WidgetID kNewJobButtonWidgetID = 0x1AA15A;

const bool gToolBarBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI jobs panel toolbar",
      {{kQZUIToolBarButtonBoss,
        "kQZUIToolBarButtonBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl}, {IID_IWIDGETPARENT, kWidgetParentImpl},
         {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_ITIP, kQZUIToolBarRollOverIconImpl}}}});
  return true;
}();

// The job info panel's height in a panel of the default size (293 less the
// search box and the column header).
constexpr int32 kInfoPanelHeight = 255;

WidgetSpec QZUIPanelResourcesAt(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}

// The detail pane's content: the metadata section (its expand and collapse
// buttons, the standard fields, then the custom metadata rows) and below it
// the notes section with its list. The rows and the notes come and go with the
// selection; their sections are laid out by the controller.
WidgetSpec DetailPaneSections() {
  constexpr int32 kWidth = 300;
  // The job info panel scrolls up and down, by its scroll bar or the wheel;
  // it takes the pane's height under the panel's search box and header.
  WidgetSpec scroll =
      QZUIPanelResourcesAt(Widget(WidgetKind::kScrollPanel, kQZUIDetailPaneScrollWidgetID), 0, 0, kWidth, kInfoPanelHeight);
  scroll.boss = kQZUIJobInfoPanelBoss;
  WidgetSpec metadata = QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUIMetaDataSectionWidgetID), 0, 0, kWidth, 40);
  // The header: the collapse button and the metadata's edit buttons.
  WidgetSpec header = QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, kWidth, 18);
  header.horizontal = kTrue;
  // Collapsed, the section shows only its expand button.
  WidgetSpec expandMetaData = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUIExpandMetaDataWidgetID, ">"), 0, 0, 16, 18);
  expandMetaData.visible = kFalse;
  header.children.push_back(expandMetaData);
  header.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUICollapseMetaDataWidgetID, "v"), 0, 0, 16, 18));
  header.children.push_back(qzdetail::MetaDataEditButtons(kWidth));
  metadata.children.push_back(header);
  metadata.children.push_back(qzdetail::StandardMetaDataFields(kWidth));
  metadata.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUICustomMetaDataRowsWidgetID), 0, 20, kWidth, 20));
  scroll.children.push_back(metadata);
  WidgetSpec notes = QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUINoteSectionBoxWidgetID), 0, 40, kWidth, 80);
  WidgetSpec expand = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUIExpandNotesWidgetID, ">"), 0, 0, 16, 18);
  expand.visible = kFalse;
  notes.children.push_back(expand);
  notes.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUICollapseNotesWidgetID, "v"), 0, 0, 16, 18));
  notes.children.push_back(
      QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, kQZUINotesHeaderWidgetID), 20, 0, kWidth, 18));
  // The new note's editor under the header, the notes listed below it.
  for (WidgetSpec& editor : qzdetail::NewNoteEditor(kWidth)) notes.children.push_back(editor);
  notes.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUINewNoteWidgetID), 0, 84, kWidth, 84));
  WidgetSpec noteJobID = QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, kQZUINoteJobIDWidgetID), 0, 0, 1, 1);
  noteJobID.visible = kFalse;
  notes.children.push_back(noteJobID);
  scroll.children.push_back(notes);
  return scroll;
}

WidgetSpec JobsPanel(int32 rsrcID) {
  WidgetSpec root = Widget(WidgetKind::kPanel, kQZUIJobsPanelWidgetID);
  root.boss = kQZUIJobsPanelBoss;
  root.frame = PMRect(0, 0, 485, 293);
  // The search box: the text, searched on Return, and the button that
  // clears it, shown while there is text.
  WidgetSpec search = QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUISearchBoxWidgetID), 0, 0, 300, 20);
  WidgetSpec searchText = QZUIPanelResourcesAt(Widget(WidgetKind::kEditBox, kQZUISearchTextWidgetID), 0, 0, 278, 20);
  searchText.boss = kQZUISearchTextBoss;
  search.children.push_back(searchText);
  WidgetSpec clearSearch = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUIClearSearchWidgetID, "x"), 280, 2, 298, 18);
  clearSearch.visible = kFalse;
  search.children.push_back(clearSearch);
  root.children.push_back(search);
  // The toolbar beside it: refresh the panel, and a new job (a child of the
  // one selected job); each shows its text as tooltip.
  WidgetSpec refresh = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kRefreshPanelButtonWidgetID, "0x1aa100kQZUIRefreshPanelMenuKey"),
                          304, 0, 392, 20);
  refresh.boss = kQZUIToolBarButtonBoss;
  root.children.push_back(refresh);
  WidgetSpec newJob = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kNewJobButtonWidgetID, "0x1aa100kQZUINewJobMenuKey"), 396, 0, 485, 20);
  newJob.boss = kQZUIToolBarButtonBoss;
  root.children.push_back(newJob);
  // Below it: the job count while nothing is selected, else the breadcrumb
  // of the selection.
  root.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, 0x1AA168), 4, 20, 485, 36));
  WidgetSpec breadcrumb = QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, 0x1AA16A), 4, 20, 485, 36);
  breadcrumb.visible = kFalse;
  root.children.push_back(breadcrumb);
  // The column header above the tree; its columns come from the panel's
  // column info.
  WidgetSpec header = QZUIPanelResourcesAt(Widget(WidgetKind::kColumnHeader, kQZUIColumnHeaderWidgetID), 0, 36, 485, 54);
  header.boss = kQZUIColumnHeaderBoss;
  root.children.push_back(header);
  WidgetSpec splitter = Widget(WidgetKind::kSplitter, kQZUIDetailSplitterWidgetID);
  splitter.frame = PMRect(0, 54, 485, 293);
  // The tree and the detail pane take what the panel gains or loses.
  splitter.binding = kBindAll;
  WidgetSpec tree = Widget(WidgetKind::kTreeView, kQZUIJobsTreeWidgetID);
  tree.boss = kQZUIJobsTreeViewBoss;
  splitter.children.push_back(tree);
  WidgetSpec pane = Widget(WidgetKind::kPanel, kQZUIDetailPaneWidgetID);
  pane.visible = kFalse;
  pane.children.push_back(DetailPaneSections());
  pane.children.push_back(
      QZUIPanelResourcesAt(Widget(WidgetKind::kScrollBar, kQZUIJobInfoScrollBarWidgetID), 300, 0, 312, kInfoPanelHeight));
  // The previews of the selected jobs below the metadata and notes.
  pane.children.push_back(QZUIPreviewResources::PreviewSection(300, 100));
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

const bool gQZUIPanelResourcesDeclared = [] {
  Declare(kJobsPanelRsrcID, "0x1aa100kFilterMenuKey", JobsPanel(kJobsPanelRsrcID));
  Declare(kActiveDocumentPanelRsrcID, "0x1a4f00kDocumentMenuPrefixKey", JobsPanel(kActiveDocumentPanelRsrcID));
  return true;
}();
}  // namespace
