// The two questions a jobs panel asks before it drops what a person is
// writing: a refresh while job details or a note are being edited, and
// leaving a note that was not added. They are message dialogs (the message
// stored before the dialog opens, OK confirms), with buttons that say what
// each answer does. Keeping the edit is the default button: a question that
// comes up while the person types must not take a Return for leave to drop.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using QZUIResources::DeclareDialog;
using QZUIResources::OKCancel;

const bool gQZUIEditQuestionDialogResourcesDeclared = [] {
  const WidgetSpec message = Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID);
  DeclareDialog(kQZUIRefreshWarningDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIRefershWarningTitlekey",
                {message,
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIRefreshButtonKey", "0x1aa100kQZUIKeepEditingButtonKey")},
                kCancelButtonWidgetID);
  DeclareDialog(kQZUISaveNoteWarningDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUISaveNoteWarningTitlekey",
                {message,
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIDropNoteButtonKey", "0x1aa100kQZUIKeepWritingButtonKey")},
                kCancelButtonWidgetID);
  return true;
}();
}  // namespace
