#pragma once
// The UI's notification observer, made by the create-panels command, is held
// here for the rest of the session so that the shutdown service can detach
// and release it: nothing else keeps a reference, and an observer left
// attached after shutdown would be told of notifications by a plug-in that
// has shut down.
#include "IPMUnknown.h"

class IObserver;

namespace QZUINotificationObserverHold {
// Takes over the caller's reference. A held observer of an earlier session
// is dropped unreleased: its session is gone, and with it what it attached to.
void Hold(IObserver* observer);
// The held observer of the current session (borrowed), or nullptr.
IObserver* Get();
// Detaches and releases the held observer; nothing when none is held.
void Release();
}  // namespace QZUINotificationObserverHold
