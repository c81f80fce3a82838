// The view resources of the jobs panels (the remarks panel's are its own). A jobs panel's
// root is the jobs panel boss (its controller, jobs model, jobs controller and
// column info); below it the search box, the jobs tree and, beside or below
// the tree, the detail pane in a splitter.
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "ISplitterPanelControlData.h"
#include "QZDetailPaneIDs.h"
#include "QZDetailPaneLayout.h"
#include "QZDetailPaneSections.h"
#include "QZUIID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewResources.h"

namespace {
using HostWidgets::Widget;

// The toolbar's buttons; the panel's observer listens to both.

const bool gToolBarBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI jobs panel toolbar",
      {{kQZUIToolBarButtonBoss,
        "kQZUIToolBarButtonBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl}, {IID_IWIDGETPARENT, kWidgetParentImpl},
         {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_ITIP, kQZUIToolBarRollOverIconImpl}}}});
  return true;
}();

// The panel's declared size, and where the splitter (the tree and the
// detail pane) begins under the search box, the toolbar, the breadcrumb and
// the column header.
constexpr int32 kPanelWidth = QZDetailPaneSections::kDefaultPanelWidth;
constexpr int32 kPanelHeight = QZDetailPaneSections::kDefaultPanelHeight;
constexpr int32 kSplitterTop = 54;
// The detail pane as it first shows beside the tree in a panel of the
// default size: its extent less the splitter's divider, as high as the
// splitter. Its parts are declared at that size and follow the pane's size
// from there (below the tree it is as wide as the panel and lower).
constexpr int32 kPaneWidth = QZDetailPaneLayout::kBesideExtent - ISplitterPanelControlData::kDividerSize;
constexpr int32 kPaneHeight = kPanelHeight - kSplitterTop;
// The job info panel fills the pane beside its scroll bar.
constexpr int32 kInfoScrollBarWidth = QZDetailPaneSections::kInfoScrollBarWidth;
constexpr int32 kInfoPanelWidth = kPaneWidth - kInfoScrollBarWidth;

WidgetSpec QZUIPanelResourcesAt(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}
WidgetSpec QZUIPanelResourcesBound(WidgetSpec spec, int32 binding) {
  spec.binding = binding;
  return spec;
}

// The detail pane's content, as wide as the info panel and following its
// width: the preview section (collapsed), the metadata section (its expand
// and collapse buttons, the standard fields, then the custom metadata rows)
// and below it the notes section with its list. The rows and the notes come
// and go with the selection; the sections are stacked by the controller.
WidgetSpec DetailPaneSections() {
  constexpr int32 kWidth = kInfoPanelWidth;
  constexpr int32 kWidthBound = kBindLeft | kBindRight;
  // The job info panel scrolls up and down, by its scroll bar or the wheel;
  // it takes the pane's whole height and follows the pane's size.
  WidgetSpec scroll = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kScrollPanel, kQZUIDetailPaneScrollWidgetID), 0, 0, kWidth, kPaneHeight),
      kBindAll);
  scroll.boss = kQZUIJobInfoPanelBoss;
  WidgetSpec previews = QZUIPreviewResources::PreviewSection(kWidth, 0);
  const int32 metadataTop = int32(previews.frame.Bottom().GetValue());
  scroll.children.push_back(previews);
  WidgetSpec metadata = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUIMetaDataSectionWidgetID), 0, metadataTop, kWidth, metadataTop + 40),
      kWidthBound);
  // The header: the collapse button and the metadata's edit buttons.
  WidgetSpec header = QZUIPanelResourcesBound(QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, kWidth, 18), kWidthBound);
  header.horizontal = kTrue;
  // Collapsed, the section shows only its expand button.
  WidgetSpec expandMetaData = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUIExpandMetaDataWidgetID, kQZUISectionFoldedGlyph), 0, 0, 16, 18);
  expandMetaData.visible = kFalse;
  header.children.push_back(expandMetaData);
  header.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUICollapseMetaDataWidgetID, kQZUISectionOpenGlyph), 0, 0, 16, 18));
  // The section's name beside its toggle: a toggle alone tells nothing.
  header.children.push_back(QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIMetaDataSectionKey"), 20, 0,
                           kWidth - qzdetail::kMetaDataButtonsWidth - 4, 18),
      kWidthBound));
  header.children.push_back(QZUIPanelResourcesBound(qzdetail::MetaDataEditButtons(kWidth), kBindRight));
  metadata.children.push_back(header);
  metadata.children.push_back(QZUIPanelResourcesBound(qzdetail::StandardMetaDataFields(kWidth), kWidthBound));
  metadata.children.push_back(QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUICustomMetaDataRowsWidgetID), 0, 20, kWidth, 20), kWidthBound));
  scroll.children.push_back(metadata);
  const int32 notesTop = metadataTop + 40;
  WidgetSpec notes = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUINoteSectionBoxWidgetID), 0, notesTop, kWidth, notesTop + 40),
      kWidthBound);
  WidgetSpec expand = QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUIExpandNotesWidgetID, kQZUISectionFoldedGlyph), 0, 0, 16, 18);
  expand.visible = kFalse;
  notes.children.push_back(expand);
  notes.children.push_back(QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUICollapseNotesWidgetID, kQZUISectionOpenGlyph), 0, 0, 16, 18));
  notes.children.push_back(QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, kQZUINotesHeaderWidgetID, "0x1aa100kQZUINotesSectionKey"), 20, 0,
                           kWidth, 18),
      kWidthBound));
  // The new note's editor under the header, the notes listed right below it
  // (the editor's buttons, hidden until a note is typed, push them down
  // while they show).
  for (WidgetSpec& editor : qzdetail::NewNoteEditor(kWidth)) notes.children.push_back(editor);
  notes.children.push_back(QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUINewNoteWidgetID), 0, 64, kWidth, 64), kWidthBound));
  WidgetSpec noteJobID = QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, kQZUINoteJobIDWidgetID), 0, 0, 1, 1);
  noteJobID.visible = kFalse;
  notes.children.push_back(noteJobID);
  // The rows the pane shows, kept so that a note or an edit the person goes
  // back to is shown on the row it was begun on.
  WidgetSpec shownRows = QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, kQZUISelectedNodeIDsWidgetID), 0, 0, 1, 1);
  shownRows.visible = kFalse;
  notes.children.push_back(shownRows);
  scroll.children.push_back(notes);
  return scroll;
}

