// Roads through a jobs panel in the host's real window: its search box takes
// the keys a person uses in any text box (Ctrl+A selects what the box holds
// and typing replaces it; the arrow keys move the caret and a letter goes in
// where the caret is); its count says how many rows it shows as folders are
// opened and closed.

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>

#include "CTreeViewWidgetMgr.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITextControlData.h"
#include "QZUIJobsPaletteObserver.h"
#include "QtTreeModel.h"
#include "RealWindowRoad.h"
#include "WidgetIDs.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class SearchBoxRoadsTest : public RealWindowRoadTest {
 protected:
  // The search box's text as the panel holds it (what a search sends).
  static std::string HeldText() {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    IControlView* panel = panels ? panels->GetPanelFromWidgetID(kQZUIFilterPanel1WidgetID) : nullptr;
    InterfacePtr<IPanelControlData> parts(panel, IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> text(parts ? parts->FindWidget(kQZUISearchTextWidgetID, 9999) : nullptr,
                                        IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : std::string("(no search box)");
  }
};

TEST_F(SearchBoxRoadsTest, CtrlASelectsTheTextAndTheCaretKeysMoveWhereTypingGoes) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  auto* box = qobject_cast<QLineEdit*>(Shown(kQZUISearchTextWidgetID, PanelDock()));
  ASSERT_TRUE(box);
  ASSERT_TRUE(Click(box));
  ASSERT_TRUE(RunUntil([box] { return box->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Type("Quay"));
  ASSERT_EQ(box->text(), "Quay");
  const struct {
    const char* step;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* typed;
    const char* expected;
  } steps[] = {
      {"Ctrl+A, then typing", Qt::Key_A, Qt::ControlModifier, "Harb", "Harb"},
      {"Left twice, then a letter", Qt::Key_Left, Qt::NoModifier, "", "Harb"},
      {"", Qt::Key_Left, Qt::NoModifier, "o", "Haorb"},
      {"Backspace at the caret", Qt::Key_Backspace, Qt::NoModifier, "", "Harb"},
      {"Home, then a letter", Qt::Key_Home, Qt::NoModifier, "X", "XHarb"},
      {"End, then a letter", Qt::Key_End, Qt::NoModifier, "s", "XHarbs"},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(Key(s.key, s.modifiers)) << s.step;
    if (*s.typed) {
      ASSERT_TRUE(Type(s.typed)) << s.step;
    }
    EXPECT_EQ(box->text().toStdString(), s.expected) << s.step;
    EXPECT_EQ(HeldText(), s.expected) << s.step << ": the panel holds what the box shows";
  }
  Shot("1-typed");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The count above the columns counts the jobs the panel shows: every job
// at the top and every child of an open row, a job shown in two rows (at
// the top and in its open folder) once.
class PanelCountRoadsTest : public RealWindowRoadTest {
 protected:
  // The count line's text, also while a selected row's breadcrumb stands
  // in its place.
  std::string CountText() const {
    auto* label =
        PanelDock() ? PanelDock()->findChild<QLabel*>(QString::number(qzpalette::kJobsCountWidgetID, 16)) : nullptr;
    return label ? label->text().toStdString() : std::string("(no count)");
  }
  int ShownRows() const { return static_cast<int>(RowTexts().size()); }
};

// The harbour desk's folder opened: three of the user's jobs show at the
// top and again inside it, beside the folder's fourth job and the road's
// layout: nine rows, six jobs.
TEST_F(PanelCountRoadsTest, TheCountSaysHowManyJobsShowWithAFolderOpenedAndClosed) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  window_->resizeDocks({PanelDock()}, {700}, Qt::Vertical);
  const auto counted = [this](size_t jobs) {
    return [this, jobs] { return JobsShown() == jobs && CountText() == std::to_string(jobs) + " jobs"; };
  };
  ASSERT_TRUE(RunUntil(counted(5), 10000)) << CountText() << " over " << ::testing::PrintToString(RowTexts());
  const int closed = ShownRows();
  ASSERT_TRUE(ClickExpander("Harbour Issue"));
  ASSERT_TRUE(RunUntil([&] { return ShownRows() > closed; }, 10000)) << ::testing::PrintToString(RowTexts());
  EXPECT_TRUE(RunUntil(counted(6), 10000)) << "opened: " << CountText() << " over " << ::testing::PrintToString(RowTexts());
  EXPECT_EQ(ShownRows(), 9);
  Shot("1-opened");
  ASSERT_TRUE(ClickExpander("Harbour Issue"));
  ASSERT_TRUE(RunUntil([&] { return ShownRows() == closed; }, 10000)) << ::testing::PrintToString(RowTexts());
  EXPECT_TRUE(RunUntil(counted(5), 10000)) << "closed: " << CountText() << " over " << ::testing::PrintToString(RowTexts());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
