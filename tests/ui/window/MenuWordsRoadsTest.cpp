// Roads where the menus' words are true and each can be reached from the
// keyboard: the first jobs panel's entry reads as the panel it opens, logged
// out, logged in and after the log-out; and every entry of the plug-in's
// menu, greyed or not, is chosen by a letter of its own in the session, the
// last entries too.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QDockWidget>

#include "QtMnemonics.h"

#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class MenuWordsRoadsTest : public RealWindowRoadTest {
 protected:
  // The words of the entries of the Quzara menu and of its Panels
  // sub-menu, both opened with the mouse as a person does; closed again.
  std::vector<std::string> QuzaraMenuWords() {
    std::vector<std::string> words;
    const auto read = [&words] {
      for (QAction* action : OpenMenu()->actions())
        if (!action->isSeparator() && !action->menu())
          words.push_back(HostUIQt::WithoutMnemonic(action->text()).remove('&').toStdString());
    };
    if (!ClickMenuBar(Window()->menuBar(), "Quzara") || !RunUntil([] { return OpenMenu() != nullptr; }, 3000))
      return {"(the Quzara menu did not open)"};
    read();
    QPointer<QAction> panels;
    for (QAction* action : OpenMenu()->actions())
      if (action->menu() && QString(action->text()).remove('&') == "Panels") panels = action;
    if (!panels) {
      CloseEverythingOpen();
      return {"(no Panels entry)"};
    }
    OpenMenu()->setActiveAction(panels);
    if (!RunUntil([panels] { return panels && panels->menu()->isVisible() && OpenMenu() == panels->menu(); }, 3000)) {
      CloseEverythingOpen();
      return {"(Panels did not open)"};
    }
    read();
    Shot("panels-menu");
    CloseEverythingOpen();
    RunUntil([] { return !OpenMenu(); }, 3000);
    return words;
  }
  static bool Lists(const std::vector<std::string>& words, const std::string& entry) {
    return std::count(words.begin(), words.end(), entry) == 1;
  }
};

// Logged out, the Quzara menu offers "Quzara: My Jobs" (no "Filter"), and
// choosing it shows the panel of that title, which lists nothing. The log-in
// fills it with the user's jobs under the same words, and after the log-out
// its entry and its title still read alike.
TEST_F(MenuWordsRoadsTest, TheFirstPanelsEntryReadsAsThePanelItOpens) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  const std::string myJobs = "Quzara: My Jobs";
  std::vector<std::string> offered = QuzaraMenuWords();
  EXPECT_TRUE(Lists(offered, myJobs)) << ::testing::PrintToString(offered);
  EXPECT_FALSE(Lists(offered, "Filter")) << ::testing::PrintToString(offered);
  // Made logged out, the panel stays hidden until it is chosen.
  ASSERT_FALSE(PanelDock() && PanelDock()->isVisible());
  ASSERT_NO_FATAL_FAILURE(ChooseFromPanelsMenu(QString::fromStdString(myJobs)));
  ASSERT_TRUE(RunUntil([this] { return PanelDock() && PanelDock()->isVisible(); })) << "the panel shows";
  Shot("1-logged-out-panel");
  EXPECT_EQ(PanelDock()->windowTitle().toStdString(), myJobs);
  EXPECT_TRUE(RowTexts().empty()) << "logged out, it lists nothing";

  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  offered = QuzaraMenuWords();
  EXPECT_TRUE(Lists(offered, myJobs)) << "logged in: " << ::testing::PrintToString(offered);

  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
  ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty() && RowTexts().empty(); }))
      << "waiting for " << Pending();
  EXPECT_TRUE(RunUntil([this] { return CountLine(PanelDock()).find("Log in") == 0; }, 5000))
      << "logged out, the panel says where to begin: " << CountLine(PanelDock());
  Shot("2-logged-out-again");
  EXPECT_EQ(PanelDock()->windowTitle().toStdString(), myJobs) << "after the log-out";
  offered = QuzaraMenuWords();
  EXPECT_TRUE(Lists(offered, myJobs)) << "after the log-out: " << ::testing::PrintToString(offered);
  EXPECT_FALSE(Lists(offered, "Filter")) << ::testing::PrintToString(offered);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Logged in, with a layout job checked out (so that more of the plug-in's
// entries can run), the plug-in's menu and its Panels sub-menu give every
// entry a letter of its own, greyed ones too; the last entry's letter
// opens it (About Quzara...), and Escape closes it.
TEST_F(MenuWordsRoadsTest, EveryEntryOfThePlugInMenuHasALetterOfItsOwnInTheSession) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("2-checked-out"));
  // A letter shared in its menu chooses nothing: the road stops at once,
  // naming it, instead of waiting for what the entry opens.
  std::string wrong;
  const Qt::Key quzara = LetterKey(Window()->menuBar(), "Quzara", &wrong);
  ASSERT_NE(quzara, Qt::Key_unknown) << wrong;
  ASSERT_TRUE(Key(quzara, Qt::AltModifier));
  ASSERT_TRUE(RunUntil([] { return OpenMenu() && OpenMenu()->title().remove('&') == "Quzara"; }, 3000));
  EXPECT_EQ(MenuLetterFaults(OpenMenu()), "");
  int greyed = 0;
  for (QAction* entry : OpenMenu()->actions()) greyed += !entry->isSeparator() && !entry->isEnabled() ? 1 : 0;
  EXPECT_GT(greyed, 0) << "some entries cannot run now: their letters count too";
  Shot("3-plug-in-menu");
  const Qt::Key about = LetterKey(OpenMenu(), "About Quzara...", &wrong);
  if (about == Qt::Key_unknown) CloseEverythingOpen();
  ASSERT_NE(about, Qt::Key_unknown) << wrong;
  auto opened = std::make_shared<std::string>("(nothing opened)");
  Chain({{"the About box", [] { return FrontDialogTitled("About Quzara") != nullptr; },
          [this, opened] {
            *opened = "About Quzara";
            Shot("4-about-by-its-letter");
            Key(Qt::Key_Escape);
          }}});
  ASSERT_TRUE(Key(about));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(*opened, "About Quzara") << "the last entry's letter opens it";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the job stays checked out";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
