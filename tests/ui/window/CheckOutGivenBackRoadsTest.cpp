// Check-outs that cannot open, through the host's real window: a text job
// the companion editor cannot open, a story or a layout file that cannot be
// read, two such at once: each is given back at once and the person told why,
// each message in front with the keyboard.
#include <QPlainTextEdit>

#include "StoryRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class CheckOutGivenBackRoadsTest : public StoryRoadTest {
 protected:
  static constexpr const char* kTextJobID = "7200";
  static constexpr const char* kTextJobName = "Ferry Timetable";
  static constexpr const char* kTextJobFile = "ferry timetable.txt";
  static constexpr const char* kTextJobText = "Ferries leave the harbour every hour.\n";
  // The host started as qzhost --app incopy --gui starts it: the companion
  // text editor, with a plain text job of the user's on the server.
  void StartTextEditorWithATextJob() {
    PutUsersDraft(kTextJobID, kTextJobName, "P-ART", "Article", kTextJobFile, kTextJobText);
    HostSession::SetApplication(HostSession::Application::kTextEditor);
    StartHost();
  }
  qzserver::StoredJob StoredTextJob() const { return *server_->Jobs().Get(kTextJobID); }
};

// The companion editor (qzhost --app incopy): a double-click on the user's
// text job whose file is plain text (".txt", not a story file, which opens
// in the editor) checks it out and fetches its file; no application here
// opens a plain text file, so the check-out is taken back at once and the
// person is told why, in front, naming the job and its file. The server
// holds the job for nobody, no document is left open, and the row shows it
// free.
TEST_F(CheckOutGivenBackRoadsTest, AStoryTheCompanionEditorCannotOpenIsNotLeftCheckedOutAndTheReasonIsTold) {
  ASSERT_NO_FATAL_FAILURE(StartTextEditorWithATextJob());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kTextJobName).isValid(); })) << ::testing::PrintToString(RowTexts());
  Shot("1-panel");
  auto told = std::make_shared<std::string>();
  const auto message = [] () -> QDialog* {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find(kTextJobFile) != std::string::npos) return dialog;
    return nullptr;
  };
  Chain({{"the person is told why nothing opens", [message] { return message() && message()->isActiveWindow(); },
          [this, told, message] {
            *told = message()->windowTitle().toStdString() + " " + DialogText(message());
            Shot("2-told");
            Key(Qt::Key_Return);
          }}});
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kTextJobName)));
  EXPECT_TRUE(RunUntil([this] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_NE(told->find(kTextJobName), std::string::npos) << *told;
  EXPECT_NE(told->find("no application here opens"), std::string::npos) << *told;
  EXPECT_TRUE(RunUntil([this] { return StoredTextJob().checkedOutByName.empty(); }, 5000))
      << "the server holds the story for " << StoredTextJob().checkedOutByName;
  EXPECT_EQ(DocCount(), 0);
  EXPECT_EQ(StoredTextJob().revisions.size(), 1u) << "nothing was checked in";
  Shot("3-free-again");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Story files the companion editor cannot read (one cut short, one not a
// story at all): each check-out is taken back at once and the person told
// why, in front, naming the job and its file. The server holds the job for
// nobody, nothing is left open, and the row shows it free.
TEST_F(CheckOutGivenBackRoadsTest, AStoryFileThatCannotBeReadIsGivenBackAndTheReasonIsTold) {
  const struct {
    const char* id;
    const char* name;
    const char* file;
    std::string content;
  } cases[] = {
      {"7211", "Tide Table", "tide table.icml", StoryFile(kStoryText).substr(0, 60)},
      {"7212", "Pier Notices", "pier notices.icml", "PK\x03\x04 these bytes are no story"},
  };
  for (const auto& c : cases) PutUsersDraft(c.id, c.name, "P-ART", "Article", c.file, c.content);
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStoryText)));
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

// A layout whose file cannot be read, checked out from its row's menu: the
// check-out is taken back and the person told why, as for a story.
TEST_F(CheckOutGivenBackRoadsTest, ALayoutFileThatCannotBeReadIsGivenBackAndTheReasonIsTold) {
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
TEST_F(CheckOutGivenBackRoadsTest, TwoMessagesInARowEachHaveTheKeyboard) {
  const struct {
    const char* id;
    const char* name;
    const char* file;
  } stories[] = {{"7221", "Tide Table", "tide table.icml"}, {"7222", "Pier Notices", "pier notices.icml"}};
  for (const auto& story : stories) PutUsersDraft(story.id, story.name, "P-ART", "Article", story.file, "PK\x03\x04 no story");
  ASSERT_NO_FATAL_FAILURE(StartTextEditor(StoryFile(kStoryText)));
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
