// A tree with widget rows in a real Qt view, offscreen: the view shows the
// texts of the row widgets, and the view and the widget model scroll
// together, so the row widgets stay those in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QImage>
#include <QTreeView>
#include <QHeaderView>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHelpEvent>
#include <QToolTip>
#include <QMouseEvent>

#include <filesystem>
#include <fstream>
#include <memory>

#include "HostDragDrop.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QtDragDrop.h"
#include "QtTreeModel.h"
#include "TreeRowsTestPlugIn.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_tree_rows_test {
using TreeRowsTestPlugIn::kPlugIn;
using TreeRowsTestPlugIn::kTreePanelRsrc;
using TreeRowsTestPlugIn::kPanel;
using TreeRowsTestPlugIn::kTree;
using TreeRowsTestPlugIn::DeclareResources;
using TreeRowsTestPlugIn::SetShape;
using TreeRowsTestPlugIn::Job;
using TreeRowsTestPlugIn::Child;
using TreeRowsTestPlugIn::Dropped;
using TreeRowsTestPlugIn::SetRowWidth;
using TreeRowsTestPlugIn::RefuseDropsOn;

namespace {


QTreeView* ShownTree() {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(kTree, 16) && widget->isVisible())
      if (auto* tree = qobject_cast<QTreeView*>(widget)) return tree;
  return nullptr;
}

TEST(QtTreeRowsTest, TheViewShowsTheRowWidgetsTextsAndScrollsWithTheWidgetModel) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(1000, 9);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  for (int32 r = 0; r < 1000; ++r) rows->ExpandNode(Job(r), kFalse);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  EXPECT_GT(HostUI::GetBackend()->CountPaints(tree), 0);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Job R0  ok") << "the row widgets' texts, not its hidden path";

  // The person scrolls the view: the widget model's rows follow.
  view->verticalScrollBar()->setValue(500);
  EXPECT_EQ(rows->GetFirstVisibleRow(), 500);
  EXPECT_LE(rows->CountRowWidgets(), rows->GetVisibleRowCapacity());
  const QModelIndex shown = view->indexAt(QPoint(5, 5));  // ten rows to a job
  ASSERT_TRUE(shown.isValid());
  EXPECT_EQ(shown.data().toString(), "Job R50  needs a new headline before noon");

  // Code scrolls the widget model: the view follows.
  rows->ScrollToRow(9990);
  EXPECT_EQ(view->verticalScrollBar()->value(), 9990);

  children.reset();
  rows.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Showing a tall open tree makes rows for what it needs, not for every row
// Qt lays out: 1,000 open roots of 9 children with ten rows in view keep the
// roots (their opening asked for them by path) and the rows around the view,
// far from the 10,000 a row made per laid-out row would keep in memory, made
// again at every show.
TEST(QtTreeRowsTest, AShownTallTreeMakesRowsForTheRowsInViewNotForEveryRowLaidOut) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(1000, 9);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  for (int32 r = 0; r < 1000; ++r) rows->ExpandNode(Job(r), kFalse);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  auto* model = dynamic_cast<QtTreeModel*>(view->model());
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Job R0  ok");
  EXPECT_LT(model->CountMadeRows(), 1100u) << "rows made for rows out of view";
  // Scrolled to the end, the rows in view are made as they show.
  rows->ScrollToRow(9990);
  HostUI::GetBackend()->ProcessEvents();
  EXPECT_LT(model->CountMadeRows(), 1200u);

  children.reset();
  rows.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A row is drawn as its widgets are: its name where the name's frame is,