WidgetSpec JobsPanel(int32 rsrcID) {
  WidgetSpec root = Widget(WidgetKind::kPanel, kQZUIJobsPanelWidgetID);
  root.boss = kQZUIJobsPanelBoss;
  root.frame = PMRect(0, 0, kPanelWidth, kPanelHeight);
  // The top row follows the panel's width, down to the narrowest the panel
  // may be: the toolbar's buttons keep to the right edge and the search box
  // takes what is left, so the buttons stay in view in a narrow dock.
  constexpr int32 kWidthBound = kBindLeft | kBindRight;
  // The search box: the text, searched on Return, and the button that
  // clears it, shown while there is text.
  WidgetSpec search =
      QZUIPanelResourcesBound(QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUISearchBoxWidgetID), 0, 0, 300, 20), kWidthBound);
  WidgetSpec searchText = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kEditBox, kQZUISearchTextWidgetID), 0, 0, 278, 20), kWidthBound);
  searchText.boss = kQZUISearchTextBoss;
  searchText.placeholder = PMString("0x1aa100kQZUISearchJobsHintKey");
  search.children.push_back(searchText);
  WidgetSpec clearSearch = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUIClearSearchWidgetID, "x"), 280, 2, 298, 18), kBindRight);
  clearSearch.visible = kFalse;
  search.children.push_back(clearSearch);
  root.children.push_back(search);
  // The toolbar beside it: refresh the panel, and a new job (a child of the
  // one selected job); each shows its text as tooltip.
  WidgetSpec refresh = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kButton, qzpalette::kRefreshPanelWidgetID, "0x1aa100kQZUIRefreshPanelMenuKey"), 304, 0, 392, 20),
      kBindRight);
  refresh.boss = kQZUIToolBarButtonBoss;
  root.children.push_back(refresh);
  WidgetSpec newJob = QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kButton, kQZUINewJobWidgetID, "0x1aa100kQZUINewJobMenuKey"), 396, 0, kPanelWidth, 20),
      kBindRight);
  newJob.boss = kQZUIToolBarButtonBoss;
  root.children.push_back(newJob);
  // Below it: the job count while nothing is selected, else the breadcrumb
  // of the selection.
  root.children.push_back(
      QZUIPanelResourcesBound(QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, qzpalette::kJobsCountWidgetID), 4, 20, kPanelWidth, 36), kWidthBound));
  WidgetSpec breadcrumb =
      QZUIPanelResourcesBound(QZUIPanelResourcesAt(Widget(WidgetKind::kStaticText, qzpalette::kBreadcrumbWidgetID), 4, 20, kPanelWidth, 36), kWidthBound);
  breadcrumb.visible = kFalse;
  root.children.push_back(breadcrumb);
  // The column header above the tree; its columns come from the panel's
  // column info, its width from them and the tree's (QZUIPanelHeader).
  WidgetSpec header = QZUIPanelResourcesAt(Widget(WidgetKind::kColumnHeader, kQZUIColumnHeaderWidgetID), 0, 36, kPanelWidth, kSplitterTop);
  header.boss = kQZUIColumnHeaderBoss;
  root.children.push_back(header);
  WidgetSpec splitter = Widget(WidgetKind::kSplitter, kQZUIDetailSplitterWidgetID);
  splitter.frame = PMRect(0, kSplitterTop, kPanelWidth, kPanelHeight);
  // The tree and the detail pane take what the panel gains or loses.
  splitter.binding = kBindAll;
  WidgetSpec tree = Widget(WidgetKind::kTreeView, kQZUIJobsTreeWidgetID);
  tree.boss = kQZUIJobsTreeViewBoss;
  splitter.children.push_back(tree);
  // The pane: the job info panel (previews, metadata, notes) and its
  // scroll bar, filling it whatever size the splitter gives it.
  WidgetSpec pane = QZUIPanelResourcesAt(Widget(WidgetKind::kPanel, kQZUIDetailPaneWidgetID), 0, 0, kPaneWidth, kPaneHeight);
  pane.visible = kFalse;
  // Its view keeps the splitter from making it narrower than its rows fit.
  pane.boss = kQZUIDetailPaneBoss;
  pane.children.push_back(DetailPaneSections());
  pane.children.push_back(QZUIPanelResourcesBound(
      QZUIPanelResourcesAt(Widget(WidgetKind::kScrollBar, kQZUIJobInfoScrollBarWidgetID), kInfoPanelWidth, 0, kPaneWidth, kPaneHeight),
      kBindTop | kBindBottom | kBindRight));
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
  Declare(kQZUIJobsPanelRsrcID, "0x1aa100kFilterMenuKey", JobsPanel(kQZUIJobsPanelRsrcID));
  Declare(kQZUIActiveDocumentPanelRsrcID, "0x1a4f00kDocumentMenuPrefixKey", JobsPanel(kQZUIActiveDocumentPanelRsrcID));
  return true;
}();
}  // namespace
