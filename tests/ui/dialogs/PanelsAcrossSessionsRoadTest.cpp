// The jobs panels a user had, on the roads where a session ends and another
// begins: the host quits and starts again (the palettes' places read back
// from the workspace file it wrote, the panels' filters from the
// preferences the server kept), the server goes away under a logged-in
// user and comes back. What is checked is what a person sees: which panels
// show, their titles and their rows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostPaletteWorkspace.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "IQZJobsModel.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panels_across_sessions_road_test {

namespace {

constexpr WidgetID kPanel1 = kQZUIFilterPanel1WidgetID;
constexpr WidgetID kPanel3 = kQZUIFilterPanel3WidgetID;

class PanelsAcrossSessionsRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostDesktop::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    HostStrings::AddTranslation("0x1a4f00kQZMyJobsFilterKey", "My Jobs");
    serverOptions_.requireSession = true;
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_);
    server_->Start();
    workspaceFile_ = (documents_.path() / "workspace.xml").string();
    ASSERT_NO_FATAL_FAILURE(StartHost());
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The host as qzhost starts it: the plug-ins' panels made, then the
  // palettes put back where the workspace file says they were.
  void StartHost() {
    utils_ = qztest::Utils();
    prefs_ = qztest::WorkspaceData<IQZMPrefData>();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kPanel1) != kFalse; }, 5000));
    HostWorkspace::RestorePalettes(workspaceFile_);
  }
  // The host quits as qzhost does, the palettes' places written first, and
  // starts again against the same server.
  void RestartHost() {
    ASSERT_EQ(HostWorkspace::SavePalettes(workspaceFile_), kSuccess);
    HostStartup::Shutdown();
    utils_ = InterfacePtr<IQZUtils>();
    prefs_ = InterfacePtr<IQZMPrefData>();
    HostSession::Stop();
    HostSession::Start();
    ASSERT_NO_FATAL_FAILURE(StartHost());
  }
  void LogIn() {
    qzuitest::LogInThroughTheLoginDialog();
    ASSERT_TRUE(utils_->IsLoggedIn());
  }
  // Runs the main loop on the virtual clock until `done`.
  static bool Until(const std::function<bool()>& done) {
    for (int turn = 0; turn < 400; ++turn) {
      if (done()) return true;
      HostClock::Advance(50);
      HostMainLoop::RunOnce(0);
    }
    return done();
  }

  // What a person sees of the jobs panels: each shown one's title and
  // whether its tree lists jobs.
  struct Shown {
    WidgetID panel;
    std::string title;
    bool rows;
    bool operator==(const Shown& other) const {
      return panel == other.panel && title == other.title && rows == other.rows;
    }
  };
  std::vector<Shown> ShownPanels() {
    std::vector<Shown> shown;
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    for (WidgetID panel = kQZUIFilterPanel1WidgetID; panel < kQZUIFilterPanel1WidgetID + 5; ++panel) {
      if (!panels->IsPanelRegistered(panel) || !panels->IsPanelShown(panel)) continue;
      IControlView* view = CJobsPanelUtils::GetJobsPanelView(panel);
      shown.push_back({panel, panels->GetPaletteLabel(panel, IPanelMgr::kPaletteTitle).GetUTF8String(),
                       !HostUIUser::ShownTreeRows(kQZUIJobsTreeWidgetID, view).empty()});
    }
    return shown;
  }
  bool ShowsRows(const std::vector<Shown>& expected) {
    return Until([&] { return ShownPanels() == expected; });
  }
  std::string Describe() {
    std::string text;
    for (const Shown& shown : ShownPanels())
      text += std::to_string(shown.panel) + " \"" + shown.title + "\"" + (shown.rows ? " with rows; " : " empty; ");
    return text;
  }

  // Where each shown jobs panel stands and how large it is.
  struct Place {
    WidgetID panel;
    PMPoint at;
    PMRect frame;
    bool operator==(const Place& other) const {
      return panel == other.panel && at.X() == other.at.X() && at.Y() == other.at.Y() &&
             frame.Width() == other.frame.Width() && frame.Height() == other.frame.Height();
    }
  };
  std::vector<Place> Places() {
    std::vector<Place> places;
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    for (const Shown& shown : ShownPanels())
      places.push_back({shown.panel, panels->GetPalettePosition(shown.panel),
                        CJobsPanelUtils::GetJobsPanelView(shown.panel)->GetFrame()});
    return places;
  }
  // A second panel, given a filter as the panel's menu gives it.
  static void OpenDraftsInTheThirdPanel() {
    InterfacePtr<IPanelMgr>(QueryPanelMgr())->ShowPanel(kPanel3);
    QZUIUtils::SetPanelTitleAndMenuName(kPanel3, PMString("Drafts"));
    CJobsPanelUtils::SetFilter(kPanel3, PMString("Drafts"));
    CJobsPanelUtils::SetActivePanels();
  }
  // The user chooses Refresh All Panels, and the main loop runs until what
  // it started has ended.
  static void RefreshAllPanels() {
    ASSERT_TRUE(HostUIUser::ChooseMenuItem(
        PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIRefreshAllPanelsMenuKey").c_str())));
    Until([] { return CmdUtils::CountScheduledCmds() == 0; });
  }
  // The texts of the message dialogs the user was shown.
  static std::vector<std::string> Told() {
    std::vector<std::string> told;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIMessageDialogRsrcID) told.push_back(qzuitest::MessageOf(record));
    return told;
  }
  // A click on the first row of the panel's jobs selects that row's job.
  static bool RowsAnswerClicks(WidgetID panel) {
    IControlView* view = CJobsPanelUtils::GetJobsPanelView(panel);
    const std::vector<NodeID> rows = HostUIUser::ShownTreeRows(kQZUIJobsTreeWidgetID, view);
    if (rows.empty() || !HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {rows.front()}, view)) return false;
    InterfacePtr<IJobsPanelController> controller(view, IID_IJOBSPANELCONTROLLER);
    const K2Vector<PMString> selected = controller->GetSelectedJobs(0, 1);
    const std::string row = rows.front().GetDescription().GetUTF8String();
    return selected.size() == 1 && row.rfind(selected.front().GetUTF8String(), 0) == 0;
  }

  qzserver::PublishedFileHost regions_;
  std::string workspaceFile_;
};

