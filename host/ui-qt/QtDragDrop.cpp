#include "QtDragDrop.h"
#include "CursorSpec.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QPointer>
#include <QPixmap>
#include <QPainter>
#include <QDropEvent>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeView>

#include "CTreeViewWidgetMgr.h"
#include <QUrl>

#include "CTreeViewWidgetMgr.h"
#include "HostDragDrop.h"
#include "HostWidgets.h"
#include "IEvent.h"
#include "QtWidgetKinds.h"
#include "ITreeViewController.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITreeNodeIDData.h"
#include "InterfacePtr.h"
#include "QtTreeModel.h"
// The row under a drag in a tree of text cells.
#include "HostTreeDropRow.h"

namespace HostUIQt {
namespace {
QPointer<QDrag>& CurrentQtDrag() {
  static QPointer<QDrag> drag;
  return drag;
}
// The host's "no drop" sign: a red ring with a bar across.
QPixmap NoDropCursor() {
  QPixmap sign(24, 24);
  sign.fill(Qt::transparent);
  QPainter painter(&sign);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(200, 30, 30), 3));
  painter.drawEllipse(QRectF(3, 3, 18, 18));
  painter.drawLine(QPointF(6.5, 17.5), QPointF(17.5, 6.5));
  return sign;
}
}  // namespace

namespace {
// The host drag's data as Qt hands it on: the mark that it is ours, and the
// desktop's format for whatever outside the application takes the drop.
class HostDragMimeData : public QMimeData {
 public:
  explicit HostDragMimeData(bool offersDesktop) : offersDesktop_(offersDesktop) {}
  QStringList formats() const override {
    QStringList list{QString::fromLatin1(kHostDragMime)};
    if (offersDesktop_) list << QString::fromLatin1(kHostDesktopMime);
    return list;
  }
  bool hasFormat(const QString& format) const override { return formats().contains(format); }

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    if (format == QLatin1String(kHostDragMime)) return QByteArray();
    if (offersDesktop_ && format == QLatin1String(kHostDesktopMime)) {
      // Written when asked for, as the drag's handler would for a promise.
      std::string bytes;
      if (!HostDragDrop::Externalize(kDesktopExternalFlavor, &bytes)) return QVariant();
      return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return QMimeData::retrieveData(format, type);
  }

 private:
  bool offersDesktop_;
};
}  // namespace

QMimeData* NewHostDragMime() {
  const std::vector<PMFlavor> outside = HostDragDrop::GetExternalFlavors();
  return new HostDragMimeData(std::find(outside.begin(), outside.end(), kDesktopExternalFlavor) != outside.end());
}

void SetHostQtDrag(QDrag* drag) { CurrentQtDrag() = drag; }

void ShowHostDragCursor() {
  QDrag* drag = CurrentQtDrag();
  if (!drag) return;
  const CursorSpec cursor = HostDragDrop::GetCursor();
  static const QPixmap noDrop = NoDropCursor();
  const QPixmap shape = cursor.cursorID == CursorSpec::kBaseCursor ? QPixmap() : noDrop;
  for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::IgnoreAction}) drag->setDragCursor(shape, action);
}

void RunHostDrag(QWidget* source) {
  auto* drag = new QDrag(source);
  drag->setMimeData(NewHostDragMime());
  SetHostQtDrag(drag);
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  SetHostQtDrag(nullptr);
  if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
}

std::vector<IDFile> DesktopFiles(const QMimeData* mime) {
  std::vector<IDFile> files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files.emplace_back(url.toLocalFile().toStdString());
  return files;
}
}  // namespace HostUIQt

using HostUIQt::kHostDragMime;

QtTreeDragDrop::QtTreeDragDrop(QTreeView* view, QtTreeModel* model, IControlView* treeView)
    : QObject(view), view_(view), viewport_(view->viewport()), model_(model), treeView_(treeView) {
  view->setAcceptDrops(true);
  view->viewport()->setAcceptDrops(true);
  view->viewport()->installEventFilter(this);
}

IControlView* QtTreeDragDrop::RowAt(const QPoint& where) const {
  if (!treeView_) return nullptr;
  HostTreeDropRow::Clear();
  const QModelIndex index = view_->indexAt(where);
  if (!index.isValid()) return nullptr;
  InterfacePtr<ITreeViewMgr> rows(treeView_, IID_ITREEVIEWMGR);
  const NodeID node = model_->NodeOf(index.siblingAtColumn(0));
  IControlView* row = rows ? rows->GetWidgetForNode(node) : nullptr;
  if (row) return row;
  // Text-cell rows: the tree takes the drop, when it takes drops at all,
  // and reads which row the drag is over.
  InterfacePtr<IDragDropTarget> target(treeView_, IID_IDRAGDROPTARGET);
  if (!target) return nullptr;
  HostTreeDropRow::Set(treeView_, node);
  return treeView_;
}

