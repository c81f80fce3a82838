// The window used on a large screen and started again on a small one: the
// window, its status bar, the jobs panel's list and every floating palette
// come back within the small screen's room, and the docks' column, wide on
// the large screen, leaves the document half of the window. Two starts, each on a real
// display of its own: the first here (1600x1000), the second in this program
// started again with a 1024x700 screen and the workspace file the first
// wrote.
#include <sys/wait.h>

#include <QStatusBar>
#include <cstdio>

#include "RealWindowRoad.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// Set for the second start: the workspace file the first wrote.
constexpr const char* kScreenFitWorkspaceVar = "QZ_SCREEN_FIT_WORKSPACE";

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
    for (QDockWidget* dock : Window()->findChildren<QDockWidget*>())
      if (dock->isVisible() && dock->isFloating()) {
        ++floating;
        EXPECT_TRUE(OnScreen(dock, dock->frameGeometry())) << dock->windowTitle().toStdString();
      }
    EXPECT_GE(floating, 1) << "the palette left floating floats again";
    // The docks' column, left wide on the large screen, gives way: the
    // document keeps at least half of the window, the column its least
    // width (its controls in view) and its place inside the window.
    QWidget* documents = Window()->centralWidget();
    ASSERT_TRUE(documents);
    EXPECT_GE(documents->width(), Window()->width() / 2)
        << "the document area in a window " << Window()->width() << " wide, the jobs panel's dock "
        << PanelDock()->width() << " wide";
    EXPECT_GE(PanelDock()->width(), PanelDock()->minimumSizeHint().width());
    EXPECT_TRUE(Window()->rect().contains(PanelDock()->geometry())) << ::testing::PrintToString(PanelDock()->geometry());
  }
};

TEST_F(ScreenFitRoadTest, UsedOnALargeScreenTheWindowAndItsPalettesComeBackWithinASmallOne) {
  if (const char* workspace = std::getenv(kScreenFitWorkspaceVar)) return SecondStart(workspace);

  // The first start: the window made large, the jobs panel docked tall, the
  // Links panel floating low on the right, as a large screen lets them be.
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const QRect room = Window()->screen()->availableGeometry();
  ASSERT_GE(room.height(), 900) << "the first start needs a large screen";
  Window()->setGeometry(room.adjusted(20, 40, -20, -20));
  Window()->resizeDocks({PanelDock()}, {room.height() - 200}, Qt::Vertical);
  // The docks' column as wide as a large screen lets a person make it.
  Window()->resizeDocks({PanelDock()}, {620}, Qt::Horizontal);
  ASSERT_TRUE(RunUntil([this] { return PanelDock()->width() >= 600; }, 5000)) << PanelDock()->width();
  QDockWidget* links = Window()->findChild<QDockWidget*>(QString("palette-%1").arg(kLinksPanelWidgetID, 0, 16));
  ASSERT_TRUE(links);
  links->setFloating(true);
  links->setGeometry(room.right() - 520, room.bottom() - 420, 480, 380);
  ASSERT_TRUE(RunUntil([&] { return links->isVisible() && links->isFloating(); }, 5000));
  RunUntil([] { return false; }, 300);
  Shot("1-large-screen");
  const qztest::TempDir folder;
  const std::string workspace = (folder / "workspace.xml").string();
  CloseWindow();
  ASSERT_EQ(HostWorkspace::SavePalettes(workspace), kSuccess);

  // The second start, on a small screen of its own: this program again.
  const std::string filter = std::string("--gtest_filter=") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string command = std::string("env QZ_REAL_SCREEN=1024x700 ") + kScreenFitWorkspaceVar + "='" + workspace +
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

}  // namespace

}  // namespace real_window_road_test
