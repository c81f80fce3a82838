/*
 * Keeps one observer reference in a function-local static, paired with the session it was taken
 * in, and lets Get and Release touch the observer only while that session is still the current
 * one.
 */
#include "QZUINotificationObserverHold.h"

#include "ISession.h"
#include "ISubject.h"

namespace {
struct Held {
  IObserver* observer = nullptr;
  ISession* session = nullptr;
};
Held& TheHeld() {
  static Held held;
  return held;
}
}  // namespace

namespace QZUINotificationObserverHold {

void Hold(IObserver* observer) {
  Held& held = TheHeld();
  if (held.observer && held.session == GetExecutionContextSession()) Release();
  held.observer = observer;
  held.session = observer ? GetExecutionContextSession() : nullptr;
}

IObserver* Get() {
  const Held& held = TheHeld();
  return held.observer && held.session == GetExecutionContextSession() ? held.observer : nullptr;
}

void Release() {
  Held& held = TheHeld();
  IObserver* observer = held.observer;
  const bool ours = observer && held.session == GetExecutionContextSession();
  // Emptied before the calls below, so a call back into Get or Release finds nothing held.
  held = Held();
  if (!ours) return;
  observer->AutoDetach();
  observer->Release();
}

}  // namespace QZUINotificationObserverHold
