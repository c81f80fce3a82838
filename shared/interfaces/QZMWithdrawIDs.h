#pragma once
// The command that withdraws a job's document into an unmanaged copy beside
// its working file, from the command queue or at once, as its creator asks.
#include "HostIDs.h"

constexpr ClassID kQZMWithdrawDocumentCmdBoss{0x1A4F09};
constexpr ImplementationID kQZMWithdrawDocumentCmdImpl{0x1A4F20};
// The path of the document's file (or of the job's local file when the
// document is not open).
constexpr PMIID IID_IQZMWITHDRAWDOCPATHDATA{0x1A4F20};
// The path of the job's local working file; the copy is named after it.
constexpr PMIID IID_IQZMWITHDRAWWORKFILEDATA{0x1A4F4B};
// The panels hear that a document was withdrawn.
constexpr int32 kQZMDocumentWithdrawnMsg = 0x1A4F2E;
