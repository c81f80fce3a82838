// A person who works the real window from the keyboard sees where the keys
// go and reaches every menu entry by its letter: each Tab stop of the
// check-in's details dialog, and the jobs tree tabbed into, is marked along
// its edge; every entry of the menu bar's plug-in menu, the jobs row's menu
// and the panel's menu, greyed or not, has a letter of its own in its menu,
// and Alt and the letters open the plug-in's menu and choose its Log In...,
// the row menu's letter checks the job out (the server then holds it for
// the user).
#include <QImage>
#include <QPushButton>
#include <map>
#include <memory>
#include <set>

#include "QZUIJobDetailsDialog.h"
#include "QtMnemonics.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class FocusAndMnemonicRoadsTest : public RealWindowRoadTest {
 protected:
  void SetUp() override {
    RealWindowRoadTest::SetUp();
    // Pictures compared without a text field's blinking caret.
    flashTime_ = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
  }
  void TearDown() override {
    RealWindowRoadTest::TearDown();
    QApplication::setCursorFlashTime(flashTime_);
  }

  // How many pixels of the control's edge (two deep) differ between two
  // pictures of its window.
  static int EdgeDiffers(const QImage& a, const QImage& b, const QRect& control) {
    const QRect inner = control.adjusted(2, 2, -2, -2);
    int differing = 0;
    const QRect whole = control.intersected(a.rect()).intersected(b.rect());
    for (int y = whole.top(); y <= whole.bottom(); ++y)
      for (int x = whole.left(); x <= whole.right(); ++x)
        if (!inner.contains(x, y) && a.pixel(x, y) != b.pixel(x, y)) ++differing;
    return differing;
  }
  static std::string NameOf(const QWidget* widget) {
    return widget ? std::string(widget->metaObject()->className()) + " " + widget->objectName().toStdString() : "nothing";
  }
  int flashTime_ = 0;
};

// Every Tab stop of the check-in's details dialog, from the first field
// round to it again, shows a mark along its edge that goes with the keys:
// its edge differs between the dialog with the keyboard in it and with the
// keyboard at the next stop. Escape then cancels; nothing is checked in.
TEST_F(FocusAndMnemonicRoadsTest, EachTabStopOfTheCheckInDialogIsMarked) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  const size_t revisions = Stored().revisions.size();
  auto told = std::make_shared<std::string>();
  auto stops = std::make_shared<int>(0);
  auto names = std::make_shared<std::string>();
  ChooseFromRowMenu("Check In...",
                    {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                      [this, told, stops, names] {
                        const QPointer<QDialog> dialog = DetailsDialog();
                        ASSERT_TRUE(RunUntil([dialog] { return !dialog || dialog->isActiveWindow(); }, kKeyboardMs));
                        struct Stop {
                          QPointer<QWidget> control;
                          QRect place;
                          QImage picture;
                        };
                        std::vector<Stop> round;
                        std::set<QWidget*> seen;
                        for (int tab = 0; tab < 30 && dialog; ++tab) {
                          QWidget* focused = QApplication::focusWidget();
                          if (!focused || !seen.insert(focused).second) break;
                          QApplication::processEvents();
                          round.push_back({focused, QRect(focused->mapTo(dialog, QPoint(0, 0)), focused->size()),
                                           dialog->grab().toImage()});
                          Key(Qt::Key_Tab);
                          RunUntil([focused] { return QApplication::focusWidget() != focused; }, 3000);
                        }
                        Shot("2-tabbed-round");
                        *stops = static_cast<int>(round.size());
                        for (const Stop& stop : round) *names += NameOf(stop.control) + "; ";
                        for (size_t i = 0; i < round.size(); ++i) {
                          const Stop& stop = round[i];
                          const Stop& next = round[(i + 1) % round.size()];
                          const int perimeter = 2 * (stop.place.width() + stop.place.height());
                          const int differs = EdgeDiffers(stop.picture, next.picture, stop.place);
                          if (differs < perimeter)
                            *told += NameOf(stop.control) + ": " + std::to_string(differs) + " of its edge's " +
                                     std::to_string(2 * perimeter) + " pixels mark it; ";
                        }
                        Key(Qt::Key_Escape);
                        if (!RunUntil([dialog] { return !dialog || !dialog->isVisible(); }, 3000)) CloseEverythingOpen();
                      }}});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  // The stops the style marked faintly or not at all among them: the page
  // list and the dialog's two buttons.
  EXPECT_GE(*stops, 8) << "the dialog's Tab stops: " << *names;
  for (const char* stop : {"QTreeView ", "QPushButton 1;", "QPushButton 2;"})
    EXPECT_NE(names->find(stop), std::string::npos) << stop << " among the stops: " << *names;
  EXPECT_EQ(*told, "") << "stops that show no mark";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "Escape checks nothing in";
  EXPECT_EQ(Stored().revisions.size(), revisions);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The jobs tree, tabbed into from the panel's search box, is marked along
