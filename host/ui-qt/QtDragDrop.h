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

class QDrag;
class QMimeData;
class QWidget;

namespace HostUIQt {
// What a drag begun in the application carries for Qt: only a mark; its
// data is the host drag's.
inline constexpr char kHostDragMime[] = "application/x-quzara-host-drag";
// What a drag begun in the application offers the desktop, when its data's
// handler offers kDesktopExternalFlavor: the bytes the handler writes for it,
// asked for only when something outside takes the drop.
inline constexpr char kHostDesktopMime[] = "application/x-quzara-desktop";
// The data of a Qt drag that carries the host drag now: the mark, and the
// desktop's format when the host drag offers it (its bytes written by the
// handler when they are asked for). The caller owns it (a QDrag takes it).
QMimeData* NewHostDragMime();
// The local files a drag from the desktop carries.
std::vector<IDFile> DesktopFiles(const QMimeData* mime);
// Carries the host drag already begun through Qt's own drag from `source`,
// until it is let go; a drag let go outside the application's views, or
// called off, is cancelled in the host. What a drop outside the application
// takes, it asks for through the desktop's format (NewHostDragMime).
void RunHostDrag(QWidget* source);
// The Qt drag that carries the host's drag now (RunHostDrag sets it while
// the drag runs); nullptr when none, as for files from the desktop.
void SetHostQtDrag(QDrag* drag);
// After a target answered: the running Qt drag shows the cursor the target
// asked the host for (HostDragDrop::GetCursor): the base cursor leaves Qt's
// own; any other (a refusal's) shows the host's "no drop" sign.
void ShowHostDragCursor();
// Where on the screen the gesture a row is being handed now was made (the
// right click that asks for the row's menu); a null point when no gesture
// is being handed to a row. A row is drawn by its tree, not a widget of its
// own: what it opens at the click is placed by this point.
QPoint RowGesturePoint();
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
  // The viewport point over a part of a row widget (the row's own widget or
  // one of its children, as the widget model places them); false when the
  // part's row is not in view.
  bool PointOver(IControlView* part, QPoint* where) const;

 private:
  // The row widget under a point of the viewport, nullptr over no row.
  IControlView* RowAt(const QPoint& where) const;
  // The deepest shown part of the row widget under a point of the viewport.
  IControlView* RowPartAt(const QPoint& where) const;
  // Whether the point lies on the shown expander of the row under it.
  bool OverExpander(const QPoint& where) const;
  // Shows the tooltip of the row part under the point (the nearest of it
  // and its parents up to the row that has one); hides any when none does.
  void ShowRowTip(const QPoint& where, const QPoint& global) const;

  QTreeView* view_;
  QObject* viewport_;  // compared, never called
  QtTreeModel* model_;
  IControlView* treeView_;  // borrowed, as the model borrows it
  QPoint pressedAt_;
  bool pressed_ = false;
};
