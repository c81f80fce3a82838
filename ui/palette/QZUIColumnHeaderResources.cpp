// The view resources of a jobs panel's header columns: a text column's
// (its name), and the check-out state, placement, notes and linked columns',
// which show an icon; a right click on the icon opens the column menu, its
// clicks and drags are the header column's.
#include "HostWidgets.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"

namespace {
using HostWidgets::Widget;

constexpr int32 kHeaderHeight = 18;

WidgetSpec TextColumn() {
  WidgetSpec column = Widget(WidgetKind::kStaticText, kQZUIColumnHeaderTextWidgetID);
  column.boss = kQZUIColumnHeaderTextBoss;
  column.frame = PMRect(0, 0, 60, kHeaderHeight);
  return column;
}

WidgetSpec IconColumn(const char* icon) {
  WidgetSpec column = TextColumn();
  column.frame = PMRect(0, 0, 20, kHeaderHeight);
  WidgetSpec mark = Widget(WidgetKind::kStaticText, kQZUIColumnHeaderIconWidgetID, icon);
  mark.boss = kQZUIToolBarIconBoss;
  mark.frame = PMRect(2, 1, 18, kHeaderHeight - 1);
  column.children.push_back(mark);
  return column;
}

void Declare(int32 rsrcID, WidgetSpec root) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

const bool gQZUIColumnHeaderResourcesDeclared = [] {
  Declare(kQZUITextColumnHeaderRsrcID, TextColumn());
  Declare(kQZUICheckoutColumnHeaderRsrcID, IconColumn("\u25CF"));
  Declare(kQZUIPlacementColumnHeaderRsrcID, IconColumn("\u25A1"));
  Declare(kQZUINotesColumnHeaderRsrcID, IconColumn("\u270E"));
  Declare(kQZUILinkedColumnHeaderRsrcID, IconColumn("\u21C4"));
  return true;
}();
}  // namespace
