// The roads of a person who works the host's real window from the keyboard
// (an X display of the test's own, with a window manager; real key and mouse
// events at the places the widgets show): the menus of the menu bar open
// with Alt and their letter and with F10; the check-in's details dialog is
// cancelled with Escape from each of its fields; the jobs tree is in the Tab
// round. And what the window says where a gesture cannot run: a double click
// on a job the user may not check out, a revert to a previous version the
// job does not have, a greyed Delete. After each step the test reads what the
// stand-in server holds.
#include "RealWindowRoad.h"

#include <QPushButton>
#include <map>
#include <set>

#include "QZUIJobDetailsDialog.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

constexpr const char* kFinalJobID = "7101";
constexpr const char* kFinalJobName = "Ferry Timetable";

class KeyboardRoadsTest : public RealWindowRoadTest {
 protected:
  // The widget model's ID of the control that has the keyboard (the widget
  // Qt gives the focus, or the control it is a part of); 0 for none.
  static int FocusedID(QWidget* within) {
    for (QWidget* at = QApplication::focusWidget(); at && at != within; at = at->parentWidget()) {
      bool hex = false;
      const int id = at->objectName().toInt(&hex, 16);
      if (hex && id > 0) return id;
    }
    return 0;
  }
  static std::string FocusedName() {
    QWidget* at = QApplication::focusWidget();
    return at ? std::string(at->metaObject()->className()) + " " + at->objectName().toStdString() : "nothing";
  }
  // From the panel's search box, Tab until the jobs tree has the keyboard.
  void TabIntoTheTree(QTreeView* tree) {
    ASSERT_TRUE(tree);
    ASSERT_TRUE(Click(Shown(kQZUISearchTextWidgetID, PanelDock())));
    ASSERT_TRUE(RunUntil([] { return QApplication::focusWidget() != nullptr; }, 3000));
    for (int tabs = 0; tabs < 40 && QApplication::focusWidget() != tree; ++tabs) Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tree) << "Tab stops at " << FocusedName();
  }
  // The panel's rows are shown, the road's job's among them.
  void WaitForThePanel() {
    ASSERT_TRUE(RunUntil([this] { return PanelDock() && PanelDock()->isVisible() && RowOf(kJobName).isValid(); }))
        << "rows " << ::testing::PrintToString(RowTexts());
  }
  // A Final job of the road's user beside its Draft one.
  void PutUsersFinal() {
    PutUsersDraft(kFinalJobID, kFinalJobName, "P-LAY", "Layout", "ferry timetable.indd", kLayout);
    qzserver::StoredJob job = *server_->Jobs().Get(kFinalJobID);
    job.statusID = "S2";
    job.statusName = "Final";
    server_->Jobs().Put(job);
  }
  // The text of the message box in front.
  static std::string MessageText() {
    const std::vector<QMessageBox*> boxes = ShownWindows<QMessageBox>();
    return boxes.empty() ? std::string() : boxes.front()->text().toStdString();
  }
  static void AnswerMessage() {
    const std::vector<QMessageBox*> boxes = ShownWindows<QMessageBox>();
    ASSERT_FALSE(boxes.empty());
    QAbstractButton* button = boxes.front()->defaultButton();
    if (!button) button = boxes.front()->buttons().front();
    ASSERT_TRUE(Click(button));
  }
};

