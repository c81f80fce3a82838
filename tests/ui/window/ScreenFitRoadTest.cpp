// The window used on a large screen and started again on a small one: the
// window, its status bar, the jobs panel's list and every floating palette
// come back within the small screen's room, and the docks' columns, wide on
// the large screen on either side or on both, leave the document half of
// the window. Two starts, each on a real
// display of its own: the first here (1600x1000), the second in this program
// started again with a 1024x700 screen and the workspace file the first
// wrote.
#include <sys/wait.h>

#include <QStatusBar>
#include <cstdio>

#include "CaseTimeOut.h"
#include "RealWindowRoad.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// Set for the second start: the workspace file the first wrote, and
// whether the first left the Links panel floating ("1") or docked.
constexpr const char* kScreenFitWorkspaceVar = "QZ_SCREEN_FIT_WORKSPACE";
constexpr const char* kScreenFitLinksFloatingVar = "QZ_SCREEN_FIT_LINKS_FLOATING";

class ScreenFitRoadTest : public RealWindowRoadTest {
 protected:
  // The window opens at the size the host gives it on its screen.
  ScreenFitRoadTest() { startSize_ = QSize(); }

  // Whether the widget's whole place on the screen is in the screen's room.
  static ::testing::AssertionResult OnScreen(const QWidget* widget, const QRect& frame) {
    const QRect available = widget->screen()->availableGeometry();
    if (available.contains(frame)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(frame) << " on a screen whose room is "
                                         << ::testing::PrintToString(available);
  }
  static QRect Global(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

  // The second start: the window back from the first's workspace file on
  // this (smaller) screen, logged in so the jobs panel lists its rows.
  void SecondStart(const std::string& workspace) {
    ASSERT_NO_FATAL_FAILURE(StartHost(workspace));
    // Placed once the window manager framed it.
    ASSERT_TRUE(RunUntil([this] { return Window()->frameGeometry() != Window()->geometry(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in on the small screen"));
    Shot("2-small-screen");
    QApplication::processEvents();
    EXPECT_TRUE(OnScreen(Window(), Window()->frameGeometry())) << "the window, its frame included";
    EXPECT_TRUE(OnScreen(Window(), Global(Window()->statusBar()))) << "the status bar";
    QTreeView* tree = Tree();
    ASSERT_TRUE(tree);
    EXPECT_TRUE(OnScreen(tree, Global(tree->viewport()))) << "the jobs list, its end included";
    int floating = 0;
    std::string docks;
    bool allAtTheirLeast = true;
    for (QDockWidget* dock : Window()->findChildren<QDockWidget*>())
      if (dock->isVisible() && dock->isFloating()) {
        ++floating;
        EXPECT_TRUE(OnScreen(dock, dock->frameGeometry())) << dock->windowTitle().toStdString();
      } else if (dock->isVisible()) {
        docks += " " + dock->windowTitle().toStdString() + " " + std::to_string(dock->width()) + " (" +
                 std::to_string(dock->minimumSizeHint().width()) + ")";
        // Each docked palette keeps its least width (its controls in view)
        // and its place inside the window.
        EXPECT_GE(dock->width(), dock->minimumSizeHint().width()) << dock->windowTitle().toStdString();
        if (dock->width() > dock->minimumSizeHint().width() + 1) allAtTheirLeast = false;
        EXPECT_TRUE(Window()->rect().contains(dock->geometry()))
            << dock->windowTitle().toStdString() << " " << ::testing::PrintToString(dock->geometry());
      }
    const char* linksFloating = std::getenv(kScreenFitLinksFloatingVar);
    if (linksFloating && std::string(linksFloating) == "1") {
      EXPECT_GE(floating, 1) << "the palette left floating floats again";
    }
    // The docks' columns, left wide on the large screen, give way: the
    // document keeps at least half of the window, or, where the columns'
    // least widths leave it less (a column on each side of a small
    // screen's window), each column is down to its least width.
    QWidget* documents = Window()->centralWidget();
    ASSERT_TRUE(documents);
    EXPECT_TRUE(documents->width() >= Window()->width() / 2 || allAtTheirLeast)
        << "the document area " << documents->width() << " in a window " << Window()->width()
        << " wide, the docks (and their least widths)" << docks;
  }
};

TEST_F(ScreenFitRoadTest, UsedOnALargeScreenTheWindowAndItsPalettesComeBackWithinASmallOne) {
  if (const char* workspace = std::getenv(kScreenFitWorkspaceVar)) return SecondStart(workspace);
  // A first and a second start for each arrangement of the docks.
  qztest::GiveCaseTheTimeOf(2);

  // The first start: the window made large, the jobs panel docked tall and
  // wide, as a large screen lets them be, on either side of the window; the
  // Links panel floating low on the right, or docked on the right beside a
  // jobs panel on the left.
  const struct {
    const char* name;
    Qt::DockWidgetArea panel;
    bool linksFloating;
  } sides[] = {
      {"the jobs panel on the right, the Links panel floating", Qt::RightDockWidgetArea, true},
      {"the jobs panel on the left, the Links panel floating", Qt::LeftDockWidgetArea, true},
      {"the jobs panel on the left, the Links panel on the right", Qt::LeftDockWidgetArea, false},
  };
  int started = 0;
  for (const auto& side : sides) {
    SCOPED_TRACE(side.name);
    if (started++ > 0) {
      // The host started again afresh, for the next arrangement.
      EndSession();
      BeginSession();
    }
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    const QRect room = Window()->screen()->availableGeometry();
    ASSERT_GE(room.height(), 900) << "the first start needs a large screen";
    Window()->setGeometry(room.adjusted(20, 40, -20, -20));
    Window()->addDockWidget(side.panel, PanelDock());
    Window()->resizeDocks({PanelDock()}, {room.height() - 200}, Qt::Vertical);
    // The docks' column as wide as a large screen lets a person make it.
    Window()->resizeDocks({PanelDock()}, {620}, Qt::Horizontal);
    ASSERT_TRUE(RunUntil([this] { return PanelDock()->width() >= 600; }, 5000)) << PanelDock()->width();
    QDockWidget* links = Window()->findChild<QDockWidget*>(QString("palette-%1").arg(kLinksPanelWidgetID, 0, 16));
    ASSERT_TRUE(links);
    if (side.linksFloating) {
      links->setFloating(true);
      links->setGeometry(room.right() - 520, room.bottom() - 420, 480, 380);
      ASSERT_TRUE(RunUntil([&] { return links->isVisible() && links->isFloating(); }, 5000));
    } else {
      Window()->addDockWidget(Qt::RightDockWidgetArea, links);
      Window()->resizeDocks({links}, {320}, Qt::Horizontal);
      ASSERT_TRUE(RunUntil([&] { return links->isVisible() && links->width() >= 300 && PanelDock()->width() >= 600; },
                           5000))
          << links->width() << ", " << PanelDock()->width();
    }
    Shot("1-large-screen-" + std::to_string(started));
    const qztest::TempDir folder;
    const std::string workspace = (folder / "workspace.xml").string();
    CloseWindow();
    ASSERT_EQ(HostWorkspace::SavePalettes(workspace), kSuccess);

    // The second start, on a small screen of its own: this program again.
    const std::string filter = std::string("--gtest_filter=") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const std::string command = std::string("env QZ_REAL_SCREEN=1024x700 ") + kScreenFitLinksFloatingVar + "=" +
                                (side.linksFloating ? "1" : "0") + " " + kScreenFitWorkspaceVar + "='" + workspace +
                                "' /proc/" + std::to_string(getpid()) + "/exe '" + filter + "' 2>&1";
    FILE* second = popen(command.c_str(), "r");
    ASSERT_TRUE(second) << command;
    std::string said;
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, second)) said.append(buffer, got);
    const int status = pclose(second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second start, on a 1024x700 screen:\n" << said;
    EXPECT_EQ(said.find("[  SKIPPED ]"), std::string::npos) << said;
  }
}

}  // namespace

}  // namespace real_window_road_test