// and a part that draws itself (the row's swatch) with its own drawing, at
// its frame, also once the rows are scrolled sideways.
TEST(QtTreeRowsTest, ARowIsDrawnAsItsWidgetsAreEachPartAtItsFrame) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(20, 0);
  SetRowWidth(450);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  const auto isBlue = [](QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60; };
  const auto countBlue = [&](const QImage& image, const QRect& area) {
    int blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) blue += isBlue(image.pixel(x, y));
    return blue;
  };
  // The swatch lies at (226, 4)-(238, 16) of each row; rows are 20 high.
  QImage shown = view->viewport()->grab().toImage();
  EXPECT_EQ(countBlue(shown, QRect(226, 4, 12, 12)), 144) << "the swatch of the first row, all of it";
  EXPECT_EQ(countBlue(shown, QRect(226, 24, 12, 12)), 144) << "and of the second";
  EXPECT_EQ(countBlue(shown, QRect(100, 0, 100, 40)), 0) << "nothing blue elsewhere on the rows";
  // The name's text is drawn inside the name's frame, from the cells' left.
  // Ink is told from the row's own paper on the same line, taken inside the
  // name's frame right of its short text: the current row's highlight shades
  // from line to line, and a pixel outside the view reads as no colour at
  // all, so that every pixel would count as ink.
  ASSERT_GT(shown.width(), 200);
  int inked = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 16; x < 80; ++x) inked += shown.pixel(x, y) != shown.pixel(200, y);
  EXPECT_GT(inked, 20) << "the first row's name";

  // Scrolled 100 sideways, the swatch moves left by as much.
  view->horizontalScrollBar()->setValue(100);
  HostUI::GetBackend()->ProcessEvents();
  shown = view->viewport()->grab().toImage();
  EXPECT_EQ(countBlue(shown, QRect(126, 4, 12, 12)), 144);
  EXPECT_EQ(countBlue(shown, QRect(226, 4, 12, 12)), 0);

  SetRowWidth(0);
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The pure blue pixels of the first row's mark (12 x 12 at 2, 4) as the
// view shows them: all 144 when nothing cuts it off or is drawn over it.
int FirstRowMarkPixels(QTreeView* view) {
  const QImage shown = view->viewport()->grab().toImage();
  int blue = 0;
  for (int y = 4; y < 16; ++y)
    for (int x = 2; x < 14; ++x)
      blue += qBlue(shown.pixel(x, y)) > 200 && qRed(shown.pixel(x, y)) < 60 && qGreen(shown.pixel(x, y)) < 60;
  return blue;
}

