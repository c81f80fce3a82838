// The main road of a new user through the host's real window on a real X
// display (an Xvfb of the test's own, with a window manager): the mouse and
// the keys at the places the widgets show, never a plug-in's code called and
// never a widget set by its ID. Log in from the plug-in's menu and pick one
// of two tenants, read the jobs panel, check a layout job out from its row's
// right-click menu, type into a frame with the Type Tool and move it with the
// Selection Tool, save with Ctrl+S, check in from the row's menu (with and
// without a change of status), check out again, restart the host, lose the
// server and get it back, open a document and quit with unsaved changes.
// After each step the test reads what the stand-in server holds and what the
// window shows. With QZ_SCREENS_DIR set, it writes a picture of the whole
// screen after each step.

#include <gtest/gtest-spi.h>

#include "CaseTimeOut.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// Log in and pick the tenant, read the panel, check the layout out from the
// row's menu, type into its frame and move it, save with the menu and with
// the keys, and check it in with a new status and a note.
TEST_F(RealWindowRoadTest, LogInCheckOutEditSaveAndCheckInWithANewStatus) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  Shot("0-started");
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  Shot("2-panel");
  ASSERT_NO_FATAL_FAILURE(CheckOut("3-checked-out"));

  // The Type Tool: a click in the empty frame, then the keys.
  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus(); }, kKeyboardMs)) << "the layout has the keyboard";
  ASSERT_TRUE(Type("Ferry times change"));
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  EXPECT_TRUE(RunUntil([this] { return WorkingFile().find("Ferry times change") != std::string::npos; }, 3000))
      << "File > Save writes the typed words: " << WorkingFile();
  Shot("4-typed-and-saved");

  // The Selection Tool: the frame dragged 50 points right and 30 down.
  ASSERT_TRUE(ChooseTool("Selection Tool"));
  const QPoint from = FrameCentre();
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, from));
  ASSERT_TRUE(Drag(LayoutView(), from, from + (ViewPoint(PMPoint(50, 30)) - ViewPoint(PMPoint(0, 0)))));
  EXPECT_EQ(FrameBounds(), PMRect(122, 102, 422, 302));
  ASSERT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
  EXPECT_TRUE(RunUntil([this] { return WorkingFile().find(kMovedFrame) != std::string::npos; }, 3000))
      << "Ctrl+S writes the moved frame: " << WorkingFile();
  Shot("5-moved-and-saved");

  const std::string status = CheckIn("6-checked-in", true, QString());
  EXPECT_NE(status, "Draft") << "the status chosen in the dialog";
  const std::string bytes = Stored().revisions.back().bytes;
  EXPECT_NE(bytes.find("Ferry times change"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(kMovedFrame), std::string::npos) << bytes;
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The check-in's details dialog says it is a check-in, shows the job's
// assignee, and its Note box can be reached and typed into; the note goes
// to the server with the new revision.
TEST_F(RealWindowRoadTest, TheCheckInDialogSaysSoShowsTheAssigneeAndTakesANote) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [] {
            QDialog* dialog = DetailsDialog();
            EXPECT_NE(dialog->windowTitle().toLower().indexOf("check in"), -1) << dialog->windowTitle().toStdString();
            auto* assignee = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgAssigneeWidgetID, dialog));
            ASSERT_TRUE(assignee);
            EXPECT_EQ(assignee->currentText().toStdString(), kUserName);
            // Closed with Escape: the check-in below types its note.
            Key(Qt::Key_Escape);
          }}});
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check In..."));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }));
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "Escape checks nothing in";
  CheckIn("2-checked-in", false, "Times for the winter");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A plain check-in (no change of status) keeps the job's status, and the job
