// The fixed set of jobs panels: made once with their IDs, menus, positions
// and titles; named for the preferences; filters bound and taken off; the
// earliest poll time across panels.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "CJobsPanelUtils.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IPanelMgr.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_panel_registry_test {

namespace {

constexpr WidgetID kPanel1 = kQZUIFilterPanel1WidgetID;
constexpr WidgetID kPanel2 = kQZUIFilterPanel2WidgetID;
constexpr WidgetID kPanel3 = kQZUIFilterPanel3WidgetID;
constexpr WidgetID kPanel4 = kQZUIFilterPanel4WidgetID;
constexpr WidgetID kPanel5 = kQZUIFilterPanel5WidgetID;
constexpr WidgetID kDocumentPanel = kQZUIActiveDocumentPanelWidgetID;
constexpr WidgetID kRemarksPanel = kQZUIRemarksPanelWidgetID;
constexpr ActionID kPanel1Action = kQZUIFilterPanel1ActionID;
constexpr ActionID kPanel2Action = kQZUIFilterPanel2ActionID;
constexpr ActionID kPanel3Action = kQZUIFilterPanel3ActionID;
constexpr ActionID kPanel4Action = kQZUIFilterPanel4ActionID;
constexpr ActionID kPanel5Action = kQZUIFilterPanel5ActionID;
constexpr ActionID kDocumentPanelAction = kQZUIActiveDocumentPanelActionID;
constexpr ActionID kRemarksPanelAction = kQZUIRemarksPanelActionID;

InterfacePtr<IQZJobsModel> ModelOf(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

void Retitle(WidgetID widgetID, const char* title) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  CJobsPanelUtils::SetPanelTitleAndMenuName(InterfacePtr<IControlView>(view, IID_ICONTROLVIEW), PMString(title));
}

class JobsPanelRegistryTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override { CJobsPanelUtils::CreateFilterPanels(); }
  InterfacePtr<IPanelMgr> panels_ = QueryPanelMgr();
};

TEST_F(JobsPanelRegistryTest, MakesTheSevenPanelsOnceWithTheirMenus) {
  ASSERT_TRUE(panels_);
  const std::map<WidgetID, std::pair<ActionID, int>> expected = {
      {kPanel1, {kPanel1Action, 10}}, {kPanel2, {kPanel2Action, 10}}, {kPanel3, {kPanel3Action, 10}},
      {kPanel4, {kPanel4Action, 10}}, {kPanel5, {kPanel5Action, 10}}, {kDocumentPanel, {kDocumentPanelAction, 10}},
      {kRemarksPanel, {kRemarksPanelAction, 20}},
  };
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(menus);
  for (const auto& [widgetID, action] : expected) {
    IControlView* view = panels_->GetPanelFromWidgetID(widgetID);
    ASSERT_NE(view, nullptr) << std::hex << widgetID;
    EXPECT_EQ(CJobsPanelUtils::GetPanelActionID(view), action.first);
    int items = 0;
    for (const auto& item : menus->GetMenuItems(PMString("Main:0x1aa100kQZUIMenuStringKey:"))) {
      if (item.actionID != action.first) continue;
      ++items;
      EXPECT_EQ(item.position, PMReal(action.second)) << std::hex << widgetID;
    }
    // Of the filter panels, all showing no filter yet, only the first is
    // listed: the others' entries would read the same.
    const bool listed = widgetID == kPanel1 || widgetID == kDocumentPanel || widgetID == kRemarksPanel;
    EXPECT_EQ(items, listed ? 1 : 0) << std::hex << widgetID;
    const bool jobsPanel = widgetID != kRemarksPanel;
    InterfacePtr<IJobsPanelController> controller(CJobsPanelUtils::GetJobsPanelController(widgetID));
    EXPECT_EQ(controller != nullptr, jobsPanel);
  }
  // Made with nobody logged in: the first panel is titled after the jobs a
  // login gives it, the others with the placeholder.
  EXPECT_EQ(panels_->GetPaletteLabel(kPanel1, IPanelMgr::kPaletteTitle).GetUTF8String(),
            "Quzara: 0x1a4f00kQZMyJobsFilterKey");
  EXPECT_EQ(panels_->GetPaletteLabel(kPanel2, IPanelMgr::kPaletteTitle), PMString("0x1aa100kFilterMenuKey"));
  EXPECT_EQ(panels_->GetPaletteLabel(kRemarksPanel, IPanelMgr::kPaletteTitle),
            PMString("0x1aa100kRemarksPanelTitleKey"));

  IControlView* first = panels_->GetPanelFromWidgetID(kPanel1);
  const auto itemsBefore = menus->GetMenuItems(PMString()).size();
  CJobsPanelUtils::CreateFilterPanels();
  EXPECT_EQ(panels_->GetPanelFromWidgetID(kPanel1), first) << "a second call makes nothing new";
  EXPECT_EQ(menus->GetMenuItems(PMString()).size(), itemsBefore);

  const K2Vector<WidgetID> walk = CJobsPanelUtils::GetPanelIDs();
  EXPECT_EQ(walk, (K2Vector<WidgetID>{kPanel1, kPanel2, kPanel3, kPanel4, kPanel5, kDocumentPanel}));
  EXPECT_EQ(CJobsPanelUtils::GetQuzaraPanelID(), kPanel1);
  EXPECT_EQ(CJobsPanelUtils::GetJobsPanelView(0), nullptr) << "0 stands for the default jobs panel's ID";
}

