// The back end's palettes (QtBackendPalettes.h):
// a panel shown as a palette, a window of its own or a dock in the
// application window; its size followed both ways between a person's
// resize and its panel's code; the width and height a dock opens at
// beside others; and the docks' arrangement the workspace keeps, given
// back to the next window.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "DVControlView.h"
#include "HostCommands.h"
#include "HostPaletteWorkspace.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelMgr.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QtBackend.h"
#include "QtBackendCore.h"
#include "QtBackendPalettes.h"
#include "QtDockState.h"
#include "QtForms.h"
#include "WidgetIDs.h"

namespace {

// A docked palette's close box hides the palette as its menu item does: the
// panel manager hears it, so the menu item loses its check mark and the
// workspace keeps the palette hidden at the next start. (Only a close the
// dock takes: the window going deletes its docks without closing them.)
// The quit's end of the event loop closes every window still open, a
// floating dock among them: that close is no person's, and the palette
// stays shown for the next start.
class PaletteCloseBox : public QObject {
 public:
  PaletteCloseBox(int32 widgetID, QObject* dock) : QObject(dock), widgetID_(widgetID) { dock->installEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Close && object == parent() && !HostCommands::HasQuit())
      if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr(); panels && panels->IsPanelShown(widgetID_))
        panels->HidePanel(widgetID_);
    return false;
  }

 private:
  const int32 widgetID_;
};

// A docked palette kept inside the application window. A dock whose least
// width grows (a scroll bar comes as the docks of its side share the
// height, before its palette is let go of its declared width) is widened
// by Qt at once, in place, past the window's edge; and a dock's own limits
// follow its palette's a turn of the event loop or more after they change,
// while the window lays its docks out at the limits they had. On a slow
// start a person sees the window that way, and a check or a picture taken
// then finds the palette reaching past the window. So a dock found past
// the window's edge brings the window's layout in step at once: its docks'
// own limits first (deepest widget first), then the window's dock areas at
// its present size.
class PaletteDockInWindow : public QObject {
 public:
  explicit PaletteDockInWindow(QDockWidget* dock) : QObject(dock) { dock->installEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Resize && event->type() != QEvent::Move) return false;
    auto* dock = qobject_cast<QDockWidget*>(object);
    auto* window = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!window || settling_ || !Astray(window, dock)) return false;
    settling_ = true;
    Settle(window);
    settling_ = false;
    return false;
  }
  // The docks' layouts and the window's, laid out again now.
  static void Settle(QMainWindow* window) {
    std::vector<std::pair<int, QLayout*>> layouts;
    for (QDockWidget* dock : window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (dock->isFloating() || dock->isHidden()) continue;
      const auto add = [&](QWidget* widget) {
        int depth = 0;
        for (QWidget* up = widget; up && up != dock; up = up->parentWidget()) ++depth;
        if (widget->layout()) layouts.emplace_back(depth, widget->layout());
      };
      add(dock);
      for (QWidget* part : dock->findChildren<QWidget*>()) add(part);
    }
    std::stable_sort(layouts.begin(), layouts.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : layouts) entry.second->activate();
    if (QLayout* own = window->layout()) {
      own->invalidate();
      own->activate();
    }
  }

 private:
  static bool Astray(const QMainWindow* window, const QDockWidget* dock) {
    return !dock->isFloating() && dock->isVisible() && !window->rect().contains(dock->geometry());
  }
  // One window's layout at a time: the docks it places move and resize.
  static inline bool settling_ = false;
};

// A palette's dock moved, resized, floated or docked (by a person's drag,
// its float button, a separator between docks): the workspace kept written
// is written once the changes stop, so that a host killed afterwards comes
// back with the arrangement the person made, not the one of the last show
// or hide.
class PaletteArrangement : public QObject {
 public:
  explicit PaletteArrangement(QDockWidget* dock) : QObject(dock) {
    dock->installEventFilter(this);
    QObject::connect(dock, &QDockWidget::topLevelChanged, this, [] { HostWorkspace::ArrangementChanged(); });
    QObject::connect(dock, &QDockWidget::dockLocationChanged, this, [] { HostWorkspace::ArrangementChanged(); });
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (object == parent() && (type == QEvent::Move || type == QEvent::Resize) &&
        static_cast<QWidget*>(object)->isVisible())
      HostWorkspace::ArrangementChanged();
    return false;
  }
};

