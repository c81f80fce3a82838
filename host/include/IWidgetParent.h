#pragma once
// Where a widget sits: its parent widget, and the nearest widget above it
// whose boss carries an interface. Controllers, models and column infos live
// on a panel's or dialog's boss; the widgets inside find them by walking up
// instead of being handed them. Every host widget boss carries it; a
// plug-in's own widget boss lists kWidgetParentImpl under IID_IWIDGETPARENT.
// HostWidgets::GetParentWidget and HostWidgets::QueryParentFor do the same
// for a boss that does not list it.
#include "IControlView.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "WidgetIDs.h"

class IWidgetParent : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IWIDGETPARENT.Get() };
  // The panel, list box or other widget that holds this one; borrowed,
  // nullptr for a root (a dialog's or palette's panel, a row not yet added).
  virtual IControlView* GetParent() const = 0;
  // The interface `iid` of the nearest ancestor (the parent, its parent, …;
  // never this widget itself) whose boss carries it, with one reference;
  // nullptr when none does.
  virtual IPMUnknown* QueryParentFor(PMIID iid) const = 0;
};

namespace HostWidgets {
IPMUnknown* QueryParentFor(const IPMUnknown* widget, PMIID iid);
// InterfacePtr<IJobsPanelController> panel(HostWidgets::QueryParentFor<IJobsPanelController>(view));
template <class T>
T* QueryParentFor(const IPMUnknown* widget, PMIID iid = PMIID(T::kDefaultIID)) {
  return static_cast<T*>(QueryParentFor(widget, iid));
}
}  // namespace HostWidgets