// The user quits without logging out and starts the host again: the panels
// shown before come back with their names and jobs, the default panel of a
// first login as well as a filter the user chose since, and again at the
// next start.
TEST_F(PanelsAcrossSessionsRoadTest, ARestartBringsBackThePanelsWithTheirNamesAndJobs) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const std::vector<Shown> first{{kPanel1, "Quzara: My Jobs", true}};
  ASSERT_TRUE(ShowsRows(first)) << "at the first login: " << Describe();
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_TRUE(ShowsRows(first)) << "after a restart: " << Describe();

  OpenDraftsInTheThirdPanel();
  const std::vector<Shown> both{{kPanel1, "Quzara: My Jobs", true}, {kPanel3, "Quzara: Drafts", true}};
  ASSERT_TRUE(ShowsRows(both)) << "with the second panel: " << Describe();
  for (const char* when : {"after the next restart", "after one more"}) {
    ASSERT_NO_FATAL_FAILURE(RestartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    EXPECT_TRUE(ShowsRows(both)) << when << ": " << Describe();
  }
}

// A layout stored on the server that names no open panel (as one written
// before the panels were recorded at login) and a workspace file that shows
// a jobs panel: the panel is not left showing nothing under the
// placeholder's name; the user's own jobs fill it, as at a first login.
TEST_F(PanelsAcrossSessionsRoadTest, AShownPanelNoStoredEntryNamesOpensWithTheUsersJobs) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(ShowsRows({{kPanel1, "Quzara: My Jobs", true}})) << Describe();
  QZUIUtils::SetActivePanels(K2Vector<PMString>());
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_TRUE(ShowsRows({{kPanel1, "Quzara: My Jobs", true}})) << Describe();
}

// The server goes away under a logged-in user: the failure logs the user
// out, and the message that reports it says so and why. Once the server is
// back, the next login brings the panels back where they were, with their
// names and jobs.
TEST_F(PanelsAcrossSessionsRoadTest, ALostServerLogsOutSayingSoAndTheNextLoginBringsThePanelsBack) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  OpenDraftsInTheThirdPanel();
  const std::vector<Shown> both{{kPanel1, "Quzara: My Jobs", true}, {kPanel3, "Quzara: Drafts", true}};
  ASSERT_TRUE(ShowsRows(both)) << Describe();
  const std::vector<Place> places = Places();

  server_->Stop();
  HostUIUser::ClearRecord();
  ASSERT_NO_FATAL_FAILURE(RefreshAllPanels());
  EXPECT_FALSE(utils_->IsLoggedIn());
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u) << "told once";
  EXPECT_NE(told[0].find("You have been logged out"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("without the server"), std::string::npos) << "and why: " << told[0];

  server_->Start();
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_TRUE(ShowsRows(both)) << Describe();
  EXPECT_TRUE(Places() == places) << "the panels where they were";
}

