#pragma once
// A plug-in's filter of the application's actions: the host hands every
// action it registers, from then on, to each provider of kActionFilterService
// (IK2ServiceProvider, IResponder.h) that carries an IActionFilter, before it
// keeps the action. A filter may change what the action is registered with,
// typically the component that carries it out (so a plug-in can take over
// one of the host's own commands) and how it is enabled.
#include "IPMUnknown.h"
#include "PMString.h"
#include "WidgetIDs.h"

constexpr uint32 kActionFilterService = 0x0D3A;
constexpr PMIID IID_IACTIONFILTER{0xD20A};

class IActionFilter : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IACTIONFILTER.Get() };
  // Each argument is the action's registration, changed in place.
  virtual void FilterAction(ClassID* componentClass, ActionID* actionID, PMString* name, PMString* area,
                            int32* actionType, int32* enablingType, bool16* userEditable) = 0;
};