// A floating palette shows where it was put (where the person left it, put
// back from the workspace): the window manager, placing the window as it
// maps it, at times puts it elsewhere instead (seen: at the screen's
// top-left corner, partly behind the application window). Once the
// window is on the screen it is given back the place it was shown at.
class FloatingPlaceKept : public QObject {
 public:
  explicit FloatingPlaceKept(QDockWidget* dock) : QObject(dock), dock_(dock) { dock->installEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == dock_ && event->type() == QEvent::Show && dock_->isFloating() && dock_->windowHandle()) {
      place_ = dock_->pos();
      if (platform_) platform_->removeEventFilter(this);
      platform_ = dock_->windowHandle();
      platform_->installEventFilter(this);
      watching_ = true;
      return false;
    }
    // Until then the place it is put at by the code is the one it keeps;
    // a move the window system reports (spontaneous) is the manager's.
    if (object == dock_ && event->type() == QEvent::Move && watching_ && !event->spontaneous()) place_ = dock_->pos();
    if (platform_ && object == platform_ && event->type() == QEvent::Expose && platform_->isExposed()) {
      platform_->removeEventFilter(this);
      platform_ = nullptr;
      // After the window's own handling of its exposure. A person dragging
      // it already keeps it where the drag takes it.
      QTimer::singleShot(0, this, [this] {
        if (!watching_) return;
        watching_ = false;
        if (dock_->isFloating() && dock_->isVisible() && dock_->pos() != place_ &&
            QGuiApplication::mouseButtons() == Qt::NoButton)
          dock_->move(place_);
      });
    }
    return false;
  }

 private:
  QDockWidget* dock_;
  QPointer<QWindow> platform_;
  QPoint place_;
  bool watching_ = false;
};

// A palette the workspace put back floating, while the application window
// it belongs to is not on the screen yet, shows right after that window
// does. Shown before it, it reached the window manager before the window it
// belongs to, and the manager took it for a window of its own: the
// application window, raised each time it was activated (a click in it, a
// dialog's close), then covered it, and the person saw no panel. Shown just
// after, it is that window's own, which the manager keeps in front of it.
// Nothing runs between the window's show and its palette's (the window's
// show ends with it), so the panel misses nothing its widgets are told.
class FloatingOnceWindowShown : public QObject {
 public:
  FloatingOnceWindowShown(QMainWindow* main, QDockWidget* dock, int32 widgetID)
      : QObject(dock), main_(main), dock_(dock), widgetID_(widgetID) {
    main->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    // Sent once the window itself was shown (its show event comes before).
    if (object != main_ || event->type() != QEvent::ShowToParent) return false;
    main_->removeEventFilter(this);
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    // Its platform window, if Qt made it while the window had none yet, is
    // made the window's own: the manager keeps it in front of the window.
    if (QWindow* own = dock_->windowHandle(); own && main_->windowHandle())
      own->setTransientParent(main_->windowHandle());
    if (dock_->isFloating() && panels && panels->IsPanelShown(widgetID_)) dock_->show();
    deleteLater();
    return false;
  }

 private:
  QPointer<QMainWindow> main_;
  QDockWidget* dock_;
  const int32 widgetID_;
};

// A palette docked in the application window: the window is as large as
// the person made it, so a palette taller (or wider) than the room its dock
// has scrolls there instead of growing the window past the screen. It asks
// for its content's whole size, so with room it opens at its declared size.
void FitDockColumns(QMainWindow* main);

class PaletteScroll : public QScrollArea {
 public:
  explicit PaletteScroll(QWidget* content) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(content);
  }
  // The content's smallest size changes once it has shown (a person may
  // then make the palette as small as its view allows): the dock asks again.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object == widget() && event->type() == QEvent::LayoutRequest) {
      updateGeometry();
      FitOnceLeastGrows();
    }
    return QScrollArea::eventFilter(object, event);
  }
  // A docked palette whose least width grew past its column's (its panel
  // grew a pane beside its list) is widened by Qt, and the document alone
  // gave way: the docks' columns are fitted again, as when the window
  // narrows, so the others give way too.
  void FitOnceLeastGrows() {
    const int least = minimumSizeHint().width();
    const int before = std::exchange(least_, least);
    if (least <= before) return;
    auto* dock = qobject_cast<QDockWidget*>(parentWidget());
    auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    if (!main || dock->isFloating() || !main->isVisible() || least <= dock->width()) return;
    QTimer::singleShot(0, main, [main = QPointer<QMainWindow>(main), dock = QPointer<QDockWidget>(dock)] {
      if (!main || !main->isVisible() || !dock || dock->isFloating()) return;
      // The window lays the wider dock out first: the columns are read as shown.
      if (QLayout* layout = main->layout()) layout->activate();
      // Only a dock that was widened to its least: one a person (or the
      // code) made wider meanwhile keeps the width it was given.
      if (dock->width() > dock->minimumSizeHint().width() + 1) return;
      FitDockColumns(main);
    });
  }
  QSize sizeHint() const override {
    const QWidget* content = widget();
    if (!content) return QScrollArea::sizeHint();
    return content->sizeHint().expandedTo(content->minimumSize()).grownBy(contentsMargins());
  }
  // A docked palette is never narrower than its content may be, with room
  // for the scroll bar it shows when the docks of its side leave it less
  // height than it needs: made narrower, the controls at its right (its
  // toolbar's buttons, its menu button) would lie out of view, reachable
  // only by scrolling sideways. It may still be made as low as any scroll
  // area: it scrolls up and down.
  // Nor is it lower than its content's least height while that takes no
  // more than half the screen: a dock lower than that scrolled the panel as
  // a whole, and the wheel at the end of its list took the panel's search
  // box and buttons out of view. Only a palette taller than that share of
  // the screen scrolls up and down, so that the docks of a side still fit
  // a small screen together; and every one does in a window whose docks
  // together would not fit its screen (HostUIQt::kDocksScrollProperty).
  QSize minimumSizeHint() const override {
    const QSize least = QScrollArea::minimumSizeHint();
    const QWidget* content = widget();
    if (!content) return least;
    const QMargins margins = contentsMargins();
    const QSize contentLeast = content->minimumSizeHint().expandedTo(content->minimumSize());
    const int width = contentLeast.width() + margins.left() + margins.right() + verticalScrollBar()->sizeHint().width();
    int height = least.height();
    const QWidget* top = window();
    const bool tight = top && top->property(HostUIQt::kDocksScrollProperty).toBool();
    if (const QScreen* shown = screen(); shown && !tight) {
      const int whole = contentLeast.height() + margins.top() + margins.bottom();
      if (whole <= shown->availableGeometry().height() / 2) height = std::max(height, whole);
    }
    return QSize(std::max(least.width(), width), height);
  }

 private:
  int least_ = 0;
};