// Escape cancels the check-in's details dialog from whichever field has
// the keyboard, reached with Tab from the first: the dialog closes and the
// server holds the job checked out as before, with no new revision.
TEST_F(KeyboardRoadsTest, EscapeInEachFieldOfTheCheckInDialogCancelsIt) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  const qzserver::StoredJob before = Stored();
  const struct {
    const char* name;
    int id;
  } fields[] = {{"Name", kQZUIJobDlgJobNameWidgetID},
                {"Status", kQZUIJobDlgStatusWidgetID},
                {"Assign to", kQZUIJobDlgAssigneeWidgetID},
                {"Notify", kQZUIJobDlgNotifyAssigneeWidgetID},
                {"Note", kQZUIJobDlgNoteWidgetID}};
  for (const auto& field : fields) {
    SCOPED_TRACE(field.name);
    auto told = std::make_shared<std::string>();
    const int id = field.id;
    const std::string step = std::string("2-escape-from-") + field.name;
    ChooseFromRowMenu("Check In...",
                      {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                        [this, id, told, step] {
                          QDialog* dialog = DetailsDialog();
                          const QPointer<QDialog> open(dialog);  // a closed dialog goes
                          for (int tab = 0; tab < 40 && FocusedID(dialog) != id; ++tab) Key(Qt::Key_Tab);
                          if (FocusedID(dialog) != id) *told += "Tab never reaches the field (it stops at " + FocusedName() + "); ";
                          Shot(step);
                          Key(Qt::Key_Escape);
                          if (!RunUntil([open] { return !open || !open->isVisible(); }, 3000)) {
                            *told += "Escape leaves the dialog open (the keyboard in " + FocusedName() + ")";
                            CloseEverythingOpen();
                          }
                        }}});
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_EQ(*told, "");
    EXPECT_EQ(Stored().checkedOutByName, kUserName) << "Escape checks nothing in";
    EXPECT_EQ(Stored().revisions.size(), before.revisions.size());
    EXPECT_EQ(Stored().statusID, before.statusID);
    EXPECT_EQ(DocCount(), 1) << "the layout stays open";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Each menu of the menu bar opens with Alt and a letter of its title, each
