// The running application's state on the session: active or in the
// background, modal dialogs, and the palette and dock layout it writes.
#include <string>

#include "AtomicWrite.h"

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IActionManager.h"
#include "IHostApplication.h"
#include "IPanelMgr.h"
#include "XmlEscape.h"

namespace {

class HostApplication : public CPMUnknown<IHostApplication> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 IsApplicationActive() const override { return active_; }
  void SetApplicationActive(bool16 active) override { active_ = active ? kTrue : kFalse; }

 private:
  bool16 active_ = kTrue;
};
CREATE_PMINTERFACE(HostApplication, kHostApplicationImpl)

using HostXml::Escaped;

// One dock per registered panel, in the panel manager's order: the palette
// (its widget ID), the path of its menu item (a jobs panel's names its
// filter menu, "kFilterMenuKey"), its title, whether it is shown and where
// it stands.
std::string PalettesText() {
  std::string text = "<workspace>";
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  const std::vector<IMenuManager::MenuItem> items = menus ? menus->GetMenuItems() : std::vector<IMenuManager::MenuItem>();
  for (int32 n = 0; panels && n < panels->GetPanelCount(); ++n) {
    const int32 widget = panels->GetNthPanelWidgetID(n);
    const ActionID action = panels->GetPanelMenuAction(widget);
    std::string menu;
    for (const IMenuManager::MenuItem& item : items)
      if (action != kInvalidActionID && item.actionID == action) menu = item.path.GetUTF8String();
    const PMPoint at = panels->GetPalettePosition(widget);
    const std::string id = std::to_string(widget);
    text += "<dock active-palette=\"" + id + "\"><palette id=\"" + id + "\" menu=\"" + Escaped(menu) + "\" title=\"" +
            Escaped(panels->GetPaletteLabel(widget, IPanelMgr::kPaletteTitle).GetUTF8String()) + "\" shown=\"" +
            (panels->IsPanelShown(widget) ? "true" : "false") + "\" left=\"" +
            std::to_string(static_cast<int64>(at.X().GetValue())) + "\" top=\"" +
            std::to_string(static_cast<int64>(at.Y().GetValue())) + "\"/></dock>";
  }
  return text + "</workspace>";
}

class WorkspaceWriter : public CPMUnknown<IWorkspaceWriter> {
 public:
  using CPMUnknown::CPMUnknown;
  // Through a temporary renamed into place: a write cut short (a full disk,
  // a crash) leaves the previous workspace file whole.
  // The layout text the UI set, else the palettes as the panel manager
  // holds them now.
  ErrorCode WriteWorkspace(const IDFile& file, bool16, bool16) override {
    HostRuntime::AtomicFileWriter out(file.GetPath());
    const std::string bytes = layout_.IsEmpty() ? PalettesText() : layout_.GetUTF8String();
    return out.Write(bytes.data(), bytes.size()) && out.Commit() ? kSuccess : kFailure;
  }
  void SetLayoutText(const PMString& text) override { layout_ = text; }
  PMString GetLayoutText() const override { return layout_; }

 private:
  PMString layout_;
};
CREATE_PMINTERFACE(WorkspaceWriter, kWorkspaceWriterImpl)

const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss,
                "kSessionBoss",
                {{PMIID(IHostApplication::kDefaultIID), kHostApplicationImpl},
                 {PMIID(IWorkspaceWriter::kDefaultIID), kWorkspaceWriterImpl}}}});
  return true;
}();

}  // namespace
