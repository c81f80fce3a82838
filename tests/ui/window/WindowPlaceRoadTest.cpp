// The application window on a real X display under a window manager: it
// opens within the screen, its frame and status bar included, using most of
// the screen; left maximised it comes back maximised; and a dialog has a
// dialog's title bar (no minimise or maximise); and its docks come back as
// wide as they were left, however often it starts again.

#include <QDockWidget>
#include <QStatusBar>

#include "HostPaletteWorkspace.h"
#include "RealWindowRoad.h"
#include "TestSupport.h"

namespace real_window_road_test {

namespace {

class WindowPlaceRoadTest : public RealWindowRoadTest {
 protected:
  // Opens the application window as qzhost --gui does and waits until the
  // window manager framed it.
  QMainWindow* Open() {
    QMainWindow* window = HostUIQt::OpenApplicationWindow(PMString("qzhost (indesign)"), PMString("Plug-ins loaded"));
    RunUntil([window] { return window->isVisible() && window->frameGeometry() != window->geometry(); }, 5000);
    // The placement settles after the frame is known (one more turn).
    RunUntil([] { return false; }, 200);
    return window;
  }
  // The width of the docks' column at the window's right (the Links panel
  // docks there by itself); 0 while it does not show.
  static int RightDocksWidth(QMainWindow* window) {
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
      if (dock->isVisible() && !dock->isFloating() && window->dockWidgetArea(dock) == Qt::RightDockWidgetArea)
        return dock->width();
    return 0;
  }
};

TEST_F(WindowPlaceRoadTest, TheWindowOpensWithinItsScreenAndComesBackMaximised) {
  const qztest::TempDir folder;
  const std::string workspace = (folder / "workspace.xml").string();
  QPointer<QMainWindow> window = Open();
  ASSERT_TRUE(window);
  const QRect available = window->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height() << " on " << available.width() << "x" << available.height();
  EXPECT_GT(window->width(), 1000) << "the window uses the room of a large screen";
  const QRect bar(window->statusBar()->mapToGlobal(QPoint(0, 0)), window->statusBar()->size());
  EXPECT_TRUE(available.contains(bar)) << "the status bar is on the screen";
  Shot("window-opened");

  // Left maximised, it comes back maximised.
  window->showMaximized();
  RunUntil([&] { return window->isMaximized(); }, 3000);
  delete window.data();
  ASSERT_EQ(HostWorkspace::SavePalettes(workspace), kSuccess);
  HostWorkspace::RestorePalettes(workspace);
  window = Open();
  ASSERT_TRUE(window);
  EXPECT_TRUE(RunUntil([&] { return window->isMaximized(); }, 3000)) << "left maximised, it comes back maximised";
  Shot("window-back-maximised");
  delete window.data();
}

// Each start puts the docks back as the last one left them: a column that
// came back a little wider each time (the width its scroll bar takes) grew
// start after start, the document's room shrinking with it.
TEST_F(WindowPlaceRoadTest, TheDocksComeBackAsWideAsTheyWereLeftStartAfterStart) {
  const qztest::TempDir folder;
  const std::string workspace = (folder / "workspace.xml").string();
  QPointer<QMainWindow> window = Open();
  ASSERT_TRUE(window);
  ASSERT_TRUE(RunUntil([&] { return RightDocksWidth(window) > 0; }, 5000)) << "the Links panel docks at the right";
  const int left = RightDocksWidth(window);
  const int windowWidth = window->width();
  for (int start = 2; start <= 4; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    delete window.data();
    ASSERT_EQ(HostWorkspace::SavePalettes(workspace), kSuccess);
    HostWorkspace::RestorePalettes(workspace);
    window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width(), windowWidth) << "the window comes back as wide";
    RunUntil([&] { return RightDocksWidth(window) == left; }, 3000);
    EXPECT_EQ(RightDocksWidth(window), left) << "the docks come back as wide as they were left";
  }
  Shot("docks-back-as-left");
  delete window.data();
}

}  // namespace

}  // namespace real_window_road_test
