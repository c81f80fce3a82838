// Roads of the editing person through the host's real window: a layout just
// checked out is not marked modified, the check-in's details dialog answers
// Escape, Ctrl+W closes the front layout, and a plain text job checked out
// in the companion editor, which nothing here opens, is given back. After each step the test reads what the
// stand-in server holds and what the window shows.

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

constexpr const char* kStoryJobID = "7200";
constexpr const char* kStoryName = "Ferry Timetable";
constexpr const char* kStoryFile = "ferry timetable.txt";
constexpr const char* kStoryText = "Ferries leave the harbour every hour.\n";

class EditorRoadsTest : public RealWindowRoadTest {
 protected:
  void TearDown() override {
    RealWindowRoadTest::TearDown();
    HostSession::SetApplication(HostSession::Application::kLayout);
  }
  // The host started as qzhost --app incopy --gui starts it: the companion
  // text editor, with a story job of the user's on the server.
  void StartTextEditor() {
    PutUsersDraft(kStoryJobID, kStoryName, "P-ART", "Article", kStoryFile, kStoryText);
    HostSession::SetApplication(HostSession::Application::kTextEditor);
    StartHost();
  }
  qzserver::StoredJob StoredStory() const { return *server_->Jobs().Get(kStoryJobID); }

  QMdiSubWindow* FrontTab() const {
    auto* area = Window()->findChild<QMdiArea*>();
    return area ? area->activeSubWindow() : nullptr;
  }
};

// A layout just checked out shows no modified mark: nothing was changed.
// A typed word marks it; a save clears the mark again.
TEST_F(EditorRoadsTest, AFreshlyCheckedOutLayoutIsNotMarkedModified) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  ASSERT_TRUE(FrontTab());
  // The check-out's own work on the layout (its labels, its frames'
  // adornments, its save) is done first.
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  EXPECT_FALSE(FrontTab()->isWindowModified()) << "a layout nobody changed is not marked";
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  EXPECT_FALSE(documents->GetFrontDoc().GetDataBase()->IsModified());
  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Type("Ferry"));
  EXPECT_TRUE(RunUntil([this] { return FrontTab()->isWindowModified(); }, 3000)) << "a typed word marks it";
  ASSERT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
  EXPECT_TRUE(RunUntil([this] { return !FrontTab()->isWindowModified(); }, 3000)) << "a save clears the mark";
  Shot("2-typed-and-saved");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The check-in's details dialog opens with a visible focus and closes on
// Escape, checking nothing in.
TEST_F(EditorRoadsTest, EscapeClosesTheCheckInDialog) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  auto focus = std::make_shared<std::string>();
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this, focus] {
            QDialog* dialog = DetailsDialog();
            QWidget* focused = dialog->focusWidget();
            *focus = focused ? focused->metaObject()->className() + std::string(" ") +
                                   focused->objectName().toStdString() + (focused->hasFocus() ? "" : " (not focused)")
                             : "none";
            Shot("2-details");
            Key(Qt::Key_Escape);
          }}});
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check In..."));
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }, 5000))
      << "Escape closes it: " << Titles(Dialogs());
  EXPECT_NE(*focus, "none") << "a control of the dialog has the keyboard as it opens";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "Escape checks nothing in";
  EXPECT_EQ(DocCount(), 1);
  CloseEverythingOpen();
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Ctrl+W closes the front layout (saved, so nothing is asked).
TEST_F(EditorRoadsTest, CtrlWClosesTheFrontLayout) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000)) << "the check-out's work is done";
  ASSERT_TRUE(Key(Qt::Key_W, Qt::ControlModifier));
  EXPECT_TRUE(RunUntil([] { return DocCount() == 0 && Pending().empty(); }, 5000))
      << "Ctrl+W closes the layout; dialogs " << Titles(Dialogs());
  EXPECT_TRUE(RunUntil([this] { return Window()->findChild<QMdiArea*>()->subWindowList().isEmpty(); }, 3000))
      << "its tab is gone";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "closing it checks nothing in";
  Shot("2-closed");
  CloseEverythingOpen();
  EXPECT_EQ(strays_, std::vector<std::string>{});
}



// The companion editor (qzhost --app incopy): a double-click on the user's
// text job whose file is plain text (".txt", not a story file, which opens
// in the editor) checks it out and fetches its file; no application here
// opens a plain text file, so the check-out is taken back at once and the
// person is told why, in front, naming the job and its file. The server
// holds the job for nobody, no document is left open, and the row shows it
// free.
TEST_F(EditorRoadsTest, AStoryTheCompanionEditorCannotOpenIsNotLeftCheckedOutAndTheReasonIsTold) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  Shot("1-panel");
  auto told = std::make_shared<std::string>();
  const auto message = [] () -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find(kStoryFile) != std::string::npos) return dialog;
    return nullptr;
  };
  Chain({{"the person is told why nothing opens", [message] { return message() && message()->isActiveWindow(); },
          [this, told, message] {
            *told = message()->windowTitle().toStdString() + " " + DialogText(message());
            Shot("2-told");
            Key(Qt::Key_Return);
          }}});
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
  EXPECT_TRUE(RunUntil([this] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_NE(told->find(kStoryName), std::string::npos) << *told;
  EXPECT_NE(told->find("no application here opens"), std::string::npos) << *told;
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty(); }, 5000))
      << "the server holds the story for " << StoredStory().checkedOutByName;
  EXPECT_EQ(DocCount(), 0);
  EXPECT_EQ(StoredStory().revisions.size(), 1u) << "nothing was checked in";
  Shot("3-free-again");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}


// The server goes away while Quzara > Check In Front Document... sends: the
// person is told, in a message in front that has the keyboard (Return
// closes it), that the check-in was not sent and the document is kept, and
// that they were logged out. The layout stays open, the server still holds
// the job for the user and has no new revision.
TEST_F(EditorRoadsTest, AServerLostDuringACheckInSaysTheCheckInWasNotSentAndKeepsTheDocument) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  const size_t revisions = Stored().revisions.size();
  auto told = std::make_shared<std::string>();
  const auto message = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find("logged out") != std::string::npos) return dialog;
    return nullptr;
  };
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this] {
            server_->Stop();
            Shot("2-details");
            PressOK();
          }},
         {"the person is told, in front and with the keyboard", [message] { return message() && message()->isActiveWindow(); },
          [this, told, message] {
            *told = message()->windowTitle().toStdString() + " " + DialogText(message());
            Shot("3-told");
            Key(Qt::Key_Return);
          }}},
        30000);
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check In Front Document..."));
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 30000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_NE(told->find("was not sent"), std::string::npos) << *told;
  EXPECT_NE(told->find(kJobName), std::string::npos) << *told;
  EXPECT_NE(told->find("logged out"), std::string::npos) << *told;
  EXPECT_FALSE(utils_->IsLoggedIn());
  EXPECT_EQ(DocCount(), 1) << "the document is kept open";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the job stays checked out to the user";
  EXPECT_EQ(Stored().revisions.size(), revisions) << "nothing reached the server";
  Shot("4-after");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}


// A command that cannot run now shows greyed in the real menus, not only in
// the host's record of them: in the menu bar's Quzara menu (no layout open:
// the front document's check-in), and in a row's pop-up menu (a job nobody
// holds: its check-in), beside the items that can run.
TEST_F(EditorRoadsTest, TheRealMenusGreyWhatCannotRunNow) {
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

}  // namespace

}  // namespace real_window_road_test
