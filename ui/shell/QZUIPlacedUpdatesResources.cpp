// The view resources of the placed-job updates: the question for a long list
// of changed jobs, the long list of what was updated, and the question
// whether to download changed placed assets before an output.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gQZUIPlacedUpdatesResourcesDeclared = [] {
  // Long lists scroll: the message box is given a height of its own.
  WidgetSpec longMessage = Widget(WidgetKind::kMultiLineEdit, kQZUIMessageTextWidgetID);
  longMessage.frame = PMRect(0, 0, 380, 260);
  longMessage.enabled = kFalse;
  // The question stands above the list it asks about: in the list's box
  // it scrolled away with the jobs' names. The box holds the names alone.
  DeclareDialog(kQZUIUpdatePlacedJobsLongDialogRsrcID, kQZUIMessageDialogBoss,
                "0x1aa100kQZUICheckForUpdatesPlacedJobsMessageTitle",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUICheckForUpdatesPlacedJobsMessageBody"),
                 longMessage, OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIUpdatePlacedJobsButtonKey")});
  DeclareDialog(kQZUIUpdatedPlacedJobsLongDialogRsrcID, kQZUIMessageDialogBoss,
                "0x1aa100kQZUIUpdatedPlacedJobsMessageTitle", {longMessage, OKCancel(kInvalidWidgetID)});
  DeclareDialog(kQZUIDownloadPlacedAssetsDialogRsrcID, kQZUICustomMessageDialogBoss,
                "0x1aa100kQZUIMessageDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
                 Row({Widget(WidgetKind::kButton, kCancelButtonWidgetID, "0x1aa100kQZUIDontDownloadButtonKey"),
                      Widget(WidgetKind::kButton, kQZUIDownloadPlacedAssetsButtonWidgetID,
                             "0x1aa100kQZUIDownloadButtonKey")})},
                kQZUIDownloadPlacedAssetsButtonWidgetID);
  return true;
}();
}  // namespace