namespace {
// The deepest shown child under `at` (in `view`'s own coordinates: a
// child's frame is in its parent's), the last declared first, as they are
// drawn over each other.
IControlView* DeepestAt(IControlView* view, const PMPoint& at) {
  InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
  for (int32 i = panel ? panel->Length() - 1 : -1; i >= 0; --i) {
    IControlView* child = panel->GetWidget(i);
    if (!child || !child->IsVisible()) continue;
    const PMRect frame = child->GetFrame();
    if (at.X() < frame.Left() || at.X() >= frame.Right() || at.Y() < frame.Top() || at.Y() >= frame.Bottom()) continue;
    return DeepestAt(child, PMPoint(at.X() - frame.Left(), at.Y() - frame.Top()));
  }
  return view;
}

QString QtDragDropToQString(const PMString& text) {
  const std::u16string& units = text.GetUTF16();
  return QString(reinterpret_cast<const QChar*>(units.data()), static_cast<qsizetype>(units.size()));
}
}  // namespace

IControlView* QtTreeDragDrop::RowPartAt(const QPoint& where) const {
  const QModelIndex index = view_->indexAt(where);
  IControlView* row = treeView_ && index.isValid() ? RowAt(where) : nullptr;
  if (!row || row == treeView_) return row;
  // Qt lays the row out from the viewport's left edge, the widget model
  // from the row's own frame within the content.
  const QRect rect = view_->visualRect(index);
  const PMRect frame = row->GetFrame();
  return DeepestAt(row, PMPoint(where.x() + view_->horizontalScrollBar()->value() - frame.Left().GetValue(),
                                where.y() - rect.top()));
}

bool QtTreeDragDrop::PointOver(IControlView* part, QPoint* where) const {
  if (!treeView_ || !part) return false;
  // The row is the part's ancestor that the content panel holds.
  IControlView* row = part;
  double x = 0, y = 0;
  for (; row; row = HostWidgets::GetParentWidget(row)) {
    IControlView* up = HostWidgets::GetParentWidget(row);
    if (!up) return false;
    if (up->GetWidgetID() == kTreeContentPanelWidgetID) break;
    x += row->GetFrame().Left().GetValue();
    y += row->GetFrame().Top().GetValue();
  }
  InterfacePtr<ITreeNodeIDData> node(row, IID_ITREENODEIDDATA);
  if (!row || !node) return false;
  const QModelIndex index = model_->IndexOf(node->Get());
  const QRect rect = index.isValid() ? view_->visualRect(index) : QRect();
  if (!rect.isValid()) return false;
  *where = QPoint(static_cast<int>(x + row->GetFrame().Left().GetValue()) - view_->horizontalScrollBar()->value() + 1,
                  rect.top() + static_cast<int>(y) + 1);
  return true;
}

bool QtTreeDragDrop::OverExpander(const QPoint& where) const {
  InterfacePtr<IPanelControlData> parts(RowAt(where), IID_IPANELCONTROLDATA);
  IControlView* expander = parts ? parts->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
  QPoint corner;
  if (!expander || !expander->IsVisible() || !PointOver(expander, &corner)) return false;
  const PMRect frame = expander->GetFrame();
  const QRect at(corner - QPoint(1, 1), QSize(static_cast<int>(frame.Width().GetValue()),
                                              static_cast<int>(frame.Height().GetValue())));
  return at.contains(where);
}

void QtTreeDragDrop::ShowRowTip(const QPoint& where, const QPoint& global) const {
  PMString tip;
  IControlView* row = RowAt(where);
  IControlView* cell = RowPartAt(where);
  for (IControlView* part = cell; part && tip.IsEmpty(); part = HostWidgets::GetParentWidget(part)) {
    tip = HostWidgets::GetTipText(part);
    if (part == row || part == treeView_) break;
  }
  // A cell drawn cut short, with no tip of its own, shows its whole text:
  // the row's own tip would not say what the ellipsis hides.
  if (cell && cell != row && HostWidgets::GetTipText(cell).IsEmpty()) {
    InterfacePtr<ITextControlData> data(cell, IID_ITEXTCONTROLDATA);
    const PMString text = data ? data->GetShownString() : PMString();
    if (!text.IsEmpty() && QFontMetricsF(view_->viewport()->font()).horizontalAdvance(QtDragDropToQString(text)) >
                               cell->GetFrame().Width().GetValue())
      tip = text;
  }
  if (tip.IsEmpty()) HostUIQt::HideTip();
  else QToolTip::showText(global, QtDragDropToQString(tip), view_->viewport());
}

