#pragma once
// Finding widgets near a widget. On the session's utilities boss
// (UtilsBoss::Query<IWidgetUtils>()).
#include "IControlView.h"
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class IWidgetUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IWIDGETUTILS.Get() };
  // The widget of that ID related to `from`: searched below `from`'s
  // parent, then below its parent's parent, and so on to the root, so the
  // nearest one wins (a row's scroll bar beside its panel, a header above a
  // tree). With one reference of `iid`; nullptr when there is none.
  virtual IPMUnknown* QueryRelatedWidget(const IPMUnknown* from, WidgetID widgetID,
                                         PMIID iid = PMIID(IControlView::kDefaultIID)) const = 0;
};
