// The readability check at each main step of the road through the host's
// real window, under a window manager: started, each login step, the jobs
// panel filled, the row's menu, the checked-out layout, the check-in's
// details dialog and the window after it; and off that road, the menu
// bar's menu and its sub-menu, the detail pane, the remarks panel, the
// versions dialog, the preferences, the panel floating, a second log-in
// and the workspace restored after a restart. Every window shown then is
// checked, an open menu too; a finding not on the reviewed list of known
// ones fails (tests/ui/readable/ReadableLists.h). The screen is 1600x1000;
// CTest runs the same roads once more on a 1024x700 screen (QZ_REAL_SCREEN).
#include <QMenuBar>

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
    // A text changed in that turn (the status bar's session line at a
    // log-in) is laid out before it is drawn: read it as drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const std::string on = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
    for (QWidget* top : QApplication::topLevelWidgets()) {
      const Qt::WindowType type = top->windowType();
      // An open menu is a window of its own; one opened from a menu bar or
      // another menu is read with the window or menu it opened from.
      auto* menu = qobject_cast<QMenu*>(top);
      const bool ownMenu = menu && !qobject_cast<QMenu*>(menu->parentWidget()) &&
                           !qobject_cast<QMenuBar*>(menu->parentWidget());
      if (!top->isVisible() || (type != Qt::Window && type != Qt::Dialog && !ownMenu)) continue;
      unknown_ += readable_lists::UnknownFindings(top, on + ", " + step + ", " + top->windowTitle().toStdString());
      ++looked_;
      if (menu) ++menus_;
    }
  }

  // The dialog in front with the keyboard, pictured and closed by Cancel.
  Step LookAtAndCancel(const std::string& what, const std::string& step, std::function<QDialog*()> dialog) {
    return {what, [dialog] { return dialog() != nullptr; }, [this, step, dialog] {
              Shot(step);
              QDialog* shown = dialog();
              ASSERT_TRUE(shown);
              ASSERT_TRUE(Click(Shown(kCancelButtonWidgetID, shown)));
            }};
  }
  // The menu bar's menu opened, and the sub-menu of it, each pictured.
  void LookAtMenuBarMenu(const QString& title, const QString& sub, const std::string& step) {
    ASSERT_TRUE(ClickMenuBar(Window()->menuBar(), title));
    ASSERT_TRUE(RunUntil([] { return OpenMenu() != nullptr; }, 3000));
    Shot(step);
    QAction* opens = MenuItem(OpenMenu(), sub);
    ASSERT_TRUE(opens && opens->menu()) << sub.toStdString() << " is no sub-menu";
    OpenMenu()->setActiveAction(opens);
    ASSERT_TRUE(RunUntil([opens] { return opens->menu()->isVisible() && OpenMenu() == opens->menu(); }, 3000));
    Shot(step + "-" + sub.toStdString());
  }

  // The document area at least half of the window once its layout settled.
  void ExpectTheDocumentKeepsTheLargerPart(const std::string& when) {
    QWidget* documents = Window()->centralWidget();
    ASSERT_TRUE(documents);
    const auto larger = [this, documents] { return documents->width() >= Window()->width() / 2; };
    if (RunUntil(larger, 3000)) return;
    std::string docks;
    for (QDockWidget* dock : Window()->findChildren<QDockWidget*>())
      if (dock->isVisible() && !dock->isFloating())
        docks += " " + dock->windowTitle().toStdString() + " " + std::to_string(dock->width()) + " (least " +
                 std::to_string(dock->minimumSizeHint().width()) + ")";
    ADD_FAILURE() << when << ": the document area is " << documents->width() << " px of a window "
                  << Window()->width() << " px wide; the docks:" << docks;
  }

  std::string unknown_;
  int looked_ = 0;
  int menus_ = 0;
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
  EXPECT_GE(menus_, 2) << "the row's menus were read";
  EXPECT_EQ(unknown_, "");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