// The width the docks at the window's sides may take together: what leaves
// the document area half of the window, less the tool bars at its sides
// and the separator between the docks and the document.
int DocksRoom(const QMainWindow* main) {
  int room = main->width() / 2 - main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main);
  for (QToolBar* bar : main->findChildren<QToolBar*>())
    if (!bar->isHidden() && !bar->isFloating() &&
        (main->toolBarArea(bar) == Qt::LeftToolBarArea || main->toolBarArea(bar) == Qt::RightToolBarArea))
      room -= bar->width();
  return room;
}

// The docks' columns at the window's sides held within DocksRoom: each side
// narrowed in proportion to its width, to no less than its docks' least
// width. Qt itself takes a narrower window's width off the document area
// alone (down to its least size), and a dock arrangement put back from a
// larger screen restores its docks' widths as they were: on a 1024 px
// screen a 620 px column left the document a 265 px strip.
// With docks on both sides, the second side's separator from the document
// comes off the room too, and a side held at its least width leaves the
// rest of the room to the other: else the document lost those pixels (a
// left column fitted as if a narrow right one could give up its share left
// the document 455 px of a 1000 px window).
void FitDockColumns(QMainWindow* main) {
  struct Side {
    Qt::DockWidgetArea area;
    QList<QDockWidget*> docks;
    int width = 0;
    int least = 0;
    int fitted = 0;
    bool held = false;  // at its least width, out of the sharing
  } sides[] = {{Qt::LeftDockWidgetArea, {}}, {Qt::RightDockWidgetArea, {}}};
  int taken = 0;
  int used = 0;
  for (Side& side : sides) {
    QRect column;
    for (QDockWidget* dock : main->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (dock->isHidden() || dock->isFloating() || main->dockWidgetArea(dock) != side.area) continue;
      side.docks.push_back(dock);
      column |= dock->geometry();
      side.least = std::max(side.least, dock->minimumSizeHint().width());
    }
    side.width = column.width();
    taken += side.width;
    if (!side.docks.isEmpty()) ++used;
  }
  const int separator = main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main);
  const int room = DocksRoom(main) - separator * std::max(0, used - 1);
  if (taken <= room || taken <= 0) return;
  // The room shared in proportion to the sides' widths; a side whose share
  // is below its least width is held at that, and the others share again
  // what it leaves.
  for (bool heldOne = true; heldOne;) {
    heldOne = false;
    int remaining = room;
    long long sharing = 0;
    for (const Side& side : sides)
      if (side.held) remaining -= side.least;
      else if (!side.docks.isEmpty()) sharing += side.width;
    for (Side& side : sides) {
      if (side.docks.isEmpty() || side.held) continue;
      side.fitted = sharing > 0 ? static_cast<int>(side.width * static_cast<long long>(std::max(0, remaining)) / sharing) : 0;
      if (side.fitted < side.least) heldOne = side.held = true;
    }
  }
  for (Side& side : sides) {
    if (side.docks.isEmpty()) continue;
    const int width = std::max(side.least, side.fitted);
    if (width >= side.width) continue;
    main->resizeDocks(side.docks, QList<int>(side.docks.size(), width), Qt::Horizontal);
  }
}

// The application window narrowed (fitted to a smaller screen than the one
// its arrangement was left on, or by a person): its docks give way with the
// document area, so that the document keeps half of the window. Once the
// window's own layout has taken the new size.
class DockColumnsFit : public QObject {
 public:
  explicit DockColumnsFit(QMainWindow* main) : QObject(main) {
    setObjectName("qzDockColumnsFit");
    main->installEventFilter(this);
  }
  // The window is this object's parent, which outlives it. It is compared as
  // a plain object: the filter still sees events while the window is being
  // destroyed, when it is no longer a main window to cast to.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (object != parent() || event->type() != QEvent::Resize) return false;
    const auto* resize = static_cast<QResizeEvent*>(event);
    if (resize->oldSize().isValid() && resize->size().width() >= resize->oldSize().width()) return false;
    QTimer::singleShot(0, this, [this] {
      auto* main = qobject_cast<QMainWindow*>(parent());
      if (main && main->isVisible()) FitDockColumns(main);
    });
    return false;
  }
};

}  // namespace

