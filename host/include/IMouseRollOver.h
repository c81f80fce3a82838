#pragma once
// Told when the mouse comes over a widget and leaves it again (a row shows
// its menu icon while the mouse is over it). On the widget's boss.
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "WidgetIDs.h"

class IMouseRollOver : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IMOUSEROLLOVER.Get() };
  virtual void MouseEnter(const PMPoint& where) = 0;
  virtual void MouseLeave(const PMPoint& where) = 0;
  virtual void MouseOver(const PMPoint& where) = 0;
  virtual bool16 IsMouseOver() const = 0;
  virtual PMPoint GetMouseOverPosition() const = 0;
};
