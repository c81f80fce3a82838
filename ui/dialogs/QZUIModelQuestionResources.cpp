// The view resources of the questions the model asks through the UI's
// alerts (IQZUtils::ShowAlert): a document of another tenant in front, links
// a relinking left unmatched, and a story checked out while the layout that
// places it is not up to date. Each is a message dialog: the model's title
// and words are shown when it gives them, the resource's own otherwise (the
// two check-out questions are asked with neither), and the model reads only
// whether OK was pressed. Their buttons name what they do.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gQZUIModelQuestionResourcesDeclared = [] {
  const WidgetSpec message = Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID);
  // The text editor only tells: the document is saved and closed whatever
  // the answer.
  DeclareDialog(kQZUIDocTenantMismatchInCopyDialogRsrcID, kQZUIMessageDialogBoss,
                "0x1aa100kQZUIDocOfOtherTenantTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUIDocOfOtherTenantInCopyMsgKey"),
                 OKCancel(kInvalidWidgetID)});
  // The layout editor asks whether the work is kept as a copy; the document
  // closes either way.
  DeclareDialog(kQZUIDocTenantMismatchDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIDocOfOtherTenantTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUIDocOfOtherTenantMsgKey"),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIKeepAsNewJobButtonKey",
                          "0x1aa100kQZUICloseOnlyButtonKey")});
  // Cutting links loose from their jobs cannot be taken back from here:
  // Return keeps them.
  DeclareDialog(kQZUIRelinkFailureDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIRelinkFailureTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUIRelinkFailureMsgKey"),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUICutLinksLooseButtonKey",
                          "0x1aa100kQZUIKeepLinksButtonKey")},
                kCancelButtonWidgetID);
  DeclareDialog(kQZUISaveLayoutVersionDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUISaveLayoutVersionTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUISaveLayoutVersionMsgKey"),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUISaveVersionButtonKey",
                          "0x1aa100kQZUICloseWithoutSavingButtonKey")});
  DeclareDialog(kQZUIUpdatePlacementsDialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIUpdatePlacementsTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID, "0x1aa100kQZUIUpdatePlacementsMsgKey"),
                 OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIUpdateAndCheckOutButtonKey",
                          "0x1aa100kQZUIDontCheckOutButtonKey")});
  return true;
}();
}  // namespace
