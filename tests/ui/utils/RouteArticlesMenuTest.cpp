// The route-articles menu of a layout and the record of its items kept on
// the document: which action routes which article, what a rebuild removes,
// and the menu's shape for one and for several articles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IQZUIRouteArticlesMenuData.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace route_articles_menu_test {

using qztest::IDList;

// The single route item sits directly in this menu; with several articles the sub-menu hangs below
// it.
const PMString kPluginMenu("Main:0x1aa100kQZUIMenuStringKey");

// The menu record belongs to the layout, while the menu and action managers belong to the session.
// The tests compare the two sides after building, clearing and removing the route menu.
class UIRouteArticlesMenuTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    JobStateTest::SetUp();
    for (const char* id : {"P1", "P2"}) Seed(id, "");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    // The model gets its records before any menu is built; the sub-menu's items are expected to
    // carry the job names, such as "Job P1".
    qztest::HoldJobs(model.get(), Records({"P1", "P2"}));
    InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
    ASSERT_TRUE(commands);
    layout_ = commands->New(PMString("Layout"));
    data_ = InstantiateInterface<IQZUIRouteArticlesMenuData>(layout_);
    ASSERT_TRUE(data_);
    menus_ = QuerySessionInterface<IMenuManager>();
    actions_ = QuerySessionInterface<IActionManager>();
    ASSERT_TRUE(menus_ && actions_);
  }
  // Menu items and actions live in the session, so without this they would still be there for the
  // next test.
  void TearDown() override { QZUIUtils::RemoveRouteAtricleDynamicMenu(layout_); }

  // The route items now in the menus: path, position and the action's name.
  std::vector<std::string> RouteItems() {
    std::vector<std::string> items;
    for (const auto& item : menus_->GetMenuItems(kPluginMenu)) {
      // Three kinds count as route items: the single item's action, any action from route-all to
      // the last article item, and the sub-menu's own entry. That entry has no action and is
      // recognised by "Route" in its path.
      const bool route = item.actionID == kQZUIRouteArticleActionID ||
                         (item.actionID >= kQZUIRouteAllArticlesActionID &&
                          item.actionID <= kQZUILastRouteArticleItemActionID) ||
                         (item.actionID == kInvalidActionID && item.path.GetUTF8String().find("Route") != std::string::npos);
      if (!route) continue;
      std::string text = item.path.GetUTF8String() + " @" + std::to_string(static_cast<int>(item.position.GetValue()));
      // The sub-menu's own entry has no action to name, so its text ends with the position.
      if (item.actionID != kInvalidActionID) text += " " + actions_->GetActionName(item.actionID).GetUTF8String();
      items.push_back(text);
    }
    return items;
  }

  UIDRef layout_;
  InterfacePtr<IQZUIRouteArticlesMenuData> data_;
  InterfacePtr<IMenuManager> menus_;
  InterfacePtr<IActionManager> actions_;
};

TEST_F(UIRouteArticlesMenuTest, OneArticleIsOneItemSeveralASubMenu) {
  QZUIUtils::AddRouteArticleMenu(layout_, IDList({"P1"}));
  EXPECT_EQ(RouteItems(), (std::vector<std::string>{"Main:0x1aa100kQZUIMenuStringKey @95 Route article"}));
  EXPECT_EQ(data_->GetJobIDForActionID(kQZUIRouteArticleActionID).GetUTF8String(), "P1");

  QZUIUtils::RemoveRouteAtricleDynamicMenu(layout_);
  EXPECT_TRUE(RouteItems().empty());
  EXPECT_FALSE(actions_->IsValidAction(kQZUIRouteArticleActionID));

  QZUIUtils::AddRouteArticleMenu(layout_, IDList({"P1", "P2"}));
  const std::string sub = "Main:0x1aa100kQZUIMenuStringKey:Route article";
  // The sub-menu takes position 95, the place of the single item, route-all follows at 96, and the
  // articles count on from 97 in the order given.
  EXPECT_EQ(RouteItems(), (std::vector<std::string>{sub + ": @95", sub + " @96 0x1aa100kQZUIRouteAllArticlesMenuKey",
                                                    sub + " @97 Job P1", sub + " @98 Job P2"}));
  EXPECT_EQ(qztest::ToStrings(data_->GetArticleJobs()), (std::vector<std::string>{"P1", "P2"}));

  // A rebuild starts from nothing: nothing of the sub-menu outlives it.
  QZUIUtils::RemoveRouteAtricleDynamicMenu(layout_);
  EXPECT_TRUE(RouteItems().empty());
  // Runs from route-all to the second article's action, so it covers each action the two-article
  // menu used.
  for (ActionID id = kQZUIRouteAllArticlesActionID; id <= kQZUIFirstRouteArticleItemActionID + 1; ++id)
    EXPECT_FALSE(actions_->IsValidAction(id)) << std::hex << id;
  EXPECT_TRUE(data_->GetArticleJobs().empty());
}

