// One toolbox entry: read from its element, built into both toolbox
// sub-menus with its actions, taken away again, and run.
#include "CQZToolboxMenu.h"

#include <string>

#include "CQZMXmlUtils.h"
#include "FileUtils.h"
#include "IDFile.h"
#include "IQZMScriptFacade.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {

// Turns one entry of the toolbox file into host menu items and starts its script when one is
// chosen. The constructor reads the entry's attributes and its optional preference sets. BuildMenu
// then takes consecutive action IDs from the caller's first ID and returns the next free one, so
// entries can be chained. RemoveMenu is given the first ID again and derives the number of IDs
// from the set count. At run time DoAction checks the script's name, joins it to the toolbox
// folder and passes on the arguments that AddScriptArguments gathers.
constexpr const char* kClassName = "CQZToolboxMenu";
constexpr const char* kMainMenu = "Main:0x1aa100kQZUIToolboxMenuStringKey";
constexpr const char* kContextMenu = "0x1aa100kRTJobsFunctionMenuKey:0x1aa100kQZUIToolboxMenuStringKey";
constexpr const char* kShortcutArea = "KBSCE Other";

// Scripts the companion text editor cannot carry out: exports and settings
// of layouts.
constexpr const char* kDisabledForIncopy[] = {
    "configFootnoteOptions", "watermarkApply", "watermarkRemove", "exportDPSArticle", "exportEPS",
    "exportFlash", "exportHTML", "exportIDML", "exportInteractivePDF", "exportJPG",
    "exportPackage", "exportPDF", "exportPNG", "exportPrint", "exportSWF",
    "exportUnlinkedTextFramesAsICML", "exportUnlinkedTextFramesAsDOCX", "exportUnlinkedTextFrames",
    "configDocumentPreferences", "exportPreflightReport",
};

// The text is taken by value, so the caller's string keeps its own flag. Names from the toolbox
// file must be shown as written and not looked up as string keys.
PMString Untranslated(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

// Adds no separator of its own: the tail must bring its leading colon, as ":-" or ":" plus a label
// does.
PMString Path(const char* menu, const PMString& tail) {
  PMString path(menu);
  path.Append(tail);
  return Untranslated(path);
}

}  // namespace

CQZToolboxMenu::CQZToolboxMenu(IIDXMLDOMNode* node, IIDXMLDOMDocument* document) {
  // Must come before ParseSets, which builds the name of its element from fScriptName.
  ParseMenuNode(node);
  ParseSets(document);
}

void CQZToolboxMenu::ParseMenuNode(IIDXMLDOMNode* node) {
  fLabel = Untranslated(CQZMXmlUtils::GetAttributeValue(node, "menuLabel"));
  fScriptName = Untranslated(CQZMXmlUtils::GetAttributeValue(node, "scriptName"));
  fScriptFileName = Untranslated(CQZMXmlUtils::GetAttributeValue(node, "script"));
  fActivation = Untranslated(CQZMXmlUtils::GetAttributeValue(node, "activation"));
  // A substring test, so "true" with spaces around it counts as well.
  fSeparator = CQZMXmlUtils::GetAttributeValue(node, "separator").Contains("true");
}

// The sets of script "exportPDF" are the children of the element "exportPDFSet". Their order is
// kept, because a set's index later decides its action ID. Without that element the entry has no
// sets and becomes a plain item.
void CQZToolboxMenu::ParseSets(IIDXMLDOMDocument* document) {
  fSetNames.clear();
  PMString element(fScriptName);
  element.Append("Set");
  IIDXMLDOMNode* sets = CQZMXmlUtils::GetNodeByName(element, document);
  if (!sets) return;
  for (int32 i = 0; i < sets->GetChildCount(); ++i) {
    const PMString name = CQZMXmlUtils::GetAttributeValue(sets->GetChildNode(i), "setName");
    if (!name.IsEmpty()) fSetNames.push_back(Untranslated(name));
  }
}

