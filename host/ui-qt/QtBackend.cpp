// The host's UI on Qt Widgets: panels, palettes, dialogs, tree views and
// menus of the widget model shown as windows, and the user's input fed back
// into the model as a user's edits. Loaded only with --gui and by tests; the
// library registers itself as the host's UI back end when it loads.
//
// Texts from the widget model are always plain text: labels are
// Qt::PlainText and "&" in button texts is doubled, so nothing a server sends
// is taken as markup or a mnemonic.
#include <map>

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QStyle>
#include <QFontMetrics>
#include <QToolButton>
#include <QMainWindow>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QLineEdit>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QThread>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolBar>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DVControlView.h"
#include "HostUI.h"
#include "HostTextValidation.h"
#include "HostWidgets.h"
#include "IDialog.h"
#include "IEvent.h"
#include "IInterfaceFonts.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanorama.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "QtBackend.h"
#include "QtBackendLabel.h"
#include "QtDockState.h"
#include "QtForms.h"
#include "QtLayoutView.h"
#include "QtReadable.h"
#include "MainLoop.h"
#include "QtTreeModel.h"
#include "QtDragDrop.h"
#include "QtWidgetKinds.h"
#include "QtWaitKeeper.h"
#include "IEventHandler.h"
#include "IWidgetParent.h"
#include <QScreen>
#include <QMenu>
#include <QCursor>
#include <QToolTip>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QRadioButton>
#include <QScrollArea>
#include <QHelpEvent>
#include <cmath>

namespace {

using HostUIQtBackend::Breakable;
using HostUIQtBackend::SelectableLabel;

QString QtBackendToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}

// An entry QComboBox::insertSeparator made.
bool QtBackendIsSeparator(const QComboBox* combo, int index) {
  return combo->itemData(index, Qt::AccessibleDescriptionRole).toString() == QStringLiteral("separator");
}

// The greyed hint of an empty text box, translated.
QString QtBackendPlaceholder(IControlView* view) {
  auto* own = dynamic_cast<DVControlView*>(view);
  if (!own || own->GetPlaceholder().IsEmpty()) return QString();
  PMString hint = own->GetPlaceholder();
  hint.Translate();
  return QtBackendToQString(hint);
}

PMString FromQString(const QString& text) {
  PMString typed(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size())));
  typed.SetTranslatable(kFalse);  // what a person types is never a key
  return typed;
}

// A docked palette's close box hides the palette as its menu item does: the
// panel manager hears it, so the menu item loses its check mark and the
// workspace keeps the palette hidden at the next start. (Only a close the
// dock takes: the window going deletes its docks without closing them.)
class PaletteCloseBox : public QObject {
 public:
  PaletteCloseBox(int32 widgetID, QObject* dock) : QObject(dock), widgetID_(widgetID) { dock->installEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Close && object == parent())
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

// A palette docked in the application window: the window is as large as
// the person made it, so a palette taller (or wider) than the room its dock
// has scrolls there instead of growing the window past the screen. It asks
// for its content's whole size, so with room it opens at its declared size.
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
    if (object == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(object, event);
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
  // a small screen together.
  QSize minimumSizeHint() const override {
    const QSize least = QScrollArea::minimumSizeHint();
    const QWidget* content = widget();
    if (!content) return least;
    const QMargins margins = contentsMargins();
    const QSize contentLeast = content->minimumSizeHint().expandedTo(content->minimumSize());
    const int width = contentLeast.width() + margins.left() + margins.right() + verticalScrollBar()->sizeHint().width();
    int height = least.height();
    if (const QScreen* shown = screen()) {
      const int whole = contentLeast.height() + margins.top() + margins.bottom();
      if (whole <= shown->availableGeometry().height() / 2) height = std::max(height, whole);
    }
    return QSize(std::max(least.width(), width), height);
  }
};

// Buttons and check boxes take "&x" as a mnemonic; their texts are shown as
// they are.
QString NoMnemonic(const PMString& text) { return QtBackendToQString(HostUI::ShownText(text)).replace('&', "&&"); }

PMString TextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

// Counts paints of a widget (for the first-paint measure).
class PaintCounter : public QObject {
 public:
  using QObject::QObject;
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Set on a dialog's window and a palette's content: the rows under it are
// laid out as one form.
constexpr const char* kFormProperty = "qzForm";

class QtBackend : public HostUIBackend {
 public:
  QtBackend() { HostUI::SetBackend(this); }
  ~QtBackend() override {
    if (HostUI::GetBackend() == this) HostUI::SetBackend(nullptr);
  }
  const char* GetName() const override { return "Qt Widgets"; }

  void WidgetChanged(IControlView* view, WidgetAspect aspect) override {
    QWidget* widget = Find(view);
    if (!widget) return;
    // A selection made in Qt comes back as the model's echo: Qt shows it already.
    if (aspect == WidgetAspect::kTreeSelection && syncing_) return;
    Syncing syncing(this);
    switch (aspect) {
      case WidgetAspect::kValue: ShowValue(view, widget); break;
      case WidgetAspect::kEnabled: ShowEnabled(view, widget); break;
      case WidgetAspect::kVisible:
        if (!widget->isWindow()) {
          widget->setVisible(view->IsVisible());
          RefitForStep(view);
        }
        break;
      case WidgetAspect::kFrame:
        ApplyFrame(view, widget);
        FollowPaletteFrame(view, widget);
        break;
      case WidgetAspect::kChildren:
        if (view->GetWidgetKind() != WidgetKind::kTreeView) RebuildChildren(view, widget);
        break;
      case WidgetAspect::kFocus:
        widget->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
        break;
      case WidgetAspect::kTreeRows:
        if (auto* model = TreeModel(widget)) {
          model->Reset();
          model->ShowSideways();
          // The reset closes every row in Qt, not in the tree itself: a row
          // just opened whose children came in since (a filter's list,
          // whose children are fetched as the row opens) stays open.
          ShowOpenRows(view, widget);
          // The reset clears what Qt shows selected, not the tree's own
          // selection (a refresh keeps it): shown again, a person's next
          // click replaces it instead of adding to rows Qt no longer showed.
          ShowSelection(view, widget);
        }
        break;
      case WidgetAspect::kTreeSelection: ShowSelection(view, widget); break;
      case WidgetAspect::kScroll: ShowScroll(view, widget); break;
      case WidgetAspect::kTreeScroll:
        if (auto* model = TreeModel(widget)) model->ShowFirstRow();
        break;
    }
  }

  void WidgetDestroyed(IControlView* view) override {
    // A panel's palette goes with the panel.
    if (const auto palette = palettes_.find(view); palette != palettes_.end()) {
      if (palette->second) {
        palette->second->hide();
        palette->second->deleteLater();
      }
      palettes_.erase(palette);
    }
    const auto found = widgets_.find(view);
    if (found == widgets_.end()) return;
    QPointer<QWidget> widget = found->second;
    widgets_.erase(found);
    if (!widget) return;
    views_.erase(widget.data());
    if (QtTreeModel* model = TreeModel(widget)) model->Detach();
    // Its signals reach for the widget model, which is going; its parts go
    // with it, their entries now.
    widget->disconnect();
    for (QObject* child : widget->findChildren<QObject*>()) {
      if (auto* part = qobject_cast<QWidget*>(child)) views_.erase(part);
      child->disconnect();
    }
    widget->hide();
    widget->deleteLater();
  }

