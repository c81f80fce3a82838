// The readability check at each main step of the road through the host's
// real window, under a window manager: started, each login step, the jobs
// panel filled, the row's menu, the checked-out layout, the check-in's
// details dialog and the window after it. Every window shown then is
// checked; a finding not on the reviewed list of known ones fails
// (tests/ui/readable/ReadableLists.h). The screen is 1600x1000; CTest runs
// the same road once more on a 1024x700 screen (QZ_REAL_SCREEN).
#include "RealWindowRoad.h"
#include "readable/ReadableLists.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class ReadableWindowRoadTest : public RealWindowRoadTest {
 protected:
  // The window opens at the size the host gives it on this screen.
  ReadableWindowRoadTest() { startSize_ = QSize(); }

  void LookAt(const std::string& step) override {
    QApplication::processEvents();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const std::string on = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    for (QWidget* top : QApplication::topLevelWidgets()) {
      const Qt::WindowType type = top->windowType();
      if (!top->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
      unknown_ += readable_lists::UnknownFindings(top, on + ", " + step + ", " + top->windowTitle().toStdString());
      ++looked_;
    }
  }

  std::string unknown_;
  int looked_ = 0;
};

TEST_F(ReadableWindowRoadTest, EachMainStepReadsWhole) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  Shot("0-started");
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  Shot("2-panel");
  ASSERT_NO_FATAL_FAILURE(CheckOut("3-checked-out"));
  CheckIn("4-checked-in", true, QString("Times checked"));
  // Started, three login dialogs, the panel, the row's menus, checked
  // out, the details dialog, checked in: each step with its windows.
  EXPECT_GE(looked_, 9);
  EXPECT_EQ(unknown_, "");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