// Matches any part of the script name, so "exportPDF" also covers longer names that contain it.
// "exportInteractivePDF" does not contain it and needs its own place in the list.
bool16 CQZToolboxMenu::IsMenuDisabledForIncopy() const {
  for (const char* name : kDisabledForIncopy)
    if (fScriptName.Contains(name)) return kTrue;
  return kFalse;
}

bool16 CQZToolboxMenu::IsMenuEnabledForIncopy() const { return fScriptName.Contains("exportXML"); }

// With fActionID 500 and three sets, 500 to 502 are accepted and 503 is not. The end of the range
// is computed in 64 bits, so adding the count cannot overflow a narrower ID type.
bool16 CQZToolboxMenu::IsValidAction(ActionID actionID) const {
  if (actionID == fActionID) return kTrue;
  const int64 count = static_cast<int64>(fSetNames.size());
  return count > 0 && actionID > fActionID && static_cast<int64>(actionID) < static_cast<int64>(fActionID) + count
             ? kTrue
             : kFalse;
}

ActionID CQZToolboxMenu::BuildMenu(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                                   ActionID firstID, PMReal position) {
  const PMString label = Untranslated(fLabel);
  // Tested before fActionID is stored: an entry left out here takes no ID, and the caller can give
  // the same firstID to the next entry.
  if (QZUIUtils::IsIncopyApplication() && IsMenuDisabledForIncopy()) return firstID;
  fActionID = firstID;
  if (!actions || !menus) return firstID + 1;
  // A separator needs menu items but no registered action. It is handled before the sets, so it
  // never opens a sub-menu.
  if (fSeparator) {
    menus->AddMenuItem(firstID, Path(kMainMenu, ":-"), position);
    menus->AddMenuItem(firstID, Path(kContextMenu, ":-"), position);
    return firstID + 1;
  }
  // One set alone opens no sub-menu; the entry then appears as a single item under its own label.
  if (fSetNames.size() > 1) return BuildSubMenus(actions, menus, firstID, position, label);
  // One action serves both menus, so choosing either item arrives with the same ID.
  actions->AddAction(kQZUIToolboxActionComponentBoss, firstID, label, PMString(kShortcutArea));
  // The host names an item by its menu's path and its own text.
  PMString item(":");
  item.Append(label);
  menus->AddMenuItem(firstID, Path(kMainMenu, item), position, IMenuManager::kNone);
  menus->AddMenuItem(firstID, Path(kContextMenu, item), position, IMenuManager::kNone);
  return firstID + 1;
}

// With firstID 500 and sets A and B, 500 stands for A, 501 for B, and 502 is returned.
ActionID CQZToolboxMenu::BuildSubMenus(InterfacePtr<IActionManager>& actions, InterfacePtr<IMenuManager>& menus,
                                       ActionID firstID, PMReal position, const PMString& label) {
  PMString tail(":");
  tail.Append(label);
  const PMString mainPath = Path(kMainMenu, tail);
  const PMString contextPath = Path(kContextMenu, tail);
  // The sub-menu is declared once: a declaration per set would list the
  // sub-menu as often as it has sets.
  menus->AddMenuItem(0, mainPath + PMString(":"), position);
  // The trailing colon marks the path as a sub-menu; ID 0 says that no action stands behind it.
  menus->AddMenuItem(0, contextPath + PMString(":"), position);
  for (size_t i = 0; i < fSetNames.size(); ++i) {
    const ActionID actionID = firstID + static_cast<ActionID>(i);
    actions->AddAction(kQZUIToolboxActionComponentBoss, actionID, Untranslated(fSetNames[i]),
                       PMString(kShortcutArea));
    PMString item(":");
    item.Append(fSetNames[i]);
    // The index serves as position, so the items follow the order of the sets in the file.
    menus->AddMenuItem(actionID, mainPath + item, PMReal(static_cast<double>(i)));
    menus->AddMenuItem(actionID, contextPath + item, PMReal(static_cast<double>(i)));
  }
  return firstID + static_cast<ActionID>(fSetNames.size());
}

