// The application's panels: each a boss of the plug-in that makes it, with a
// control view; the session's manager finds them by widget ID and keeps the
// state of the palette each sits in.
#include <map>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "UIInternal.h"

namespace {

// The component that carries out the panels' menu actions.
constexpr ClassID kPanelMenuActionBoss{0x0E5A};
constexpr ImplementationID kPanelMenuActionComponentImpl{0x0E5B};

// Holds the registered panels by widget ID, each with its view and the state of its palette.
// Registering only stores the view; ShowPanel attaches the observers and Hide detaches them.
// Showing, hiding, moving and relabelling end in Changed, which tells the runtime and the backend.
// For an unknown ID the setters do nothing and the getters return an empty value.
class PanelMgr : public CPMUnknown<IPanelMgr> {
 public:
  explicit PanelMgr(IPMUnknown* boss) : CPMUnknown<IPanelMgr>(boss) {}
  // Detaches the observers of panels still shown while the map still holds their views.
  ~PanelMgr() override {
    for (auto& [id, panel] : fPanels) Hide(panel);
  }

  void RegisterPanel(IControlView* panel) override {
    if (!panel) return;
    // A second panel with the same ID replaces the first. The old one is hidden first, so its
    // observers are detached, and the new entry starts hidden, with no labels, menu or action.
    UnregisterPanel(panel->GetWidgetID());
    Panel& entry = fPanels[panel->GetWidgetID()];
    entry.view = InterfacePtr<IControlView>(panel, IID_ICONTROLVIEW);
  }
  void UnregisterPanel(int32 widgetID) override {
    const auto found = fPanels.find(widgetID);
    if (found == fPanels.end()) return;
    // Must come before the erase, since Hide works on the entry and its view.
    Hide(found->second);
    fPanels.erase(found);
  }
  IControlView* GetPanelFromWidgetID(int32 widgetID) const override {
    const Panel* panel = Find(widgetID);
    return panel ? panel->view.get() : nullptr;
  }
  bool16 IsPanelRegistered(int32 widgetID) const override { return Find(widgetID) ? kTrue : kFalse; }
  int32 GetPanelCount() const override { return static_cast<int32>(fPanels.size()); }
  int32 GetNthPanelWidgetID(int32 n) const override {
    if (n < 0 || n >= GetPanelCount()) return 0;
    // Counts in ascending order of widget ID, not of registration, so registering or removing a
    // panel can shift the positions of others.
    return std::next(fPanels.begin(), n)->first;
  }

  void ShowPanel(int32 widgetID) override {
    Panel* panel = Find(widgetID);
    // Returning for a shown panel keeps its observers from being attached twice. It also means
    // that ShowPanel does not raise a panel already showing; BringPaletteToFront does that.
    if (!panel || panel->shown) return;
    panel->shown = kTrue;
    // The first number given out is 1, so a shown panel beats the starting value 0 in
    // GetFrontPalette.
    panel->stackOrder = ++fStackCounter;
    // Observers of the panel boss watch while it is shown, and so do those
    // of the widgets in it (a column header's, a scrolling panel's).
    if (InterfacePtr<IObserver> observer(panel->view.get(), IID_IOBSERVER); observer) observer->AutoAttach();
    ForEachWidgetObserver(panel->view.get(), [](IObserver* observer) { observer->AutoAttach(); });
    Changed(*panel);
  }
  void HidePanel(int32 widgetID) override {
    if (Panel* panel = Find(widgetID)) Hide(*panel);
  }
  bool16 IsPanelShown(int32 widgetID) const override {
    const Panel* panel = Find(widgetID);
    return panel && panel->shown ? kTrue : kFalse;
  }
  void SetPalettePosition(int32 widgetID, const PMPoint& topLeft) override {
    if (Panel* panel = Find(widgetID)) {
      panel->position = topLeft;
      Changed(*panel);
    }
  }
  PMPoint GetPalettePosition(int32 widgetID) const override {
    const Panel* panel = Find(widgetID);
    return panel ? panel->position : PMPoint();
  }
  void SetPaletteLabel(int32 widgetID, PaletteLabel which, const PMString& label) override {
    if (Panel* panel = Find(widgetID)) {
      // Slot 1 holds the tab label, slot 0 the label for any other value of which; GetPaletteLabel
      // picks the slot the same way.
      panel->labels[which == kPaletteTabLabel ? 1 : 0] = label;
      Changed(*panel);
    }
  }
  PMString GetPaletteLabel(int32 widgetID, PaletteLabel which) const override {
    const Panel* panel = Find(widgetID);
    return panel ? panel->labels[which == kPaletteTabLabel ? 1 : 0] : PMString();
  }
  void InvalidateAllPalettes() override {
    for (auto& [id, panel] : fPanels)
      if (panel.shown) panel.view->Invalidate();
  }