namespace HostUIQtBackend {

void QtBackendPalettes::PaletteChanged(IControlView* panel) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panel || !panels) return;
  backend_.EnsureApplication();
  const int32 id = panel->GetWidgetID();
  QPointer<QWidget>& window = palettes_[panel];
  if (!panels->IsPanelShown(id)) {
    if (window) window->hide();
    return;
  }
  const QString title = QtBackendToQString(HostUI::ShownText(panels->GetPaletteLabel(id, IPanelMgr::kPaletteTitle)));
  if (!window) {
    QWidget* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PaletteMenuButton(id), 0, Qt::AlignRight);
    QWidget* realised = backend_.Realise(panel);
    WatchPaletteSize(panel, realised);
    layout->addWidget(realised);
    // A palette's rows read as a dialog's do (and as its pictures show).
    content->setProperty(kFormProperty, true);
    HostUIQt::ArrangeForm(content);
    if (QMainWindow* main = HostUIQt::GetMainWindow()) {
      // In the application window a palette is a dock: hidden and shown
      // again, it comes back where the person left it.
      auto* dock = new QDockWidget(title, main);
      dock->setObjectName(QString("palette-%1").arg(id, 0, 16));
      new PaletteCloseBox(id, dock);
      new PaletteDockInWindow(dock);
      new PaletteArrangement(dock);
      new FloatingPlaceKept(dock);
      dock->setWidget(new PaletteScroll(content));
      // Where the person left it in an earlier run, when the window was
      // given that arrangement; else on the right, as wide as the palette
      // is declared. (Added first, a dock counts as restored already.)
      if (!main->restoreDockWidget(dock)) {
        main->addDockWidget(Qt::RightDockWidgetArea, dock);
        OpenAtDeclaredWidth(main, dock, realised, panel);
      } else {
        KeepArrangedSize(panel, dock);
        // Put back at the width it had, maybe on a larger screen.
        if (main->isVisible()) FitDockColumns(main);
      }
      window = dock;
    } else {
      window = content;
      content->setWindowFlags(Qt::Tool);
    }
    backend_.Count(window);
  }
  window->setWindowTitle(title);
  // The menu button shows while the panel has a menu.
  if (auto* button = window->findChild<QToolButton*>(PaletteMenuButtonName(id)))
    button->setVisible(!panels->GetPanelMenuPath(id).IsEmpty());
  if (!qobject_cast<QDockWidget*>(window.data())) {
    const PMPoint where = panels->GetPalettePosition(id);
    window->move(static_cast<int>(where.X().GetValue()), static_cast<int>(where.Y().GetValue()));
  }
  window->show();
  // Docked in the window once it shows, the palette adds its least height
  // to its column's: on a small screen the window grew past the screen's
  // bottom with it (its status bar out of view). Laid out now, the window is
  // fitted to its screen again, its docks scrolling where they must.
  auto* dock = qobject_cast<QDockWidget*>(window.data());
  QMainWindow* main = HostUIQt::GetMainWindow();
  if (dock && !dock->isFloating() && main && main->isVisible()) {
    if (QLayout* layout = main->layout()) layout->activate();
    HostUIQt::KeepWithinScreen(main);
  }
}

