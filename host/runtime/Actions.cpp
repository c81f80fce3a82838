// Actions, menus and shortcuts of the application, on the session.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostMenuActivity.h"
#include "IActionFilter.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "ISession.h"
#include "IServiceRegistry.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "UIInternal.h"

namespace {

// The widget an action is asked about, when it was given one.
IControlView* ViewOf(IPMUnknown* widget) {
  InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
  return view.get();  // borrowed: the caller holds the widget
}

// The list a component fills in UpdateActionStates: it writes state, name and tip by index, and
// ActionManager reads them back afterwards. The vectors hold one slot per action and keep that
// size, so one index serves them all. Through the interface an index out of range is ignored on
// writing and gives an invalid ID or state 0 on reading.
class StateList : public IActionStateList {
 public:
  // Each entry starts in the host's own state, which the component keeps
  // for the actions it has no rule for.
  StateList(std::vector<ActionID> actions, int16 hostState)
      : actions_(std::move(actions)), states_(actions_.size(), hostState), names_(actions_.size()),
        tips_(actions_.size()) {}
  int32 Length() const override { return static_cast<int32>(actions_.size()); }
  ActionID GetNthAction(int32 n) const override { return In(n) ? actions_[static_cast<size_t>(n)] : kInvalidActionID; }
  void SetNthActionState(int32 n, int16 state) override {
    if (In(n)) states_[static_cast<size_t>(n)] = state;
  }
  int16 GetNthActionState(int32 n) const override { return In(n) ? states_[static_cast<size_t>(n)] : 0; }
  void SetNthActionName(int32 n, const PMString& name) override {
    if (In(n)) names_[static_cast<size_t>(n)] = name;
  }
  // The index is not checked here, so it must be below Length(); UpdateActionState asks for 0 in a
  // list of one.
  const std::optional<PMString>& GetNthName(int32 n) const { return names_[static_cast<size_t>(n)]; }
  void SetNthActionTip(int32 n, const PMString& tip) override {
    if (In(n)) tips_[static_cast<size_t>(n)] = tip;
  }
  const PMString& GetNthTip(int32 n) const { return tips_[static_cast<size_t>(n)]; }

