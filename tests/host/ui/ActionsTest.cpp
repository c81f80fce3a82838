// Actions, menus, dynamic menus and shortcuts: states asked of the action's
// component, handlers run only when enabled, a dynamic menu's rebuild
// removing exactly what it added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IPanelMgr.h"
#include "IActionManager.h"
#include "HostUI.h"
#include "InterfacePtr.h"
#include "TestSupport.h"

namespace {

constexpr ClassID kTestActionBoss{0x7E0020};
constexpr ImplementationID kTestActionsImpl{0x7E0021};
constexpr ImplementationID kTestDynamicMenuImpl{0x7E0022};
constexpr ActionID kCheckOut = 0x1B5520;
constexpr ActionID kRecentMenu = 0x1B5521;
constexpr ActionID kPinned = 0x1B5540;
constexpr ActionID kFirstRecent = 0x1B5530;
const char* const kRecentPath = "Main:Quzara:Recent:";

struct World {
  bool enabled = false;
  bool checked = false;
  int32 recentJobs = 0;
  std::vector<std::string> log;
  IPMUnknown* widget = nullptr;  // what the last action ran for
} gWorld;

class TestActions : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    for (int32 i = 0; i < list->Length(); ++i) {
      gWorld.log.push_back("update " + std::to_string(list->GetNthAction(i)));
      if (list->GetNthAction(i) != kCheckOut) {
        list->SetNthActionState(i, IActionStateList::kEnabledAction);
        continue;
      }
      int16 state = gWorld.enabled ? IActionStateList::kEnabledAction : IActionStateList::kDisabled_Unselected;
      if (gWorld.checked) state |= IActionStateList::kSelectedAction;
      list->SetNthActionState(i, state);
      list->SetNthActionName(i, PMString::Verbatim(gWorld.enabled ? "Check Out" : "Check Out (locked)"));
    }
  }
  void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown* widget) override {
    gWorld.log.push_back("do " + std::to_string(actionID));
    gWorld.widget = widget;
  }
};
CREATE_PMINTERFACE(TestActions, kTestActionsImpl)

// Keeps what it added, so that a rebuild takes away exactly that.
class TestDynamicMenu : public CPMUnknown<IDynamicMenu> {
 public:
  using CPMUnknown::CPMUnknown;
  void RebuildMenu(ActionID, IPMUnknown*) override {
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    for (const auto& [id, path] : added_) {
      menus->RemoveMenuItem(path, id);
      actions->RemoveAction(id);
    }
    added_.clear();
    for (int32 i = 0; i < gWorld.recentJobs; ++i) {
      const ActionID id = kFirstRecent + i;
      const PMString path(std::string(kRecentPath) + "Job " + std::to_string(i));
      actions->AddAction(kTestActionBoss, id, path, PMString("KBSCE Other"));
      menus->AddMenuItem(id, path, PMReal(i + 1));
      added_.push_back({id, path});
    }
  }

 private:
  std::vector<std::pair<ActionID, PMString>> added_;
};
CREATE_PMINTERFACE(TestDynamicMenu, kTestDynamicMenuImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "ActionsTest", {{kTestActionBoss,
                       "kTestActionBoss",
                       {{IID_IACTIONCOMPONENT, kTestActionsImpl}, {IID_IDYNAMICMENU, kTestDynamicMenuImpl}}}});
  return true;
}();

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gWorld = World();
    actions_->AddAction(kTestActionBoss, kCheckOut, PMString("0x1aa100kCheckOutKey"), PMString("KBSCE Other"));
  }
  std::vector<std::string> MenuPaths(const char* prefix) const {
    std::vector<std::string> paths;
    for (const auto& item : menus_->GetMenuItems(PMString(prefix))) paths.push_back(item.path.GetUTF8String());
    return paths;
  }
  ScopedHostSession session_;
  InterfacePtr<IActionManager> actions_{QuerySessionInterface<IActionManager>()};
  InterfacePtr<IMenuManager> menus_{QuerySessionInterface<IMenuManager>()};
  InterfacePtr<IShortcutManager> shortcuts_{QuerySessionInterface<IShortcutManager>()};
};

