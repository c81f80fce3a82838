#pragma once
// Actions: IDs registered with the action manager, each carried out by an
// action component (IID_IACTIONCOMPONENT on a plug-in's boss).
//
// Before a menu or shortcut shows or runs an action the host asks its
// component for the state of the actions concerned (UpdateActionStates); a
// disabled action is not run.
#include <vector>

#include "CPMUnknown.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IActiveContext;
// A point on the screen, in pixels.
using GSysPoint = PMPoint;

// The actions whose states a component is asked for.
class IActionStateList {
 public:
  enum ActionState : int16 { kDisabled_Unselected = 0, kEnabledAction = 1, kSelectedAction = 2 };
  virtual ~IActionStateList() = default;
  virtual int32 Length() const = 0;
  virtual ActionID GetNthAction(int32 n) const = 0;
  // kEnabledAction, kSelectedAction (a check mark) or both (3).
  virtual void SetNthActionState(int32 n, int16 state) = 0;
  virtual int16 GetNthActionState(int32 n) const = 0;
  // A new menu text for the action.
  virtual void SetNthActionName(int32 n, const PMString& name) = 0;
  // Why the action cannot run now, for a person to read on its greyed item
  // (its tooltip); a list that shows no such words keeps none.
  virtual void SetNthActionTip(int32 /*n*/, const PMString& /*tip*/) {}
};

class IActionComponent : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IACTIONCOMPONENT.Get() };
  virtual void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint mousePoint,
                                  IPMUnknown* widget) = 0;
  virtual void DoAction(IActiveContext* context, ActionID actionID, GSysPoint mousePoint, IPMUnknown* widget) = 0;
};

// Base of plug-in action components: every action enabled, nothing done.
class CActionComponent : public CPMUnknown<IActionComponent> {
 public:
  explicit CActionComponent(IPMUnknown* boss) : CPMUnknown<IActionComponent>(boss) {}
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    for (int32 i = 0; i < list->Length(); ++i) list->SetNthActionState(i, IActionStateList::kEnabledAction);
  }
  void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
};

// A menu whose items its component makes when the menu is about to show
// (IID_IDYNAMICMENU on the action component's boss). It records what it
// added so that the next rebuild removes exactly those items.
class IDynamicMenu : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDYNAMICMENU.Get() };
  virtual void RebuildMenu(ActionID menuActionID, IPMUnknown* widget) = 0;
};
