#include "QtDragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QUrl>

#include "HostDragDrop.h"
#include "HostWidgets.h"
#include "IEvent.h"
#include "QtWidgetKinds.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QtTreeModel.h"
// The row under a drag in a tree of text cells.
#include "HostTreeDropRow.h"

namespace HostUIQt {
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

bool QtTreeDragDrop::eventFilter(QObject* watched, QEvent* event) {
  // Compared with the viewport kept at the start: while the view is being
  // destroyed, its viewport still sends events but the view can no longer
  // be asked for anything.
  if (watched != viewport_ || !treeView_) return false;
  switch (event->type()) {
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
        if (IControlView* row = RowAt(at); row && HostWidgets::DispatchEvent(row, &hostEvent)) return true;
      }
      if (event->type() != QEvent::MouseButtonPress) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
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
      auto* drag = new QDrag(view_);
      auto* mime = new QMimeData;
      mime->setData(kHostDragMime, QByteArray());
      drag->setMimeData(mime);
      drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
      // Let go outside any of our views, or called off.
      if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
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
      if (answer.Accepts()) drag->acceptProposedAction();
      else drag->ignore();
      return true;
    }
    case QEvent::DragLeave:
      HostDragDrop::DragOver(nullptr);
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
