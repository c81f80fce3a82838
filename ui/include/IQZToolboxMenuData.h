#pragma once
// The toolbox menu's entries, on the session's workspace (interface
// 0x1AA11B). Not saved: the list is read anew from "toolboxPrefs.xml" after
// each login. Building and removing act on the stored entry of the same
// script name, so the action IDs handed out stay in the list.
#include "CQZToolboxMenu.h"
#include "IActionManager.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMReal.h"
#include "PMString.h"

class IQZToolboxMenuData : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1AA11B };
  // Replaces the list by the entries of the file's text: an entry with a
  // label or a separator, in file order. Text that does not parse, or holds
  // no "menuConfig" element, gives an empty list.
  virtual void Create(const PMString& fileText) = 0;
  virtual K2Vector<CQZToolboxMenu> GetMenus() const = 0;
  // A copy of the first entry that owns the action ID; an empty entry when
  // none does.
  virtual CQZToolboxMenu GetMenuData(ActionID actionID) const = 0;
  virtual void SetActionID(const CQZToolboxMenu& menu, ActionID actionID) = 0;
  virtual void Clear() = 0;
  // The stored entry's BuildMenu and RemoveMenu; 0 when no stored entry has
  // the entry's script name.
  virtual ActionID BuildMenu(CQZToolboxMenu menu, InterfacePtr<IActionManager> actions,
                             InterfacePtr<IMenuManager> menus, ActionID firstID, PMReal position) = 0;
  virtual ActionID RemoveMenu(CQZToolboxMenu menu, InterfacePtr<IActionManager> actions,
                              InterfacePtr<IMenuManager> menus, ActionID firstID) = 0;
};

constexpr PMIID IID_IQZTOOLBOXMENUDATA{IQZToolboxMenuData::kDefaultIID};
