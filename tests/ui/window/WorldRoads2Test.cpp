// More roads through the host's real window into the stand-in world: where
// the world's workflow does not let the person act on a job, the greyed item
// of the row's menu says why.
#include "RealWindowRoad.h"

namespace real_window_road_test {

namespace {

class WorldRoads2Test : public RealWindowRoadTest {
 protected:
  // The job moved to the world's Final status (S2), where only the chief
  // may take a job back: it is only read and placed.
  void MakeTheJobFinal() {
    qzserver::StoredJob job = Stored();
    job.statusID = "S2";
    job.statusName = "Final";
    server_->Jobs().Put(job);
  }
  // The row's menu opened by a right-click, and what `read` finds in it
  // while it shows; the menu is then closed with nothing chosen.
  std::string ReadRowMenu(const std::function<std::string(QMenu*)>& read) {
    const QPoint row = RowPoint(kJobName);
    if (row == QPoint(-1, -1)) return "no row shows the job";
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, row);
    auto shown = std::make_shared<std::string>("the menu did not open");
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, shown, window, at, read] {
              QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
              Shot("row-menu");
              *shown = read(OpenMenu());
              CloseEverythingOpen();
            }}});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000))
        << "waiting for " << Pending();
    return *shown;
  }
};

// A job in Final, where the world gives the user no right to check it out:
// Check Out is greyed in the row's menu and its tooltip names the status and
// the right it lacks; Edit Job..., which may still run, carries no reason.
TEST_F(WorldRoads2Test, AGreyedJobItemSaysWhyInItsTooltip) {
  MakeTheJobFinal();
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const std::string shown = ReadRowMenu([](QMenu* menu) {
    std::string text;
    for (const QString& name : {QString("Check Out"), QString("Edit Job...")}) {
      QAction* action = MenuItem(menu, name);
      // An item with no tooltip of its own answers its words (without the
      // dots): it carries no reason.
      const QString tip = action ? action->toolTip() : QString();
      const bool reason = action && !name.startsWith(tip);
      text += "[" + name.toStdString() +
              (!action ? " (missing)"
                       : std::string(action->isEnabled() ? "" : " (greyed)") +
                             (reason ? ": " + tip.toStdString() : std::string())) +
              "] ";
    }
    EXPECT_TRUE(menu && menu->toolTipsVisible()) << "the menu shows its items' tooltips";
    return text;
  });
  EXPECT_EQ(shown,
            "[Check Out (greyed): The job's status \"Final\" gives you no right to check it out.] "
            "[Edit Job...] ");
  EXPECT_EQ(Stored().checkedOutByName, "") << "nothing was checked out";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