// The caller must pass the ID the entry was built with, since fActionID is cleared at once.
ActionID CQZToolboxMenu::RemoveMenu(InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                                    ActionID firstID) {
  fActionID = 0;
  // The sub-menu's declaration goes with its set items, so a rebuild leaves
  // no empty copy of it.
  if (menus && fSetNames.size() > 1 && !fSeparator) {
    PMString tail(":");
    tail.Append(fLabel);
    tail.Append(":");
    menus->RemoveMenuItem(Path(kMainMenu, tail), 0);
    menus->RemoveMenuItem(Path(kContextMenu, tail), 0);
  }
  // An entry with no set or one set counts as one ID; with three sets it counts as three.
  const ActionID count = fSetNames.size() < 2 ? 1 : static_cast<ActionID>(fSetNames.size());
  for (ActionID k = 0; k < count; ++k) RemoveMenuItem(actions, menus, firstID + k);
  return firstID + count;
}

void CQZToolboxMenu::RemoveMenuItem(InterfacePtr<IActionManager>& actions, InterfacePtr<IMenuManager>& menus,
                                    ActionID actionID) {
  // The toolbox's action IDs are its own: every item of the action is one
  // of the toolbox sub-menus', whatever its text.
  if (menus) menus->RemoveActionMenuItems(actionID);
  // A separator's ID has no action, so the check skips the removal for it.
  if (actions && actions->IsValidAction(actionID)) actions->RemoveAction(actionID);
}

// Judges the text alone, without touching the disk. Only a whole part equal to ".." is refused:
// "sub/../a.jsx" fails, while "sub/a..b.jsx" passes. An empty name fails too.
bool16 CQZToolboxMenu::IsScriptNameInsideFolder(const PMString& scriptFileName) {
  const std::string name = scriptFileName.GetUTF8String();
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name[0] == '~') return kFalse;
  // Either separator counts: a file written for another platform's host
  // must not climb out here either.
  size_t begin = 0;
  // The bound includes size() so that a name ending in a separator gets one last, empty part and
  // leaves through the break.
  while (begin <= name.size()) {
    const size_t end = name.find_first_of("/\\", begin);
    const std::string part = name.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    if (part == "..") return kFalse;
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return kTrue;
}

K2Vector<KeyValuePair<PMString, PMString>> CQZToolboxMenu::AddScriptArguments(ActionID actionID,
                                                                               bool16 fromContextMenu) const {
  K2Vector<KeyValuePair<PMString, PMString>> args;
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  if (actions && actions->IsValidAction(actionID)) {
    // BuildSubMenus registers each set's action under the set's name, so the action's name tells
    // which set was chosen.
    const PMString chosen = actions->GetActionName(actionID);
    for (const PMString& set : fSetNames)
      if (set == chosen) {
        args.push_back(KeyValuePair<PMString, PMString>(PMString("prefSet"), Untranslated(set)));
        break;
      }
  }
  args.push_back(KeyValuePair<PMString, PMString>(PMString("contextmenu"),
                                                  PMString(fromContextMenu ? "true" : "false")));
  return args;
}

// Returns kTrue once the script has been handed over; that says nothing about how the script
// ended.
bool16 CQZToolboxMenu::DoAction(ActionID actionID, bool16 fromContextMenu) {
  QZUIUtils::LogInfo(kClassName, "DoAction", "");
  if (fScriptFileName.IsEmpty()) return kFalse;
  if (!IsScriptNameInsideFolder(fScriptFileName)) {
    PMString message("Refused the toolbox script outside the toolbox folder: ");
    message.Append(fScriptFileName);
    QZUIUtils::LogError(kClassName, "DoAction", Untranslated(message));
    return kFalse;
  }
  const PMString folder = QZUIUtils::GetToolBoxScriptFolderPath();
  if (folder.IsEmpty()) return kFalse;
  const IDFile script = FileUtils::AppendPath(IDFile(folder.GetUTF8String()), fScriptFileName);
  InterfacePtr<IQZMScriptFacade> scripts(QZServices::ScriptFacade());
  if (!scripts) return kFalse;
  scripts->RunScript(script, AddScriptArguments(actionID, fromContextMenu));
  return kTrue;
}