TEST_F(ActionsTest, AnActionRunsOnlyWhenItsComponentEnablesIt) {
  ASSERT_TRUE(actions_ && menus_ && shortcuts_);
  EXPECT_TRUE(actions_->IsValidAction(kCheckOut));
  EXPECT_EQ(actions_->GetActionArea(kCheckOut), PMString("KBSCE Other"));

  EXPECT_FALSE(actions_->PerformAction(kCheckOut));
  EXPECT_EQ(actions_->GetActionName(kCheckOut), PMString("Check Out (locked)")) << "the component renamed it";

  gWorld.enabled = true;
  gWorld.checked = true;
  EXPECT_EQ(actions_->UpdateActionState(kCheckOut),
            IActionStateList::kEnabledAction | IActionStateList::kSelectedAction);
  EXPECT_TRUE(actions_->PerformAction(kCheckOut));
  EXPECT_EQ(gWorld.log.back(), "do " + std::to_string(kCheckOut));
  EXPECT_EQ(actions_->GetActionName(kCheckOut), PMString("Check Out"));

  actions_->RemoveAction(kCheckOut);
  EXPECT_FALSE(actions_->IsValidAction(kCheckOut));
  EXPECT_FALSE(actions_->PerformAction(kCheckOut));
  EXPECT_FALSE(actions_->PerformAction(0x1B55FF)) << "never registered";
}

TEST_F(ActionsTest, MenusKeepTheirOrderAndAMenuAboutToShowAsksForStates) {
  menus_->AddMenuItem(kCheckOut, PMString("Main:Quzara:Check Out"), PMReal(2.0));
  menus_->AddMenuItem(kPinned, PMString("Main:Quzara:Pinned"), PMReal(1.0));
  menus_->AddMenuItem(0, PMString("Main:Quzara:-"), PMReal(1.5));
  EXPECT_EQ(MenuPaths("Main:Quzara:"),
            (std::vector<std::string>{"Main:Quzara:Pinned", "Main:Quzara:-", "Main:Quzara:Check Out"}));

  gWorld.enabled = true;
  menus_->PrepareMenu(PMString("Main:Quzara:"));
  EXPECT_NE(std::find(gWorld.log.begin(), gWorld.log.end(), "update " + std::to_string(kCheckOut)), gWorld.log.end());

  menus_->RemoveActionMenuItems(kCheckOut);
  EXPECT_EQ(MenuPaths("Main:Quzara:"), (std::vector<std::string>{"Main:Quzara:Pinned", "Main:Quzara:-"}));
  menus_->RemoveMenuItem(PMString("Main:Quzara:"), 0);
  EXPECT_TRUE(MenuPaths("Main:").empty()) << "a path ending in \":\" takes its whole sub-menu";
}

