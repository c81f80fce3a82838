#pragma once
// The children of a panel widget, in order. Each child is held with one
// reference; removing a child lets it go.
#include "IControlView.h"
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IPanelControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPANELCONTROLDATA.Get() };
  enum { kDefaultSearchDepth = 9999 };

  virtual int32 Length() const = 0;
  // The n-th child, borrowed; nullptr outside 0..Length()-1.
  virtual IControlView* GetWidget(int32 index) const = 0;
  virtual int32 GetIndex(const IControlView* child) const = 0;
  // The first widget of that ID below this panel (children first at each
  // level, then their children), looking `depth` levels down; borrowed,
  // nullptr when there is none. Depth 1 looks at the children only.
  virtual IControlView* FindWidget(WidgetID widgetID, int32 depth = kDefaultSearchDepth) const = 0;
  // Appends a child (index -1) or inserts it before `index`.
  virtual void AddWidget(IControlView* child, int32 index = -1, bool16 invalidate = kTrue) = 0;
  // Removes the n-th child and lets it go.
  virtual void RemoveWidget(int32 index, bool16 invalidate = kTrue) = 0;
  virtual void ReleaseAll(bool16 invalidate = kTrue) = 0;
  // Told by the host when a widget under this panel changed an attribute
  // (DVPanelControlData.h says which); nothing by default.
  virtual void WidgetAttributeChanged(IControlView* /*widget*/, const PMIID& /*attribute*/) {}
};
