// Roads through the room the real window gives what it shows: the jobs
// panel docked below Links opens tall enough for its rows, and neither the
// wheel nor a dragged dock edge takes its search box and buttons out of
// view; the Links list fills its dock; the layout view of a page larger
// than it has scroll bars that move the page; the column header is as wide
// as the panel, its last column taking the free room; a dock whose least
// width grows has the docks at the other side give way.

#include <QAbstractScrollArea>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

#include "HostLinksPanel.h"
#include "QZUIColumnHeaderIDs.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class DockRoomRoadsTest : public RealWindowRoadTest {
 protected:
  // The window opens at the size the host gives it on its screen.
  DockRoomRoadsTest() { startSize_ = QSize(); }

  QDockWidget* LinksDock() const {
    return window_ ? window_->findChild<QDockWidget*>(QString("palette-%1").arg(kLinksPanelWidgetID, 0, 16)) : nullptr;
  }
  // Whether the widget shows whole: inside the dock, and nothing of it cut
  // off by the dock's scrolling area.
  static ::testing::AssertionResult WhollyShown(QWidget* widget, QDockWidget* dock) {
    if (!widget || !widget->isVisible()) return ::testing::AssertionFailure() << "not shown";
    const QRect inDock(widget->mapTo(dock, QPoint(0, 0)), widget->size());
    if (!dock->rect().contains(inDock) || widget->visibleRegion() != QRegion(widget->rect()))
      return ::testing::AssertionFailure() << ::testing::PrintToString(widget->visibleRegion().boundingRect())
                                           << " of it shows, at " << ::testing::PrintToString(inDock) << " in a dock of "
                                           << ::testing::PrintToString(dock->rect());
    return ::testing::AssertionSuccess();
  }
  // The wheel turned down, as far as it goes, over the widget: the list's
  // rows, or the column header above them (whose titles are built again
  // when the log-in's column settings arrive, maybe between two notches).
  static void WheelDownOver(QWidget* widget, int turns, QPoint at = QPoint(-1, -1)) {
    ASSERT_TRUE(widget);
    EXPECT_TRUE(Wheel(widget, turns, at)) << "the widget under the wheel went while it turned";
  }
  // How much of the list's height shows.
  int ListShown() const { return Tree() ? Tree()->viewport()->visibleRegion().boundingRect().height() : 0; }
};

