// The text editor's story view on the offscreen platform: the change that
// turns the shown text into the typed one, and a story file opened in the
// application window as its text, the person's keys made to the story and
// the story's own changes (an undo) shown again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <filesystem>
#include <fstream>
#include <string>

#include "HostSession.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "QtBackend.h"
#include "QtStoryView.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_story_view_test {

namespace {

std::string TempDir() {
  static const qztest::TempDir dir;
  return dir.str();
}

// Writes a UTF-16 text as the test's tables give it (ASCII and \u escapes).
std::u16string U(const char16_t* text) { return std::u16string(text); }

TEST(QtStoryViewChangeTest, TheChangeBetweenTwoTextsKeepsWhatTheyShareAndNeverSplitsACharacter) {
  // "\U0001F600" is two units, D83D DE00; "\U0001F601" shares its first.
  const struct {
    const char* name;
    std::u16string before, after;
    int32 start, removed;
    std::u16string inserted;
  } cases[] = {
      {"same", U(u"Ferry"), U(u"Ferry"), 5, 0, U(u"")},
      {"typed at the end", U(u"Ferry"), U(u"Ferry at"), 5, 0, U(u" at")},
      {"typed at the start", U(u"Ferry"), U(u"A Ferry"), 0, 0, U(u"A ")},
      {"typed in a run of the same letter", U(u"aaa"), U(u"aaaa"), 3, 0, U(u"a")},
      {"taken from the middle", U(u"Ferries"), U(u"Fees"), 2, 3, U(u"")},
      {"a selection typed over", U(u"one two three"), U(u"one 2 three"), 4, 3, U(u"2")},
      {"all taken", U(u"Ferry"), U(u""), 0, 5, U(u"")},
      {"into an empty text", U(u""), U(u"Ferry"), 0, 0, U(u"Ferry")},
      {"a pair whose second unit changed", U(u"x\U0001F600y"), U(u"x\U0001F601y"), 1, 2, U(u"\U0001F601")},
      {"a pair typed after a pair sharing its first unit", U(u"\U0001F600"), U(u"\U0001F600\U0001F601"), 2, 0,
       U(u"\U0001F601")},
      {"a pair whose first unit changed", U(u"x\U0001F600"), U(u"x\U0001F200"), 1, 2, U(u"\U0001F200")},
      {"one of two like pairs taken", U(u"\U0001F600\U0001F600"), U(u"\U0001F600"), 2, 2, U(u"")},
      {"a pair before a pair whose first unit differs", U(u"a\U0001F600"), U(u"a\U0001F300\U0001F600"), 1, 0,
       U(u"\U0001F300")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HostUIQt::TextChange change = HostUIQt::ChangeBetween(c.before, c.after);
    EXPECT_EQ(change.start, c.start);
    EXPECT_EQ(change.removed, c.removed);
    EXPECT_TRUE(change.inserted == c.inserted);
    // Made to the text before, it gives the text after.
    std::u16string made = c.before;
    made.replace(static_cast<size_t>(change.start), static_cast<size_t>(change.removed), change.inserted);
    EXPECT_TRUE(made == c.after);
  }
}

class QtStoryViewTest : public ::testing::Test {
 protected:
  void TearDown() override { HostUIUser::Reset(); }
  ScopedHostSession session_;
};

// A story file (another program's) opened from the File menu gets a tab
// showing its text. Keys typed in it change the story and mark the
// document modified; Ctrl+Z takes the typing back from the story too; a
// change of the story's own (a script's) is shown.
TEST_F(QtStoryViewTest, AStoryFileOpensAsItsTextTheKeysTypedAndUndoneChangeTheStoryAndItsOwnChangesAreShown) {
  const std::string path = TempDir() + "/Ferry.icml";
  std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Document><Story><Content>Ferries every hour.</Content></Story></Document>\n";
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  HostShell::QueueChosenFile(path);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Open...")));
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  auto* view = window->findChild<HostUIQt::StoryView*>("storyview");
  ASSERT_NE(view, nullptr) << "the story has a view";
  EXPECT_EQ(view->toPlainText().toStdString(), "Ferries every hour.");
  const UIDRef doc = view->Document();
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(doc);
  ASSERT_TRUE(stories && stories->GetUIDListLength() == 1);
  const UIDRef story = stories->GetNthUIDRef(0);
  EXPECT_FALSE(doc.GetDataBase()->IsModified());

  view->moveCursor(QTextCursor::End);
  for (const QChar letter : QString("!!")) {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, QString(letter));
    QApplication::sendEvent(view, &down);
  }
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(view, &back);
  EXPECT_EQ(InstantiateInterface<IStoryText>(story)->GetText().GetUTF8String(), "Ferries every hour.!");
  EXPECT_TRUE(doc.GetDataBase()->IsModified()) << "typing marks the document";
  HostUIQt::SyncApplicationWindow();
  EXPECT_TRUE(window->findChild<QMdiArea*>()->activeSubWindow()->isWindowModified()) << "and its tab";

  // The box takes back its steps in turn: the Backspace, then the typing.
  for (const char* undone : {"Ferries every hour.!!", "Ferries every hour."}) {
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QApplication::sendEvent(view, &undo);
    EXPECT_EQ(InstantiateInterface<IStoryText>(story)->GetText().GetUTF8String(), undone) << "Ctrl+Z reaches the story";
  }

  InstantiateInterface<IStoryText>(story)->SetText(PMString("Ferries every two hours."));
  HostUIQt::SyncApplicationWindow();
  EXPECT_EQ(view->toPlainText().toStdString(), "Ferries every two hours.") << "the view shows the story as it is";
  delete window;
}

}  // namespace

}  // namespace qt_story_view_test