  void BringPaletteToFront(int32 widgetID) override {
    Panel* panel = Find(widgetID);
    if (!panel || !panel->shown) return;
    panel->stackOrder = ++fStackCounter;
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->PaletteRaised(panel->view.get());
  }
  int32 GetFrontPalette() const override {
    int32 front = 0;
    uint64 highest = 0;
    // Hiding leaves stackOrder as it was, so the shown flag has to be tested too. With orders 3
    // (hidden), 2 and 1 the panel with 2 is in front; with none shown the result is 0.
    for (const auto& [id, panel] : fPanels)
      if (panel.shown && panel.stackOrder > highest) {
        highest = panel.stackOrder;
        front = id;
      }
    return front;
  }
  std::vector<PMRect> GetScreenAreas() const override {
    // The backend's screens come first, then those given to SetScreenAreas, then one default
    // screen, so callers get at least one area.
    if (HostUIBackend* backend = HostUI::GetBackend()) {
      std::vector<PMRect> screens = backend->ScreenAreas();
      if (!screens.empty()) return screens;
    }
    if (!fScreens.empty()) return fScreens;
    return {PMRect(0, 0, 1920, 1080)};
  }
  void SetScreenAreas(const std::vector<PMRect>& areas) override { fScreens = areas; }
  PMReal GetPaletteRoomWidth(int32 widgetID) const override {
    const auto found = fPanels.find(widgetID);
    if (found == fPanels.end() || !found->second.shown || !found->second.view) return 0;
    HostUIBackend* backend = HostUI::GetBackend();
    return backend ? backend->PaletteRoomWidth(found->second.view.get()) : PMReal(0);
  }

  void SetPanelMenuAction(int32 widgetID, ActionID actionID, const PMString& name, const PMString& area,
                          const PMString& menuPath, const PMReal& position) override {
    Panel* panel = Find(widgetID);
    if (!panel || actionID == kInvalidActionID) return;
    // Stored on the panel because the action component gets only an action ID and finds the panel
    // through PanelOfAction.
    panel->action = actionID;
    InterfacePtr<IActionManager> actions(this, IID_IACTIONMANAGER);
    InterfacePtr<IMenuManager> menus(this, IID_IMENUMANAGER);
    if (actions) actions->AddAction(kPanelMenuActionBoss, actionID, name, area);
    if (menus) menus->AddMenuItem(actionID, menuPath, position);
  }
  ActionID GetPanelMenuAction(int32 widgetID) const override {
    const Panel* panel = Find(widgetID);
    return panel ? panel->action : kInvalidActionID;
  }
  // The panel whose menu item the action is; 0 when none.
  int32 PanelOfAction(ActionID actionID) const {
    // Panels without a menu item hold kInvalidActionID themselves, so without this test the first
    // of them would match.
    if (actionID == kInvalidActionID) return 0;
    for (const auto& [id, panel] : fPanels)
      if (panel.action == actionID) return id;
    return 0;
  }
  void SetPanelMenuPath(int32 widgetID, const PMString& menuPath) override {
    if (Panel* panel = Find(widgetID)) {
      panel->menuPath = menuPath;
      Changed(*panel);
    }
  }
  PMString GetPanelMenuPath(int32 widgetID) const override {
    const Panel* panel = Find(widgetID);
    return panel ? panel->menuPath : PMString();
  }
  ActionID PopUpPanelMenu(int32 widgetID) override {
    Panel* panel = Find(widgetID);
    if (!panel || !panel->shown || panel->menuPath.IsEmpty()) return kInvalidActionID;
    InterfacePtr<IMenuManager> menus(this, IID_IMENUMANAGER);
    if (!menus) return kInvalidActionID;
    // Keeps the panel while its menu's actions run (one may close it).
    InterfacePtr<IControlView> view(panel->view.get(), IID_ICONTROLVIEW);
    // Copied because an action may unregister the panel while the menu runs, which would destroy
    // the entry that panel points to.
    const PMString path = panel->menuPath;
    // The menu is placed at the frame's width and zero height: a view 240 wide gives (240, 0).
    const PMPoint corner(view->GetFrame().Width(), PMReal(0));
    return menus->PopUpMenu(path, corner, view.get(), kPanelMenuKind);
  }

