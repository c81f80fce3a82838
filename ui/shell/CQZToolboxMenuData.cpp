// The toolbox menu's entries on the workspace, read from the toolbox file's
// text. Not saved with the workspace: each login reads the file again.
#include <string>

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "CQZToolboxMenu.h"
#include "ComponentModel.h"
#include "IQZToolboxMenuData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {

// The text from its "<?xml" declaration to the end of its "</toolboxPrefs>":
// a byte-order mark or stray text around the document does not spoil it.
PMString CutToDocument(PMString text) {
  const int32 declaration = text.IndexOfString("<?xml");
  if (declaration > 0) text = text.Substring(declaration);
  const PMString closing("</toolboxPrefs>");
  const int32 end = text.IndexOfString(closing);
  if (end > 0) text = text.Substring(0, end + closing.CharCount());
  return text;
}

class CQZToolboxMenuData : public CPMUnknown<IQZToolboxMenuData> {
 public:
  explicit CQZToolboxMenuData(IPMUnknown* boss) : CPMUnknown<IQZToolboxMenuData>(boss) {}

  void Create(const PMString& fileText) override {
    fMenus.clear();
    const std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(CutToDocument(fileText));
    if (!document) return;
    IIDXMLDOMNode* config = CQZMXmlUtils::GetNodeByName(PMString("menuConfig"), document.get());
    if (!config) return;
    for (int32 i = 0; i < config->GetChildCount(); ++i) {
      IIDXMLDOMNode* child = config->GetChildNode(i);
      if (!child) continue;
      CQZToolboxMenu menu(child, document.get());
      if (menu.GetMenuLabel().IsEmpty() && !menu.IsSeparator()) continue;
      // A script looked for outside the toolbox folder is never run (the
      // entry checks again when chosen): an item that could only refuse is
      // left out of the menus.
      if (!menu.IsSeparator() && !menu.GetScriptFileName().IsEmpty() &&
          !CQZToolboxMenu::IsScriptNameInsideFolder(menu.GetScriptFileName())) {
        PMString message("Left out the toolbox entry whose script is outside the toolbox folder: ");
        message.Append(menu.GetScriptFileName());
        message.SetTranslatable(kFalse);
        QZUIUtils::LogError(PMString("CQZToolboxMenuData"), PMString("Create"), message);
        continue;
      }
      menu.SetListIndex(static_cast<int32>(fMenus.size()));
      fMenus.push_back(menu);
    }
  }

  K2Vector<CQZToolboxMenu> GetMenus() const override { return fMenus; }

  CQZToolboxMenu GetMenuData(ActionID actionID) const override {
    for (const CQZToolboxMenu& menu : fMenus)
      if (menu.IsValidAction(actionID)) return menu;
    return CQZToolboxMenu();
  }

  void SetActionID(const CQZToolboxMenu& menu, ActionID actionID) override {
    if (CQZToolboxMenu* stored = Stored(menu)) stored->SetActionID(actionID);
  }

  void Clear() override { fMenus.clear(); }

  ActionID BuildMenu(CQZToolboxMenu menu, InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                     ActionID firstID, PMReal position) override {
    CQZToolboxMenu* stored = Stored(menu);
    return stored ? stored->BuildMenu(actions, menus, firstID, position) : 0;
  }

  ActionID RemoveMenu(CQZToolboxMenu menu, InterfacePtr<IActionManager> actions, InterfacePtr<IMenuManager> menus,
                      ActionID firstID) override {
    CQZToolboxMenu* stored = Stored(menu);
    return stored ? stored->RemoveMenu(actions, menus, firstID) : 0;
  }

 private:
  // The stored entry the copy was made from. Entries may share a script name
  // (every separator has none; one script may stand under two labels), so
  // the copy's place in the list decides; an entry made elsewhere falls back
  // to the first of its script name.
  CQZToolboxMenu* Stored(const CQZToolboxMenu& menu) {
    const PMString name = menu.GetScriptName();
    const int32 index = menu.GetListIndex();
    if (index >= 0 && static_cast<size_t>(index) < fMenus.size()) {
      CQZToolboxMenu& stored = fMenus[static_cast<size_t>(index)];
      if (stored.GetScriptName() == name && stored.GetMenuLabel() == menu.GetMenuLabel() &&
          stored.IsSeparator() == menu.IsSeparator())
        return &stored;
    }
    for (CQZToolboxMenu& stored : fMenus)
      if (stored.GetScriptName() == name) return &stored;
    return nullptr;
  }

  K2Vector<CQZToolboxMenu> fMenus;
};

}  // namespace

CREATE_PMINTERFACE(CQZToolboxMenuData, kQZUIToolboxMenuDataImpl)
