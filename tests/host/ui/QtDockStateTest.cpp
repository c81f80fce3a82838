// The arrangement of the application window's docks that the workspace file
// keeps is read before Qt is handed it: every arrangement a person can make
// is read back, and a damaged one leaves the docks where they are instead of
// crashing the host at its start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QToolBar>
#include <cstdlib>
#include <functional>
#include <string>

#include "HostClock.h"
#include "HostLinksPanel.h"
#include "HostPaletteWorkspace.h"
#include "HostSession.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QtBackend.h"
#include "QtDockState.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_dock_state_test {

constexpr int32 kFirst = 0x7B0A31;
constexpr int32 kSecond = 0x7B0A32;

class QtDockStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panels_ = QueryPanelMgr();
    for (int32 id : {kFirst, kSecond}) {
      InterfacePtr<IControlView> view(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, id)));
      panels_->RegisterPanel(view.get());
    }
    window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    panels_->ShowPanel(kFirst);
    panels_->ShowPanel(kSecond);
    QApplication::processEvents();
  }
  void TearDown() override { delete window_; }

  QDockWidget* Dock(int32 id) const {
    return window_->findChild<QDockWidget*>(QString("palette-%1").arg(id, 0, 16));
  }
  // A workspace file naming both palettes shown, with the arrangement.
  std::string Workspace(const QByteArray& state) {
    const std::string file = (folder_ / "workspace.xml").string();
    std::string text = "<workspace>";
    for (int32 id : {kFirst, kSecond})
      text += "<dock><palette id=\"" + std::to_string(id) + "\" shown=\"true\" left=\"0\" top=\"0\"/></dock>";
    qztest::WriteFile(file, text + "<docks layout=\"" + state.toBase64().toStdString() + "\"/></workspace>");
    return file;
  }

  ScopedHostSession session_;
  qztest::TempDir folder_;
  InterfacePtr<IPanelMgr> panels_;
  QPointer<QMainWindow> window_;
};