// can be checked out again at once: check-out, check-in and the layout's
// closing, twenty times in a row (five under a sanitizer, where each round
// takes many times as long).
TEST_F(RealWindowRoadTest, APlainCheckInKeepsTheStatusAndTheJobComesOutAgainTwentyTimes) {
  // Twenty check-outs and check-ins take about as long as three roads of
  // their own; beside the other real-window programs on a loaded machine
  // they went past one road's time-out while still going on.
  qztest::GiveCaseTheTimeOf(3);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const qzserver::StoredJob before = Stored();
  constexpr int kRounds = qztest::kUnderSanitizer ? 5 : 20;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_NO_FATAL_FAILURE(CheckOut(round == 1 ? "1-checked-out" : ""));
    EXPECT_EQ(CheckIn(round == 1 ? "2-checked-in" : "", false, QString()), before.statusName);
    EXPECT_EQ(Stored().statusID, before.statusID) << "a plain check-in keeps the status";
    ASSERT_TRUE(Window() && Window()->isVisible()) << "the host is still there";
    ASSERT_FALSE(HasFailure());
  }
  EXPECT_EQ(Stored().revisions.size(), before.revisions.size() + kRounds);
  EXPECT_EQ(strays_, std::vector<std::string>{}) << "no New Assignments window after the user's own check-ins";
}

// Quit and start again: after the login the panel comes back docked, under
// its filter's name, with the user's rows, and its row menu works.
TEST_F(RealWindowRoadTest, AfterARestartThePanelComesBackWithItsNameAndRows) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  Shot("1-restarted");
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the restart"));
  Shot("2-panel-again");
  ASSERT_NO_FATAL_FAILURE(CheckOut("3-checked-out"));
  CheckIn("4-checked-in", false, QString());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The server goes away: the user is told, in a dialog in front, that the
// session could not go on and they were logged out; the panel stays docked.
// The server back, a new log-in brings the panel back with its name and rows,
// and the row menu checks the job out.
TEST_F(RealWindowRoadTest, ALostServerIsToldAndThePanelWorksOnceItIsBack) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  server_->Stop();
  auto told = std::make_shared<std::string>();
  // The message itself, not the window that shows while the request waits
  // for the gone server (a slow build shows that one first).
  const auto toldWindow = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find("logged out") != std::string::npos) return dialog;
    return nullptr;
  };
  Chain({{"the user is told the server is gone", [toldWindow] { return toldWindow() != nullptr; },
          [this, told, toldWindow] {
            QDialog* dialog = toldWindow();
            *told = dialog->windowTitle().toStdString() + " " + DialogText(dialog);
            Shot("1-told");
            // Its button, clicked: a loaded window manager may not have
            // given the message the keyboard yet.
            ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialog)));
          }}});
  ASSERT_TRUE(RefreshThePanel());
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }))
      << "waiting for " << Pending();
  EXPECT_NE(told->find("logged out"), std::string::npos) << "the user is told, and why: " << *told;
  EXPECT_FALSE(utils_->IsLoggedIn());
  // The failed request ends the session in the model at once; the window's
  // log-out (the tenant cleared, the status line and the menus told) comes
  // after the message, from whichever code reported it. The road logs in
  // again once that log-out is over, not on the model's word alone: a
  // log-out landing after the road opened the menu took its session away.
  QLabel* sessionLine = Window()->findChild<QLabel*>("sessionLine");
  ASSERT_TRUE(sessionLine);
  EXPECT_TRUE(RunUntil([this, sessionLine] {
    return !HostMainLoop::IsWaiting() && utils_->GetTenantID().IsEmpty() && !sessionLine->text().contains(kTenant);
  })) << "the window logs out: the tenant is \"" << qztest::U8(utils_->GetTenantID()) << "\", the status line reads \""
      << sessionLine->text().toStdString() << "\"";
  ASSERT_TRUE(PanelDock() && PanelDock()->isVisible()) << "the panel stays where it was";
  server_->Start();
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("the server back"));
  Shot("2-back");
  ASSERT_NO_FATAL_FAILURE(CheckOut("3-checked-out"));
}

