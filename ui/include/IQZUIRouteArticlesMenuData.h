#pragma once
// The route-articles menu items the UI added for one document (on the
// document's root boss): which action stands for which article job. It
// registers each item's action and menu item, and removes them again.
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMReal.h"
#include "PMString.h"
#include "QZUIShellIDs.h"
#include "WidgetIDs.h"

class IQZUIRouteArticlesMenuData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIROUTEARTICLESMENUDATA.Get() };
  // Registers the action and its item at the path and position; records the
  // job under the action, where a job recorded before under it stays.
  virtual void AddMenuItem(ActionID actionID, const PMString& jobID, const PMString& itemName, PMReal position,
                           const PMString& menuPath) = 0;
  // Removes the items and actions of the route-articles range, then forgets
  // every record.
  virtual void Clear() = 0;
  // The recorded jobs in ascending action order.
  virtual K2Vector<PMString> GetArticleJobs() = 0;
  // "" for an action not recorded.
  virtual PMString GetJobIDForActionID(ActionID actionID) = 0;
};
