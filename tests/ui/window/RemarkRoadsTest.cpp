// Remarks in the real window: the Remarks Tool pressed on a page of a copy
// opened read-only shows the remarks panel ready for a new remark there, its
// box in view with the keyboard, and the remark typed and saved reaches the
// server at once (a read-only copy is never checked in, so nothing else
// would carry it). Pressed where it can place nothing, it says why.
#include <QPlainTextEdit>
#include <QStatusBar>

#include "QZUIRemarksIDs.h"
#include "RealWindowRoad.h"
#include "RemarkRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class RemarkRoadsTest : public RealWindowRoadTest {
 protected:
  size_t RemarkPosts() const {
    size_t posts = 0;
    for (const auto& request : server_->Requests())
      if (request.method == "POST" && request.path == qzserver::kRemarksPath) ++posts;
    return posts;
  }
  // Whether the widget shows whole, inside each widget around it up to
  // its window (none holds it out of view, below a scrolling panel's fold).
  static bool InView(QWidget* widget) {
    if (!widget->isVisible()) return false;
    QWidget* top = widget->window();
    const QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (QWidget* outer = widget->parentWidget(); outer && outer != top; outer = outer->parentWidget())
      if (!QRect(outer->mapTo(top, QPoint(0, 0)), outer->size()).contains(shown)) return false;
    return true;
  }
  // The line of the window's status bar, as shown.
  std::string StatusLine() const {
    return Window()->statusBar() ? Window()->statusBar()->currentMessage().toStdString() : std::string();
  }
};

TEST_F(RemarkRoadsTest, ARemarkOnAReadOnlyCopyIsPlacedAndReachesTheServerAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  // Checked out and in once, the layout on the server carries its job's
  // labels, as every layout a client has checked in does.
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  CheckIn("0-checked-in", false, QString());
  ChooseFromRowMenu("Open Read-Only", {{"the notice that the job opens read-only",
                                        [] { return ReadOnlyNotice() != nullptr; },
                                        [this] {
                                          Shot("1-read-only-notice");
                                          ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, ReadOnlyNotice())));
                                        }}});
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the copy opens; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(Stored().checkedOutByName, "") << "a read-only copy checks nothing out";
  ASSERT_TRUE(ChooseTool("Remarks Tool"));
  // A press on free space of the page, left of the frame.
  const QPoint at = ViewPoint(PMPoint(30, 400));
  QWidget* view = LayoutView();
  ASSERT_TRUE(Click(view, Qt::LeftButton, at));
  ASSERT_TRUE(RunUntil([this] { return RemarksDock() && RemarksDock()->isVisible(); }, 10000))
      << "the remarks panel shows; the status line reads \"" << StatusLine() << "\"";
  // The box for the new remark has the keyboard, in view: the panel is
  // taller than its dock's first height, and the box lay below its fold.
  auto* entry = qobject_cast<QPlainTextEdit*>(Shown(kQZUIRemarkEntryWidgetID, RemarksDock()));
  ASSERT_TRUE(entry && entry->isEnabled()) << "the panel offers a box for the new remark";
  EXPECT_TRUE(RunUntil([entry] { return entry->hasFocus() && InView(entry); }, kKeyboardMs))
      << "the box " << (entry->hasFocus() ? "has" : "lacks") << " the keyboard and lies at "
      << ::testing::PrintToString(QRect(entry->mapTo(RemarksDock(), QPoint(0, 0)), entry->size())) << " in a dock of "
      << ::testing::PrintToString(RemarksDock()->rect());
  // And the panel shows its top: the remark's heading (where it stands
  // among the remarks) and its author, not only the box below them.
  QWidget* heading = Shown(kQZUIRemarkPositionWidgetID, RemarksDock());
  ASSERT_TRUE(heading);
  EXPECT_TRUE(InView(heading)) << "the heading lies at "
                               << ::testing::PrintToString(QRect(heading->mapTo(RemarksDock(), QPoint(0, 0)), heading->size()))
                               << " in a dock of " << ::testing::PrintToString(RemarksDock()->rect());
  Shot("2-new-remark");
  ASSERT_TRUE(Type("Check the tide times"));
  EXPECT_EQ(entry->toPlainText().toStdString(), "Check the tide times");
  // Save, below the box: the person scrolls the panel to it with the wheel.
  // (Held as pointers that know when their widget goes: the wheel turns the
  // event loop.)
  const QPointer<QWidget> save = Shown(kQZUIRemarkSaveButtonWidgetID, RemarksDock());
  ASSERT_TRUE(save && save->isEnabled()) << "Save is offered";
  QPointer<QScrollArea> area;
  for (QWidget* outer = save->parentWidget(); outer && !area; outer = outer->parentWidget())
    area = qobject_cast<QScrollArea*>(outer);
  // The mouse on the panel's margin, not over the text box (which would take
  // the wheel for its own text).
  for (int turn = 0; turn < 20 && area && save && !InView(save); ++turn)
    Wheel(area->viewport(), 1, QPoint(1, area->viewport()->height() / 2));
  ASSERT_TRUE(save) << "Save went while the panel was scrolled";
  ASSERT_TRUE(InView(save)) << "Save can be brought into view";
  const size_t posts = RemarkPosts();
  ASSERT_TRUE(Click(save));
  EXPECT_TRUE(RunUntil([this, posts] { return RemarkPosts() > posts && Pending().empty(); }))
      << "the remark is posted at once";
  Shot("3-saved");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A layout no client has checked in carries no job labels: its read-only
