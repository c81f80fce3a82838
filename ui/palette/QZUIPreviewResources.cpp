// The previews' widgets: the strip of the detail pane (a scrolling panel
// with the plug-in's view, panorama, observer and wheel handler) and its
// scroll bar, the preview widget made per selected job (view resource
// 40700: the image view, the text part with its counts, the page-count
// badge), the drag source of a jobs tree's row, and the data of a job drag. Their bosses are declared here with the widgets that name them.
#include "QZUIPreviewResources.h"

#include "ComponentModel.h"
#include "HostDragDrop.h"
#include "HostIDs.h"
#include "HostSaveCommands.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "WidgetIDs.h"

namespace {
using HostWidgets::Widget;

WidgetSpec QZUIPreviewResourcesAt(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}
WidgetSpec QZUIPreviewResourcesHidden(WidgetSpec spec) {
  spec.visible = kFalse;
  return spec;
}

// A preview: 100 by 130 until its picture gives it a width. The text part
// fills it; the image view leaves room at the bottom for the page-count
// badge, which stands under the image's bottom-right corner.
WidgetSpec PreviewWidget() {
  WidgetSpec preview = QZUIPreviewResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, 100, 130);
  preview.boss = kQZUIPreviewWidgetBoss;
  WidgetSpec image = QZUIPreviewResourcesAt(Widget(WidgetKind::kImage, kQZUIPreviewImageWidgetID), 0, 0, 100, 114);
  image.boss = kQZUIPreviewImageViewBoss;
  image.iconRsrcID = kQZUIPreviewPlaceholderRsrcID;
  preview.children.push_back(image);
  WidgetSpec text = QZUIPreviewResourcesHidden(QZUIPreviewResourcesAt(Widget(WidgetKind::kPanel, kQZUITextPreviewPanelWidgetID), 0, 0, 100, 130));
  WidgetSpec body = QZUIPreviewResourcesAt(Widget(WidgetKind::kMultiLineEdit, kQZUITextPreviewWidgetID), 0, 0, 100, 100);
  body.enabled = kFalse;  // read here, never typed in
  text.children.push_back(body);
  text.children.push_back(QZUIPreviewResourcesAt(Widget(WidgetKind::kStaticText, kQZUITextPreviewCharactersWidgetID), 0, 102, 100, 115));
  text.children.push_back(QZUIPreviewResourcesAt(Widget(WidgetKind::kStaticText, kQZUITextPreviewWordsWidgetID), 0, 116, 100, 129));
  preview.children.push_back(text);
  WidgetSpec badge = QZUIPreviewResourcesHidden(QZUIPreviewResourcesAt(Widget(WidgetKind::kPanel, kQZUIPreviewPagesBadgeWidgetID), 74, 114, 100, 130));
  badge.children.push_back(QZUIPreviewResourcesAt(Widget(WidgetKind::kStaticText, kQZUIPreviewPagesCountWidgetID), 0, 0, 26, 16));
  preview.children.push_back(badge);
  return preview;
}

