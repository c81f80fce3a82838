#pragma once
// One entry of the toolbox menu: a script in the toolbox folder beside the UI
// plug-in, shown as a menu item (or, with several preference sets, as a
// sub-menu of one item per set) in the main menu's and the jobs panels'
// context menu's "toolbox" sub-menus. A value: copied member-wise and held
// by value in the workspace's list (IQZToolboxMenuData).
#include "IActionManager.h"
#include "IIDXMLDOMNode.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMReal.h"
#include "PMString.h"
#include "WidgetIDs.h"

class CQZToolboxMenu {
 public:
  CQZToolboxMenu() = default;
  // Reads the entry's attributes from its node and its preference sets from
  // the document's element named after its script name and "Set".
  CQZToolboxMenu(IIDXMLDOMNode* node, IIDXMLDOMDocument* document);
  CQZToolboxMenu(const CQZToolboxMenu&) = default;
  CQZToolboxMenu& operator=(const CQZToolboxMenu&) = default;
  virtual ~CQZToolboxMenu() = default;

  virtual PMString GetMenuLabel() const { return fLabel; }
  virtual PMString GetScriptName() const { return fScriptName; }
  virtual PMString GetScriptFileName() const { return fScriptFileName; }
  virtual PMString GetActivation() const { return fActivation; }
  virtual ActionID GetActionID() const { return fActionID; }
  virtual void SetActionID(ActionID actionID) { fActionID = actionID; }
  // Where the entry stands in the list it was read into (-1: in none), so a
  // copy finds its own entry again even where two share a script name.
  int32 GetListIndex() const { return fListIndex; }
  void SetListIndex(int32 index) { fListIndex = index; }
  // The script name holds one of the exports and settings the companion
  // text editor has no use for.
  virtual bool16 IsMenuDisabledForIncopy() const;
  virtual bool16 IsMenuEnabledForIncopy() const;
  virtual bool16 IsSeparator() const { return fSeparator; }
  // The entry's own action ID, or one of its sub-menu's set items.
  virtual bool16 IsValidAction(ActionID actionID) const;
  // Builds the entry's items and actions from `firstID` at `position` of the
  // toolbox sub-menus; answers the next free action ID. In the companion
  // text editor an entry it has no use for builds nothing and takes no ID.
  virtual ActionID BuildMenu(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus, ActionID firstID,
                             PMReal position);
  // Takes the entry's items and actions away; answers the next action ID.
  virtual ActionID RemoveMenu(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                              ActionID firstID);
  // Runs the entry's script from the toolbox folder with the arguments
  // "prefSet" (the set chosen, when the action is one of the entry's sets)
  // and "contextmenu". A script name that would leave the toolbox folder
  // (an absolute path, or one that climbs out with "..") is refused: nothing
  // runs and the refusal is logged. Answers whether the script was run.
  virtual bool16 DoAction(ActionID actionID, bool16 fromContextMenu);

  void ParseMenuNode(IIDXMLDOMNode* node);
  void ParseSets(IIDXMLDOMDocument* document);
  K2Vector<PMString> GetSetNames() const { return fSetNames; }
  // Whether a script file name stays inside the toolbox folder: a relative
  // path without ".." components, not empty.
  static bool16 IsScriptNameInsideFolder(const PMString& scriptFileName);

 private:
  ActionID BuildSubMenus(InterfacePtr<IActionManager>& actions, InterfacePtr<IMenuManager>& menus, ActionID firstID,
                         PMReal position, const PMString& label);
  void RemoveMenuItem(InterfacePtr<IActionManager>& actions, InterfacePtr<IMenuManager>& menus, ActionID actionID);
  K2Vector<KeyValuePair<PMString, PMString>> AddScriptArguments(ActionID actionID, bool16 fromContextMenu) const;

  PMString fLabel;
  PMString fScriptName;
  PMString fScriptFileName;
  PMString fActivation;
  bool16 fSeparator = kFalse;
  ActionID fActionID = 0;
  int32 fListIndex = -1;
  K2Vector<PMString> fSetNames;
};