TEST_F(UIRouteArticlesMenuTest, TheMenuDataRecordsEachActionOnceAndClearsItsRange) {
  const PMString path = QZUIUtils::GetRouteArtcileMenuPath();
  data_->AddMenuItem(kQZUIFirstRouteArticleItemActionID, PMString("P1"), PMString("Job P1"), PMReal(97.0), path);
  // Same action as the line before but another job, to show that the record keeps P1 while the
  // menu still gets a second item.
  data_->AddMenuItem(kQZUIFirstRouteArticleItemActionID, PMString("P2"), PMString("Job P2"), PMReal(97.0), path);
  data_->AddMenuItem(kQZUIRouteArticleActionID, PMString("P2"), PMString("single"), PMReal(95.0), kPluginMenu);

  EXPECT_EQ(data_->GetJobIDForActionID(kQZUIFirstRouteArticleItemActionID).GetUTF8String(), "P1")
      << "the first job recorded under an action stays";
  EXPECT_EQ(menus_->GetMenuItems(path).size(), 2u) << "but its item was added again";
  // This lookup comes before the list is read on purpose: if asking for an unknown action added an
  // entry, the list below would show it.
  EXPECT_TRUE(data_->GetJobIDForActionID(kQZUIFirstRouteArticleItemActionID + 5).IsEmpty());
  // P2 comes from the single item, whose action ID is lower than that of the first article item
  // holding P1. The rejected second entry for P2 does not appear.
  EXPECT_EQ(qztest::ToStrings(data_->GetArticleJobs()), (std::vector<std::string>{"P2", "P1"}))
      << "ascending action order; an unknown action asked for is not added";

  data_->Clear();
  EXPECT_TRUE(data_->GetArticleJobs().empty());
  EXPECT_TRUE(data_->GetJobIDForActionID(kQZUIRouteArticleActionID).IsEmpty());
  EXPECT_TRUE(menus_->GetMenuItems(path).empty());
  EXPECT_FALSE(actions_->IsValidAction(kQZUIFirstRouteArticleItemActionID));
  EXPECT_TRUE(actions_->IsValidAction(kQZUIRouteArticleActionID))
      << "the single item lies outside the range: the menu's rebuild removes it itself";
}

// More articles than the sub-menu has action IDs for: no item takes an ID past
// the range (those belong to other plug-in actions and no rebuild would remove
// them), and route-all still stands for every article.
TEST_F(UIRouteArticlesMenuTest, ArticlesPastTheActionRangeGetNoItemButRouteAllKeepsThem) {
  const int kArticles = 80;
  // Both ends belong to the range, hence the 1: IDs 10 to 12 would make three. The test needs this
  // to stay below kArticles, or no article would go without an item.
  const int kRange = static_cast<int>(kQZUILastRouteArticleItemActionID - kQZUIFirstRouteArticleItemActionID + 1);
  K2Vector<PMString> ids;
  for (int n = 0; n < kArticles; ++n) ids.push_back(PMString(("A" + std::to_string(n)).c_str()));
  QZUIUtils::AddRouteArticleMenu(layout_, ids);

  size_t articleItems = 0;
  for (const auto& item : menus_->GetMenuItems(QZUIUtils::GetRouteArtcileMenuPath())) {
    // Route-all and entries without an action are no article items and would spoil the count.
    if (item.actionID == kQZUIRouteAllArticlesActionID || item.actionID == kInvalidActionID) continue;
    EXPECT_GE(item.actionID, kQZUIFirstRouteArticleItemActionID);
    EXPECT_LE(item.actionID, kQZUILastRouteArticleItemActionID) << "an item past the range";
    ++articleItems;
  }
  EXPECT_EQ(articleItems, static_cast<size_t>(kRange));
  EXPECT_FALSE(actions_->IsValidAction(kQZUILastRouteArticleItemActionID + 1));
  // All 80 jobs are recorded although only kRange of them have an item, so the record cannot be
  // rebuilt from the menu's items.
  EXPECT_EQ(data_->GetArticleJobs().size(), ids.size()) << "route-all routes every article";

  QZUIUtils::RemoveRouteAtricleDynamicMenu(layout_);
  EXPECT_TRUE(data_->GetArticleJobs().empty());
  EXPECT_TRUE(menus_->GetMenuItems(QZUIUtils::GetRouteArtcileMenuPath()).empty());
  for (ActionID id = kQZUIRouteAllArticlesActionID; id <= kQZUILastRouteArticleItemActionID; ++id)
    EXPECT_FALSE(actions_->IsValidAction(id)) << "left behind: " << id;
}

