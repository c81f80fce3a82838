#pragma once
// IDs of the notification commands that tell the UI plug-in of single
// workflow events from the command queue, and of the protocols they tell on
// the workspace's subject. A value handed as changedBy (a text, a job record)
// is the command's own: it lives until the last observer has returned, and an
// observer copies what it keeps and frees nothing.
#include "PMTypes.h"

// Check the jobs out again (the layout a check-in process checked out once
// more): the job IDs joined by "," in IID_IQZMBROADCASTJOBIDSDATA, told as a
// PMString under kQZMCheckOutJobMsg.
constexpr ClassID kQZMNotifyCheckOutJobCmdBoss{0x1A4F22};
constexpr ImplementationID kQZMNotifyCheckOutJobCmdImpl{0x1A4F43};
constexpr PMIID kQZMCheckOutJobMsg{0x1A4F37};

// The working files of jobs were downloaded: the job IDs joined by "," in
// IID_IQZMDOWNLOADEDJOBIDSDATA; each job that the workspace's jobs model
// holds is told as a CQZJobTO under kQZMDocumentDownloadedMsg, one change
// per job, in the order of the text.
constexpr ClassID kQZMNotifyDocumentDownloadedCmdBoss{0x1A4F0A};
constexpr ImplementationID kQZMNotifyDocumentDownloadedCmdImpl{0x1A4F21};
constexpr PMIID IID_IQZMDOWNLOADEDJOBIDSDATA{0x1A4F22};
constexpr PMIID kQZMDocumentDownloadedMsg{0x1A4F21};

// Save the working file of a job and upload it: the text (IID_ISTRINGDATA),
// told as a PMString under kQZMInitiateUploadJobMsg.
constexpr ClassID kQZMNotifyInitiateUploadJobCmdBoss{0x1A4FA6};  // no fixed number elsewhere
constexpr ImplementationID kQZMNotifyInitiateUploadJobCmdImpl{0x1A4F26};
constexpr PMIID kQZMInitiateUploadJobMsg{0x1A4F15};

// On the session workspace's subject, no data: the jobs panels save the job
// being edited in them.
constexpr PMIID kQZMSaveJobEditMsg{0x1A4F54};