// A stored document opened from File > Open, changed, and the window closed
// with File > Quit: the prompt's Cancel keeps the window and the document,
// Don't Save quits and leaves the file as it was.
TEST_F(RealWindowRoadTest, QuitWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
  const std::filesystem::path welcome = documents_.path() / "Welcome.indd";
  std::filesystem::copy_file(qztest::FixturePath("../../examples/layout/Welcome.indd"), welcome);
  const std::string stored = qztest::ReadFile(welcome);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  Chain({{"the file dialog", [] { return !ShownWindows<QFileDialog>().empty(); },
          [this, welcome] {
            QFileDialog* files = ShownWindows<QFileDialog>().front();
            ASSERT_TRUE(RunUntil([files] { return files->isActiveWindow(); }, 3000));
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(name);
            ASSERT_TRUE(Click(name));
            ASSERT_TRUE(Type(QString::fromStdString(welcome.string())));
            Shot("1-open");
            Key(Qt::Key_Return);
          }}});
  ASSERT_TRUE(ChooseFromMenuBar("File", "Open..."));
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); })) << Pending();
  ASSERT_TRUE(ChooseFromMenuBar("Layout", "Add Page"));
  Shot("2-changed");
  const auto quitAnswering = [this](const QString& answer) {
    Chain({{"the quit prompt", [] { return !ShownWindows<QMessageBox>().empty() || !Dialogs().empty(); },
            [this, answer] {
              QWidget* prompt = !ShownWindows<QMessageBox>().empty() ? static_cast<QWidget*>(ShownWindows<QMessageBox>().front())
                                                                     : Dialogs().front();
              for (const char* button : {"Save", "Don't Save", "Cancel"})
                EXPECT_TRUE(Button(prompt, button)) << "the prompt offers " << button;
              Shot("prompt-" + answer.toStdString());
              ASSERT_TRUE(Click(Button(prompt, answer)));
            }}});
    return ChooseFromMenuBar("File", "Quit");
  };
  ASSERT_TRUE(quitAnswering("Cancel"));
  ASSERT_TRUE(RunUntil([] { return Pending().empty(); })) << "waiting for " << Pending();
  EXPECT_TRUE(Window() && Window()->isVisible()) << "Cancel keeps the window";
  EXPECT_EQ(DocCount(), 1) << "and the document";
  EXPECT_FALSE(HostCommands::HasQuit());
  ASSERT_TRUE(quitAnswering("Don't Save"));
  EXPECT_TRUE(RunUntil([this] { return Pending().empty() && !Window(); })) << "Don't Save quits";
  EXPECT_TRUE(HostCommands::HasQuit());
  EXPECT_EQ(qztest::ReadFile(welcome), stored) << "nothing was saved";
}

// A step that gave up (the host too slow for it) leaves nobody to answer
// what opens after: a modal dialog or a menu that comes then runs its loop
// until something closes it. The window's watch closes it, and the case
// fails naming it, instead of hanging until its time-out.
TEST_F(RealWindowRoadTest, AWindowThatOpensAfterItsStepGaveUpIsClosedAndTold) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // The watch made impatient: what is checked is that it closes and tells
  // such a window, not how long it bears one (its patience is for a loaded
  // machine's slow turn, and waiting it out twice took half a minute).
  strayPatienceMs_ = 200;
  // Each opened from the case's own flow, as a row's menu or a command's
  // dialog opens inside the click that asked for it.
  const struct {
    const char* what;
    std::function<void()> open;
    const char* told;
  } late[] = {
      {"a dialog", [] { QDialog().exec(); }, "a dialog nobody expected stays open"},
      {"a menu",
       [] {
         QMenu menu;
         menu.addAction("Check In...");
         menu.exec(QPoint(200, 200));
       },
       "a menu opened after its step gave up stays open"},
  };
  for (const auto& window : late) {
    SCOPED_TRACE(window.what);
    Chain({{"a window that never comes", [] { return false; }, [] {}}}, 50);
    ASSERT_TRUE(RunUntil([] { return GaveUp(); }, 5000));
    const size_t strays = strays_.size();
    EXPECT_NONFATAL_FAILURE(window.open(), window.told);
    EXPECT_EQ(strays_.size(), strays + 1);
    EXPECT_TRUE(ShownWindows<QDialog>().empty() && !QApplication::activePopupWidget()) << "it is closed";
  }
}

