// The view resource of the about dialog the plug-in menu's About item opens:
// what the plug-ins are and their version, and one Close button, which the dialog's observer
// (kQZUIAboutQuzaraDialogObserverImpl) answers by closing it.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"
#include "QZUIShellIDs.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gDeclared = [] {
  DeclareDialog(kQZUIAboutDialogRsrcID, kQZUIAboutDialogBoss, "0x1aa100kQZUIAboutDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIAboutProductKey"),
                 Widget(WidgetKind::kStaticText, kQZUIAboutVersionWidgetID),
                 Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUIAboutPurposeKey"),
                 Row({Widget(WidgetKind::kButton, kQZUIAboutCloseButtonWidgetID, "0x1aa100kQZUICloseButtonKey")})});
  return true;
}();
}  // namespace