// its own letter; F10 opens the first; Escape closes them. With the keys
// alone the person logs in from the plug-in's menu.
TEST_F(KeyboardRoadsTest, EachMenuOpensWithAltAndItsLetterAndF10OpensTheBar) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  QMenuBar* bar = Window()->menuBar();
  // F10 opens the first menu.
  ASSERT_TRUE(Key(Qt::Key_F10));
  EXPECT_TRUE(RunUntil([bar] { return OpenMenu() && OpenMenu()->title() == bar->actions().front()->text(); }, 3000))
      << "F10 opens the first menu, not " << (OpenMenu() ? OpenMenu()->title().toStdString() : "nothing");
  Shot("1-f10");
  Key(Qt::Key_Escape);
  ASSERT_TRUE(RunUntil([] { return OpenMenu() == nullptr; }, 3000));
  Key(Qt::Key_Escape);

  // Alt and the plug-in menu's letter, Down to Log In..., Return: the login
  // dialog, answered with the keys.
  QAction* plugIn = nullptr;
  for (QAction* menu : bar->actions())
    if (QString(menu->text()).remove('&') == "Quzara") plugIn = menu;
  ASSERT_TRUE(plugIn);
  const QKeySequence plugInKeys = QKeySequence::mnemonic(plugIn->text());
  ASSERT_FALSE(plugInKeys.isEmpty()) << "no letter opens " << plugIn->text().toStdString();
  Chain({{"the login dialog asks for the user's name", [] { return FrontDialogWith(kQZUILoginUserNameWidgetID); },
          [] {
            Key(Qt::Key_A, Qt::ControlModifier);
            Type(kUser);
            Key(Qt::Key_Return);
          }},
         {"the login dialog asks for the password", [] { return FrontDialogWith(kQZUILoginPasswordWidgetID); },
          [] {
            Type(kPassword);
            Key(Qt::Key_Return);
          }},
         {"the login dialog asks for the tenant", [] { return FrontDialogWith(kQZUILoginTenantDropDownWidgetID); },
          [] {
            auto* tenants = qobject_cast<QComboBox*>(Shown(kQZUILoginTenantDropDownWidgetID));
            ASSERT_TRUE(tenants);
            for (int i = 0; i < tenants->count() && tenants->currentText() != kTenant; ++i) Key(Qt::Key_Down);
            Key(Qt::Key_Return);
          }},
         {"the server's system messages are shown", [] { return FrontDialogTitled("System messages"); },
          [] { Key(Qt::Key_Return); }}});
  ASSERT_TRUE(Key(plugInKeys[0].key(), Qt::AltModifier));
  ASSERT_TRUE(RunUntil([] { return OpenMenu() && OpenMenu()->title().remove('&') == "Quzara"; }, 3000));
  for (int down = 0; down < 30 && !(OpenMenu() && OpenMenu()->activeAction() &&
                                    OpenMenu()->activeAction()->text().remove('&') == "Log In...");
       ++down)
    Key(Qt::Key_Down);
  ASSERT_TRUE(OpenMenu() && OpenMenu()->activeAction()) << "Down reaches Log In...";
  Key(Qt::Key_Return);
  ASSERT_TRUE(RunUntil([this] { return utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(qztest::U8(utils_->GetTenantID()), kTenantID);
  ASSERT_NO_FATAL_FAILURE(WaitForThePanel());

  // Logged in, every menu of the bar: each opens with Alt and a letter of
  // its own.
  // The window manager gives the keyboard back once the login dialog is
  // gone: as long as it takes on a busy machine.
  ASSERT_TRUE(RunUntil([this] { return Window()->isActiveWindow(); }, kKeyboardMs)) << "the window has the keyboard again";
  // The titles and their letters first: the bar is made again as the
  // plug-ins' menus change, its menus with it. The plug-ins' menus of a
  // session come once the bar is made again after the login.
  const std::vector<std::string> expected = {"File", "Edit", "Layout", "View", "Quzara", "Toolbox", "Window"};
  const auto holdsAll = [bar, &expected] {
    for (const std::string& title : expected) {
      bool found = false;
      for (QAction* menu : bar->actions()) found = found || QString(menu->text()).remove('&').toStdString() == title;
      if (!found) return false;
    }
    return true;
  };
  EXPECT_TRUE(RunUntil(holdsAll, 10000));
  std::vector<std::pair<std::string, QKeySequence>> menus;
  for (QAction* menu : bar->actions())
    if (menu->isVisible() && menu->menu())
      menus.push_back({QString(menu->text()).remove('&').toStdString(), QKeySequence::mnemonic(menu->text())});
  std::vector<std::string> titles;
  std::set<int> letters;
  for (const auto& [title, keys] : menus) {
    titles.push_back(title);
    SCOPED_TRACE(title);
    ASSERT_FALSE(keys.isEmpty()) << "no letter opens the menu";
    const QKeyCombination letter = keys[0];
    EXPECT_TRUE(letters.insert(letter.key()).second) << "two menus share the letter of " << title;
    ASSERT_TRUE(Key(letter.key(), Qt::AltModifier));
    const std::string menuTitle = title;
    EXPECT_TRUE(RunUntil([menuTitle] { return OpenMenu() && OpenMenu()->title().remove('&').toStdString() == menuTitle; },
                         3000))
        << "Alt+" << QKeySequence(letter.key()).toString().toStdString() << " opens "
        << (OpenMenu() ? OpenMenu()->title().toStdString() : "nothing");
    Shot("2-menu-" + title);
    Key(Qt::Key_Escape);
    // Escape on an open menu leaves the bar's keyboard mode; once more
    // leaves the bar.
    ASSERT_TRUE(RunUntil([] { return OpenMenu() == nullptr; }, 3000));
    Key(Qt::Key_Escape);
  }
  for (const std::string& title : expected)
    EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end())
        << title << " in " << ::testing::PrintToString(titles);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The jobs tree is in the Tab round: from the panel's search box, Tab (or
// Shift+Tab) reaches it, the arrow keys move the selection from row to row,
// and Tab goes on out of it.
TEST_F(KeyboardRoadsTest, TabReachesTheJobsTreeAndTheArrowsMoveAmongItsRows) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  QTreeView* tree = Tree();
  ASSERT_NO_FATAL_FAILURE(TabIntoTheTree(tree));
  Shot("1-tree-has-the-keyboard");

  const auto selected = [tree] {
    std::vector<std::string> rows;
    for (const QModelIndex& index : tree->selectionModel()->selectedRows())
      rows.push_back(index.data().toString().toStdString());
    return rows;
  };
  ASSERT_TRUE(Key(Qt::Key_Down));
  ASSERT_TRUE(RunUntil([&] { return selected().size() == 1; }, 3000)) << ::testing::PrintToString(selected());
  const std::vector<std::string> first = selected();
  ASSERT_TRUE(Key(Qt::Key_Down));
  EXPECT_TRUE(RunUntil([&] { return selected().size() == 1 && selected() != first; }, 3000))
      << "Down moves on from " << ::testing::PrintToString(first) << " to " << ::testing::PrintToString(selected());
  ASSERT_TRUE(Key(Qt::Key_Up));
  EXPECT_TRUE(RunUntil([&] { return selected() == first; }, 3000)) << ::testing::PrintToString(selected());
  EXPECT_EQ(QApplication::focusWidget(), tree) << "the arrows keep the keyboard in the tree";
  Shot("2-row-chosen-with-the-keys");

  ASSERT_TRUE(Key(Qt::Key_Tab));
  EXPECT_TRUE(RunUntil([tree] { return QApplication::focusWidget() && QApplication::focusWidget() != tree; }, 3000))
      << "Tab goes on out of the tree";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// In the jobs tree, Right opens the folder row the keyboard is on, showing
// its jobs below it, and Left closes it again, as the mouse does on the
// row's arrow: a person at the keyboard reaches the jobs inside a folder.
TEST_F(KeyboardRoadsTest, RightOpensAFolderRowAndLeftClosesIt) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  QTreeView* tree = Tree();
  ASSERT_NO_FATAL_FAILURE(TabIntoTheTree(tree));
  const QString folder = "Harbour Issue";
  const auto current = [tree] { return tree->currentIndex().data().toString(); };
  for (int down = 0; down < 10 && !current().contains(folder); ++down) {
    const QString was = current();
    ASSERT_TRUE(Key(Qt::Key_Down));
    RunUntil([&] { return current() != was; }, 3000);
  }
  ASSERT_TRUE(current().contains(folder)) << "Down reaches the folder; on " << current().toStdString();
  const size_t closedRows = RowTexts().size();
  const QPersistentModelIndex row(tree->currentIndex());

  ASSERT_TRUE(Key(Qt::Key_Right));
  const bool opened = RunUntil([&] { return tree->isExpanded(row) && RowTexts().size() > closedRows; }, 5000);
  Shot("1-folder-opened-with-right");
  ASSERT_TRUE(opened) << "Right opens the folder: rows " << ::testing::PrintToString(RowTexts());
  const std::vector<std::string> rows = RowTexts();
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.rfind("Quay at Dusk", 0) == 0; }))
      << ::testing::PrintToString(rows);

  ASSERT_TRUE(Key(Qt::Key_Left));
  EXPECT_TRUE(RunUntil([&] { return !tree->isExpanded(row) && RowTexts().size() == closedRows; }, 5000))
      << "Left closes the folder: rows " << ::testing::PrintToString(RowTexts());
  EXPECT_EQ(QApplication::focusWidget(), tree) << "the arrows keep the keyboard in the tree";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A dialog closed before the window manager acted on its request for the