 private:
  bool In(int32 n) const { return n >= 0 && n < Length(); }
  // Must stay declared first: members are initialised in declaration order, and the other vectors
  // take their size from this one once the constructor's parameter has been moved away.
  std::vector<ActionID> actions_;
  std::vector<int16> states_;
  // An unset entry means the component gave no name, which differs from a name set to an empty
  // string.
  std::vector<std::optional<PMString>> names_;
  std::vector<PMString> tips_;
};

// Holds the actions by ID and one component object per boss class. UpdateActionState asks the
// component and stores its answer; LastState, GetActionName and GetActionTip then return what is
// stored without asking again. Adding, removing or renaming an action, or changing its area, tells
// the UI backend; a state update does not, even when the component gives a new name.
class ActionManager : public CPMUnknown<IActionManager> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddAction(ClassID componentBoss, ActionID actionID, const PMString& name, const PMString& area, int32 type,
                 int32 enablingType, int32 userEditable, int32) override {
    // Copies, because the filters may rewrite the name and area and the parameters are const.
    PMString keptName(name), keptArea(area);
    bool16 editable = userEditable ? kTrue : kFalse;
    // Taken before Filter runs, since a filter may overwrite componentBoss; UpdateActionState
    // compares the two later.
    const ClassID registeredBoss = componentBoss;
    Filter(&componentBoss, &actionID, &keptName, &keptArea, &type, &enablingType, &editable);
    // The ID is the one the filters left, and an action already under it is replaced whole, its
    // state and tip included. The filtered name goes in both as the current name and as addedName,
    // so a filter's change does not count as a rename. The type and the editable flag are offered
    // to the filters but not stored.
    actions_[actionID] =
        Action{componentBoss, keptName, keptArea, IActionStateList::kDisabled_Unselected, enablingType,
               registeredBoss, keptName};
    Changed();
  }
  void RemoveAction(ActionID actionID) override {
    if (actions_.erase(actionID)) Changed();
  }
  bool16 IsValidAction(ActionID actionID) const override { return actions_.count(actionID) ? kTrue : kFalse; }
  PMString GetActionName(ActionID actionID) const override {
    const auto found = actions_.find(actionID);
    return found == actions_.end() ? PMString() : found->second.name;
  }
  PMString GetActionNameIfRenamed(ActionID actionID) const override {
    const auto found = actions_.find(actionID);
    // Compares names rather than remembering that a rename took place: "Open" changed to "Open
    // Copy" gives "Open Copy", and changed back to "Open" gives an empty string again. A name the
    // component set during a state update counts as well.
    if (found == actions_.end() || found->second.name == found->second.addedName) return PMString();
    return found->second.name;
  }
  void SetActionName(ActionID actionID, const PMString& name) override {
    const auto found = actions_.find(actionID);
    if (found == actions_.end()) return;
    found->second.name = name;
    Changed();
  }
  PMString GetActionArea(ActionID actionID) const override {
    const auto found = actions_.find(actionID);
    return found == actions_.end() ? PMString() : found->second.area;
  }
  void SetActionArea(ActionID actionID, const PMString& area) override {
    const auto found = actions_.find(actionID);
    if (found == actions_.end()) return;
    found->second.area = area;
    Changed();
  }
  ClassID GetActionComponentBoss(ActionID actionID) const override {
    const auto found = actions_.find(actionID);
    return found == actions_.end() ? kInvalidClass : found->second.boss;
  }
  std::vector<ActionID> GetActions() const override {
    std::vector<ActionID> ids;
    // The order is that of the map's keys, not the order in which the actions were added.
    for (const auto& [id, action] : actions_) ids.push_back(id);
    return ids;
  }
  int16 UpdateActionState(ActionID actionID, IPMUnknown* widget) override {
    const auto found = actions_.find(actionID);
    // An unknown action, or one whose component cannot be made, is answered as disabled, and
    // nothing stored is changed.
    if (found == actions_.end()) return IActionStateList::kDisabled_Unselected;
    InterfacePtr<IActionComponent> component = ComponentOf(actionID);
    if (!component) return IActionStateList::kDisabled_Unselected;
    // Enabling type 2 is enabled unless the application runs short of
    // memory, which this host never reports: such an action (a layout's
    // route-article items) starts enabled like an always-enabled one, and
    // its component may still disable it.
    constexpr int32 kDisableIfLowMemory = 2;
    const int32 enabling = found->second.enablingType;
    // With any other enabling type the action starts disabled, and stays so unless a component
    // enables it.
    StateList list({actionID}, enabling == kAlwaysEnabled || enabling == kDisableIfLowMemory
                                   ? int16(IActionStateList::kEnabledAction)
                                   : int16(IActionStateList::kDisabled_Unselected));
    // An action a filter handed to another component starts in the state
    // the component it was registered with gives it: that is the host's own
    // state, which the taking component keeps where it has no rule.
    if (found->second.registeredBoss != found->second.boss) {
      // This object is made for the one call and not kept in components_. It writes into the same
      // list the taking component gets next, so that component sees its state and can override it,
      // and a name or tip it set also stays unless overwritten.
      InterfacePtr<IActionComponent> registered(
          CreateObject2<IActionComponent>(found->second.registeredBoss, IID_IACTIONCOMPONENT));
      if (registered)
        registered->UpdateActionStates(HostUI::GetActiveContext(ViewOf(widget)), &list, GSysPoint(), widget);
    }
    component->UpdateActionStates(HostUI::GetActiveContext(ViewOf(widget)), &list, GSysPoint(), widget);
    // The component may have removed the action while being asked.
    const auto still = actions_.find(actionID);
    // The action is looked up again because erasing a map entry invalidates iterators to it, so
    // `found` must not be used after the component has run.
    if (still == actions_.end()) return IActionStateList::kDisabled_Unselected;
    still->second.state = list.GetNthActionState(0);
    // Without a name from the component the stored one stays; addedName is left alone, so the
    // original can still be compared with.
    if (list.GetNthName(0)) still->second.name = *list.GetNthName(0);
    // A reason belongs to a greyed item only.
    still->second.tip = (still->second.state & IActionStateList::kEnabledAction) ? PMString() : list.GetNthTip(0);
    return still->second.state;
  }
  PMString GetActionTip(ActionID actionID) const override {
    const auto found = actions_.find(actionID);
    return found == actions_.end() ? PMString() : found->second.tip;
  }
  bool16 PerformAction(ActionID actionID, IPMUnknown* widget) override {
    // The state is asked afresh instead of taken from the last update, so an action that was
    // enabled when its menu was shown but has since become disabled does not run.
    if (!(UpdateActionState(actionID, widget) & IActionStateList::kEnabledAction)) return kFalse;
    InterfacePtr<IActionComponent> component = ComponentOf(actionID);
    component->DoAction(HostUI::GetActiveContext(ViewOf(widget)), actionID, GSysPoint(), widget);
    return kTrue;
  }

