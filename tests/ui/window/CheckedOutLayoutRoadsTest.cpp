// The layout a check-out opens in the host's real window: not marked
// modified until something is changed, and closed by Ctrl+W.
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class CheckedOutLayoutRoadsTest : public RealWindowRoadTest {
 protected:
  QMdiSubWindow* FrontTab() const {
    auto* area = Window()->findChild<QMdiArea*>();
    return area ? area->activeSubWindow() : nullptr;
  }
};

// A layout just checked out shows no modified mark: nothing was changed.
// A typed word marks it; a save clears the mark again.
TEST_F(CheckedOutLayoutRoadsTest, AFreshlyCheckedOutLayoutIsNotMarkedModified) {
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

// Ctrl+W closes the front layout (saved, so nothing is asked).
TEST_F(CheckedOutLayoutRoadsTest, CtrlWClosesTheFrontLayout) {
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

}  // namespace

}  // namespace real_window_road_test
