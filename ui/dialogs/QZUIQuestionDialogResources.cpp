// The plug-in's question dialogs: a message with Cancel and OK, the answer
// read as the message dialog's result (OK confirms). 60400 asks before
// something is deleted or saved; 40600 before a job replaces what a layout
// shows.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using QZUIResources::DeclareDialog;
using QZUIResources::OKCancel;

const bool gDeclared = [] {
  for (int32 rsrcID : {60400, 40600}) {
    // Declared once: a dialog of the same ID made elsewhere is kept.
    if (HostWidgets::FindViewResource(kQZUIPluginID, rsrcID)) continue;
    DeclareDialog(rsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIMessageDialogTitleKey",
                  {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID), OKCancel()});
  }
  return true;
}();
}  // namespace
