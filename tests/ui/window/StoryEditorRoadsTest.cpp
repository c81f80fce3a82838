// The companion text editor through the host's real window: a story checked
// out there opens as a text the person types into, saves and checks in (a
// check-in sends what was typed, saved or not), from the row's menu or the
// window's File menu, whose Check In and Check Out say what can run for the
// story in front. After each step the test reads what the stand-in server
// holds and what the window shows.
#include <QPlainTextEdit>
#include <QTextCursor>

#include <map>

#include "StoryRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class StoryEditorRoadsTest : public StoryRoadTest {
 protected:
  qzserver::StoredJob StoredStory() const { return *server_->Jobs().Get(kStoryJobID); }

  QMdiSubWindow* FrontTab() const {
    auto* area = Window()->findChild<QMdiArea*>();
    return area ? area->activeSubWindow() : nullptr;
  }
  // The shown story's text; said so while none is shown (a wait's events
  // may close it).
  std::string StoryText() const {
    QPlainTextEdit* view = StoryView();
    return view ? view->toPlainText().toStdString() : std::string("(no story shown)");
  }
  bool StoryRowMarked() const { return RowMarkedFor(kStoryName); }
  bool RowMarkedFor(const std::string& name) const {
    for (const std::string& row : RowTexts())
      if (row.find(name) == 0) return row.find("\u25CF") != std::string::npos;
    return false;
  }

  // The items of a menu of the menu bar as the person sees them when it
  // opens: "Name" for an enabled item, "Name (greyed: tooltip)" for a greyed
  // one; the menu is closed again with Escape.
  std::map<std::string, std::string> MenuAsShown(const QString& menu, const std::vector<QString>& items) {
    std::map<std::string, std::string> shown;
    if (!ClickMenuBar(Window()->menuBar(), menu)) return shown;
    if (!RunUntil([&] { return MenuItem(OpenMenu(), items.front()) != nullptr; }, 3000)) {
      CloseEverythingOpen();
      return shown;
    }
    for (const QString& name : items) {
      QAction* item = MenuItem(OpenMenu(), name);
      std::string text = name.toStdString();
      if (!item)
        text += " (missing)";
      else if (!item->isEnabled())
        // A greyed item without a reason of its own shows its words as tip.
        text += item->toolTip() == item->text() ? " (greyed)" : " (greyed: " + item->toolTip().toStdString() + ")";
      shown[name.toStdString()] = text;
    }
    Shot("menu-" + menu.toStdString());
    Key(Qt::Key_Escape);
    RunUntil([] { return OpenMenu() == nullptr; }, 3000);
    return shown;
  }

};

// The server's own world holds a story of the user's that the companion
// editor opens (its file is a story, not plain text): a double-click on its
// row checks it out and shows its text in a tab of its own.
TEST_F(StoryEditorRoadsTest, TheWorldsStoryOpensInTheCompanionEditor) {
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
TEST_F(StoryEditorRoadsTest, AStoryOpensInTheCompanionEditorIsTypedIntoSavedAndCheckedIn) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStoryText)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  Shot("1-panel");
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_EQ(StoredStory().checkedOutByName, kUserName);
  EXPECT_EQ(DocCount(), 1);
  ASSERT_TRUE(FrontTab());
  EXPECT_EQ(FrontTab()->windowTitle().remove("[*]").toStdString(), kStoryFile) << "the tab names the story's file";
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), kStoryText) << "the story's text is shown";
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
  EXPECT_TRUE(RunUntil([this] { return StoryText() == kStoryText; }, 3000)) << StoryText();
  ASSERT_TRUE(Type(" And at night."));
  const std::string typed = std::string(kStoryText) + " And at night.";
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
TEST_F(StoryEditorRoadsTest, AStoryCheckedInWithoutASaveSendsWhatWasTyped) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStoryText)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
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
  EXPECT_NE(stored.revisions.back().bytes.find(std::string(kStoryText) + " Not on Sundays."), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  Shot("3-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The story's check-in dialog opens with a control holding the keyboard:
// Escape closes it and checks nothing in, the story staying open and held;
// opened again, Return presses its default button and checks the story in.
TEST_F(StoryEditorRoadsTest, TheStorysCheckInDialogAnswersEscapeAndReturn) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStoryText)));
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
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

// The companion editor: the story, checked out with a double-click on its
// row, is in front. The File menu offers Check In and greys Check Out,
// telling why; the person types, chooses File > Check In and answers the
// details dialog: the server holds the typed text as a new revision, the job
// is free, the story closes and its row loses its mark.
TEST_F(StoryEditorRoadsTest, TheStoryInFrontIsCheckedInFromTheFileMenu) {
  PutUsersDraft(kStoryJobID, kStoryName, "P-ART", "Article", kStoryFile, StoryFile(kStoryText));
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_EQ(StoredStory().checkedOutByName, kUserName);
  EXPECT_TRUE(RunUntil([this] { return RowMarkedFor(kStoryName); }, 5000)) << ::testing::PrintToString(RowTexts());
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView()->hasFocus(); }, kKeyboardMs)) << "a click gives the story the keyboard";
  Shot("1-opened");

  // Check In opens the details dialog, so its words end in "..."; Check Out
  // and Cancel Check-Out act at once. Check In All checks in the story in
  // front, the one story there is.
  EXPECT_EQ(MenuAsShown("File", {"Check Out", "Check In...", "Cancel Check-Out", "Check In All"}),
            (std::map<std::string, std::string>{
                {"Check Out", "Check Out (greyed: You have this job checked out already.)"},
                {"Check In...", "Check In..."},
                {"Cancel Check-Out", "Cancel Check-Out"},
                {"Check In All", "Check In All"},
            }));

  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView()->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" Not on Sundays."));
  const std::string typed = std::string(kStoryText) + " Not on Sundays.";
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), typed);
  Shot("2-typed");

  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this] {
            Shot("3-details");
            PressOK();
          }}},
        15000);
  ASSERT_TRUE(ChooseFromMenuBar("File", "Check In..."));
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && Pending().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !StoryView() && !RowMarkedFor(kStoryName); }, 5000))
      << "the story closes and the row loses its mark: " << ::testing::PrintToString(RowTexts());
  const qzserver::StoredJob stored = StoredStory();
  ASSERT_EQ(stored.revisions.size(), revisions + 1) << "the check-in sends one revision";
  EXPECT_NE(stored.revisions.back().bytes.find(typed), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  EXPECT_EQ(stored.revisions.back().bytes.find("checkedout=\"1\""), std::string::npos)
      << "the file sent holds the story as checked in: " << stored.revisions.back().bytes;
  Shot("4-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The story in front, typed into, its check-out cancelled from the File
// menu: the server holds the job for nobody with no new revision, the story
// closes and its row loses its mark.
TEST_F(StoryEditorRoadsTest, TheStoryInFrontsCheckOutIsCancelledFromTheFileMenu) {
  PutUsersDraft(kStoryJobID, kStoryName, "P-ART", "Article", kStoryFile, StoryFile(kStoryText));
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView()->hasFocus(); }, kKeyboardMs)) << "a click gives the story the keyboard";
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" Not on Sundays."));
  Shot("1-typed");
  ASSERT_TRUE(ChooseFromMenuBar("File", "Cancel Check-Out"));
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && Pending().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !StoryView() && !RowMarkedFor(kStoryName); }, 5000))
      << "the story closes and the row loses its mark: " << ::testing::PrintToString(RowTexts());
  EXPECT_EQ(StoredStory().revisions.size(), revisions) << "nothing was checked in";
  Shot("2-cancelled");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