// A person resizing a palette (its dock or its window) resizes the panel
// as the scripted user's hand does: the panel's view constrains the size
// (its limits, a height that snaps to steps) and hears its Resize. What
// Qt may shrink the palette to is the view's own smallest size.
class QtBackendPalettes::PaletteSizeWatcher : public QObject {
 public:
  PaletteSizeWatcher(QtBackendPalettes* palettes, IControlView* panel, QObject* parent)
      : QObject(parent), backend_(&palettes->backend_), palettes_(palettes), panel_(panel) {}
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    if (event->type() == QEvent::Show && widget && !widget->property("qzMayShrink").toBool()) {
      // It first opens at its declared size; once shown, a person may
      // make it as small as its view allows.
      QTimer::singleShot(0, widget, [backend = backend_, panel = panel_, widget] {
        // The panel may be gone by now (its Qt widget goes later).
        if (backend->Find(panel) != widget) return;
        widget->setProperty("qzMayShrink", true);
        QtBackend::Syncing syncing(backend);
        QtBackend::ApplyFrame(panel, widget);
      });
      return false;
    }
    if (event->type() != QEvent::Resize || backend_->syncing_) return false;
    if (!widget || backend_->Find(panel_) != widget) return false;
    // While the main thread waits the panel's code may not run: it hears
    // of the size the palette has once the wait is over.
    if (HostMainLoop::IsWaiting()) {
      QPointer<QWidget> resized(widget);
      HostMainLoop::PostTask([this, resized] {
        if (resized && backend_->Find(panel_) == resized) Resized(resized->size());
      });
      return false;
    }
    Resized(static_cast<QResizeEvent*>(event)->size());
    return false;
  }
  void Resized(const QSize& size) {
    const PMRect frame = panel_->GetFrame();
    if (size.width() == std::lround(frame.Width().GetValue()) &&
        size.height() == std::lround(frame.Height().GetValue()))
      return;
    palettes_->userResizing_ = true;
    QtBackend::Guarded([&] { HostWidgets::UserResize(panel_, PMPoint(size.width(), size.height())); });
    palettes_->userResizing_ = false;
  }

 private:
  QtBackend* backend_;
  QtBackendPalettes* palettes_;
  IControlView* panel_;
};
// A palette's panel resized by the code (grown by its detail pane, turned)
// in a palette window of its own: the window grows or shrinks with it, so
// that what the panel gained is in view. A person's own resize is not
// echoed back, and a docked palette keeps the size its dock gives it.
void QtBackendPalettes::FollowPaletteFrame(IControlView* view, QWidget* widget) {
  if (userResizing_ || !widget->property("qzMayShrink").toBool() || !widget->isVisible()) return;
  QWidget* window = widget->window();
  for (QWidget* up = widget; up; up = up->parentWidget())
    if (qobject_cast<QDockWidget*>(up)) {
      // The panel's code sized it (its stored layout applied), but the
      // dock does not follow: the panel is handed back the size its dock
      // gives it once that code is done, else it lays itself out narrower
      // or wider than it shows (its buttons short of the dock's edge).
      QPointer<QWidget> docked(widget);
      QTimer::singleShot(0, widget, [this, view, docked] {
        if (!docked || backend_.Find(view) != docked || !docked->isVisible()) return;
        // The code may have changed the panel's limits after its size (a
        // detail pane shown beside the tree once the panel grew for it):
        // the dock is held to the limits they are now. Else a dock
        // narrower than them keeps its width, the panel's view cannot be
        // made as narrow, and it lays itself out wider than it shows, its
        // toolbar and pane past the dock's edge.
        RefreshPaletteLimits(view, docked);
        const PMRect frame = view->GetFrame();
        const QSize size = docked->size();
        if (size.width() == std::lround(frame.Width().GetValue()) &&
            size.height() == std::lround(frame.Height().GetValue()))
          return;
        userResizing_ = true;
        QtBackend::Guarded([&] { HostWidgets::UserResize(view, PMPoint(size.width(), size.height())); });
        userResizing_ = false;
      });
      return;
    }
  if (!window || window == widget) return;
  const PMRect frame = view->GetFrame();
  const QSize size(static_cast<int>(std::lround(frame.Width().GetValue())),
                   static_cast<int>(std::lround(frame.Height().GetValue())));
  // The window is the panel and what its layout puts round it (margins,
  // the menu button above): reckoned from the layout, not from the sizes
  // Qt has applied so far, which lag behind a resize or two in a row.
  QSize chrome(0, 0);
  if (QLayout* layout = window->layout()) {
    const QMargins margins = layout->contentsMargins();
    chrome = QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    for (int i = 0; i < layout->count(); ++i) {
      QWidget* other = layout->itemAt(i)->widget();
      if (!other || other == widget || other->isHidden()) continue;
      chrome.rheight() += other->sizeHint().height() + std::max(layout->spacing(), 0);
    }
  }
  const QSize target = size + chrome;
  // The window's smallest size follows its panel's limits (a pane turned
  // from beside the tree to below it lowers them): taken first, so the
  // resize is not held at the old limits.
  if (QLayout* layout = window->layout()) layout->activate();
  if (target != window->size()) window->resize(target);
}
// A palette's panel as small as its view's limits allow now.
void QtBackendPalettes::RefreshPaletteLimits(IControlView* view, QWidget* widget) {
  QtBackend::Syncing syncing(&backend_);
  QtBackend::ApplyFrame(view, widget);
}
// A palette the arrangement put back takes the size the person left it at,
// as one shown before: its panel is let go of its declared size at once.
// Held to it until it shows, with room for a scroll bar beside it, the dock
// came back wider than it was left (by the scroll bar), start after start.
void QtBackendPalettes::KeepArrangedSize(IControlView* panel, QDockWidget* dock) {
  QWidget* realised = backend_.Find(panel);
  if (!realised || realised->property("qzMayShrink").toBool()) return;
  realised->setProperty("qzMayShrink", true);
  RefreshPaletteLimits(panel, realised);
  // The dock asks its palette's least size again now, before the window
  // lays it out at the arrangement's size.
  if (QWidget* scroll = dock->widget()) scroll->updateGeometry();
  if (dock->layout()) dock->layout()->invalidate();
}
void QtBackendPalettes::WatchPaletteSize(IControlView* panel, QWidget* widget) {
  widget->installEventFilter(new PaletteSizeWatcher(this, panel, widget));
}

