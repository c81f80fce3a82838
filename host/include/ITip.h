#pragma once
// A widget's tooltip: the text shown while the mouse rests over it. On the
// widget's boss; an empty text shows no tip.
#include "CPMUnknown.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMString.h"
#include "WidgetIDs.h"

class ITip : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ITIP.Get() };
  // A text marked translatable is shown as its key's text; one marked not
  // translatable exactly as it is.
  virtual PMString GetTipText(const PMPoint& mouseLocation) = 0;
};

// The base of a plug-in's tip.
class AbstractTip : public CPMUnknown<ITip> {
 public:
  using CPMUnknown<ITip>::CPMUnknown;
};
