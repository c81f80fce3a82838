// The jobs panels as the login road restores them: stored active-panel
// entries read into panel IDs and filter names (damaged ones fall back to
// defaults), the panels titled and filtered, the default panel when nothing
// is stored, panels shown, hidden and placed on a screen, and the
// notification text posted to every jobs panel. Against the stand-in server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostPaletteWorkspace.h"
#include "CJobsPanelUtils.h"
#include "IPanelMgr.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZQuzaraPreference.h"
#include "IQuzaraFilterData.h"
#include "ISession.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_panel_preferences_test {

namespace {

using qztest::WorkspaceData;

constexpr WidgetID kDocumentPanel = kQZUIActiveDocumentPanelWidgetID;
constexpr WidgetID kPanel1 = kQZUIFilterPanel1WidgetID;
constexpr WidgetID kPanel2 = kQZUIFilterPanel2WidgetID;
constexpr WidgetID kPanel3 = kQZUIFilterPanel3WidgetID;
constexpr WidgetID kPanel5 = kQZUIFilterPanel5WidgetID;

// Records the panel notifications the workspace's subject tells.
class NotificationRecorder : public IObserver {
 public:
  void AddRef() const override {}
  void Release() const override {}
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AutoAttach() override {}
  void AutoDetach() override {}
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol == kQZMPanelNotificationMsg && changedBy)
      texts.push_back(static_cast<PMString*>(changedBy)->GetUTF8String());
  }
  std::vector<std::string> texts;
};

class JobsPanelPreferencesTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The model plug-in's names of the fixed filters, as the host has them
    // once it is loaded.
    HostStrings::AddTranslation("0x1a4f00kQZClearFilterKey", "No filter");
    HostStrings::AddTranslation("0x1a4f00kQZMyJobsFilterKey", "My Jobs");
    HostStrings::AddTranslation("0x1a4f00kQZAllJobsFilterKey", "All Jobs");
    // The world's saved filters: "Drafts", "Free to check out", "Checked
    // out by me".
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
    CJobsPanelUtils::CreateFilterPanels();
    utils_->LoadFilters();
  }

  std::string Title(WidgetID widgetID) {
    return panels_->GetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle).GetUTF8String();
  }
  // The ID of the saved filter the panel's jobs model runs.
  std::string FilterOf(WidgetID widgetID) {
    IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
    InterfacePtr<IQZJobsModel> model(view, IID_IQZJOBSMODEL);
    return model ? model->GetFilterID().GetUTF8String() : "(no model)";
  }
  int32 WidgetOfFilter(const char* name) {
    for (const CQZFilterEntry& entry : filters_->GetFilterList())
      if (entry.fName == PMString(name)) return entry.fWidgetID;
    return -1;
  }

  InterfacePtr<IPanelMgr> panels_ = QueryPanelMgr();
  InterfacePtr<IQuzaraFilterData> filters_ = WorkspaceData<IQuzaraFilterData>();
};