// Docked below Links, the panel opens with room for ten rows; the wheel
// over its rows and the dock's edge dragged as low as it goes leave its
// search box and buttons in view.
TEST_F(DockRoomRoadsTest, TheJobsPanelBelowLinksOpensTallAndKeepsItsToolbarInView) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const QPointer<QDockWidget> dock = PanelDock();
  ASSERT_TRUE(LinksDock() && LinksDock()->isVisible());
  ASSERT_EQ(Window()->dockWidgetArea(dock), Window()->dockWidgetArea(LinksDock()));
  ASSERT_TRUE(RunUntil([this] { return Tree() && Tree()->visualRect(RowOf(kJobName)).height() > 0; }));
  Shot("1-opened");
  const int row = Tree()->visualRect(RowOf(kJobName)).height();
  EXPECT_GE(Tree()->viewport()->height(), 10 * row)
      << "the list shows ten rows: the dock is " << dock->height() << " high, Links' " << LinksDock()->height();

  struct Place {
    const char* what;
    std::function<void()> act;
  } const places[] = {
      {"the wheel turned down over the rows", [this] { WheelDownOver(Tree() ? Tree()->viewport() : nullptr, 12); }},
      {"the wheel turned down over the column header",
       [this] { WheelDownOver(Shown(kQZUIColumnHeaderWidgetID, PanelDock()), 12); }},
      {"the wheel turned down over the panel's margin",
       [this] {
         auto* area = PanelDock() ? qobject_cast<QAbstractScrollArea*>(PanelDock()->widget()) : nullptr;
         ASSERT_TRUE(area) << "the panel's dock scrolls it";
         WheelDownOver(area->viewport(), 12, QPoint(1, area->viewport()->height() / 2));
       }},
      {"the dock's edge dragged as low as it goes",
       [this] {
         Window()->resizeDocks({PanelDock()}, {1}, Qt::Vertical);
         RunUntil([] { return false; }, 300);
       }},
      {"and the wheel again over the header",
       [this] { WheelDownOver(Shown(kQZUIColumnHeaderWidgetID, PanelDock()), 12); }},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    place.act();
    Shot(std::string("2-") + place.what);
    // The hand's events turn the event loop: the panel's dock is read anew.
    ASSERT_TRUE(dock) << "the panel's dock went";
    EXPECT_TRUE(WhollyShown(Shown(kQZUISearchTextWidgetID, dock), dock)) << "the search box";
    EXPECT_TRUE(WhollyShown(Shown(kRefreshButtonWidgetID, dock), dock)) << "Refresh Panel";
    EXPECT_GE(ListShown(), row) << "a row of the list shows";
    // Nothing of the panel lies above or below its dock's room: there is
    // nothing a wheel or a scroll bar could take out of view.
    auto* area = qobject_cast<QAbstractScrollArea*>(dock->widget());
    ASSERT_TRUE(area) << "the panel's dock scrolls it";
    const QScrollBar* scroll = area->verticalScrollBar();
    EXPECT_EQ(scroll->maximum(), 0) << "the panel scrolls in its dock, now at " << scroll->value();
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A dock made wide enough for every column: the column header reaches as
// far as the tree shows its rows, every title reads whole inside it, and
// the last column takes the room left, up to the header's right edge; the
// header never widens the panel, its dock or the window.
TEST_F(DockRoomRoadsTest, InAWideDockTheTitlesReadWholeAndTheLastColumnTakesTheFreeRoom) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const auto header = [this] { return Shown(kQZUIColumnHeaderWidgetID, PanelDock()); };
  ASSERT_TRUE(header());
  const int windowWidth = Window()->width();
  const struct {
    const char* what;
    int width;
  } docks[] = {{"wide", 900}, {"wider still", 1100}};
  for (const auto& dock : docks) {
    SCOPED_TRACE(dock.what);
    Window()->resizeDocks({PanelDock()}, {dock.width}, Qt::Horizontal);
    ASSERT_TRUE(RunUntil([&] { return Tree() && header() && std::abs(Tree()->width() - header()->width()) <= 2 && Tree()->width() >= 650; }, 3000))
        << "the header " << (header() ? header()->width() : -1) << " wide over a tree " << (Tree() ? Tree()->width() : -1)
        << " wide";
    Shot(std::string("titles-") + dock.what);
    // The picture turns the event loop: the header is read anew.
    QWidget* const shown = header();
    ASSERT_TRUE(shown) << "no header after the picture";
    QLabel* last = nullptr;
    for (QLabel* title : shown->findChildren<QLabel*>()) {
      if (!title->isVisible() || title->objectName() == "qzSortArrow" || title->text().size() < 2) continue;
      const QString whole = title->toolTip().isEmpty() ? title->text() : title->toolTip();
      SCOPED_TRACE(whole.toStdString());
      const QRect at(title->mapTo(shown, QPoint(0, 0)), title->size());
      EXPECT_TRUE(shown->rect().contains(at)) << ::testing::PrintToString(at) << " in a header of "
                                              << ::testing::PrintToString(shown->rect());
      EXPECT_EQ(title->text().toStdString(), whole.toStdString()) << "cut short";
      if (!last || at.x() > last->mapTo(shown, QPoint(0, 0)).x()) last = title;
    }
    ASSERT_TRUE(last);
    const int end = last->mapTo(shown, QPoint(last->width(), 0)).x();
    EXPECT_GE(end, shown->width() - 8) << "the last column, " << last->text().toStdString() << ", ends at " << end;
    EXPECT_EQ(Window()->width(), windowWidth) << "the window widened";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A palette whose least width grows past its column's (a panel that grew
// a pane beside its list) is widened by Qt at the document's cost alone:
// the column at the other side gives way as when the window narrows, so
// the document keeps half of the window, or every dock is at its least.
TEST_F(DockRoomRoadsTest, ADockWhoseLeastWidthGrowsHasTheOtherSideGiveWay) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  QDockWidget* links = LinksDock();
  ASSERT_TRUE(links && links->isVisible());
  // The jobs panel wide on the left, Links narrow on the right: together
  // within what leaves the document half of the window.
  Window()->addDockWidget(Qt::LeftDockWidgetArea, PanelDock());
  Window()->addDockWidget(Qt::RightDockWidgetArea, links);
  QWidget* documents = Window()->centralWidget();
  ASSERT_TRUE(documents);
  ASSERT_TRUE(RunUntil(
      [&] { return PanelDock()->geometry().right() < documents->x() && links->x() > documents->geometry().right(); },
      5000))
      << "the jobs panel at the left, Links at the right";
  const int room = Window()->width() / 2 - 120;
  const int panelWidth = std::max(PanelDock()->minimumSizeHint().width() + 100, room - 150);
  Window()->resizeDocks({PanelDock(), links}, {panelWidth, room - panelWidth}, Qt::Horizontal);
  ASSERT_TRUE(RunUntil([&] { return std::abs(PanelDock()->width() - panelWidth) <= 2; }, 5000))
      << PanelDock()->width() << " of " << panelWidth;
  ASSERT_GE(documents->width(), Window()->width() / 2) << "the start: the document has half of the window";
  Shot("1-two-sides");
  // Links' palette may no longer be narrower than most of that room: a
  // part as wide as that joins its panel in its column.
  auto* scroll = qobject_cast<QScrollArea*>(links->widget());
  ASSERT_TRUE(scroll && scroll->widget() && scroll->widget()->layout());
  const int grown = room - 100;
  auto* wide = new QWidget;
  wide->setMinimumSize(grown, 1);
  scroll->widget()->layout()->addWidget(wide);
  ASSERT_TRUE(RunUntil([&] { return links->width() >= grown; }, 5000)) << links->width();
  const bool fitted = RunUntil(
      [&] {
        return documents->width() >= Window()->width() / 2 ||
               PanelDock()->width() <= PanelDock()->minimumSizeHint().width() + 1;
      },
      3000);
  Shot("2-links-grown");
  EXPECT_TRUE(fitted) << "the document area " << documents->width() << " in a window " << Window()->width()
                      << " wide; the jobs panel " << PanelDock()->width() << " (least "
                      << PanelDock()->minimumSizeHint().width() << "), Links " << links->width() << " (least "
                      << links->minimumSizeHint().width() << ")";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The Links list fills its dock, below it too, however the dock is sized.
TEST_F(DockRoomRoadsTest, TheLinksListFillsItsDock) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  // Held across the waits for the dock's new size: gone, they fail in words.
  const QPointer<QDockWidget> dock = LinksDock();
  ASSERT_TRUE(dock && dock->isVisible());
  const QPointer<QWidget> list = Shown(kLinksTreeWidgetID, dock);
  ASSERT_TRUE(list);
  const QPointer<QAbstractScrollArea> area = qobject_cast<QAbstractScrollArea*>(dock->widget());
  ASSERT_TRUE(area);
  for (const QSize size : {QSize(0, 0), QSize(520, 420), QSize(330, 260)}) {
    ASSERT_TRUE(dock && list && area) << "the Links dock or its list went";
    if (size.isValid() && !size.isNull()) {
      Window()->resizeDocks({dock}, {size.width()}, Qt::Horizontal);
      Window()->resizeDocks({dock}, {size.height()}, Qt::Vertical);
    }
    const QPointer<QWidget> room = area->viewport();
    const auto fills = [list, room] {
      if (!list || !room) return false;
      const QRect at(list->mapTo(room, QPoint(0, 0)), list->size());
      // Within the panel's own margins of its dock's room.
      return at.left() <= 8 && at.top() <= 8 && room->width() - at.right() <= 10 && room->height() - at.bottom() <= 10;
    };
    const bool filled = RunUntil(fills, 3000);
    ASSERT_TRUE(list && room) << "the Links list or its dock's room went";
    EXPECT_TRUE(filled) << "the list " << ::testing::PrintToString(QRect(list->mapTo(room, QPoint(0, 0)), list->size()))
                        << " in the dock's room " << ::testing::PrintToString(room->rect());
    Shot("links-" + std::to_string(room->width()));
  }
}

// A page larger than the view: the view has scroll bars; dragged to their
// ends, the page's far corner comes into view.
TEST_F(DockRoomRoadsTest, TheLayoutViewScrollsThePageWithItsBars) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  // Held across the hand's waits: gone, they fail in words.
  const QPointer<QWidget> view = LayoutView();
  ASSERT_TRUE(view);
  // A page of 612x792 points at 100% is larger than any view on this screen.
  const QPointer<QScrollBar> down = view->findChild<QScrollBar*>("layoutview-down");
  const QPointer<QScrollBar> across = view->findChild<QScrollBar*>("layoutview-across");
  ASSERT_TRUE(down && across);
  ASSERT_TRUE(RunUntil([down] { return down && down->isVisible(); }, 3000))
      << "the page is " << 792 << " points high in a view " << view->height() << " high";
  const auto pageCorner = [this] {
    const QPoint at = ViewPoint(PMPoint(612, 792));
    return at;
  };
  EXPECT_GT(pageCorner().y(), view->height()) << "the page's foot lies below the view";
  ASSERT_TRUE(view && across) << "the view went";
  const struct {
    const char* name;
    QPointer<QScrollBar> bar;
    bool shown;
  } bars[] = {{"down", down, true}, {"across", across, across->isVisible()}};
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.name);
    if (!bar.shown) continue;
    ASSERT_TRUE(bar.bar) << "the scroll bar went";
    // The person drags the bar's handle to its far end.
    const QPoint from = bar.bar == down ? QPoint(bar.bar->width() / 2, bar.bar->width() + 4)
                                        : QPoint(bar.bar->height() + 4, bar.bar->height() / 2);
    const QPoint to = bar.bar == down ? QPoint(from.x(), bar.bar->height() + 200) : QPoint(bar.bar->width() + 200, from.y());
    QWindow* window = bar.bar->window()->windowHandle();
    const QPoint a = bar.bar->mapTo(bar.bar->window(), from), b = bar.bar->mapTo(bar.bar->window(), to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(window, b);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, b);
    const bool atEnd = RunUntil([&] { return !bar.bar || bar.bar->value() == bar.bar->maximum(); }, 3000);
    ASSERT_TRUE(bar.bar) << "the scroll bar went while it was dragged";
    EXPECT_TRUE(atEnd) << bar.bar->value() << " of " << bar.bar->maximum();
  }
  Shot("2-scrolled");
  ASSERT_TRUE(view && across) << "the view went";
  const QPoint corner = pageCorner();
  EXPECT_LE(corner.y(), view->height()) << "the page's foot comes into view";
  if (across->isVisible()) {
    EXPECT_LE(corner.x(), view->width()) << "the page's right edge comes into view";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