// keyboard: the toolkit took the request as granted, the window manager
// never moved the keyboard off the window, and so nothing told the toolkit
// it was there. The window under the dialog has the keyboard again, its
// menu keys working, as after any dialog. (The manager is held still to
// keep the request waiting, as a loaded machine does; before the host gave
// the keyboard back on close, the window stayed inactive.)
TEST_F(KeyboardRoadsTest, ADialogClosedBeforeTheWindowManagerGaveItTheKeyboardGivesItBack) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  xcb_connection_t* x = xcb_connect(OwnDisplay::Get().Name().c_str(), nullptr);
  ASSERT_TRUE(x && !xcb_connection_has_error(x));
  const auto xFocus = [x] {
    xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
    const xcb_window_t at = focus ? focus->focus : XCB_NONE;
    std::free(focus);
    return at;
  };
  const xcb_window_t window = static_cast<xcb_window_t>(Window()->winId());
  // The toolkit counts the dialog as active as soon as it asks for the
  // keyboard; the X server has it there only once the window manager acted.
  // Held before that, the manager leaves the keyboard on the window, the
  // window is told of no change, and it never becomes active.
  const auto given = [xFocus] {
    QDialog* dialog = FrontDialogWith(kQZUILoginUserNameWidgetID);
    return dialog && xFocus() == static_cast<xcb_window_t>(dialog->winId());
  };
  Chain({{"the login dialog, with the keyboard of the toolkit and of the X server", given,
          [this, x, window, xFocus] {
            // Closed, it goes (deleted) while the road still waits.
            QPointer<QDialog> dialog = Dialogs().front();
            const auto held = OwnDisplay::Get().HoldManager();
            // The keyboard where the window manager has not moved it yet:
            // on the window; the toolkit hears so.
            xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
            xcb_flush(x);
            ASSERT_TRUE(RunUntil([this] { return Window()->isActiveWindow(); }, kKeyboardMs));
            // The dialog asks for the keyboard, as it does when it opens. Once
            // (a loaded suite) it was gone by now: told, not a crash of the
            // whole program.
            ASSERT_TRUE(dialog) << "the login dialog closed while the window took the keyboard";
            dialog->activateWindow();
            ASSERT_TRUE(RunUntil([dialog] { return dialog && dialog->isActiveWindow(); }, kKeyboardMs))
                << "the toolkit takes the request as granted";
            EXPECT_EQ(xFocus(), window) << "the held window manager has not moved the keyboard";
            ASSERT_TRUE(Key(Qt::Key_Escape));
            ASSERT_TRUE(RunUntil([dialog] { return !dialog || !dialog->isVisible(); }, 3000)) << "Escape closes it";
          }}});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log In..."));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }, kKeyboardMs)) << "waiting for " << Pending();
  EXPECT_TRUE(RunUntil([this] { return Window()->isActiveWindow(); }, kKeyboardMs)) << "the window has the keyboard again";
  EXPECT_EQ(xFocus(), window);
  // And its menu keys work: F10 opens the first menu. The window manager,
  // let go, does what it was asked while held (the keyboard to the window
  // once more), and a menu opening in that moment loses it and closes: F10
  // again, as a person would.
  bool opened = false;
  for (int tries = 0; tries < 3 && !opened; ++tries) {
    ASSERT_TRUE(Key(Qt::Key_F10));
    opened = RunUntil([] { return OpenMenu() != nullptr; }, 3000);
  }
  EXPECT_TRUE(opened) << "F10 opens a menu";
  CloseEverythingOpen();
  xcb_disconnect(x);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The server slow to answer the user name (as on a loaded machine): the
