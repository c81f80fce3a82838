// The jobs panel docked in the application window and made as narrow as the
// dock lets a person make it: its toolbar's buttons (refresh, new job) and
// the palette's menu button are still wholly in view, inside the panel and
// not cut off by the dock's edge. A panel shown before the window opened
// (the workspace put it back at start) is docked as one opened later and
// answers the mouse there. A panel its code resizes (its stored layout
// applied) keeps the size of its dock. Showing the job details beside the
// tree leaves the toolbar in view and gives the pane room to read, in a dock
// at its declared width as in one the person made as narrow as it goes,
// docked or floating.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>
#include <QWidget>
#include <string>

#include "HostUIUser.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IJobsPanelController.h"
#include "ComponentModel.h"
#include "HostUI.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "QZUIPaletteIDs.h"
#include "QtBackend.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZUIJobsPaletteObserver.h"

namespace jobs_panel_dock_qt_road_test {

namespace {

constexpr WidgetID kRefreshPanelButtonWidgetID = qzpalette::kRefreshPanelWidgetID;
constexpr WidgetID kNewJobButtonWidgetID = kQZUINewJobWidgetID;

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

// The panel shows as a window of its own before the application window
// opens, then moves into a dock there. A click the window system hands the
// application window over the panel's first row selects that row's job, and
// a click on its menu button pops the panel's menu up.
TEST_F(JobsPanelDockQtRoadTest, APanelShownBeforeTheWindowOpensAnswersTheMouseInItsDock) {
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  ASSERT_TRUE(started.panels->IsPanelShown(kQZUIFilterPanel1WidgetID));
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  HostUIQt::SyncApplicationWindow();
  auto* dock = window_->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16));
  ASSERT_NE(dock, nullptr) << "the panel is docked in the application window";
  QTreeView* tree = nullptr;
  ASSERT_TRUE(Settle([&] {
    tree = dock->findChild<QTreeView*>();
    return dock->isVisible() && tree && tree->isVisible() && tree->model() && tree->model()->rowCount() > 0;
  })) << "the panel lists its jobs in the dock";
  // Where the window system delivers a click: to the application window,
  // at a point of it.
  const auto click = [&](QWidget* on, const QPoint& at) {
    QWindow* handle = window_->windowHandle();
    const QPointF where(on->mapTo(window_.data(), at));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, where, handle->mapToGlobal(where), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(handle, &event);
    }
  };
  const QRect row = tree->visualRect(tree->model()->index(0, 1));
  click(tree->viewport(), row.center());
  EXPECT_TRUE(Settle([&] { return !started.controller->GetSelectedJobs(0, 1).empty(); }))
      << "a click on a row selects its job";

  auto* menu = dock->findChild<QToolButton*>(QString("palette-menu-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16));
  ASSERT_TRUE(menu && menu->isVisible());
  HostUIUser::QueueMenuChoice(PMString());
  const size_t popped = HostUIUser::GetPoppedMenus().size();
  click(menu, menu->rect().center());
  EXPECT_TRUE(Settle([&] { return HostUIUser::GetPoppedMenus().size() > popped; })) << "the panel's menu pops up";
}

// The person made the dock wider than the panel is declared; then the
// panel's stored layout is applied, which sizes the panel from its code.
// The dock keeps its width, and the panel lays itself out at that width.
TEST_F(JobsPanelDockQtRoadTest, APanelSizedByItsCodeKeepsTheSizeOfItsDock) {
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  started.panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  HostUIQt::SyncApplicationWindow();
  auto* dock = window_->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16));
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(Settle([] { return ShownWidget(kQZUIFilterPanel1WidgetID) != nullptr; }));
  QWidget* panel = ShownWidget(kQZUIFilterPanel1WidgetID);
  const auto frameWidth = [&] { return int(started.panel->GetFrame().Width().GetValue()); };
  window_->resizeDocks({dock}, {dock->width() + 120}, Qt::Horizontal);
  ASSERT_TRUE(Settle([&] { return panel->width() == frameWidth(); }));
  const int widened = panel->width();

  started.controller->ProcessLoadPreferences();
  EXPECT_TRUE(Settle([&] { return frameWidth() == panel->width(); }))
      << "the panel " << panel->width() << " wide shows a view laid out " << frameWidth() << " wide";
  EXPECT_EQ(panel->width(), widened) << "the dock keeps its width";
}