TEST_F(JobsPanelRegistryTest, PanelsAreNamedWidgetIDCommaFilter) {
  Retitle(kPanel2, "Quzara: My filter");
  EXPECT_EQ(CJobsPanelUtils::GetPanelName(kPanel2), PMString("1791260,My filter"));
  EXPECT_EQ(panels_->GetPaletteLabel(kPanel2, IPanelMgr::kPaletteTabLabel), PMString("Quzara: My filter"));
  EXPECT_EQ(CJobsPanelUtils::GetPanelName(0x7F0000), PMString()) << "no such panel";

  // Only panels that carry a saved filter are active; placeholder and none
  // titles are left out.
  Retitle(kPanel3, "Quzara: None");
  Retitle(kPanel1, "Filter");
  EXPECT_EQ(CJobsPanelUtils::GetActivePanels(), K2Vector<PMString>{PMString("1791260,My filter")});
}

// The menus list each filter panel showing a filter under its name, and of
// those showing none ("Filter" each) only the first, whichever way its
// filter came or went: no two entries read the same.
TEST_F(JobsPanelRegistryTest, TheMenusListEachNamedPanelAndOneEmptyPanel) {
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  ASSERT_TRUE(menus && actions);
  const auto listed = [&] {
    std::set<ActionID> ids;
    for (const auto& item : menus->GetMenuItems())
      if (item.actionID >= kPanel1Action && item.actionID <= kPanel5Action) ids.insert(item.actionID);
    return ids;
  };
  const struct {
    const char* step;
    WidgetID panel;
    const char* title;  // nullptr: its menu item moved as a filter is chosen
    std::set<ActionID> expected;
  } steps[] = {
      {"made: the first empty panel", 0, nullptr, {kPanel1Action}},
      {"the first shows My Jobs: the second is the empty one", kPanel1, "Quzara: My Jobs", {kPanel1Action, kPanel2Action}},
      {"the second shows Drafts", kPanel2, "Quzara: Drafts", {kPanel1Action, kPanel2Action, kPanel3Action}},
      {"its menu item moved again", kPanel2, nullptr, {kPanel1Action, kPanel2Action, kPanel3Action}},
      {"the first loses its filter: it is the empty one again", kPanel1, "Filter", {kPanel1Action, kPanel2Action}},
      {"the fifth moved while empty stays unlisted", kPanel5, nullptr, {kPanel1Action, kPanel2Action}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.panel != 0 && s.title) Retitle(s.panel, s.title);
    if (s.panel != 0 && !s.title) CJobsPanelUtils::RepositionMenuItem(s.panel);
    EXPECT_EQ(listed(), s.expected);
    std::set<std::string> names;
    for (ActionID id : listed())
      EXPECT_TRUE(names.insert(actions->GetActionName(id).GetUTF8String()).second)
          << "two entries read " << actions->GetActionName(id).GetUTF8String();
  }
}

TEST_F(JobsPanelRegistryTest, AFilterComesOffOnlyTheHiddenPanelsShowingIt) {
  // Shown first: a panel shown while no user is logged in takes its filter
  // off as it opens.
  panels_->ShowPanel(kPanel1);
  for (WidgetID widgetID : {kPanel1, kPanel2}) {
    ModelOf(widgetID)->SetFilterID(PMString("F-7"));
    Retitle(widgetID, "Quzara: Seven");
  }
  CJobsPanelUtils::ResetClosedFilterPanel(PMString("F-7"));
  EXPECT_EQ(ModelOf(kPanel1)->GetFilterID(), PMString("F-7"));
  EXPECT_EQ(panels_->GetPaletteLabel(kPanel1, IPanelMgr::kPaletteTitle), PMString("Quzara: Seven"));
  EXPECT_EQ(panels_->GetPaletteLabel(kPanel2, IPanelMgr::kPaletteTitle), PMString("Filter"));
  EXPECT_FALSE(CJobsPanelUtils::CanAddPanel(WidgetID(kPanel2)));
}