namespace {
// The screen point of the gesture being handed to a row, while it is.
QPoint& RowGestureAt() {
  static QPoint at;
  return at;
}
// Sets the point for as long as a row handles its gesture (a menu it opens
// runs its own loop inside); the point before comes back after.
class GesturePoint {
 public:
  explicit GesturePoint(QPoint at) : before_(RowGestureAt()) { RowGestureAt() = at; }
  ~GesturePoint() { RowGestureAt() = before_; }
  GesturePoint(const GesturePoint&) = delete;
  GesturePoint& operator=(const GesturePoint&) = delete;

 private:
  QPoint before_;
};
}  // namespace

QPoint HostUIQt::RowGesturePoint() { return RowGestureAt(); }

bool QtTreeDragDrop::eventFilter(QObject* watched, QEvent* event) {
  // Compared with the viewport kept at the start: while the view is being
  // destroyed, its viewport still sends events but the view can no longer
  // be asked for anything.
  if (watched != viewport_ || !treeView_) return false;
  switch (event->type()) {
    case QEvent::ToolTip: {
      // A row's tip is its widgets' (a cell's, else the row's own), not the
      // item view's.
      auto* help = static_cast<QHelpEvent*>(event);
      ShowRowTip(help->pos(), help->globalPos());
      return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::MouseButtonPress: {
      // A row that is a widget hears a person's double click, right click and
      // wheel as its own handler takes them (opening, the row's menu).
      IEvent hostEvent(IEvent::kMouseMove);
      const bool rowGesture = HostUIQt::ToHostEvent(event, &hostEvent) &&
                              (hostEvent.GetType() == IEvent::kButtonDblClk ||
                               hostEvent.GetType() == IEvent::kRButtonDn ||
                               hostEvent.GetType() == IEvent::kMouseWheel);
      if (rowGesture) {
        const QPoint at(static_cast<int>(hostEvent.GetWhere().X().GetValue()),
                        static_cast<int>(hostEvent.GetWhere().Y().GetValue()));
        GesturePoint gesture(view_->viewport()->mapToGlobal(at));
        if (IControlView* row = RowAt(at); row && HostWidgets::DispatchEvent(row, &hostEvent)) return true;
      }
      if (event->type() != QEvent::MouseButtonPress) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A press on the row's expander opens or closes the row.
      if (mouse->button() == Qt::LeftButton) {
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = view_->indexAt(at);
        if (OverExpander(at) && index.isValid()) {
          const QModelIndex row = index.siblingAtColumn(0);
          view_->setExpanded(row, !view_->isExpanded(row));
          return true;
        }
      }
      pressed_ = mouse->button() == Qt::LeftButton;
      pressedAt_ = mouse->position().toPoint();
      return false;
    }
    case QEvent::MouseButtonRelease:
      pressed_ = false;
      return false;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!pressed_ || !(mouse->buttons() & Qt::LeftButton) ||
          (mouse->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return false;
      pressed_ = false;
      if (!HostDragDrop::BeginDrag(RowAt(pressedAt_))) return false;
      HostUIQt::RunHostDrag(view_);
      return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (event->type() == QEvent::DragEnter && !drag->mimeData()->hasFormat(kHostDragMime)) {
        // Files from the desktop start the host's drag as they come in.
        const std::vector<IDFile> files = HostUIQt::DesktopFiles(drag->mimeData());
        if (files.empty() || !HostDragDrop::BeginDesktopDrag(files)) {
          drag->ignore();
          return true;
        }
      }
      const DragDrop::TargetResponse answer = HostDragDrop::DragOver(RowAt(drag->position().toPoint()));
      HostUIQt::ShowHostDragCursor();
      if (answer.Accepts()) drag->acceptProposedAction();
      else drag->ignore();
      return true;
    }
    case QEvent::DragLeave:
      HostDragDrop::DragOver(nullptr);
      HostUIQt::ShowHostDragCursor();
      // A desktop drag that left is no longer ours to carry.
      return true;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      HostDragDrop::DragOver(RowAt(drop->position().toPoint()));
      if (HostDragDrop::Drop()) drop->acceptProposedAction();
      else drop->ignore();
      return true;
    }
    default:
      return false;
  }
}