  // The plug-ins' action filters, in the order their providers are declared,
  // each seeing what the one before it left.
  static void Filter(ClassID* componentBoss, ActionID* actionID, PMString* name, PMString* area, int32* type,
                     int32* enablingType, bool16* editable) {
    // Without a session registry the values stay as the caller passed them.
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    if (!registry) return;
    const int32 count = registry->GetServiceProviderCount(kActionFilterService);
    for (int32 n = 0; n < count; ++n) {
      InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kActionFilterService, n));
      // A provider that does not offer IActionFilter is passed over.
      InterfacePtr<IActionFilter> filter(provider.get(), IID_IACTIONFILTER);
      if (filter) filter->FilterAction(componentBoss, actionID, name, area, type, enablingType, editable);
    }
  }

  // The action's component, made once per boss class and kept.
  InterfacePtr<IActionComponent> ComponentOf(ActionID actionID) {
    const auto found = actions_.find(actionID);
    if (found == actions_.end()) return {};
    // A reference to the map's slot, so the reset below fills the kept entry. The key is the boss,
    // so actions of one boss share a component and whatever state it holds. If making it fails,
    // the slot stays empty and the next call tries again.
    InterfacePtr<IActionComponent>& component = components_[found->second.boss.Get()];
    if (!component) component.reset(CreateObject2<IActionComponent>(found->second.boss, IID_IACTIONCOMPONENT));
    return component;
  }
  // Gives the state stored by the last UpdateActionState: disabled for an action added but not yet
  // asked about, 0 for an unknown one.
  int16 LastState(ActionID actionID) const {
    const auto found = actions_.find(actionID);
    return found == actions_.end() ? 0 : found->second.state;
  }

 private:
  void Changed() {
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->MenusChanged();
  }
  struct Action {
    ClassID boss;
    PMString name;
    PMString area;
    int16 state;
    int32 enablingType;
    ClassID registeredBoss;  // before the filters: the host's own component of the action
    PMString addedName;      // the name it was added with, before any rename
    PMString tip = PMString();  // why it could not run when last asked
  };
  std::map<ActionID, Action> actions_;
  // Removing an action leaves its component here, since other actions of the same boss may use it.
  std::map<uint32, InterfacePtr<IActionComponent>> components_;
};
CREATE_PMINTERFACE(ActionManager, kActionManagerImpl)

// "Main:Quzara:Check Out" → "Main:Quzara:"; the menu an item sits in.
std::string MenuOf(const PMString& path) {
  std::string text = path.GetUTF8String();
  // A path ending in ":-" loses just the dash: "Main:Quzara:-" gives "Main:Quzara:".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, ":-") == 0) return text.substr(0, text.size() - 1);
  // A sub-menu's own path loses its last colon first, so that it is placed in its parent:
  // "Main:Quzara:" gives "Main:". A path without any other colon gives an empty string.
  if (!text.empty() && text.back() == ':') text.pop_back();
  const auto colon = text.rfind(':');
  return colon == std::string::npos ? std::string() : text.substr(0, colon + 1);
}

