// The application's panels: each a boss of the plug-in that makes it, with a
// control view; the session's manager finds them by widget ID.
#include <map>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IPanelMgr.h"

namespace {

class ControlView : public CPMUnknown<IControlView> {
 public:
  explicit ControlView(IPMUnknown* boss) : CPMUnknown<IControlView>(boss) {}
  int32 GetWidgetID() const override { return fWidgetID; }
  void SetWidgetID(int32 widgetID) override { fWidgetID = widgetID; }
  bool16 IsVisible() const override { return fVisible; }
  void Show(bool16 visible) override { fVisible = visible; }

 private:
  int32 fWidgetID = 0;
  bool16 fVisible = kTrue;
};
CREATE_PMINTERFACE(ControlView, kControlViewImpl)

class PanelMgr : public CPMUnknown<IPanelMgr> {
 public:
  explicit PanelMgr(IPMUnknown* boss) : CPMUnknown<IPanelMgr>(boss) {}

  void RegisterPanel(IControlView* panel) override {
    if (!panel) return;
    fPanels[panel->GetWidgetID()] = InterfacePtr<IControlView>(panel, IID_ICONTROLVIEW);
  }
  void UnregisterPanel(int32 widgetID) override { fPanels.erase(widgetID); }
  IControlView* GetPanelFromWidgetID(int32 widgetID) const override {
    const auto found = fPanels.find(widgetID);
    return found == fPanels.end() ? nullptr : found->second.get();
  }

 private:
  std::map<int32, InterfacePtr<IControlView>> fPanels;
};
CREATE_PMINTERFACE(PanelMgr, kPanelMgrImpl)

const bool gPanelBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable("Host", {{kSessionBoss, "kSessionBoss", {{IID_IPANELMGR, kPanelMgrImpl}}}});
  return true;
}();

}  // namespace