// A part a row places left of where the view indents its top rows (a jobs
// row's check-out mark over its first column) is drawn where it lies, not
// cut off at the indent.
TEST(QtTreeRowsTest, APartLeftOfTheViewsIndentIsDrawnWhereItLies) {
  ScopedHostSession session;
  DeclareResources(/*markLeftOfCells=*/true);
  SetShape(3, 0);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(FirstRowMarkPixels(view), 144) << "the first row's mark, all of it";

  DeclareResources();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A row that places its expander right of its mark (as a jobs row does) is
// opened by a press where its expander is drawn, and the view draws none of
// its own branches over the mark.
TEST(QtTreeRowsTest, ARowOpensByItsOwnExpanderAndNoBranchIsDrawnOverItsMark) {
  ScopedHostSession session;
  DeclareResources(/*markLeftOfCells=*/true, /*expanderLeft=*/40);
  SetShape(3, 2);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITreeViewMgr> rows(children->FindWidget(kTree), IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);

  // The mark of the first row, a parent, is whole: nothing drawn over it.
  EXPECT_EQ(FirstRowMarkPixels(view), 144) << "the first row's mark, all of it";

  // A press on the expander opens the row; another closes it.
  const auto press = [view](const QPoint& at) {
    QMouseEvent down(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &up);
    HostUI::GetBackend()->ProcessEvents();
  };
  press(QPoint(48, 10));
  EXPECT_TRUE(rows->IsNodeExpanded(Job(0)));
  EXPECT_EQ(HostUIUser::ShownTreeRows(kTree, panel.get()).size(), 5u) << "the row's children show";
  press(QPoint(48, 10));
  EXPECT_FALSE(rows->IsNodeExpanded(Job(0)));
  // Where the view would keep its branch, a press opens nothing.
  press(QPoint(8, 10));
  EXPECT_FALSE(rows->IsNodeExpanded(Job(0)));

  DeclareResources();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An open row whose children come in after it was opened is counted again
// in Qt, which lets go of the selected and open rows it recounts. That is Qt's
// bookkeeping and not the person's: the tree keeps its selection and open rows
// and the view shows them again. (Told to the tree, the lost selection ran the
// plug-in's handlers in the middle of the recount, which could remake the rows
// the recount still held.)
TEST(QtTreeRowsTest, ARowCountedAgainKeepsTheTreesSelectionAndOpenRows) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(3, 2);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* treeView = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(treeView, IID_ITREEVIEWMGR);
  InterfacePtr<ITreeViewController> selection(treeView, IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(rows && selection);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  rows->ExpandNode(Job(0), kTrue);
  selection->Select(Child(0, 1), kTrue);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);

  SetShape(3, 3);
  rows->NodeChanged(Job(0), 1);
  HostUI::GetBackend()->ProcessEvents();

  EXPECT_EQ(selection->GetSelectedItems(), NodeIDList{Child(0, 1)}) << "the tree keeps its selection";
  EXPECT_EQ(HostUIUser::ShownTreeRows(kTree, panel.get()).size(), 6u) << "the new child shows";
  const QModelIndexList shown = view->selectionModel()->selectedRows();
  ASSERT_EQ(shown.size(), 1) << "the view shows the selection again";
  EXPECT_EQ(shown[0].row(), 1);
  EXPECT_EQ(shown[0].parent().row(), 0);
  EXPECT_TRUE(view->isExpanded(view->model()->index(0, 0))) << "the row stays open in the view";

  SetShape(3, 2);
  DeclareResources();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// An open row whose children change under it: Qt's count of its rows follows
// the widget model's, growing, shrinking, emptying and growing from none.
TEST(QtTreeRowsTest, AnOpenRowsChildrenCountedAgainMatchTheWidgetModelAsTheyGrowAndShrink) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(3, 2);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* treeView = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(treeView, IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  rows->ExpandNode(Job(0), kTrue);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->model()->rowCount(view->model()->index(0, 0)), 2);

  const struct {
    const char* what;
    int32 children;
  } cases[] = {{"grows", 4}, {"shrinks", 1}, {"empties", 0}, {"grows from none", 3}};
  for (const auto& c : cases) {
    SetShape(3, c.children);
    rows->NodeChanged(Job(0), 1);
    HostUI::GetBackend()->ProcessEvents();
    EXPECT_EQ(view->model()->rowCount(view->model()->index(0, 0)), c.children) << c.what;
    EXPECT_EQ(HostUIUser::ShownTreeRows(kTree, panel.get()).size(), static_cast<size_t>(3 + c.children))
        << c.what << ": the widget model's rows";
  }

  SetShape(3, 2);
  DeclareResources();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Rows wider than the tree: the view's sideways scroll bar is the widget
// model's sideways scroll, both ways, over the same range.
TEST(QtTreeRowsTest, TheSidewaysScrollBarSpansTheRowsAndScrollsTheirContent) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(1000, 2);
  SetRowWidth(450);  // the tree is 300 wide
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(rows->GetContentWidth(), 450.0);
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 150) << "as far as the rows reach past the tree";

  // A person drags the bar: the rows' content moves left by as much.
  IControlView* content = HostWidgets::GetParentWidget(rows->GetWidgetForNode(Job(0)));
  ASSERT_TRUE(content);
  const int textLeft = view->visualRect(view->model()->index(0, 0)).left();
  view->horizontalScrollBar()->setValue(60);
  EXPECT_EQ(rows->GetHorizontalScroll(), 60.0);
  EXPECT_EQ(content->GetFrame().Left(), -60.0);
  // The view paints the rows from there: the text a person reads moved too.
  EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).left(), textLeft - 60);

  // Code scrolls the widget model: the bar follows; scrolled down, the
  // rows keep the sideways scroll, and so does the bar.
  rows->ScrollHorizontallyTo(25);
  EXPECT_EQ(view->horizontalScrollBar()->value(), 25);
  rows->ScrollToRow(500);
  EXPECT_EQ(view->horizontalScrollBar()->value(), 25);
  EXPECT_EQ(rows->GetHorizontalScroll(), 25.0);

  // Rows as wide as the tree: nothing to scroll, the bar goes back.
  SetRowWidth(0);
  rows->ChangeRoot(kTrue);
  HostUI::GetBackend()->ProcessEvents();
  EXPECT_EQ(rows->GetHorizontalScroll(), 0.0);
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

  children.reset();
  rows.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A drag over the rows: where a row's target refuses and asks for
