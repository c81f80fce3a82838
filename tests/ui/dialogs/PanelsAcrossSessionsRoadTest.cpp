// The jobs panels a user had, on the roads where a session ends and another
// begins: the host quits and starts again (the palettes' places read back
// from the workspace file it wrote, the panels' filters from the
// preferences the server kept), the server goes away under a logged-in
// user and comes back. What is checked is what a person sees: which panels
// show, their titles and their rows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "HostPaletteWorkspace.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panels_across_sessions_road_test {

namespace {

constexpr WidgetID kPanel1 = 0x1B551B;
constexpr WidgetID kPanel3 = 0x1B551D;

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
    StartHost();
  }
  void TearDown() override {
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
    CJobsPanelUtils::CreateFilterPanels();
    HostWorkspace::RestorePalettes(workspaceFile_);
  }
  // The host quits as qzhost does, the palettes' places written first, and
  // starts again against the same server.
  void RestartHost() {
    ASSERT_EQ(HostWorkspace::SavePalettes(workspaceFile_), kSuccess);
    utils_ = InterfacePtr<IQZUtils>();
    prefs_ = InterfacePtr<IQZMPrefData>();
    HostSession::Stop();
    HostSession::Start();
    StartHost();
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

  // A second panel, given a filter as the panel's menu gives it.
  InterfacePtr<IPanelMgr>(QueryPanelMgr())->ShowPanel(kPanel3);
  QZUIUtils::SetPanelTitleAndMenuName(kPanel3, PMString("Drafts"));
  CJobsPanelUtils::SetFilter(kPanel3, PMString("Drafts"));
  CJobsPanelUtils::SetActivePanels();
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

}  // namespace

}  // namespace panels_across_sessions_road_test