  void TreeNodeExpanded(IControlView* treeView, const NodeID& node, bool16 expanded) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model) return;
    Syncing syncing(this);
    const QModelIndex index = expanded ? model->IndexOf(node) : model->ExistingIndexOf(node);
    if (index.isValid()) tree->setExpanded(index, expanded);
  }
  void TreeNodeChanged(IControlView* treeView, const NodeID& node) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model) return;
    const QModelIndex index = model->ExistingIndexOf(node);
    if (!index.isValid()) return;
    emit model->dataChanged(index, index.siblingAtColumn(model->columnCount() - 1));
    // Children fetched after the row was opened show as rows too. Qt lets go
    // of the selected and open rows it recounts; that is Qt's bookkeeping,
    // not the person's choice, so it is not told to the tree (whose handlers
    // could remake the rows while the recount still holds one), and the
    // tree's own selection and open rows are shown again afterwards.
    bool recounted = false;
    {
      Syncing syncing(this);
      recounted = model->RecountChildren(index);
    }
    if (!recounted) return;
    ShowOpenRows(treeView, tree);
    ShowSelection(treeView, tree);
  }

  // The shown view of the document's layout, which has the keyboard's keys.
  static HostUIQt::LayoutView* ShownLayoutView(const UIDRef& doc) {
    HostUIQt::LayoutView* shown = nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* view = dynamic_cast<HostUIQt::LayoutView*>(widget); view && view->isVisible() && view->Document() == doc)
        shown = view;
    return shown;
  }
  bool16 UserTypeText(const UIDRef& doc, const PMString& text) override {
    HostUIQt::LayoutView* shown = ShownLayoutView(doc);
    if (!shown) return kFalse;
    // Key by key, as a keyboard sends them to the view that has the focus.
    const QString typed = QtBackendToQString(text);
    for (QChar c : typed) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(shown, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(shown, &release);
    }
    return kTrue;
  }
  bool16 UserPressLayoutKey(const UIDRef& doc, VirtualKey key) override {
    const int code = key == kVirtualBackspaceKey ? Qt::Key_Backspace : key == kVirtualDeleteKey ? Qt::Key_Delete : 0;
    if (code == 0) return kFalse;
    HostUIQt::LayoutView* shown = ShownLayoutView(doc);
    if (!shown) return kFalse;
    // The text a keyboard sends with these keys: the control characters.
    const QString sent(QChar(key == kVirtualBackspaceKey ? 0x08 : 0x7F));
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, sent);
    QApplication::sendEvent(shown, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, sent);
    QApplication::sendEvent(shown, &release);
    return kTrue;
  }

  bool16 ShownTreeRows(IControlView* treeView, std::vector<NodeID>* nodes) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model || !tree->isVisible()) return kFalse;
    // As the view lays its rows out: each row, then the rows under it when
    // it is expanded.
    for (QModelIndex index = model->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      nodes->push_back(model->NodeOf(index));
    return kTrue;
  }

  void PaletteChanged(IControlView* panel) override {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    if (!panel || !panels) return;
    EnsureApplication();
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
      QWidget* realised = Realise(panel);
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
        dock->setWidget(new PaletteScroll(content));
        // Where the person left it in an earlier run, when the window was
        // given that arrangement; else on the right, as wide as the palette
        // is declared. (Added first, a dock counts as restored already.)
        if (!main->restoreDockWidget(dock)) {
          main->addDockWidget(Qt::RightDockWidgetArea, dock);
          OpenAtDeclaredWidth(main, dock, realised, panel);
        }
        window = dock;
      } else {
        window = content;
        content->setWindowFlags(Qt::Tool);
      }
      Count(window);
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
  }

  // A person resizing a palette (its dock or its window) resizes the panel
  // as the scripted user's hand does: the panel's view constrains the size
  // (its limits, a height that snaps to steps) and hears its Resize. What
  // Qt may shrink the palette to is the view's own smallest size.
  class PaletteSizeWatcher : public QObject {
   public:
    PaletteSizeWatcher(QtBackend* backend, IControlView* panel, QObject* parent)
        : QObject(parent), backend_(backend), panel_(panel) {}
    bool eventFilter(QObject* object, QEvent* event) override {
      auto* widget = qobject_cast<QWidget*>(object);
      if (event->type() == QEvent::Show && widget && !widget->property("qzMayShrink").toBool()) {
        // It first opens at its declared size; once shown, a person may
        // make it as small as its view allows.
        QTimer::singleShot(0, widget, [backend = backend_, panel = panel_, widget] {
          // The panel may be gone by now (its Qt widget goes later).
          if (backend->Find(panel) != widget) return;
          widget->setProperty("qzMayShrink", true);
          Syncing syncing(backend);
          ApplyFrame(panel, widget);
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
      backend_->userResizing_ = true;
      Guarded([&] { HostWidgets::UserResize(panel_, PMPoint(size.width(), size.height())); });
      backend_->userResizing_ = false;
    }

   private:
    QtBackend* backend_;
    IControlView* panel_;
  };
  // A palette's panel resized by the code (grown by its detail pane, turned)
  // in a palette window of its own: the window grows or shrinks with it, so
  // that what the panel gained is in view. A person's own resize is not
  // echoed back, and a docked palette keeps the size its dock gives it.
  void FollowPaletteFrame(IControlView* view, QWidget* widget) {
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
          if (!docked || Find(view) != docked || !docked->isVisible()) return;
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
          Guarded([&] { HostWidgets::UserResize(view, PMPoint(size.width(), size.height())); });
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
  void RefreshPaletteLimits(IControlView* view, QWidget* widget) {
    Syncing syncing(this);
    ApplyFrame(view, widget);
  }
  void WatchPaletteSize(IControlView* panel, QWidget* widget) {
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
  static void OpenAtDeclaredWidth(QMainWindow* main, QDockWidget* dock, QWidget* realised, IControlView* panel) {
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
    // The tool bars at the window's sides take their room too.
    for (QToolBar* bar : main->findChildren<QToolBar*>())
      if (!bar->isHidden() && !bar->isFloating() &&
          (main->toolBarArea(bar) == Qt::LeftToolBarArea || main->toolBarArea(bar) == Qt::RightToolBarArea))
        elsewhere += bar->width();
    // And the separator between the docks and the document.
    const int share = main->width() / 2 - elsewhere -
                      main->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, main);
    width = std::max(std::min(width, std::max(share, least)), neighbours);
    main->resizeDocks({dock}, {width}, Qt::Horizontal);
    OpenTallEnough(main, dock);
  }
  // A palette docked below others in a column opens as tall as it is
  // declared (its list shows its rows, not three), or, where the column
  // is too low for that, with all of the column the others leave at their
  // least heights. The others share what is left as they shared the column.
  static void OpenTallEnough(QMainWindow* main, QDockWidget* dock) {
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
    int left = std::max(column - separators - height, 0);
    for (size_t i = 0; i < others.size(); ++i) {
      const int share = i + 1 == others.size()
                            ? left
                            : (othersHeight > 0 ? others[i]->height() * (column - separators - height) / othersHeight
                                                : left / static_cast<int>(others.size() - i));
      docks.push_back(others[i]);
      heights.push_back(std::max(share, others[i]->minimumSizeHint().height()));
      left -= share;
    }
    docks.push_back(dock);
    heights.push_back(height);
    main->resizeDocks(docks, heights, Qt::Vertical);
  }

  // A palette's menu button: pressed, the panel's menu pops up under it
  // (the host's IPanelMgr::PopUpPanelMenu, which asks AskMenuChoice).
  static QString PaletteMenuButtonName(int32 id) { return QString("palette-menu-%1").arg(id, 0, 16); }
  static QToolButton* PaletteMenuButton(int32 id) {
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

  void PaletteRaised(IControlView* panel) override {
    const auto found = palettes_.find(panel);
    if (found == palettes_.end() || !found->second) return;
    QWidget* window = found->second;
    if (auto* dock = qobject_cast<QDockWidget*>(window)) dock->raise();
    window->raise();
  }

  std::vector<PMRect> ScreenAreas() override {
    EnsureApplication();
    std::vector<PMRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) {
      const QRect area = screen->availableGeometry();
      areas.emplace_back(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    }
    return areas;
  }

  void DialogOpened(IDialog* dialog) override {
    EnsureApplication();
    // The application's window owns every dialog: the window system keeps a
    // dialog in front of it, never behind, and opens it over it. Not another
    // dialog: one that closed first would take this one with it.
    auto* window = new QDialog(HostUIQt::GetMainWindow());
    HostUIQt::GiveDialogTitleBar(window);
    window->setWindowTitle(QtBackendToQString(dialog->GetTitle()));
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(Realise(dialog->GetDialogPanel()));
    // Closing the window is the user's Cancel.
    QObject::connect(window, &QDialog::rejected, [this, dialog] {
      if (!syncing_ && dialog->IsOpen()) dialog->Close(kFalse);
    });
    dialogs_[dialog] = window;
    Count(window);
    // The keyboard alone runs a dialog: Return presses its OK button (the
    // default), Escape is the window's own reject (Cancel, above), and Tab
    // follows the widgets in the order the resource declares them.
    if (InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA); panel)
      if (auto* ok = qobject_cast<QPushButton*>(Find(panel->FindWidget(kOKButtonWidgetID)))) ok->setDefault(true);
    // Its rows as a form: one column of labels, the fields on one edge, the
    // buttons at their words' width at the bottom right.
    window->setProperty(kFormProperty, true);
    HostUIQt::ArrangeForm(window);
    // However long a text, the dialog stays within the screen: texts wrap.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) window->setMaximumWidth(screen->availableGeometry().width());
    window->adjustSize();
    // Wide enough for its whole title: a title bar cut short names nothing.
    if (const int titled = std::min(HostUIQt::TitleBarWidth(window), window->maximumWidth()); window->width() < titled)
      window->resize(titled, window->height());
    if (screen) ScrollWithinScreen(window, screen->availableGeometry().size());
    window->show();
    // In front and with the keyboard, as the person expects of what they
    // (or the plug-ins for them) just opened.
    window->raise();
    window->activateWindow();
    ProcessEvents();
  }

  // A dialog that shows one step at a time (the login's user name,
  // password, tenant) takes the size of the step it shows, round the same
  // centre: the tenant's one row is not left in the password step's room,
  // and the window does not grow from its corner.
  void RefitForStep(IControlView* view) {
    IControlView* parent = HostWidgets::GetParentWidget(view);
    if (!parent || view->GetWidgetKind() != WidgetKind::kPanel) return;
    for (const auto& [dialog, window] : dialogs_) {
      if (!window || dialog->GetDialogPanel() != parent) continue;
      if (window->property("qzRefitting").toBool()) return;
      window->setProperty("qzRefitting", true);
      QTimer::singleShot(0, window, [window = window] {
        if (!window) return;
        window->setProperty("qzRefitting", false);
        RefitDialog(window);
      });
      return;
    }
  }
  static void RefitDialog(QDialog* window) {
    QLayout* layout = window->layout();
    if (!layout || !window->isVisible()) return;
    const QPoint centre = window->geometry().center();
    for (QWidget* up : window->findChildren<QWidget*>())
      if (up->layout()) up->layout()->invalidate();
    layout->invalidate();
    layout->activate();
    QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
    size.setWidth(std::max(size.width(), std::min(HostUIQt::TitleBarWidth(window), window->maximumWidth())));
    if (const QScreen* screen = window->screen()) size = size.boundedTo(screen->availableGeometry().size());
    window->resize(size);
    window->move(centre - QPoint(size.width() / 2, size.height() / 2));
  }

  // A dialog's texts take the height they need at its width; adjustSize
  // holds a window to two thirds of the screen, so a long message lost its
  // last lines. One taller than the screen itself scrolls its panel within
  // a window as tall as the screen allows.
  static void ScrollWithinScreen(QDialog* window, const QSize& room) {
    auto* layout = qobject_cast<QVBoxLayout*>(window->layout());
    QWidget* panel = layout && layout->count() == 1 ? layout->itemAt(0)->widget() : nullptr;
    if (!panel) return;
    const int width = window->width();
    const int needed =
        layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
    if (needed <= window->height()) return;
    // The window's frame takes room on the screen too: the platform tells
    // its size once the window exists (not yet shown, it has none).
    window->winId();
    const QSize frame = window->frameGeometry().size() - window->size();
    if (needed + frame.height() <= room.height()) {
      window->resize(width, needed);
      return;
    }
    // The panel keeps the height its texts take at this width: the scroll
    // area would otherwise squeeze it into its view.
    const QMargins margins = layout->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    panel->setMinimumHeight(panel->hasHeightForWidth() ? panel->heightForWidth(inner) : panel->sizeHint().height());
    layout->removeWidget(panel);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(panel);
    panel->show();
    layout->addWidget(scroll);
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    window->setMinimumHeight(0);
    window->resize(std::min(width + bar, room.width() - frame.width()), room.height() - frame.height());
  }

  void DialogClosed(IDialog* dialog) override {
    const auto found = dialogs_.find(dialog);
    if (found == dialogs_.end()) return;
    QPointer<QDialog> window = found->second;
    dialogs_.erase(found);
    if (!window) return;
    Syncing syncing(this);
    window->disconnect();
    window->hide();
    window->deleteLater();
  }

  bool16 RunModal(IDialog* dialog) override {
    if (!CanAskAPerson()) return kFalse;
    // A real window: wait for the person. The widget model closes the
    // dialog when OK or Cancel has run.
    while (dialog->IsOpen()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return kTrue;
  }

  void MenusChanged() override {
    if (menusChanged_) menusChanged_();
  }

  bool16 AskAlert(const PMString& title, const PMString& message, const std::vector<PMString>& buttons,
                  int32 defaultButton, int32* answer) override {
    if (!QApplication::instance() || QThread::currentThread() != QApplication::instance()->thread() ||
        !CanAskAPerson())
      return kFalse;
    // Owned by the application window, as the other dialogs are: the
    // window manager keeps it in front of it and opens it over it.
    QMessageBox box(HostUIQt::GetMainWindow());
    HostUIQt::GiveDialogTitleBar(&box);
    box.setWindowTitle(QtBackendToQString(HostUI::ShownText(title)));
    box.setTextFormat(Qt::PlainText);
    box.setText(QtBackendToQString(HostUI::ShownText(message)));
    HostUIQt::FitAlertBox(&box);
    std::vector<QPushButton*> pressed;
    for (const PMString& label : buttons) {
      pressed.push_back(box.addButton(NoMnemonic(label), QMessageBox::AcceptRole));
      // Escape answers a question as its Cancel button does, never as its default.
      if (HostUI::ShownText(label).GetUTF8String() == "Cancel") box.setEscapeButton(pressed.back());
    }
    if (defaultButton >= 0 && defaultButton < static_cast<int32>(pressed.size())) box.setDefaultButton(pressed[static_cast<size_t>(defaultButton)]);
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    if (mgr) mgr->BeginModalDialog();
    box.exec();
    if (mgr) mgr->EndModalDialog();
    const auto hit = std::find(pressed.begin(), pressed.end(), box.clickedButton());
    if (hit == pressed.end()) return kFalse;
    *answer = static_cast<int32>(hit - pressed.begin());
    return kTrue;
  }

  bool16 UserSetText(IControlView* view, const PMString& text) override {
    if (view->GetWidgetKind() == WidgetKind::kComboBox) {
      auto* combo = qobject_cast<QComboBox*>(Find(view));
      if (!combo || !combo->isEnabled() || !combo->lineEdit()) return kFalse;
      const QString typed = QtBackendToQString(text);
      combo->lineEdit()->setText(typed);
      emit combo->lineEdit()->textEdited(typed);
      return kTrue;
    }
    if (view->GetWidgetKind() != WidgetKind::kEditBox) return HostUIQt::UserSetTextOnKind(Find(view), text);
    auto* edit = qobject_cast<QLineEdit*>(Find(view));
    if (!edit || !edit->isEnabled()) return kFalse;
    const QString typed = QtBackendToQString(text);
    edit->setText(typed);
    emit edit->textEdited(typed);
    return kTrue;
  }
  bool16 UserSetTriState(IControlView* view, int16 state) override {
    if (view->GetWidgetKind() == WidgetKind::kRadioButton && state == ITriStateControlData::kSelected)
      return HostUIQt::UserSelectRadio(Find(view));
    auto* box = qobject_cast<QCheckBox*>(Find(view));
    if (!box || !box->isEnabled()) return kFalse;
    const Qt::CheckState wanted = state == ITriStateControlData::kSelected ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < 3 && box->checkState() != wanted; ++i) box->click();
    return box->checkState() == wanted ? kTrue : kFalse;
  }
  bool16 UserChoose(IControlView* view, int32 index) override {
    auto* combo = qobject_cast<QComboBox*>(Find(view));
    if (!combo || !combo->isEnabled() || index < 0 || index >= combo->count()) return kFalse;
    if (QtBackendIsSeparator(combo, index)) return kFalse;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    return kTrue;
  }
  bool16 UserPress(IControlView* view) override {
    auto* button = qobject_cast<QPushButton*>(Find(view));
    if (!button || !button->isEnabled()) return kFalse;
    button->click();
    return kTrue;
  }
  bool16 UserSelectRows(IControlView* treeView, const std::vector<NodeID>& nodes) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    if (!model || !tree->isEnabled()) return kFalse;
    bool16 all = kTrue;
    bool first = true;
    InterfacePtr<ITreeViewMgr> rows(treeView, IID_ITREEVIEWMGR);
    for (const NodeID& node : nodes) {
      const QModelIndex index = model->IndexOf(node);
      if (!index.isValid()) {
        all = kFalse;
        continue;
      }
      // A person opens the parents to reach a row.
      const NodeID parent = model->NodeOf(index.parent());
      if (index.parent().isValid() && rows) rows->ExpandNode(parent, kTrue);
      // As a click, the row is chosen as its widget is now: the look the
      // view keeps is from the last paint, which a busy machine may not
      // have reached since the row was enabled.
      if (model->WidgetRows()) model->NoteRowEnabled(index, model->RowWidgetAt(index));
      tree->selectionModel()->select(index, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                                                QItemSelectionModel::Rows);
      first = false;
    }
    if (first) tree->selectionModel()->clearSelection();
    return all;
  }

  bool16 RenderPage(const UIDRef& page, double pixelsPerPoint, int32 flags, std::vector<uint32>* pixels, int32* width,
                    int32* height, const std::string& pngPath) override {
    const QImage image = HostUIQt::RenderPage(page, pixelsPerPoint, flags).convertToFormat(QImage::Format_ARGB32);
    if (width) *width = image.width();
    if (height) *height = image.height();
    if (pixels) {
      pixels->clear();
      for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32*>(image.constScanLine(y));
        pixels->insert(pixels->end(), row, row + image.width());
      }
    }
    if (!pngPath.empty() && !image.save(QString::fromStdString(pngPath), "PNG")) return kFalse;
    return kTrue;
  }

  bool16 Screenshot(IControlView* view, const std::string& pngPath) override {
    QWidget* widget = Find(view);
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible()) return kFalse;
    // A tooltip shown over the window is its own small window; a person
    // sees it on top, so the picture has it where it shows. It is taken
    // before the pending events run: the window's activation among them
    // hides a tip.
    QPixmap tip;
    QPoint tipAt;
    if (QToolTip::isVisible()) {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !top->inherits("QTipLabel")) continue;
        tip = top->grab();
        tipAt = top->mapToGlobal(QPoint(0, 0));
      }
    }
    ProcessEvents();
    QPixmap picture = window->grab();
    if (!tip.isNull()) {
      QPainter painter(&picture);
      painter.drawPixmap(window->mapFromGlobal(tipAt), tip);
    }
    HostUIQt::ReportReadable(window, pngPath);
    return picture.save(QString::fromStdString(pngPath), "PNG") ? kTrue : kFalse;
  }

  bool16 UserHover(IControlView* view, PMString* shown) override {
    QWidget* target = nullptr;
    QPoint at;
    // A part of a tree's row widget: a person sees the row in the tree's
    // item view, so the mouse rests on the point over it there.
    for (IControlView* up = HostWidgets::GetParentWidget(view); up && !target; up = HostWidgets::GetParentWidget(up)) {
      auto* tree = qobject_cast<QTreeView*>(Find(up));
      QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
      if (!model || !model->RowWatcher()) continue;
      if (!tree->isVisible() || !model->RowWatcher()->PointOver(view, &at)) return kFalse;
      target = tree->viewport();
    }
    if (!target) {
      target = Find(view);
      if (!target || !target->isVisible()) return kFalse;
      at = target->rect().center();
    }
    // As a person's resting mouse makes Qt ask: the tip shown is what the
    // widget's watcher answers.
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    *shown = QToolTip::isVisible() ? FromQString(QToolTip::text()) : PMString();
    return kTrue;
  }

  bool16 UserScrollTreeSideways(IControlView* treeView, int32 left) override {
    auto* tree = qobject_cast<QTreeView*>(Find(treeView));
    if (!tree || !tree->isVisible() || !TreeModel(tree)) return kFalse;
    // As a person drags the bar: the bar's own range holds the value.
    tree->horizontalScrollBar()->setValue(left);
    return kTrue;
  }

  bool16 UserResizePalette(IControlView* panel, const PMPoint& size) override {
    QWidget* shown = Find(panel);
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

  bool16 ScreenshotPart(IControlView* view, const std::string& pngPath) override {
    ProcessEvents();
    const auto whole = [](PMReal value) { return static_cast<int>(std::lround(value.GetValue())); };
    const QSize size(whole(view->GetFrame().Width()), whole(view->GetFrame().Height()));
    QWidget* canvas = nullptr;
    QRect at;
    // A part of a tree's row: the tree draws its rows, so the part is the
    // place it takes in the tree's viewport.
    for (IControlView* up = HostWidgets::GetParentWidget(view); up && !canvas; up = HostWidgets::GetParentWidget(up)) {
      auto* tree = qobject_cast<QTreeView*>(Find(up));
      QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
      if (!model || !model->RowWatcher()) continue;
      QPoint corner;
      if (!tree->isVisible() || !model->RowWatcher()->PointOver(view, &corner)) return kFalse;
      canvas = tree->viewport();
      at = QRect(corner - QPoint(1, 1), size);
    }
    // A widget of its own, or a part its nearest shown ancestor draws at its
    // frame (a column of a header).
    if (!canvas) {
      QPoint offset(0, 0);
      for (IControlView* part = view; part && !canvas; part = HostWidgets::GetParentWidget(part)) {
        QWidget* widget = Find(part);
        if (widget) {
          canvas = widget;
          // A widget the toolkit's layout made taller or wider than its frame
          // (a list's row) is pictured at its frame: its content lies there.
          const QSize own = size.isEmpty() ? widget->size() : size.boundedTo(widget->size());
          at = QRect(offset, part == view ? own : size);
          break;
        }
        offset += QPoint(whole(part->GetFrame().Left()), whole(part->GetFrame().Top()));
      }
    }
    if (!canvas || !canvas->isVisible() || !canvas->window()->isVisible()) return kFalse;
    // A part smaller than a picture a reader can see takes what lies around it.
    const int grow = 16;
    if (at.width() < grow) at.adjust(-(grow - at.width() + 1) / 2, 0, (grow - at.width() + 1) / 2, 0);
    if (at.height() < grow) at.adjust(0, -(grow - at.height() + 1) / 2, 0, (grow - at.height() + 1) / 2);
    at &= canvas->rect();
    if (at.width() < 1 || at.height() < 1) return kFalse;
    HostUIQt::ReportReadable(canvas->window(), pngPath);
    return canvas->grab(at).save(QString::fromStdString(pngPath), "PNG") ? kTrue : kFalse;
  }

  int32 CountPaints(IControlView* view) override {
    QWidget* widget = Find(view);
    if (auto* tree = qobject_cast<QTreeView*>(widget)) widget = tree->viewport();
    if (!widget) return 0;
    const auto found = counters_.find(widget);
    return found == counters_.end() || !found->second ? 0 : found->second->count;
  }

  int32 RunApplication(const PMString& title, const PMString& text, const std::string& screenshotPath) override {
    EnsureApplication();
    // The host's loop turns each time the window's event loop, or a loop
    // nested in it, is about to wait for events. A dialog that a timer or an
    // idle task opens runs inside the window's pump, whose own timer does
    // not fire again until it returns: without this, the host's timers and
    // idle tasks would stop for as long as such a dialog is open.
    QMetaObject::Connection turn;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
      turn = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [] { HostMainLoop::RunOnce(0); });
    const int32 status = HostUIQt::RunApplicationWindow(title, text, screenshotPath);
    QObject::disconnect(turn);
    return status;
  }

  // The main thread waiting: see QtWaitKeeper.h.
  void WaitBegan() override { waitKeeper_.Began(); }
  void WaitTurned() override { waitKeeper_.Turned(); }
  void WaitEnded() override { waitKeeper_.Ended(); }
  void ShowWaitIndicator(bool16 shown) override { waitKeeper_.ShowIndicator(shown != kFalse); }
  bool16 WaitIndicatorText(PMString* text) override {
    QString shown;
    if (!waitKeeper_.ShownText(&shown)) return kFalse;
    *text = FromQString(shown);
    return kTrue;
  }
  bool16 UserCancelWait() override { return waitKeeper_.PressCancel() ? kTrue : kFalse; }

  void ProcessEvents() override {
    if (!QApplication::instance()) return;
    QApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }

  bool16 TypeKey(IControlView* view, IEvent* key) override {
    auto* edit = qobject_cast<QLineEdit*>(Find(view));
    InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
    if (!edit || !edit->isVisible() || !data) return kFalse;
    if (edit->text() != QtBackendToQString(HostUI::ShownText(data->GetString()))) return kFalse;
    if (key->GetVirtualKey() == kVirtualBackspaceKey)
      edit->backspace();
    else if (key->GetVirtualKey() == kVirtualNullKey && key->GetChar() >= 0x20)
      edit->insert(QString(QChar(key->GetChar())));
    else
      return kFalse;
    PMString typed = FromQString(edit->text());
    typed.SetTranslatable(kFalse);  // what a person types is never a key
    data->SetString(typed, kTrue, kTrue);
    return kTrue;
  }
  bool16 UserEvent(IControlView* view, IEvent* event, bool16* handled) override {
    QWidget* widget = Find(view);
    if (!widget || !widget->isVisible()) return kFalse;
    // Through Qt, as a person's input arrives: the event filter hands it to
    // the widget model (eventFilter below).
    QWidget* target = HostUIQt::ContentOf(widget);
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) target = text->viewport();
    if (event->GetType() == IEvent::kKeyDown || event->GetType() == IEvent::kKeyUp)
      target = widget->findChild<QLineEdit*>("path") ? widget->findChild<QLineEdit*>("path") : widget;
    dispatched_ = false;
    lastHandled_ = kFalse;
    const bool accepted = HostUIQt::SendAsQtEvent(target, *event);
    // Qt's own widget took what the model left (a key typed into a box).
    *handled = dispatched_ ? lastHandled_ : (accepted ? kTrue : kFalse);
    return kTrue;
  }
  int32 AskMenuChoice(IControlView* view, const PMPoint& where, const std::vector<PMString>& items,
                      const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                      const std::vector<PMString>& tips) override {
    if (!CanAskAPerson()) return -1;
    QMenu menu;
    const std::vector<QAction*> shown = FillMenu(&menu, items, enabled, checked, tips);
    rightClickTaken_ = true;  // the click that asked has had its menu
    // At the place asked for in the widget that asks; a row of a tree (no
    // widget of its own) has it opened at its click; else at the pointer.
    QWidget* widget = HostUIQt::ModelPlaneOf(view, Find(view));
    const QPoint at(static_cast<int>(where.X().GetValue()), static_cast<int>(where.Y().GetValue()));
    QPoint place = QCursor::pos();
    if (widget && widget->isVisible()) place = widget->mapToGlobal(at);
    else if (!HostUIQt::RowGesturePoint().isNull()) place = HostUIQt::RowGesturePoint();
    // Without room below, Qt shows a menu asked for at the pointer above it,
    // at the top of the screen when the room above is short too: a long
    // menu of a row low on the screen opened far from the row. It stands on
    // the screen's bottom edge instead, as near the place as it fits.
    if (const QScreen* screen = QGuiApplication::screenAt(place)) {
      const QRect room = screen->availableGeometry();
      const int height = menu.sizeHint().height();
      if (place.y() + height > room.bottom() + 1) place.setY(std::max(room.top(), room.bottom() + 1 - height));
    }
    QAction* chosen = menu.exec(place);
    const auto hit = std::find(shown.begin(), shown.end(), chosen);
    return hit == shown.end() ? -1 : static_cast<int32>(hit - shown.begin());
  }
  bool16 ScreenshotMenu(const std::vector<PMString>& items, const std::vector<bool16>& enabled,
                        const std::vector<bool16>& checked, const std::string& pngPath) override {
    EnsureApplication();
    // An open menu is a window of its own, not part of the window it
    // opened over: it is shown and drawn by itself.
    QMenu menu;
    FillMenu(&menu, items, enabled, checked);
    menu.popup(QPoint(0, 0));
    QApplication::processEvents();
    HostUIQt::ReportReadable(&menu, pngPath);
    const bool saved = menu.grab().save(QString::fromStdString(pngPath), "PNG");
    menu.hide();
    return saved ? kTrue : kFalse;
  }
  // The items of a menu, each under the sub-menus its path names; the
  // items' actions in order.
  static std::vector<QAction*> FillMenu(QMenu* top, const std::vector<PMString>& items,
                                        const std::vector<bool16>& enabled, const std::vector<bool16>& checked,
                                        const std::vector<PMString>& tips = {}) {
    QMenu& menu = *top;
    // A greyed item's tooltip says why it cannot be chosen.
    menu.setToolTipsVisible(true);
    std::vector<QAction*> shown;
    // An item's path names its sub-menus ("Select Filter:My Jobs"): each
    // part but the last is a sub-menu, shown by its words.
    std::map<std::string, QMenu*> subMenus;
    const auto menuFor = [&](const std::string& path, std::string* last) {
      QMenu* into = &menu;
      std::string prefix;
      size_t start = 0;
      for (size_t colon = path.find(':'); colon != std::string::npos; colon = path.find(':', start)) {
        const std::string part = path.substr(start, colon - start);
        prefix += part + ":";
        QMenu*& sub = subMenus[prefix];
        if (!sub) {
          sub = into->addMenu(NoMnemonic(PMString(part.c_str())));
          sub->setToolTipsVisible(true);
        }
        into = sub;
        start = colon + 1;
      }
      *last = path.substr(start);
      return into;
    };
    for (size_t i = 0; i < items.size(); ++i) {
      std::string text;
      QMenu* into = menuFor(items[i].GetUTF8String(), &text);
      // An item with no words is a separator (the host's menus show a "-"
      // entry so); its place in the list is kept, it cannot be chosen.
      if (text.empty()) {
        shown.push_back(into->addSeparator());
        continue;
      }
      // An item's words are a string key where the plug-in named it by
      // one, as its sub-menus' are: a person reads the translation.
      QAction* action = into->addAction(NoMnemonic(PMString(text.c_str())));
      action->setEnabled(i < enabled.size() && enabled[i]);
      // A choice in force (a shown column, the panel's filter) shows its mark.
      const bool marked = i < checked.size() && checked[i];
      action->setCheckable(marked);
      action->setChecked(marked);
      if (i < tips.size() && !tips[i].IsEmpty()) action->setToolTip(QtBackendToQString(HostUI::ShownText(tips[i])));
      shown.push_back(action);
    }
    return shown;
  }
  int32 CountTextLines(const PMString& text, const InterfaceFontInfo& font, int32 width) override {
    if (!QApplication::instance()) return -1;
    return HostUIQt::CountTextLines(text, font, width);
  }
  int32 MeasureTextWidth(const PMString& text, const InterfaceFontInfo& font) override {
    if (!QApplication::instance()) return -1;
    // In the font a widget of that font draws with (HostUIQt::FontOf).
    QFont qfont = QApplication::font();
    if (font.IsValid()) {
      qfont.setPixelSize(font.GetFontHeight());
      qfont.setBold(font.GetFontName().GetUTF8String().find("Bold") != std::string::npos);
    }
    return QFontMetrics(qfont).horizontalAdvance(QtBackendToQString(HostUI::ShownText(text)));
  }
  bool16 AskFile(const PMString& title, std::string* path) override {
    if (!CanAskAPerson()) return kFalse;
    const QString chosen = QFileDialog::getOpenFileName(HostUIQt::GetMainWindow(), QtBackendToQString(HostUI::ShownText(title)));
    if (chosen.isEmpty()) return kFalse;
    *path = chosen.toStdString();
    return kTrue;
  }

  // --- for the application window (QtBackend.h) ---
  void EnsureApplication() {
    if (QApplication::instance()) return;
    // Headless unless asked: without a display the offscreen platform
    // draws into memory.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qzhost";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
  }
  void SetMenusChangedCallback(std::function<void()> callback) { menusChanged_ = std::move(callback); }
  void DockPalettes() {
    QMainWindow* main = HostUIQt::GetMainWindow();
    if (!main) return;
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
      dock->setWidget(new PaletteScroll(content));
      main->addDockWidget(Qt::RightDockWidgetArea, dock);
      dock->setVisible(shown);
      if (pending_.isEmpty()) OpenAtDeclaredWidth(main, dock, nullptr, nullptr);
      window->hide();
      window->deleteLater();
      window = dock;
      Count(dock);
    }
    // A new window: the arrangement an earlier run left, once; the panel
    // manager still says which palettes show.
    kept_.clear();
    if (pending_.isEmpty()) return;
    main->restoreState(pending_);
    pending_.clear();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    for (auto& [panel, window] : palettes_) {
      if (!window) continue;
      // A floating palette comes back on the screen and no larger than it:
      // a damaged or foreign arrangement must not open a window past every
      // screen, nor ask for the memory such a window's picture takes.
      if (auto* dock = qobject_cast<QDockWidget*>(window.data()); dock && dock->isFloating()) FitOnScreen(main, dock);
      if (panels) window->setVisible(panels->IsPanelShown(panel->GetWidgetID()) != kFalse);
    }
    // So does a toolbar the arrangement left floating (the tools): one
    // restored 11136 x 65531 took gigabytes for its picture.
    for (QToolBar* bar : main->findChildren<QToolBar*>())
      if (bar->isFloating()) FitOnScreen(main, bar);
  }
  static void FitOnScreen(QMainWindow* main, QWidget* window) {
    QScreen* screen = main->screen() ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect place = window->geometry();
    place.setSize(place.size().boundedTo(area.size()).expandedTo(window->minimumSizeHint().boundedTo(area.size())));
    place.moveLeft(std::clamp(place.left(), area.left(), area.right() - place.width() + 1));
    place.moveTop(std::clamp(place.top(), area.top(), area.bottom() - place.height() + 1));
    if (place != window->geometry()) window->setGeometry(place);
  }
  // The docks' arrangement, then (after a ";", which base64 never holds)
  // the window's own place and size, maximised or not: the next window comes
  // back as the person left this one.
  std::string SaveDockLayout() override {
    if (QMainWindow* main = HostUIQt::GetMainWindow())
      kept_ = main->saveState().toBase64().toStdString() + ";" + main->saveGeometry().toBase64().toStdString();
    return kept_;
  }
  void RestoreDockLayout(const std::string& layout) override {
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
  QByteArray TakeWindowGeometry() { return std::exchange(pendingGeometry_, QByteArray()); }
  bool CanAskAPerson() const {
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != "offscreen" && platform != "minimal";
  }

 private:
  struct Syncing {
    explicit Syncing(QtBackend* backend) : backend_(backend), was_(backend->syncing_) { backend->syncing_ = true; }
    ~Syncing() { backend_->syncing_ = was_; }
    QtBackend* backend_;
    bool was_;
  };

  QWidget* Find(IControlView* view) const {
    const auto found = widgets_.find(view);
    return found == widgets_.end() ? nullptr : found->second.data();
  }
  static QtTreeModel* TreeModel(QWidget* widget) {
    auto* tree = qobject_cast<QTreeView*>(widget);
    return tree ? static_cast<QtTreeModel*>(tree->model()) : nullptr;
  }
  // Hands the person's input on a widget to the widget model: events to
  // its handler, the mouse's coming and going to roll-over, tooltips from
  // its ITip.
  class Watcher : public QObject {
   public:
    Watcher(QtBackend* backend, QObject* parent) : QObject(parent), backend_(backend) {}
    bool eventFilter(QObject* object, QEvent* event) override { return backend_->Filter(object, event); }

   private:
    QtBackend* backend_;
  };
  void Watch(IControlView*, QWidget* widget) {
    auto* watcher = new Watcher(this, widget);
    widget->installEventFilter(watcher);
    widget->setMouseTracking(false);
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) text->viewport()->installEventFilter(watcher);
    if (auto* area = qobject_cast<QScrollArea*>(widget)) {
      area->viewport()->installEventFilter(watcher);
      area->widget()->installEventFilter(watcher);
    }
  }
  // Clicks and drags on a header (and on what sits in it) and on a
  // splitter's divider are the host's to handle when no handler takes them.
  static bool InColumnHeader(IControlView* view) {
    if (view->GetWidgetKind() == WidgetKind::kSplitter) return true;
    for (IControlView* up = view; up; up = HostWidgets::GetParentWidget(up))
      if (up->GetWidgetKind() == WidgetKind::kColumnHeader) return true;
    return false;
  }
  IControlView* ViewOfQt(QObject* object) const {
    for (QObject* at = object; at; at = at->parent()) {
      auto* widget = qobject_cast<QWidget*>(at);
      const auto found = widget ? views_.find(widget) : views_.end();
      if (found != views_.end()) return found->second;
      // Only a widget's own parts (a viewport, a path box) count as it.
      if (widget && widget->isWindow()) return nullptr;
    }
    return nullptr;
  }

 public:
  bool Filter(QObject* object, QEvent* event) {
    if (syncing_) return false;
    switch (event->type()) {
      case QEvent::Enter: {
        if (IControlView* view = ViewOfQt(object)) Guarded([&] { HostWidgets::MouseMovedOnto(view); });
        return false;
      }
      case QEvent::Leave: {
        IControlView* view = ViewOfQt(object);
        if (view && HostWidgets::GetWidgetUnderMouse() == view)
          Guarded([&] { HostWidgets::MouseMovedOnto(HostWidgets::GetParentWidget(view)); });
        return false;
      }
      case QEvent::ToolTip: {
        IControlView* view = ViewOfQt(object);
        if (!view) return false;
        PMString tip;
        Guarded([&] { tip = HostWidgets::GetTipText(view); });
        auto* help = static_cast<QHelpEvent*>(event);
        if (tip.IsEmpty()) HostUIQt::HideTip();
        else QToolTip::showText(help->globalPos(), QtBackendToQString(tip), qobject_cast<QWidget*>(object));
        return true;
      }
      case QEvent::ContextMenu: {
        // A right click the widget model took (a column header's Columns
        // menu, a row's menu) has had its menu: Qt's own (a label's Copy /
        // Select All) would pop up a second one at the same place.
        const bool taken = rightClickTaken_;
        rightClickTaken_ = false;
        return taken;
      }
      default: break;
    }
    IEvent hostEvent(IEvent::kMouseMove);
    if (!HostUIQt::ToHostEvent(event, &hostEvent)) return false;
    if (hostEvent.GetType() == IEvent::kRButtonDn || hostEvent.GetType() == IEvent::kLButtonDn) rightClickTaken_ = false;
    IControlView* view = ViewOfQt(object);
    if (!view) return false;
    const bool wheel = hostEvent.GetType() == IEvent::kMouseWheel;
    InterfacePtr<IEventHandler> handler(view, IID_IEVENTHANDLER);
    // A double click or right click on a widget without a handler goes on
    // to the widgets below it in the model (a row under its label), as
    // headless; Qt would offer it to the parents in its own way.
    const bool passedOn = hostEvent.GetType() == IEvent::kButtonDblClk || hostEvent.GetType() == IEvent::kRButtonDn;
    if (!handler && !wheel && !passedOn && !InColumnHeader(view)) return false;
    if (hostEvent.GetType() == IEvent::kMouseMove) return false;
    // Positions in the model widget's coordinates, wherever Qt delivered it.
    QWidget* plane = HostUIQt::ModelPlaneOf(view, Find(view));
    if (auto* from = qobject_cast<QWidget*>(object); from && plane && from != plane) {
      const QPoint p = plane->mapFromGlobal(from->mapToGlobal(QPoint(
          static_cast<int>(hostEvent.GetWhere().X().GetValue()), static_cast<int>(hostEvent.GetWhere().Y().GetValue()))));
      hostEvent.SetWhere(PMPoint(p.x(), p.y()));
    }
    bool16 handled = kFalse;
    Guarded([&] { handled = HostWidgets::DispatchEvent(view, &hostEvent); });
    dispatched_ = true;
    lastHandled_ = handled;
    if (handled) return true;
    auto* target = qobject_cast<QWidget*>(object);
    // The handler has the last word on keys: a box whose handler leaves a
    // key types nothing, as headless (its base types what it should). A
    // key that types nothing there is the box's own to act on: a command
    // (select all, copy, paste, undo) or a move of the caret.
    if (hostEvent.GetType() == IEvent::kKeyDown || hostEvent.GetType() == IEvent::kKeyUp)
      return !(qobject_cast<QLineEdit*>(target) && TheBoxsOwnKey(hostEvent));
    // Qt's own controls still act on a click nobody took, and its text
    // views scroll under a wheel nobody took; elsewhere the event stops
    // here: the model passes events up itself, and Qt would offer it to
    // the parents again.
    if (wheel && ScrollListUnder(view, static_cast<QWheelEvent*>(event))) {
      lastHandled_ = kTrue;
      return true;
    }
    if (wheel) return !qobject_cast<QAbstractScrollArea*>(target ? target->parentWidget() : nullptr);
    return !(qobject_cast<QAbstractButton*>(target) || qobject_cast<QLineEdit*>(target) ||
             qobject_cast<QComboBox*>(target) || qobject_cast<QAbstractScrollArea*>(target ? target->parentWidget() : nullptr));
  }

 private:
  void Count(QWidget* widget) {
    auto* counter = new PaintCounter(widget);
    widget->installEventFilter(counter);
    counters_[widget] = counter;
    QObject::connect(widget, &QObject::destroyed, [this, widget] { counters_.erase(widget); });
  }

  static bool TheBoxsOwnKey(const IEvent& key) {
    const int32 modifiers = key.GetModifiers();
    if ((modifiers & (IEvent::kCommand | IEvent::kControl)) != 0 && (modifiers & IEvent::kOption) == 0) return true;
    switch (key.GetVirtualKey()) {
      case kVirtualLeftArrowKey:
      case kVirtualRightArrowKey:
      case kVirtualUpArrowKey:
      case kVirtualDownArrowKey: return true;
      // Home, End and the like: keys without a character.
      case kVirtualNullKey: return key.GetChar() == 0;
      default: return false;
    }
  }

  // A wheel nobody took over a list's rows scrolls the list, as over its
  // scroll bar: the model passes the event up to the list, which leaves it.
  // False when the widget is in no list, or in one that does not scroll.
  bool ScrollListUnder(IControlView* view, QWheelEvent* wheel) {
    for (IControlView* up = view; up; up = HostWidgets::GetParentWidget(up)) {
      if (up->GetWidgetKind() != WidgetKind::kListBox) continue;
      auto* list = qobject_cast<QScrollArea*>(Find(up));
      QScrollBar* bar = list ? list->verticalScrollBar() : nullptr;
      if (!bar || !bar->isVisible() || !bar->isEnabled()) return false;
      std::unique_ptr<QEvent> copy(wheel->clone());
      QApplication::sendEvent(bar, copy.get());
      return true;
    }
    return false;
  }

  // Makes the Qt widget of a model widget and its children.
  QWidget* Realise(IControlView* view) {
    Syncing syncing(this);
    QWidget* widget = nullptr;
    switch (view->GetWidgetKind()) {
      case WidgetKind::kPanel: {
        widget = new QWidget;
        QBoxLayout* layout = HostWidgets::IsLaidOutInRow(view) ? static_cast<QBoxLayout*>(new QHBoxLayout(widget))
                                                               : static_cast<QBoxLayout*>(new QVBoxLayout(widget));
        layout->setContentsMargins(0, 0, 0, 0);
        if (HostWidgets::IsLaidOutInRow(view)) widget->setProperty(HostUIQt::kFormRow, true);
        break;
      }
      case WidgetKind::kStaticText: {
        auto* label = new SelectableLabel;
        label->setTextFormat(Qt::PlainText);
        // A long text (a server's message) wraps at the label's width
        // instead of widening its window past the screen.
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (InColumnHeader(view)) label->SetOneLine();
        widget = label;
        break;
      }
      case WidgetKind::kEditBox: {
        auto* edit = new QLineEdit;
        QObject::connect(edit, &QLineEdit::textEdited, [this, view](const QString& text) {
          if (syncing_) return;
          InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
          if (data) data->SetString(FromQString(text), kTrue, kTrue);
          HostTextValidation::AskAfterEdit(view);
        });
        // A password's box shows bullets; its text stays in the widget model.
        if (InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA); data && data->IsMasked())
          edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText(QtBackendPlaceholder(view));
        widget = edit;
        break;
      }
      case WidgetKind::kComboBox: {
        // Its entries are offered, and anything else may be typed: the text
        // is the value either way.
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->lineEdit()->setPlaceholderText(QtBackendPlaceholder(view));
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), [this, view](int index) {
          if (syncing_) return;
          InterfacePtr<IDropDownListController> data(view, IID_IDROPDOWNLISTCONTROLLER);
          if (data) data->Select(index, kTrue, kTrue);
          InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
          InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
          if (text && strings && index >= 0 && index < strings->Length())
            text->SetString(strings->GetString(index), kTrue, kTrue);
        });
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, [this, view](const QString& typed) {
          if (syncing_) return;
          InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
          if (data) data->SetString(FromQString(typed), kTrue, kTrue);
          HostTextValidation::AskAfterEdit(view);
        });
        widget = combo;
        break;
      }
      case WidgetKind::kButton: {
        auto* button = new QPushButton;
        button->setAutoDefault(false);
        // A button whose face is a lone disclosure triangle folds or shows
        // the section it stands beside: drawn flat, as a disclosure toggle,
        // not as a push button with an arrow for its word.
        if (InterfacePtr<ITextControlData> face(view, IID_ITEXTCONTROLDATA); face) {
          const QString glyph = QtBackendToQString(face->GetString());
          if (glyph == QString(QChar(0x25B8)) || glyph == QString(QChar(0x25BE))) button->setFlat(true);
        }
        QObject::connect(button, &QPushButton::clicked, [this, view] {
          if (!syncing_) Guarded([&] { HostUI::UserPressed(view); });
        });
        widget = button;
        break;
      }
      case WidgetKind::kCheckBox: {
        auto* box = new QCheckBox;
        QObject::connect(box, &QCheckBox::clicked, [this, view, box] {
          if (syncing_) return;
          InterfacePtr<ITriStateControlData> data(view, IID_ITRISTATECONTROLDATA);
          const Qt::CheckState state = box->checkState();
          if (data)
            data->SetState(state == Qt::Checked       ? ITriStateControlData::kSelected
                           : state == Qt::Unchecked ? ITriStateControlData::kUnselected
                                                    : ITriStateControlData::kMixed,
                           kTrue, kTrue);
        });
        widget = box;
        break;
      }
      case WidgetKind::kDropDown: {
        auto* combo = new QComboBox;
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), [this, view](int index) {
          if (syncing_) return;
          InterfacePtr<IDropDownListController> data(view, IID_IDROPDOWNLISTCONTROLLER);
          if (data) data->Select(index, kTrue, kTrue);
        });
        widget = combo;
        break;
      }
      case WidgetKind::kTreeView: widget = RealiseTree(view); break;
      default:
        widget = HostUIQt::RealiseKind(view, [this] { return syncing_; });
        if (!widget) widget = new QWidget;
        break;
    }
    widgets_[view] = widget;
    views_[widget] = view;
    widget->setProperty(HostUIQt::kViewProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(view)));
    // However it goes (with a parent Qt deletes), its entry goes too: a later
    // widget at the same address must not pass for it.
    QObject::connect(widget, &QObject::destroyed, [this, widget] {
      const auto found = views_.find(widget);
      if (found != views_.end()) views_.erase(found);
    });
    Watch(view, widget);
    // A handler that wants no Tab focus keeps the widget out of the Tab order.
    if (InterfacePtr<IEventHandler> handler(view, IID_IEVENTHANDLER); handler) {
      bool16 tab = kTrue;
      Guarded([&] { tab = handler->WantsTabKeyFocus(); });
      if (!tab) widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(widget->focusPolicy() & ~Qt::TabFocus));
    }
    widget->setObjectName(QString::number(view->GetWidgetID(), 16));
    ShowValue(view, widget);
    ApplyFrame(view, widget);
    ShowEnabled(view, widget);
    if (!view->IsVisible()) widget->hide();
    // A font set again unchanged would lay a tree's rows out once more.
    if (const QFont font = HostUIQt::FontOf(view->GetFontID());
        !widget->testAttribute(Qt::WA_SetFont) || widget->font() != font)
      widget->setFont(font);
    // A tree's rows are items of its view, not widgets of their own.
    InterfacePtr<IPanelControlData> hasChildren(view, IID_IPANELCONTROLDATA);
    if (hasChildren && view->GetWidgetKind() != WidgetKind::kTreeView) RebuildChildren(view, widget);
    return widget;
  }

  // A tree whose rows are widget trees: each row draws its own expander
  // where it places it (RowPainter), so the view draws no branches over the
  // row's first column.
  class RowsTreeView : public QTreeView {
   protected:
    // A click chooses a row as its widget is now, not as it was last painted.
    void mousePressEvent(QMouseEvent* event) override {
      if (auto* rows = dynamic_cast<QtTreeModel*>(model()); rows && rows->WidgetRows()) {
        const QModelIndex at = indexAt(event->position().toPoint());
        if (at.isValid()) rows->NoteRowEnabled(at, rows->RowWidgetAt(at));
      }
      QTreeView::mousePressEvent(event);
    }
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override {
      if (auto* rows = dynamic_cast<QtTreeModel*>(model()); rows && rows->WidgetRows()) return;
      QTreeView::drawBranches(painter, rect, index);
    }
  };

  QWidget* RealiseTree(IControlView* view) {
    auto* tree = new RowsTreeView;
    // Rows of one height let the view lay out ten thousand rows without
    // asking each for its size.
    tree->setUniformRowHeights(true);
    // Its font before its rows: a font set later lays every row out again.
    tree->setFont(HostUIQt::FontOf(view->GetFontID()));
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* model = new QtTreeModel(view, tree);
    tree->setModel(model);
    model->ShowSideways();
    Count(tree->viewport());
    QObject::connect(tree, &QTreeView::expanded, [this, view, model](const QModelIndex& index) {
      if (syncing_ || model->RelayingAfterWait()) return;
      InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
      if (rows) rows->ExpandNode(model->NodeOf(index), kTrue);
    });
    QObject::connect(tree, &QTreeView::collapsed, [this, view, model](const QModelIndex& index) {
      if (syncing_ || model->RelayingAfterWait()) return;
      InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
      if (rows) rows->CollapseNode(model->NodeOf(index), kTrue);
    });
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::selectionChanged,
                     [this, view, model](const QItemSelection& selected, const QItemSelection& deselected) {
                       if (syncing_ || model->RelayingAfterWait()) return;
                       InterfacePtr<ITreeViewController> selection(view, IID_ITREEVIEWCONTROLLER);
                       if (!selection) return;
                       Syncing syncing(this);  // the model's echo is what Qt shows already
                       for (const QModelIndex& index : deselected.indexes())
                         if (index.column() == 0) selection->Deselect(model->NodeOf(index), kFalse);
                       for (const QModelIndex& index : selected.indexes())
                         if (index.column() == 0) selection->Select(model->NodeOf(index), kFalse);
                       // One click, one notice.
                       InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
                       if (subject) subject->Change(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
                     });
    // What the widget model knows already: its open rows and, below, its
    // selection; again after the tree laid out again after a wait, whose
    // open rows and selection Qt may have let go meanwhile.
    model->relaidAfterWait = [this, view, tree] {
      ShowOpenRows(view, tree);
      ShowSelection(view, tree);
    };
    ShowOpenRows(view, tree);
    // The selection made before the window showed, so that a person's click
    // replaces it rather than adding to a selection Qt never showed.
    ShowSelection(view, tree);
    return tree;
  }

  // Whether a container's children sit at their frames: the kinds that
  // place their children themselves (splitters, headers, scrolling panels),
  // and any panel whose children all have a size; other panels stack them.
  // A child as wide as its place but of no height yet (a list with nothing
  // in it) has a frame too.
  static bool PlacesByFrames(IControlView* view, IPanelControlData* panel) {
    switch (view->GetWidgetKind()) {
      case WidgetKind::kSplitter:
      case WidgetKind::kColumnHeader:
      case WidgetKind::kScrollPanel: return true;
      default: break;
    }
    if (!panel || panel->Length() == 0) return false;
    for (int32 i = 0; i < panel->Length(); ++i) {
      const PMRect frame = panel->GetWidget(i)->GetFrame();
      if (frame.Width().GetValue() <= 0 && frame.Height().GetValue() <= 0) return false;
    }
    return true;
  }

  // The children of a container in the model's order. Children that stay
  // keep their Qt widgets (focus, caret, scroll position and what is being
  // typed survive); new ones are made, gone ones dropped.
  void RebuildChildren(IControlView* view, QWidget* widget) {
    Syncing syncing(this);
    QWidget* content = HostUIQt::ContentOf(widget);
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    std::vector<std::pair<IControlView*, QWidget*>> kids;
    for (int32 i = 0; panel && i < panel->Length(); ++i) {
      IControlView* kid = panel->GetWidget(i);
      QWidget* qt = Find(kid);
      kids.emplace_back(kid, qt ? qt : Realise(kid));
    }
    for (QWidget* old : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!views_.count(old)) continue;
      const bool stays = std::any_of(kids.begin(), kids.end(), [old](const auto& kid) { return kid.second == old; });
      if (stays) continue;
      // Forgotten now, not when Qt deletes it: a child taken out and put
      // back (a header column moved) gets a widget of its own again.
      const auto gone = views_.find(old);
      if (const auto mapped = widgets_.find(gone->second); mapped != widgets_.end() && mapped->second == old)
        widgets_.erase(mapped);
      views_.erase(gone);
      old->hide();
      old->setParent(nullptr);
      old->deleteLater();
    }
    const bool placed = PlacesByFrames(view, panel.get());
    content->setProperty("qzPlaced", placed);
    QLayout* layout = content->layout();
    if (layout) {
      while (QLayoutItem* item = layout->takeAt(0)) delete item;
      // The stretch a form's row was given went with the items.
      content->setProperty("qzFormStretch", QVariant());
    }
    if (placed) {
      delete layout;
      for (const auto& [kid, qt] : kids) {
        qt->setParent(content);
        ApplyFrame(kid, qt);
        qt->setVisible(kid->IsVisible());
      }
      FitToChildren(content);
      FollowBindings(view, content, panel.get());
      return;
    }
    auto* box = qobject_cast<QBoxLayout*>(layout);
    if (!box) {
      delete layout;
      box = HostWidgets::IsLaidOutInRow(view) ? static_cast<QBoxLayout*>(new QHBoxLayout(content))
                                              : static_cast<QBoxLayout*>(new QVBoxLayout(content));
      box->setContentsMargins(0, 0, 0, 0);
    }
    // In a column, the parts that grow with the panel's height take what
    // the others leave; the others keep the height their content needs.
    const bool column = qobject_cast<QVBoxLayout*>(box) != nullptr;
    for (const auto& [kid, qt] : kids) {
      box->addWidget(qt, column && GrowsTall(kid) ? 1 : 0);
      qt->setVisible(kid->IsVisible());
    }
    // New rows in a dialog or a palette join its form.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
      if (up->property(kFormProperty).toBool()) {
        HostUIQt::ArrangeForm(up);
        break;
      }
    // A list's rows are as tall as their content, from the top and one
    // against the next: spread over the list's height, a row of one line
    // would be drawn several lines tall.
    if (view->GetWidgetKind() == WidgetKind::kListBox) {
      box->setSpacing(0);
      box->addStretch(1);
    }
    RefitUnsized(widget);
  }

  // Whether a widget grows with the height of the column that stacks it:
  // bound to its panel's top and bottom, or a stacked container (one the
  // model gives no height) holding such a widget.
  static bool GrowsTall(IControlView* view) {
    const int32 bound = HostWidgets::GetFrameBinding(view);
    if ((bound & kBindTop) && (bound & kBindBottom)) return true;
    const WidgetKind kind = view->GetWidgetKind();
    if ((kind != WidgetKind::kPanel && kind != WidgetKind::kGroupBox) || view->GetFrame().Height().GetValue() > 0)
      return false;
    InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
    for (int32 i = 0; panel && i < panel->Length(); ++i)
      if (panel->GetWidget(i)->IsVisible() && GrowsTall(panel->GetWidget(i))) return true;
    return false;
  }

  // A container that places its children at their frames, stacked itself
  // in a column or a row that gives it its size (the model gives it none),
  // with children bound to its edges (a list bound to its top and bottom,
  // its scroll bar to its right as well): it grows with its column, never
  // smaller than its children reach as declared, and the bound children
  // follow its size as the model's binding has them follow a panel's. The
  // model hears their new frames: a scrolling list's range is the height
  // it shows.
  static constexpr const char* kFollowsBindings = "qzFollowsBindings";
  static constexpr const char* kDeclaredExtent = "qzDeclaredExtent";
  static constexpr const char* kDeclaredFrame = "qzDeclaredFrame";
  static constexpr const char* kBoundFollowerName = "qzBoundFollower";
  class BoundFollower : public QObject {
   public:
    BoundFollower(QtBackend* backend, IControlView* view, QWidget* container)
        : QObject(container), backend_(backend), view_(view), container_(container) {
      setObjectName(kBoundFollowerName);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
      if (object != container_ || event->type() != QEvent::Resize) return false;
      // While the main thread waits the model's code may not run: the
      // children follow once the wait is over.
      if (HostMainLoop::IsWaiting()) {
        QPointer<QWidget> container(container_);
        HostMainLoop::PostTask([this, container] {
          if (container) Follow();
        });
        return false;
      }
      Follow();
      return false;
    }
    void Follow() {
      if (backend_->Find(view_) != container_) return;
      InterfacePtr<IPanelControlData> panel(view_, IID_IPANELCONTROLDATA);
      const QSize declared = container_->property(kDeclaredExtent).toSize();
      // Only the extents Qt gives the container are followed; those the
      // model gives it stay the model's to follow.
      const PMRect own = view_->GetFrame();
      const bool acrossQt = own.Width().GetValue() <= 0, downQt = own.Height().GetValue() <= 0;
      const int wider = std::max(0, container_->width() - declared.width());
      const int higher = std::max(0, container_->height() - declared.height());
      const auto whole = [](PMReal value) { return static_cast<int>(std::lround(value.GetValue())); };
      for (int32 i = 0; panel && i < panel->Length(); ++i) {
        IControlView* kid = panel->GetWidget(i);
        const int32 bound = HostWidgets::GetFrameBinding(kid);
        QWidget* qt = backend_->Find(kid);
        const bool across = acrossQt && (bound & kBindRight), down = downQt && (bound & kBindBottom);
        if (!qt || (!across && !down)) continue;
        const PMRect frame = kid->GetFrame();
        const QRect now(whole(frame.Left()), whole(frame.Top()), whole(frame.Width()), whole(frame.Height()));
        if (!qt->property(kDeclaredFrame).isValid()) qt->setProperty(kDeclaredFrame, now);
        const QRect first = qt->property(kDeclaredFrame).toRect();
        QRect wanted = now;
        if (across) {
          if (bound & kBindLeft) wanted.setWidth(first.width() + wider);
          else wanted.moveLeft(first.left() + wider);
        }
        if (down) {
          if (bound & kBindTop) wanted.setHeight(first.height() + higher);
          else wanted.moveTop(first.top() + higher);
        }
        if (wanted == now) continue;
        Guarded([&] {
          if (wanted.size() != now.size()) kid->Resize(PMPoint(wanted.width(), wanted.height()), kTrue);
          if (wanted.topLeft() != now.topLeft()) kid->MoveTo(PMPoint(wanted.left(), wanted.top()), kTrue);
          // A scrolling panel's range is what it holds less what it shows:
          // kept within it, and its scroll bars told.
          if (InterfacePtr<IPanorama> panorama(kid, IID_IPANORAMA); panorama) {
            panorama->ScrollBy(PMPoint(0, 0), kTrue);
            if (InterfacePtr<ISubject> subject(kid, IID_ISUBJECT); subject)
              subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, panorama.get());
          }
        });
      }
    }

   private:
    QtBackend* backend_;
    IControlView* view_;
    QWidget* container_;
  };
  void FollowBindings(IControlView* view, QWidget* content, IPanelControlData* panel) {
    const PMRect own = view->GetFrame();
    if (content != Find(view) || !panel || (own.Width().GetValue() > 0 && own.Height().GetValue() > 0)) return;
    bool bound = false;
    QSize reach;
    for (int32 i = 0; i < panel->Length(); ++i) {
      IControlView* kid = panel->GetWidget(i);
      const int32 binding = HostWidgets::GetFrameBinding(kid);
      bound = bound || (own.Width().GetValue() <= 0 && (binding & kBindRight)) ||
              (own.Height().GetValue() <= 0 && (binding & kBindBottom));
      reach = reach.expandedTo(QSize(static_cast<int>(std::lround(kid->GetFrame().Right().GetValue())),
                                     static_cast<int>(std::lround(kid->GetFrame().Bottom().GetValue()))));
    }
    if (!bound) return;
    if (!content->property(kFollowsBindings).toBool()) {
      content->setProperty(kFollowsBindings, true);
      content->setProperty(kDeclaredExtent, reach);
      content->setMinimumSize(reach);
      if (GrowsTall(view)) content->setSizePolicy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
      content->installEventFilter(new BoundFollower(this, view, content));
    }
    // Found by its name and a C++ cast: with no meta-object of its own, a
    // search by its type would answer any of the container's children.
    for (QObject* child : content->findChildren<QObject*>(kBoundFollowerName, Qt::FindDirectChildrenOnly))
      if (auto* follower = dynamic_cast<BoundFollower*>(child)) follower->Follow();
  }

  // A container whose children changed takes its new size where a parent
  // places it by frames but the model gives it no size of its own (it was
  // sized by its hint when made): rows added to a scroll panel's content
  // would otherwise lie below its old bottom, never shown.
  void RefitUnsized(QWidget* widget) {
    for (QWidget* up = widget; up && up->parentWidget(); up = up->parentWidget()) {
      if (!up->parentWidget()->property("qzPlaced").toBool()) continue;
      const auto found = views_.find(up);
      if (found == views_.end()) return;
      const PMRect frame = found->second->GetFrame();
      if (frame.Width().GetValue() <= 0 || frame.Height().GetValue() <= 0) ApplyFrame(found->second, up);
      return;
    }
  }

  // A container that places its children by frames hears that a child's
  // needs changed (Qt asks a parent without a layout to lay out again): a
  // child whose frame gave no height (no width) grows to what its content
  // needs now, and the container to what its children reach. Sized once
  // by the hint it had when placed, a panel whose rows grew later (a
  // name's text set after it was made) would cut its last row.
  static constexpr const char* kFollowsHintWidth = "qzFollowsHintWidth";
  static constexpr const char* kFollowsHintHeight = "qzFollowsHintHeight";
  static constexpr const char* kWatchesHints = "qzWatchesHints";
  class HintFollower : public QObject {
   public:
    explicit HintFollower(QWidget* container) : QObject(container), container_(container) {}
    bool eventFilter(QObject* object, QEvent* event) override {
      if (object != container_ || event->type() != QEvent::LayoutRequest || following_) return false;
      if (!container_->property("qzPlaced").toBool()) return false;
      following_ = true;
      bool grew = false;
      for (QWidget* child : container_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || child->isHidden()) continue;
        const bool wide = child->property(kFollowsHintWidth).toBool();
        const bool high = child->property(kFollowsHintHeight).toBool();
        if (!wide && !high) continue;
        QSize needed = child->sizeHint().expandedTo(child->minimumSizeHint());
        // Rows whose texts wrap need the height they take at the width
        // they have, which may be more than the hint's.
        const int width = wide ? std::max(child->width(), needed.width()) : child->width();
        if (child->hasHeightForWidth()) needed.setHeight(std::max(needed.height(), child->heightForWidth(width)));
        const QSize size(width, high ? std::max(child->height(), needed.height()) : child->height());
        if (size == child->size()) continue;
        child->resize(size);
        grew = true;
      }
      if (grew) FitToChildren(container_);
      following_ = false;
      return false;
    }

   private:
    QWidget* container_;
    bool following_ = false;
  };

  // A container of placed children is as large as they reach. Not one the
  // code gave a size (its frame is what a person sees, and the code resizes
  // the children it binds with it), nor a palette's panel, which a person
  // may make as small as its view allows: held open by the children they
  // had, they could never be made smaller again.
  static void FitToChildren(QWidget* content) {
    if (content->property("qzSized").toBool() || content->property("qzMayShrink").toBool() ||
        content->property(kFollowsBindings).toBool())
      return;
    int right = 0, bottom = 0;
    for (QWidget* child : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      right = std::max(right, child->geometry().right() + 1);
      bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    content->setMinimumSize(std::max(content->minimumWidth(), right), std::max(content->minimumHeight(), bottom));
    if (content->parentWidget() && qobject_cast<QScrollArea*>(content->parentWidget()->parentWidget()))
      content->resize(std::max(content->width(), right), std::max(content->height(), bottom));
  }

  void ShowValue(IControlView* view, QWidget* widget) {
    Syncing syncing(this);
    if (HostUIQt::ShowKindValue(view, widget)) {
      // A text read here drawn as text, an empty one as its box (below).
      if (qobject_cast<QPlainTextEdit*>(widget)) ShowEnabled(view, widget);
      return;
    }
    if (auto* selectable = dynamic_cast<SelectableLabel*>(widget)) {
      const bool named = !selectable->text().isEmpty();
      selectable->SetShownText(QtBackendToQString(HostUI::ShownText(TextOf(view))));
      // A row's first text named only now (a field's name filled in after
      // its row joined the form) joins the form's column of names.
      QWidget* row = selectable->parentWidget();
      if (!named && !selectable->text().isEmpty() && row && row->property(HostUIQt::kFormRow).toBool() &&
          row->layout() && row->layout()->indexOf(selectable) == 0)
        for (QWidget* up = row->parentWidget(); up; up = up->parentWidget())
          if (up->property(kFormProperty).toBool()) {
            HostUIQt::ArrangeForm(up);
            break;
          }
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      label->setText(Breakable(QtBackendToQString(HostUI::ShownText(TextOf(view)))));
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      const QString text = QtBackendToQString(HostUI::ShownText(TextOf(view)));
      if (edit->text() != text) edit->setText(text);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      button->setText(NoMnemonic(TextOf(view)));
    } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
      box->setText(NoMnemonic(TextOf(view)));
      InterfacePtr<ITriStateControlData> state(view, IID_ITRISTATECONTROLDATA);
      const int16 s = state ? state->GetState() : int16(ITriStateControlData::kUnselected);
      box->setTristate(s == ITriStateControlData::kMixed);
      box->setCheckState(s == ITriStateControlData::kSelected ? Qt::Checked
                         : s == ITriStateControlData::kMixed  ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      InterfacePtr<IStringListControlData> strings(view, IID_ISTRINGLISTCONTROLDATA);
      InterfacePtr<IDropDownListController> choice(view, IID_IDROPDOWNLISTCONTROLLER);
      QStringList texts;
      for (int32 i = 0; strings && i < strings->Length(); ++i)
        texts << QtBackendToQString(HostUI::ShownText(strings->GetString(i)));
      // A "-" entry is a separator, as in the host's menus: it keeps its
      // index (the list's and the model's stay one to one) and cannot be
      // chosen.
      QStringList now;
      for (int i = 0; i < combo->count(); ++i) now << (QtBackendIsSeparator(combo, i) ? QStringLiteral("-") : combo->itemText(i));
      if (now != texts) {
        combo->clear();
        for (const QString& text : texts)
          if (text == QStringLiteral("-"))
            combo->insertSeparator(combo->count());
          else
            combo->addItem(text);
      }
      if (combo->isEditable()) {
        // The text is the value; the list only offers entries.
        const QString text = QtBackendToQString(HostUI::ShownText(TextOf(view)));
        const int index = combo->findText(text);
        if (combo->currentIndex() != index) combo->setCurrentIndex(index);
        if (combo->currentText() != text) combo->setEditText(text);
      } else {
        combo->setCurrentIndex(choice ? choice->GetSelected() : -1);
      }
    }
  }

  // A multi-line text the model disables is one a person reads but does not
  // type in (a remark, a reply, a text's preview): shown read-only, in the
  // normal text colour and still selectable, not greyed out as disabled;
  // and drawn as text on the page, without the box's frame and inner
  // margin: the plug-ins size it to its lines at its own width, which a
  // frame and margin would narrow and shorten (a note wrapping to two lines
  // scrolled inside its box).
  // One with nothing to read is no text on the page but a blank strip: it
  // shows as the (disabled) box it is, where text comes once it may be typed.
  static void ShowEnabled(IControlView* view, QWidget* widget) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
      const bool blank = !view->IsEnabled() && edit->toPlainText().trimmed().isEmpty();
      const bool readOnly = !view->IsEnabled() && !blank;
      edit->setReadOnly(!view->IsEnabled());
      edit->setEnabled(!blank);
      edit->setFrameShape(readOnly ? QFrame::NoFrame : QFrame::StyledPanel);
      edit->document()->setDocumentMargin(readOnly ? 0 : 4);
      // On the page's own colour, as a label's text: an input's white field
      // with the text touching its edge would look like a cut box.
      QPalette colours = edit->palette();
      colours.setBrush(QPalette::Base, readOnly ? QApplication::palette(edit).window()
                                                : QApplication::palette(edit).base());
      edit->setPalette(colours);
      // Read or typed in, its height is another (its lines, or declared).
      edit->updateGeometry();
      return;
    }
    widget->setEnabled(view->IsEnabled());
  }

  void ShowScroll(IControlView* view, QWidget* widget) {
    Syncing syncing(this);
    HostUIQt::ShowScroll(view, widget);
  }

  // The rows the widget model holds open, opened in Qt too.
  void ShowOpenRows(IControlView* view, QWidget* widget) {
    auto* tree = qobject_cast<QTreeView*>(widget);
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    InterfacePtr<ITreeViewMgr> rows(view, IID_ITREEVIEWMGR);
    if (!model || !rows) return;
    Syncing syncing(this);
    for (const NodeID& node : rows->GetExpandedNodes()) {
      const QModelIndex index = model->IndexOf(node);
      if (index.isValid()) tree->setExpanded(index, true);
    }
  }

  void ShowSelection(IControlView* view, QWidget* widget) {
    auto* tree = qobject_cast<QTreeView*>(widget);
    QtTreeModel* model = tree ? TreeModel(tree) : nullptr;
    InterfacePtr<ITreeViewController> selection(view, IID_ITREEVIEWCONTROLLER);
    if (!model || !selection) return;
    Syncing syncing(this);
    QItemSelection rows;
    for (const NodeID& node : selection->GetSelectedItems()) {
      const QModelIndex index = model->IndexOf(node);
      if (index.isValid()) rows.select(index, index.siblingAtColumn(model->columnCount() - 1));
    }
    tree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  }

  // A text is at least as tall as a line of the font it is drawn in,
  // measured here: a declared height a pixel short of it cuts the letters'
  // feet. The declared height is the least; 0 for what is no text.
  static int LeastTextHeight(IControlView* view, QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label || label->property("qzImage").toBool()) return 0;
    const QMargins margins = label->contentsMargins();
    return QFontMetrics(HostUIQt::FontOf(view->GetFontID())).height() + 2 * label->margin() + margins.top() +
           margins.bottom();
  }

  static void ApplyFrame(IControlView* view, QWidget* widget) {
    const PMRect frame = view->GetFrame();
    const int left = static_cast<int>(std::lround(frame.Left().GetValue()));
    const int top = static_cast<int>(std::lround(frame.Top().GetValue()));
    const int width = static_cast<int>(std::lround(frame.Width().GetValue()));
    const int height = static_cast<int>(std::lround(frame.Height().GetValue()));
    QWidget* parent = widget->parentWidget();
    if (parent && parent->property("qzPlaced").toBool()) {
      // Exactly where the code puts it: a person sees what the tests see.
      const QSize hint = widget->sizeHint();
      // The frame is the size, smaller than before included.
      widget->setMinimumSize(0, 0);
      widget->setProperty("qzSized", width > 0 && height > 0);
      const QRect placed(left, top, width > 0 ? width : hint.width(),
                         height > 0 ? std::max(height, LeastTextHeight(view, widget)) : hint.height());
      if (!HostUIQt::PlaceColumnHeader(widget, placed)) widget->setGeometry(placed);
      // An extent the frame does not give follows what the widget's content
      // needs as it changes (a field's name filled in after it was placed).
      widget->setProperty(kFollowsHintWidth, width <= 0);
      widget->setProperty(kFollowsHintHeight, height <= 0);
      if (!parent->property(kWatchesHints).toBool()) {
        parent->setProperty(kWatchesHints, true);
        parent->installEventFilter(new HintFollower(parent));
      }
      // A text given room for one line only would wrap into a second line
      // cut off at the frame's bottom (stray marks under the first).
      if (auto* label = dynamic_cast<SelectableLabel*>(widget); label && height > 0)
        label->SetOneLine(InColumnHeader(view) || height < 2 * label->fontMetrics().lineSpacing());
      FitToChildren(parent);
      return;
    }
    if (widget->property("qzMayShrink").toBool()) {
      // A palette's panel may be made as small as its view's limits allow,
      // not only as small as it is now: held at the size it last had, a
      // palette widened once (its dock's side grew) could never be made
      // narrower again, and neither could the docks beside it.
      const PMPoint least = view->ConstrainDimensions(PMPoint(0, 0));
      const int leastWidth = static_cast<int>(std::lround(least.X().GetValue()));
      const int leastHeight = static_cast<int>(std::lround(least.Y().GetValue()));
      widget->setMinimumSize(std::max(leastWidth, 0), std::max(leastHeight, 0));
      return;
    }
    if (width > 0) widget->setMinimumWidth(width);
    // A multi-line text's box takes its height from its lines or its
    // declared height by itself (read-only or not, which may change).
    if (qobject_cast<QPlainTextEdit*>(widget)) {
      widget->setProperty(HostUIQt::kDeclaredHeight, std::max(height, 0));
      widget->updateGeometry();
      return;
    }
    if (height > 0) widget->setMinimumHeight(height);
  }


  // Nothing thrown by plug-in code may cross Qt's signal delivery.
  template <class F>
  static void Guarded(F f) {
    try {
      f();
    } catch (const std::exception& e) {
      HostUI::ReportFailure(e.what(), PMString());
    } catch (...) {
      HostUI::ReportFailure("unknown exception", PMString());
    }
  }

  QApplication* app_ = nullptr;
  bool syncing_ = false;
  // While a person's resize of a palette is handed to its panel.
  bool userResizing_ = false;
  // What became of the last event the scripted user's hand sent.
  bool dispatched_ = false;
  bool16 lastHandled_ = kFalse;
  // The widget model popped up a menu for the last click (Filter).
  bool rightClickTaken_ = false;
  std::unordered_map<const QWidget*, IControlView*> views_;
  std::unordered_map<const IControlView*, QPointer<QWidget>> widgets_;
  std::unordered_map<const IControlView*, QPointer<QWidget>> palettes_;
  std::unordered_map<const IDialog*, QPointer<QDialog>> dialogs_;
  std::unordered_map<const QWidget*, QPointer<PaintCounter>> counters_;
  std::function<void()> menusChanged_;
  HostUIQt::WaitKeeper waitKeeper_;
  // The docks' arrangement to give the next application window, and the
  // last one's as it closed.
  QByteArray pending_;
  QByteArray pendingGeometry_;
  std::string kept_;
};