// the refusal's cursor, the running Qt drag shows the host's "no drop"
// sign; where it accepts with the base cursor, Qt's own.
TEST(QtTreeRowsTest, ADragOverARowThatRefusesShowsTheCursorItsTargetAsksFor) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(10, 2);
  RefuseDropsOn({"R3"});
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITreeViewMgr> rows(children->FindWidget(kTree), IID_ITREEVIEWMGR);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  // A file from the desktop, begun as the desktop's drag comes in.
  const qztest::TempDir temp;
  const std::filesystem::path file = std::filesystem::path(temp.path()) / "story.icml";
  std::ofstream(file) << "story";
  // Parented to the view, which deletes it as it goes.
  QDrag& qtDrag = *new QDrag(view);
  HostUIQt::SetHostQtDrag(&qtDrag);
  // Over each row the host's drag asks the row's target, then the Qt drag
  // shows what it asked for.
  const auto over = [&](int32 row) {
    const DragDrop::TargetResponse answer = HostUIUser::DragFilesOnto({IDFile(file.string())}, rows->GetWidgetForNode(Job(row)));
    HostUIQt::ShowHostDragCursor();
    return answer.Accepts();
  };
  EXPECT_FALSE(over(3));
  EXPECT_EQ(HostDragDrop::GetCursor().cursorID, 372);
  EXPECT_FALSE(qtDrag.dragCursor(Qt::IgnoreAction).isNull()) << "the host's no-drop sign";
  EXPECT_TRUE(over(2));
  EXPECT_TRUE(qtDrag.dragCursor(Qt::IgnoreAction).isNull()) << "Qt's own cursor again";
  EXPECT_TRUE(qtDrag.dragCursor(Qt::MoveAction).isNull());

  HostUIQt::SetHostQtDrag(nullptr);
  HostDragDrop::CancelDrag();
  RefuseDropsOn({});
  rows.reset();
  children.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Files a person drags from the desktop onto a row: the view hands them to
// the row widget's target, which refuses a folder among them.
TEST(QtTreeRowsTest, FilesFromTheDesktopDroppedOnARowReachTheRowsTarget) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(10, 2);
  Dropped().clear();
  const qztest::TempDir temp;
  const std::filesystem::path dir = temp.path();
  std::filesystem::create_directories(dir / "folder");
  for (const char* name : {"story.icml", "photo.jpg"}) std::ofstream(dir / name) << name;
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  const QPoint onRow2 = view->visualRect(view->model()->index(2, 0)).center();

  struct Case {
    std::vector<std::string> names;
    bool accepted;
  } cases[] = {{{"folder", "story.icml"}, false}, {{"story.icml", "photo.jpg"}, true}};
  for (const Case& c : cases) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& name : c.names) urls << QUrl::fromLocalFile(QString::fromStdString((dir / name).string()));
    mime.setUrls(urls);
    QDragEnterEvent enter(onRow2, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent drop(QPointF(onRow2), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(drop.isAccepted(), c.accepted);
  }
  EXPECT_EQ(Dropped(), std::vector<std::string>{"story.icml photo.jpg onto R2"});

  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  std::filesystem::remove_all(dir);
}

