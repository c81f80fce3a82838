// More roads of the editing person through the host's real window: a story
// checked out in the companion text editor opens there as a text the person
// types into, saves and checks in (a check-in sends what was typed, saved or
// not); a story or layout file that cannot be read is given back with the
// reason told.
// After each step the test reads what the stand-in server holds and what the
// window shows.

#include <QPlainTextEdit>
#include <QTextCursor>

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class EditorRoads2Test : public RealWindowRoadTest {
 protected:
  static constexpr const char* kStory2JobID = "7210";
  static constexpr const char* kStory2Name = "Ferry Timetable";
  static constexpr const char* kStory2File = "ferry timetable.icml";
  static constexpr const char* kStory2Text = "Ferries leave the harbour every hour.";

  void TearDown() override {
    RealWindowRoadTest::TearDown();
    HostSession::SetApplication(HostSession::Application::kLayout);
  }
  // The host started as qzhost --app incopy --gui starts it: the companion
  // text editor, with a story job of the user's on the server, its file
  // `content`.
  void StartTextEditor(const std::string& content) {
    PutUsersDraft(kStory2JobID, kStory2Name, "P-ART", "Article", kStory2File, content);
    HostSession::SetApplication(HostSession::Application::kTextEditor);
    ASSERT_NO_FATAL_FAILURE(StartHost());
  }
  // A story file as another program writes one: the story's text in its
  // elements.
  static std::string StoryFile(const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><Story><ParagraphStyleRange><Content>" + text +
           "</Content></ParagraphStyleRange></Story></Document>\n";
  }
  qzserver::StoredJob StoredStory() const { return *server_->Jobs().Get(kStory2JobID); }

  QMdiSubWindow* FrontTab() const {
    auto* area = Window()->findChild<QMdiArea*>();
    return area ? area->activeSubWindow() : nullptr;
  }
  QPlainTextEdit* StoryView() const {
    for (auto* view : Window()->findChildren<QPlainTextEdit*>("storyview"))
      if (view->isVisible()) return view;
    return nullptr;
  }
  // The shown story's text; said so while none is shown (a wait's events
  // may close it).
  std::string StoryText() const {
    QPlainTextEdit* view = StoryView();
    return view ? view->toPlainText().toStdString() : std::string("(no story shown)");
  }
  bool StoryRowMarked() const {
    for (const std::string& row : RowTexts())
      if (row.find(kStory2Name) == 0) return row.find("\u25CF") != std::string::npos;
    return false;
  }

  // The person right-clicks the story's row (the row named `name`) and
  // chooses `item` from its menu; `then` answers what the item opens.
  void ChooseFromStoryRowMenu(const QString& item, std::vector<Step> then = {}, const QString& name = kStory2Name) {
    const QPoint row = RowPoint(name);
    ASSERT_NE(row, QPoint(-1, -1)) << "no row shows the story";
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, row);
    auto released = std::make_shared<bool>(false);
    std::vector<Step> steps{{"the story row's menu opens", [] { return OpenMenu() != nullptr; },
                             [this, item, window, at, released] {
                               *released = true;
                               QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
                               Shot("row-menu-" + item.toStdString());
                               EXPECT_TRUE(ClickOpenMenuItem(item));
                             }}};
    steps.insert(steps.end(), then.begin(), then.end());
    Chain(steps);
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    if (!*released && window) QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
  }
};

// The server's own world holds a story of the user's that the companion
// editor opens (its file is a story, not plain text): a double-click on its
// row checks it out and shows its text in a tab of its own.
TEST_F(EditorRoads2Test, TheWorldsStoryOpensInTheCompanionEditor) {
  constexpr const char* kWorldStory = "Harbour Column";
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kWorldStory).isValid(); })) << ::testing::PrintToString(RowTexts());
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kWorldStory)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  ASSERT_TRUE(FrontTab());
  EXPECT_EQ(FrontTab()->windowTitle().remove("[*]").toStdString(), "harbour column.icml");
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), "Gulls follow the ferry out of the harbour.");
  std::string holder;
  for (const qzserver::StoredJob& job : server_->Jobs().All())
    if (job.name == kWorldStory) holder = job.checkedOutByName;
  EXPECT_EQ(holder, kUserName);
  Shot("world-story-opened");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The companion editor (qzhost --app incopy): a double-click on the user's