QtBackend& Backend() {
  static QtBackend* backend = new QtBackend;  // lives as long as the process: widgets may outlive any owner
  return *backend;
}

const bool gRegistered = [] {
  Backend();
  return true;
}();

}  // namespace

namespace HostUIQt {
void EnsureApplication() { Backend().EnsureApplication(); }
void SetMenusChangedCallback(std::function<void()> callback) { Backend().SetMenusChangedCallback(std::move(callback)); }
bool CanAskAPerson() { return Backend().CanAskAPerson(); }
void DockPalettes() { Backend().DockPalettes(); }
void KeepDockLayout() { Backend().SaveDockLayout(); }
QByteArray TakeWindowGeometry() { return Backend().TakeWindowGeometry(); }

void FitAlertBox(QMessageBox* box) {
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  if (!grid) return;
  // The box sizes itself from its layout's least width as it shows: a row
  // as wide as the title (less the box's margins) keeps it from cutting it.
  const QMargins margins = grid->contentsMargins();
  const int titled = TitleBarWidth(box) - margins.left() - margins.right();
  if (titled > 0) grid->addItem(new QSpacerItem(titled, 0), grid->rowCount(), 0, 1, grid->columnCount());
  // A text taller than a third of the screen scrolls in a view of that
  // height; the box's buttons stay in view below it.
  auto* label = box->findChild<QLabel*>("qt_msgbox_label");
  QScreen* screen = box->screen() ? box->screen() : QGuiApplication::primaryScreen();
  const int index = label ? grid->indexOf(label) : -1;
  if (!screen || index < 0) return;
  const QSize room = screen->availableGeometry().size();
  const int width = std::min(room.width() / 2, 600);
  label->setWordWrap(true);
  if (label->heightForWidth(width) <= room.height() / 3) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(index, &row, &column, &rows, &columns);
  grid->removeWidget(label);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(label);
  scroll->setFixedSize(width + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll),
                       room.height() / 3);
  grid->addWidget(scroll, row, column, rows, columns);
}
}  // namespace HostUIQt
