#pragma once
// The commands that close, withdraw and check out documents from the command
// queue, their data, and the layout job processor on the utilities boss.
#include "PMTypes.h"

// Closes a document: its path to save an unsaved document to (string data),
// the document (the host's UID data), save (the host's boolean data) and
// whether its job's close confirmation stays (boolean data).
constexpr ClassID kQZMCloseDocumentCmdBoss{0x1A4F19};
constexpr PMIID IID_IQZMCLOSEDOCPATHDATA{0x1A4F19};
constexpr PMIID IID_IQZMKEEPCLOSECONFIRMDATA{0x1A4F39};
constexpr ImplementationID kQZMCloseDocumentCmdImpl{0x1A4F39};

// Checks the placed stories of its items out in the host.
constexpr ClassID kQZMIncopyCheckoutCmdBoss{0x1A4F21};
constexpr ImplementationID kQZMIncopyCheckoutCmdImpl{0x1A4F42};

// Withdraws a document through a copy of its file: the document's file path
// and the job's local file path (string data).
constexpr ClassID kQZMWithdrawDocumentCmdBoss{0x1A4F09};
constexpr PMIID IID_IQZMWITHDRAWDOCPATHDATA{0x1A4F20};
constexpr PMIID IID_IQZMWITHDRAWLOCALFILEDATA{0x1A4F4B};
constexpr ImplementationID kQZMWithdrawDocumentCmdImpl{0x1A4F20};

constexpr ImplementationID kQZMLayoutJobProcessorImpl{0x1A4F3A};