TEST_F(UIRouteArticlesMenuTest, ALoggedOutUserGetsNoRouteMenuOnTheNextRebuild) {
  QZUIUtils::AddRouteArticleMenu(layout_, IDList({"P1", "P2"}));
  // Makes sure there is a menu to lose; otherwise the empty result after the logout would not show
  // that the rebuild removed anything.
  ASSERT_FALSE(RouteItems().empty());
  utils_->Logout();
  QZUIUtils::AddRouteArticlesDynamicMenu(layout_);
  EXPECT_TRUE(RouteItems().empty());
}

// A route-article action opens the job-details dialog for the check-in of
// each article job it stands for, one after the other: route-all for every
// article of the front layout, an article's item for its own job only.
TEST_F(UIRouteArticlesMenuTest, RoutingOpensTheCheckInDialogOfEachArticleTheActionStandsFor) {
  QZUIUtils::AddRouteArticleMenu(layout_, IDList({"P1", "P2"}));
  // The article's action is looked up by its job instead of being assumed from its place in the
  // menu. The search starts after route-all, which stands for all the articles.
  ActionID second = kInvalidActionID;
  for (ActionID id = kQZUIRouteAllArticlesActionID + 1; id <= kQZUILastRouteArticleItemActionID; ++id)
    if (data_->GetJobIDForActionID(id) == PMString("P2")) second = id;
  ASSERT_NE(second, kInvalidActionID);
  const struct {
    const char* name;
    ActionID action;
    std::vector<std::string> jobs;
  } cases[] = {{"route all", kQZUIRouteAllArticlesActionID, {"P1", "P2"}}, {"the second article's item", second, {"P2"}}};
  InterfacePtr<IActionComponent> component(
      CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(component);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    // One turn more than the dialogs expected: an extra dialog would then be answered and
    // recorded, and the count below would fail. Every dialog is cancelled, so route-all also has
    // to go on to P2 after P1's check-in was cancelled.
    for (size_t i = 0; i < c.jobs.size() + 1; ++i)
      HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [] {},
                             kCancelButtonWidgetID});
    component->DoAction(nullptr, c.action, GSysPoint(), nullptr);
    std::vector<std::string> titles;
    for (const auto& record : HostUIUser::GetRecord()) {
      EXPECT_EQ(record.rsrcID, kQZUIJobDetailsDialogRsrcID);
      EXPECT_EQ(record.depth, 0) << "one dialog after the other";
      titles.push_back(record.title.GetUTF8String());
    }
    // Has to stop the test on a mismatch, because the loop below uses the index of titles for
    // c.jobs as well.
    ASSERT_EQ(titles.size(), c.jobs.size()) << ::testing::PrintToString(titles);
    for (size_t i = 0; i < titles.size(); ++i)
      EXPECT_NE(titles[i].find("Job " + c.jobs[i]), std::string::npos) << titles[i];
  }
  // The spare turn of the last case is still queued and must not answer a dialog of a later test.
  HostUIUser::Reset();
}

}  // namespace route_articles_menu_test
