// The view resources of the save-document prompt: the dialog and the row of
// its job list (a box, the job's file name, and its job ID kept hidden).
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gQZUISaveOnExitResourcesDeclared = [] {
  WidgetSpec listBox = Widget(WidgetKind::kListBox, kQZUISaveOnExitListBoxWidgetID);
  listBox.frame = PMRect(0, 0, 360, 140);
  // Keep checked out (OK) closes the prompt and lets the close or quit go
  // on; Cancel stops it.
  DeclareDialog(kQZUISaveOnExitDialogRsrcID, kQZUISaveOnExitDialogBoss, "0x1aa100kQZUISaveOnExitDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUISaveOnExitMessageWidgetID),
                 Panel(kQZUISaveOnExitListGroupWidgetID, {std::move(listBox)}, kFalse),
                 Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"),
                      Widget(WidgetKind::kButton, kOKButtonWidgetID, "0x1aa100kQZUIKeepCheckedOutButtonKey"),
                      Widget(WidgetKind::kButton, kQZUISaveVersionButtonWidgetID, "0x1aa100kQZUISaveVersionButtonKey"),
                      Widget(WidgetKind::kButton, kQZUICheckInButtonWidgetID, "0x1aa100kQZUICheckInButtonKey")})});

  WidgetSpec jobID = Widget(WidgetKind::kStaticText, kQZUISaveOnExitRowJobIDWidgetID);
  jobID.visible = kFalse;
  ViewResource row;
  row.plugInID = kQZUIPluginID;
  row.rsrcID = kQZUISaveOnExitRowRsrcID;
  row.root = Row({Widget(WidgetKind::kCheckBox, kQZUISaveOnExitRowCheckBoxWidgetID),
                  Widget(WidgetKind::kStaticText, kQZUISaveOnExitRowFileNameWidgetID), std::move(jobID)});
  HostWidgets::RegisterViewResource(row);
  return true;
}();
}  // namespace