// A palette docked beside others opens as wide as its panel is declared,
// as a floating one does: the docks of one side share a width, and at the
// width of a narrower neighbour the panel's own controls (its buttons, its
// menu button at the right) would lie out of view, reachable only by
// scrolling sideways. It only widens the side: a wider neighbour keeps
// its width. The window keeps its size; the document area gives way, but
// keeps half of the window's width where the docks can be that narrow (a
// small screen's window is not left a strip of its document): the side
// then opens no wider than that leaves, and no narrower than its docks'
// least width, at which their controls are all in view.
// The docks of a side share its height too, so a palette taller than its
// share scrolls: room is kept for the scroll bar beside the panel.
// `realised` is the Qt widget of the palette's panel `panel`: before it
// shows it holds to its declared width, and is let go down to its view's
// least width where the half of the window asks for less.
void QtBackendPalettes::OpenAtDeclaredWidth(QMainWindow* main, QDockWidget* dock, QWidget* realised, IControlView* panel) {
  int width = dock->sizeHint().width() + dock->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, dock);
  if (realised && panel && !realised->property("qzMayShrink").toBool() && main->width() / 2 < width) {
    const long viewLeast = std::lround(panel->ConstrainDimensions(PMPoint(0, 0)).X().GetValue());
    if (viewLeast > 0 && viewLeast < realised->minimumWidth()) {
      // As once shown: the panel may be as narrow as its view allows, its
      // declared width no longer held when its code sizes it.
      realised->setProperty("qzMayShrink", true);
      realised->setMinimumWidth(static_cast<int>(viewLeast));
      // The dock asks its palette's least size again now, not at the next
      // turn of the event loop.
      if (QWidget* scroll = dock->widget()) scroll->updateGeometry();
      if (dock->layout()) dock->layout()->invalidate();
    }
  }
  int least = dock->minimumSizeHint().width();
  int neighbours = 0;
  int elsewhere = 0;  // the width of the docks at the other side
  for (QDockWidget* other : main->findChildren<QDockWidget*>()) {
    if (other == dock || other->isHidden() || other->isFloating()) continue;
    const Qt::DockWidgetArea area = main->dockWidgetArea(other);
    if (area == main->dockWidgetArea(dock)) {
      neighbours = std::max(neighbours, other->width());
      least = std::max(least, other->minimumSizeHint().width());
    } else if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
      elsewhere = std::max(elsewhere, other->width());
    }
  }
  const int share = DocksRoom(main) - elsewhere;
  width = std::max(std::min(width, std::max(share, least)), neighbours);
  main->resizeDocks({dock}, {width}, Qt::Horizontal);
  OpenTallEnough(main, dock);
}
// A palette docked below others in a column opens as tall as it is
// declared (its list shows its rows, not three), or, where the column
// is too low for that, with all of the column the others leave at their
// least heights. The others share what is left as they shared the room
// over their least heights.
void QtBackendPalettes::OpenTallEnough(QMainWindow* main, QDockWidget* dock) {
  std::vector<QDockWidget*> others;
  int othersHeight = 0, othersLeast = 0;
  for (QDockWidget* other : main->findChildren<QDockWidget*>())
    if (other != dock && !other->isHidden() && !other->isFloating() &&
        main->dockWidgetArea(other) == main->dockWidgetArea(dock)) {
      others.push_back(other);
      othersHeight += other->height();
      othersLeast += other->minimumSizeHint().height();
    }
  if (others.empty()) return;
  const int separators =
      static_cast<int>(others.size()) * main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main);
  const int column = std::max(main->centralWidget() ? main->centralWidget()->height() : 0, othersHeight);
  const int wanted = dock->sizeHint().height();
  const int height = std::max(std::min(wanted, column - separators - othersLeast), dock->minimumSizeHint().height());
  QList<QDockWidget*> docks;
  QList<int> heights;
  // Each keeps its least height; what is left over that is shared as the
  // room they had over it. Shared in proportion to their whole heights, a
  // dock already near its least was handed less than it, held there by Qt,
  // and the overshoot came off the dock that opened.
  int spare = std::max(column - separators - height - othersLeast, 0);
  int over = 0;
  for (QDockWidget* other : others) over += std::max(other->height() - other->minimumSizeHint().height(), 0);
  for (size_t i = 0; i < others.size(); ++i) {
    const int least = others[i]->minimumSizeHint().height();
    const int room = std::max(others[i]->height() - least, 0);
    const int share = i + 1 == others.size() ? spare
                      : over > 0           ? room * spare / over
                                           : spare / static_cast<int>(others.size() - i);
    over -= room;
    spare -= share;
    docks.push_back(others[i]);
    heights.push_back(least + share);
  }
  docks.push_back(dock);
  heights.push_back(height);
  main->resizeDocks(docks, heights, Qt::Vertical);
}

void QtBackendPalettes::MakeRoomToShow(QWidget* focused) {
  QMainWindow* main = HostUIQt::GetMainWindow();
  if (!main || !focused) return;
  QScrollArea* area = nullptr;
  QDockWidget* dock = nullptr;
  for (QWidget* up = focused->parentWidget(); up && !dock; up = up->parentWidget()) {
    auto* scroll = qobject_cast<QScrollArea*>(up);
    if (!area && scroll && scroll->widget() && scroll->widget()->isAncestorOf(focused)) area = scroll;
    dock = qobject_cast<QDockWidget*>(up);
  }
  if (!area || !dock || dock->isFloating() || !dock->isAncestorOf(area)) return;
  const int bottom = focused->mapTo(area->widget(), QPoint(0, focused->height())).y();
  if (bottom <= area->viewport()->height()) return;
  OpenTallEnough(main, dock);
  // Laid out now, so that the scroll that follows sees the dock's new height.
  if (QLayout* layout = main->layout()) layout->activate();
}