// A context menu's "-" entries are separators, also in a sub-menu and also
// when added with an ID of their own (the panel's filter list does so); a
// separator cannot be chosen, and an action named "-" stays an item.
TEST_F(ActionsTest, AContextMenusDashEntriesPopUpAsSeparatorsAndAnActionNamedDashAsAnItem) {
  constexpr ActionID kDash = 0x7E0031;
  actions_->AddAction(kTestActionBoss, kDash, PMString::Verbatim("-"), PMString("KBSCE Other"));
  menus_->AddMenuItem(kCheckOut, PMString("RowMenu:Check Out"), PMReal(1.0));
  menus_->AddMenuItem(0, PMString("RowMenu:-"), PMReal(2.0));
  menus_->AddMenuItem(0x7E0030, PMString("RowMenu:Filter:-"), PMReal(3.0));  // no such action
  menus_->AddMenuItem(kDash, PMString("RowMenu:Filter:-"), PMReal(4.0));
  gWorld.enabled = true;
  const struct {
    const char* choice;
    const char* chosen;
  } cases[] = {{"", ""}, {"Filter:-", "Filter:-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    HostUIUser::Reset();
    gWorld.log.clear();
    HostUIUser::QueueMenuChoice(PMString::Verbatim(c.choice));
    menus_->PopUpMenu(PMString("RowMenu"), PMPoint(0, 0), nullptr, 0);
    const HostUIUser::PoppedMenu popped = HostUIUser::GetPoppedMenus().back();
    std::vector<std::string> items;
    for (const PMString& item : popped.items) items.push_back(item.GetUTF8String());
    EXPECT_EQ(items, (std::vector<std::string>{"Check Out", "", "Filter:", "Filter:-"}));
    EXPECT_EQ(popped.enabled, (std::vector<bool16>{kTrue, kFalse, kFalse, kTrue}));
    EXPECT_EQ(popped.chosen.GetUTF8String(), c.chosen);
    EXPECT_EQ(std::count(gWorld.log.begin(), gWorld.log.end(), "do " + std::to_string(kDash)), *c.chosen ? 1 : 0);
  }
  HostUIUser::Reset();
}

// Items added under a sub-menu's own path: a dynamic one only fills the
// sub-menu and is not offered itself (a bare "Recent" beside "Recent >" was);
// another is one of the sub-menu's entries, named by its action, as the menu
// bar shows it.
TEST_F(ActionsTest, AnItemAtASubMenusOwnPathPopsUpInsideItOrNotAtAllWhenItOnlyFillsIt) {
  actions_->AddAction(kTestActionBoss, kRecentMenu, PMString("Recent"), PMString("KBSCE Other"));
  menus_->AddMenuItem(kRecentMenu, PMString("Main:Quzara:Recent"), PMReal(1.0), IMenuManager::kDynamicMenu);
  menus_->AddMenuItem(0, PMString("Main:Quzara:Route:"), PMReal(2.0));
  menus_->AddMenuItem(kCheckOut, PMString("Main:Quzara:Route"), PMReal(3.0));
  gWorld.enabled = true;
  gWorld.recentJobs = 2;
  HostUIUser::Reset();
  HostUIUser::QueueMenuChoice(PMString("Route:Check Out"));
  menus_->PopUpMenu(PMString("Main:Quzara"), PMPoint(0, 0), nullptr, 0);
  const HostUIUser::PoppedMenu popped = HostUIUser::GetPoppedMenus().back();
  std::vector<std::string> items;
  for (const PMString& item : popped.items) items.push_back(item.GetUTF8String());
  EXPECT_EQ(items, (std::vector<std::string>{"Recent:Job 0", "Recent:Job 1", "Route:Check Out"}));
  EXPECT_EQ(popped.chosen.GetUTF8String(), "Route:Check Out");
  EXPECT_EQ(gWorld.log.back(), "do " + std::to_string(kCheckOut));
  HostUIUser::Reset();
}

TEST_F(ActionsTest, ADynamicMenuRebuiltRemovesExactlyTheItemsItAdded) {
  menus_->AddMenuItem(kRecentMenu, PMString(kRecentPath), PMReal(3.0), IMenuManager::kDynamicMenu);
  menus_->AddMenuItem(kPinned, PMString(std::string(kRecentPath) + "Pinned"), PMReal(0.5));
  // Someone else's item under the very path the menu uses for its first job.
  menus_->AddMenuItem(kPinned + 1, PMString(std::string(kRecentPath) + "Job 0"), PMReal(9.0));
  actions_->AddAction(kTestActionBoss, kRecentMenu, PMString("Recent"), PMString("KBSCE Other"));

  gWorld.recentJobs = 3;
  menus_->PrepareMenu(PMString("Main:Quzara:"));
  EXPECT_EQ(MenuPaths(kRecentPath), (std::vector<std::string>{"Main:Quzara:Recent:", "Main:Quzara:Recent:Pinned",
                                                              "Main:Quzara:Recent:Job 0", "Main:Quzara:Recent:Job 1",
                                                              "Main:Quzara:Recent:Job 2", "Main:Quzara:Recent:Job 0"}));
  gWorld.recentJobs = 1;
  menus_->PrepareMenu(PMString("Main:Quzara:"));
  EXPECT_EQ(MenuPaths(kRecentPath), (std::vector<std::string>{"Main:Quzara:Recent:", "Main:Quzara:Recent:Pinned",
                                                              "Main:Quzara:Recent:Job 0", "Main:Quzara:Recent:Job 0"}));
  EXPECT_EQ(menus_->GetMenuItems(PMString(kRecentPath)).back().actionID, kPinned + 1) << "the other item stays";
  EXPECT_TRUE(actions_->IsValidAction(kFirstRecent));
  EXPECT_FALSE(actions_->IsValidAction(kFirstRecent + 1)) << "its actions go with its items";
  EXPECT_TRUE(actions_->IsValidAction(kCheckOut)) << "others' actions stay";
}

TEST_F(ActionsTest, APalettesMenuButtonPopsUpThePanelsMenuForThatPanel) {
  constexpr WidgetID kPanelID = 0x1B55E0;
  WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, kPanelID);
  spec.frame = PMRect(0, 0, 200, 300);
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(spec));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  ASSERT_TRUE(panel && panels);
  panels->RegisterPanel(panel.get());
  // The panel's menu: an item and a dynamic sub-menu (the test's, under "Main:Quzara").
  menus_->AddMenuItem(kCheckOut, PMString("Main:Quzara:Check Out"), PMReal(1.0));
  menus_->AddMenuItem(kRecentMenu, PMString(kRecentPath), PMReal(2.0), IMenuManager::kDynamicMenu);
  actions_->AddAction(kTestActionBoss, kRecentMenu, PMString("Recent"), PMString("KBSCE Other"));
  gWorld.recentJobs = 2;

  EXPECT_FALSE(HostUIUser::PressPanelMenuButton(kPanelID)) << "hidden: no button to press";
  panels->ShowPanel(kPanelID);
  EXPECT_FALSE(HostUIUser::PressPanelMenuButton(kPanelID)) << "a palette without a menu shows no button";
  EXPECT_EQ(panels->PopUpPanelMenu(kPanelID), kInvalidActionID);

  panels->SetPanelMenuPath(kPanelID, PMString("Main:Quzara"));
  EXPECT_EQ(panels->GetPanelMenuPath(kPanelID), PMString("Main:Quzara"));
  HostUIUser::QueueMenuChoice(PMString("Recent:Job 1"));
  ASSERT_TRUE(HostUIUser::PressPanelMenuButton(kPanelID));
  const std::vector<HostUIUser::PoppedMenu> popped = HostUIUser::GetPoppedMenus();
  ASSERT_FALSE(popped.empty());
  EXPECT_EQ(popped.back().path, PMString("Main:Quzara"));
  EXPECT_EQ(popped.back().kind, int32(IPanelMgr::kPanelMenuKind));
  std::vector<std::string> items;
  for (const PMString& item : popped.back().items) items.push_back(item.GetUTF8String());
  EXPECT_NE(std::find(items.begin(), items.end(), gWorld.enabled ? "Check Out" : "Check Out (locked)"), items.end())
      << "in the words its component gave it";
  EXPECT_NE(std::find(items.begin(), items.end(), "Recent:Job 1"), items.end())
      << "the dynamic part was rebuilt before it showed";
  EXPECT_EQ(gWorld.log.back(), "do " + std::to_string(kFirstRecent + 1));
  InterfacePtr<IControlView> ranFor(gWorld.widget, IID_ICONTROLVIEW);
  EXPECT_EQ(ranFor.get(), panel.get()) << "the chosen action runs for the panel whose button was pressed";
  panels->UnregisterPanel(kPanelID);
  HostUIUser::Reset();
}

