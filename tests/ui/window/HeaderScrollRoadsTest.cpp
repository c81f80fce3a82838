// Roads through the jobs panel's column header as its tree scrolls sideways
// in the real window: the header stays in its place over the tree, and each
// title stays over its column's cells wherever a person scrolls the rows.

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "IPanelControlData.h"
#include "ITreeViewController.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIJobRowIDs.h"
#include "QtDragDrop.h"
#include "QtTreeModel.h"
#include "QtWidgetKinds.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

IControlView* ModelOf(const QWidget* widget) {
  return widget ? reinterpret_cast<IControlView*>(widget->property(HostUIQt::kViewProperty).value<quintptr>())
                : nullptr;
}

class HeaderScrollRoadsTest : public RealWindowRoadTest {
 protected:
  // The window opens at the size the host gives it on its screen: the jobs
  // dock narrower than the columns.
  HeaderScrollRoadsTest() { startSize_ = QSize(); }

  QWidget* Header() const { return Shown(kQZUIColumnHeaderWidgetID, PanelDock()); }
  QScrollBar* Sideways() const { return Tree()->horizontalScrollBar(); }

  // Where each title stands against its column's cell in the first row in
  // view (screen x of the title, of the cell), for the columns whose cell
  // shows in the tree's viewport; and what is wrong with the header's
  // place, "" when nothing.
  std::string Misplaced() const {
    QWidget* header = Header();
    QTreeView* tree = Tree();
    if (!header || !tree) return "no header or tree";
    std::string wrong;
    const QRect inParent = header->geometry();
    if (!header->parentWidget()->rect().contains(inParent))
      wrong += "the header at x " + std::to_string(inParent.x()) + ", " + std::to_string(inParent.width()) +
               " wide, out of its parent " + std::to_string(header->parentWidget()->width()) + " wide; ";
    IControlView* treeView = ModelOf(tree);
    InterfacePtr<ITreeViewMgr> rows(treeView, IID_ITREEVIEWMGR);
    auto* model = dynamic_cast<QtTreeModel*>(tree->model());
    if (!rows || !model || !model->RowWatcher()) return wrong + "no rows";
    InterfacePtr<IPanelControlData> row(rows->GetWidgetForNode(rows->GetNodeAtRow(rows->GetFirstVisibleRow())),
                                        IID_IPANELCONTROLDATA);
    InterfacePtr<IPanelControlData> cells(row ? row->FindWidget(kQZUIJobNodeColumnsWidgetID, 9999) : nullptr,
                                          IID_IPANELCONTROLDATA);
    InterfacePtr<IPanelControlData> columns(ModelOf(header), IID_IPANELCONTROLDATA);
    if (!cells || !columns) return wrong + "no cells or columns";
    int compared = 0;
    for (int32 i = 0; i < columns->Length() && i < cells->Length(); ++i) {
      QWidget* title = nullptr;
      for (QWidget* part : header->findChildren<QWidget*>())
        if (ModelOf(part) == columns->GetWidget(i)) title = part;
      QPoint at;
      if (!title || !model->RowWatcher()->PointOver(cells->GetWidget(i), &at)) continue;
      const int cellX = at.x() - 1;  // the point is a pixel inside the cell
      if (cellX < 0 || cellX >= tree->viewport()->width()) continue;
      ++compared;
      const int titleAt = title->mapToGlobal(QPoint(0, 0)).x();
      const int cellAt = tree->viewport()->mapToGlobal(QPoint(cellX, 0)).x();
      const QRect shown = title->visibleRegion().boundingRect();
      if (titleAt != cellAt || shown.isEmpty())
        wrong += "column " + std::to_string(i) + "'s title at " + std::to_string(titleAt) + (shown.isEmpty() ? " (hidden)" : "") +
                 ", its cell at " + std::to_string(cellAt) + "; ";
    }
    if (compared == 0) wrong += "no column in view";
    return wrong;
  }
  // The width of the last column's title.
  int LastTitleWidth() const {
    InterfacePtr<IPanelControlData> columns(ModelOf(Header()), IID_IPANELCONTROLDATA);
    if (!columns || columns->Length() == 0) return -1;
    for (QWidget* part : Header()->findChildren<QWidget*>())
      if (ModelOf(part) == columns->GetWidget(columns->Length() - 1)) return part->width();
    return -1;
  }
};

TEST_F(HeaderScrollRoadsTest, ScrolledSidewaysEachTitleStaysOverItsColumnAndTheHeaderInItsPlace) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(RunUntil([this] { return Header() && Sideways()->maximum() > 40; }, 3000))
      << "the columns fit the tree: nothing to scroll";
  EXPECT_EQ(Misplaced(), "") << "before any scroll";
  const QRect headerPlace = Header()->geometry();
  const int lastWidth = LastTitleWidth();

  // A person steps the rows right by clicking the bar's right arrow, to the
  // end; then drags the handle back part of the way, and to the start.
  QScrollBar* bar = Sideways();
  const QPoint arrow(bar->width() - bar->height() / 2, bar->height() / 2);
  for (int click = 0; click < 50 && bar->value() < bar->maximum(); ++click) {
    const int was = bar->value();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, arrow);
    ASSERT_TRUE(RunUntil([&] { return bar->value() != was; }, 3000)) << "the click did not scroll";
    ASSERT_TRUE(RunUntil([&] { return Misplaced().empty(); }, 3000))
        << "scrolled to " << bar->value() << ": " << Misplaced();
  }
  ASSERT_EQ(bar->value(), bar->maximum());
  Shot("scrolled-to-the-end");
  EXPECT_EQ(Header()->geometry(), headerPlace) << "the header moved with the rows";
  // Scrolled to the end the rows show no room of their own: the last column
  // is lent nothing for it (which would let the rows scroll further still).
  EXPECT_EQ(LastTitleWidth(), lastWidth);

  bar->setValue(bar->maximum() / 2);  // as a drag of the handle leaves it
  EXPECT_TRUE(RunUntil([&] { return Misplaced().empty(); }, 3000)) << "halfway: " << Misplaced();
  bar->setValue(0);
  EXPECT_TRUE(RunUntil([&] { return Misplaced().empty(); }, 3000)) << "back at the start: " << Misplaced();
  EXPECT_EQ(Header()->geometry(), headerPlace);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Scrolled sideways, a person drags a column's right edge (in the gutter