// A palette's menu button: pressed, the panel's menu pops up under it
// (the host's IPanelMgr::PopUpPanelMenu, which asks AskMenuChoice).
QString QtBackendPalettes::PaletteMenuButtonName(int32 id) { return QString("palette-menu-%1").arg(id, 0, 16); }
QToolButton* QtBackendPalettes::PaletteMenuButton(int32 id) {
  auto* button = new QToolButton;
  button->setObjectName(PaletteMenuButtonName(id));
  button->setText(QString::fromUtf8("\u2261"));
  button->setAutoRaise(true);
  button->setToolTip(QObject::tr("Panel menu"));
  button->setVisible(false);
  QObject::connect(button, &QToolButton::clicked, [id] {
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) panels->PopUpPanelMenu(id);
  });
  return button;
}

// Docked at a side, the room is what the docks may take there (DocksRoom)
// less the column at the other side and its separator; at the top or the
// bottom, the window's width. A palette of its own may be as wide as its
// screen. Each less what the palette puts round its panel.
int QtBackendPalettes::RoomWidth(IControlView* panel) const {
  const auto found = palettes_.find(panel);
  if (found == palettes_.end() || !found->second || !found->second->isVisible()) return 0;
  QWidget* window = found->second;
  const QWidget* shown = backend_.Find(panel);
  if (!shown) return 0;
  auto* dock = qobject_cast<QDockWidget*>(window);
  auto* main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
  int room = 0;
  if (!dock || dock->isFloating() || !main) {
    const QScreen* screen = window->screen();
    if (!screen) return 0;
    room = screen->availableGeometry().width();
  } else if (!main->isVisible()) {
    // Not laid out yet: its sizes tell nothing.
    return 0;
  } else {
    const Qt::DockWidgetArea area = main->dockWidgetArea(dock);
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
      const Qt::DockWidgetArea opposite = area == Qt::LeftDockWidgetArea ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
      QRect column;
      for (QDockWidget* other : main->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!other->isHidden() && !other->isFloating() && main->dockWidgetArea(other) == opposite)
          column |= other->geometry();
      room = DocksRoom(main);
      if (!column.isEmpty())
        room -= column.width() + main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main);
    } else {
      room = main->width();
    }
  }
  return std::max(0, room - (window->width() - shown->width()));
}

void QtBackendPalettes::PaletteRaised(IControlView* panel) {
  const auto found = palettes_.find(panel);
  if (found == palettes_.end() || !found->second) return;
  QWidget* window = found->second;
  if (auto* dock = qobject_cast<QDockWidget*>(window)) dock->raise();
  window->raise();
}

bool16 QtBackendPalettes::UserResizePalette(IControlView* panel, const PMPoint& size) {
  QWidget* shown = backend_.Find(panel);
  if (!shown || !shown->isVisible() || !palettes_.count(panel)) return kFalse;
  QWidget* window = shown->window();
  const QSize wanted(static_cast<int>(std::lround(size.X().GetValue())),
                     static_cast<int>(std::lround(size.Y().GetValue())));
  window->resize(window->size() + (wanted - shown->size()));
  // The window's layout hands the new size down as the toolkit's events
  // are handled: a few turns of them, not a wait.
  for (int turn = 0; turn < 5; ++turn) QApplication::processEvents();
  return kTrue;
}

