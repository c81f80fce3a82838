#pragma once
// The model's placement and link commands and the place data of the
// place-item command.
#include "PMTypes.h"

constexpr ClassID kQZMPlaceItemCmdBoss{0x1A4F06};
constexpr ClassID kQZMProcessCopyPasteLinkCmdBoss{0x1A4F0B};
constexpr ImplementationID kQZMPlaceItemCmdImpl{0x1A4F19};
constexpr ImplementationID kQZMPlaceDataImpl{0x1A4F1A};
constexpr ImplementationID kQZMConvertToManagedFrameCmdImpl{0x1A4F3B};
constexpr ImplementationID kQZMProcessCopyPasteLinkCmdImpl{0x1A4F25};
constexpr PMIID IID_IQZMPLACEDATA{0x1A4F1C};
// The convert-to-managed-frame command's boss; the create-job process names
// it too.
namespace QZMLinkCommands {
constexpr ClassID kConvertToManagedFrameCmdBoss{0x1A4F1A};
}
// The uncache-link command: drops the host's cached copies of a document's
// weblinks (the document its first item) and saves it when any went.
constexpr ClassID kQZMUncacheLinkCmdBoss{0x1A4F33};
constexpr ImplementationID kQZMUncacheLinkCmdImpl{0x1A4F64};