// A step still at work in the window it waited for is not left a stray:
// on a loaded machine the hand typing a path into the file dialog of File >
// Open outlasted the watch's patience once the last step had begun (no step
// pending any more), and the watch closed the dialog under it. The dialog
// the step leaves open behind it is still told.
TEST_F(RealWindowRoadTest, AWindowTheLastStepIsStillAtWorkInIsNoStray) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // The watch made impatient, and the hand made to outlast it five times
  // over (the watch looks every tenth of a second).
  strayPatienceMs_ = 200;
  QDialog dialog;
  dialog.setWindowTitle("Open");
  auto kept = std::make_shared<bool>(false);
  Chain({{"the dialog", [&dialog] { return dialog.isVisible(); },
          [this, &dialog, kept] {
            const int from = strayLooks_;
            ASSERT_TRUE(RunUntil([this, from, &dialog] { return !dialog.isVisible() || strayLooks_ >= from + 10; }, 10000));
            *kept = dialog.isVisible();
            dialog.accept();
          }}});
  dialog.exec();
  EXPECT_TRUE(*kept) << "the watch left the dialog to the step at work in it";
  EXPECT_EQ(strays_, std::vector<std::string>{});
  Chain({{"the dialog", [&dialog] { return dialog.isVisible(); }, [] {}}});
  EXPECT_NONFATAL_FAILURE(dialog.exec(), "a dialog nobody expected stays open: Open");
  EXPECT_EQ(strays_, std::vector<std::string>{"Open"}) << "the dialog its step left open";
}

// The hand's wheel is the window system's: each notch goes to whatever lies
// under the mouse at that notch. A widget built again between two notches
// (as the column header's titles are when the log-in's column settings
// arrive) takes the next one, and the one that went takes none.
TEST_F(RealWindowRoadTest, EachNotchOfTheWheelGoesToWhatLiesUnderTheMouseThen) {
  struct Title : QLabel {
    using QLabel::QLabel;
    int notches = 0;
    std::function<void()> then;
    void wheelEvent(QWheelEvent* event) override {
      ++notches;
      event->accept();
      if (then) then();
    }
  };
  QWidget window;
  window.resize(320, 200);
  QPointer<Title> first = new Title("first", &window);
  first->setGeometry(40, 40, 240, 120);
  QPointer<Title> second;
  // Built again once the first notch is taken, the way a rebuild comes: from
  // the event loop, after the event that asked for it.
  first->then = [&] {
    QTimer::singleShot(0, &window, [&] {
      delete first.data();
      second = new Title("second", &window);
      second->setGeometry(40, 40, 240, 120);
      second->show();
    });
  };
  window.show();
  ASSERT_TRUE(RunUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, kKeyboardMs));
  EXPECT_TRUE(Wheel(&window, 3, QPoint(160, 100)));
  EXPECT_FALSE(first) << "the first title was built again";
  ASSERT_TRUE(second);
  EXPECT_EQ(second->notches, 2) << "the notches after the rebuild go to the new title";
  // The widget under the hand gone: no notch is given, and the road is told.
  QPointer<Title> gone = new Title("gone", &window);
  gone->setGeometry(0, 0, 20, 20);
  gone->show();
  gone->then = [&] { QTimer::singleShot(0, &window, [&] { delete gone.data(); }); };
  EXPECT_FALSE(Wheel(gone, 3));
  EXPECT_FALSE(gone);
}

}  // namespace

}  // namespace real_window_road_test
