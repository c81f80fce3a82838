// The jobs panel docked in the application window and made as narrow as the
// dock lets a person make it: its toolbar's buttons (refresh, new job) and
// the palette's menu button are still wholly in view, inside the panel and
// not cut off by the dock's edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QToolButton>
#include <QWidget>
#include <string>

#include "HostUIUser.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "QZUIPaletteIDs.h"
#include "QtBackend.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

namespace jobs_panel_dock_qt_road_test {

namespace {

constexpr WidgetID kRefreshPanelButtonWidgetID = 0x1AA158;
constexpr WidgetID kNewJobButtonWidgetID = 0x1AA15A;

QWidget* ShownWidget(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

// Lets Qt lay the window out until `done` holds or three seconds pass.
bool Settle(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    if (done()) return true;
    if (clock.elapsed() > 3000) return false;
  }
}

class JobsPanelDockQtRoadTest : public qztest::LoggedInTest {
 protected:
  JobsPanelDockQtRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    LogInToNewServer();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
    if (window_) {
      window_->close();
      delete window_.data();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  QPointer<QMainWindow> window_;
};

TEST_F(JobsPanelDockQtRoadTest, AtTheNarrowestDockTheToolbarButtonsLieWholeInThePanel) {
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  started.panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  HostUIQt::SyncApplicationWindow();
  auto* dock = window_->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16));
  ASSERT_NE(dock, nullptr) << "the panel is docked in the application window";
  auto* menu = dock->findChild<QToolButton*>(QString("palette-menu-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16));
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(Settle([] { return ShownWidget(kQZUIFilterPanel1WidgetID) && ShownWidget(kNewJobButtonWidgetID); }));
  const int declared = ShownWidget(kQZUIFilterPanel1WidgetID)->width();

  // A person drags the dock's edge as far as it goes.
  window_->resizeDocks({dock}, {1}, Qt::Horizontal);
  QWidget* panel = ShownWidget(kQZUIFilterPanel1WidgetID);
  ASSERT_NE(panel, nullptr);
  // Narrowed, and the panel's view told of its new width.
  ASSERT_TRUE(Settle([&] {
    return dock->width() < declared && panel->width() == int(started.panel->GetFrame().Width().GetValue());
  })) << "the dock " << dock->width() << " wide, the panel " << panel->width() << " and its view "
      << started.panel->GetFrame().Width().GetValue() << [&] {
           std::string all;
           for (QDockWidget* d : window_->findChildren<QDockWidget*>())
             all += " " + d->objectName().toStdString() + (d->isVisible() ? " shown " : " hidden ") +
                    std::to_string(d->minimumSizeHint().width()) + "/" + std::to_string(d->width()) + " w " +
                    std::to_string(d->widget()->minimumSizeHint().width());
           return all;
         }();
  struct Button {
    const char* name;
    QWidget* widget;
  } const buttons[] = {{"Refresh Panel", ShownWidget(kRefreshPanelButtonWidgetID)},
                       {"New Job...", ShownWidget(kNewJobButtonWidgetID)},
                       {"the panel's menu", menu->isVisible() ? menu : nullptr}};
  for (const Button& button : buttons) {
    SCOPED_TRACE(button.name);
    ASSERT_NE(button.widget, nullptr) << "shown";
    const QRect inDock(button.widget->mapTo(dock, QPoint(0, 0)), button.widget->size());
    EXPECT_TRUE(dock->rect().contains(inDock))
        << "x " << inDock.left() << " to " << inDock.right() << " in a dock " << dock->width() << " wide";
    // Nothing of it cut off by the dock's scrolling area.
    EXPECT_EQ(button.widget->visibleRegion(), QRegion(button.widget->rect()))
        << button.widget->visibleRegion().boundingRect().width() << " of its " << button.widget->width()
        << " pixels across show";
    if (button.widget != menu) {
      const QRect inPanel(button.widget->mapTo(panel, QPoint(0, 0)), button.widget->size());
      EXPECT_TRUE(panel->rect().contains(inPanel))
          << "x " << inPanel.left() << " to " << inPanel.right() << " in a panel " << panel->width() << " wide";
    }
  }
}

}  // namespace

}  // namespace jobs_panel_dock_qt_road_test