// story job checks it out and opens the story in a tab of its own, its text
// shown and not marked modified. The person types at its end, takes it back
// with Ctrl+Z and types again (the tab is marked), saves with Ctrl+S (the
// mark goes) and checks it in from the row's menu: the server holds the typed text as a new revision, the job is free,
// the story closes and the row loses its mark.
TEST_F(EditorRoads2Test, AStoryOpensInTheCompanionEditorIsTypedIntoSavedAndCheckedIn) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStory2Text)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStory2Name).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  Shot("1-panel");
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStory2Name)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_EQ(StoredStory().checkedOutByName, kUserName);
  EXPECT_EQ(DocCount(), 1);
  ASSERT_TRUE(FrontTab());
  EXPECT_EQ(FrontTab()->windowTitle().remove("[*]").toStdString(), kStory2File) << "the tab names the story's file";
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), kStory2Text) << "the story's text is shown";
  EXPECT_FALSE(FrontTab()->isWindowModified()) << "a story nobody changed is not marked";
  EXPECT_TRUE(RunUntil([this] { return StoryRowMarked(); }, 5000)) << ::testing::PrintToString(RowTexts());
  Shot("2-opened");

  ASSERT_TRUE(StoryView()) << "the story closed";
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && StoryView()->hasFocus(); }, kKeyboardMs))
      << "a click gives the story the keyboard";
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" And at dawn."));
  // Ctrl+Z takes the typing back, beside the menu bar's Undo and its key.
  ASSERT_TRUE(Key(Qt::Key_Z, Qt::ControlModifier));
  EXPECT_TRUE(RunUntil([this] { return StoryText() == kStory2Text; }, 3000)) << StoryText();
  ASSERT_TRUE(Type(" And at night."));
  const std::string typed = std::string(kStory2Text) + " And at night.";
  EXPECT_EQ(StoryText(), typed);
  EXPECT_TRUE(RunUntil([this] { return FrontTab() && FrontTab()->isWindowModified(); }, 3000)) << "a typed word marks it";
  ASSERT_TRUE(Key(Qt::Key_S, Qt::ControlModifier));
  EXPECT_TRUE(RunUntil([this] { return FrontTab() && !FrontTab()->isWindowModified(); }, 3000))
      << "a save clears the mark" << (FrontTab() ? "" : " (no tab in front)");
  Shot("3-typed-and-saved");

  ChooseFromStoryRowMenu("Check In...", {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                                          [this] {
                                            Shot("4-details");
                                            PressOK();
                                          }}});
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && Pending().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !StoryView() && !StoryRowMarked(); }, 5000))
      << "the story closes and the row loses its mark: " << ::testing::PrintToString(RowTexts());
  const qzserver::StoredJob stored = StoredStory();
  ASSERT_EQ(stored.revisions.size(), revisions + 1) << "the check-in sends one revision";
  EXPECT_NE(stored.revisions.back().bytes.find(typed), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  Shot("5-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A story typed into and checked in without a save: the check-in saves it
// first, so the server holds what was typed, not the file as it came.
TEST_F(EditorRoads2Test, AStoryCheckedInWithoutASaveSendsWhatWasTyped) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStory2Text)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStory2Name).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStory2Name)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && StoryView()->hasFocus(); }, kKeyboardMs))
      << "a click gives the story the keyboard";
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" Not on Sundays."));
  EXPECT_TRUE(RunUntil([this] { return FrontTab() && FrontTab()->isWindowModified(); }, 3000)) << "a typed word marks it";
  Shot("1-typed-not-saved");
  ChooseFromStoryRowMenu("Check In...", {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                                          [this] {
                                            Shot("2-details");
                                            PressOK();
                                          }}});
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && Pending().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !StoryView(); }, 5000)) << "the story closes";
  const qzserver::StoredJob stored = StoredStory();
  ASSERT_EQ(stored.revisions.size(), revisions + 1) << "the check-in sends one revision";
  EXPECT_NE(stored.revisions.back().bytes.find(std::string(kStory2Text) + " Not on Sundays."), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  Shot("3-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Story files the companion editor cannot read (one cut short, one not a
// story at all): each check-out is taken back at once and the person told
// why, in front, naming the job and its file. The server holds the job for
// nobody, nothing is left open, and the row shows it free.
TEST_F(EditorRoads2Test, AStoryFileThatCannotBeReadIsGivenBackAndTheReasonIsTold) {
  const struct {
    const char* id;
    const char* name;
    const char* file;
    std::string content;
  } cases[] = {
      {"7211", "Tide Table", "tide table.icml", StoryFile(kStory2Text).substr(0, 60)},
      {"7212", "Pier Notices", "pier notices.icml", "PK\x03\x04 these bytes are no story"},
  };
  for (const auto& c : cases) PutUsersDraft(c.id, c.name, "P-ART", "Article", c.file, c.content);
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStory2Text)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name);
    ASSERT_TRUE(RunUntil([this, name] { return RowOf(name).isValid(); })) << ::testing::PrintToString(RowTexts());
    auto told = std::make_shared<std::string>();
    const std::string file = c.file;
    const auto message = [file]() -> QDialog* {
      for (QDialog* dialog : ShownWindows<QDialog>())
        if (DialogText(dialog).find(file) != std::string::npos) return dialog;
      return nullptr;
    };
    const std::string step = c.id;
    Chain({{"the person is told why nothing opens", [message] { return message() && message()->isActiveWindow(); },
            [this, told, message, step] {
              *told = message()->windowTitle().toStdString() + " " + DialogText(message());
              Shot(step + "-1-told");
              Key(Qt::Key_Return);
            }}},
          15000);
    ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(name)));
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 15000))
        << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
    EXPECT_NE(told->find(c.name), std::string::npos) << *told;
    EXPECT_NE(told->find("could not be read"), std::string::npos) << *told;
    const auto stored = [this, &c] { return *server_->Jobs().Get(c.id); };
    EXPECT_TRUE(RunUntil([&stored] { return stored().checkedOutByName.empty(); }, 5000))
        << "the server holds the story for " << stored().checkedOutByName;
    EXPECT_TRUE(RunUntil([this, &c] {
      for (const std::string& row : RowTexts())
        if (row.find(c.name) == 0) return row.find("\u25CF") == std::string::npos;
      return false;
    }, 5000)) << "the row shows it free: " << ::testing::PrintToString(RowTexts());
    EXPECT_EQ(DocCount(), 0);
    EXPECT_FALSE(StoryView());
    EXPECT_EQ(stored().revisions.size(), 1u) << "nothing was checked in";
    Shot(step + "-2-free-again");
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The story's check-in dialog opens with a control holding the keyboard:
// Escape closes it and checks nothing in, the story staying open and held;
// opened again, Return presses its default button and checks the story in.
TEST_F(EditorRoads2Test, TheStorysCheckInDialogAnswersEscapeAndReturn) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStory2Text)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStory2Name).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStory2Name)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  const struct {
    Qt::Key key;
    const char* step;
    bool checkedIn;
  } presses[] = {{Qt::Key_Escape, "1-escape", false}, {Qt::Key_Return, "2-return", true}};
  for (const auto& press : presses) {
    SCOPED_TRACE(press.step);
    auto focus = std::make_shared<std::string>("none");
    ChooseFromStoryRowMenu("Check In...", {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                                            [this, focus, press] {
                                              QWidget* focused = DetailsDialog()->focusWidget();
                                              if (focused && focused->hasFocus())
                                                *focus = focused->metaObject()->className();
                                              Shot(press.step);
                                              Key(press.key);
                                            }}});
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 15000))
        << "the key closes it: " << Titles(ShownWindows<QDialog>()) << "; waiting for " << Pending();
    EXPECT_NE(*focus, "none") << "a control of the dialog has the keyboard";
    if (press.checkedIn) {
      EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && DocCount() == 0; }, 15000))
          << "held for " << StoredStory().checkedOutByName << ", documents " << DocCount();
      EXPECT_EQ(StoredStory().revisions.size(), revisions + 1);
    } else {
      EXPECT_EQ(StoredStory().checkedOutByName, kUserName) << "Escape checks nothing in";
      EXPECT_EQ(StoredStory().revisions.size(), revisions);
      EXPECT_EQ(DocCount(), 1) << "the story stays open";
    }
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A layout whose file cannot be read, checked out from its row's menu: the
// check-out is taken back and the person told why, as for a story.
TEST_F(EditorRoads2Test, ALayoutFileThatCannotBeReadIsGivenBackAndTheReasonIsTold) {
  PutUsersDraft("7231", "Broken Spread", "P-LAY", "Layout", "broken spread.indd",
                std::string(kLayout).substr(0, 200));
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf("Broken Spread").isValid(); })) << ::testing::PrintToString(RowTexts());
  auto told = std::make_shared<std::string>();
  const auto message = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find("broken spread.indd") != std::string::npos) return dialog;
    return nullptr;
  };
  ChooseFromStoryRowMenu("Check Out",
                         {{"the person is told why nothing opens", [message] { return message() && message()->isActiveWindow(); },
                           [this, told, message] {
                             *told = DialogText(message());
                             Shot("1-told");
                             Key(Qt::Key_Return);
                           }}},
                         "Broken Spread");
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_NE(told->find("could not be read"), std::string::npos) << *told;
  EXPECT_TRUE(RunUntil([this] { return server_->Jobs().Get("7231")->checkedOutByName.empty(); }, 5000))
      << "the server holds the layout for " << server_->Jobs().Get("7231")->checkedOutByName;
  EXPECT_EQ(DocCount(), 0);
  Shot("2-free-again");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Two story jobs checked out together whose files cannot be read: the
