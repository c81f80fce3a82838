// The windows while the main thread waits, in real Qt views (offscreen):
// they lay out and paint inside the wait, but nothing they do reaches the
// application's code or keeps what it reads half way through a change.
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
namespace qt_wait_windows_test {

using TreeRowsTestPlugIn::Job;
using TreeRowsTestPlugIn::kPanel;
using TreeRowsTestPlugIn::kPlugIn;
using TreeRowsTestPlugIn::kTree;
using TreeRowsTestPlugIn::kTreePanelRsrc;

namespace {

// A shown palette of the tree panel, for a case.
class ShownPalette {
 public:
  ShownPalette() {
    TreeRowsTestPlugIn::DeclareResources();
    panel_.reset(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
    panels_->RegisterPanel(panel_.get());
    panels_->ShowPanel(kPanel);
    HostUI::GetBackend()->ProcessEvents();
  }
  ~ShownPalette() {
    panels_->UnregisterPanel(kPanel);
    panel_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  IControlView* Panel() const { return panel_.get(); }

 private:
  InterfacePtr<IPanelMgr> panels_{QueryPanelMgr()};
  InterfacePtr<IControlView> panel_;
};

// A person resizing a palette while the program waits: the window takes
// the size at once, the panel's code hears of it after the wait.
TEST(QtWaitWindowsTest, APaletteResizedInsideAWaitTellsItsPanelAfterIt) {
  ScopedHostSession session;
  HostMainLoop::Reset();
  TreeRowsTestPlugIn::SetShape(3, 0);
  ShownPalette palette;
  const PMRect before = palette.Panel()->GetFrame();
  const PMPoint wanted(before.Width().GetValue() + 40, before.Height().GetValue() + 60);
  {
    HostMainLoop::Wait wait;
    ASSERT_TRUE(wait.Turns());
    ASSERT_TRUE(HostUI::GetBackend()->UserResizePalette(palette.Panel(), wanted));
    wait.Turn(0);
    EXPECT_EQ(palette.Panel()->GetFrame(), before) << "the panel hears nothing inside the wait";
  }
  HostMainLoop::RunOnce(0);
  EXPECT_EQ(palette.Panel()->GetFrame().Width().GetValue(), wanted.X().GetValue());
  EXPECT_EQ(palette.Panel()->GetFrame().Height().GetValue(), wanted.Y().GetValue());
}

TEST(QtWaitWindowsTest, RowsAskedForInsideAWaitAreMadeFromTheModelAsItIsAfterIt) {
  ScopedHostSession session;
  HostMainLoop::Reset();
  TreeRowsTestPlugIn::SetShape(3, 0);
  ShownPalette palette;
  InterfacePtr<IPanelControlData> children(palette.Panel(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
  HostUIBackend* backend = HostUI::GetBackend();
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
}

}  // namespace

}  // namespace qt_wait_windows_test
