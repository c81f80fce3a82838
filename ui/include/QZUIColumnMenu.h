#pragma once
// The column menu of a jobs panel's header: a dynamic menu whose items are
// the panel's columns that may be hidden, each checked while its column
// shows; choosing one shows or hides the column, and re-sorts the panel when
// hiding took its sort column away. The logic is QZColumnMenu's, over the
// host's action and menu managers and a panel's column info;
// CQZUIDynamicMenu and CQZUIDynamicMenuActionComponent forward to it.
#include <vector>

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "PMPoint.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IActionManager;
class IMenuManager;
class IQZJobGridColumnInfo;

constexpr ImplementationID kQZUIDynamicMenuImpl{0x1AA134};
constexpr ImplementationID kQZUIDynamicMenuActionComponentImpl{0x1AA135};
// The boss carrying the menu, its action component and the action IDs it
// added (numbers the plug-in's resources give).
constexpr ClassID kQZUIDynamicMenuBoss{0x1AA305};
constexpr PMIID IID_IQZUIDYNAMICMENUACTIONS{0x1AA306};
constexpr ImplementationID kQZUIDynamicMenuActionsImpl{0x1AA307};
// The menu's own action, whose dynamic item makes the host rebuild the menu
// before it shows; the columns' actions follow it.
constexpr ActionID kQZUIColumnMenuActionID = 0x1B55C8;
constexpr ActionID kQZUIColumnMenuFirstActionID = 0x1B55C9;
constexpr const char* kQZUIColumnMenuPath = "0x1aa100kQZUIDynMnuTargetMenuPath";
// The jobs panel's column header.
constexpr WidgetID kQZUIJobsColumnHeaderWidgetID = 0x1AA1B2;

// The action IDs the menu added, in the order added (the host's
// action-ID-to-UID map, as far as the menu uses it).
class IQZUIDynamicMenuActions : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUIDYNAMICMENUACTIONS.Get() };
  virtual int32 Length() const = 0;
  virtual bool16 Contains(ActionID actionID) const = 0;
  virtual void Add(ActionID actionID) = 0;
  virtual void Remove(ActionID actionID) = 0;
};

namespace QZColumnMenu {
// Registers the menu's own action and its dynamic item on the header's menu
// path, once per session.
void Install();
// The column info of the panel that holds `widget` (its parents first),
// else the workspace's.
InterfacePtr<IQZJobGridColumnInfo> FindColumnInfo(IPMUnknown* widget);
// Takes away the items recorded, from the highest action ID down, stopping
// at the first ID not recorded.
void RemoveDynamicMenus(IActionManager* actions, IMenuManager* menus, IQZUIDynamicMenuActions* added);
// One item per column that is not required, in name order, at positions
// 1, 2, ... with consecutive action IDs from the first.
void AddDynamicMenus(IActionManager* actions, IMenuManager* menus, IQZJobGridColumnInfo* columns,
                     IQZUIDynamicMenuActions* added);
// 3 (enabled, checked) for a shown column's action, 1 otherwise.
int16 ActionState(IQZJobGridColumnInfo* columns, ActionID actionID);
// The column under the mouse point on the panel's header; 0 when unknown.
int32 FindColumnIndex(const PMPoint& mousePoint, IPMUnknown* widget);
// Shows or hides the column of the action (a shown column goes in front of
// the clicked header's column), and re-sorts the panel ascending by the new
// sort column when that changed.
void HandleMenuActions(IQZJobGridColumnInfo* columns, IPMUnknown* widget, const PMPoint& mousePoint, ActionID actionID);
}  // namespace QZColumnMenu