const bool gQZUIPreviewResourcesDeclared = [] {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = kQZUIPreviewWidgetRsrcID;
  resource.root = PreviewWidget();
  HostWidgets::RegisterViewResource(resource);

  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI",
      {{kQZUIPreviewStripBoss, "kQZUIPreviewStripBoss",
        {{IID_ICONTROLVIEW, kJobsPreviewPanelControlViewImpl}, subject, panel, parent,
         {IID_IPANORAMA, kJobsPreviewPanelPanoramaImpl}, {IID_IOBSERVER, kJobsPreviewPanelObserverImpl},
         {IID_IEVENTHANDLER, kJobsPreviewPanelEHImpl}}},
       {kQZUIPreviewWidgetBoss, "kQZUIPreviewWidgetBoss",
        {view, subject, panel, parent, {IID_IEVENTHANDLER, kQZUIPreviewWidgetEHImpl},
         {IID_IDRAGDROPSOURCE, kQZUIPreviewIconDragDropSourceImpl}, {IID_IQZUIJOBIDDATA, kStringDataImpl}}},
       {kQZUIPreviewImageViewBoss, "kQZUIPreviewImageViewBoss",
        {{IID_ICONTROLVIEW, kQZUIPreviewCustomViewImpl}, subject, parent, {IID_ISYSFILEDATA, kWidgetFileDataImpl}}},
       {kQZUIRefreshPreviewCmdBoss, "kQZUIRefreshPreviewCmdBoss",
        {{IID_ICOMMAND, kQZUIRefreshPreviewCmdImpl}, {IID_IQZUIPANELIDDATA, kIntDataImpl}}},
       // A jobs tree's row (its boss declared with the row's gestures): its
       // drag source, and the target for jobs and files dropped on its job.
       {kQZUIJobNodeWidgetBoss, "kQZUIJobNodeWidgetBoss",
        {{IID_IDRAGDROPSOURCE, kQZUIJobNodeDragDropSourceImpl},
         {IID_IDRAGDROPTARGET, kQZUIJobNodeDragDropTargetImpl}}},
       {kQZUIJobNodeDEHandlerBoss, "kQZUIJobNodeDEHandlerBoss",
        {{IID_IDATAEXCHANGEHANDLER, kQZUIJobNodeDEHandlerImpl}, {IID_IQZUIJOBIDDATA, kStringDataImpl},
         {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl}, {IID_IQZUIPANELIDDATA, kIntDataImpl}}}});
  return true;
}();
}  // namespace

WidgetSpec QZUIPreviewResources::PreviewSection(int32 width, int32 top) {
  // The first section of the job info panel: a 25-high header with its
  // expand and collapse buttons, then the strip and its scroll bar (the
  // magnified preview is 185 high from the strip's top; the bar lies below
  // it). It starts collapsed: expanded, it grows by its content's height and
  // pushes the metadata and notes down by as much.
  // The section, the strip and its bar are as wide as the info panel: a
  // wider pane (its panel resized by a person) resizes the strip, which then
  // has its previews refreshed for the new width.
  constexpr int32 kHeaderHeight = 25;
  WidgetSpec section =
      QZUIPreviewResourcesAt(Widget(WidgetKind::kPanel, kQZUIPreviewSectionWidgetID), 0, top, width, top + kHeaderHeight);
  section.binding = kBindLeft | kBindRight;
  section.children.push_back(QZUIPreviewResourcesAt(Widget(WidgetKind::kButton, kQZUIExpandPreviewsWidgetID, kQZUISectionFoldedGlyph), 0, 0, 16, 18));
  section.children.push_back(
      QZUIPreviewResourcesHidden(QZUIPreviewResourcesAt(Widget(WidgetKind::kButton, kQZUICollapsePreviewsWidgetID, kQZUISectionOpenGlyph), 0, 0, 16, 18)));
  section.children.push_back(QZUIPreviewResourcesAt(Widget(WidgetKind::kStaticText, kInvalidWidgetID, "Previews"), 20, 0, width, 18));
  section.children.back().binding = kBindLeft | kBindRight;
  // As high as the strip and its bar reach: the section grows by that much.
  WidgetSpec area = QZUIPreviewResourcesHidden(
      QZUIPreviewResourcesAt(Widget(WidgetKind::kPanel, kQZUIPreviewAreaWidgetID), 0, kHeaderHeight, width, kHeaderHeight + 200));
  area.binding = kBindLeft | kBindRight;
  WidgetSpec strip = QZUIPreviewResourcesAt(Widget(WidgetKind::kScrollPanel, kQZUIPreviewStripWidgetID), 0, 0, width, 185);
  strip.boss = kQZUIPreviewStripBoss;
  strip.binding = kBindLeft | kBindRight;
  area.children.push_back(strip);
  WidgetSpec bar = QZUIPreviewResourcesAt(Widget(WidgetKind::kScrollBar, kQZUIPreviewScrollBarWidgetID), 0, 186, width, 200);
  bar.binding = kBindLeft | kBindRight;
  area.children.push_back(bar);
  section.children.push_back(area);
  return section;
}