// A text shorter than the prefix does not match, and an empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Keeps the menu items as one flat list; the menu tree is not stored but read from the colons in
// the paths whenever GetMenuItems sorts. PrepareMenu brings a menu up to date before it is shown,
// working with the ActionManager on the same session object.
class MenuManager : public CPMUnknown<IMenuManager> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddMenuItem(ActionID actionID, const PMString& path, PMReal position, int32 options) override {
    // Nothing is checked for duplicates: the same path and action added twice make two entries.
    // The counter only rises, so removals do not disturb the order of the remaining items.
    items_.push_back({MenuItem{actionID, path, position, options}, next_++});
    Changed();
  }
  void RemoveMenuItem(const PMString& path, ActionID actionID) override {
    const std::string text = path.GetUTF8String();
    const bool subMenu = !text.empty() && text.back() == ':';
    const size_t before = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [&](const Entry& e) {
                                  // A path ending in a colon, given without an action, removes the
                                  // sub-menu and everything below it: "Main:Quzara:" takes
                                  // "Main:Quzara:Check Out" along but leaves "Main:Quzara2:Open".
                                  // Otherwise both path and action must match, and each entry that
                                  // matches goes.
                                  if (subMenu && actionID == kInvalidActionID)
                                    return StartsWith(e.item.path.GetUTF8String(), text);
                                  return e.item.path == path && e.item.actionID == actionID;
                                }),
                 items_.end());
    if (items_.size() != before) Changed();
  }
  void RemoveActionMenuItems(ActionID actionID) override {
    const size_t before = items_.size();
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Entry& e) { return e.item.actionID == actionID; }),
                 items_.end());
    if (items_.size() != before) Changed();
  }
  std::vector<MenuItem> GetMenuItems(const PMString& prefix) const override {
    const std::string text = prefix.GetUTF8String();
    std::vector<const Entry*> found;
    // The match is on plain text and reaches into sub-menus at any depth. The pointers stay good
    // because items_ does not change during this call.
    for (const Entry& e : items_)
      if (StartsWith(e.item.path.GetUTF8String(), text)) found.push_back(&e);
    // The menus that hold items: an item added under a menu's own path
    // ("Main:Quzara:Route article" for the items of that sub-menu) sorts
    // among that menu's items by its position.
    std::set<std::string> menus;
    for (const Entry& e : items_) {
      menus.insert(MenuOf(e.item.path));
      const std::string path = e.item.path.GetUTF8String();
      if (!path.empty() && path.back() == ':') menus.insert(path);  // a sub-menu, empty or not
    }
    const auto menuOf = [&menus](const PMString& path) {
      // With an item "Main:Quzara:Route article:First" present, "Main:Quzara:Route article" finds
      // its own path plus a colon among the menus and sorts there. "Main:Quzara:Check Out" has
      // nothing below it, so it sorts in "Main:Quzara:".
      const std::string own = path.GetUTF8String() + ":";
      return menus.count(own) ? own : MenuOf(path);
    };
    std::stable_sort(found.begin(), found.end(), [&menuOf](const Entry* a, const Entry* b) {
      const std::string ma = menuOf(a->item.path), mb = menuOf(b->item.path);
      // Menus are ordered by their path text, which keeps the items of one menu together;
      // positions are compared only within a menu, and equal positions fall back to the order of
      // adding.
      if (ma != mb) return ma < mb;
      if (a->item.position != b->item.position) return a->item.position < b->item.position;
      return a->order < b->order;
    });
    std::vector<MenuItem> items;
    // Copies are returned, so callers such as PrepareMenu can go through them while components add
    // or remove items.
    for (const Entry* e : found) items.push_back(e->item);
    return items;
  }
  ActionID PopUpMenu(const PMString& menuPath, const PMPoint& where, IPMUnknown* context, int32 kind) override {
    return HostUIInternal::PopUpMenu(this, menuPath, where, context, kind);
  }
  void PrepareMenu(const PMString& menuPath, IPMUnknown* widget) override {
    // Told before any item is rebuilt or asked, so that observers can react before the components
    // do.
    HostMenuActivity::Tell(HostMenuActivity::kMenuShownProtocol);
    InterfacePtr<IActionManager> actions(this, IID_IACTIONMANAGER);
    // The cast relies on the boss table below, which binds IID_IACTIONMANAGER on the session to
    // ActionManager. Binding another class there would break it, as ComponentOf is reached through
    // the concrete type.
    auto* manager = static_cast<ActionManager*>(actions.get());
    if (!manager) return;
    // Dynamic items first: they change what the menu holds.
    std::vector<ActionID> dynamic;
    for (const MenuItem& item : GetMenuItems(menuPath))
      if (item.options & kDynamicMenu) dynamic.push_back(item.actionID);
    for (ActionID id : dynamic) {
      InterfacePtr<IActionComponent> component = manager->ComponentOf(id);
      InterfacePtr<IDynamicMenu> rebuild(component.get(), IID_IDYNAMICMENU);
      if (rebuild) rebuild->RebuildMenu(id, widget);
    }
    // The items are fetched again because the rebuilding above may have changed them; items
    // without an action have no state to ask for.
    for (const MenuItem& item : GetMenuItems(menuPath))
      if (item.actionID != kInvalidActionID) manager->UpdateActionState(item.actionID, widget);
  }

 private:
  void Changed() {
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->MenusChanged();
  }
  struct Entry {
    MenuItem item;
    int64 order;
  };
  std::vector<Entry> items_;
  int64 next_ = 0;
};
CREATE_PMINTERFACE(MenuManager, kMenuManagerImpl)

class ShortcutManager : public CPMUnknown<IShortcutManager> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddShortcut(ActionID actionID, int32 key, int32 modifiers, const PMString& context) override {
    // One action may have several shortcuts, and a key already used by another action is accepted
    // as well.
    shortcuts_.push_back({actionID, key, modifiers, context});
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->MenusChanged();
  }
  void RemoveShortcutsForAction(ActionID actionID) override {
    shortcuts_.erase(std::remove_if(shortcuts_.begin(), shortcuts_.end(),
                                    [&](const Shortcut& s) { return s.actionID == actionID; }),
                     shortcuts_.end());
    // Unlike the menu removals, this tells the backend even when the action had no shortcut.
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->MenusChanged();
  }
  std::vector<Shortcut> GetShortcuts(ActionID actionID) const override {
    std::vector<Shortcut> found;
    for (const Shortcut& s : shortcuts_)
      if (s.actionID == actionID) found.push_back(s);
    return found;
  }

 private:
  std::vector<Shortcut> shortcuts_;
};
CREATE_PMINTERFACE(ShortcutManager, kShortcutManagerImpl)

