#pragma once
// A person's drags on a Qt tree view whose rows are widget trees: a drag
// begun on a row drags the row widget's source, a drag over a row asks the
// row widget's target (files from the desktop included), and a drop hands it
// the drop, all through the host's drag and drop (HostDragDrop.h).
#include <QObject>
#include <QPoint>

#include <vector>

#include "IControlView.h"
#include "IDFile.h"

class QMimeData;

namespace HostUIQt {
// What a drag begun in the application carries for Qt: only a mark; its
// data is the host drag's.
inline constexpr char kHostDragMime[] = "application/x-quzara-host-drag";
// The local files a drag from the desktop carries.
std::vector<IDFile> DesktopFiles(const QMimeData* mime);
}  // namespace HostUIQt

class QTreeView;
class QtTreeModel;

class QtTreeDragDrop : public QObject {
 public:
  // Watches the view's viewport; lives as the view's child.
  QtTreeDragDrop(QTreeView* view, QtTreeModel* model, IControlView* treeView);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The tree's boss is going.
  void Detach() { treeView_ = nullptr; }

 private:
  // The row widget under a point of the viewport, nullptr over no row.
  IControlView* RowAt(const QPoint& where) const;

  QTreeView* view_;
  QObject* viewport_;  // compared, never called
  QtTreeModel* model_;
  IControlView* treeView_;  // borrowed, as the model borrows it
  QPoint pressedAt_;
  bool pressed_ = false;
};
