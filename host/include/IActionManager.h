#pragma once
// The application's actions, menus and shortcuts, on the session.
#include <vector>

#include "IActionComponent.h"
#include "IPMUnknown.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMPoint.h"
#include "PMReal.h"
#include "PMString.h"
#include "WidgetIDs.h"

class IActionManager : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IACTIONMANAGER.Get() };
  // How the host enables an action before its component is asked: an action
  // of the first kind is disabled until its component enables it; one of the
  // second is enabled unless its component disables it (a command that may
  // always run, which the component leaves to the host).
  enum EnablingType : int32 { kCustomEnabling = 0, kAlwaysEnabled = 1 };
  // Registers an action carried out by a component of `componentBoss`
  // (created on first use, kept while actions use it). The name is the menu
  // text (a string key when translatable); the area groups actions in the
  // shortcut editor ("KBSCE Other"). An ID already registered is replaced.
  virtual void AddAction(ClassID componentBoss, ActionID actionID, const PMString& name, const PMString& area,
                         int32 type = 0, int32 enablingType = 0, int32 userEditable = 1, int32 reserved = 0) = 0;
  virtual void RemoveAction(ActionID actionID) = 0;
  virtual bool16 IsValidAction(ActionID actionID) const = 0;
  virtual PMString GetActionName(ActionID actionID) const = 0;
  virtual void SetActionName(ActionID actionID, const PMString& name) = 0;
  // The action's name when it is no longer the one it was added with (its
  // component renamed it, "Show Job Details" to "Hide Job Details"); empty
  // while it is that one.
  virtual PMString GetActionNameIfRenamed(ActionID actionID) const = 0;
  virtual PMString GetActionArea(ActionID actionID) const = 0;
  // Moves a registered action into another area; its component stays.
  virtual void SetActionArea(ActionID actionID, const PMString& area) = 0;
  // The boss class of the component that carries the action out, as it was
  // kept after the action filters (kInvalidClass for an unknown action).
  virtual ClassID GetActionComponentBoss(ActionID actionID) const = 0;
  virtual std::vector<ActionID> GetActions() const = 0;
  // Asks the action's component for its state (and name) now.
  virtual int16 UpdateActionState(ActionID actionID, IPMUnknown* widget = nullptr) = 0;
  // Why the action could not run when its state was last asked (the words
  // its component gave, IActionStateList::SetNthActionTip); empty when it
  // could, or its component gave none.
  virtual PMString GetActionTip(ActionID /*actionID*/) const { return PMString(); }
  // Runs the action when its component says it is enabled; kFalse when it
  // is unknown or disabled.
  virtual bool16 PerformAction(ActionID actionID, IPMUnknown* widget = nullptr) = 0;
};

// The application's menus. A path names the menus from the menu bar down,
// each followed by ":" ("Main:Quzara:Check Out"); a path ending in ":" names
// a sub-menu, one ending in ":-" a separator.
class IMenuManager : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IMENUMANAGER.Get() };
  enum MenuOptions : int32 { kNone = 0, kDynamicMenu = 1 };
  struct MenuItem {
    ActionID actionID = kInvalidActionID;  // 0 for a sub-menu or separator
    PMString path;
    PMReal position;
    int32 options = kNone;
  };
  // Adds an item; items of one menu sort by position, then by the order
  // they were added. A kDynamicMenu item's component is asked to rebuild
  // (IDynamicMenu) before its menu shows.
  virtual void AddMenuItem(ActionID actionID, const PMString& path, PMReal position, int32 options = kNone) = 0;
  // Removes the items of that path and action (0: the sub-menu or separator
  // of that path); a path ending in ":" removes the sub-menu and all below.
  virtual void RemoveMenuItem(const PMString& path, ActionID actionID) = 0;
  // Removes every item of the action, wherever it is.
  virtual void RemoveActionMenuItems(ActionID actionID) = 0;
  // The items whose path begins with `prefix`, in menu order.
  virtual std::vector<MenuItem> GetMenuItems(const PMString& prefix = PMString()) const = 0;
  // Rebuilds the dynamic items under `menuPath` and updates the states of
  // the actions below it, as the host does before a menu shows. `widget` is
  // what the menu was opened for (a panel's menu: that panel), handed to the
  // dynamic menus and the components.
  virtual void PrepareMenu(const PMString& menuPath, IPMUnknown* widget = nullptr) = 0;
  // Pops up the menu of `menuPath` (no trailing ":") as a context menu at
  // `where`, in the coordinates of the widget that asked. It is prepared as
  // before any menu shows; then a person, or the scripted user's queued
  // choice (HostUIUser::QueueMenuChoice), picks an enabled item of it or
  // of its sub-menus, and that action runs with `context` (the asking
  // handler, an interface of the widget's boss) as its widget. `kind` is
  // the caller's name for the menu (column menus 0, row menus 1). The
  // action chosen, or kInvalidActionID when the menu was dismissed.
  virtual ActionID PopUpMenu(const PMString& menuPath, const PMPoint& where, IPMUnknown* context, int32 kind) = 0;
};

class IShortcutManager : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISHORTCUTMANAGER.Get() };
  enum Modifiers : int32 { kNoModifier = 0, kShift = 1, kCommand = 2, kControl = 4, kOption = 8 };
  struct Shortcut {
    ActionID actionID = kInvalidActionID;
    int32 key = 0;  // the key's character (upper case) or code
    int32 modifiers = kNoModifier;
    PMString context;  // "DefaultContext", "TextContext", …
  };
  virtual void AddShortcut(ActionID actionID, int32 key, int32 modifiers, const PMString& context) = 0;
  virtual void RemoveShortcutsForAction(ActionID actionID) = 0;
  virtual std::vector<Shortcut> GetShortcuts(ActionID actionID) const = 0;
  // "Cmd+Ctrl+C" → key 'C', kCommand | kControl; kFalse for a text that is
  // not a shortcut.
  static bool16 ParseShortcutString(const PMString& text, int32* key, int32* modifiers);
  static PMString ShortcutToString(int32 key, int32 modifiers);
};

// The current session's interface, or null without a session.
template <class T>
InterfacePtr<T> QuerySessionInterface() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<T>(session, PMIID(T::kDefaultIID)) : InterfacePtr<T>();
}
