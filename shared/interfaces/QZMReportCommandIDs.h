#pragma once
// IDs of the model commands that carry a report or a follow-up to the main
// thread: an exception caught in the model, the job-details dialog reopened
// after a failed creation or check-in, the jobs a panel is to select after an upload, and the
// layout-closing preference applied after a story left a layout.
#include "PMTypes.h"
#include "QZMID.h"

// The exception report: its text in the command's string data (IID_ISTRINGDATA)
// reaches the UI's exception handler, or the host's alert without the UI.
// What the failure carries as data goes with it: its error code and HTTP
// status (integer data), its words (string data) and whether they are the
// server's own refusal (boolean data), so that no reader takes them back out
// of the text.
constexpr ClassID kQZMHandleExceptionCmdBoss{0x1A4F31};
constexpr ImplementationID kQZMHandleExceptionCmdImpl{0x1A4FE8};  // no fixed number elsewhere
constexpr PMIID IID_IQZMEXCEPTIONCODEDATA{0x1A4F8A};     // no fixed number elsewhere
constexpr PMIID IID_IQZMEXCEPTIONWORDSDATA{0x1A4F8B};    // no fixed number elsewhere
constexpr PMIID IID_IQZMEXCEPTIONSTATUSDATA{0x1A4F8C};   // no fixed number elsewhere
constexpr PMIID IID_IQZMEXCEPTIONREFUSEDDATA{0x1A4F8D};  // no fixed number elsewhere

// The reopened job-details dialog: the job data and the dialog's function
// type travel in the command's job-details data.
constexpr ClassID kQZMReopenJobDialogCmdBoss{0x1A4F12};
constexpr PMIID IID_IQZMJOBDETAILDATA{0x1A4F30};
constexpr ImplementationID kQZMReopenJobDialogCmdImpl{0x1A4FE5};  // no fixed number elsewhere
constexpr ImplementationID kQZMJobDetailDataImpl{0x1A4FE6};       // no fixed number elsewhere

// The jobs a panel selects: the IDs joined by "," (IID_IQZMBROADCASTJOBIDSDATA)
// are told under kQZMSelectJobsMsg to the observers of the target boss.
constexpr ClassID kQZMNotifySelectJobsCmdBoss{0x1A4F23};
constexpr PMIID kQZMSelectJobsMsg{0x1A4F38};
constexpr ImplementationID kQZMNotifySelectJobsCmdImpl{0x1A4FE7};  // no fixed number elsewhere

// The layout-closing preference: the story's job ID in the string data, the
// layout document as the item.
constexpr ClassID kQZMHandleCloseLayoutPrefCmdBoss{0x1A4F2E};
constexpr PMIID IID_IQZMCLOSELAYOUTJOBIDDATA = IID_IQZMBROADCASTSECONDTEXT;