// A panel's menu item shows the hidden panel and hides the shown one, with
// its check mark; the filter actions keep doing so once put in the plug-in's
// action area. The active-document panel's item stays the plug-in's own.
TEST_F(JobsPanelRegistryTest, APanelsMenuItemShowsAndHidesItsPanel) {
  CJobsPanelUtils::AddActionAreaForFilterActions();
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  ASSERT_TRUE(actions);
  const struct {
    WidgetID panel;
    ActionID action;
  } cases[] = {{kPanel1, kPanel1Action}, {kPanel5, kPanel5Action}, {kRemarksPanel, kRemarksPanelAction}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.action));
    EXPECT_EQ(panels_->GetPanelMenuAction(c.panel), c.action);
    ASSERT_FALSE(panels_->IsPanelShown(c.panel));
    EXPECT_EQ(actions->UpdateActionState(c.action), IActionStateList::kEnabledAction);
    ASSERT_TRUE(actions->PerformAction(c.action));
    EXPECT_TRUE(panels_->IsPanelShown(c.panel));
    EXPECT_EQ(panels_->GetFrontPalette(), c.panel) << "shown in front";
    EXPECT_EQ(actions->UpdateActionState(c.action),
              IActionStateList::kEnabledAction | IActionStateList::kSelectedAction);
    ASSERT_TRUE(actions->PerformAction(c.action));
    EXPECT_FALSE(panels_->IsPanelShown(c.panel));
  }
  EXPECT_EQ(actions->GetActionArea(kPanel2Action), PMString("0x1aa100kQuzaraActionArea"));
  // The remarks panel's item chosen from the menu by its path.
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(
      PMString("Main:0x1aa100kQZUIMenuStringKey:0x1aa100kQZUIFilterMenuStringKey:0x1aa100kRemarksPanelTitleKey")));
  EXPECT_TRUE(panels_->IsPanelShown(kRemarksPanel));
  panels_->HidePanel(kRemarksPanel);

  // The active-document panel's item follows the plug-in's own rule: with
  // nobody logged in and no managed front document it is disabled.
  EXPECT_EQ(panels_->GetPanelMenuAction(kDocumentPanel), ActionID(kDocumentPanelAction));
  EXPECT_EQ(actions->UpdateActionState(kDocumentPanelAction), IActionStateList::kDisabled_Unselected);
  EXPECT_FALSE(actions->PerformAction(kDocumentPanelAction));
  EXPECT_FALSE(panels_->IsPanelShown(kDocumentPanel));
}

TEST_F(JobsPanelRegistryTest, LastResultTimeIsTheEarliestPolledOne) {
  struct Case {
    std::vector<int64> times;  // filter panels 1, 2, 3 (each showing a filter)
    int64 expected;
  } const cases[] = {
      {{5, 0, 7}, 5},  // a panel never polled does not erase the earlier time
      {{0, 7, 5}, 5},
      {{5, 7}, 5},
      {{0, 0}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    for (WidgetID widgetID : CJobsPanelUtils::GetPanelIDs()) {
      auto model = ModelOf(widgetID);
      if (widgetID == kDocumentPanel) continue;  // the document panel counts as filtered: no time set
      model->SetFilterID(PMString());
      model->SetAssigneeLastResultTime(0);
    }
    for (size_t i = 0; i < c.times.size(); ++i) {
      auto model = ModelOf(CJobsPanelUtils::GetPanelIDs()[i]);
      model->SetFilterID(PMString("F"));
      model->SetAssigneeLastResultTime(c.times[i]);
    }
    EXPECT_EQ(CJobsPanelUtils::GetLastResultTime(), c.expected) << c.times.size();
  }
  // A panel without a filter is not asked.
  auto unfiltered = ModelOf(kPanel4);
  unfiltered->SetFilterID(PMString());
  unfiltered->SetAssigneeLastResultTime(1);
  EXPECT_EQ(CJobsPanelUtils::GetLastResultTime(), 0);
}

}  // namespace

}  // namespace jobs_panel_registry_test
