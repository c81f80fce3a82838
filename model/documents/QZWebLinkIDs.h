#pragma once
// The link resource classes that serve the "weblink" scheme and the command
// the state updater reports a changed file with.
#include "PMTypes.h"

namespace QZWebLinkIDs {
constexpr ClassID kLinkResourceBoss{0x1A4F25};          // handler and state updater
constexpr ClassID kLinkResourceFactoryBoss{0x1A4FB0};   // no fixed number elsewhere
constexpr ImplementationID kLinkResourceFactoryImpl{0x1A4F45};
constexpr ImplementationID kLinkResourceHandlerImpl{0x1A4F46};
constexpr ImplementationID kLinkResourceUpdaterImpl{0x1A4F47};
// The document commands' set-link-modification-state command.
constexpr ClassID kSetLinkModificationStateCmdBoss{0x1A4F26};
}  // namespace QZWebLinkIDs
