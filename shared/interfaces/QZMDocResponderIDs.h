#pragma once
// The model's document responder: the boss the host makes to send it the
// document and link signals, and its two implementations.
#include "PMTypes.h"

constexpr ClassID kQZMDocResponderServiceBoss{0x1A4FA0};  // no fixed number elsewhere
constexpr ImplementationID kQZMHostDocumentAdapterImpl{0x1A4F0A};
constexpr ImplementationID kQZMDocWchServiceProviderImpl{0x1A4F0B};
