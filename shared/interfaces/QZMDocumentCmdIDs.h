#pragma once
// The commands that close and check out documents from the command queue,
// their data, and the layout job processor on the utilities boss.
#include "PMTypes.h"
#include "QZMID.h"

// Closes a document: its path to save an unsaved document to (string data),
// the document (the host's UID data), save (the host's boolean data) and
// whether its job's close confirmation stays (boolean data).
constexpr ClassID kQZMCloseDocumentCmdBoss{0x1A4F19};
constexpr PMIID IID_IQZMCLOSEDOCPATHDATA = IID_IQZMSAVEACOPYDATA;
constexpr PMIID IID_IQZMKEEPCLOSECONFIRMDATA{0x1A4F39};
constexpr ImplementationID kQZMCloseDocumentCmdImpl{0x1A4F39};

// Checks the placed stories of its items out in the host.
constexpr ClassID kQZMIncopyCheckoutCmdBoss{0x1A4F21};
constexpr ImplementationID kQZMIncopyCheckoutCmdImpl{0x1A4F42};

// The withdraw command's IDs are in QZMWithdrawIDs.h.
#include "QZMWithdrawIDs.h"

constexpr ImplementationID kQZMLayoutJobProcessorImpl{0x1A4F3A};
