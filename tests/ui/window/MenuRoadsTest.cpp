// The menus of the host's real window: a greyed item of a row's menu says
// why in its tooltip, the row's menu opens at the row clicked, and the menu
// bar greys what cannot run now.
#include <map>

#include <QCursor>
#include <QScreen>
#include <QTest>

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class MenuRoadsTest : public RealWindowRoadTest {
 protected:
  // The job moved to the world's Final status (S2), where only the chief
  // may take a job back: it is only read and placed.
  void MakeTheJobFinal() {
    qzserver::StoredJob job = Stored();
    job.statusID = "S2";
    job.statusName = "Final";
    server_->Jobs().Put(job);
  }
};

// A job in Final, where the world gives the user no right to check it out:
// Check Out is greyed in the row's menu and its tooltip names the status and
// the right it lacks; Edit Job..., which may still run, carries no reason.
TEST_F(MenuRoadsTest, AGreyedJobItemSaysWhyInItsTooltip) {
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

// The jobs panel docked low in the window, made tall: a right click on a
// row opens the row's menu at the click. Its left edge is at the click; it
// opens down from there where the screen has room for it, else it stands on
// the screen's bottom edge, still beside the click (not at the top of the
// screen). So it does with the pointer still over the row, and with the
// pointer gone on elsewhere by the time the menu opens.
TEST_F(MenuRoadsTest, TheRowMenuOpensAtTheRowClickedLowInATallDock) {
  struct Case {
    const char* job;
    // The pointer stays over the row; else it is far off, at the screen's
    // top left.
    bool pointerOverTheRow;
  };
  const Case cases[] = {
      {kJobName, true},
      {kTwice, true},
      {kTwice, false},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.job) + (c.pointerOverTheRow ? ", the pointer over the row" : ", the pointer elsewhere"));
    // The lowest row of the job.
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint local = PointOf(RowsOf(c.job).back());
    const QPoint at = viewport->mapTo(top, local);
    const QPoint pointer = viewport->mapToGlobal(local);
    ASSERT_GT(pointer.y(), top->mapToGlobal(QPoint(0, top->height() / 2)).y()) << "the row sits in the window's lower half";
    // The person's hand, then the right button on the row.
    const QPoint hand = c.pointerOverTheRow ? pointer : QPoint(10, 10);
    QCursor::setPos(hand);
    ASSERT_TRUE(RunUntil([hand] { return QCursor::pos() == hand; }, 3000)) << "the pointer moved";
    auto shown = std::make_shared<QRect>();
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, window, at, shown] {
              QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
              *shown = OpenMenu()->geometry();
              Shot("row-menu");
              CloseEverythingOpen();
            }}});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000)) << "waiting for " << Pending();
    const QRect screen = top->screen()->geometry();
    const QRect menu = *shown;
    const bool roomBelow = pointer.y() + menu.height() <= screen.bottom() + 1;
    EXPECT_LE(std::abs(menu.left() - pointer.x()), 2) << "the menu at " << ::testing::PrintToString(menu) << ", the click at "
                                                      << pointer.x() << "," << pointer.y();
    EXPECT_TRUE(menu.top() <= pointer.y() && pointer.y() <= menu.bottom())
        << "the menu at " << ::testing::PrintToString(menu) << ", the click at " << pointer.x() << "," << pointer.y();
    if (roomBelow) {
      EXPECT_LE(std::abs(menu.top() - pointer.y()), 2) << "opens down from the click: " << ::testing::PrintToString(menu);
    } else {
      EXPECT_GE(menu.bottom(), screen.bottom() - 2) << "stands on the screen's bottom edge: " << ::testing::PrintToString(menu)
                                                    << " on a screen of " << ::testing::PrintToString(screen);
    }
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A command that cannot run now shows greyed in the real menus, not only in
// the host's record of them: in the menu bar's Quzara menu (no layout open:
// the front document's check-in), and in a row's pop-up menu (a job nobody
// holds: its check-in), beside the items that can run.
TEST_F(MenuRoadsTest, TheRealMenusGreyWhatCannotRunNow) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const auto states = [](QMenu* menu, const std::vector<QString>& items) {
    std::string shown;
    for (const QString& item : items) {
      QAction* action = MenuItem(menu, item);
      shown += "[" + item.toStdString() + (action ? (action->isEnabled() ? "" : " (greyed)") : " (missing)") + "] ";
    }
    return shown;
  };
  ASSERT_TRUE(ClickMenuBar(Window()->menuBar(), "Quzara"));
  ASSERT_TRUE(RunUntil([] { return MenuItem(OpenMenu(), "Preferences...") != nullptr; }, 3000));
  Shot("1-quzara-menu");
  EXPECT_EQ(states(OpenMenu(), {"Preferences...", "Check In Front Document...", "Save Version of Front Document"}),
            "[Preferences...] [Check In Front Document... (greyed)] [Save Version of Front Document (greyed)] ");
  CloseEverythingOpen();
  ASSERT_TRUE(RunUntil([] { return OpenMenu() == nullptr; }, 3000));

  const QPoint row = RowPoint(kJobName);
  ASSERT_NE(row, QPoint(-1, -1));
  QWidget* viewport = Tree()->viewport();
  QWidget* top = viewport->window();
  QPointer<QWindow> window = top->windowHandle();
  const QPoint at = viewport->mapTo(top, row);
  auto shown = std::make_shared<std::string>();
  Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
          [this, shown, window, at, states] {
            QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
            Shot("2-row-menu");
            *shown = states(OpenMenu(), {"Check Out", "Check In..."});
            CloseEverythingOpen();
          }}});
  QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000)) << "waiting for " << Pending();
  EXPECT_EQ(*shown, "[Check Out] [Check In... (greyed)] ");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A row's menu chooses each item by one letter whatever the job's state:
