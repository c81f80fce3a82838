// A tree in a real Qt view while the main thread waits (offscreen): the
// view lays out and paints inside the wait, but the rows it asks for are
// made from the model only after the wait, since the code that waits may be
// half way through changing what the tree reads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeView>

#include <vector>

#include "HostSession.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "NodeID.h"
#include "TreeRowsTestPlugIn.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_wait_tree_test {

using TreeRowsTestPlugIn::Job;
using TreeRowsTestPlugIn::kPanel;
using TreeRowsTestPlugIn::kPlugIn;
using TreeRowsTestPlugIn::kTree;
using TreeRowsTestPlugIn::kTreePanelRsrc;

namespace {

TEST(QtWaitTreeTest, RowsAskedForInsideAWaitAreMadeFromTheModelAsItIsAfterIt) {
  ScopedHostSession session;
  HostMainLoop::Reset();
  TreeRowsTestPlugIn::DeclareResources();
  TreeRowsTestPlugIn::SetShape(3, 0);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kPanel);
  HostUIBackend* backend = HostUI::GetBackend();
  backend->ProcessEvents();
  std::vector<NodeID> shown;
  ASSERT_TRUE(backend->ShownTreeRows(tree, &shown));
  ASSERT_EQ(shown.size(), 3u);

  // The code changes what the tree reads and tells it, then waits for the
  // server before the change is whole (the rows' records come with the
  // reply).
  TreeRowsTestPlugIn::SetShape(1, 0);
  rows->ChangeRoot(kTrue);
  {
    HostMainLoop::Wait wait;
    ASSERT_TRUE(wait.Turns());
    wait.Turn(0);  // the windows lay out and paint
  }
  TreeRowsTestPlugIn::SetShape(5, 0);
  // The loop's next turn, and the windows' next.
  HostMainLoop::RunOnce(0);
  backend->ProcessEvents();

  shown.clear();
  ASSERT_TRUE(backend->ShownTreeRows(tree, &shown));
  ASSERT_EQ(shown.size(), 5u) << "no row keeps the half-made change";
  EXPECT_EQ(shown.back(), Job(4));

  children.reset();
  rows.reset();
  panels->UnregisterPanel(kPanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace qt_wait_tree_test