// Showing the job details beside the tree grows the panel by the pane's
// width and raises its least width to tree and pane together. A dock a
// person had narrowed as far as it went kept its width: the panel's view,
// which cannot be that narrow with the pane, laid itself out wider than it
// showed, its toolbar and pane past the dock's edge.
struct DetailsCase {
  const char* name;
  bool narrowedFirst;  // the person dragged the dock's edge as far as it goes
  bool jobSelected;
  bool floating;  // the dock was made a window of its own first
};
class JobsPanelDetailsQtRoadTest : public JobsPanelDockQtRoadTest,
                                   public ::testing::WithParamInterface<DetailsCase> {};

TEST_P(JobsPanelDetailsQtRoadTest, ShowingTheDetailsKeepsTheToolbarInViewAndGivesThePaneRoom) {
  const DetailsCase& c = GetParam();
  window_ = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window_);
  qzuitest::StartedFilterPanel started;
  ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
  started.panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  HostUIQt::SyncApplicationWindow();
  auto* dock = window_->findChild<QDockWidget*>(QString("palette-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16));
  ASSERT_NE(dock, nullptr);
  ASSERT_TRUE(Settle([] { return ShownWidget(kQZUIFilterPanel1WidgetID) && ShownWidget(kNewJobButtonWidgetID); }));
  if (c.floating) {
    dock->setFloating(true);
    ASSERT_TRUE(Settle([&] { return dock->isFloating() && dock->isVisible(); }));
  }
  if (c.narrowedFirst) {
    const int declared = dock->width();
    if (c.floating)
      dock->resize(1, dock->height());
    else
      window_->resizeDocks({dock}, {1}, Qt::Horizontal);
    ASSERT_TRUE(Settle([&] {
      QWidget* panel = ShownWidget(kQZUIFilterPanel1WidgetID);
      return dock->width() < declared && panel && panel->width() == int(started.panel->GetFrame().Width().GetValue());
    })) << "narrowed, and the panel's view told of its width";
  }
  IJobsPanelController* controller = started.controller.get();
  if (c.jobSelected) {
    const PMString first = started.model->GetJobID(0, PMString());
    ASSERT_FALSE(first.IsEmpty());
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(first)}, started.panel));
  }
  if (controller->GetDetailPanelOrientation() != 1) controller->SetSwitchOrientation();
  ASSERT_FALSE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  IControlView* tree = controller->GetWidgetControlView(kQZUIJobsTreeWidgetID);
  actions->DoAction(HostUI::GetActiveContext(tree), kQZUIShowJobDetailsActionID, GSysPoint(), tree);
  ASSERT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  HostUIQt::SyncApplicationWindow();
  // What of a widget the dock shows: its rect within the dock's scrolling
  // viewport, cut to that viewport (children drawn over it do not count).
  QWidget* viewport = ShownWidget(kQZUIFilterPanel1WidgetID)->parentWidget();
  while (viewport && viewport->objectName() != QStringLiteral("qt_scrollarea_viewport")) viewport = viewport->parentWidget();
  ASSERT_NE(viewport, nullptr) << "the dock scrolls its panel";
  const auto inView = [&](QWidget* widget) {
    return widget ? QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()).intersected(viewport->rect()) : QRect();
  };
  const auto whole = [&](WidgetID id) {
    QWidget* widget = ShownWidget(id);
    return widget && inView(widget).size() == widget->size();
  };
  // Once Qt has laid the panel out with its pane (or given up trying).
  Settle([&] {
    return inView(ShownWidget(kQZUIDetailPaneWidgetID)).width() >= 150 && whole(kNewJobButtonWidgetID) &&
           whole(kRefreshPanelButtonWidgetID);
  });
  EXPECT_TRUE(whole(kRefreshPanelButtonWidgetID)) << "Refresh Panel is cut or out of view";
  EXPECT_TRUE(whole(kNewJobButtonWidgetID)) << "New Job... is cut or out of view";
  EXPECT_GE(inView(ShownWidget(kQZUIDetailPaneWidgetID)).width(), 150)
      << "the pane is squeezed in a dock " << dock->width() << " wide";
  QWidget* panel = ShownWidget(kQZUIFilterPanel1WidgetID);
  EXPECT_EQ(panel->width(), int(started.panel->GetFrame().Width().GetValue()))
      << "the panel shows as wide as its view is laid out";
}

const DetailsCase kDetailsCases[] = {
    {"AtItsDeclaredWidth", false, true, false},
    {"NarrowedAsFarAsItGoes", true, true, false},
    {"NarrowedWithNoJobSelected", true, false, false},
    {"FloatingNarrowedAsFarAsItGoes", true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Docks, JobsPanelDetailsQtRoadTest, ::testing::ValuesIn(kDetailsCases),
                         [](const ::testing::TestParamInfo<DetailsCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace jobs_panel_dock_qt_road_test
