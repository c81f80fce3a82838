// The question asked before a job replaces what a layout shows (40600): a
// message with Cancel and OK, the answer read as the message dialog's result
// (OK confirms). The confirmation 60400 is declared with the other question
// dialogs.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using QZUIResources::DeclareDialog;
using QZUIResources::OKCancel;

const bool gQZUIQuestionDialogResourcesDeclared = [] {
  DeclareDialog(kQZUIQuestionDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIMessageDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID), OKCancel()});
  return true;
}();
}  // namespace