// person is told of each in turn, each message in front with the keyboard,
// so that Return closes the first and then the second; both jobs are free.
TEST_F(EditorRoads2Test, TwoMessagesInARowEachHaveTheKeyboard) {
  const struct {
    const char* id;
    const char* name;
    const char* file;
  } stories[] = {{"7221", "Tide Table", "tide table.icml"}, {"7222", "Pier Notices", "pier notices.icml"}};
  for (const auto& story : stories) PutUsersDraft(story.id, story.name, "P-ART", "Article", story.file, "PK\x03\x04 no story");
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStory2Text)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf("Tide Table").isValid() && RowOf("Pier Notices").isValid(); }))
      << ::testing::PrintToString(RowTexts());
  ASSERT_TRUE(Click(Tree()->viewport(), Qt::LeftButton, RowPoint("Pier Notices")));
  ASSERT_TRUE(Tree() && Click(Tree()->viewport(), Qt::LeftButton, RowPoint("Tide Table"), Qt::ControlModifier));
  ASSERT_TRUE(RunUntil([this] { return Tree() && Tree()->selectionModel()->selectedRows().size() == 2; }, 3000));
  const auto unread = []() -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find("could not be read") != std::string::npos) return dialog;
    return nullptr;
  };
  auto told = std::make_shared<std::vector<std::string>>();
  const auto answer = [this, told, unread](const std::string& step) {
    return [this, told, unread, step] {
      QDialog* message = unread();
      QWidget* focus = message->focusWidget();
      told->push_back(DialogText(message) + (focus && focus->hasFocus() ? "" : " (no control has the keyboard)"));
      Shot(step);
      Key(Qt::Key_Return);
    };
  };
  const auto inFront = [unread] { return unread() && unread()->isActiveWindow(); };
  ChooseFromStoryRowMenu("Check Out",
                         {{"the first message, in front", inFront, answer("1-first")},
                          {"the second message, in front", [inFront, told] { return told->size() == 1 && inFront(); },
                           answer("2-second")}},
                         "Tide Table");
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 20000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  ASSERT_EQ(told->size(), 2u) << ::testing::PrintToString(*told);
  for (const std::string& text : *told) EXPECT_EQ(text.find("no control"), std::string::npos) << text;
  for (const auto& story : stories) {
    EXPECT_TRUE(RunUntil([this, &story] { return server_->Jobs().Get(story.id)->checkedOutByName.empty(); }, 5000))
        << story.name << " is held for " << server_->Jobs().Get(story.id)->checkedOutByName;
  }
  EXPECT_EQ(DocCount(), 0);
  Shot("3-both-free");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
