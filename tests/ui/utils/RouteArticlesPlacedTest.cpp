// The route-articles menu as a layout's placed stories make it, against the
// stand-in server: the open layout L carries the InCopy stories S1 and S2
// of article A and T of article B, and a picture X that belongs to no
// article. The user holds both articles; the menu is rebuilt as the UI does
// when the selection changes, and choosing an article's item opens the
// check-in of that article.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CQZDNATO.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "URI.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace route_articles_placed_test {

const std::string kPluginMenu = "Main:0x1aa100kQZUIMenuStringKey";

CQZDNATO Profile(const char* id, int32 primary) {
  CQZDNATO profile;
  profile.SetDNA_ID(id);
  profile.SetPrimaryType(primary);
  profile.SetSubType(-1);
  return profile;
}

class UIRouteArticlesPlacedTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    JobStateTest::SetUp();
    // Articles A and B, held by the user; their stories; a picture of no
    // article; the layout.
    Put("A", "P-ART", "", "1", "");
    Put("B", "P-ART", "", "1", "");
    Put("S1", "P-STORY", "A", "1", "s1.icml");
    Put("S2", "P-STORY", "A", "", "s2.icml");
    Put("T", "P-STORY", "B", "1", "t.icml");
    Put("X", "P-IMG", "", "", "x.jpg");
    Put("L", "P-LAY", "", "1", "L.indd");
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetDNAList(
        K2Vector<CQZDNATO>{Profile("P-ART", 3), Profile("P-STORY", 1), Profile("P-IMG", 1), Profile("P-LAY", 1)});
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"A", "B", "S1", "S2", "T", "X", "L"}));

    layout_ = QueryDocumentList()->NewDoc("L.indd");
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(layout_);
    label->SetTag(QZLabelKeys::kJobID, "L");
    label->SetTag(QZLabelKeys::kTenantID, utils_->GetTenantID());
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    page_ = UIDRef(layout_.GetDataBase(), pages->GetNthPageUID(0));
    ASSERT_TRUE(HostLayoutView::HasView(layout_));
    actions_ = QuerySessionInterface<IActionManager>();
    menus_ = QuerySessionInterface<IMenuManager>();
    ASSERT_TRUE(actions_ && menus_);
  }
  void TearDown() override {
    QZUIUtils::RemoveRouteAtricleDynamicMenu(layout_);
    if (layout_.GetDataBase()) QueryDocumentList()->CloseDoc(layout_);
    HostUIUser::Reset();
  }

  void Put(const char* id, const char* profile, const char* parent, const char* holder, const char* file) {
    Seed(id, holder, file);
    qzserver::StoredJob job = *Store().Get(id);
    job.profileID = profile;
    job.profileName = profile;
    job.parentID = parent;
    Store().Put(job);
  }

  // A frame on the layout whose link carries the job, as a placed job's does.
  void PlaceStoryOf(const char* jobID, double top) {
    UID link;
    const UID story = HostLayout::PlaceStory(page_, PMRect(36, top, 300, top + 60), PMString("text"),
                                             URI(std::string("file:///tmp/") + jobID + ".icml"), nullptr, &link);
    ASSERT_NE(story, kInvalidUID);
    LabelLink(link, jobID);
  }
  void PlaceImageOf(const char* jobID, double top) {
    UID link;
    const UID frame = HostLayout::PlaceFile(page_, PMRect(36, top, 300, top + 60),
                                            URI(std::string("file:///tmp/") + jobID + ".jpg"), &link);
    ASSERT_NE(frame, kInvalidUID);
    LabelLink(link, jobID);
  }
  void LabelLink(UID link, const char* jobID) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link));
    ASSERT_TRUE(label);
    label->SetTag(QZLabelKeys::kJobID, PMString(jobID));
  }

  // The route items now in the plug-in's menu: path below it and the
  // action's name.
  std::vector<std::string> RouteItems() {
    std::vector<std::string> items;
    for (const auto& item : menus_->GetMenuItems(PMString(kPluginMenu.c_str()))) {
      const bool route = item.actionID == kQZUIRouteArticleActionID ||
                         (item.actionID >= kQZUIRouteAllArticlesActionID &&
                          item.actionID <= kQZUILastRouteArticleItemActionID);
      if (!route) continue;
      items.push_back(item.path.GetUTF8String().substr(kPluginMenu.size()) + " = " +
                      actions_->GetActionName(item.actionID).GetUTF8String());
    }
    return items;
  }

  std::vector<std::string> DialogTitles() {
    std::vector<std::string> titles;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIJobDetailsDialogRsrcID) titles.push_back(record.title.GetUTF8String());
    return titles;
  }

  UIDRef layout_, page_;
  InterfacePtr<IActionManager> actions_;
  InterfacePtr<IMenuManager> menus_;
};

// The articles of the layout's placed stories, each once in placement
// order: a sub-menu with route-all and an item per article. Choosing an
// article's item opens the check-in of that article alone.
TEST_F(UIRouteArticlesPlacedTest, TheMenuListsTheArticlesOfThePlacedStoriesAndRoutesTheChosenOne) {
  PlaceStoryOf("S1", 36);
  PlaceImageOf("X", 120);
  PlaceStoryOf("T", 200);
  PlaceStoryOf("S2", 280);
  QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef());  // as the selection observer asks, for the front layout

  const std::string sub = ":Route article";
  EXPECT_EQ(RouteItems(), (std::vector<std::string>{sub + " = 0x1aa100kQZUIRouteAllArticlesMenuKey",
                                                    sub + " = Job A", sub + " = Job B"}))
      << ::testing::PrintToString(RouteItems());

  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [] {}, kCancelButtonWidgetID});
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString((kPluginMenu + sub + ":Job B").c_str())));
  const std::vector<std::string> titles = DialogTitles();
  ASSERT_EQ(titles.size(), 1u) << ::testing::PrintToString(titles);
  EXPECT_NE(titles[0].find("Job B"), std::string::npos) << titles[0];
}

// One article placed: one item in the plug-in's menu, not a sub-menu; a
// layout whose placed stories belong to no article the user holds gets no
// route item.
TEST_F(UIRouteArticlesPlacedTest, OneArticleIsOneItemAndAnArticleHeldByNobodyIsNone) {
  PlaceStoryOf("S1", 36);
  PlaceStoryOf("S2", 120);
  QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef());
  EXPECT_EQ(RouteItems(), (std::vector<std::string>{" = Route article"})) << ::testing::PrintToString(RouteItems());

  Store().Update("A", [](qzserver::StoredJob& job) { job.checkedOutByID = job.checkedOutByName = ""; });
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  qztest::HoldJobs(model.get(), Records({"A", "B", "S1", "S2", "T", "X", "L"}));
  QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef());
  EXPECT_TRUE(RouteItems().empty()) << ::testing::PrintToString(RouteItems());
}

}  // namespace route_articles_placed_test
