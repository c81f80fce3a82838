// The view resources of a jobs tree's row and of its cells. A row is the
// host's tree row boss (it carries the node it shows): the hidden node path,
// the check-out icons over the first column, the row's menu icon, and the
// row panel with the cells, the expander and the job icon. Every part has a
// frame, so the parts sit where the widget manager puts them.
#include "CTreeViewWidgetMgr.h"
#include "HostWidgets.h"
#include "ITreeNodeIDData.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"

namespace {
using HostWidgets::Widget;

WidgetSpec QZUIJobRowResourcesAt(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}

WidgetSpec QZUIJobRowResourcesHidden(WidgetSpec spec) {
  spec.visible = kFalse;
  return spec;
}

void QZUIJobRowResourcesDeclare(int32 rsrcID, WidgetSpec root) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

constexpr int32 kRowWidth = 600;
constexpr int32 kQZUIJobRowResourcesRowHeight = kQZUIRowHeight;

WidgetSpec Row() {
  WidgetSpec row = QZUIJobRowResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, kRowWidth, kQZUIJobRowResourcesRowHeight);
  // The host's row with the row's gestures, tooltip and roll-over, and the
  // job drag source (QZUIPreviewResources.cpp).
  row.boss = kQZUIJobNodeWidgetBoss;
  WidgetSpec parts = QZUIJobRowResourcesAt(Widget(WidgetKind::kPanel, kQZUIJobNodeRowWidgetID), 0, 0, kRowWidth, kQZUIJobRowResourcesRowHeight);
  // The cells come first: the expander and the job icon sit over the name cell.
  parts.children.push_back(QZUIJobRowResourcesAt(Widget(WidgetKind::kPanel, kQZUIJobNodeColumnsWidgetID), 0, 0, kRowWidth, kQZUIJobRowResourcesRowHeight));
  parts.children.push_back(QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kButton, kTreeNodeExpanderWidgetID, ">"), 0, 2, 16, 18)));
  WidgetSpec icon = QZUIJobRowResourcesAt(Widget(WidgetKind::kImage, kQZUIJobNodeIconWidgetID), kQZUIJobIconOffset, 2,
                       kQZUIJobIconOffset + 16, 18);
  icon.boss = kQZUIJobNodeIconBoss;
  parts.children.push_back(icon);
  row.children.push_back(parts);
  row.children.push_back(QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kStaticText, kQZUIJobRowIDWidgetID), 0, 0, 1, 1)));
  row.children.push_back(QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kStaticText, kQZUIJobNodeCheckedOutByMeWidgetID, "\u25CF"),
                                   2, 2, 18, 18)));
  row.children.push_back(QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kStaticText, kQZUIJobNodeCheckedOutByOtherWidgetID, "\u25CB"),
                                   2, 2, 18, 18)));
  WidgetSpec menuIcon = QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kButton, kQZUIJobNodeMenuIconWidgetID, "..."),
                                  kRowWidth - 20, 2, kRowWidth - 4, 18));
  menuIcon.boss = kQZUIJobNodeMenuIconBoss;
  row.children.push_back(menuIcon);
  // Shown while a drag that the row would take rests on it: what is let go
  // there goes under this job.
  row.children.push_back(QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kStaticText, kQZUIJobNodeHiliteWidgetID, "\u21B3 drop here"),
                                   kRowWidth - 110, 2, kRowWidth - 24, 18)));
  return row;
}

// A cell of a text column; the name column's text leaves room for the
// expander and the job icon.
WidgetSpec TextCell(WidgetID textID, int32 textLeft) {
  WidgetSpec cell = QZUIJobRowResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, 64, kQZUIJobRowResourcesRowHeight);
  // A right click on the text opens the row's menu.
  WidgetSpec text = QZUIJobRowResourcesAt(Widget(WidgetKind::kStaticText, textID), textLeft, 2, textLeft + 60, 18);
  text.boss = kQZUIJobCellTextBoss;
  cell.children.push_back(text);
  return cell;
}

// A cell that shows a state as an icon, or nothing.
WidgetSpec IconCell() {
  WidgetSpec cell = QZUIJobRowResourcesAt(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, 24, kQZUIJobRowResourcesRowHeight);
  cell.children.push_back(QZUIJobRowResourcesHidden(QZUIJobRowResourcesAt(Widget(WidgetKind::kImage, kQZUICellStatusIconWidgetID), 2, 2, 18, 18)));
  return cell;
}

const bool gQZUIJobRowResourcesDeclared = [] {
  QZUIJobRowResourcesDeclare(kQZUIJobNodeWidgetRsrcID, Row());
  QZUIJobRowResourcesDeclare(kQZUINameCellRsrcID, TextCell(kQZUIJobNodeNameTextWidgetID, kQZUINameTextLeft));
  QZUIJobRowResourcesDeclare(kQZUITextCellRsrcID, TextCell(kQZUIJobNodeCellTextWidgetID, 2));
  // The check-out state column shows the row's own check-out icons.
  QZUIJobRowResourcesDeclare(kQZUICheckoutStateCellRsrcID, IconCell());
  QZUIJobRowResourcesDeclare(kQZUIIconCellRsrcID, IconCell());
  return true;
}();
}  // namespace
