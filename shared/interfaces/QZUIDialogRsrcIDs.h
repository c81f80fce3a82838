#pragma once
// The UI plug-in's dialogs that the model shows too, through the host's
// alerts: the model names them here rather than by number, so that a dialog
// renumbered in the UI cannot leave the model showing another one.
#include "PMTypes.h"

// A message and OK.
constexpr RsrcID kQZUIMessageDialogRsrcID = 40400;
// A question no answer of which loses work: OK and Cancel, OK the default.
constexpr RsrcID kQZUIQuestionDialogRsrcID = 40600;
// Confirm or decline a loss: before an edit in a jobs panel is dropped, a
// note or a remark deleted, a frame's content or a link replaced, a
// document given back. Cancel is the default.
constexpr RsrcID kQZUIConfirmationDialogRsrcID = 60400;
// Whether a layout with checked-out stories is closed.
constexpr RsrcID kQZUIDocumentCloseConfirmDialogRsrcID = 63970;
// A layout of another tenant than the one logged in: told in the text editor,
// and asked in the layout editor whether the work is kept as a copy.
constexpr RsrcID kQZUIDocTenantMismatchInCopyDialogRsrcID = 63920;
constexpr RsrcID kQZUIDocTenantMismatchDialogRsrcID = 60900;
// Whether the links a relinking left unmatched leave the workflow.
constexpr RsrcID kQZUIRelinkFailureDialogRsrcID = 64120;
// Before a story placed in a layout is checked out: whether the layout is
// versioned first (the layout editor), or its placements are updated first
// (the text editor).
constexpr RsrcID kQZUISaveLayoutVersionDialogRsrcID = 64180;
constexpr RsrcID kQZUIUpdatePlacementsDialogRsrcID = 64210;