// the letter a person learns on a free job is the one that item has on the
// job checked out, and with the job's details shown (Show Job Details then
// reads Hide Job Details, whose words moved the letters the host matched
// around them). Each item of the table has a letter in every state, and the
// same one.
TEST_F(MenuRoadsTest, EachRowMenuItemKeepsItsLetterInEveryState) {
  const std::vector<QString> items = {"Check Out",         "Check Out with Child Jobs", "Check In...",
                                      "Check In Selected Jobs", "Cancel Check-Out",   "Save Version",
                                      "Open Working File",  "Open Read-Only",            "Place",
                                      "Job Details",        "Edit Job...",               "New Child Job...",
                                      "Assign...",          "Duplicate...",              "Delete...",
                                      "Set Profile...",     "Rename Working File...",    "Manage Versions...",
                                      "Revert to Previous Version", "Export to ICML",    "Update Word Document"};
  // Each item's letter as the open menu shows it ("-" for none); Show and
  // Hide Job Details are one item.
  const auto letters = [&items](QMenu* menu) {
    std::map<QString, QString> byWords;
    for (QAction* entry : menu ? menu->actions() : QList<QAction*>()) {
      if (entry->isSeparator()) continue;
      QString words = HostUIQt::WithoutMnemonic(entry->text()).remove('&');
      if (words.endsWith("Job Details")) words = "Job Details";
      const int at = HostUIQt::MnemonicAt(entry->text());
      byWords[words] = at < 0 ? QString("-") : entry->text()[at].toLower();
    }
    std::string shown;
    for (const QString& item : items)
      shown += item.toStdString() + " " + (byWords.count(item) ? byWords[item] : QString("(missing)")).toStdString() + "; ";
    return shown;
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const std::string free = ReadRowMenu(letters);
  EXPECT_EQ(free.find(" -;"), std::string::npos) << "an item without a letter on a free job: " << free;
  ASSERT_NO_FATAL_FAILURE(CheckOut("checked-out"));
  EXPECT_EQ(ReadRowMenu(letters), free) << "the job checked out";
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details"));
  EXPECT_EQ(ReadRowMenu(letters), free) << "the job's details shown";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