TEST_F(JobsPanelPreferencesTest, AnEntryNamesItsFilterPanelOrTheDefault) {
  struct Case {
    WidgetID defaultID;
    const char* entry;
    WidgetID expected;
  } const cases[] = {
      {kPanel3, "1791260,Due today", kPanel2},
      {kPanel3, "Due today", kPanel3},          // no comma: the default
      {kPanel1, "1791263,A,B", kPanel5},        // further commas are the name's
      // Damaged entries fall back to the default, never to a panel that
      // does not exist or is not a filter panel.
      {kPanel2, "abc,Due today", kPanel2},
      {kPanel2, ",Due today", kPanel2},
      {kPanel2, "999,Due today", kPanel2},
      {kPanel2, "1791258,Due today", kPanel2},  // the active-document panel
      {kPanel2, "1791264,Due today", kPanel2},  // one past the last filter panel
      {kPanel2, "-1791260,Due today", kPanel2},
      {kPanel2, "17912601791260,Due today", kPanel2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZUIUtils::GetFilterWidgetID(c.defaultID, PMString(c.entry)), c.expected) << c.entry;
}

TEST_F(JobsPanelPreferencesTest, BindingTakesTheWholeRestWhileRestoringTakesTheSecondItem) {
  filters_->SetFilterList(PMString(
      "<reply><resultList><QueryTO><name>A,B</name><uniqueIdentifier>Q-AB</uniqueIdentifier></QueryTO>"
      "<QueryTO><name>A</name><uniqueIdentifier>Q-A</uniqueIdentifier></QueryTO></resultList></reply>"));
  QZUIUtils::SetWidgetID(kPanel1, PMString("1791261,A,B"));
  EXPECT_EQ(WidgetOfFilter("A,B"), int32(kPanel3));

  QZUIUtils::SetActivePanels(K2Vector<PMString>{PMString("1791261,A,B")});
  QZUIUtils::SetActiveFilters();
  EXPECT_EQ(Title(kPanel3), "Quzara: A");
  EXPECT_EQ(FilterOf(kPanel3), "Q-A");
}

TEST_F(JobsPanelPreferencesTest, StoredEntriesRestoreTheirPanelsAndDamagedOnesFallBack) {
  struct Case {
    std::vector<const char*> stored;
    // Panel, title and filter expected afterwards; the other filter panels
    // keep their placeholder title.
    std::vector<std::pair<WidgetID, const char*>> restored;
  } const cases[] = {
      {{"1791260,Drafts", "1791261,Free to check out"}, {{kPanel2, "Drafts"}, {kPanel3, "Free to check out"}}},
      // A widget ID that names no filter panel: the panel of the entry's place.
      {{"1791258,Drafts", "garbage,Free to check out"}, {{kPanel1, "Drafts"}, {kPanel2, "Free to check out"}}},
      // No filter name, an empty one, or the all-jobs filter for a user who
      // may not see other users' jobs: skipped.
      {{"1791260", "1791261,", "1791262,All Jobs", "1791263,Drafts"}, {{kPanel5, "Drafts"}}},
      // Past the five filter panels a damaged entry has no panel to fall back to.
      {{"1791259,Drafts", "1791260,Drafts", "1791261,Drafts", "1791262,Drafts", "1791263,Drafts", "x,Extra"},
       {{kPanel1, "Drafts"}, {kPanel2, "Drafts"}, {kPanel3, "Drafts"}, {0x1B551E, "Drafts"}, {kPanel5, "Drafts"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.front());
    for (WidgetID widgetID : {kPanel1, kPanel2, kPanel3, WidgetID(0x1B551E), kPanel5})
      panels_->SetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle, PMString("Filter"));
    K2Vector<PMString> stored;
    for (const char* entry : c.stored) stored.push_back(PMString(entry));
    QZUIUtils::SetActivePanels(stored);
    QZUIUtils::SetActiveFilters();
    for (WidgetID widgetID : {kPanel1, kPanel2, kPanel3, WidgetID(0x1B551E), kPanel5}) {
      std::string expected = "Filter";
      for (const auto& [panel, filter] : c.restored)
        if (panel == widgetID) expected = std::string("Quzara: ") + filter;
      EXPECT_EQ(Title(widgetID), expected) << std::hex << widgetID;
    }
  }
  EXPECT_EQ(Title(kDocumentPanel).find("Quzara: "), std::string::npos) << "the document panel is never a filter panel";
}

TEST_F(JobsPanelPreferencesTest, FetchingFiltersRebindsThePanelsThatShowedThem) {
  for (const auto& [widgetID, name] : {std::make_pair(kPanel1, "Drafts"), std::make_pair(kPanel3, "Free to check out")}) {
    QZUIUtils::SetPanelTitleAndMenuName(widgetID, PMString(name));
    CJobsPanelUtils::SetFilter(widgetID, PMString(name));
  }
  filters_->SetWidgetID(PMString("Checked out by me"), kPanel2);
  QZUIUtils::FetchFilters();
  // The reloaded list carries no bindings of its own; the panels' entries
  // bind again in panel order, and a filter no panel reports ends unbound.
  EXPECT_EQ(WidgetOfFilter("Drafts"), int32(kPanel1));
  EXPECT_EQ(WidgetOfFilter("Free to check out"), int32(kPanel3));
  EXPECT_EQ(WidgetOfFilter("Checked out by me"), 0);
}

TEST_F(JobsPanelPreferencesTest, NothingStoredGivesTheDefaultPanelAndStoredPanelsComeBack) {
  panels_->ShowPanel(kPanel3);
  // A fresh server holds no preferences: the filter panels close and the
  // default panel shows the user's own jobs.
  QZUIUtils::LoadPanelPreferences();
  EXPECT_FALSE(QZUIUtils::IsPanelWithWidgetIDVisible(kPanel3));
  EXPECT_TRUE(QZUIUtils::IsPanelWithWidgetIDVisible(kPanel1));
  EXPECT_EQ(Title(kPanel1), "Quzara: My Jobs");
  EXPECT_EQ(FilterOf(kPanel1), "MyJobsFilterID");

  // Stored (the list is saved on the server at once), then read back after
  // the panels were shown otherwise: the stored panels return.
  QZUIUtils::SetActivePanels(K2Vector<PMString>{PMString("1791261,Drafts")});
  panels_->ShowPanel(kPanel3);
  QZUIUtils::LoadPanelPreferences();
  EXPECT_TRUE(QZUIUtils::IsPanelWithWidgetIDVisible(kPanel3)) << "stored preferences close nothing";
  EXPECT_EQ(QZUIUtils::GetActivePanels(), K2Vector<PMString>{PMString("1791261,Drafts")});
  QZUIUtils::SetActiveFilters();
  EXPECT_EQ(Title(kPanel3), "Quzara: Drafts");
  EXPECT_EQ(FilterOf(kPanel3), "Q-DRAFT");
}

// A desk whose workspace shows no jobs panel (a fresh one) logs in to a
// server that keeps the user's panels from sessions elsewhere: the stored
// panels show, titled and filtered; a record naming none (a session that
// had no panel open, a script's) shows the first panel with the user's own
// jobs. A desk that shows one of the user's panels keeps to what it shows,
// and one whose workspace keeps them closed keeps them closed.
TEST_F(JobsPanelPreferencesTest, ADeskShowingNoJobsPanelShowsTheUsersPanelsAtTheLogin) {
  struct Case {
    const char* name;
    std::vector<const char*> stored;  // the panels recorded on the server
    WidgetID shownBefore;             // the panel the desk shows, 0 for none
    std::vector<std::pair<WidgetID, const char*>> shown;
    bool keptClosed = false;  // the desk's workspace file says they are closed
  } const cases[] = {
      {"a fresh desk, the user's panel recorded elsewhere", {"1791260,Drafts"}, 0, {{kPanel2, "Drafts"}}},
      {"a fresh desk, two panels recorded", {"1791259,My Jobs", "1791261,Drafts"}, 0,
       {{kPanel1, "My Jobs"}, {kPanel3, "Drafts"}}},
      {"a fresh desk, a record naming no panel", {}, 0, {{kPanel1, "My Jobs"}}},
      {"a desk showing a panel the record does not name", {"1791260,Drafts"}, kPanel3, {{kPanel2, "Drafts"}}},
      {"a desk showing one of the user's panels", {"1791260,Drafts", "1791261,Free to check out"}, kPanel2,
       {{kPanel2, "Drafts"}}},
      // Last: the desk's workspace file, once read, stays read.
      {"a desk whose workspace keeps the panels closed", {"1791260,Drafts"}, 0, {}, true},
  };
  // The user's first session, elsewhere, read the server's record.
  QZUIUtils::LoadPanelPreferences();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CJobsPanelUtils::ResetPanelNames();
    for (WidgetID widgetID : {kPanel1, kPanel2, kPanel3, WidgetID(0x1B551E), kPanel5}) {
      panels_->HidePanel(widgetID);
      panels_->SetPaletteLabel(widgetID, IPanelMgr::kPaletteTitle, PMString("Filter"));
    }
    if (c.shownBefore) panels_->ShowPanel(c.shownBefore);
    if (c.keptClosed) {
      const qztest::TempDir desk;
      const std::string file = (desk / "workspace.xml").string();
      std::string text = "<workspace>";
      for (WidgetID widgetID : {kPanel1, kPanel2, kPanel3, WidgetID(0x1B551E), kPanel5})
        text += "<dock><palette id=\"" + std::to_string(widgetID) + "\" shown=\"false\"/></dock>";
      qztest::WriteFile(file, text + "</workspace>");
      ASSERT_EQ(HostWorkspace::RestorePalettes(file), 5);
    }
    // The record another desk's session left on the server.
    K2Vector<PMString> stored;
    for (const char* entry : c.stored) stored.push_back(PMString(entry));
    QZUIUtils::SetActivePanels(stored);
    // The login's restore of the panels, as PostLoginProcess runs it.
    QZUIUtils::LoadPanelPreferences();
    QZUIUtils::SetActiveFilters();
    QZUIUtils::SettleRestoredPanels();
    std::vector<std::string> shown, expected;
    for (WidgetID widgetID : {kPanel1, kPanel2, kPanel3, WidgetID(0x1B551E), kPanel5})
      if (QZUIUtils::IsPanelWithWidgetIDVisible(widgetID)) shown.push_back(Title(widgetID));
    for (const auto& [panel, filter] : c.shown)
      expected.push_back(std::string("Quzara: ") + filter);
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(JobsPanelPreferencesTest, ShowingLeavesAShownPaletteWhereItLies) {
  panels_->ShowPanel(kPanel1);
  panels_->ShowPanel(kPanel2);
  ASSERT_EQ(panels_->GetFrontPalette(), int32(kPanel2));
  struct Step {
    WidgetID widgetID;
    int16 show;
    bool shownAfter;
    WidgetID frontAfter;
  } const steps[] = {
      {kPanel1, kTrue, true, kPanel2},    // shown already, lying behind: it stays behind
      {kPanel3, kTrue, true, kPanel3},    // shown now: at the front
      {kPanel3, kFalse, false, kPanel2},  // hidden
      {kPanel3, kFalse, false, kPanel2},  // hidden whatever its state
      {0x7F0000, kTrue, false, kPanel2},  // no such panel: nothing
  };
  for (const Step& step : steps) {
    QZUIUtils::ShowOrHidePanel(step.widgetID, step.show);
    EXPECT_EQ(QZUIUtils::IsPanelWithWidgetIDVisible(step.widgetID), step.shownAfter ? kTrue : kFalse)
        << std::hex << step.widgetID << " " << step.show;
    EXPECT_EQ(panels_->GetFrontPalette(), int32(step.frontAfter)) << std::hex << step.widgetID << " " << step.show;
  }
}

TEST_F(JobsPanelPreferencesTest, APaletteIsNeverPlacedOffEveryScreen) {
  // Two screens side by side, the second one lower and shorter.
  panels_->SetScreenAreas({PMRect(0, 0, 1920, 1080), PMRect(1920, 200, 3200, 1000)});
  struct Case {
    int32 x, y;
    double expectedX, expectedY;
  } const cases[] = {
      {100, 100, 100, 100},          // on the first screen
      {2500, 500, 2500, 500},        // on the second
      {-400, 300, 0, 300},           // left of everything: pulled onto the first
      {5000, 600, 3152, 600},        // right of everything: onto the second, still reachable
      {2500, 50, 2500, 200},         // above the second screen
      {100, 5000, 100, 1056},        // below the first
      {-2147483647 - 1, 2147483647, 0, 1056},
  };
  for (const Case& c : cases) {
    QZUIUtils::SetPalettePosition(kPanel1, c.x, c.y);
    const PMPoint where = panels_->GetPalettePosition(kPanel1);
    EXPECT_EQ(where.X().GetValue(), c.expectedX) << c.x << "," << c.y;
    EXPECT_EQ(where.Y().GetValue(), c.expectedY) << c.x << "," << c.y;
  }

  // A palette left off the screens (a screen since taken away) comes back
  // onto one when it is shown.
  panels_->SetPalettePosition(kPanel2, PMPoint(PMReal(9000), PMReal(9000)));
  QZUIUtils::ShowOrHidePanel(kPanel2, kTrue);
  EXPECT_EQ(panels_->GetPalettePosition(kPanel2), PMPoint(PMReal(3152), PMReal(976)));
}

TEST_F(JobsPanelPreferencesTest, NotificationsReachTheJobsPanelsAndAClearIsToldToo) {
  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
  ASSERT_TRUE(subject);
  NotificationRecorder recorder;
  subject->AttachObserver(&recorder, kQZMPanelNotificationMsg);
  PMString text("Checking out 3 jobs");
  QZUIUtils::SetPanelNotification(text);
  QZUIUtils::ClearPanelNotification();
  subject->DetachObserver(&recorder, kQZMPanelNotificationMsg);
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Checking out 3 jobs", ""}));
}

TEST_F(JobsPanelPreferencesTest, TheDocumentPanelOpensOnlyWhenThePreferenceAsks) {
  InterfacePtr<IQZQuzaraPreference> preferences = WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(preferences);
  preferences->SetLaunchDocumentPanel(kFalse);
  QZUIUtils::HandleDocumentFilterPanel();
  EXPECT_FALSE(QZUIUtils::IsPanelWithWidgetIDVisible(kDocumentPanel));

  preferences->SetLaunchDocumentPanel(kTrue);
  QZUIUtils::HandleDocumentFilterPanel();
  EXPECT_TRUE(QZUIUtils::IsPanelWithWidgetIDVisible(kDocumentPanel));
  EXPECT_EQ(Title(kDocumentPanel), "Active document: no document open") << "the title says what the panel follows";

  // Open already, behind another palette: it is left where it lies.
  panels_->ShowPanel(kPanel1);
  QZUIUtils::HandleDocumentFilterPanel();
  EXPECT_EQ(panels_->GetFrontPalette(), int32(kPanel1));
}

}  // namespace

}  // namespace jobs_panel_preferences_test
