#pragma once
// A panel of the host's headless widget model, known by its widget ID.
#include "IPMUnknown.h"
#include "PMTypes.h"

class IControlView : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0151 };

  virtual int32 GetWidgetID() const = 0;
  virtual void SetWidgetID(int32 widgetID) = 0;
  virtual bool16 IsVisible() const = 0;
  virtual void Show(bool16 visible) = 0;
};
