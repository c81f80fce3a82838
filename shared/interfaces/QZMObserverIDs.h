#pragma once
// The observers the model puts on every document, and the commands they
// schedule and are found by.
#include "PMTypes.h"

// The document observer: on the document's boss under this ID, attached by
// the verification on open and detached before close.
constexpr PMIID IID_IQZMDOCOBSERVER{0x1A4F10};
constexpr ImplementationID kQZMDocObserverImpl{0x1A4F0D};
// A document protocol of the host's the document observer is attached to
// besides its page and hierarchy protocols; it hears it and does nothing.
constexpr PMIID kQZMQuietDocumentProtocol{0x2C46};
// The database observer: on the document's boss under this ID; taken off the
// document's database before its links are rewritten and before close.
constexpr PMIID IID_IQZMDATABASEOBSERVER{0x1A4F3B};
constexpr ImplementationID kQZMDataBaseObserverImpl{0x1A4F49};

// The remarks adornments of the document in the item list are drawn again.
constexpr ClassID kQZMAddRemarksAdornmentCmdBoss{0x1A4F30};
constexpr ImplementationID kQZMAddRemarksAdornmentCmdImpl{0x1A4F5D};

// The workspace's display setting set inside a command: the ID in the
// command's integer data.
constexpr ClassID kQZMSetActiveDisplaysetIDCmdBoss{0x1A4F32};
constexpr ImplementationID kQZMSetActiveDisplaysetIDCmdImpl{0x1A4F63};
constexpr PMIID IID_IQZMDISPLAYSETIDDATA{0x1A4F53};