// copy is no job's layout, and the Remarks Tool places nothing on it. The
// press says so in the status bar, naming the copy, rather than nothing.
TEST_F(RemarkRoadsTest, TheRemarksToolOnACopyOfNoJobSaysWhyItPlacesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ChooseFromRowMenu("Open Read-Only", {{"the notice that the job opens read-only",
                                        [] { return ReadOnlyNotice() != nullptr; },
                                        [] { ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, ReadOnlyNotice()))); }}});
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the copy opens; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  ASSERT_TRUE(ChooseTool("Remarks Tool"));
  const size_t posts = RemarkPosts();
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(30, 400))));
  EXPECT_TRUE(RunUntil([this] { return StatusLine().find("Remarks Tool:") == 0; }, 5000))
      << "the status line reads \"" << StatusLine() << "\"";
  EXPECT_EQ(StatusLine(),
            "Remarks Tool: remarks go on the pages of a Quzara job's layout, and \"harbour front_ReadOnly.indd\" is not "
            "one.");
  Shot("1-told");
  EXPECT_FALSE(RemarksDock() && RemarksDock()->isVisible()) << "no remarks panel for a remark that cannot be";
  EXPECT_EQ(RemarkPosts(), posts);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The remarks panel opened by the Remarks Tool in a lower window, whose
// column leaves the panel less than it needs for its remark, its replies
// and the box below them together. A new remark opens with its first words
// (its author) in view and the box that has the keyboard showing at least
// its first line. The remark saved and pressed on again with the tool,
// after the person scrolled the panel down to Save, shows from its heading
// ("Remark 1 of 1"): the box, greyed until Reply, takes no keyboard, and
// the panel was left scrolled where the last remark was.
class LowColumnRemarkRoadTest : public RealWindowRoadTest {
 protected:
  LowColumnRemarkRoadTest() { startSize_ = QSize(1500, 860); }
  // The part of the widget inside each widget around it up to its window.
  static QRect ShownPart(QWidget* widget) {
    QWidget* top = widget->window();
    QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (QWidget* outer = widget->parentWidget(); outer && outer != top; outer = outer->parentWidget())
      shown &= QRect(outer->mapTo(top, QPoint(0, 0)), outer->size());
    return shown;
  }
};

TEST_F(LowColumnRemarkRoadTest, TheRemarksPanelOpensAtItsHeadingInALowColumn) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  CheckIn("0-checked-in", false, QString());
  ChooseFromRowMenu("Open Read-Only", {{"the notice that the job opens read-only",
                                        [] { return ReadOnlyNotice() != nullptr; },
                                        [] { ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, ReadOnlyNotice()))); }}});
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the copy opens; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  ASSERT_TRUE(ChooseTool("Remarks Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(30, 400))));
  ASSERT_TRUE(RunUntil([this] { return RemarksDock() && RemarksDock()->isVisible(); }, 10000)) << "the remarks panel shows";
  auto* entry = qobject_cast<QPlainTextEdit*>(Shown(kQZUIRemarkEntryWidgetID, RemarksDock()));
  ASSERT_TRUE(entry);
  ASSERT_TRUE(RunUntil([entry] { return entry->hasFocus(); }, kKeyboardMs)) << "the box has the keyboard";
  QWidget* heading = Shown(kQZUIRemarkPositionWidgetID, RemarksDock());
  ASSERT_TRUE(heading);
  // The scroll that follows the focus is queued with it: it runs now.
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  const int column = Window()->centralWidget()->height();
  Shot("1-opened");
  // A new remark's heading stands nowhere yet (it is empty): its first
  // words are its author's name.
  QLabel* author = nullptr;
  for (QLabel* label : RemarksDock()->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == kUser) author = label;
  ASSERT_TRUE(author) << "the new remark names its author";
  EXPECT_EQ(ShownPart(author).size(), author->size()) << "the author shows whole in a column of " << column;
  EXPECT_GE(ShownPart(entry).height(), entry->fontMetrics().lineSpacing())
      << "the box's first line shows: " << ::testing::PrintToString(ShownPart(entry)) << " of "
      << ::testing::PrintToString(QRect(entry->mapTo(entry->window(), QPoint(0, 0)), entry->size()));
  ASSERT_TRUE(Type("Check the tide times"));
  EXPECT_EQ(entry->toPlainText().toStdString(), "Check the tide times");
  // Saved, and pressed on again with the tool: the remark shows with its
  // heading, where it stands among the remarks.
  QWidget* save = Shown(kQZUIRemarkSaveButtonWidgetID, RemarksDock());
  ASSERT_TRUE(save);
  QScrollArea* area = nullptr;
  for (QWidget* outer = save->parentWidget(); outer && !area; outer = outer->parentWidget())
    area = qobject_cast<QScrollArea*>(outer);
  ASSERT_TRUE(area);
  area->ensureWidgetVisible(save);
  const size_t remarks = server_->Requests().size();
  ASSERT_TRUE(Click(save));
  ASSERT_TRUE(RunUntil([this, remarks] { return server_->Requests().size() > remarks && Pending().empty(); }));
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(30, 400))));
  ASSERT_TRUE(RunUntil([heading] { return !qobject_cast<QLabel*>(heading)->text().isEmpty(); }, 5000))
      << "the heading names the remark";
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  Shot("2-shown-again");
  EXPECT_EQ(ShownPart(heading).size(), heading->size())
      << "the heading \"" << qobject_cast<QLabel*>(heading)->text().toStdString() << "\" shows whole: it lies at "
      << ::testing::PrintToString(QRect(heading->mapTo(RemarksDock(), QPoint(0, 0)), heading->size())) << " in a dock of "
      << ::testing::PrintToString(RemarksDock()->rect());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