// after its title): that column widens by as much as the mouse went, the
// header and the rows following it.
TEST_F(HeaderScrollRoadsTest, ScrolledSidewaysAColumnsEdgeDraggedWidensThatColumn) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(RunUntil([this] { return Header() && Sideways()->maximum() > 40; }, 3000))
      << "the columns fit the tree: nothing to scroll";
  Sideways()->setValue(Sideways()->maximum());
  ASSERT_TRUE(RunUntil([&] { return Misplaced().empty(); }, 3000)) << Misplaced();

  // The first column whose edge, and the drag past it, lie in view: the
  // header's own strip is pressed, not a title.
  InterfacePtr<IPanelControlData> columns(ModelOf(Header()), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(columns);
  // (Pointers that know when their widget goes: the hand's events turn the
  // event loop, and the header builds its titles again when its columns
  // change.)
  QPointer<QWidget> title;
  constexpr int kDrag = 30;
  for (int32 i = 1; i < columns->Length() && !title; ++i)
    for (QWidget* part : Header()->findChildren<QWidget*>())
      if (ModelOf(part) == columns->GetWidget(i)) {
        const int edge = part->mapTo(Header(), QPoint(part->width(), 0)).x();
        if (edge > 0 && edge + kDrag + 4 < Header()->width()) title = part;
      }
  ASSERT_TRUE(title) << "no column's edge in view";
  const QString name = title->toolTip().isEmpty() ? title->property("text").toString() : title->toolTip();
  const int before = title->width();
  const QPoint edge = title->mapTo(Header(), QPoint(title->width() + 1, Header()->height() / 2));
  const QPointer<QWidget> pressed = Header()->childAt(edge);
  ASSERT_TRUE(pressed && pressed != title && !title->isAncestorOf(pressed)) << "the gutter is a title's";
  QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFrom(Header(), edge));
  for (int step = 10; step <= kDrag && pressed; step += 10)
    QTest::mouseMove(pressed, pressed->mapFrom(Header(), edge + QPoint(step, 0)));
  ASSERT_TRUE(pressed && Header()) << "the header's strip went during the drag";
  QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, pressed->mapFrom(Header(), edge + QPoint(kDrag, 0)));
  EXPECT_TRUE(RunUntil([&] { return title && std::abs(title->width() - (before + kDrag)) <= 2; }, 3000))
      << name.toStdString() << " " << before << " px wide, after a drag of " << kDrag << " px "
      << (title ? std::to_string(title->width()) : std::string("(the title went)"));
  EXPECT_TRUE(RunUntil([&] { return Misplaced().empty(); }, 3000)) << Misplaced();
  Shot("edge-dragged");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Scrolled sideways, a right click on the header's strip opens the columns
// menu where the person clicked, not as far off as the rows are scrolled.
TEST_F(HeaderScrollRoadsTest, ScrolledSidewaysTheHeadersMenuOpensAtTheClick) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(RunUntil([this] { return Header() && Sideways()->maximum() > 40; }, 3000))
      << "the columns fit the tree: nothing to scroll";
  Sideways()->setValue(Sideways()->maximum());
  ASSERT_TRUE(RunUntil([&] { return Misplaced().empty(); }, 3000)) << Misplaced();

  // A point of the strip between two titles, in the left half of the header.
  QWidget* header = Header();
  QPoint at(-1, -1);
  for (int x = 4; x < header->width() / 2 && at.x() < 0; ++x) {
    QWidget* under = header->childAt(QPoint(x, header->height() / 2));
    if (under && !qobject_cast<QLabel*>(under) && !qobject_cast<QLabel*>(under->parentWidget())) at = QPoint(x, header->height() / 2);
  }
  ASSERT_GE(at.x(), 0) << "no gap between the titles in view";
  QWidget* top = header->window();
  QPointer<QWindow> window = top->windowHandle();
  const QPoint inWindow = header->mapTo(top, at);
  const QPoint clicked = header->mapToGlobal(at);
  QPoint opened(-1, -1);
  auto released = std::make_shared<bool>(false);
  Chain({{"the columns menu opens", [] { return OpenMenu() != nullptr; }, [&, window, released] {
            *released = true;
            QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, inWindow);
            opened = OpenMenu()->pos();
            Shot("header-menu");
            OpenMenu()->close();
          }}});
  QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, inWindow);
  if (!*released && window) QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, inWindow);
  ASSERT_TRUE(RunUntil([&] { return Pending().empty() && opened.x() >= 0; }, 5000)) << "no menu opened";
  EXPECT_LE(std::abs(opened.x() - clicked.x()), 4) << "clicked at x " << clicked.x() << ", the menu at " << opened.x();
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
