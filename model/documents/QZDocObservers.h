#pragma once
// The database observer every verified managed document carries: attached
// with the document observer when the document is verified on open, taken
// off before the model rewrites the document's links and before it closes.
#include "UIDRef.h"

namespace QZDocObservers {
// Adds the document's database observer to its database's observers.
void AttachDatabaseObserver(const UIDRef& doc);
// Removes it again; nothing when the document carries none or it is not
// attached.
void DetachDatabaseObserver(const UIDRef& doc);
}  // namespace QZDocObservers