// wait's indicator shows over the login dialog and takes the keyboard.
// Once the answer comes, the keyboard is the login dialog's again, so the
// password is typed into it. (The window manager gave it to the
// application window, the one the indicator belongs to, and the log-in
// stood still at its password.)
TEST_F(KeyboardRoadsTest, AWaitAtTheUserNameLeavesTheKeyboardOnTheLoginDialog) {
  qzserver::Fault slow;
  slow.delayMs = 2 * HostUI::kWaitIndicatorDelayMs + 500;
  slow.times = 1;
  server_->SetFault("/home/login/start.xml", slow);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  EXPECT_TRUE(Window()->findChild<QDialog*>("waitIndicator")) << "the wait's indicator showed";
  ASSERT_NO_FATAL_FAILURE(WaitForThePanel());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// After F10, the arrow keys go from menu to menu along the bar, each menu
// opening as the last closes, and round from the last to the first; Left
// comes back. Every step waits for the menu it expects to show.
TEST_F(KeyboardRoadsTest, AfterF10TheArrowsGoFromMenuToMenu) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  QMenuBar* bar = Window()->menuBar();
  // The plug-ins' menus of a session come once the bar is made again after
  // the login: Window is the last of them.
  ASSERT_TRUE(RunUntil([bar] {
    for (QAction* menu : bar->actions())
      if (QString(menu->text()).remove('&') == "Window") return true;
    return false;
  }, 10000));
  // The window manager gives the keyboard back once the login dialog is
  // gone: as long as it takes on a busy machine.
  ASSERT_TRUE(RunUntil([this] { return Window()->isActiveWindow(); }, kKeyboardMs)) << "the window has the keyboard again";
  std::vector<QString> titles;
  for (QAction* menu : bar->actions())
    if (menu->isVisible() && menu->isEnabled() && menu->menu()) titles.push_back(menu->text());
  ASSERT_GE(titles.size(), 5u);
  const auto opened = [](const QString& title) {
    return RunUntil([title] { return OpenMenu() && OpenMenu()->title() == title; }, 5000);
  };
  // The menu shown, and whether it is still the bar's (a bar made again
  // under an open menu strands it there).
  const auto shown = [bar] {
    QMenu* open = OpenMenu();
    return open ? open->title().toStdString() + (bar->actions().contains(open->menuAction()) ? "" : ", no longer the bar's")
                : std::string("no menu");
  };

  ASSERT_TRUE(Key(Qt::Key_F10));
  ASSERT_TRUE(opened(titles.front())) << "F10 opens " << titles.front().toStdString() << ", not " << shown();
  for (size_t i = 1; i <= titles.size(); ++i) {
    const QString next = titles[i % titles.size()];
    ASSERT_TRUE(Key(Qt::Key_Right));
    ASSERT_TRUE(opened(next)) << "Right from " << titles[i - 1].toStdString() << " opens " << next.toStdString()
                              << ", not " << shown();
    Shot("1-right-" + QString(next).remove('&').toStdString());
  }
  // Round to the first again: Left goes back to the last.
  ASSERT_TRUE(Key(Qt::Key_Left));
  ASSERT_TRUE(opened(titles.back())) << "Left from the first opens the last, not " << shown();
  ASSERT_TRUE(Key(Qt::Key_Left));
  ASSERT_TRUE(opened(titles[titles.size() - 2])) << shown();
  Key(Qt::Key_Escape);
  ASSERT_TRUE(RunUntil([] { return OpenMenu() == nullptr; }, 3000));
  Key(Qt::Key_Escape);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// After a right click on a row, that row alone looks chosen once its menu
// has closed: the row clicked before it is painted as the untouched rows.
TEST_F(KeyboardRoadsTest, AfterARightClickOnlyThatRowLooksChosen) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  QTreeView* tree = Tree();
  // The colour each row is painted in at its left edge, by its name.
  const auto painted = [tree] {
    QApplication::processEvents();
    const QImage image = tree->viewport()->grab().toImage();
    std::map<std::string, std::string> rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      rows[index.data().toString().section("  ", 0, 0).toStdString()] =
          image.pixelColor(3, tree->visualRect(index).top() + 2).name().toStdString();
    return rows;
  };
  const std::map<std::string, std::string> untouched = painted();
  const std::string other = RowTexts().front().substr(0, RowTexts().front().find("  "));
  ASSERT_NE(other, kJobName);
  ASSERT_TRUE(Click(tree->viewport(), Qt::LeftButton, RowPoint(QString::fromStdString(other))));
  ASSERT_TRUE(RunUntil([&] { return painted().at(other) != untouched.at(other); }, 3000)) << "a click chooses the row";
  const std::string chosen = painted().at(other);

  // The right click on the road's job, its menu closed with Escape.
  Chain({{"the row's menu opens", [] { return OpenMenu() != nullptr; }, [] { Key(Qt::Key_Escape); }}});
  QWidget* top = tree->window();
  const QPoint at = tree->viewport()->mapTo(top, RowPoint(kJobName));
  QTest::mousePress(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }));
  QTest::mouseRelease(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  // The chosen row in the chosen colour (with or without the mark of the
  // row the keys go on from), every other row as untouched.
  const auto onlyTheJob = [&] {
    std::map<std::string, std::string> now = painted();
    const bool job = now.at(kJobName) != untouched.at(kJobName);
    now[kJobName] = untouched.at(kJobName);
    return job && now == untouched;
  };
  EXPECT_TRUE(RunUntil(onlyTheJob, 3000)) << "painted " << ::testing::PrintToString(painted()) << ", untouched "
                                          << ::testing::PrintToString(untouched) << ", chosen " << chosen;
  Shot("1-after-the-row-menu");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A double click on a job the user may not check out (a Final one) says why,
// in the words the greyed Check Out's tip gives, and checks nothing out.
TEST_F(KeyboardRoadsTest, ADoubleClickOnAFinalJobSaysWhyNothingHappens) {
  PutUsersFinal();
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return PanelDock() && PanelDock()->isVisible() && RowOf(kFinalJobName).isValid(); }))
      << ::testing::PrintToString(RowTexts());
  auto told = std::make_shared<std::string>();
  Chain({{"a message says why", [] { return !ShownWindows<QMessageBox>().empty() || !Dialogs().empty(); },
          [this, told] {
            *told = ShownWindows<QMessageBox>().empty() ? "a dialog: " + Titles(Dialogs()) : MessageText();
            Shot("1-told-why");
            if (ShownWindows<QMessageBox>().empty()) CloseEverythingOpen();
            else AnswerMessage();
          }}});
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kFinalJobName)));
  EXPECT_TRUE(RunUntil([] { return Pending().empty(); }, 15000)) << "nothing is told";
  EXPECT_NE(told->find("\"Final\" gives you no right to check it out"), std::string::npos) << *told;
  EXPECT_TRUE(RunUntil([] { return ShownWindows<QMessageBox>().empty() && Dialogs().empty(); }));
  EXPECT_EQ(server_->Jobs().Get(kFinalJobID)->checkedOutByName, "");
  EXPECT_EQ(DocCount(), 0);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Revert to Previous Version on a job with no earlier version says so,