void QtBackendPalettes::DockPalettes() {
  QMainWindow* main = HostUIQt::GetMainWindow();
  if (!main) return;
  if (!main->findChild<QObject*>("qzDockColumnsFit", Qt::FindDirectChildrenOnly)) new DockColumnsFit(main);
  for (auto& [panel, window] : palettes_) {
    if (!window || qobject_cast<QDockWidget*>(window.data())) continue;
    const bool shown = window->isVisible();
    // The palette showed as a window of its own before the application
    // window opened (the workspace put it back at start). Its parts move
    // into a new container, docked as a palette opened now is: the old
    // one keeps the platform window it had as a window, and Qt would go on
    // delivering the mouse there, to a window no longer on the screen, so
    // nothing in the dock would answer a click.
    auto* content = new QWidget;
    content->setProperty(kFormProperty, true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    if (QLayout* old = window->layout()) {
      while (QLayoutItem* item = old->takeAt(0)) {
        QWidget* part = item->widget();
        const Qt::Alignment alignment = item->alignment();
        delete item;
        if (part) layout->addWidget(part, 0, alignment);
      }
    }
    auto* dock = new QDockWidget(window->windowTitle(), main);
    dock->setObjectName(QString("palette-%1").arg(panel->GetWidgetID(), 0, 16));
    new PaletteCloseBox(panel->GetWidgetID(), dock);
    new PaletteDockInWindow(dock);
    new PaletteArrangement(dock);
    new FloatingPlaceKept(dock);
    dock->setWidget(new PaletteScroll(content));
    main->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setVisible(shown);
    if (pending_.isEmpty()) OpenAtDeclaredWidth(main, dock, nullptr, nullptr);
    window->hide();
    window->deleteLater();
    window = dock;
    backend_.Count(dock);
  }
  // A new window: the arrangement an earlier run left, once; the panel
  // manager still says which palettes show.
  kept_.clear();
  if (pending_.isEmpty()) return;
  // Into a window not on the screen yet, the arrangement's floating
  // palettes are put back off the screen: Qt shows a palette the
  // arrangement left floating at once, before the window it belongs to,
  // and it was hidden again below and shown after the window milliseconds
  // later. Handed a map, an unmap and a map of one window at once, the
  // window manager at times left it unmapped (a panel that never came on
  // the screen) or behind the window, on a loaded machine.
  const bool notShownYet = !main->isVisible() && HostUIQt::CanAskAPerson();
  std::vector<QPointer<QDockWidget>> heldOff;
  if (notShownYet)
    for (QDockWidget* dock : main->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
      if (!dock->testAttribute(Qt::WA_DontShowOnScreen)) {
        dock->setAttribute(Qt::WA_DontShowOnScreen);
        heldOff.emplace_back(dock);
      }
  main->restoreState(pending_);
  pending_.clear();
  // A window already on the screen fits the arrangement now; one not shown
  // yet does once it takes its size there (DockColumnsFit).
  if (main->isVisible()) FitDockColumns(main);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  for (auto& [panel, window] : palettes_) {
    if (!window) continue;
    if (auto* dock = qobject_cast<QDockWidget*>(window.data())) KeepArrangedSize(const_cast<IControlView*>(panel), dock);
    // A floating palette comes back on the screen and no larger than it:
    // a damaged or foreign arrangement must not open a window past every
    // screen, nor ask for the memory such a window's picture takes.
    auto* dock = qobject_cast<QDockWidget*>(window.data());
    bool afterWindow = false;
    if (dock && dock->isFloating()) {
      FitOnScreen(main, dock);
      afterWindow = !main->isVisible() && HostUIQt::CanAskAPerson();
      if (afterWindow) new FloatingOnceWindowShown(main, dock, panel->GetWidgetID());
    }
    if (panels) window->setVisible(!afterWindow && panels->IsPanelShown(panel->GetWidgetID()) != kFalse);
    else if (afterWindow) window->hide();
  }
  // Every floating one is hidden by now, to show once the window does.
  for (const QPointer<QDockWidget>& dock : heldOff)
    if (dock) dock->setAttribute(Qt::WA_DontShowOnScreen, false);
  // So does a toolbar the arrangement left floating (the tools): one
  // restored 11136 x 65531 took gigabytes for its picture.
  for (QToolBar* bar : main->findChildren<QToolBar*>())
    if (bar->isFloating()) FitOnScreen(main, bar);
}
void QtBackendPalettes::FitOnScreen(QMainWindow* main, QWidget* window) {
  if (QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen())
    HostUIQt::KeepPaletteWithinScreen(window, screen->availableGeometry());
}
// The docks' arrangement, then (after a ";", which base64 never holds)
// the window's own place and size, maximised or not: the next window comes
// back as the person left this one.
std::string QtBackendPalettes::SaveDockLayout() {
  if (QMainWindow* main = HostUIQt::GetMainWindow())
    kept_ = main->saveState().toBase64().toStdString() + ";" + main->saveGeometry().toBase64().toStdString();
  return kept_;
}
void QtBackendPalettes::RestoreDockLayout(const std::string& layout) {
  const size_t split = layout.find(';');
  pending_ = QByteArray::fromBase64(QByteArray::fromStdString(layout.substr(0, split)));
  pendingGeometry_ = split == std::string::npos
                         ? QByteArray()
                         : QByteArray::fromBase64(QByteArray::fromStdString(layout.substr(split + 1)));
  // Only an arrangement in the form this host writes reaches Qt, whose
  // reader would crash on some damaged ones; any other leaves the docks
  // where they are, as a workspace file that cannot be read does.
  if (!HostUIQt::IsDockStateWellFormed(pending_)) pending_.clear();
  // Until a window gives its own, the arrangement handed in is the one a
  // workspace written meanwhile keeps.
  else if (!HostUIQt::GetMainWindow()) kept_ = layout;
  if (HostUIQt::GetMainWindow()) DockPalettes();
}
// The window's place as an earlier run left it, once; empty when none.
QByteArray QtBackendPalettes::TakeWindowGeometry() { return std::exchange(pendingGeometry_, QByteArray()); }

void QtBackendPalettes::Forget(IControlView* panel) {
  if (const auto palette = palettes_.find(panel); palette != palettes_.end()) {
    if (palette->second) {
      palette->second->hide();
      palette->second->deleteLater();
    }
    palettes_.erase(palette);
  }
}

}  // namespace HostUIQtBackend
