// Roads through the room the jobs panel's columns get in the real window:
// in a dock wider than the stored columns, the rows' cells take the room the
// header gives their columns, so that a status ("Approved") and a working
// file's name read whole; made narrow again, the columns go back to the
// widths stored before, the room they were lent not kept as a person's.
// In a window of a small screen's width, the docked panels open narrower
// than declared so that the document keeps half of the window, their
// toolbars in view.

#include <QLabel>

#include "QZUIColumnHeaderIDs.h"
#include "QtReadable.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class ColumnRoomRoadsTest : public RealWindowRoadTest {
 protected:
  // The window opens at the size the host gives it on its screen.
  ColumnRoomRoadsTest() { startSize_ = QSize(); }

  // The cells of the window's lists read cut short.
  std::vector<std::string> CutCells() const {
    std::vector<std::string> cut;
    for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(Window()))
      if (problem.kind.rfind("cell is cut", 0) == 0) cut.push_back(problem.Describe());
    return cut;
  }
  QWidget* Header() const { return Shown(kQZUIColumnHeaderWidgetID, PanelDock()); }
  // The header's title of that text, nullptr without one.
  QLabel* Title(const QString& text) const {
    QWidget* header = Header();
    if (!header) return nullptr;
    for (QLabel* title : header->findChildren<QLabel*>())
      if ((title->toolTip().isEmpty() ? title->text() : title->toolTip()) == text && title->isVisible()) return title;
    return nullptr;
  }
  // Its width; -1 while the header shows no such title (it is made again
  // as the dock's width changes).
  int TitleWidth(const QString& text) const {
    QLabel* title = Title(text);
    return title ? title->width() : -1;
  }
};

TEST_F(ColumnRoomRoadsTest, InAWideDockEveryCellReadsWholeAndNarrowedTheColumnsComeBack) {
  ASSERT_TRUE(server_->Jobs().Update(kJobID, [](qzserver::StoredJob& job) { job.statusName = "Approved"; }));
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NE(RowOfTheJob().find("Approved"), std::string::npos) << RowOfTheJob();
  const int narrow = PanelDock()->width();
  // At the dock's first width the stored columns are wider than the tree:
  // no room to share, the columns at their stored widths.
  const int status = TitleWidth("Status");
  const int file = TitleWidth("Working file");
  ASSERT_TRUE(status > 0 && file > 0) << "the header titles Status and Working file";

  const struct {
    const char* what;
    int width;
  } docks[] = {{"wide", 900}, {"wider still", 1100}};
  for (const auto& dock : docks) {
    SCOPED_TRACE(dock.what);
    Window()->resizeDocks({PanelDock()}, {dock.width}, Qt::Horizontal);
    ASSERT_TRUE(RunUntil([this] { return Tree() && Header() && Tree()->width() >= 650 && std::abs(Tree()->width() - Header()->width()) <= 2; },
                         3000))
        << "a tree " << (Tree() ? Tree()->width() : -1) << " wide";
    EXPECT_TRUE(RunUntil([this] { return CutCells().empty(); }, 3000))
        << ::testing::PrintToString(CutCells());
    Shot(std::string("cells-") + dock.what);
    // Each title stands over its cells: a column widened for its cells
    // widens its title too.
    EXPECT_GT(TitleWidth("Status"), status) << "the status column kept its stored width (-1: no such title)";
    EXPECT_GT(TitleWidth("Working file"), file) << "the working file's column kept its stored width (-1: no such title)";
  }

  // Narrow again: the columns are as wide as they were stored.
  Window()->resizeDocks({PanelDock()}, {narrow}, Qt::Horizontal);
  EXPECT_TRUE(RunUntil([&] { return TitleWidth("Status") == status && TitleWidth("Working file") == file; }, 3000))
      << "the status column " << TitleWidth("Status") << " wide (stored " << status << "), the working file's "
      << TitleWidth("Working file") << " (stored " << file << ")";
  Shot("cells-narrow-again");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A window about as wide as a 1024-pixel screen: the jobs panel opens
// docked below Links no wider than leaves the document half of the window,
// and still shows its search box and buttons whole, inside the window.
class SmallWindowRoadsTest : public ColumnRoomRoadsTest {
 protected:
  SmallWindowRoadsTest() { startSize_ = QSize(1000, 660); }
};

TEST_F(SmallWindowRoadsTest, TheDocumentKeepsHalfTheWindowAndTheDocksTheirToolbars) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("checked-out"));
  QWidget* document = Window()->centralWidget();
  ASSERT_TRUE(document && LayoutView());
  EXPECT_GE(document->width(), Window()->width() / 2)
      << "the document " << document->width() << " wide in a window " << Window()->width() << " wide, the jobs dock "
      << PanelDock()->width();
  QDockWidget* dock = PanelDock();
  const QRect inWindow(dock->mapTo(Window(), QPoint(0, 0)), dock->size());
  EXPECT_TRUE(Window()->rect().contains(inWindow)) << ::testing::PrintToString(inWindow);
  for (const int id : {kQZUISearchTextWidgetID, kRefreshButtonWidgetID}) {
    QWidget* part = Shown(id, dock);
    ASSERT_TRUE(part) << id;
    const QRect at(part->mapTo(dock, QPoint(0, 0)), part->size());
    EXPECT_TRUE(dock->rect().contains(at) && part->visibleRegion() == QRegion(part->rect()))
        << id << " at " << ::testing::PrintToString(at) << " in a dock of " << ::testing::PrintToString(dock->rect());
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