// before anything is asked, and the job stays as it was on the server: with
// one version, that it has no earlier one; with none (the server lists
// none), in the words Manage Versions uses.
TEST_F(KeyboardRoadsTest, RevertingAJobWithoutAnEarlierVersionSaysSo) {
  const struct {
    const char* name;
    bool none;  // the server lists no version of the job
    const char* told;
  } cases[] = {
      {"one version", false, "no earlier version"},
      {"no version", true, "This job has no versions yet."},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.none) {
      qzserver::Fault none;
      none.status = 200;
      none.body = "<ServerResponse><success>true</success><resultList></resultList></ServerResponse>";
      server_->SetFault(qzserver::kJobVersionsPath, none);
    }
    const qzserver::StoredJob before = Stored();
    ASSERT_EQ(before.revisions.size(), 1u);
    auto told = std::make_shared<std::string>();
    ChooseFromRowMenu("Revert to Previous Version",
                      {{"a message says so", [] { return !ShownWindows<QMessageBox>().empty() || !Dialogs().empty(); },
                        [this, told, shot = std::string(c.none ? "2-no-version" : "1-one-version")] {
                          *told = ShownWindows<QMessageBox>().empty() ? "asked: " + DialogText(Dialogs().front())
                                                                      : MessageText();
                          Shot(shot);
                          if (ShownWindows<QMessageBox>().empty()) PressOK();
                          else AnswerMessage();
                        }}});
    EXPECT_TRUE(RunUntil([] { return Pending().empty(); }, 15000)) << "nothing is told";
    server_->ClearFaults();
    EXPECT_NE(told->find(c.told), std::string::npos) << *told;
    EXPECT_TRUE(RunUntil([] { return ShownWindows<QMessageBox>().empty() && Dialogs().empty(); }))
        << "nothing more is asked: " << Titles(Dialogs()) << MessageText();
    EXPECT_EQ(Stored().revisions.size(), 1u);
    EXPECT_EQ(Stored().checkedOutByName, "");
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }
}