TEST_F(ReadableWindowRoadTest, EachPlaceOffTheMainRoadReadsWhole) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  // The plug-in's menu and its panels, the remarks panel chosen there.
  ASSERT_NO_FATAL_FAILURE(LookAtMenuBarMenu("Quzara", "Panels", "5-menu"));
  QString remarksItem;
  for (QAction* action : OpenMenu()->actions())
    if (QString(action->text()).remove('&').endsWith("Remarks")) remarksItem = QString(action->text()).remove('&');
  ASSERT_TRUE(ClickOpenMenuItem(remarksItem));
  QDockWidget* remarks = Window()->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIRemarksPanelWidgetID, 0, 16));
  ASSERT_TRUE(RunUntil([remarks] { return remarks && remarks->isVisible() && Pending().empty(); }))
      << "waiting for " << Pending();
  Shot("6-remarks");
  // The row's menu (pictured open), the detail pane it shows.
  if (!Shown(kQZUIDetailPaneWidgetID, PanelDock())) {
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details"));
  }
  ASSERT_TRUE(RunUntil([this] { return Shown(kQZUIDetailPaneWidgetID, PanelDock()) && Pending().empty(); }))
      << "waiting for " << Pending();
  Shot("7-detail-pane");
  // The pane shown, the docks still leave the document the larger part of
  // the window, a small screen's too (where the pane beside the tree made
  // the jobs panel's dock 640 px wide, and the document a strip).
  ASSERT_NO_FATAL_FAILURE(ExpectTheDocumentKeepsTheLargerPart("the detail pane shown"));
  // The versions of the job.
  ChooseFromRowMenu("Manage Versions...", {LookAtAndCancel("the versions dialog", "8-versions", [] {
                      return FrontDialogWith(kQZUIVersionsListBoxWidgetID);
                    })});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  // The preferences.
  Chain({LookAtAndCancel("the preferences", "9-preferences", [] {
    const std::vector<QDialog*> dialogs = Dialogs();
    return !dialogs.empty() && dialogs.front()->isActiveWindow() ? dialogs.front() : nullptr;
  })});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Preferences..."));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  // The jobs panel floating over the window, and docked again.
  PanelDock()->setFloating(true);
  ASSERT_TRUE(RunUntil([this] { return PanelDock()->isFloating() && PanelDock()->isVisible(); }, 5000));
  Shot("10-floating");
  PanelDock()->setFloating(false);
  ASSERT_TRUE(RunUntil([this] { return !PanelDock()->isFloating() && PanelDock()->isVisible(); }, 5000));
  // Logged out and in again.
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
  ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
  Shot("11-logged-out");
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in again"));
  Shot("12-panel-again");
  // The workspace restored after a restart, then the panel once logged in.
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  Shot("13-restored");
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the restart"));
  Shot("14-restored-panel");
  EXPECT_GE(menus_, 1) << "the row's menus were read";
  EXPECT_EQ(unknown_, "");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A job whose profile is longer than the jobs tree's Profile column: its
// cell is told cut under that column's title, a finding of its own, though
// the same part of the rows is on the reviewed list for the working files'
// column, where each file name that is cut is told as known.
TEST_F(ReadableWindowRoadTest, ACellCutInAColumnBesideTheFileNamesIsANewFinding) {
  constexpr const char* kLongProfile = "Layout with the harbour pictures and their captions";
  ASSERT_TRUE(server_->Jobs().Update(kJobID, [=](qzserver::StoredJob& job) { job.profileName = kLongProfile; }));
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NE(RowOfTheJob().find(kLongProfile), std::string::npos) << RowOfTheJob();
  std::string profile, others;
  for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(Window(), readable_lists::OutOfTab())) {
    if (problem.kind == "cell is cut in column \"Profile\"" && problem.widget.find(kLongProfile) != std::string::npos)
      profile += problem.Describe() + (readable_lists::Known().count(problem.Key()) ? " (known)" : "") + "\n";
    else if (problem.kind == "cell is cut in column \"Working file\"" && !readable_lists::Known().count(problem.Key()))
      others += problem.Describe() + "\n";
  }
  EXPECT_NE(profile, "") << "the profile's cell is not told cut under its column";
  EXPECT_EQ(profile.find("(known)"), std::string::npos) << profile;
  EXPECT_EQ(others, "") << "a file name's cell cut is not told as known";
}

}  // namespace

}  // namespace real_window_road_test