 private:
  struct Panel {
    // This reference holds the view for as long as the panel is registered.
    InterfacePtr<IControlView> view;
    bool16 shown = kFalse;
    PMPoint position;
    PMString labels[2];
    uint64 stackOrder = 0;  // higher lies in front
    ActionID action = kInvalidActionID;  // its menu item's
    PMString menuPath;      // the menu button's menu; empty: no button
  };
  Panel* Find(int32 widgetID) {
    const auto found = fPanels.find(widgetID);
    return found == fPanels.end() ? nullptr : &found->second;
  }
  // Shares the lookup above; the cast is sound because that lookup changes nothing in the manager.
  const Panel* Find(int32 widgetID) const { return const_cast<PanelMgr*>(this)->Find(widgetID); }
  // Undoes ShowPanel in reverse: the observers of the widgets go first, then the panel's own. The
  // early return pairs each detach with an earlier attach, so hiding twice, or unregistering a
  // hidden panel, does nothing here.
  void Hide(Panel& panel) {
    if (!panel.shown) return;
    panel.shown = kFalse;
    ForEachWidgetObserver(panel.view.get(), [](IObserver* observer) { observer->AutoDetach(); });
    if (InterfacePtr<IObserver> observer(panel.view.get(), IID_IOBSERVER); observer) observer->AutoDetach();
    Changed(panel);
  }
  // The observers on the bosses of the widgets below `root`, depth first.
  template <class Fn>
  static void ForEachWidgetObserver(IControlView* root, Fn fn) {
    // A widget without this interface has no children to visit, which ends the recursion. Each
    // child's observer is called before those of the widgets below it.
    InterfacePtr<IPanelControlData> children(root, IID_IPANELCONTROLDATA);
    for (int32 i = 0; children && i < children->Length(); ++i) {
      IControlView* child = children->GetWidget(i);
      if (InterfacePtr<IObserver> observer(child, IID_IOBSERVER); observer) fn(observer.get());
      ForEachWidgetObserver(child, fn);
    }
  }
  void Changed(Panel& panel) {
    HostRuntime::PalettesChanged();
    IControlView* view = panel.view.get();
    HostUIInternal::ToBackend(view, [view](HostUIBackend& backend) { backend.PaletteChanged(view); });
  }

  std::map<int32, Panel> fPanels;
  // Only ever grows, so the panel shown or raised last has the highest order.
  uint64 fStackCounter = 0;
  std::vector<PMRect> fScreens;
};
CREATE_PMINTERFACE(PanelMgr, kPanelMgrImpl)

// A panel's menu item: enabled always, checked while the panel shows;
// choosing it shows the panel in front, or hides it when it shows.
class PanelMenuActionComponent : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    // Without a manager, or for an action that belongs to no panel, the item is listed as
    // disabled.
    PanelMgr* panels = Manager();
    for (int32 i = 0; i < list->Length(); ++i) {
      const int32 widgetID = panels ? panels->PanelOfAction(list->GetNthAction(i)) : 0;
      int16 state = widgetID ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected;
      if (widgetID && panels->IsPanelShown(widgetID))
        state = static_cast<int16>(state | IActionStateList::kSelectedAction);
      list->SetNthActionState(i, state);
    }
  }
  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override {
    PanelMgr* panels = Manager();
    const int32 widgetID = panels ? panels->PanelOfAction(actionID) : 0;
    if (!widgetID) return;
    // Only the shown flag decides: a panel that shows behind others is hidden, not raised.
    if (panels->IsPanelShown(widgetID)) {
      panels->HidePanel(widgetID);
    } else {
      panels->ShowPanel(widgetID);
      // Has to follow ShowPanel, because a hidden panel is not raised.
      panels->BringPaletteToFront(widgetID);
    }
  }

 private:
  static PanelMgr* Manager() {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    // PanelOfAction is not part of IPanelMgr, hence the cast. It holds only while the session's
    // panel manager is this PanelMgr, so another implementation under that interface would break
    // it. The pointer returned carries no reference of its own.
    return static_cast<PanelMgr*>(panels.get());
  }
};
CREATE_PMINTERFACE(PanelMenuActionComponent, kPanelMenuActionComponentImpl)

const bool gPanelBossesRegistered = [] {
  // Runs during static initialisation, the constant existing only to trigger it. It puts the
  // manager on the session boss and the action component on its own boss, the one
  // SetPanelMenuAction names when it adds an action.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss, "kSessionBoss", {{IID_IPANELMGR, kPanelMgrImpl}}},
               {kPanelMenuActionBoss, "kPanelMenuActionBoss", {{IID_IACTIONCOMPONENT, kPanelMenuActionComponentImpl}}}});
  return true;
}();

}  // namespace