// A greyed Delete in a row's menu says why, as a greyed Check Out does.
TEST_F(KeyboardRoadsTest, AGreyedDeleteSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  auto item = std::make_shared<std::string>("no Delete... in the menu");
  Chain({{"the row's menu opens", [] { return OpenMenu() != nullptr; },
          [this, item] {
            if (QAction* remove = MenuItem(OpenMenu(), "Delete..."))
              *item = std::string(remove->isEnabled() ? "enabled" : "greyed") + ": " + remove->toolTip().toStdString();
            Shot("1-row-menu");
            Key(Qt::Key_Escape);
          }}});
  QTreeView* tree = Tree();
  QWidget* top = tree->window();
  const QPoint at = tree->viewport()->mapTo(top, RowPoint(kJobName));
  QTest::mousePress(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }));
  QTest::mouseRelease(top->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
  EXPECT_EQ(*item, "greyed: The job's status \"Draft\" gives you no right to delete it.");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The job's row selected with a click, the list keeps the keyboard: the
// context-menu key, and Shift+F10 as on every desktop, open the row's menu
// beside the row, its items as a right click shows them; Escape closes it
// with nothing done.
TEST_F(KeyboardRoadsTest, TheRowMenuOpensFromTheKeyboard) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
  ASSERT_TRUE(RunUntil([this] { return Tree()->hasFocus() && ShownText(kBreadcrumbWidgetID).find(kJobName) != std::string::npos; },
                       kKeyboardMs))
      << "the list has the keyboard, the job selected";
  struct Case {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  for (const Case& c : {Case{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, Case{"the menu key", Qt::Key_Menu, Qt::NoModifier}}) {
    SCOPED_TRACE(c.what);
    auto shown = std::make_shared<std::string>("no menu opened");
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, shown] {
              QMenu* menu = OpenMenu();
              QAction* checkOut = MenuItem(menu, "Check Out");
              // Beside the row: the menu's band crosses the row's (a menu too
              // tall to open under it is moved up to fit the screen), and it
              // reaches into the list.
              const QRect row = Tree()->visualRect(RowStarting(kJobName));
              const QRect shownRow(Tree()->viewport()->mapToGlobal(row.topLeft()), row.size());
              const QRect list(Tree()->viewport()->mapToGlobal(QPoint(0, 0)), Tree()->viewport()->size());
              const QRect at = menu->geometry();
              const bool beside = at.top() <= shownRow.bottom() && at.bottom() >= shownRow.top() &&
                                  at.right() >= list.left() && at.left() <= list.right();
              *shown = std::string(checkOut->isEnabled() ? "Check Out enabled" : "Check Out greyed") +
                       (beside ? ", beside the row" : ", away from the row");
              Shot("row-menu-from-the-keyboard");
              Key(Qt::Key_Escape);
            }}});
    ASSERT_TRUE(Key(c.key, c.modifiers));
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); }, 5000)) << "waiting for " << Pending();
    EXPECT_EQ(*shown, "Check Out enabled, beside the row");
    EXPECT_EQ(Stored().checkedOutByName, "") << "Escape does nothing";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
