// A tree with widget rows in a real Qt view, offscreen: the view shows the
// texts of the row widgets, and the view and the widget model scroll
// together, so the row widgets stay those in view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTreeView>

#include "HostSession.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "TreeRowsTestPlugIn.h"

namespace {

using namespace TreeRowsTestPlugIn;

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
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), "Job R0") << "the row widget's name, not its hidden path";

  // The person scrolls the view: the widget model's rows follow.
  view->verticalScrollBar()->setValue(500);
  EXPECT_EQ(rows->GetFirstVisibleRow(), 500);
  EXPECT_LE(rows->CountRowWidgets(), rows->GetVisibleRowCapacity());
  const QModelIndex shown = view->indexAt(QPoint(5, 5));  // ten rows to a job
  ASSERT_TRUE(shown.isValid());
  EXPECT_EQ(shown.data().toString(), "Job R50");

  // Code scrolls the widget model: the view follows.
  rows->ScrollToRow(9990);
  EXPECT_EQ(view->verticalScrollBar()->value(), 9990);

  children.reset();
  rows.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