const bool gActionBosses = [] {
  // Runs during static initialisation. Putting the three managers on the one session boss is what
  // lets PrepareMenu query the action manager from its own object.
  ComponentRegistry::RegisterBossTable("Host", {{kSessionBoss,
                                                 "kSessionBoss",
                                                 {{IID_IACTIONMANAGER, kActionManagerImpl},
                                                  {IID_IMENUMANAGER, kMenuManagerImpl},
                                                  {IID_ISHORTCUTMANAGER, kShortcutManagerImpl}}}});
  return true;
}();

// Names must be in lower case here, because ParseShortcutString lowers what it reads before
// comparing.
const struct {
  const char* name;
  int32 modifier;
} kModifierNames[] = {{"cmd", IShortcutManager::kCommand},  {"command", IShortcutManager::kCommand},
                      {"ctrl", IShortcutManager::kControl}, {"control", IShortcutManager::kControl},
                      {"shift", IShortcutManager::kShift},  {"opt", IShortcutManager::kOption},
                      {"option", IShortcutManager::kOption}, {"alt", IShortcutManager::kOption}};

}  // namespace

namespace HostMenuActivity {
// The protocol tells observers which event it was; without a subject on the session nothing is
// sent.
void Tell(uint32 protocol) {
  InterfacePtr<ISubject> subject(GetExecutionContextSession(), IID_ISUBJECT);
  if (subject) subject->Change(ClassID(kMenuActivityChange), PMIID(protocol), nullptr);
}
bool16 ChooseItem(ActionID actionID, IPMUnknown* widget) {
  // Sent before the action runs, and also when PerformAction then finds it disabled and returns
  // kFalse.
  Tell(kMenuChoiceProtocol);
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  return actions ? actions->PerformAction(actionID, widget) : kFalse;
}
}  // namespace HostMenuActivity

// Takes modifier names off the front, one per "+", until a single key is left: "shift+cmd+k" gives
// kShift | kCommand and the key "K". The results are written only on success, and either pointer
// may be null.
bool16 IShortcutManager::ParseShortcutString(const PMString& text, int32* key, int32* modifiers) {
  std::string rest = text.GetUTF8String();
  int32 mods = kNoModifier;
  for (;;) {
    // The search starts at 1 so that a "+" in first place is taken as the key: "Cmd++" leaves "+"
    // after the first round, and "+" alone is a key without modifiers.
    const auto plus = rest.find('+', 1);  // "Cmd++" ends in the key "+"
    if (plus == std::string::npos) break;
    std::string name = rest.substr(0, plus);
    // The unsigned char matters: tolower is undefined for the negative values a plain char may
    // hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto known = std::find_if(std::begin(kModifierNames), std::end(kModifierNames),
                                    [&](const auto& m) { return name == m.name; });
    // One unknown name refuses the whole text. Spaces are not trimmed, so "Cmd + K" fails on "cmd
    // ".
    if (known == std::end(kModifierNames)) return kFalse;
    mods |= known->modifier;
    rest = rest.substr(plus + 1);
  }
  // The key must be one printable byte, which refuses "Cmd+" (nothing left), "Cmd+F5" and
  // characters that take several bytes in UTF-8.
  if (rest.size() != 1 || !std::isprint(static_cast<unsigned char>(rest[0]))) return kFalse;
  if (key) *key = std::toupper(static_cast<unsigned char>(rest[0]));
  if (modifiers) *modifiers = mods;
  return kTrue;
}

PMString IShortcutManager::ShortcutToString(int32 key, int32 modifiers) {
  std::string text;
  // The modifiers come out in this fixed order however they were typed: "shift+cmd+k", once
  // parsed, is written "Cmd+Shift+K", which parses back to the same values.
  if (modifiers & kCommand) text += "Cmd+";
  if (modifiers & kControl) text += "Ctrl+";
  if (modifiers & kOption) text += "Opt+";
  if (modifiers & kShift) text += "Shift+";
  // The key is written as a single char, so it should be a one-byte code such as
  // ParseShortcutString gives.
  text += static_cast<char>(key);
  return PMString(text);
}
