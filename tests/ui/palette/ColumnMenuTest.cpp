// The column menu of a jobs panel's header, popped up over a panel made
// from its resource: one item per column that may be hidden, in name order,
// checked while shown; choosing one shows or hides its column, and hiding
// the sort column sorts the panel again by the name column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionManager.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "QZUIColumnMenu.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace column_menu_test {

const char kName[] = "0x1a4f00kQZMColumnHeaderNameKey";

class ColumnMenuTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    HostUIUser::Reset();
    QZColumnMenu::Install();
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    columns_ = InterfacePtr<IQZJobGridColumnInfo>(panel_.get(), PMIID(IQZJobGridColumnInfo::kDefaultIID));
    ASSERT_TRUE(columns_);
    columns_->ClearColumns();
    //                 ID        visible  required
    const struct {
      const char* id;
      bool visible, required;
    } layout[] = {{kName, true, true}, {"Status", true, false}, {"Assignee", false, false}, {"Due", true, false}};
    for (const auto& c : layout)
      columns_->AddColumn(c.id, 80, 0, 0, 0, 0, c.visible, c.required, kTrue, kFalse, nullptr);
    columns_->SortColumnsByName();
    actions_ = QuerySessionInterface<IActionManager>();
    menus_ = QuerySessionInterface<IMenuManager>();
  }
  void TearDown() override { HostUIUser::Reset(); }

  // Pops the menu up over the panel, choosing `item` ("" dismisses it).
  HostUIUser::PoppedMenu PopUp(const char* item = "") {
    HostUIUser::QueueMenuChoice(PMString(item));
    menus_->PopUpMenu(PMString(kQZUIColumnMenuPath), PMPoint(10, 10), panel_.get(), 0);
    return HostUIUser::GetPoppedMenus().back();
  }
  std::vector<std::string> Items(const HostUIUser::PoppedMenu& menu) {
    std::vector<std::string> items;
    for (size_t i = 0; i < menu.items.size(); ++i)
      items.push_back(menu.items[i].GetUTF8String() + (menu.enabled[i] ? "" : " (off)"));
    return items;
  }
  // The items the menu showed checked, as the toolkit's menu is told.
  std::vector<std::string> Checked(const HostUIUser::PoppedMenu& menu) {
    std::vector<std::string> items;
    for (size_t i = 0; i < menu.items.size() && i < menu.checked.size(); ++i)
      if (menu.checked[i]) items.push_back(menu.items[i].GetUTF8String());
    return items;
  }
  int16 StateOf(const char* column) {
    return actions_->UpdateActionState(columns_->GetColumnActionIDByName(PMString(column)), panel_.get());
  }
  std::vector<std::string> Visible() {
    std::vector<std::string> ids;
    for (const PMString& id : columns_->GetVisibleColumnIDs()) ids.push_back(id.GetUTF8String());
    return ids;
  }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<IQZJobGridColumnInfo> columns_;
  InterfacePtr<IActionManager> actions_;
  InterfacePtr<IMenuManager> menus_;
};

TEST_F(ColumnMenuTest, TheMenuListsTheColumnsThatMayBeHiddenInNameOrderCheckedWhileShown) {
  const HostUIUser::PoppedMenu menu = PopUp();
  EXPECT_EQ(Items(menu), (std::vector<std::string>{"Columns (off)", "Assignee", "Due", "Status"}))
      << "the required name column has no item; its heading is not an action";
  EXPECT_EQ(columns_->GetColumnActionIDByName(PMString("Assignee")), kQZUIColumnMenuFirstActionID);
  EXPECT_EQ(columns_->GetColumnActionIDByName(PMString("Status")), kQZUIColumnMenuFirstActionID + 2)
      << "no gap for the required column";
  EXPECT_EQ(StateOf("Status"), 3) << "shown: enabled and checked";
  EXPECT_EQ(StateOf("Assignee"), 1) << "hidden: enabled, unchecked";
  EXPECT_EQ(Checked(menu), (std::vector<std::string>{"Due", "Status"})) << "the menu shows the shown columns checked";
  EXPECT_EQ(Checked(PopUp("Due")), (std::vector<std::string>{"Due", "Status"})) << "as it showed before the choice";
  EXPECT_EQ(Checked(PopUp()), (std::vector<std::string>{"Status"}));
}

TEST_F(ColumnMenuTest, ARebuildTakesAwayExactlyTheItemsItAdded) {
  PopUp();
  PopUp();
  EXPECT_EQ(Items(PopUp()).size(), 4u) << "the same items, not twice";
  // A panel with fewer columns shows fewer items, and the others' actions go.
  columns_->RemoveColumn(columns_->GetColumnIndex(PMString("Due")));
  columns_->SortColumnsByName();
  EXPECT_EQ(Items(PopUp()), (std::vector<std::string>{"Columns (off)", "Assignee", "Status"}));
  EXPECT_FALSE(actions_->IsValidAction(kQZUIColumnMenuFirstActionID + 2));
}

TEST_F(ColumnMenuTest, ChoosingAnItemShowsOrHidesItsColumn) {
  ASSERT_EQ(Visible(), (std::vector<std::string>{kName, "Status", "Due"}));
  PopUp("Due");
  EXPECT_EQ(Visible(), (std::vector<std::string>{kName, "Status"}));
  EXPECT_EQ(StateOf("Due"), 1);
  PopUp("Assignee");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"Assignee", kName, "Status"}))
      << "shown in front of the column the menu was opened over (the first: this panel has no header)";
}

// A layout loaded after the list was sorted (a log-in, a restart, a filter's
// own layout) sorts by another column: when the header shows its arrow, the
// rows are sorted that way too, and the layout is not stored again for it.
TEST_F(ColumnMenuTest, TheRowsFollowTheArrowTheHeaderShows) {
  InterfacePtr<IQZJobsModel> model(panel_.get(), PMIID(IQZJobsModel::kDefaultIID));
  InterfacePtr<IJobsPanelController> controller(panel_.get(), IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(model && controller);
  model->SetSortDirection(PMString(kName), 0);
  columns_->SetSortOrderColumnID(PMString("Due"));
  columns_->SetSortedColumnDirection(1);
  columns_->SavePanelPreference(kTrue);  // as a load saves what it applied
  ASSERT_EQ(model->GetSortColumn().GetUTF8String(), kName) << "loaded: the rows not sorted again yet";
  controller->SetSortOrder();
  EXPECT_EQ(model->GetSortColumn().GetUTF8String(), "Due");
  EXPECT_EQ(model->GetSortDirection(), 1);
  EXPECT_FALSE(columns_->IsSavePending()) << "nothing changed to store";
}

TEST_F(ColumnMenuTest, HidingTheSortColumnSortsThePanelByNameAscending) {
  InterfacePtr<IQZJobsModel> model(panel_.get(), PMIID(IQZJobsModel::kDefaultIID));
  ASSERT_TRUE(model);
  columns_->SetSortOrderColumnID(PMString("Due"));
  columns_->SetSortedColumnDirection(1);
  model->SetSortDirection(PMString("Due"), 1);
  PopUp("Status");
  EXPECT_EQ(model->GetSortColumn().GetUTF8String(), "Due") << "hiding another column does not re-sort";
  PopUp("Due");
  EXPECT_EQ(columns_->GetSortOrderColumnID().GetUTF8String(), kName);
  EXPECT_EQ(model->GetSortColumn().GetUTF8String(), kName);
  EXPECT_EQ(model->GetSortDirection(), 0);
}

}  // namespace column_menu_test
