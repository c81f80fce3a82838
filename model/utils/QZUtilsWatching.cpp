// Attaching and detaching the observer that an object's boss carries: the
// object knows what it watches, the utility service only starts and stops it.
#include "IDataBase.h"
#include "ISubject.h"
#include "QZUtils.h"

namespace {

InterfacePtr<IObserver> ObserverOf(const UIDRef& item) {
  if (!item.GetDataBase()) return InterfacePtr<IObserver>();
  return InstantiateInterface<IObserver>(item, IID_IOBSERVER);
}

}  // namespace

void QZUtils::StartWatching(const UIDRef& item) {
  if (InterfacePtr<IObserver> observer = ObserverOf(item)) observer->AutoAttach();
}

void QZUtils::StopWatching(const UIDRef& item) {
  if (InterfacePtr<IObserver> observer = ObserverOf(item)) observer->AutoDetach();
}