// Another user logs in after a logout in the same run of the host, with
// nothing stored for them: they start from the default panel, not from the
// panels the user before them had.
TEST_F(PanelsAcrossSessionsRoadTest, AnotherUsersFirstLoginStartsFromTheDefaultPanel) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  OpenDraftsInTheThirdPanel();
  ASSERT_TRUE(ShowsRows({{kPanel1, "Quzara: My Jobs", true}, {kPanel3, "Quzara: Drafts", true}})) << Describe();
  ASSERT_TRUE(QZUIUtils::Logout());
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUILoginDialogRsrcID;
  turn.actions = [] {
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginUserNameWidgetID, PMString("editor")));
    ASSERT_TRUE(HostUIUser::PressOK());
    ASSERT_TRUE(HostUIUser::SetText(kQZUILoginPasswordWidgetID, PMString("editor-Pass1")));
    ASSERT_TRUE(HostUIUser::PressOK());
    ASSERT_TRUE(HostUIUser::Choose(kQZUILoginTenantDropDownWidgetID, PMString("Tenant A")));
    ASSERT_TRUE(HostUIUser::PressOK());
  };
  turn.end = kInvalidWidgetID;
  HostUIUser::QueueTurn(turn);
  QZUIUtils::ProcessLogin();
  ASSERT_TRUE(utils_->IsLoggedIn());
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  EXPECT_EQ(panels->GetPaletteLabel(kPanel1, IPanelMgr::kPaletteTitle).GetUTF8String(), "Quzara: My Jobs");
  EXPECT_FALSE(panels->IsPanelShown(kPanel3)) << Describe();
  EXPECT_EQ(QZUIUtils::GetActivePanels(), K2Vector<PMString>{PMString("1791259,My Jobs")});
}

// The server loses the session (it forgot it, or it was started afresh and
// forgot the stored panels as well): the renewal dialog renews it, and the
// panels stay where they were with their names and jobs, their rows
// answering clicks, and no word of a failure.
TEST_F(PanelsAcrossSessionsRoadTest, ARenewedSessionKeepsThePanelsAndTheirRows) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  OpenDraftsInTheThirdPanel();
  const std::vector<Shown> both{{kPanel1, "Quzara: My Jobs", true}, {kPanel3, "Quzara: Drafts", true}};
  ASSERT_TRUE(ShowsRows(both)) << Describe();
  const std::vector<Place> places = Places();
  HostUIUser::SetTurnPolicy([](int32 rsrcID, HostUIUser::Turn* turn) -> bool16 {
    if (rsrcID == kQZUIRenewLoginDialogRsrcID) {
      turn->actions = [] { ASSERT_TRUE(HostUIUser::TypeKeys(kQZUIRenewLoginPasswordWidgetID, PMString("demo"))); };
      return kTrue;
    }
    return rsrcID == kQZUISystemMessagesDialogRsrcID ? kTrue : kFalse;
  });
  struct Case {
    const char* name;
    std::function<void()> loseTheSession;
  } const cases[] = {
      {"the session forgotten", [this] { server_->Sessions().Clear(); }},
      {"the server started afresh",
       [this] {
         serverOptions_.port = server_->Port();
         server_.reset();
         server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
         qzserver::InstallWorld(*server_);
         server_->Start();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.loseTheSession();
    HostUIUser::ClearRecord();
    ASSERT_NO_FATAL_FAILURE(RefreshAllPanels());
    EXPECT_TRUE(utils_->IsLoggedIn());
    EXPECT_EQ(Told(), std::vector<std::string>{}) << "a renewed session is no failure to tell";
    EXPECT_TRUE(ShowsRows(both)) << Describe();
    EXPECT_TRUE(Places() == places) << "the panels where they were";
    EXPECT_TRUE(RowsAnswerClicks(kPanel1));
    EXPECT_TRUE(RowsAnswerClicks(kPanel3));
  }
}

// A log-in and a log-out through the window save each preference once at
// most, and only what changed: a first log-in records the open panels,
// never the default layout under a name the server holds nothing for (it
// was saved, then written over by the defaults, panel by panel); a second
// log-in, nothing having changed, saves nothing.
TEST_F(PanelsAcrossSessionsRoadTest, ALogInAndLogOutSaveEachChangedPreferenceOnce) {
  const auto saves = [this] {
    std::map<std::string, int> count;
    for (const auto& request : server_->Requests())
      if (request.path == "/home/rest/clientPreference/save.xml") ++count[request.FormValue("preferenceName")];
    server_->ClearRequests();
    return count;
  };
  const auto text = [](const std::map<std::string, int>& count) {
    std::string all;
    for (const auto& entry : count) all += entry.first + " x" + std::to_string(entry.second) + "; ";
    return all;
  };
  const std::vector<Shown> first{{kPanel1, "Quzara: My Jobs", true}};
  server_->ClearRequests();
  for (const char* session : {"the first session", "the next session"}) {
    SCOPED_TRACE(session);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(ShowsRows(first)) << Describe();
    const std::map<std::string, int> atLogIn = saves();
    for (const auto& entry : atLogIn) EXPECT_EQ(entry.second, 1) << entry.first << " in " << text(atLogIn);
    // The default layout of the panel's filter is no change of the user's.
    EXPECT_EQ(atLogIn.count("IDPIClientPreferenceMy Jobs"), 0u) << text(atLogIn);
    if (std::string(session) == "the next session") {
      EXPECT_EQ(text(atLogIn), "") << "nothing changed";
    }
    EXPECT_TRUE(QZUIUtils::Logout());
    const std::map<std::string, int> atLogOut = saves();
    for (const auto& entry : atLogOut) EXPECT_EQ(entry.second, 1) << entry.first << " in " << text(atLogOut);
  }
}

}  // namespace

}  // namespace panels_across_sessions_road_test
