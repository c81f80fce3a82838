// A panel opened in the window once it shows (from Quzara > Panels) docks
// below the others: on a small screen the docks' column then asks more
// height than the screen has, and the window must still fit it, its status
// bar in view, the docks scrolling instead. Run on a 1024x700 screen by its
// own CTest entry, and on the large screen with the other roads.
#include <QStatusBar>

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class PanelOpenedFitRoadTest : public RealWindowRoadTest {
 protected:
  // The window opens at the size the host gives it on its screen.
  PanelOpenedFitRoadTest() { startSize_ = QSize(); }

  // The window's frame and its status bar within the screen's room.
  ::testing::AssertionResult WithinTheScreen() const {
    QMainWindow* window = Window();
    if (!window) return ::testing::AssertionFailure() << "no window";
    const QRect available = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QRect bar(window->statusBar()->mapToGlobal(QPoint(0, 0)), window->statusBar()->size());
    if (available.contains(frame) && available.contains(bar)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window " << ::testing::PrintToString(frame) << ", its status bar "
                                         << ::testing::PrintToString(bar) << ", on a screen whose room is "
                                         << ::testing::PrintToString(available);
  }
  int DockedPanels() const {
    int docked = 0;
    for (QDockWidget* dock : Window()->findChildren<QDockWidget*>())
      if (dock->isVisible() && !dock->isFloating()) ++docked;
    return docked;
  }
};

TEST_F(PanelOpenedFitRoadTest, APanelOpenedInTheWindowKeepsTheWindowOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  EXPECT_TRUE(RunUntil([this] { return WithinTheScreen(); }, 5000)) << WithinTheScreen().message();
  const int before = DockedPanels();
  ASSERT_NO_FATAL_FAILURE(ChooseFromPanelsMenu("Filter"));
  ASSERT_TRUE(RunUntil([this, before] { return DockedPanels() == before + 1 && Pending().empty(); }))
      << "the panel docks beside the others: " << DockedPanels();
  // The window lays out its docks with the new one (a larger least size
  // grows it at once), then ends within the screen however the window
  // manager takes its new size.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_TRUE(RunUntil([this] { return WithinTheScreen(); }, 5000)) << WithinTheScreen().message();
  Shot("1-panel-opened");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
