#pragma once
// The UI plug-in's dialogs that the model shows too, through the host's
// alerts: the model names them here rather than by number, so that a dialog
// renumbered in the UI cannot leave the model showing another one.
#include "PMTypes.h"

// A message and OK.
constexpr RsrcID kQZUIMessageDialogRsrcID = 40400;
// A question: OK and Cancel.
constexpr RsrcID kQZUIQuestionDialogRsrcID = 40600;
// Confirm or decline: before an edit in a jobs panel is dropped, a check-out
// cancelled, a note or a remark deleted.
constexpr RsrcID kQZUIConfirmationDialogRsrcID = 60400;
// Whether a layout with checked-out stories is closed.
constexpr RsrcID kQZUIDocumentCloseConfirmDialogRsrcID = 63970;
