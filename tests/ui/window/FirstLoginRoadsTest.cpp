// A desk's first log-in in the real window (nothing of the desk kept: no
// workspace file, the palettes as the plug-ins make them): the jobs panel
// shows the user's jobs, whatever the server keeps of the user's sessions
// at other desks; and the server then records the panel for the user.
#include <memory>
#include <string>

#include "PreferenceRoutes.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// What the user's sessions elsewhere left on the server: the record of
// the panels they had open (the workspace's own preference, "No filter").
constexpr const char* kPanelsRecord = "IDPIClientPreferenceNo filter";

class FirstLoginRoadsTest : public RealWindowRoadTest {
 protected:
  // The fresh desk logs in to a server holding `record` ("" for nothing):
  // the jobs panel shows the user's jobs, ticked in the Window menu, and
  // the server's record names it afterwards.
  void FirstLogIn(const std::string& record) {
    auto store = std::make_shared<qzserver::PreferenceStore>();
    qzserver::InstallPreferenceRoutes(*server_, store);
    if (!record.empty()) store->Put(kUser, kTenantID, kPanelsRecord, record);
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("the desk's first log-in"));
    Shot("1-first-log-in");
    ASSERT_TRUE(ClickMenuBar(Window()->menuBar(), "Window"));
    ASSERT_TRUE(RunUntil([] { return OpenMenu() != nullptr; }, 3000));
    const QAction* item = MenuItem(OpenMenu(), "Quzara: My Jobs");
    ASSERT_TRUE(item) << "the panel's item in the Window menu";
    EXPECT_TRUE(item->isChecked()) << "the panel's item is ticked";
    Shot("2-window-menu");
    Key(Qt::Key_Escape);
    std::string kept;
    ASSERT_TRUE(store->Find(kUser, kTenantID, kPanelsRecord, &kept));
    EXPECT_NE(kept.find(std::to_string(kQZUIFilterPanel1WidgetID) + ",My Jobs"), std::string::npos)
        << "the server's record names the panel: " << kept;
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }
};

TEST_F(FirstLoginRoadsTest, AFreshServerKeepsNothing) { FirstLogIn(""); }

// A session that had no jobs panel open (a script's, a host without
// windows) recorded none.
TEST_F(FirstLoginRoadsTest, ASessionElsewhereRecordedNoPanel) {
  FirstLogIn("<quzaraUserPreferences><activePanels></activePanels></quzaraUserPreferences>");
}

// The user's panel, recorded by a person's session at another desk.
TEST_F(FirstLoginRoadsTest, ASessionElsewhereRecordedTheUsersPanel) {
  FirstLogIn("<quzaraUserPreferences><activePanels><activePanelName>" + std::to_string(kQZUIFilterPanel1WidgetID) +
             ",My Jobs</activePanelName></activePanels></quzaraUserPreferences>");
}

}  // namespace

}  // namespace real_window_road_test
