// The action IDs a dynamic menu records, and the widget a menu prepared for
// a panel hands to the dynamic menu and to the states it asks.
#include <gtest/gtest.h>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "IActionIDToUIDData.h"
#include "IActionManager.h"
#include "InterfacePtr.h"

// Compiled in one batch with other test files: its names stay its own.
namespace action_id_to_uid_data_test {

namespace {

// The implementation IDs tie the CREATE_PMINTERFACE registrations below to the interface tables
// that the tests give kMenuBoss.
constexpr ClassID kMenuBoss{0x7E00D0};
constexpr ImplementationID kMenuActionsImpl{0x7E00D1};
constexpr ImplementationID kMenuRebuildImpl{0x7E00D2};
constexpr ActionID kMenuAction = 0x1B55D0;

// The test never holds the two menu objects itself, so they leave the widget they were handed in
// these globals, where the test can compare it.
IPMUnknown* gRebuiltFor = nullptr;
IPMUnknown* gStatesFor = nullptr;

class MenuActions : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint where, IPMUnknown* widget) override {
    gStatesFor = widget;
    // The base class still does its ordinary state update; the override only records the widget
    // first.
    CActionComponent::UpdateActionStates(context, list, where, widget);
  }
};
CREATE_PMINTERFACE(MenuActions, kMenuActionsImpl)

class MenuRebuild : public CPMUnknown<IDynamicMenu> {
 public:
  using CPMUnknown::CPMUnknown;
  void RebuildMenu(ActionID, IPMUnknown* widget) override { gRebuiltFor = widget; }
};
CREATE_PMINTERFACE(MenuRebuild, kMenuRebuildImpl)

TEST(ActionIDToUIDDataTest, RecordsEachIDOnceWithItsLatestValue) {
  ComponentRegistry::ScopedBossOverride boss(kMenuBoss, {{IID_IACTIONIDTOUIDDATA, kActionIDToUIDDataImpl}});
  InterfacePtr<IActionIDToUIDData> data(CreateObject2<IActionIDToUIDData>(kMenuBoss, IID_IACTIONIDTOUIDDATA));
  ASSERT_TRUE(data);
  EXPECT_EQ(data->Length(), 0);
  data->Add(0x10, UID(1));
  data->Add(0x11, UID(2));
  // Adding 0x10 again replaces UID 1 with UID 3 instead of adding an entry, so the length stays 2.
  data->Add(0x10, UID(3));
  EXPECT_EQ(data->Length(), 2);
  EXPECT_TRUE(data->Contains(0x10));
  EXPECT_EQ(data->Get(0x10), UID(3));
  data->Remove(0x10);
  EXPECT_FALSE(data->Contains(0x10));
  // Looking up an ID that is no longer recorded gives kInvalidUID.
  EXPECT_EQ(data->Get(0x10), kInvalidUID);
  data->Remove(0x99);  // not recorded: nothing happens
  EXPECT_EQ(data->Length(), 1);
}

TEST(ActionIDToUIDDataTest, AMenuPreparedForAWidgetHandsItToTheDynamicMenuAndTheStates) {
  ScopedHostSession session;
  // One boss carries both interfaces, so a single prepared menu item reaches MenuRebuild and
  // MenuActions. The override is scoped and has to outlive the PrepareMenu calls.
  ComponentRegistry::ScopedBossOverride boss(
      kMenuBoss, {{IID_IACTIONCOMPONENT, kMenuActionsImpl}, {IID_IDYNAMICMENU, kMenuRebuildImpl}});
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(actions && menus);
  actions->AddAction(kMenuBoss, kMenuAction, PMString("Filters"), PMString("KBSCE Other"));
  menus->AddMenuItem(kMenuAction, PMString("Panel:Filters"), PMReal(0), IMenuManager::kDynamicMenu);
  // Any boss stands for the panel here.
  ComponentRegistry::ScopedBossOverride panelBoss(ClassID(0x7E00D3), {{IID_IACTIONIDTOUIDDATA, kActionIDToUIDDataImpl}});
  InterfacePtr<IActionIDToUIDData> panel(CreateObject2<IActionIDToUIDData>(ClassID(0x7E00D3), IID_IACTIONIDTOUIDDATA));
  ASSERT_TRUE(panel);
  // A borrowed pointer: `panel` keeps the object alive for the rest of the test.
  IPMUnknown* widget = panel.get();
  // Cleared so that a match below can only come from the PrepareMenu call that follows.
  gRebuiltFor = gStatesFor = nullptr;
  menus->PrepareMenu(PMString("Panel:Filters"), widget);
  EXPECT_EQ(gRebuiltFor, widget);
  EXPECT_EQ(gStatesFor, widget);
  // gRebuiltFor still holds the widget of the first call, so finding null afterwards shows that
  // the menu was rebuilt again, this time without a widget.
  menus->PrepareMenu(PMString("Panel:Filters"));
  EXPECT_EQ(gRebuiltFor, nullptr) << "a menu of no widget";
}

}  // namespace

}  // namespace action_id_to_uid_data_test