// What the window writes of each arrangement a person can make is read, and
// put back at the next start as it was.
TEST_F(QtDockStateTest, EveryArrangementAPersonMakesIsReadBack) {
  const struct {
    const char* name;
    std::function<void(QMainWindow*, QDockWidget*, QDockWidget*)> arrange;
  } cases[] = {
      {"as opened", [](QMainWindow*, QDockWidget*, QDockWidget*) {}},
      {"one moved to the left", [](QMainWindow* w, QDockWidget* a, QDockWidget*) { w->addDockWidget(Qt::LeftDockWidgetArea, a); }},
      {"tabbed together", [](QMainWindow* w, QDockWidget* a, QDockWidget* b) { w->tabifyDockWidget(a, b); }},
      {"one floating", [](QMainWindow*, QDockWidget* a, QDockWidget*) { a->setFloating(true); }},
      {"side by side at the bottom",
       [](QMainWindow* w, QDockWidget* a, QDockWidget* b) {
         w->addDockWidget(Qt::BottomDockWidgetArea, a);
         w->splitDockWidget(a, b, Qt::Horizontal);
       }},
      {"one closed", [](QMainWindow*, QDockWidget* a, QDockWidget*) { a->hide(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDockWidget* first = Dock(kFirst);
    QDockWidget* second = Dock(kSecond);
    ASSERT_TRUE(first && second);
    c.arrange(window_, first, second);
    QApplication::processEvents();
    const QByteArray state = window_->saveState();
    EXPECT_TRUE(HostUIQt::IsDockStateWellFormed(state)) << state.toBase64().toStdString();
    const Qt::DockWidgetArea area = window_->dockWidgetArea(first);
    const bool floating = first->isFloating();
    // The next start: the docks as a fresh window puts them, then the file.
    window_->restoreState(QByteArray());
    window_->addDockWidget(Qt::RightDockWidgetArea, first);
    first->setFloating(false);
    ASSERT_EQ(HostWorkspace::RestorePalettes(Workspace(state)), 2);
    QApplication::processEvents();
    EXPECT_EQ(window_->dockWidgetArea(first), area);
    EXPECT_EQ(first->isFloating(), floating);
    // Each case begins from the opened arrangement.
    for (QDockWidget* dock : {first, second}) {
      dock->setFloating(false);
      window_->addDockWidget(Qt::RightDockWidgetArea, dock);
      dock->show();
    }
  }
}

// A damaged arrangement is not handed to Qt: the window goes on with its
// docks where they were. Qt crashed reading the first of these (a dock area
// numbered past the window's four sides).
TEST_F(QtDockStateTest, ADamagedArrangementLeavesTheDocksWhereTheyAre) {
  window_->addDockWidget(Qt::LeftDockWidgetArea, Dock(kFirst));
  QApplication::processEvents();
  const QByteArray state = window_->saveState();
  ASSERT_TRUE(HostUIQt::IsDockStateWellFormed(state));
  // The form's first parts: marker and version, the docks' marker, how many
  // areas, the first area's side and size, its sequence marker, orientation
  // and how many docks it holds.
  ASSERT_GE(state.size(), 31);
  ASSERT_EQ(static_cast<unsigned char>(state[8]), 0xfd);
  ASSERT_EQ(static_cast<unsigned char>(state[25]), 0xfc);
  const auto changed = [&](int at, const QByteArray& bytes) { return QByteArray(state).replace(at, bytes.size(), bytes); };
  const struct {
    const char* name;
    QByteArray damaged;
  } cases[] = {
      {"a dock area past the window's sides", changed(13, QByteArray::fromHex("fb000001"))},
      {"the fifth side", changed(13, QByteArray::fromHex("00000004"))},
      {"another version", changed(4, QByteArray::fromHex("00000001"))},
      {"more docks than bytes", changed(27, QByteArray::fromHex("7fffffff"))},
      {"an orientation of neither kind", changed(26, QByteArray::fromHex("07"))},
      {"cut short", state.left(state.size() - 1)},
      {"bytes left over", state + QByteArray::fromHex("42")},
      {"no docks' part", state.left(8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(HostUIQt::IsDockStateWellFormed(c.damaged));
    ASSERT_EQ(HostWorkspace::RestorePalettes(Workspace(c.damaged)), 2);
    QApplication::processEvents();
    ASSERT_TRUE(window_);
    EXPECT_EQ(window_->dockWidgetArea(Dock(kFirst)), Qt::LeftDockWidgetArea) << "where it was";
    EXPECT_EQ(window_->dockWidgetArea(Dock(kSecond)), Qt::RightDockWidgetArea);
    EXPECT_TRUE(Dock(kFirst)->isVisible() && Dock(kSecond)->isVisible());
  }
}

// An arrangement that leaves the tools floating far larger than any screen
// (11136 x 65531, found by fuzzing the workspace file) brings them back on
// the screen and no larger: at that size their picture alone took gigabytes
// and seconds to draw.
TEST_F(QtDockStateTest, ToolsLeftFloatingPastTheScreenComeBackOnIt) {
  const QByteArray state = QByteArray::fromHex(
      "000000ff00000000fd00000001000000010000012200000293fc0200000002fb0000001a00700061006c006500740074"
      "0065002d0032003000360030003001000000130000021c0000005700fffffffc00000235000000710000007101000019"
      "fa000000010200000002fb0000001c00700061006c0065007400740065002d0037006200300061003200310100000000"
      "ffffffff0000005700fffffffb0000001c00700061006c0065007400740065002d003700620030006100320032010000"
      "0000ffffffff0000005700ffffff000002550000029300000004000000040000000800000008fc000000010000000000"
      "0000010000000e0074006f006f006c0062006f00780300000000ffffffff5700fffffffb0000");
  ASSERT_TRUE(HostUIQt::IsDockStateWellFormed(state));
  ASSERT_EQ(HostWorkspace::RestorePalettes(Workspace(state)), 2);
  QApplication::processEvents();
  auto* tools = window_->findChild<QToolBar*>("toolbox");
  ASSERT_TRUE(tools);
  ASSERT_TRUE(tools->isFloating()) << "the arrangement leaves the tools floating";
  const QRect screen = window_->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(tools->geometry()))
      << tools->x() << "," << tools->y() << " " << tools->width() << "x" << tools->height() << " on a screen "
      << screen.width() << "x" << screen.height();
}

}  // namespace qt_dock_state_test

namespace qt_dock_state_test {

// The docks' columns left wide on a large window come back, or stay,
// within a smaller one: the document area keeps half of the window's width
// whether the window narrows under the docks or the arrangement is put back
// into a narrower window, and columns already narrow enough keep their
// widths. With the docks on the right, on the left (beside the tools) or
// on both sides: there each column has its own separator from the
// document, and a column held at its least width leaves the rest of the
// room to the other.
TEST_F(QtDockStateTest, ANarrowerWindowLeavesTheDocumentHalfOfIt) {
  QDockWidget* first = Dock(kFirst);
  QDockWidget* second = Dock(kSecond);
  QDockWidget* links = Dock(kLinksPanelWidgetID);
  ASSERT_TRUE(first && second && links);
  const Qt::DockWidgetArea left = Qt::LeftDockWidgetArea, right = Qt::RightDockWidgetArea;
  const struct {
    const char* name;
    Qt::DockWidgetArea first, second, links;
    // The first dock of each column (the docks of a side share theirs), and
    // the columns' widths as left on the large window.
    QList<QDockWidget*> columns;
    QList<int> wide, narrow;
  } sides[] = {
      {"the docks on the right", right, right, right, {first}, {620}, {300}},
      {"the docks on the left", left, left, left, {first}, {620}, {300}},
      {"one dock on the left, the others on the right", left, right, right, {first, second}, {450, 450}, {150, 150}},
      {"the docks on the left, the Links panel narrow on the right", left, left, right, {first, links}, {620, 120},
       {150, 150}},
  };
  const struct {
    const char* name;
    bool wide;           // else narrow
    bool putBack;        // put back from the workspace file, else the window narrowed
  } cases[] = {
      {"the window narrowed under wide columns", true, false},
      {"wide columns put back into a narrow window", true, true},
      {"narrow columns put back", false, true},
  };
  for (const auto& side : sides)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(side.name) + ", " + c.name);
      window_->resize(1500, 900);
      window_->addDockWidget(side.first, first);
      window_->addDockWidget(side.second, second);
      window_->addDockWidget(side.links, links);
      const QList<int>& widths = c.wide ? side.wide : side.narrow;
      window_->resizeDocks(side.columns, widths, Qt::Horizontal);
      ASSERT_TRUE(HostMainLoop::RunUntil(
          [&] {
            QApplication::processEvents();
            for (int i = 0; i < side.columns.size(); ++i)
              if (std::abs(side.columns[i]->width() - widths[i]) > 2) return false;
            return true;
          },
          5000))
          << first->width() << ", " << second->width() << ", " << links->width();
      const QByteArray arranged = window_->saveState();
      if (c.putBack) {
        // The next start: a window of a smaller screen, the docks as a fresh
        // one puts them (narrow, on the right), then the file.
        for (QDockWidget* dock : {first, second, links}) window_->addDockWidget(Qt::RightDockWidgetArea, dock);
        window_->resizeDocks({first}, {250}, Qt::Horizontal);
        window_->resize(1000, 700);
        QApplication::processEvents();
        ASSERT_EQ(HostWorkspace::RestorePalettes(Workspace(arranged)), 2);
      } else {
        window_->resize(1000, 700);
      }
      const auto documentWidth = [this] { return window_->centralWidget()->width(); };
      const bool fits = HostMainLoop::RunUntil(
          [&] {
            QApplication::processEvents();
            return documentWidth() >= window_->width() / 2;
          },
          5000);
      EXPECT_TRUE(fits) << "the document area " << documentWidth() << " of " << window_->width() << ", the docks "
                        << first->width() << ", " << second->width() << " and " << links->width();
      EXPECT_EQ(window_->dockWidgetArea(first), side.first);
      EXPECT_EQ(window_->dockWidgetArea(second), side.second);
      EXPECT_EQ(window_->dockWidgetArea(links), side.links);
      for (QDockWidget* dock : {first, second, links}) {
        EXPECT_GE(dock->width(), dock->minimumSizeHint().width()) << "no narrower than its least width";
        EXPECT_TRUE(window_->rect().contains(dock->geometry())) << "within the window";
      }
      if (!c.wide) {
        for (int i = 0; i < side.columns.size(); ++i)
          EXPECT_NEAR(side.columns[i]->width(), widths[i], 2) << "a column keeps its width";
      }
    }
}

// A floating palette moved (not resized) by a person: the workspace file
// kept written records its new place, and the next start puts it back
// there.
TEST_F(QtDockStateTest, APaletteMovedAndNotResizedIsWrittenWhereItWasPut) {
  const std::string file = (folder_ / "kept.xml").string();
  struct StopKeeping {
    ~StopKeeping() {
      HostWorkspace::KeepPalettesWritten(std::string());
      HostClock::UseRealClock();
    }
  } stopKeeping;
  HostClock::UseVirtualClock();
  QDockWidget* dock = Dock(kFirst);
  dock->setFloating(true);
  dock->setGeometry(40, 60, 300, 240);
  QApplication::processEvents();
  ASSERT_TRUE(dock->isFloating());
  const QSize size = dock->size();
  const auto settle = [] {
    for (int turn = 0; turn < 3; ++turn) {
      QApplication::processEvents();
      HostClock::Advance(2 * HostWorkspace::kArrangementSettleMs);
      while (HostMainLoop::RunOnce(0) > 0) {
      }
    }
  };
  settle();
  HostWorkspace::KeepPalettesWritten(file);
  qztest::WriteFile(file, "<workspace/>");
  const QPoint movedTo(140, 110);
  dock->move(movedTo);
  ASSERT_EQ(dock->size(), size) << "only moved";
  settle();
  const std::string written = qztest::ReadFile(file);
  ASSERT_NE(written.find("<docks layout="), std::string::npos) << "the move was not written: " << written;
  // The next start: the palette elsewhere, then the file.
  HostWorkspace::KeepPalettesWritten(std::string());
  dock->move(10, 10);
  QApplication::processEvents();
  ASSERT_GE(HostWorkspace::RestorePalettes(file), 2);
  QApplication::processEvents();
  EXPECT_TRUE(dock->isFloating());
  // Within the few pixels of the frame Qt reckons a floating dock's place by.
  EXPECT_LE((dock->pos() - movedTo).manhattanLength(), 4) << dock->x() << "," << dock->y();
}

}  // namespace qt_dock_state_test