TEST_F(ActionsTest, ShortcutsAreParsedKeptAndRemovedPerAction) {
  struct Case {
    const char* text;
    bool ok;
    int32 key;
    int32 modifiers;
  };
  const Case cases[] = {
      {"Cmd+Ctrl+C", true, 'C', IShortcutManager::kCommand | IShortcutManager::kControl},
      {"shift+opt+f", true, 'F', IShortcutManager::kShift | IShortcutManager::kOption},
      {"Ctrl++", true, '+', IShortcutManager::kControl},
      {"K", true, 'K', IShortcutManager::kNoModifier},
      {"Hyper+C", false, 0, 0},
      {"Cmd+", false, 0, 0},
      {"Cmd+F12", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32 key = 0, modifiers = 0;
    EXPECT_EQ(IShortcutManager::ParseShortcutString(PMString(c.text), &key, &modifiers) != kFalse, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(modifiers, c.modifiers);
  }
  EXPECT_EQ(IShortcutManager::ShortcutToString('C', IShortcutManager::kCommand | IShortcutManager::kControl),
            PMString("Cmd+Ctrl+C"));

  shortcuts_->AddShortcut(kCheckOut, 'C', IShortcutManager::kCommand | IShortcutManager::kControl,
                          PMString("DefaultContext"));
  shortcuts_->AddShortcut(kPinned, 'P', IShortcutManager::kCommand, PMString("DefaultContext"));
  ASSERT_EQ(shortcuts_->GetShortcuts(kCheckOut).size(), 1u);
  shortcuts_->RemoveShortcutsForAction(kCheckOut);
  EXPECT_TRUE(shortcuts_->GetShortcuts(kCheckOut).empty());
  EXPECT_EQ(shortcuts_->GetShortcuts(kPinned).size(), 1u);
}

}  // namespace

namespace actions_test_menu_pictures {

std::string FileType(const std::string& path) {
  std::string out;
  FILE* pipe = popen(("file -b '" + path + "'").c_str(), "r");
  if (!pipe) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  pclose(pipe);
  return out;
}
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An open menu is a window of its own: its picture is taken of the menu
// itself, with each item's state, and a context menu's as it pops up.
TEST_F(ActionsTest, AMenuIsPicturedOpenWithItsItemsStatesAndAPoppedUpMenuAsItShows) {
  menus_->AddMenuItem(kCheckOut, PMString("Main:Quzara:Check Out"), PMReal(1.0));
  menus_->AddMenuItem(kPinned, PMString("Main:Quzara:Pinned"), PMReal(2.0));
  actions_->AddAction(kTestActionBoss, kPinned, PMString::Verbatim("Pinned"), PMString("KBSCE Other"));
  const qztest::TempDir dir;
  const std::string locked = dir.str() + "/locked.png", open = dir.str() + "/open.png",
                    popped = dir.str() + "/popped.png";
  const bool draws = HostUI::GetBackend() != nullptr;

  EXPECT_EQ(HostUIUser::ScreenshotMenu(PMString("Main:Quzara"), locked) != kFalse, draws);
  gWorld.enabled = true;
  EXPECT_EQ(HostUIUser::ScreenshotMenu(PMString("Main:Quzara"), open) != kFalse, draws);
  EXPECT_FALSE(HostUIUser::ScreenshotMenu(PMString("Main:Nothing"), dir.str() + "/none.png")) << "no items";

  // A context menu: pictured as it shows, and the queued choice still
  // answers it.
  HostUIUser::QueueMenuPicture(popped);
  HostUIUser::QueueMenuChoice(PMString("Check Out"));
  EXPECT_EQ(menus_->PopUpMenu(PMString("Main:Quzara"), PMPoint(5, 5), nullptr, 1), kCheckOut);
  EXPECT_EQ(gWorld.log.back(), "do " + std::to_string(kCheckOut));
  EXPECT_EQ(std::filesystem::exists(popped), draws);
  if (!draws) return;
  for (const std::string& path : {locked, open, popped})
    EXPECT_EQ(FileType(path).rfind("PNG image data", 0), 0u) << path << ": " << FileType(path);
  EXPECT_NE(Bytes(locked), Bytes(open)) << "a disabled item shows otherwise than an enabled one";
  EXPECT_EQ(Bytes(open), Bytes(popped)) << "the same menu with the same states";

  // An item named by a string key shows its translation, as the menu bar's
  // do: the same picture as the item named by its words.
  HostStrings::AddTranslation("0x1b5540kPinnedKey", "Pinned");
  menus_->RemoveActionMenuItems(kPinned);
  menus_->AddMenuItem(kPinned, PMString("Main:Quzara:0x1b5540kPinnedKey"), PMReal(2.0));
  const std::string keyed = dir.str() + "/keyed.png";
  ASSERT_TRUE(HostUIUser::ScreenshotMenu(PMString("Main:Quzara"), keyed));
  EXPECT_EQ(Bytes(keyed), Bytes(open)) << "the key's words, not the key";
  HostUIUser::Reset();
}

}  // namespace actions_test_menu_pictures