// A row dragged with the mouse travels as a Qt drag: what it carries offers
// the desktop's format only when the host drag's handler offers the desktop
// flavor, and what is taken outside is what the handler writes, asked for
// as it is taken.
TEST(QtTreeRowsTest, AQtDragOfARowOffersTheDesktopWhatItsHandlerWrites) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(10, 0);
  // The test plug-in's handler of the job rows' flavor.
  constexpr PMFlavor kRowJobFlavor = 0x515A4A4E;
  HostDragDrop::RegisterHandler(kRowJobFlavor, ClassID(0x7F0003));
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITreeViewMgr> rows(children->FindWidget(kTree), IID_ITREEVIEWMGR);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  ASSERT_TRUE(HostUIUser::SelectTreeRows(kTree, {Job(4)}, panel.get()));

  ASSERT_TRUE(HostDragDrop::BeginDrag(rows->GetWidgetForNode(Job(4))));
  std::unique_ptr<QMimeData> mime(HostUIQt::NewHostDragMime());
  EXPECT_TRUE(mime->hasFormat(HostUIQt::kHostDragMime));
  ASSERT_TRUE(mime->hasFormat(HostUIQt::kHostDesktopMime));
  EXPECT_EQ(mime->data(HostUIQt::kHostDesktopMime).toStdString(), "R4\n");
  HostDragDrop::CancelDrag();

  // Files of the desktop offer it nothing of ours.
  const qztest::TempDir temp;
  const std::filesystem::path file = std::filesystem::path(temp.path()) / "photo.jpg";
  std::ofstream(file) << "jpeg";
  ASSERT_TRUE(HostDragDrop::BeginDesktopDrag({IDFile(file.string())}));
  mime.reset(HostUIQt::NewHostDragMime());
  EXPECT_FALSE(mime->hasFormat(HostUIQt::kHostDesktopMime));
  EXPECT_TRUE(mime->data(HostUIQt::kHostDesktopMime).isEmpty());
  HostDragDrop::CancelDrag();

  HostDragDrop::UnregisterHandler(kRowJobFlavor);
  rows.reset();
  children.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A person's mouse resting on a row: Qt asks the view for a tip, and the
// row's widgets answer it (the item view itself has none).
TEST(QtTreeRowsTest, TheMouseRestingOnARowsNameShowsItsTipACutCellItsTextAndBelowTheRowsNone) {
  ScopedHostSession session;
  DeclareResources();
  SetShape(3, 0);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUI::GetBackend()->ProcessEvents();
  QTreeView* view = ShownTree();
  ASSERT_NE(view, nullptr);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITreeViewMgr> rows(children->FindWidget(kTree), IID_ITREEVIEWMGR);
  InterfacePtr<IPanelControlData> row1(rows->GetWidgetForNode(Job(1)), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(row1);

  PMString tip;
  ASSERT_TRUE(HostUIUser::Hover(0x7F0111, rows->GetWidgetForNode(Job(1)), &tip));
  EXPECT_EQ(tip.GetUTF8String(), "Job R1\nchecked out to ana");
  EXPECT_TRUE(QToolTip::isVisible()) << "shown by Qt, not read from the model";
  EXPECT_EQ(QToolTip::text(), "Job R1\nchecked out to ana");

  // Below the three rows: no row, no tip.
  const QPoint below(5, view->viewport()->height() - 2);
  QHelpEvent help(QEvent::ToolTip, below, view->viewport()->mapToGlobal(below));
  QCoreApplication::sendEvent(view->viewport(), &help);
  EXPECT_FALSE(QToolTip::isVisible());

  // A cell cut short, with no tip of its own, shows its whole text; one
  // that reads whole shows none.
  ASSERT_TRUE(HostUIUser::Hover(TreeRowsTestPlugIn::kRowNote, rows->GetWidgetForNode(Job(1)), &tip));
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "needs a new headline before noon");
  ASSERT_TRUE(HostUIUser::Hover(TreeRowsTestPlugIn::kRowNote, rows->GetWidgetForNode(Job(0)), &tip));
  EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();

  row1.reset();
  rows.reset();
  children.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace qt_tree_rows_test