// its edge; tabbed out of, the mark goes with the keys.
TEST_F(FocusAndMnemonicRoadsTest, TheJobsTreeTabbedIntoIsMarked) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const QPointer<QTreeView> tree = Tree();
  ASSERT_TRUE(tree);
  ASSERT_TRUE(Click(Shown(kQZUISearchTextWidgetID, PanelDock())));
  ASSERT_TRUE(RunUntil([] { return QApplication::focusWidget() != nullptr; }, 3000));
  for (int tabs = 0; tabs < 40 && tree && QApplication::focusWidget() != tree; ++tabs) Key(Qt::Key_Tab);
  ASSERT_TRUE(tree);
  ASSERT_EQ(QApplication::focusWidget(), tree.data()) << "Tab stops at " << NameOf(QApplication::focusWidget());
  QWidget* panel = tree->parentWidget();
  ASSERT_TRUE(panel);
  QApplication::processEvents();
  const QImage focused = panel->grab().toImage();
  Shot("1-tree-tabbed-into");
  Key(Qt::Key_Tab);
  ASSERT_TRUE(RunUntil([tree] { return tree && QApplication::focusWidget() != tree; }, 3000));
  QApplication::processEvents();
  const QImage elsewhere = panel->grab().toImage();
  const QRect place = tree->geometry();
  EXPECT_GE(EdgeDiffers(focused, elsewhere, place), 2 * (place.width() + place.height()))
      << "the tree's edge with the keyboard in it and out";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The plug-in's menu opens with Alt and its letter, and its Log In... with
// its own letter (Escape leaves the login); the row menu's entries and the
// panel's menu's each have a letter of their own, and the row menu's letter
// for Check Out checks the job out.
TEST_F(FocusAndMnemonicRoadsTest, TheMenusEntriesAreChosenByTheirLetters) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // A letter shared in its menu chooses nothing: the road stops at once,
  // naming it, instead of waiting for what the entry opens.
  std::string wrong;
  const Qt::Key quzara = LetterKey(Window()->menuBar(), "Quzara", &wrong);
  ASSERT_NE(quzara, Qt::Key_unknown) << wrong;
  ASSERT_TRUE(Key(quzara, Qt::AltModifier));
  ASSERT_TRUE(RunUntil([] { return OpenMenu() && OpenMenu()->title().remove('&') == "Quzara"; }, 3000))
      << "Alt and its letter open the plug-in's menu";
  EXPECT_EQ(MenuLetterFaults(OpenMenu()), "") << "the plug-in's menu";
  Shot("1-plug-in-menu");
  const Qt::Key logIn = LetterKey(OpenMenu(), "Log In...", &wrong);
  if (logIn == Qt::Key_unknown) CloseEverythingOpen();
  ASSERT_NE(logIn, Qt::Key_unknown) << wrong;
  auto opened = std::make_shared<bool>(false);
  Chain({{"the login dialog", [] { return FrontDialogWith(kQZUILoginUserNameWidgetID) != nullptr; },
          [this, opened] {
            *opened = true;
            Shot("2-login-by-its-letter");
            Key(Qt::Key_Escape);
          }}});
  ASSERT_TRUE(Key(logIn));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_TRUE(*opened) << "the letter of Log In... opens the login";
  EXPECT_FALSE(utils_->IsLoggedIn()) << "Escape leaves the login";

  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  // The panel's menu, from its button.
  QWidget* button = nullptr;
  for (QWidget* widget : Window()->findChildren<QWidget*>(QString("palette-menu-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16)))
    if (widget->isVisible()) button = widget;
  ASSERT_TRUE(button) << "the panel's menu button";
  auto panelLetters = std::make_shared<std::string>("(not opened)");
  Chain({{"the panel's menu", [] { return OpenMenu() != nullptr; },
          [this, panelLetters] {
            *panelLetters = MenuLetterFaults(OpenMenu());
            Shot("3-panel-menu");
            Key(Qt::Key_Escape);
          }}});
  ASSERT_TRUE(Click(button));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); })) << "waiting for " << Pending();
  EXPECT_EQ(*panelLetters, "") << "the panel's menu";

  // The row's menu: Check Out by its letter.
  const QPoint row = RowPoint(kJobName);
  ASSERT_NE(row, QPoint(-1, -1));
  QWidget* top = Tree()->viewport()->window();
  const QPointer<QWindow> window = top->windowHandle();
  const QPoint place = Tree()->viewport()->mapTo(top, row);
  auto rowLetters = std::make_shared<std::string>("(not opened)");
  auto checkOutWrong = std::make_shared<std::string>("(not opened)");
  auto released = std::make_shared<bool>(false);
  Chain({{"the row's menu", [] { return OpenMenu() != nullptr; },
          [this, rowLetters, checkOutWrong, released, window, place] {
            *released = true;
            QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, place);
            *rowLetters = MenuLetterFaults(OpenMenu());
            Shot("4-row-menu");
            // Pressed, a letter the menu shares would leave it open, its
            // loop holding the case: it is closed instead.
            const Qt::Key checkOut = LetterKey(OpenMenu(), "Check Out", checkOutWrong.get());
            Key(checkOut == Qt::Key_unknown ? Qt::Key_Escape : checkOut);
          }}});
  QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, place);
  if (!*released && window) QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, place);
  EXPECT_EQ(*rowLetters, "") << "the row's menu";
  ASSERT_EQ(*checkOutWrong, "") << "the row menu's Check Out by its letter";
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the letter of Check Out checks the job out; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the server holds the job for the user";
  Shot("5-checked-out-by-its-letter");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
